#!/usr/bin/env bash
# Builds every fuzz target with the system's clang into build-fuzz/ and runs
# each a short while from its seeds and kept inputs; fails when a target no
# longer builds or an input finds a fault. CI builds with gcc only and has no
# time for a second, instrumented build of everything: run this before a stop,
# beside scripts/sanitize.sh.
#   bash scripts/fuzz-check.sh [runs per target, default 2000]
# JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-2000}"

command -v clang++ >/dev/null || { echo "fuzz-check: clang++ is missing (apt-get install clang)" >&2; exit 2; }
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kalvor-ccache}"
# The same cache as the ordinary build, shared by clones in other folders.
export CCACHE_NOHASHDIR=1 CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKALVOR_FUZZ=ON -DKALVOR_TESTS=OFF \
  -DKALVOR_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "${JOBS:-$(nproc)}" --target fuzz_targets

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=()
for source in tests/fuzz/fuzz_*.cpp; do
  name="$(basename "$source" .cpp)"
  name="${name#fuzz_}"
  mkdir -p "$scratch/$name"
  echo "== fuzz_$name: $runs runs"
  if ! build-fuzz/tests/fuzz/"fuzz_$name" -runs="$runs" -timeout=10 -max_len=4096 \
      -artifact_prefix="$scratch/$name/" "$scratch/$name" "$PWD/tests/fuzz/$name" \
      >"$scratch/$name.log" 2>&1; then
    tail -40 "$scratch/$name.log"
    failed+=("fuzz_$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz-check: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz-check: every fuzz target builds with $(clang++ --version | head -1) and ran $runs inputs cleanly"

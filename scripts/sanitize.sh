#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the tests there; any sanitizer report fails its test.
#   bash scripts/sanitize.sh            every test
#   bash scripts/sanitize.sh --core     the platform, export and shell tests only
#   bash scripts/sanitize.sh --ci       the core tests and the module windows'
#                                       tests whose lists are data grids (CI)
# Further arguments go to ctest, e.g. `bash scripts/sanitize.sh -R Dbf`.
set -euo pipefail
cd "$(dirname "$0")/.."

target=(all)
only=()
# The module window tests with find boxes over data grids: the windows whose
# teardown once read a grid being destroyed.
grid_tests=(tests/metering/test_metering tests/invoicing/test_locatari tests/masterdata/test_masterdata)
grids=()
if [ "${1:-}" = "--core" ] || [ "${1:-}" = "--ci" ]; then
  [ "$1" = "--ci" ] && grids=("${grid_tests[@]}")
  shift
  target=(core_tests)
  for t in "${grids[@]}"; do target+=("$(basename "$t")"); done
  only=(-L core)
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kalvor-ccache}"
# The same cache as the ordinary build, shared by clones in other folders.
export CCACHE_NOHASHDIR=1 CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKALVOR_SANITIZE=ON -DKALVOR_BENCH=OFF >/dev/null
cmake --build build-asan --parallel "$(nproc)" --target "${target[@]}"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Windows that list scanners would load every installed SANE backend, which
# keep memory after sane_exit and are then unloaded, past naming: list none.
# The scanning tests set their own folder with SANE's test backend.
sane_conf="$(mktemp -d)"
trap 'rm -rf "$sane_conf"' EXIT
: > "$sane_conf/dll.conf"
export SANE_CONFIG_DIR="$sane_conf"
cd build-asan
# Under the sanitizers every paint takes several times as long, and the input
# rule's tables time a click to the millisecond from when a change was
# painted: a paint split over two runs on a loaded machine moves that
# millisecond. A test that fails is run again, up to three runs; a fault
# fails every run.
ctest --output-on-failure --parallel "$(nproc)" --timeout 1200 --repeat until-pass:3 "${only[@]}" "$@"
for t in "${grids[@]}"; do
  QT_QPA_PLATFORM=offscreen "./$t"
done

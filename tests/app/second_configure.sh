#!/usr/bin/env bash
# A second configure of an unchanged source tree rewrites none of the sources
# it generates: a new time stamp on one would relink every program that links
# it at each start (scripts/run.sh configures and builds every time).
#   second_configure.sh <source folder>
set -euo pipefail
src="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cmake -S "$src" -B "$dir" -G Ninja -DKALVOR_TESTS=OFF -DKALVOR_BENCH=OFF >/dev/null
touch -d '-2 seconds' "$dir/.before"
find "$dir" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.qrc' \) -exec touch -r "$dir/.before" {} +
cmake -S "$src" -B "$dir" >/dev/null
rewritten=$(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.qrc' \) -newer "$dir/.before" | sort)
generated=$(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.qrc' \) | wc -l)
if [ "$generated" -eq 0 ]; then
  echo "the configure generated no source: nothing was checked"
  exit 1
fi
if [ -n "$rewritten" ]; then
  echo "rewritten by the second configure:"
  echo "${rewritten//$dir\//}"
  exit 1
fi
echo "$generated generated sources kept their time stamps"

#!/usr/bin/env bash
# The test suite's small runs of the benches (bench/CMakeLists.txt, the ctest
# label "bench"): the command must end with 0.
#   smallrun.sh fresh <folder> <command...>   the folder removed first; the command makes it
#   smallrun.sh copy <demo folder> <command...>
#       the command on a copy of the demo folder of its own (beside it), named
#       by "{}" among its arguments; the copy removed after
set -euo pipefail
mode=$1
folder=$2
shift 2
case "$mode" in
fresh)
  rm -rf "$folder"
  exec "$@"
  ;;
copy)
  [ -d "$folder" ] || { echo "no demo folder at $folder" >&2; exit 1; }
  copy=$(mktemp -d "$folder.XXXXXX")
  trap 'rm -rf "$copy"' EXIT
  cp -a "$folder/." "$copy/"
  args=()
  for a in "$@"; do args+=("${a//\{\}/$copy}"); done
  "${args[@]}"
  ;;
*)
  echo "usage: smallrun.sh fresh|copy <folder> <command...>" >&2
  exit 2
  ;;
esac

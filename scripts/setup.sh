#!/usr/bin/env bash
# Installs the missing Debian packages and builds the project into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t wanted < <(grep -v '^#' scripts/packages.txt | sed '/^$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web platform's driver under the name the program's connect text gives it.
maodbc=$(dpkg -L odbc-mariadb 2>/dev/null | grep '/libmaodbc\.so$' | head -n 1 || true)
if [ -n "$maodbc" ] && ! odbcinst -q -d -n "MySQL ODBC 5.3 Unicode Driver" >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  printf '[MySQL ODBC 5.3 Unicode Driver]\nDescription=MariaDB Connector/ODBC\nDriver=%s\n' "$maodbc" |
    $SUDO odbcinst -i -d -r >/dev/null
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kalvor-ccache}"
# Clones in other folders (CI, worktrees) share the cached objects.
export CCACHE_NOHASHDIR=1 CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"

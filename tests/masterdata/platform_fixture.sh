#!/usr/bin/env bash
# The ctest fixture's start of the platform server: the demo's program folder
# made afresh, then the server on its data. Skips (77) when mariadb-server is
# not installed; mariadbd lives in an sbin folder a user's PATH may lack.
#   platform_fixture.sh <kalvor-demo> <demo folder> <platform-server.sh> <server folder> <port>
set -euo pipefail
export PATH="$PATH:/usr/sbin:/usr/local/sbin"
for tool in mariadbd mariadb-install-db mariadb; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
demo=$1; home=$2; script=$3; dir=$4; port=$5
rm -rf "$home"
"$demo" "$home" >/dev/null
bash "$script" stop "$dir" "$port"
bash "$script" start "$dir" "$port" "$home"

#!/usr/bin/env bash
# A second start of the platform server, as a second copy of the program
# makes it, leaves the running server, its process and its data alone; only
# stop ends it.
#   platform_second_start.sh <platform-server.sh> <folder> <port>
set -uo pipefail
# Skipped (77) without mariadb-server; mariadbd lives in an sbin folder.
export PATH="$PATH:/usr/sbin:/usr/local/sbin"
for tool in mariadbd mariadb-install-db mariadb; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
script=$1; dir=$2; port=$3
fail() { echo "FAIL: $*" >&2; bash "$script" stop "$dir" "$port"; exit 1; }

rm -rf "$dir"
bash "$script" stop "$dir" "$port"
bash "$script" start "$dir" "$port" >/dev/null || fail "the first start failed"
first=$(cat "$dir/mariadb.pid")
client=(mariadb --no-defaults --socket="$dir/mariadb.sock" --user=root)
"${client[@]}" -e "CREATE TABLE nordalis_kalvor.urma (x INT)" || fail "no database after the first start"

bash "$script" start "$dir" "$port" >/dev/null
rc=$?
[ "$rc" -eq 3 ] || fail "the second start answered $rc, not 3"
[ "$(cat "$dir/mariadb.pid")" = "$first" ] || fail "the server was replaced"
kill -0 "$first" 2>/dev/null || fail "the first server was stopped"
"${client[@]}" -e "SELECT COUNT(*) FROM nordalis_kalvor.urma" >/dev/null || fail "the data was reloaded"

bash "$script" stop "$dir" "$port"
kill -0 "$first" 2>/dev/null && fail "stop left the server running"
rm -rf "$dir"
echo "ok"

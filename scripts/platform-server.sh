#!/usr/bin/env bash
# The customers' web platform as a private MariaDB server:
#
#   platform-server.sh start <folder> <port> [program folder]
#   platform-server.sh stop  <folder> <port>
#
# start makes a server with its data, socket, log and process id in <folder>,
# listening on 127.0.0.1:<port> only, running as the invoking user (root
# too), never the system's service; it creates the database and the account
# of section [Platforma] of the program folder's "Optiuni.ini" (the built-in
# defaults otherwise) and loads server/platform/ and, with a program folder,
# the demo's data "Platforma/platforma.sql". A server of <folder> that is
# already running belongs to another copy of the program: start leaves it
# and its data alone and exits with status 3. stop ends the server by its
# process id.
set -euo pipefail

usage() { echo "usage: $0 start|stop <folder> <port> [program folder]" >&2; exit 2; }
[ $# -ge 3 ] || usage
action=$1; dir=$2; port=$3; home=${4:-}
src="$(cd "$(dirname "$0")/.." && pwd)/server/platform"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
pidfile="$dir/mariadb.pid"
sock="$dir/mariadb.sock"

stop() {
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
  fi
  rm -f "$pidfile"
}

# A key of [Platforma] in the options file (CR LF lines), or the default.
ini() {
  local value=""
  if [ -n "$home" ] && [ -f "$home/Optiuni.ini" ]; then
    value=$(tr -d '\r' < "$home/Optiuni.ini" | awk -F= -v key="$1" '
      /^\[/ { inside = tolower($0) == "[platforma]"; next }
      inside && tolower($1) == tolower(key) { sub(/^[^=]*=/, ""); print; exit }')
  fi
  echo "${value:-$2}"
}

running() { [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }

case "$action" in
stop) stop; exit 0 ;;
start) ;;
*) usage ;;
esac

if running; then
  echo "Platform server already running on 127.0.0.1:$port (process $(cat "$pidfile")); left as it is"
  exit 3
fi
stop
me=$(id -un)
if [ ! -d "$dir/data/mysql" ]; then
  rm -rf "$dir/data"
  mariadb-install-db --no-defaults --datadir="$dir/data" --user="$me" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 ||
    { cat "$dir/install.log" >&2; exit 1; }
fi
mariadbd --no-defaults --datadir="$dir/data" --user="$me" --bind-address=127.0.0.1 \
  --port="$port" --socket="$sock" --pid-file="$pidfile" --log-error="$dir/error.log" \
  --skip-name-resolve --skip-log-bin --innodb-buffer-pool-size=16M --innodb-log-file-size=8M \
  --max-connections=40 </dev/null >/dev/null 2>&1 &
disown
client=(mariadb --no-defaults --socket="$sock" --user=root)
for _ in $(seq 1 300); do
  "${client[@]}" -e 'SELECT 1' >/dev/null 2>&1 && break
  if [ -f "$pidfile" ] && ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then break; fi
  sleep 0.1
done
if ! "${client[@]}" -e 'SELECT 1' >/dev/null 2>&1; then
  echo "The platform server did not start on port $port:" >&2
  tail -n 20 "$dir/error.log" >&2 || true
  exit 1
fi

db=$(ini Baza nordalis_kalvor)
user=$(ini Utilizator nordalis_vorm)
password=$(ini Parola quorbatel52)
quote() { local s=${1//\\/\\\\}; echo "'${s//\'/\'\'}'"; }
{
  echo "DROP DATABASE IF EXISTS \`$db\`;"
  echo "CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;"
  for host in localhost 127.0.0.1; do
    echo "CREATE OR REPLACE USER $(quote "$user")@'$host' IDENTIFIED BY $(quote "$password");"
    echo "GRANT SELECT, EXECUTE ON \`$db\`.* TO $(quote "$user")@'$host';"
  done
  echo "USE \`$db\`;"
  cat "$src/schema.sql" "$src/procedures.sql"
  if [ -n "$home" ] && [ -f "$home/Platforma/platforma.sql" ]; then cat "$home/Platforma/platforma.sql"; fi
} | "${client[@]}"
echo "Platform server on 127.0.0.1:$port (process $(cat "$pidfile"))"

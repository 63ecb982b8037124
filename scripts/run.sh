#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo environment when it is
# missing, and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export KALVOR_HOME="${KALVOR_HOME:-$PWD/demo-env}"
mkdir -p "$KALVOR_HOME"
# The demo environment: a town's district-heating network on the built-in
# server (see the README); a few seconds to build.
if [ ! -f "$KALVOR_HOME/BazeDate/DB.mdb" ]; then
  build/demo/kalvor-demo "$KALVOR_HOME"
fi
# The customers' web platform: a private server on the port the demo's
# options file names, stopped when the program ends. A server that another
# copy started stays that copy's: this one neither reloads nor stops it.
port=$(tr -d '\r' < "$KALVOR_HOME/Optiuni.ini" | awk -F= '/^\[/ { p = tolower($0) == "[platforma]"; next } p && tolower($1) == "port" { print $2; exit }')
if [ -n "$port" ]; then
  started=0
  bash scripts/platform-server.sh start "$KALVOR_HOME/Platforma/server" "$port" "$KALVOR_HOME" || started=$?
  case $started in
  0) trap 'bash scripts/platform-server.sh stop "$KALVOR_HOME/Platforma/server" "$port"' EXIT ;;
  3) ;;
  *) exit "$started" ;;
  esac
fi
build/app/kalvor

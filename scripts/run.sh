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
exec build/app/kalvor

#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go
# to the game, e.g. `bash tools/play.sh --scene buttons`.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kinesis
exec build/release/app/kinesis "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go
# to the game, e.g. `bash tools/play.sh --scene buttons`.
#
# With no GLM API key configured (KINESIS_GLM_KEY in the environment or in the
# file named by KINESIS_CONFIG), the local stand-in service is started first
# and the game talks to it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kinesis glm-standin

has_key() {
  [ -n "${KINESIS_GLM_KEY:-}" ] && return 0
  [ -n "${KINESIS_CONFIG:-}" ] && [ -r "${KINESIS_CONFIG}" ] &&
    grep -Eq '^[[:space:]]*KINESIS_GLM_KEY[[:space:]]*=[[:space:]]*[^[:space:]]' "${KINESIS_CONFIG}" && return 0
  return 1
}

standin_pid=""
cleanup() { [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null || true; }
trap cleanup EXIT

if ! has_key; then
  port="${KINESIS_STANDIN_PORT:-18765}"
  build/release/tools/glm-standin/glm-standin --port "$port" >/dev/null &
  standin_pid=$!
  export KINESIS_GLM_URL="http://127.0.0.1:${port}/api/paas/v4/chat/completions"
  # Give it a moment to listen; the game retries anyway if it is slow.
  sleep 0.3
fi

# Without a display, run headless instead of failing to open a window.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "play: no display found; running headless (pass --frames N to stop)"
  set -- --headless "$@"
fi
build/release/app/kinesis "$@"

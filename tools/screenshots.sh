#!/usr/bin/env bash
# Writes the README's pictures of every scene with the game's own --screenshot
# option, headless: docs/screenshots/<scene>.png (desktop) and
# docs/screenshots/<scene>-phone.png (a phone held upright).
# The questionnaire and the chat panels talk to the local stand-in service.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kinesis glm-standin

port="${KINESIS_STANDIN_PORT:-18766}"
build/release/tools/glm-standin/glm-standin --port "$port" >/dev/null &
standin_pid=$!
trap 'kill "$standin_pid" 2>/dev/null || true' EXIT
sleep 0.3

out=docs/screenshots
mkdir -p "$out"
unset KINESIS_GLM_KEY KINESIS_CONFIG
export KINESIS_GLM_URL="http://127.0.0.1:${port}/api/paas/v4/chat/completions"
for scene in $(build/release/app/kinesis --list-scenes | awk '{print $2}'); do
  for shape in "desktop 640x360" "phone 360x780"; do
    set -- $shape
    name="$scene"
    [ "$1" = phone ] && name="$scene-phone"
    build/release/app/kinesis --headless --seed 1 --size "$2" --scene "$scene" --frames 240 \
      --screenshot "$out/$name.png" 2>/dev/null
  done
done
ls -l "$out"

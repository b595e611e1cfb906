#!/usr/bin/env bash
# Builds the game and plays it: a window at the splash screen where there is a display,
# otherwise a headless demo that plays the first chat and prints what a player would read.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target swoonix
game=build/release/app/swoonix

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$game" "$@"
fi
echo "No display found: running the headless demo instead. It plays from the splash screen into"
echo "the chat app, likes Laras and plays her first chat up to her first pause; every block of"
echo "'screen:' lines is what a player would read at that moment."
exec "$game" --headless --quiet --script tools/demo.swx "$@"

#!/usr/bin/env bash
# Builds the game and plays it: a window where there is a display, otherwise a headless demo
# that plays the opening and prints what a player would read.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target swoonix
game=build/release/app/swoonix

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$game" "$@"
fi
echo "No display found: running the headless demo instead (what a player would read follows)."
exec "$game" --headless --script tools/demo.swx "$@"

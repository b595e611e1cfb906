#!/usr/bin/env bash
# The game in a web page.
#   ./scripts/web.sh           builds the page and serves it on 127.0.0.1 (prints the address;
#                              stops with Ctrl-C, or by itself after 30 minutes without a request)
#   ./scripts/web.sh --build   only builds; prints the page's folder as its last line
# Needs ./scripts/setup.sh --web once. The first build also builds the libraries from Debian's
# sources (a few minutes, cached under ${XDG_CACHE_HOME:-~/.cache}/swoonix-web/).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=serve
port="${SWOONIX_WEB_PORT:-8080}"
case "${1:-}" in
  --build) mode=build ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
esac

command -v emcc >/dev/null || { echo "web: emcc not found; run ./scripts/setup.sh --web" >&2; exit 1; }
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
cmake --preset web >/dev/null
cmake --build --preset web -j "${SWOONIX_JOBS:-$(nproc 2>/dev/null || echo 2)}" >&2
page="$PWD/build/web/page"

if [[ $mode == build ]]; then
  echo "$page"
  exit 0
fi
echo "web: serving $page" >&2
exec node tests/web/serve.mjs "$page" "$port" 1800

#!/usr/bin/env bash
# Builds and runs the whole test suite: debug and ASan+UBSan builds, the content linter and
# the layering check. Installs dependencies first (Debian packages).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

tools/check_layers.sh

for preset in debug asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done

if [[ -x build/debug/app/swoonix && -d content/Room/SwoonixChat ]]; then
  echo "== content linter"
  build/debug/app/swoonix script check content
fi
echo "== all tests passed"

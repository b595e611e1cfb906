#!/usr/bin/env bash
# Builds and runs the whole test suite: every test in a Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer, the content linter, the layering check and, in CI, a short
# fuzzing run. Installs dependencies first (Debian packages).
#   --all   also builds and runs the plain debug preset (what the sanitized run adds to it
#           is the sanitizers; CI skips it to stay well inside its time on two cores)
#   --web   only the browser tests: the page built with emscripten and played in Chromium by
#           touch (tests/web); CI runs them after the rest
set -euo pipefail
cd "$(dirname "$0")/.."

presets=(asan)
if [[ "${1:-}" == "--all" ]]; then presets=(debug asan); fi
jobs=$(nproc 2>/dev/null || echo 2)

web_tests() {
  ./scripts/setup.sh --web
  echo "== web: build the page"
  page=$(SWOONIX_JOBS="$jobs" ./scripts/web.sh --build | tail -1)
  echo "== web: the page's number conversions"
  node build/web/app/charconv-check.js
  echo "== web: the page in Chromium (phone viewport, touch)"
  node tests/web/run.mjs "$page"
}
if [[ "${1:-}" == "--web" ]]; then
  web_tests
  echo "== web tests passed"
  exit 0
fi

./scripts/setup.sh

tools/check_layers.sh

for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done

if [[ -d content/Room/SwoonixChat ]]; then
  echo "== content linter"
  "build/${presets[-1]}/app/swoonix" script check content
  echo "== content economy"
  "build/${presets[-1]}/app/swoonix" script play --economy
fi
if [[ -d content/Story ]]; then
  echo "== story checker"
  "build/${presets[-1]}/app/swoonix" story check content
fi
if [[ -d content/Story ]]; then
  echo "== story bot (every story scene through every branch, both languages)"
  "build/${presets[-1]}/app/swoonix" story play
fi
if [[ -d content/Room/Rigs ]]; then
  echo "== rig checker"
  "build/${presets[-1]}/app/swoonix" rig check content
fi
if [[ -d content/Room/Prefabs/Characters ]]; then
  echo "== room checker"
  "build/${presets[-1]}/app/swoonix" room check content
fi
if [[ -n "${CI:-}" ]]; then
  web_tests
fi
# Fuzzing (clang + libFuzzer, tools/fuzz.sh): in CI, or when SWOONIX_FUZZ_SECONDS asks for it.
if [[ -n "${SWOONIX_FUZZ_SECONDS:-}" || -n "${CI:-}" ]]; then
  if [[ -x tools/fuzz.sh ]]; then
    tools/fuzz.sh --seconds "${SWOONIX_FUZZ_SECONDS:-15}"
  fi
fi
echo "== all tests passed"

#!/usr/bin/env bash
# Installs every build, test and play dependency from Debian packages.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libfmt-dev
  libcurl4-openssl-dev libssl-dev ca-certificates
  libfreetype-dev fonts-dejavu-core
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  time  # GNU time: peak memory in tools/perf_report.sh
)

# Only for regenerating the sample content's art and voices (tools/content/build.sh); the game,
# its build and its tests use the committed PNG and WAV files. Opt in with --content-tools.
content_tools=(python3 librsvg2-bin optipng espeak-ng sox libsox-fmt-base bc)
if [[ "${1:-}" == "--content-tools" ]]; then packages+=("${content_tools[@]}"); fi

# The browser build and its tests (scripts/web.sh, scripts/test.sh --web): Debian's emscripten,
# the tools that fetch and unpack Debian's sources of the libraries it links (scripts/web-deps.sh),
# Chromium and Node.js; the npm packages come pinned from tests/web/package-lock.json.
web=(emscripten dpkg-dev tcl chromium nodejs ccache)
if [[ "${1:-}" == "--web" ]]; then
  packages+=("${web[@]}")
  # Some Node.js builds bring their own npm; Debian's package only where none came.
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi

if [[ "${1:-}" == "--web" ]]; then
  # Exactly the versions of the lock file; playwright-core drives the system's Chromium and
  # downloads no browser.
  (cd "$(dirname "$0")/../tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

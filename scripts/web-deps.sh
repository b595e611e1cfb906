#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_mixer, FreeType, SQLite,
# fmt, nlohmann_json, Google Benchmark) from Debian's own source packages with Debian's emscripten: static, into a
# prefix cached outside the tree and keyed by the package versions, so a second run takes no time.
# Prints the prefix as its last line.
#
# The sources come through `apt-get source` with a private apt state: deb-src entries are derived
# at run time from this machine's own apt sources, and the system's apt setup is left untouched.
set -euo pipefail

# Bump a library's recipe when its build below changes: that library alone is built again.
declare -A recipe=(
  [libsdl2]=1 [libsdl2-image]=1 [libsdl2-mixer]=1 [freetype]=1 [sqlite3]=2 [fmtlib]=1 [nlohmann-json3]=1 [benchmark]=1
)

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/swoonix-web"
jobs="${SWOONIX_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Source package and the binary package whose candidate version names it.
packages=(
  "libsdl2:libsdl2-dev"
  "libsdl2-image:libsdl2-image-dev"
  "libsdl2-mixer:libsdl2-mixer-dev"
  "freetype:libfreetype-dev"
  "sqlite3:libsqlite3-dev"
  "fmtlib:libfmt-dev"
  "nlohmann-json3:nlohmann-json3-dev"
  "benchmark:libbenchmark-dev"
)

candidate() { apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ {print $2; exit}'; }

emcc_version=$(emcc --version 2>/dev/null | head -1 | sed 's/.* \([0-9][0-9.]*\).*/\1/')
[[ -n "$emcc_version" ]] || { echo "web-deps: emcc not found (./scripts/setup.sh --web)" >&2; exit 1; }

# One prefix per emcc; inside it, each library's stamp names the Debian version it was built from.
key="emcc-${emcc_version}"
declare -A version
for entry in "${packages[@]}"; do
  src=${entry%%:*} bin=${entry#*:}
  v=$(candidate "$bin")
  [[ -n "$v" && "$v" != "(none)" ]] || { echo "web-deps: no version known for $bin (apt-get update?)" >&2; exit 1; }
  version[$src]=$v
done
prefix="$cache_root/prefix-$key"

stamp() { echo "${version[$1]} recipe ${recipe[$1]}"; }
declare -A needed=()
for entry in "${packages[@]}"; do
  src=${entry%%:*}
  [[ "$(cat "$prefix/.built/$src" 2>/dev/null)" == "$(stamp "$src")" ]] || needed[$src]=1
done
if ((${#needed[@]} == 0)); then
  echo "$prefix"
  exit 0
fi

work="$cache_root/work-$key"
rm -rf "$work"
mkdir -p "$work/src" "$prefix/.built"
log="$work/build.log"
echo "web-deps: building the libraries into $prefix (log: $log)" >&2

# --- Sources --------------------------------------------------------------------------------
apt_dir="$work/apt"
mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/etc/sources.list"
if [[ -f /etc/apt/sources.list ]]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt_dir/etc/sources.list"
fi
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f "$f" ]] || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/etc/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.list; do
  [[ -f "$f" ]] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/etc/sources.list.d/$(basename "$f")"
done
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
)
echo "web-deps: fetching the source packages" >&2
apt-get "${apt_opts[@]}" -qq update >>"$log" 2>&1
(
  cd "$work/src"
  for entry in "${packages[@]}"; do
    src=${entry%%:*}
    [[ -n "${needed[$src]:-}" ]] || continue
    apt-get "${apt_opts[@]}" -qq source "$src=${version[$src]}" >>"$log" 2>&1 ||
      { echo "web-deps: apt-get source $src=${version[$src]} failed (see $log)" >&2; exit 1; }
  done
)

srcdir() { # the unpacked folder of a source package: NAME-UPSTREAMVERSION
  local d
  d=$(find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1)
  [[ -n "$d" ]] || { echo "web-deps: no unpacked source for $1" >&2; exit 1; }
  echo "$d"
}

# --- Builds ---------------------------------------------------------------------------------
export EMSDK_PYTHON="${EMSDK_PYTHON:-$(command -v python3)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # emcc's own scripts need acorn from there

common=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix"
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  "-DCMAKE_C_FLAGS=-O2" "-DCMAKE_CXX_FLAGS=-O2"
)

cmake_build() { # SOURCE-PACKAGE NAME CMAKE-ARGS...
  local pkg=$1 name=$2
  [[ -n "${needed[$pkg]:-}" ]] || return 0
  local dir
  dir=$(srcdir "$pkg")
  shift 2
  local started=$SECONDS
  echo "web-deps: $name" >&2
  emcmake cmake -S "$dir" -B "$work/build-$name" "${common[@]}" "$@" >>"$log" 2>&1 ||
    { echo "web-deps: configuring $name failed (see $log)" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$log" 2>&1 ||
    { echo "web-deps: building $name failed (see $log)" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$log" 2>&1 ||
    { echo "web-deps: installing $name failed (see $log)" >&2; exit 1; }
  stamp "$pkg" >"$prefix/.built/$pkg"
  echo "web-deps: $name took $((SECONDS - started)) s" >&2
}

cmake_build nlohmann-json3 nlohmann_json -DJSON_BuildTests=OFF -DJSON_Install=ON
cmake_build fmtlib fmt -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON
cmake_build freetype freetype \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# No threads: the game's core has none, and a threaded wasm needs cross-origin isolation headers.
cmake_build libsdl2 sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake_build libsdl2-image sdl2_image \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
cmake_build benchmark benchmark \
  -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
  -DBENCHMARK_ENABLE_LTO=OFF -DBENCHMARK_ENABLE_LIBPFM=OFF \
  "-DGIT_VERSION=${version[benchmark]%%-*}"  # Debian's source asks git for it, and has none
cmake_build libsdl2-mixer sdl2_mixer \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF

# SQLite: Debian's source is the full tree; its amalgamation is generated on the host (tclsh),
# then compiled with emcc. No threads and no extension loading: neither exists in the page. One
# process only, so the journal's index lives in the heap (exclusive locking): no -shm file to
# copy to IndexedDB with every save.
if [[ -n "${needed[sqlite3]:-}" ]]; then
  sqlite_started=$SECONDS
  echo "web-deps: sqlite3" >&2
  sq=$(srcdir sqlite3)
  if [[ ! -f "$sq/sqlite3.c" ]]; then
    mkdir -p "$work/build-sqlite-host"
    (cd "$work/build-sqlite-host" && "$sq/configure" >>"$log" 2>&1 && make -j "$jobs" sqlite3.c >>"$log" 2>&1) ||
      { echo "web-deps: generating sqlite3.c failed (see $log)" >&2; exit 1; }
    amalgamation="$work/build-sqlite-host"
  else
    amalgamation="$sq"
  fi
  mkdir -p "$work/build-sqlite" "$prefix/lib" "$prefix/include"
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -c "$amalgamation/sqlite3.c" -o "$work/build-sqlite/sqlite3.o" >>"$log" 2>&1 ||
    { echo "web-deps: compiling sqlite3.c failed (see $log)" >&2; exit 1; }
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/build-sqlite/sqlite3.o"
  cp "$amalgamation/sqlite3.h" "$amalgamation/sqlite3ext.h" "$prefix/include/"
  stamp sqlite3 >"$prefix/.built/sqlite3"
  echo "web-deps: sqlite3 took $((SECONDS - sqlite_started)) s" >&2
fi

{
  echo "emcc $emcc_version"
  for entry in "${packages[@]}"; do echo "${entry%%:*} ${version[${entry%%:*}]}"; done
} >"$prefix/versions.txt"
rm -rf "$work"
echo "$prefix"

#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, FreeType, SDL2_ttf, SDL2_mixer, Bullet)
# with emscripten from Debian's source packages, into PREFIX. Each library is built once:
# a stamp file naming its source version marks it done, so later runs cost nothing.
#   web/build-deps.sh SRC_DIR PREFIX JOBS
set -euo pipefail
src="$1" prefix="$2" jobs="$3"
mkdir -p "$src" "$prefix"

# Source package name, the folder its upstream tarball unpacks to, and the CMake options
# for a static, single-threaded build without optional codecs.
build() {
  local pkg="$1" dir="$2"
  shift 2
  local stamp="$prefix/.built-$pkg"
  if [[ -f "$stamp" ]]; then return 0; fi
  (
    cd "$src"
    if ! ls "$src"/"${pkg}"_*.orig.tar.* >/dev/null 2>&1; then
      echo "web: fetching the $pkg source package"
      apt-get source --download-only -qq "$pkg" >/dev/null
    fi
    local tarball
    tarball="$(ls "$src"/"${pkg}"_*.orig.tar.* | grep -v -- '-ft2\|\.asc$' | head -1)"
    rm -rf "$src/$dir"
    tar xf "$tarball"
  )
  echo "web: building $pkg with emscripten"
  local b="$src/build-$pkg"
  rm -rf "$b"
  emcmake cmake -S "$src/$dir" -B "$b" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  rm -rf "$b" "$src/$dir"
  touch "$stamp"
}

build libsdl2 SDL2-2.26.5 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype freetype-2.12.1 -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2-ttf SDL2_ttf-2.20.1 -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build libsdl2-mixer SDL2_mixer-2.6.2 -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
build bullet bullet3-3.24 -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF

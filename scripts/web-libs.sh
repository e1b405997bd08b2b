#!/usr/bin/env bash
# Builds the C libraries of the web target (zlib, libpng, FreeType, SDL2, SDL2_ttf, SDL2_mixer,
# ENet) with emscripten from Debian's own source packages, once per version: the result is kept in
# the user's cache folder under a key made of the compiler's version, each source package's version
# and this script, so a new version or a changed recipe builds anew and nothing else does.
# Prints the folder that holds include/ and lib/. Needs scripts/web-deps.sh first.
set -Eeuo pipefail
# Debian's emscripten runs its JavaScript tools on node and finds their modules (acorn) here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${SIEGELINE_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}"
sources=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf libsdl2-mixer enet)

version_of() {
    apt-cache showsrc "$1" | awk '/^Version:/ { print $2; exit }'
}
key_text="$(emcc --version | sed -n 1p)"
for s in "${sources[@]}"; do
    v=$(version_of "$s")
    [ -n "$v" ] || { echo "web-libs: no source package $s (run scripts/web-deps.sh)" >&2; exit 1; }
    key_text+=" $s=$v"
done
# Only the recipe below the marker counts, not how this script finds or locks the cache.
key=$({ printf '%s\n' "$key_text"; sed -n '/^# The recipe:/,$p' "$0"; } | sha256sum | cut -c1-16)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/siegeline-web"
prefix="$cache/libs-$key"
if [ -f "$prefix/.done" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
# One build at a time; a second caller waits for it and takes its result.
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.done" ]; then
    echo "$prefix"
    exit 0
fi
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage="$work/prefix"
mkdir -p "$stage/include" "$stage/lib"
log="$work/log"
echo "web-libs: building the web libraries into $prefix (log in $log while it runs)" >&2

# The recipe: a change from here on builds the libraries anew.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
current=setup
flags="-O2"
fetch() {
    # The unpacked source (with Debian's patches applied) of package $1, in $work/src-$1.
    local pkg=$1 dir="$work/dl-$1"
    mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq --download-only "$pkg" >>"$log" 2>&1)
    (cd "$dir" && dpkg-source -x --no-check ./*.dsc "$work/src-$pkg" >>"$log" 2>&1)
}
cmake_build() {
    # Configures, builds and installs the CMake project in $1 into the staging prefix.
    local src=$1
    shift
    emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" \
        -DCMAKE_FIND_ROOT_PATH="$stage" -DBUILD_SHARED_LIBS=OFF "${launcher[@]}" "$@" >>"$log" 2>&1
    cmake --build "$src/build-web" -j "$jobs" >>"$log" 2>&1
    cmake --install "$src/build-web" >>"$log" 2>&1
}
step() {
    echo "web-libs: $1" >&2
    current=$1
    shift
    "$@"
}
trap 'tail -n 40 "$log" >&2; echo "web-libs: $current failed" >&2' ERR

build_zlib() {
    fetch zlib
    (cd "$work/src-zlib" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$stage" &&
        emmake make -j "$jobs" libz.a && emmake make install) >>"$log" 2>&1
}
build_png() {
    fetch libpng1.6
    cmake_build "$work/src-libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$stage" -DZLIB_INCLUDE_DIR="$stage/include" \
        -DZLIB_LIBRARY="$stage/lib/libz.a" -DM_LIBRARY=
}
build_freetype() {
    fetch freetype
    # With zlib of its own left out, FreeType's gzip support uses the zlib built above.
    cmake_build "$work/src-freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$stage" \
        -DZLIB_INCLUDE_DIR="$stage/include" -DZLIB_LIBRARY="$stage/lib/libz.a"
}
build_sdl() {
    fetch libsdl2
    cmake_build "$work/src-libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_ttf() {
    fetch libsdl2-ttf
    cmake_build "$work/src-libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$stage/lib/cmake/SDL2" \
        -DFREETYPE_INCLUDE_DIRS="$stage/include/freetype2" -DFREETYPE_LIBRARY="$stage/lib/libfreetype.a"
}
build_mixer() {
    # The game's sounds are WAV files: no other codec is built.
    fetch libsdl2-mixer
    cmake_build "$work/src-libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF \
        -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$stage/lib/cmake/SDL2"
}
build_enet() {
    # ENet's own build has no install step: its library and headers are copied.
    fetch enet
    local src="$work/src-enet"
    emcmake cmake -S "$src" -B "$src/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS="$flags" "${launcher[@]}" >>"$log" 2>&1
    cmake --build "$src/build-web" -j "$jobs" >>"$log" 2>&1
    cp "$src/build-web/libenet.a" "$stage/lib/"
    cp -r "$src/include/enet" "$stage/include/"
}

step "zlib" build_zlib
step "libpng" build_png
step "FreeType" build_freetype
step "SDL2" build_sdl
step "SDL2_ttf" build_ttf
step "SDL2_mixer" build_mixer
step "ENet" build_enet
current=install

# Header-only libraries come from the machine's own Debian packages (scripts/deps.sh).
cp -r /usr/include/nlohmann /usr/include/glm "$stage/include/"
printf '%s\n' "$key_text" >"$stage/VERSIONS"
touch "$stage/.done"
# Other versions' builds are of no use any more.
find "$cache" -maxdepth 1 -name 'libs-*' ! -name "libs-$key" -exec rm -rf {} +
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "$prefix"

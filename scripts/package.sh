#!/usr/bin/env bash
# Builds the Debian package of the game: a release build with Debian's hardening flags, packed by
# CPack (library dependencies read from the program by dpkg-shlibdeps), then checked by lintian,
# which must report no errors.
#
#   scripts/package.sh [OUT]   (default: build-package/out)
#
# The program goes to /usr/games, as Debian's policy has it for games; its data to
# /usr/share/siegeline.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build-package
out=$(realpath -m "${1:-$build/out}")
jobs=${SIEGELINE_JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSIEGELINE_TESTS=OFF \
        -DSIEGELINE_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
        "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/siegeline_*.deb)
# Root may run it here: the check itself needs no privileges.
lintian --fail-on error --allow-root "$deb"
echo "$deb: $(du -k "$deb" | cut -f1) KB, lintian: no errors"

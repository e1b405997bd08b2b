#!/usr/bin/env bash
# Installs the Debian packages the build and tests need. Quiet and quick when all are present.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
      libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libenet-dev libglm-dev nlohmann-json3-dev
      libgl-dev libgl1-mesa-dri libglx-mesa0 xvfb xauth fonts-dejavu-core libpng-dev python3 clang libclang-rt-dev
      libasound2-dev zlib1g-dev
      # The Debian package: its library dependencies, its checks and its metadata's.
      dpkg-dev lintian desktop-file-utils appstream)
missing=()
for p in "${pkgs[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

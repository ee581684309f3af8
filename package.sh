#!/usr/bin/env bash
# Installs what is missing and builds the Debian package build-release/ondulis_<version>_amd64.deb
# (Release, installed under /usr); then: sudo apt install ./build-release/ondulis_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages build package
generator=()
[ -f build-release/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build-release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DONDULIS_LINK_STATIC=OFF \
    -DONDULIS_BUILD_TESTS=OFF -DONDULIS_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target package

#!/usr/bin/env bash
# Installs what is missing and builds the Debian package build-release/ondulis_<version>_amd64.deb
# (Release, installed under /usr, with Debian's hardening flags); then
#   sudo apt install ./build-release/ondulis_<version>_amd64.deb
#   ./package.sh [BUILD_DIR [CMAKE_ARGUMENTS...]]   (the arguments come after these settings)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages build package
build=${1:-build-release}
[ $# -gt 0 ] && shift
# dpkg-buildflags gives what Debian builds its packages with; the build type gives the optimisation.
debian_flags() {
    DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP="-g -O2" dpkg-buildflags --get "$1"
}
linker_flags=$(debian_flags LDFLAGS)
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DONDULIS_LINK_STATIC=OFF -DONDULIS_BUILD_TESTS=OFF -DONDULIS_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(debian_flags CPPFLAGS) $(debian_flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" -DCMAKE_MODULE_LINKER_FLAGS="$linker_flags" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" --target package

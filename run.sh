#!/usr/bin/env bash
# Installs what is missing, builds Ondulis in Release with what it opens beside it (the manual
# Ondulis.pdf, for F1) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages build
generator=()
[ -f build-release/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build-release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DONDULIS_BUILD_TESTS=OFF \
    -DONDULIS_BUILD_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target ondulis ondulis-manual
exec ./build-release/src/app/ondulis

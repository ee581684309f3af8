#!/usr/bin/env bash
# Installs what is missing, builds Ondulis in Release with what it opens beside it (the manual
# Ondulis.pdf, for F1) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DONDULIS_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target ondulis ondulis-manual
exec ./build-release/src/app/ondulis

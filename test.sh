#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest; then runs the
# tests again in a separate AddressSanitizer + UndefinedBehaviorSanitizer build, and the tests
# of the core (platform and model, where the threads are) in a ThreadSanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages
jobs=$(nproc)

# Warnings in the project's own code fail the build.
strict=-DONDULIS_WARNINGS_AS_ERRORS=ON

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$strict" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [ "${ONDULIS_SKIP_SANITIZE:-0}" != 1 ]; then
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DONDULIS_SANITIZE=ON -DONDULIS_BUILD_BENCH=OFF "$strict" >/dev/null
    cmake --build build-asan -j"$jobs"
    ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE nosanitize

    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDULIS_SANITIZE=thread -DONDULIS_BUILD_BENCH=OFF "$strict" >/dev/null
    cmake --build build-tsan -j"$jobs" --target platform_tests model_tests ondulis-manual
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L "platform|model"
fi

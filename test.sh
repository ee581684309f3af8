#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest; then runs the
# command-line tool's tests against a Release build with link-time optimisation, as users get it,
# every test again in a separate AddressSanitizer + UndefinedBehaviorSanitizer
# build, and the tests of the core (platform and model) and of the command-line tool, where the
# threads are, in a ThreadSanitizer build, and beside those the Debian package in a throwaway
# Debian root (ONDULIS_SKIP_PACKAGE_TEST=1 leaves it out).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages build test
jobs=$(nproc)

# configure DIR ARGS...: Ninja for a new build folder; one made before keeps its generator.
configure() {
    local dir=$1
    shift
    local generator=()
    [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
    cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
}

# Warnings in the project's own code fail the build.
strict=-DONDULIS_WARNINGS_AS_ERRORS=ON
# Line tables only: enough for the sanitizers' stack traces, and a third less compile time than
# full debug information.
optimised_lines=-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
debug_lines=-DCMAKE_CXX_FLAGS_DEBUG=-g1
# gold (binutils, which the compiler brings along) links the test programs in less than half the
# default linker's time.
linker=()
if ld.gold --version >/dev/null 2>&1; then
    linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold)
fi

# Built for /usr and linked with the system's libraries, as the Debian package wants: the package
# test below packs this build (the build-release step keeps run.sh's static linking tested).
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$optimised_lines" "$strict" "${linker[@]}" \
    -DCMAKE_INSTALL_PREFIX=/usr -DONDULIS_LINK_STATIC=OFF
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The optimised build users get (./run.sh, installs): the command-line tool's tests run its
# programs and compare them with the core. The package test below runs the optimised desktop program.
configure build-lto -DCMAKE_BUILD_TYPE=Release -DONDULIS_BUILD_BENCH=OFF
cmake --build build-lto -j"$jobs" --target tst_cli
ctest --test-dir build-lto --output-on-failure -j"$jobs" -L app

# The Debian package of the build above (tests/package/package_test.sh): checked by lintian,
# installed into a throwaway Debian root, run there and purged. It runs beside the sanitizer
# builds, as most of its time goes to waiting for Debian's mirror.
package_test=
if [ "${ONDULIS_SKIP_PACKAGE_TEST:-0}" != 1 ]; then
    mkdir -p build/package-test
    tests/package/package_test.sh build >build/package-test/test.log 2>&1 &
    package_test=$!
fi

if [ "${ONDULIS_SKIP_SANITIZE:-0}" != 1 ]; then
    configure build-asan -DCMAKE_BUILD_TYPE=Debug "$debug_lines" -DONDULIS_SANITIZE=ON -DONDULIS_BUILD_BENCH=OFF "$strict" \
        "${linker[@]}"
    cmake --build build-asan -j"$jobs"
    ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE nosanitize

    configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "$optimised_lines" -DONDULIS_SANITIZE=thread \
        -DONDULIS_BUILD_BENCH=OFF "$strict" "${linker[@]}"
    cmake --build build-tsan -j"$jobs" --target platform_tests model_tests ondulis-manual tst_cli
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L "platform|model|app"
fi

if [ -n "$package_test" ]; then
    if ! wait "$package_test"; then
        cat build/package-test/test.log
        exit 1
    fi
    tail -n 1 build/package-test/test.log
fi

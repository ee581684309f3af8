# Shared by the bench/compare_*.sh scripts: Debian's python3 with numpy (and matplotlib), and a
# Release build of the given targets in build-bench.
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$SOURCE_DIR/build-bench"
PYTHON=/usr/bin/python3

source "$SOURCE_DIR/scripts/ensure-packages.sh"

# ensure_python_modules MODULE...: the program's build packages, the benchmark library and
# Debian's python3-MODULE packages.
ensure_python_modules() {
    local module packages=()
    for module in "$@"; do
        packages+=("python3-$module")
    done
    ensure_packages build bench "${packages[@]}" >&2
}

# build_release TARGET...
build_release() {
    local log="$BUILD_DIR/build.log"
    mkdir -p "$BUILD_DIR"
    if ! cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release \
        -DONDULIS_BUILD_TESTS=OFF >"$log" 2>&1 ||
        ! cmake --build "$BUILD_DIR" -j2 --target "$@" >>"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
}

# Lines before the first data row of a measurement file, for numpy's skiprows: up to "%d", the
# "Col " lines and the one line after them that the reader discards.
header_lines() {
    awk '/^%d/ { marker = 1; next } marker && !/^Col / { print NR; exit }' "$1"
}

# Shared by the bench/compare_*.sh scripts: Debian's python3 with numpy (and matplotlib), and a
# Release build of the given targets in build-bench.
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$SOURCE_DIR/build-bench"
PYTHON=/usr/bin/python3

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# ensure_python_modules MODULE... (Debian packages python3-MODULE)
ensure_python_modules() {
    local missing=()
    for module in "$@"; do
        "$PYTHON" -c "import $module" 2>/dev/null || missing+=("python3-$module")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "installing ${missing[*]}" >&2
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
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

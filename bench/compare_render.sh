#!/usr/bin/env bash
# Renders 10 measurement files of 100,000 rows at 500 % (3000 × 2000) to PNG, once with
# ondulis-cli (fits on) and once with numpy.loadtxt + matplotlib (Agg), several rounds in turn,
# and prints the medians and the ratio.
#
#   bench/compare_render.sh [ROUNDS]      (default 5; exits 1 when ondulis-cli is not 5x faster)
#
# Builds ondulis-cli in Release in build-bench and installs python3-matplotlib when Debian's
# python3 lacks it. The generated files stay in build-bench/render-data.
set -euo pipefail

ROUNDS=${1:-5}
FILES=10
ROWS=100000
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$SOURCE_DIR/build-bench"
DATA_DIR="$BUILD_DIR/render-data"
PYTHON=/usr/bin/python3

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_matplotlib() {
    if "$PYTHON" -c 'import numpy, matplotlib' 2>/dev/null; then
        return
    fi
    echo "installing python3-matplotlib" >&2
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-numpy python3-matplotlib >&2
}

build_cli() {
    local log="$BUILD_DIR/compare_render-build.log"
    mkdir -p "$BUILD_DIR"
    if ! cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release \
        -DONDULIS_BUILD_TESTS=OFF >"$log" 2>&1 ||
        ! cmake --build "$BUILD_DIR" -j2 --target ondulis-cli >>"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
}

# Ten transmission scans around a synthetic K edge, each slightly shifted, and a project that
# plots ln(i0/itrans) of each, normalised by a pre-edge line and a post-edge parabola.
generate_data() {
    [ -s "$DATA_DIR/project.xas" ] && return
    mkdir -p "$DATA_DIR"
    "$PYTHON" - "$DATA_DIR" "$FILES" "$ROWS" <<'PY'
import math, os, sys
folder, files, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
project = []
for n in range(files):
    path = os.path.join(folder, "scan%02d.txt" % n)
    with open(path, "w", newline="") as f:
        f.write("%c\r\n synthetic scan\r\n%p\r\n Edge = K\r\n%d\r\n"
                "Col 1 energy eV\r\nCol 2 i0 counts\r\nCol 3 itrans counts\r\n"
                "Col 4 irefer counts\r\n# energy i0 itrans irefer\r\n")
        lines = []
        for i in range(rows):
            e = 8800.0 + i * 0.008
            edge = 1.0 / (1.0 + math.exp(-(e - 8990.0 - n) / 2.0))
            i0 = 1.2e5 + 500.0 * math.sin(i * 0.01 + n)
            it = i0 * math.exp(-(0.3 + 0.8 * edge + 0.00002 * (e - 8800.0) + 0.05 * n))
            lines.append("%.3f %.6e %.6e %.3e\r\n" % (e, i0, it, it * 0.7))
        f.write("".join(lines))
    project.append("[%d]\r\nFileName=%s\r\nSelected=1\r\nln=1\r\nnegate=0\r\nZSelected=2\r\n"
                   "NSelected=4\r\nNormPre=1\r\nPlotNormPre=0\r\nNormPreRangeA=8810\r\n"
                   "NormPreRangeB=8950\r\nNormPost=1\r\nPlotNormPost=0\r\nNormPostRangeA=9050\r\n"
                   "NormPostRangeB=9550\r\nShift=0\r\n" % (n, path))
with open(os.path.join(folder, "project.xas"), "w", newline="") as f:
    f.write("".join(project))
PY
}

ensure_matplotlib
build_cli
generate_data

"$PYTHON" - "$BUILD_DIR/src/app/ondulis-cli" "$DATA_DIR" "$FILES" "$ROUNDS" <<'PY'
import os, statistics, subprocess, sys, time

cli, folder, files, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
script = """
import sys, numpy, matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
fig = plt.figure(figsize=(30, 20), dpi=100)
for n in range(%d):
    d = numpy.loadtxt("%s/scan%%02d.txt" %% n, skiprows=10)
    plt.plot(d[:, 0], numpy.log(d[:, 1] / d[:, 2]))
fig.savefig("%s/matplotlib.png", dpi=100)
""" % (files, folder, folder)
env = {k: v for k, v in os.environ.items() if k not in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE")}
commands = {
    "ondulis-cli": ([cli, "render", folder + "/project.xas", "-o", folder + "/ondulis.png",
                     "--zoom", "500", "--decimal-separator", "."], None),
    "matplotlib": (["/usr/bin/python3", "-c", script], env),
}

def run(argv, env):
    start = time.perf_counter()
    subprocess.run(argv, env=env, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

times = {name: [] for name in commands}
for _ in range(rounds):
    for name, (argv, env) in commands.items():
        times[name].append(run(argv, env))
median = {name: statistics.median(v) for name, v in times.items()}
ratio = median["matplotlib"] / median["ondulis-cli"]
print("%d files x 100,000 rows, 3000 x 2000 PNG, medians of %d rounds (load average %.1f):"
      % (files, rounds, os.getloadavg()[0]))
for name in commands:
    print("  %-12s %7.3fs" % (name, median[name]))
print("ondulis-cli render is %.1fx faster than numpy + matplotlib" % ratio)
if ratio < 5:
    print("MISSED: less than 5x faster")
    sys.exit(1)
PY

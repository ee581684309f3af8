#!/usr/bin/env bash
# Renders 10 measurement files of 100,000 rows at 500 % (3000 × 2000) to PNG, once with
# ondulis-cli (fits on) and once with numpy.loadtxt + matplotlib (Agg), several rounds in turn,
# and prints the medians and the ratio.
#
#   bench/compare_render.sh [ROUNDS]      (default 5; exits 1 when ondulis-cli is not 8x faster)
#
# Builds ondulis-cli in Release in build-bench and installs python3-matplotlib when Debian's
# python3 lacks it. The generated files stay in build-bench/render-data.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
FILES=10
ROWS=100000
DATA_DIR="$BUILD_DIR/render-data"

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

ensure_python_modules numpy matplotlib
build_release ondulis-cli
generate_data

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$DATA_DIR" "$FILES" "$ROUNDS" <<'PY'
import sys
import measure

source_dir, cli, folder = sys.argv[1:4]
files, rounds = int(sys.argv[4]), int(sys.argv[5])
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
result = measure.compare(
    "%d files x 100,000 rows to a 3000 x 2000 PNG, whole processes" % files, source_dir,
    {
        "ondulis-cli render": ([cli, "render", folder + "/project.xas", "-o",
                                folder + "/ondulis.png", "--zoom", "500",
                                "--decimal-separator", "."], None, None),
        "numpy + matplotlib": (["/usr/bin/python3", "-c", script], measure.PYTHON_ENV, None),
    },
    rounds)
ratio = result["numpy + matplotlib"][0] / result["ondulis-cli render"][0]
print("ondulis-cli render is %.1fx faster than numpy + matplotlib" % ratio)
measure.report(["less than 8x faster"] if ratio < 8 else [])
PY

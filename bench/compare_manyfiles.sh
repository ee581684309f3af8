#!/usr/bin/env bash
# `ondulis-cli fits` on a project of 5,000 measurement files of 1,000 rows each (a time-resolved
# or mapping run: read every file, then both fits of ln(column 1 / column 2) of each) against a
# Python process that reads the same files with numpy.loadtxt in a loop, whole processes,
# several rounds in turn. Prints the medians, the ratio and ondulis-cli's peak memory.
#
#   bench/compare_manyfiles.sh [ROUNDS]      (default 5; exits 1 when a target is missed)
#
# Target: at least 5x faster than the numpy loop (aim 10x). Builds ondulis-cli in Release in
# build-bench and installs python3-numpy when Debian's python3 lacks it. The generated files and
# project stay in build-bench/bench-data/many.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
source "$(dirname "${BASH_SOURCE[0]}")/manyfiles_data.sh"

ensure_python_modules numpy
build_release ondulis-cli
generate_data

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$PROJECT" "$LIST" "$(header_lines "$(head -n 1 "$LIST")")" "$ROUNDS" <<'PY'
import sys
import measure

source_dir, cli, project, listing = sys.argv[1:5]
skip, rounds = int(sys.argv[5]), int(sys.argv[6])
result = measure.compare(
    "5,000 files of 1,000 rows x 4 columns: read and fit, whole processes",
    source_dir,
    {
        "ondulis-cli fits": ([cli, "fits", project, "--decimal-separator", "."], None, None),
        "numpy.loadtxt loop": (["/usr/bin/python3", "-c",
                                "import numpy\n"
                                "for name in open(%r).read().split():\n"
                                "    numpy.loadtxt(name, skiprows=%d)" % (listing, skip)],
                               measure.PYTHON_ENV, None),
    },
    rounds)
wall = {name: r[0] for name, r in result.items()}
speedup = wall["numpy.loadtxt loop"] / wall["ondulis-cli fits"]
print("ondulis-cli fits is %.1fx faster than numpy.loadtxt in a loop" % speedup)
print("ondulis-cli fits peak memory %.1f MB" % (result["ondulis-cli fits"][2] / 1e6))
measure.report(["less than 5x faster than the numpy.loadtxt loop"] if speedup < 5 else [])
PY

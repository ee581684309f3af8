#!/usr/bin/env bash
# `ondulis-cli fits` on a project of one 1,000,000-row measurement file (read, then both fits of
# ln(column 1 / column 2)) against numpy.loadtxt of the file and wc -l, whole processes, several
# rounds in turn. Prints the medians, the ratios and ondulis-cli's peak memory.
#
#   bench/compare_loader.sh [ROUNDS]      (default 5; exits 1 when a target is missed)
#
# Targets: at least 7x faster than numpy.loadtxt, peak memory at most 96 MB. Builds ondulis-cli
# in Release in build-bench and installs python3-numpy when Debian's python3 lacks it. The
# generated file and project stay in build-bench/bench-data.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
source "$(dirname "${BASH_SOURCE[0]}")/loader_data.sh"

ensure_python_modules numpy
build_release ondulis-cli
generate_data

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$PROJECT" "$DATA_FILE" "$(header_lines "$DATA_FILE")" "$ROUNDS" <<'PY'
import os, sys
import measure

source_dir, cli, project, path = sys.argv[1:5]
skip, rounds = int(sys.argv[5]), int(sys.argv[6])
result = measure.compare(
    "1,000,000 rows x 4 columns, %.1f MB: read and fit, whole processes" % (os.path.getsize(path) / 1e6),
    source_dir,
    {
        "ondulis-cli fits": ([cli, "fits", project, "--decimal-separator", "."], None, None),
        "numpy.loadtxt": (["/usr/bin/python3", "-c",
                           "import numpy; numpy.loadtxt(%r, skiprows=%d)" % (path, skip)],
                          measure.PYTHON_ENV, None),
        "wc -l": (["wc", "-l", path], None, None),
    },
    rounds)
wall = {name: r[0] for name, r in result.items()}
peak = result["ondulis-cli fits"][2]
speedup = wall["numpy.loadtxt"] / wall["ondulis-cli fits"]
print("ondulis-cli fits is %.1fx faster than numpy.loadtxt and takes %.1fx the time of wc -l"
      % (speedup, wall["ondulis-cli fits"] / wall["wc -l"]))
print("ondulis-cli fits peak memory %.1f MB (limit 96 MB)" % (peak / 1e6))
missed = []
if speedup < 7:
    missed.append("less than 7x faster than numpy.loadtxt")
if peak > 96e6:
    missed.append("peak memory over 96 MB")
measure.report(missed)
PY

#!/usr/bin/env bash
# `ondulis-cli export -o DIR` of a project that merges 100 repeats of 10,000 rows (read every
# file, merge onto the first one's energies, write the merge's .nor.txt) against numpy doing the
# same (bench/merge_numpy.py: numpy.loadtxt, numpy.interp, mean and standard deviation,
# numpy.savetxt), whole processes, several rounds in turn. Prints the medians and the ratio.
#
#   bench/compare_merge.sh [ROUNDS]      (default 5; exits 1 when a target is missed)
#
# Target: at least 10x faster than numpy. Run it on two cores as the other figures are:
# ONDULIS_BENCH_CORES=4,5 bench/compare_merge.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
DATA_DIR="$BUILD_DIR/bench-data/merge"
OUT_DIR="$BUILD_DIR/bench-data/merge-exports"

ensure_python_modules numpy
build_release ondulis-cli
[ -s "$DATA_DIR/merge.xas" ] || "$PYTHON" "$SOURCE_DIR/bench/merge_align_data.py" merge "$DATA_DIR"
mkdir -p "$OUT_DIR"

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$DATA_DIR" "$(header_lines "$(head -n 1 "$DATA_DIR/files.txt")")" "$ROUNDS" "$OUT_DIR" <<'PY'
import sys
import measure

source_dir, cli, data = sys.argv[1:4]
skip, rounds, out = int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
result = measure.compare(
    "merge of 100 scans of 10,000 rows and its export, whole processes",
    source_dir,
    {
        "ondulis-cli export -o": ([cli, "export", data + "/merge.xas", "-o", out,
                                   "--decimal-separator", "."], None, None),
        "numpy interp/mean/savetxt": (["/usr/bin/python3", source_dir + "/bench/merge_numpy.py",
                                       data + "/files.txt", str(skip), out + "/numpy.txt"],
                                      measure.PYTHON_ENV, None),
    },
    rounds)
wall = {name: r[0] for name, r in result.items()}
speedup = wall["numpy interp/mean/savetxt"] / wall["ondulis-cli export -o"]
print("ondulis-cli export -o of the merge is %.1fx faster than numpy" % speedup)
measure.report(["less than 10x faster than numpy"] if speedup < 10 else [])
PY

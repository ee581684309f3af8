#!/usr/bin/env bash
# `ondulis-cli align PROJECT --reference 0` of 1,000 spectra of 1,000 rows against the same rule
# in vectorised numpy (bench/align_numpy.py), whole processes, several rounds in turn; both read
# the files and print spectrum,Shift. Prints the medians, the ratio and the largest difference of
# the shifts the two found.
#
#   bench/compare_align.sh [ROUNDS]      (default 5; exits 1 when a target is missed)
#
# Target: at least 10x faster than numpy. Run it on two cores as the other figures are:
# ONDULIS_BENCH_CORES=4,5 bench/compare_align.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
DATA_DIR="$BUILD_DIR/bench-data/align"

ensure_python_modules numpy
build_release ondulis-cli
[ -s "$DATA_DIR/align.xas" ] || "$PYTHON" "$SOURCE_DIR/bench/merge_align_data.py" align "$DATA_DIR"

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$DATA_DIR" "$(header_lines "$(head -n 1 "$DATA_DIR/files.txt")")" "$ROUNDS" <<'PY'
import subprocess
import sys
import measure

source_dir, cli, data = sys.argv[1:4]
skip, rounds = int(sys.argv[4]), int(sys.argv[5])
ondulis = [cli, "align", data + "/align.xas", "--reference", "0"]
numpy = ["/usr/bin/python3", source_dir + "/bench/align_numpy.py", data + "/files.txt", str(skip)]
result = measure.compare(
    "alignment of 1,000 spectra of 1,000 rows to one reference, whole processes",
    source_dir,
    {"ondulis-cli align": (ondulis, None, None),
     "numpy, the same rule": (numpy, measure.PYTHON_ENV, None)},
    rounds)


def shifts(argv, env=None):
    lines = subprocess.run(argv, env=env, check=True, capture_output=True, text=True).stdout
    return [float(line.split(",")[1]) for line in lines.split()[1:]]


difference = max(abs(a - b) for a, b in zip(shifts(ondulis), shifts(numpy, measure.PYTHON_ENV)))
wall = {name: r[0] for name, r in result.items()}
speedup = wall["numpy, the same rule"] / wall["ondulis-cli align"]
print("ondulis-cli align is %.1fx faster than numpy; the shifts differ by %.2g at most"
      % (speedup, difference))
missed = ["less than 10x faster than numpy"] if speedup < 10 else []
if difference > 0.001:
    missed.append("the shifts differ by more than 0.001")
measure.report(missed)
PY

#!/usr/bin/env bash
# `ondulis-cli export -o DIR` of the 5,000-file project of compare_manyfiles.sh (read every file,
# fit and normalise each spectrum, write one .nor.txt file per spectrum) against a Python process
# that loads each file with numpy.loadtxt, takes ln of the column ratio and writes it with
# numpy.savetxt, whole processes, several rounds in turn. Prints the medians and the ratio.
#
#   bench/compare_exports.sh [ROUNDS]      (default 5; exits 1 when a target is missed)
#
# Target: at least 5x faster than the numpy loop (aim 10x). Run it on two cores as the other
# figures are: ONDULIS_BENCH_CORES=4,5 bench/compare_exports.sh. Both write into folders of
# build-bench/bench-data/many-exports, emptied before each round's writing by neither process.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
source "$(dirname "${BASH_SOURCE[0]}")/manyfiles_data.sh"
OUT_DIR="$BUILD_DIR/bench-data/many-exports"

ensure_python_modules numpy
build_release ondulis-cli
generate_data
rm -rf "$OUT_DIR"
mkdir -p "$OUT_DIR/ondulis" "$OUT_DIR/numpy"

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$PROJECT" "$LIST" "$(header_lines "$(head -n 1 "$LIST")")" "$ROUNDS" "$OUT_DIR" <<'PY'
import sys
import measure

source_dir, cli, project, listing = sys.argv[1:5]
skip, rounds, out = int(sys.argv[5]), int(sys.argv[6]), sys.argv[7]
numpy_loop = (
    "import numpy, os\n"
    "for name in open(%r).read().split():\n"
    "    d = numpy.loadtxt(name, skiprows=%d)\n"
    "    numpy.savetxt(os.path.join(%r, os.path.basename(name) + '.txt'),\n"
    "                  numpy.column_stack((d[:, 0], numpy.log(d[:, 1] / d[:, 2]))))\n"
    % (listing, skip, out + "/numpy"))
result = measure.compare(
    "5,000 files of 1,000 rows x 4 columns: read, normalise, write one file each, whole processes",
    source_dir,
    {
        "ondulis-cli export -o": ([cli, "export", project, "-o", out + "/ondulis",
                                   "--decimal-separator", "."], None, None),
        "numpy loadtxt/savetxt loop": (["/usr/bin/python3", "-c", numpy_loop],
                                       measure.PYTHON_ENV, None),
    },
    rounds)
wall = {name: r[0] for name, r in result.items()}
speedup = wall["numpy loadtxt/savetxt loop"] / wall["ondulis-cli export -o"]
print("ondulis-cli export -o is %.1fx faster than the numpy loop" % speedup)
measure.report(["less than 5x faster than the numpy loop"] if speedup < 5 else [])
PY

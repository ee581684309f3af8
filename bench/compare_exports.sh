#!/usr/bin/env bash
# `ondulis-cli export -o DIR` of the 5,000-file project of compare_manyfiles.sh (read every file,
# fit and normalise each spectrum, write one .nor.txt file per spectrum) against a Python process
# that loads each file with numpy.loadtxt, takes ln of the column ratio and writes it with
# numpy.savetxt, whole processes, several rounds in turn: each into a new folder (an export of a
# run), and each replacing the files of the round before (an export done again). Prints the
# medians and the ratios; the target holds for both.
#
#   bench/compare_exports.sh [ROUNDS]      (default 5; exits 1 when a target is missed)
#
# Target: at least 5x faster than the numpy loop (aim 10x). Run it on two cores as the other
# figures are: ONDULIS_BENCH_CORES=4,5 bench/compare_exports.sh. Both write into folders of
# build-bench/bench-data/many-exports, which is emptied before and after the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
source "$(dirname "${BASH_SOURCE[0]}")/manyfiles_data.sh"
OUT_DIR="$BUILD_DIR/bench-data/many-exports"

ensure_python_modules numpy
build_release ondulis-cli
generate_data
rm -rf "$OUT_DIR"
mkdir -p "$OUT_DIR"
trap 'rm -rf "$OUT_DIR"' EXIT

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$PROJECT" "$LIST" "$(header_lines "$(head -n 1 "$LIST")")" "$ROUNDS" "$OUT_DIR" <<'PY'
import sys
import measure

source_dir, cli, project, listing = sys.argv[1:5]
skip, rounds, out = int(sys.argv[5]), int(sys.argv[6]), sys.argv[7]


def numpy_loop(folder):
    return ("import numpy, os\n"
            "out = %s\n"
            "os.makedirs(out, exist_ok=True)\n"
            "for name in open(%r).read().split():\n"
            "    d = numpy.loadtxt(name, skiprows=%d)\n"
            "    numpy.savetxt(os.path.join(out, os.path.basename(name) + '.txt'),\n"
            "                  numpy.column_stack((d[:, 0], numpy.log(d[:, 1] / d[:, 2]))))\n"
            % (folder, listing, skip))


def ondulis(folder):
    return ["/bin/sh", "-c", 'exec "$0" export "$1" -o "%s" --decimal-separator .' % folder,
            cli, project]


result = measure.compare(
    "5,000 files of 1,000 rows x 4 columns: read, normalise, write one file each, whole processes",
    source_dir,
    {
        "ondulis-cli, new folder": (ondulis(out + "/ondulis-new-$$"), None, None),
        "numpy loop, new folder": (["/usr/bin/python3", "-c", numpy_loop(
            "os.path.join(%r, 'numpy-new-%%d' %% os.getpid())" % out)], measure.PYTHON_ENV, None),
        "ondulis-cli, replacing": (ondulis(out + "/ondulis"), None, None),
        "numpy loop, replacing": (["/usr/bin/python3", "-c", numpy_loop(repr(out + "/numpy"))],
                                  measure.PYTHON_ENV, None),
    },
    rounds)
wall = {name: r[0] for name, r in result.items()}
missed = []
for case in ("new folder", "replacing"):
    speedup = wall["numpy loop, " + case] / wall["ondulis-cli, " + case]
    print("ondulis-cli export -o is %.1fx faster than the numpy loop (%s)" % (speedup, case))
    if speedup < 5:
        missed.append("less than 5x faster than the numpy loop (%s)" % case)
measure.report(missed)
PY

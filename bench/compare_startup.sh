#!/usr/bin/env bash
# The figures that start-up decides: `ondulis-cli fits examples/example.xas` against
# numpy.loadtxt of the project's two selected measurement files, and `ondulis-cli --version`
# against a bare process (/bin/true). Whole processes, several rounds in turn, medians.
#
#   bench/compare_startup.sh [ROUNDS]      (default 21; exits 1 when a target is missed)
#
# Targets: fits at least 15x faster than numpy, --version at most 6 ms. Builds ondulis-cli in
# Release in build-bench and installs python3-numpy when Debian's python3 lacks it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-21}
EXAMPLES="$SOURCE_DIR/examples"

ensure_python_modules numpy
build_release ondulis-cli

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$EXAMPLES" "$ROUNDS" \
    cu_k_cuo.txt "$(header_lines "$EXAMPLES/cu_k_cuo.txt")" \
    cu_k_romanglass.txt "$(header_lines "$EXAMPLES/cu_k_romanglass.txt")" <<'PY'
import sys
import measure

source_dir, cli, examples = sys.argv[1:4]
rounds = int(sys.argv[4])
files = list(zip(sys.argv[5::2], (int(n) for n in sys.argv[6::2])))
loads = "; ".join("numpy.loadtxt(%r, skiprows=%d)" % (name, skip) for name, skip in files)
result = measure.compare(
    "the example project (two selected spectra of %s) and start-up, whole processes"
    % " and ".join(name for name, _ in files), source_dir,
    {
        "ondulis-cli fits": ([cli, "fits", "example.xas", "--decimal-separator", "."], None,
                             examples),
        "numpy.loadtxt of both": (["/usr/bin/python3", "-c", "import numpy; " + loads],
                                  measure.PYTHON_ENV, examples),
        "ondulis-cli --version": ([cli, "--version"], None, None),
        "/bin/true": (["/bin/true"], None, None),
    },
    rounds)
wall = {name: r[0] for name, r in result.items()}
ratio = wall["numpy.loadtxt of both"] / wall["ondulis-cli fits"]
print("ondulis-cli fits is %.1fx faster than numpy.loadtxt of the two files" % ratio)
print("ondulis-cli --version takes %.1f ms, a bare process %.1f ms"
      % (1e3 * wall["ondulis-cli --version"], 1e3 * wall["/bin/true"]))
missed = []
if ratio < 15:
    missed.append("fits of the example less than 15x faster than numpy")
if wall["ondulis-cli --version"] > 0.006:
    missed.append("--version over 6 ms")
measure.report(missed)
PY

#!/usr/bin/env bash
# The Python module against what a scientist would use, whole processes, several rounds in turn:
#   1. python3 -c: import ondulis + ondulis.table of the 1,000,000-row file against
#      numpy.loadtxt of it (bench/compare_loader.sh's file);
#   2. ondulis.Project.load + fit of the 5,000-file project against a numpy.loadtxt loop over its
#      files (bench/compare_manyfiles.sh's project);
#   3. examples/dask_normalise.py on 20,000 spectra (the 5,000 files four times over) with two
#      worker processes of one thread each against one such worker.
#
#   bench/compare_python.sh [ROUNDS]      (default 5; exits 1 when a target is missed)
#
# Targets: 10x, 5x and 1.7x. Run on two cores (ONDULIS_BENCH_CORES=4,5). Builds ondulis-cli and
# the module in Release in build-bench; the data stay in build-bench/bench-data.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
source "$(dirname "${BASH_SOURCE[0]}")/manyfiles_data.sh"
LOADER_FILE="$BUILD_DIR/bench-data/loader_1000000x4.txt"
SPECTRA_20000="$BUILD_DIR/bench-data/many/many_20000.xas"

ensure_python_modules numpy dask distributed
build_release ondulis-cli ondulis_python
generate_data
[ -s "$LOADER_FILE" ] || "$SOURCE_DIR/bench/compare_loader.sh" 1 >/dev/null || true
if [ ! -s "$SPECTRA_20000" ]; then
    "$PYTHON" - "$PROJECT" "$SPECTRA_20000" <<'PY'
import re, sys
text = open(sys.argv[1], newline="").read()
sections = re.split(r"(?=^\[\d+\]\r$)", text, flags=re.M)
sections = [s for s in sections if s]
out = []
for copy in range(4):
    for n, s in enumerate(sections):
        out.append(re.sub(r"^\[\d+\]", "[%d]" % (copy * len(sections) + n), s, count=1))
open(sys.argv[2] + ".part", "w", newline="").write("".join(out))
PY
    mv "$SPECTRA_20000.part" "$SPECTRA_20000"
fi

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR" "$LOADER_FILE" \
    "$(header_lines "$LOADER_FILE")" "$PROJECT" "$LIST" "$(header_lines "$(head -n 1 "$LIST")")" \
    "$SPECTRA_20000" "$ROUNDS" <<'PY'
import os, sys
import measure

source_dir, build_dir, loader_file, loader_skip, project, listing, skip, spectra, rounds = sys.argv[1:]
rounds = int(rounds)
env = dict(measure.PYTHON_ENV, PYTHONPATH=os.path.join(build_dir, "python"))
python = "/usr/bin/python3"
missed = []

table = measure.compare(
    "1,000,000 rows x 4 columns: import + table against numpy.loadtxt, whole processes",
    source_dir,
    {
        "ondulis.table": ([python, "-c", "import ondulis; ondulis.table(%r)" % loader_file], env,
                          None),
        "numpy.loadtxt": ([python, "-c", "import numpy; numpy.loadtxt(%r, skiprows=%s)"
                           % (loader_file, loader_skip)], measure.PYTHON_ENV, None),
    },
    rounds)
ratio = table["numpy.loadtxt"][0] / table["ondulis.table"][0]
print("import ondulis + table is %.1fx faster than numpy.loadtxt" % ratio)
if ratio < 10:
    missed.append("table less than 10x faster than numpy.loadtxt")

fits = measure.compare(
    "5,000 files of 1,000 rows: Project.load + fit against a numpy.loadtxt loop, whole processes",
    source_dir,
    {
        "Project.load + fit": ([python, "-c", "import ondulis; "
                                "ondulis.Project.load(%r, decimal_separator='.').fit()" % project],
                               env, None),
        "numpy.loadtxt loop": ([python, "-c", "import numpy\n"
                                "for name in open(%r).read().split():\n"
                                "    numpy.loadtxt(name, skiprows=%s)" % (listing, skip)],
                               measure.PYTHON_ENV, None),
    },
    rounds)
ratio = fits["numpy.loadtxt loop"][0] / fits["Project.load + fit"][0]
print("Project.load + fit is %.1fx faster than the numpy.loadtxt loop" % ratio)
if ratio < 5:
    missed.append("Project.load + fit less than 5x faster than the numpy loop")

example = os.path.join(source_dir, "examples", "dask_normalise.py")
out = os.path.join(build_dir, "bench-data", "dask-out")
dask = measure.compare(
    "20,000 spectra: dask_normalise.py, worker processes of one thread, whole processes",
    source_dir,
    {
        "two workers": ([python, example, spectra, "-o", out + "2", "--workers", "2"], env, None),
        "one worker": ([python, example, spectra, "-o", out + "1", "--workers", "1"], env, None),
    },
    rounds)
ratio = dask["one worker"][0] / dask["two workers"][0]
print("two workers are %.2fx as fast as one" % ratio)
if ratio < 1.7:
    missed.append("two Dask workers less than 1.7x as fast as one")
measure.report(missed)
PY

#!/usr/bin/env bash
# The edge-step normalisation, whole processes, several rounds in turn: `ondulis-cli fits` and
# `export -o DIR` of the 1,000,000-row project and of the 5,000-file project in the modes "norm"
# (NormMode=1) and "flat" (2) against the same commands in the design's mode 0; and
# `ondulis-cli edges` of the 5,000-file project against bench/edges_numpy.py, the same rules in
# numpy (reading the files with numpy.loadtxt, as a script would).
#
#   bench/compare_edges.sh [ROUNDS]      (default 3; exits 1 when a target is missed)
#
# Targets: modes 1 and 2 cost at most 1.5x mode 0 in fits and export; edges at least 10x faster
# than numpy. Builds ondulis-cli in Release in build-bench; the projects of compare_loader.sh and
# compare_manyfiles.sh are made once and copied with NormMode set.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-3}
ensure_python_modules numpy
build_release ondulis-cli
LOADER_PROJECT=$(
    source "$SOURCE_DIR/bench/loader_data.sh"
    generate_data >&2
    echo "$PROJECT"
)
MANY_PROJECT=$(
    source "$SOURCE_DIR/bench/manyfiles_data.sh"
    generate_data >&2
    echo "$PROJECT"
)

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" \
    "$LOADER_PROJECT" "$MANY_PROJECT" "$BUILD_DIR/bench-data/edges-out" "$ROUNDS" <<'PY'
import os, sys
import measure

source_dir, cli, loader, many, out, rounds = sys.argv[1:7]
rounds = int(rounds)


def with_mode(project, mode):
    """The project with NormMode set in every section (after its Shift line)."""
    path = project[:-len(".xas")] + "_mode%d.xas" % mode
    text = open(project, newline="").read().replace("Shift=0\r\n", "Shift=0\r\nNormMode=%d\r\n" % mode)
    with open(path, "w", newline="") as f:
        f.write(text)
    return path


missed = []
for label, project in (("1,000,000 rows", loader), ("5,000 files x 1,000 rows", many)):
    projects = {mode: project if mode == 0 else with_mode(project, mode) for mode in (0, 1, 2)}
    for command in ("fits", "export"):
        def argv(mode):
            extra = ["-o", os.path.join(out, "mode%d" % mode)] if command == "export" else []
            return [cli, command, projects[mode], "--decimal-separator", "."] + extra
        result = measure.compare("%s: %s in the modes 0, 1 (norm), 2 (flat)" % (label, command),
                                 source_dir,
                                 {"mode %d" % mode: (argv(mode), None, None) for mode in (0, 1, 2)},
                                 rounds)
        for mode in (1, 2):
            ratio = result["mode %d" % mode][0] / result["mode 0"][0]
            print("%s %s: mode %d takes %.2fx the time of mode 0" % (label, command, mode, ratio))
            if ratio > 1.5:
                missed.append("%s %s: mode %d over 1.5x mode 0" % (label, command, mode))

result = measure.compare(
    "5,000 files x 1,000 rows: E0, edge step and ranges of every spectrum", source_dir,
    {
        "ondulis-cli edges": ([cli, "edges", many, "--decimal-separator", "."], None, None),
        "edges_numpy.py": (["/usr/bin/python3", os.path.join(source_dir, "bench", "edges_numpy.py"),
                            many], measure.PYTHON_ENV, None),
    },
    rounds)
speedup = result["edges_numpy.py"][0] / result["ondulis-cli edges"][0]
print("ondulis-cli edges is %.1fx faster than the numpy implementation" % speedup)
if speedup < 10:
    missed.append("edges less than 10x faster than numpy")
measure.report(missed)
PY

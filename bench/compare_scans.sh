#!/usr/bin/env bash
# Scan files, whole processes, several rounds in turn:
#  - `ondulis-cli scans` of a 100 MB multi-scan text file of 2,000 scans against `ondulis-cli scans` of the
#    same rows as one own-format file (which reads them all), and silx's index of that file;
#    the peak memory of listing a quarter of the file beside that of the whole;
#  - `ondulis-cli fits` of a 1,000,000-point HDF5 scan against the same numbers as own-format
#    text (written with 17 digits, so both hold the same doubles).
#
#   bench/compare_scans.sh [ROUNDS]      (default 5; exits 1 when a target is missed)
#
# Targets: listing the multi-scan file takes no longer than reading the own-format file; its peak memory
# grows by at most 16 MB from a quarter of the file to all of it; the HDF5 fits are at least as
# fast as the text ones. Builds ondulis-cli in Release in build-bench; the generated files stay in
# build-bench/bench-data.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ROUNDS=${1:-5}
DATA_DIR="$BUILD_DIR/bench-data"

# Multi-scan text: 2,000 scans of 1,000 rows and five columns (energy, three counters, seconds); the own
# format: the same rows under one header. HDF5: energy, i0 and i1 of 1,000,000 points as float64
# in /1.1/measurement, and the same numbers as text. The projects plot ln(i0 / i1) with both fits.
generate_data() {
    [ -s "$DATA_DIR/scans.h5" ] && return
    mkdir -p "$DATA_DIR"
    "$PYTHON" - "$DATA_DIR" <<'PY'
import math, sys
import h5py, numpy
folder = sys.argv[1]

def rows(scan, count):
    for i in range(count):
        e = 8900.0 + i * 0.25 + scan * 1e-3
        i0 = 1.21e5 + 900.0 * math.sin(i * 0.013 + scan)
        yield "%.4f %.6e %.6e %.1e %.3f\n" % (e, i0, i0 * math.exp(-0.5 - 0.001 * i), 1.5e3 + i % 97, 1.0)

def write_scan_text(path, scans):
    with open(path, "w") as scan_text, open(path.replace(".dat", "_own.txt"), "w") as own:
        scan_text.write("#F %s\n#E 1765900000\n#D Wed Dec 16 10:00:00 2026\n\n" % path)
        own.write("%d\nCol 1 Energy eV\nCol 2 I0 counts\nCol 3 I1 counts\nCol 4 IF counts\nCol 5 Seconds s\n#\n")
        for scan in range(1, scans + 1):
            scan_text.write("#S %d  ascan  energy 8900 9150 1000 1\n#D Wed Dec 16 10:00:00 2026\n"
                       "#N 5\n#L Energy  I0  I1  IF  Seconds\n" % scan)
            text = "".join(rows(scan, 1000))
            scan_text.write(text)
            own.write(text)
            scan_text.write("\n")

write_scan_text(folder + "/scans_2000.dat", 2000)
write_scan_text(folder + "/scans_500.dat", 500)

n = 1000000
energy = 6900.0011 + numpy.arange(n) * 0.0011
edge = 1.0 / (1.0 + numpy.exp(-(energy - 7500.0) / 3.0))
i0 = 1.21e5 + 900.0 * numpy.sin(numpy.arange(n) * 0.013)
i1 = i0 * numpy.exp(-(0.2 + 0.9 * edge + 0.00001 * (energy - 6900.0)))
with h5py.File(folder + "/scans.h5", "w") as f:
    m = f.create_group("1.1/measurement")
    m["energy"], m["i0"], m["i1"] = energy, i0, i1
with open(folder + "/scans_h5_own.txt", "w") as own:
    own.write("%d\nCol 1 energy\nCol 2 i0\nCol 3 i1\n#\n")
    for k in range(0, n, 10000):
        own.write("".join("%.17g %.17g %.17g\n" % t for t in zip(energy[k:k + 10000], i0[k:k + 10000], i1[k:k + 10000])))
settings = ("Selected=1\nln=1\nZSelected=2\nNSelected=4\nNormPre=1\nNormPreRangeA=6955\nNormPreRangeB=7120\n"
            "NormPost=1\nNormPostRangeA=7450\nNormPostRangeB=7945\n")
open(folder + "/scans_h5.xas", "w").write("[0]\nFileName=scans.h5\nScan=/1.1/measurement\n" + settings)
open(folder + "/scans_h5_own.xas", "w").write("[0]\nFileName=scans_h5_own.txt\n" + settings)
PY
}

ensure_python_modules numpy h5py silx
build_release ondulis-cli
generate_data

PYTHONPATH="$SOURCE_DIR/bench" "$PYTHON" - "$SOURCE_DIR" "$BUILD_DIR/src/app/ondulis-cli" "$DATA_DIR" "$ROUNDS" <<'PY'
import os, sys
import measure

source_dir, cli, folder, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
scan_text = folder + "/scans_2000.dat"
listing = measure.compare(
    "listing a multi-scan text file of 2,000 scans, %.1f MB, against reading its rows as one own-format file"
    % (os.path.getsize(scan_text) / 1e6),
    source_dir,
    {
        "ondulis-cli scans multi": ([cli, "scans", scan_text], None, None),
        "ondulis-cli scans own": ([cli, "scans", folder + "/scans_2000_own.txt"], None, None),
        "ondulis-cli scans 1/4": ([cli, "scans", folder + "/scans_500.dat"], None, None),
        "silx SpecFile index": (["/usr/bin/python3", "-c",
                                 "from silx.io.specfile import SpecFile; len(SpecFile(%r).keys())" % scan_text],
                                measure.PYTHON_ENV, None),
    },
    rounds)
fits = measure.compare(
    "fits of a 1,000,000-point HDF5 scan against the same numbers as own-format text",
    source_dir,
    {
        "ondulis-cli fits HDF5": ([cli, "fits", "scans_h5.xas", "--decimal-separator", "."], None, folder),
        "ondulis-cli fits text": ([cli, "fits", "scans_h5_own.xas", "--decimal-separator", "."], None, folder),
    },
    rounds)
wall = {name: r[0] for name, r in {**listing, **fits}.items()}
growth = listing["ondulis-cli scans multi"][2] - listing["ondulis-cli scans 1/4"][2]
print("listing the multi-scan file takes %.2fx the time of reading the own-format file; silx's index %.2fx"
      % (wall["ondulis-cli scans multi"] / wall["ondulis-cli scans own"],
         wall["silx SpecFile index"] / wall["ondulis-cli scans multi"]))
print("peak memory of listing grows by %.1f MB from a quarter of the file to all of it" % (growth / 1e6))
print("fits of the HDF5 scan take %.2fx the time of the text" % (wall["ondulis-cli fits HDF5"] / wall["ondulis-cli fits text"]))
missed = []
if wall["ondulis-cli scans multi"] > wall["ondulis-cli scans own"]:
    missed.append("listing the multi-scan file slower than reading the own-format file")
if growth > 16e6:
    missed.append("peak memory of listing grows with the file")
if wall["ondulis-cli fits HDF5"] > wall["ondulis-cli fits text"]:
    missed.append("HDF5 fits slower than text fits")
measure.report(missed)
PY

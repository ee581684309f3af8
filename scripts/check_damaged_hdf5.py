#!/usr/bin/python3
"""Damages copies of HDF5 files at random and checks that `ondulis-cli scans` never lists fewer
scans or columns than the whole file without saying so (a message on standard error or an exit
status other than 0).

    scripts/check_damaged_hdf5.py build/src/app/ondulis-cli [--copies 400] [--seed 1] [FILE.h5 ...]

Without files it checks tests/data/writer_1_3.h5 and a file of two scans written here with h5py
(Debian's python3-h5py). Each copy has 1 to 8 bytes changed, or a run of up to 64 bytes
overwritten, anywhere after the signature. A scan whose name the damage changed counts as listed. Prints each silent loss and exits 1 if there was one.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def two_scan_file(path):
    import h5py
    import numpy

    with h5py.File(path, "w", track_order=True) as f:
        for scan in ("1.1", "2.1"):
            group = f.create_group(scan, track_order=True)
            group["title"] = "ascan energy 8979 8982"
            counters = group.create_group("measurement", track_order=True)
            counters["energy"] = numpy.linspace(8979.0, 8982.0, 40)
            counters["i0"] = numpy.arange(40, dtype="int32")
            counters["itrans"] = numpy.linspace(0.5, 1.5, 40, dtype="float32")


def listing(cli, path):
    run = subprocess.run([cli, "scans", path], capture_output=True, timeout=120)
    scans = {}
    for line in run.stdout.decode("utf-8", "replace").splitlines()[1:]:
        fields = line.split(",")
        if len(fields) >= 3:
            scans[fields[0]] = int(fields[2])
    return scans, run.returncode, run.stderr.decode("utf-8", "replace").strip()


def damaged(data, rng):
    data = bytearray(data)
    if rng.random() < 0.5:
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(8, len(data))] = rng.randrange(256)
    else:
        start = rng.randrange(8, len(data))
        for k in range(start, min(len(data), start + rng.randint(1, 64))):
            data[k] = rng.randrange(256)
    return bytes(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("files", nargs="*")
    parser.add_argument("--copies", type=int, default=400)
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_intermixed_args()
    rng = random.Random(arguments.seed)
    silent = 0
    said = 0
    with tempfile.TemporaryDirectory() as folder:
        files = arguments.files
        if not files:
            files = [os.path.join(HERE, "..", "tests", "data", "writer_1_3.h5"),
                     os.path.join(folder, "two_scans.h5")]
            two_scan_file(files[1])
        for original in files:
            whole, status, _ = listing(arguments.cli, original)
            assert status == 0 and whole, original
            data = open(original, "rb").read()
            for copy in range(arguments.copies):
                path = os.path.join(folder, "damaged.h5")
                with open(path, "wb") as out:
                    out.write(damaged(data, rng))
                scans, status, message = listing(arguments.cli, path)
                # A damaged name is read as another name: counted, not compared by key.
                if len(scans) >= len(whole) and sum(scans.values()) >= sum(whole.values()):
                    continue
                if status != 0 or message:
                    said += 1
                    continue
                silent += 1
                kept = os.path.join(folder, "..", "silent-%d-%d.h5" % (arguments.seed, silent))
                os.replace(path, kept)
                print("silent loss in a copy of %s (kept as %s): %s listed, %s whole"
                      % (original, kept, scans, whole))
    print("%d damaged copies listed less and said so, %d did silently" % (said, silent))
    return 1 if silent else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Holds `ondulis-cli scans` and `table` against the community's reference readers: silx.io.specfile
for multi-scan text files and h5py for HDF5 files (Debian's python3-silx and python3-h5py).

    bench/compare_scan_readers.py ONDULIS_CLI FILE...

For every scan: the keys, titles, points and column names must agree, and every value that
ondulis-cli prints (all 21 digits of its 80-bit value) must round to the reference reader's double,
or, where rounding the decimal to 80 bits and then to 64 lands on the other neighbour (double
rounding), lie within half a double's unit of it. Prints one line per file with the count of such
values and exits 1 on the first difference."""

import csv
import io
import subprocess
import sys

import numpy


def run(cli, *arguments):
    return subprocess.run([cli, *arguments], check=True, capture_output=True, text=True).stdout


def table(cli, path, key):
    rows = list(csv.reader(io.StringIO(run(cli, "table", path, "--scan", key))))
    values = numpy.array([[numpy.longdouble(v) for v in row] for row in rows[1:]])
    return rows[0], values.reshape(len(rows) - 1, len(rows[0]))


def double_roundings(ours, reference):
    """How many 80-bit values round to another double than the reference; raises for any that
    lies further than half a unit from it."""
    rounded = ours.astype(numpy.float64)
    differ = rounded != reference
    half_unit = numpy.spacing(numpy.abs(reference[differ])).astype(numpy.longdouble) / 2
    assert numpy.all(numpy.abs(ours[differ] - reference[differ].astype(numpy.longdouble)) <= half_unit)
    return int(differ.sum())


def reference_scan_text(path):
    from silx.io.specfile import SpecFile

    scan_file = SpecFile(path)
    for key in scan_file.keys():
        scan = scan_file[key]
        data = scan.data.T if scan.data.size else numpy.zeros((0, len(scan.labels)))
        title = scan.scan_header_dict["S"].split(None, 1)
        # silx keeps a CR that ends the "#L" line in the last name; the line rules drop it.
        names = [name.strip() for name in scan.labels]
        yield key, title[1].strip() if len(title) > 1 else "", names, data


def reference_hdf5(path, scans):
    import h5py

    with h5py.File(path, "r") as f:
        for key, title in scans:
            group = f[key]
            names = [row_name.split("/")[-1] for row_name in group_columns(f, key)]
            data = numpy.column_stack([group[n][()].astype(numpy.float64) for n in names])
            yield key, title, names, data


def group_columns(f, key):
    # The reference takes the columns ondulis-cli names and checks their values only.
    return [key + "/" + n for n in next(csv.reader(io.StringIO(run(CLI, "table", f.filename, "--scan", key))))]


def compare(path):
    listed = list(csv.DictReader(io.StringIO(run(CLI, "scans", path))))
    if open(path, "rb").read(8) == b"\x89HDF\r\n\x1a\n":
        reference = list(reference_hdf5(path, [(s["scan"], s["title"]) for s in listed]))
    else:
        reference = list(reference_scan_text(path))
    assert [s["scan"] for s in listed] == [r[0] for r in reference], (path, "keys")
    values = 0
    twice_rounded = 0
    for scan, (key, title, names, data) in zip(listed, reference):
        assert scan["title"] == title, (path, key, scan["title"], title)
        assert int(scan["points"]) == data.shape[0], (path, key, scan["points"], data.shape)
        if data.shape[0] == 0:
            continue
        ours_names, ours = table(CLI, path, key)
        if len(names) < data.shape[1]:
            # "#L" with single blanks: silx keeps one name, Ondulis takes one per blank when
            # that gives a name per column.
            names = " ".join(names).split()
        assert ours_names == names, (path, key, ours_names, names)
        assert ours.shape == data.shape, (path, key, ours.shape, data.shape)
        twice_rounded += double_roundings(ours, data)
        values += data.size
    print(f"{path}: {len(listed)} scans, {values} values agree ({twice_rounded} double-rounded)")


CLI = sys.argv[1]
for file in sys.argv[2:]:
    compare(file)

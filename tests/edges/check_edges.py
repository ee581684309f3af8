#!/usr/bin/python3
"""Holds `ondulis-cli edges` and the norm and flat export against the independent numpy
implementation of the same rules (bench/edges_numpy.py) on every real spectrum of tests/data,
with automatic parameters and with fixed ones: E0 must be the same energy, the order the same,
the edge step, the ranges and every norm, flat and derivative (of norm) value the same within
1e-9 of their scale.

    tests/edges/check_edges.py ONDULIS_CLI SOURCE_DIR WORK_DIR"""

import csv
import io
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(sys.argv[2], "bench"))
import edges_numpy  # noqa: E402

# file, numerator bits, denominator bits, ln, negate
SPECTRA = [
    ("fe_k_foil.txt", 1 << 2, 1 << 1, 1, 0),
    ("cu_k_cuo.txt", 1 << 1, 1 << 2, 1, 0),
    ("zn_k_zno.txt", 1 << 1, 1 << 2, 1, 0),
    ("mn_k_mno2.txt", 1 << 1, 1 << 2, 1, 0),
    ("ni_k_nis.txt", 1 << 1, 1 << 2, 1, 0),
    ("v_k_v2o5.txt", 1 << 2, 1 << 3, 1, 0),
    ("pb_l3_foil.txt", 1 << 1, 1 << 2, 1, 1),
    ("eu_l3_euo.txt", 1 << 2, 1 << 1, 1, 0),
    ("cu_k_romanglass.txt", 1 << 3, 1 << 5, 0, 0),
    ("fe_k_xanes_fluor.txt", sum(1 << c for c in range(7, 14)), 1 << 2, 0, 0),
    ("co_k_foil.txt", 1 << 1, 1 << 2, 1, 0),
    ("w_l3_wo3.txt", 1 << 1, 1 << 2, 1, 1),
]

# Automatic, the short scan's clipped ranges, fixed ranges with a given order, a given E0 and
# one outside the data (found instead), the flat mode.
PARAMETER_SETS = {
    "automatic": {},
    "fixed ranges": {"PreEdge1": "-150", "PreEdge2": "-30", "NormEdge1": "50", "NormEdge2": "300"},
    "order 3": {"PreEdge1": "-100", "PreEdge2": "-40", "NormEdge1": "40", "NormEdge2": "400",
                "NormOrder": "3"},
    "given E0": {"E0": "@+1.5"},
    "E0 outside": {"E0": "100"},
}


def write_project(path, data, parameters, mode):
    lines = []
    for i, (name, z, n, ln, negate) in enumerate(SPECTRA):
        lines += [f"[{i}]", f"FileName={os.path.join(data, name)}", "Selected=1", f"ln={ln}",
                  f"negate={negate}", f"ZSelected={z}", f"NSelected={n}", f"NormMode={mode}"]
        for key, value in parameters.items():
            lines.append(f"{key}={value}")
    with open(path, "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


def run(cli, *arguments):
    result = subprocess.run([cli, *arguments], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{cli} {' '.join(arguments)} failed: {result.stderr}")
    return result.stdout


def rows(text):
    return list(csv.DictReader(io.StringIO(text)))


def close(ours, theirs, scale, what):
    if abs(float(ours) - float(theirs)) > 1e-9 * scale:
        raise AssertionError(f"{what}: {ours} against {theirs}")


def check(cli, project, label):
    ours = rows(run(cli, "edges", project))
    reference = {index: r for index, r in edges_numpy.project_edges(project)}
    for row in ours:
        index = int(row["spectrum"])
        r = reference[index]
        what = f"{label}, {SPECTRA[index][0]}"
        if float(row["E0"]) != r["e0"]:
            raise AssertionError(f"{what}: E0 {row['E0']} against {r['e0']!r}")
        if int(row["NormOrder"]) != r["nnorm"]:
            raise AssertionError(f"{what}: order {row['NormOrder']} against {r['nnorm']}")
        close(row["EdgeStep"], r["edge_step"], r["edge_step"], what + " edge step")
        for key, ref in (("PreEdge1", "pre1"), ("PreEdge2", "pre2"), ("NormEdge1", "norm1"),
                         ("NormEdge2", "norm2")):
            close(row[key], r[ref], max(1.0, abs(r[ref])), f"{what} {key}")
    return reference


def check_values(cli, project, reference, column, label, *options):
    exported = rows(run(cli, "export", project, *options))
    for index, r in reference.items():
        values = [float(row["value"]) for row in exported if int(row["spectrum"]) == index]
        expected = r[column]
        scale = max(abs(expected).max(), 1.0)
        # The measurements ascend and hold every point finite: the rows match point by point.
        for i, v in enumerate(values):
            close(v, expected[i], scale, f"{label}, {SPECTRA[index][0]} {column} point {i}")


def main():
    cli, source, work = sys.argv[1:4]
    data = os.path.abspath(os.path.join(source, "tests", "data"))
    os.makedirs(work, exist_ok=True)
    for label, parameters in PARAMETER_SETS.items():
        for mode, column in ((1, "norm"), (2, "flat")):
            project = os.path.join(work, f"edges_{mode}.xas")
            given = dict(parameters)
            if given.get("E0", "").startswith("@"):
                # A given E0 between two measured energies: the automatic one plus an offset.
                write_project(project, data, {}, mode)
                found = rows(run(cli, "edges", project))
                lines = open(project, encoding="latin-1").read().splitlines()
                offset = float(given.pop("E0")[1:])
                out = []
                for line in lines:
                    out.append(line)
                    if line.startswith("[") and line.endswith("]"):
                        index = int(line[1:-1])
                        out.append(f"E0={float(found[index]['E0']) + offset!r}")
                open(project, "w", encoding="latin-1").write("\n".join(out) + "\n")
            else:
                write_project(project, data, given, mode)
            reference = check(cli, project, label)
            check_values(cli, project, reference, column, f"{label} mode {mode}")
            if mode == 1:
                check_values(cli, project, reference, "dnorm", f"{label} derivative",
                             "--derivative")
    print(f"{len(SPECTRA)} spectra agree in {len(PARAMETER_SETS)} parameter sets: norm, flat "
          "and the derivative of norm")


if __name__ == "__main__":
    main()

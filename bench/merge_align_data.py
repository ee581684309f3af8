"""The files of bench/compare_merge.sh and bench/compare_align.sh, made once.

merge FOLDER: 100 repeats of one scan, 10,000 rows each (energy, I0, I1), each on a grid of its
own (offset by up to 0.05 eV) with its own counting noise; merge.xas holds the 100 spectra,
ln(I0/I1), not selected, and their merge, selected.
align FOLDER: 1,000 spectra of 1,000 rows of one edge shifted by up to +-10 eV, each on a grid
offset by a fraction of the step; align.xas selects them all, section 0 unshifted.
Both write files.txt, the measurement files in project order.
"""
import math
import os
import random
import sys

HEADER = ["%c", "  Benchmark scan, synthetic absorption edge", "%p", "  Element = Fe", "%d",
          "Col 1 Energy eV", "Col 2 I0 counts", "Col 3 I1 counts", "   Energy       I0       I1"]


def absorption(e, edge):
    """A K edge with a pre-edge peak and decaying oscillations above it."""
    x = e - edge
    step = 0.5 + math.atan(x / 1.5) / math.pi
    pre = 0.08 * math.exp(-((x + 8.0) / 1.2) ** 2)
    wiggle = 0.1 * math.sin(max(x, 0.0) ** 0.5 * 2.2) * math.exp(-max(x, 0.0) / 150.0) * step
    return 0.3 + step + pre + wiggle - 0.0002 * x


def write_scan(name, energies, edge, rng, noise):
    lines = []
    for e in energies:
        i0 = 1.2e5 * (1.0 + rng.gauss(0.0, noise))
        i1 = i0 * math.exp(-absorption(e, edge)) * (1.0 + rng.gauss(0.0, noise))
        lines.append("%.4f %.6e %.6e\n" % (e, i0, i1))
    with open(name, "w") as f:
        f.write("\n".join(HEADER) + "\n" + "".join(lines))


def section(n, lines):
    return "[%d]\n%s\n" % (n, "\n".join(lines))


def make(kind, folder):
    rng = random.Random(35)
    os.makedirs(folder, exist_ok=True)
    names, sections = [], []
    files, rows, step = (100, 10000, 0.11) if kind == "merge" else (1000, 1000, 0.4)
    for n in range(files):
        name = os.path.join(folder, "scan_%04d.txt" % n)
        if kind == "merge":
            offset, edge = rng.uniform(0.0, 0.05), 7112.0
        else:
            offset, edge = (0.0, 7112.0) if n == 0 else (rng.uniform(0.0, step), 7112.0 + rng.uniform(-10, 10))
        write_scan(name, [6950.0 + offset + i * step for i in range(rows)], edge, rng,
                   2e-4 if kind == "merge" else 0.0)
        names.append(name)
        sections.append(section(n, ["FileName=" + name, "Selected=%d" % (kind == "align"),
                                    "ln=1", "ZSelected=2", "NSelected=4"]))
    if kind == "merge":
        sections.append(section(files, ["Merge=" + ",".join(map(str, range(files))),
                                        "Selected=1", "ZSelected=2"]))
    with open(os.path.join(folder, "files.txt"), "w") as f:
        f.write("\n".join(names) + "\n")
    project = os.path.join(folder, kind + ".xas")
    with open(project + ".part", "w") as f:
        f.write("".join(sections))
    os.replace(project + ".part", project)


if __name__ == "__main__":
    make(sys.argv[1], sys.argv[2])

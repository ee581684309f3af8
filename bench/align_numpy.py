"""Ondulis's alignment rule in vectorised numpy, for bench/compare_align.sh: each spectrum's
shift minimises the squared difference of its derivative and the reference's, both ways, each
interpolated linearly (numpy.interp) at the other's points that stay in range for every shift
within +-20; a scan of all shifts in steps of 0.2 at once by the first way alone, then golden
section search on both ways between the best one's neighbours down to 0.0005. Prints spectrum,Shift as ondulis-cli align does.

usage: align_numpy.py FILES.txt SKIPROWS
"""
import sys

import numpy as np

MAX, STEP, RESOLUTION = 20.0, 0.2, 0.0005
SHIFTS = -MAX + STEP * np.arange(int(2 * MAX / STEP + 0.5) + 1)


def derivative(e, v):
    d = np.empty_like(v)
    d[1:-1] = (v[2:] - v[:-2]) / (e[2:] - e[:-2])
    d[0] = (v[1] - v[0]) / (e[1] - e[0])
    d[-1] = (v[-1] - v[-2]) / (e[-1] - e[-2])
    return d


def inside(e, other):
    return (e >= other[0] + MAX) & (e <= other[-1] - MAX)


def best_shift(ref_e, ref_d, e, d):
    own, its = inside(ref_e, e), inside(e, ref_e)
    re, rd, se, sd = ref_e[own], ref_d[own], e[its], d[its]

    def one_way(shifts):
        return ((rd - np.interp(re - shifts, e, d)) ** 2).sum(axis=-1)

    def cost(shift):
        return one_way(shift) + ((sd - np.interp(se + shift, ref_e, ref_d)) ** 2).sum()

    best = SHIFTS[np.argmin(one_way(SHIFTS[:, None]))]
    a, b = max(-MAX, best - STEP), min(MAX, best + STEP)
    ratio = 0.6180339887498949
    c, f = b - ratio * (b - a), a + ratio * (b - a)
    fc, ff = cost(c), cost(f)
    while b - a > RESOLUTION:
        if fc <= ff:
            b, f, ff = f, c, fc
            c = b - ratio * (b - a)
            fc = cost(c)
        else:
            a, c, fc = c, f, ff
            f = a + ratio * (b - a)
            ff = cost(f)
    return (a + b) / 2


names = open(sys.argv[1]).read().split()
skip = int(sys.argv[2])
curves = []
for name in names:
    data = np.loadtxt(name, skiprows=skip)
    e = data[:, 0]
    curves.append((e, derivative(e, np.log(data[:, 1] / data[:, 2]))))
ref_e, ref_d = curves[0]
out = ["spectrum,Shift", "0,0"]
for n, (e, d) in enumerate(curves[1:], 1):
    out.append("%d,%.17g" % (n, best_shift(ref_e, ref_d, e, d)))
print("\n".join(out))

"""What a scientist writes with numpy instead of a merge and its export: every repeat read with
numpy.loadtxt, ln(I0/I1), the others interpolated onto the first one's energies within their
common range (numpy.interp), mean and population standard deviation, written with savetxt.

usage: merge_numpy.py FILES.txt SKIPROWS OUT.txt
"""
import sys

import numpy as np

names = open(sys.argv[1]).read().split()
skip = int(sys.argv[2])
scans = [np.loadtxt(name, skiprows=skip) for name in names]
curves = [(d[:, 0], np.log(d[:, 1] / d[:, 2])) for d in scans]
low = max(e[0] for e, _ in curves)
high = min(e[-1] for e, _ in curves)
first = curves[0][0]
grid = first[(first >= low) & (first <= high)]
values = np.array([np.interp(grid, e, v) for e, v in curves])
np.savetxt(sys.argv[3], np.column_stack((grid, values.mean(axis=0), values.std(axis=0))))

#!/usr/bin/python3
"""Merged spectra of ondulis-cli against a second implementation of the rule in numpy longdouble.

Reads the measurements itself (SPEC scans, XDI), computes each member's value without
normalisation and the mean and population standard deviation on the first member's energies
within every member's range, and requires ondulis-cli export to give every number bit for bit.

usage: merge_reference.py ONDULIS_CLI TEST_DATA_DIR
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

L = np.longdouble


def spec_scan(path, number):
    """Columns of scan `number` of a SPEC file, read as 80-bit numbers."""
    rows, inside = [], False
    with open(path) as f:
        for line in f:
            if line.startswith('#S '):
                inside = line.split()[1] == number
            elif inside and line.strip() and not line.startswith('#'):
                rows.append([L(t) for t in line.split()])
    return rows


def xdi_rows(path):
    with open(path) as f:
        return [[L(t) for t in line.split()] for line in f if line.strip() and line[0] != '#']


class Member:
    def __init__(self, rows, z, n, shift='0', ln=False, negate=False):
        self.rows, self.z, self.n, self.ln, self.negate = rows, z, n, ln, negate
        self.shift_text = shift
        # The project keeps reals at double precision.
        self.shift = L(float(shift))

    def energies(self):
        return [r[0] + self.shift for r in self.rows]

    def values(self):
        out = []
        for r in self.rows:
            z = L(0)
            d = L(0)
            for c in range(len(r)):
                if c in self.z:
                    z = z + r[c]
                if c in self.n:
                    d = d + r[c]
            v = (z if self.z else L(1)) / (d if self.n else L(1))
            if self.ln:
                v = np.log(v)
            if self.negate:
                v = v * L(-1)
            out.append(v)
        return out


def merge(members):
    """(energies, mean, spread) by the rule, each step in the stated order."""
    es = [m.energies() for m in members]
    vs = [m.values() for m in members]
    low = max(e[0] for e in es)
    high = min(e[-1] for e in es)
    grid = [e for e in es[0] if low <= e <= high]
    count = L(len(members))
    mean, spread = [], []
    for e in grid:
        values = []
        for m, (me, mv) in enumerate(zip(es, vs)):
            if m == 0:
                values.append(mv[me.index(e)])
                continue
            k = max(i for i in range(len(me)) if me[i] <= e)
            if me[k] == e:
                values.append(mv[k])
            else:
                values.append(mv[k] + (mv[k + 1] - mv[k]) * (e - me[k]) / (me[k + 1] - me[k]))
        s = L(0)
        for v in values:
            s = s + v
        mu = s / count
        q = L(0)
        for v in values:
            q = q + (v - mu) * (v - mu)
        mean.append(mu)
        spread.append(np.sqrt(q / count))
    return grid, mean, spread


def mask(columns):
    return str(sum(1 << c for c in columns))


def main():
    cli, data = sys.argv[1], sys.argv[2]
    spec = os.path.join(data, 'cu_escan_33id.spec')
    twoc = os.path.join(data, 'twoc.dat')
    xdi = os.path.join(data, 'Fe_Foil_rt_2016Foils.xdi')
    # Fluorescence over I0 of two Cu K scans on different ranges, an XDI transmission
    # measurement on shifted grids, and a scan written twice on one grid.
    sources = [
        ('cu105', spec, '105.1', spec_scan(spec, '105'), {6}, {13}, {}),
        ('cu106', spec, '106.1', spec_scan(spec, '106'), {6}, {13}, {'shift': '0.00037'}),
        ('cu106ln', spec, '106.1', spec_scan(spec, '106'), {6}, {13},
         {'shift': '-0.0004', 'ln': True, 'negate': True}),
        ('fe', xdi, '', xdi_rows(xdi), {2}, {1}, {'ln': True}),
        ('fe+', xdi, '', xdi_rows(xdi), {2}, {1}, {'ln': True, 'shift': '1.37'}),
        ('fe-', xdi, '', xdi_rows(xdi), {2}, {1}, {'ln': True, 'shift': '-2.5'}),
        ('t1', twoc, '2.1', spec_scan(twoc, '2')[:33], {5}, set(), {}),
        ('t2', twoc, '2.2', spec_scan(twoc, '2')[33:], {5}, set(), {}),
    ]
    members = {}
    sections = []
    for name, path, scan, rows, z, n, options in sources:
        members[name] = Member(rows, z, n, **options)
        m = members[name]
        lines = ['FileName=' + path] + (['Scan=' + scan] if scan else [])
        lines += ['Selected=1', 'ln=' + str(int(m.ln)), 'negate=' + str(int(m.negate)),
                  'ZSelected=' + mask(z), 'NSelected=' + mask(n), 'Shift=' + m.shift_text]
        sections.append((name, lines))
    index = {name: i for i, (name, _) in enumerate(sections)}
    merges = [
        ('m1', ['cu105', 'cu106'], 1),
        ('m2', ['cu106', 'cu105'], 1),
        ('m3', ['cu105', 'cu106', 'cu106ln'], 2),
        ('m4', ['fe', 'fe+', 'fe-'], 1),
        ('m5', ['fe-', 'fe'], 2),
        ('m6', ['t1', 't2'], 1),
        ('m7', ['cu105'], 1),
    ]
    expected = {}
    for name, of, column in merges:
        index[name] = len(sections)
        sections.append((name, ['Merge=' + ','.join(str(index[m]) for m in of), 'Selected=1',
                                'ZSelected=' + mask({column})]))
        grid, mean, spread = merge([members[m] for m in of])
        expected[index[name]] = (grid, mean if column == 1 else spread)
    # A merge of merges: a member merge's value is its chosen column.
    index['mm'] = len(sections)
    sections.append(('mm', ['Merge=%d,%d' % (index['m4'], index['m5']), 'Selected=1',
                            'ZSelected=2']))

    with tempfile.TemporaryDirectory() as folder:
        project = os.path.join(folder, 'merge.xas')
        with open(project, 'w') as f:
            for i, (_, lines) in enumerate(sections):
                f.write('[%d]\n%s\n' % (i, '\n'.join(lines)))
        out = subprocess.run([cli, 'export', project, '--decimal-separator', '.'], check=True,
                             capture_output=True, text=True).stdout
    got = {}
    for line in out.splitlines()[1:]:
        s, _, e, v = line.split(',')
        got.setdefault(int(s), []).append((L(e), L(v)))

    class Derived:  # a merge as a member: its energies and means
        def __init__(self, grid, values):
            self.grid, self.vals = grid, values

        def energies(self):
            return self.grid

        def values(self):
            return self.vals

    expected[index['mm']] = merge([Derived(*expected[index['m4']]),
                                   Derived(*expected[index['m5']])])[:2]
    failures = 0
    for s, (grid, values) in expected.items():
        rows = got.get(s, [])
        want = list(zip(grid, values))
        if len(rows) != len(want) or any(a[0] != b[0] or a[1] != b[1]
                                         for a, b in zip(rows, want)):
            failures += 1
            print('section %d (%s): %d points, expected %d' % (s, sections[s][0], len(rows),
                                                                len(want)))
            for a, b in zip(rows, want):
                if a != b:
                    print('  got %r, expected %r' % (a, b))
                    break
    if failures:
        sys.exit(1)
    print('%d merges equal the reference bit for bit' % len(expected))


if __name__ == '__main__':
    main()

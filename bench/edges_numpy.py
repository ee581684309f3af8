#!/usr/bin/python3
"""The community's edge energy and edge-step normalisation (Larch's find_e0 and pre_edge rules),
written independently in numpy float64, vectorised where the rules allow: the reference that
`ondulis-cli edges` and the norm/flat export are held against, and the numpy side of the `edges`
benchmark.

    bench/edges_numpy.py PROJECT.xas            CSV as `ondulis-cli edges` writes it
    bench/edges_numpy.py PROJECT.xas --values   spectrum,index,energy,norm,flat,dnorm

Reads the project's sections (FileName, Selected, ln, negate, ZSelected, NSelected, Shift and the
edge keys E0, PreEdge1, PreEdge2, NormEdge1, NormEdge2, NormOrder) and the program's own
measurement format."""

import configparser
import os
import sys

import numpy as np

REPEAT = 0.0005


def raise_repeats(energy):
    """An energy within REPEAT of its predecessor (as measured) is raised by REPEAT more than the
    predecessor was."""
    energy = np.array(energy, dtype=np.float64)
    close = np.zeros(len(energy), dtype=bool)
    close[1:] = np.abs(np.diff(energy)) < REPEAT
    if not close.any():
        return energy
    add = np.zeros(len(energy))
    for i in np.nonzero(close)[0]:
        add[i] = add[i - 1] + REPEAT
    return energy + add


def index_of(energy, x):
    """The last index whose energy is <= x, 0 if none."""
    return max(0, int(np.searchsorted(energy, x, side="right")) - 1)


def nearest(energy, x):
    return int(np.argmin(np.abs(energy - x)))


def energy_step(energy):
    n = len(energy)
    k = int(0.01 * n)
    if k == 0:
        return np.nan
    steps = np.sort(np.diff(energy[k:-k]))
    part = steps[k:k + 10]
    return part.mean() if len(part) else np.nan


def lorentzian_smooth(x, y, step):
    xmin = step * int((x.min() - 5 * step) / step)
    xmax = step * int((x.max() + 5 * step) / step)
    npts = min(1 + int(abs(xmax - xmin + 0.1 * step) / step), 50 * len(x))
    x0 = np.linspace(xmin, xmax, npts)
    y0 = np.interp(x0, x, y)
    k = np.arange(2 * npts)
    window = 1.0 / (1.0 + (k - npts) ** 2.0)
    padded = np.concatenate((y0[npts - 1:0:-1], y0, y0[::-1]))
    smoothed = np.convolve(window / window.sum(), padded, mode="valid")
    return np.interp(x, x0, smoothed)


def steepest(energy, mu, smooth_step=None):
    """One pass of the edge search: (index, energy, step)."""
    en = raise_repeats(energy)[:-1]
    mu = np.asarray(mu)[:-1]
    n = len(en)
    d = np.gradient(mu) / np.gradient(en)
    if smooth_step is not None:
        d = lorentzian_smooth(en, d, smooth_step)
    d[~np.isfinite(d)] = -1.0
    nmin = max(3, int(0.02 * n))
    interior = d[nmin:n - nmin] if n > 2 * nmin else d
    d = (d - interior.min()) / max(1e-10, np.ptp(interior))
    high = 0.6 if n > 20 else 0.3
    candidate = d > high
    if candidate.sum() < 3:
        for _ in range(2):
            if candidate.sum() > 3:
                break
            high *= 0.5
            candidate = d > high
    if candidate.sum() < 3:
        candidate[:] = True
    both = np.zeros(n, dtype=bool)
    both[1:-1] = candidate[1:-1] & candidate[:-2] & candidate[2:]
    both[:nmin] = False
    both[n - nmin + 1:] = False
    best = 0
    if both.any() and d[both].max() > 0:
        scores = np.where(both, d, -np.inf)
        best = int(np.argmax(scores))
    step = energy_step(en) if smooth_step is None else np.nan
    return best, en[best], step


def find_e0(energy, mu):
    n = len(energy)
    i, e1, step = steepest(energy, mu)
    low, high = max(3, i - 75), min(i + 75, n - 3)
    if i < 0.05 * n:
        e1 = energy.mean()
        low, high = max(3, i - 20), n - 3
    if high - low < 3:
        return e1 if i >= 0.05 * n else energy[i]

    def clip(v):
        return 1.0 if np.isnan(v) else min(1.0, max(0.01, v))

    smooth = 0.5 * (clip(step) + clip(e1 / 25000.0))
    j, e0, _ = steepest(energy[low:high], mu[low:high], smooth)
    return energy[low + 2] if j < 1 else e0


def polyfit(x, y, order):
    if x.max() == x.min():
        return np.polynomial.Polynomial([y.mean()])
    return np.polynomial.Polynomial.fit(x, y, order)


def pre_edge(energy, mu, e0=None, pre1=None, pre2=None, norm1=None, norm2=None, nnorm=None):
    keep = np.isfinite(energy) & np.isfinite(mu)
    energy, mu = energy[keep], mu[keep]
    order = np.argsort(energy, kind="stable")
    energy = raise_repeats(energy[order])
    mu = mu[order]
    n = len(energy)
    if e0 is None or e0 < energy[1] or e0 > energy[-2]:
        e0 = find_e0(energy, mu)
    ie0 = nearest(energy, e0)
    if pre1 is None:
        unit = 2.0 if ie0 <= 20 else 5.0
        pre1 = unit * round((energy[1] - e0) / unit)
    pre1 = max(pre1, energy[0] - e0)
    if pre2 is None:
        pre2 = pre1 / 2
    if pre1 > pre2:
        pre1, pre2 = pre2, pre1
    p1 = index_of(energy, e0 + pre1)
    p2 = nearest(energy, e0 + pre2)
    if index_of(energy, e0 + pre2) - p1 < 3:
        p2 = max(p2, p1 + 1)
        line = np.polynomial.Polynomial([mu[p1:p2].mean()])
    else:
        if p2 - p1 < 2:
            p2 = min(n, p1 + 2)
        line = polyfit(energy[p1:p2], mu[p1:p2], 1)
    pre = line(energy)
    to_end = energy[-1] - e0
    if norm2 is None:
        norm2 = 5.0 * round(to_end / 5.0)
    if norm2 < 0:
        norm2 = to_end
    norm2 = min(norm2, to_end)
    if norm1 is None:
        norm1 = min(25.0, 5.0 * round(norm2 / 15.0))
    if norm1 > norm2:
        norm1, norm2 = norm2, norm1
    norm1 = min(norm1, norm2 - 2)
    if nnorm is None:
        nnorm = 2
        if norm2 - norm1 < 300:
            nnorm = 1
        if norm2 - norm1 < 30:
            nnorm = 0
    nnorm = max(0, min(5, nnorm))
    p1 = min(index_of(energy, e0 + norm1), n - 3)
    p2 = nearest(energy, e0 + norm2)
    if p2 - p1 < 2:
        p1 = max(0, p1 - 2)
        nnorm = 0
    elif p2 - p1 < 5:
        nnorm = min(1, nnorm)
    p2 = max(p2, p1 + 1)
    curve = polyfit(energy[p1:p2], (mu - pre)[p1:p2], nnorm)
    post = pre + curve(energy)
    step = max(abs(post[ie0] - pre[ie0]), 1e-12)
    norm = (mu - pre) / step
    r = (post - pre) / step
    flat = norm.copy()
    flat[ie0:] = norm[ie0:] - r[ie0:] + r[ie0]
    dnorm = np.gradient(norm) / np.gradient(energy)
    return dict(e0=e0, edge_step=step, pre1=pre1, pre2=pre2, norm1=norm1, norm2=norm2,
                nnorm=nnorm, energy=energy, norm=norm, flat=flat, dnorm=dnorm)


def read_measurement(path):
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    start = lines.index("%d")
    row = start + 1
    while lines[row].startswith("Col "):
        row += 1
    return np.loadtxt(lines[row + 1:], ndmin=2)


def spectrum_mu(section, folder):
    name = section["FileName"]
    path = name if os.path.isabs(name) or os.path.exists(name) else os.path.join(folder, name)
    table = read_measurement(path)
    columns = min(table.shape[1], 16)

    def chosen(key):
        bits = int(section.get(key, "0") or 0)
        return [c for c in range(columns) if bits >> c & 1]

    z, d = chosen("ZSelected"), chosen("NSelected")
    numerator = table[:, z].sum(axis=1) if z else np.ones(len(table))
    denominator = table[:, d].sum(axis=1) if d else np.ones(len(table))
    mu = numerator / denominator
    if section.get("ln", "0") == "1":
        mu = np.log(mu)
    if section.get("negate", "0") == "1":
        mu = -mu
    energy = table[:, 0] + float(section.get("Shift", "0").replace(",", ".") or 0)
    return energy, mu


def edge_parameters(section):
    def real(key):
        text = section.get(key, "")
        return float(text.replace(",", ".")) if text else None

    order = section.get("NormOrder", "")
    return dict(e0=real("E0"), pre1=real("PreEdge1"), pre2=real("PreEdge2"),
                norm1=real("NormEdge1"), norm2=real("NormEdge2"),
                nnorm=int(order) if order else None)


def project_edges(project):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(project, encoding="latin-1")
    folder = os.path.dirname(project)
    for name in sorted(parser.sections(), key=int):
        section = parser[name]
        if section.get("Selected", "0") != "1":
            continue
        energy, mu = spectrum_mu(section, folder)
        yield int(name), pre_edge(energy, mu, **edge_parameters(section))


def main(arguments):
    project = arguments[0]
    out = sys.stdout
    if "--values" in arguments:
        out.write("spectrum,index,energy,norm,flat,dnorm\n")
        for index, r in project_edges(project):
            for i in range(len(r["energy"])):
                out.write(f"{index},{i},{r['energy'][i]!r},{r['norm'][i]!r},{r['flat'][i]!r},"
                          f"{r['dnorm'][i]!r}\n")
        return
    out.write("spectrum,E0,EdgeStep,PreEdge1,PreEdge2,NormEdge1,NormEdge2,NormOrder\n")
    for index, r in project_edges(project):
        out.write(f"{index},{r['e0']!r},{r['edge_step']!r},{r['pre1']!r},{r['pre2']!r},"
                  f"{r['norm1']!r},{r['norm2']!r},{r['nnorm']}\n")


if __name__ == "__main__":
    main(sys.argv[1:])

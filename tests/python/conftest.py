"""Shared helpers: the command-line tool the module must agree with, and small projects."""

import os
import pathlib
import shutil
import subprocess

import numpy as np
import pytest

DATA = pathlib.Path(os.environ.get("ONDULIS_TEST_DATA",
                                   pathlib.Path(__file__).resolve().parents[1] / "data"))
CLI = os.environ.get("ONDULIS_CLI", "ondulis-cli")
CLI = os.path.abspath(CLI) if os.sep in CLI else CLI


def run_cli(*arguments, cwd=None):
    """ondulis-cli's exit status, standard output and standard error."""
    result = subprocess.run([CLI, *map(str, arguments)], capture_output=True, cwd=cwd,
                            env=dict(os.environ, LC_ALL="C.UTF-8"))
    return result.returncode, result.stdout.decode("utf-8", "surrogateescape"), \
        result.stderr.decode("utf-8", "surrogateescape")


def cli_output(*arguments, cwd=None):
    status, out, err = run_cli(*arguments, cwd=cwd)
    assert status == 0, err
    return out


def cli_error(*arguments, cwd=None):
    """The message ondulis-cli gives after its name, for a command that must fail."""
    status, _, err = run_cli(*arguments, cwd=cwd)
    assert status == 1, err
    prefix = "ondulis-cli: "
    assert err.startswith(prefix)
    return err[len(prefix):].rstrip("\n")


def exact_bits(values):
    """The ten bytes of each 80-bit number, to compare bit for bit (0 and -0, NaNs)."""
    values = np.ascontiguousarray(values, dtype=np.longdouble)
    return values.view(np.uint8).reshape(values.shape + (-1,))[..., :10]


def parse_exact(texts):
    """Numbers as ondulis-cli writes them (21 significant digits) back as 80-bit numbers."""
    return np.array([np.longdouble(t) for t in texts], dtype=np.longdouble)


def write_project(path, sections):
    """A project file with one section per dict of keys, in order."""
    lines = []
    for i, keys in enumerate(sections):
        lines.append(f"[{i}]")
        lines.extend(f"{key}={value}" for key, value in keys.items())
    path.write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")
    return path


# Normalised transmission spectra of real measurements, one per reader: ln(i0/itrans) with the
# pre-edge line subtracted and divided by the post-edge curve.
FE_SETTINGS = {"Selected": 1, "ln": 1, "ZSelected": 4, "NSelected": 2, "NormPre": 1,
               "NormPreRangeA": 7012, "NormPreRangeB": 7090, "NormPost": 1,
               "NormPostRangeA": 7200, "NormPostRangeB": 7700}
CU_SETTINGS = {"Selected": 1, "ln": 1, "ZSelected": 2, "NSelected": 4, "NormPre": 1,
               "NormPreRangeA": 8850, "NormPreRangeB": 8960, "NormPost": 1, "PlotNormPost": 0,
               "NormPostRangeA": 9050, "NormPostRangeB": 9300, "Shift": 1.5}


@pytest.fixture
def data_copy(tmp_path):
    """The test data copied beside the projects a test writes, plus the iron foil's rows as
    comma-separated and bare column text."""
    folder = tmp_path / "data"
    shutil.copytree(DATA, folder)
    rows = [line.split() for line in (DATA / "fe_k_foil.txt").read_text().splitlines()
            if line[:1].isdigit()]
    (folder / "fe_k_foil.csv").write_text(
        "energy,itrans,i0\n" + "".join(",".join(r) + "\n" for r in rows))
    (folder / "fe_k_foil_bare.txt").write_text("".join(" ".join(r) + "\n" for r in rows))
    return folder

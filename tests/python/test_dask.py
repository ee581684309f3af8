"""examples/dask_normalise.py on two local worker processes writes the tool's files."""

import filecmp
import os
import pathlib
import subprocess
import sys

import pytest

import ondulis
from conftest import FE_SETTINGS, cli_error, cli_output, write_project

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "dask_normalise.py"


def run_example(*arguments, cwd):
    return subprocess.run([sys.executable, EXAMPLE, "--workers", "2", "--part-size", "16",
                           *map(str, arguments)], capture_output=True, text=True, cwd=cwd,
                          env=dict(os.environ, LC_ALL="C.UTF-8",
                                   PYTHONPATH=os.path.dirname(ondulis.__file__)), timeout=300)


def assert_same_folders(a, b):
    names = sorted(os.listdir(a))
    assert names == sorted(os.listdir(b)) and names
    _, mismatch, errors = filecmp.cmpfiles(a, b, names, shallow=False)
    assert not mismatch and not errors


def many_spectra(count):
    """Sections over real files of every reader, some unselected, names used many times over."""
    files = [("fe_k_foil.txt", None), ("Fe_Foil_rt_2016Foils.xdi", None),
             ("fe_k_foil.csv", None), ("twoc.dat", "2.2"), ("writer_1_3.h5", "/Scan/data")]
    sections = []
    for i in range(count):
        name, scan = files[i % len(files)]
        keys = {"FileName": name, **({"Scan": scan} if scan else {}),
                "Selected": int(i % 7 != 0), "Shift": i / 100}
        if name.startswith(("fe", "Fe")):
            keys.update({k: v for k, v in FE_SETTINGS.items() if k != "Selected"})
        elif scan == "2.2":
            keys.update(ZSelected=1 << 6, NSelected=1 << 5)
        else:
            keys.update(ZSelected=2, PlotNormPre=1, NormPreRangeA=10, NormPreRangeB=20)
        sections.append(keys)
    return sections


@pytest.mark.parametrize("options", [["--format", "nor"], ["--format", "xdi", "--derivative"]])
def test_a_project_of_200_spectra(data_copy, tmp_path, options):
    project = write_project(data_copy / "many.xas", many_spectra(200))
    cli_output("export", project, "-o", tmp_path / "cli", *options)
    result = run_example(project, "-o", tmp_path / "dask", *options, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert_same_folders(tmp_path / "cli", tmp_path / "dask")


def test_files_of_a_folder_with_a_template(data_copy, tmp_path):
    folder = tmp_path / "measured"
    folder.mkdir()
    for name in ["fe_k_foil.txt", "Fe_Foil_rt_2016Foils.xdi", "fe_k_foil.csv"]:
        (folder / name).write_bytes((data_copy / name).read_bytes())
    template = write_project(data_copy / "t.xas", [dict(FileName="fe_k_foil.txt", **FE_SETTINGS)])
    files = sorted(str(p) for p in folder.iterdir())
    cli_output("project", template, *files, "-o", tmp_path / "p.xas")
    cli_output("export", tmp_path / "p.xas", "-o", tmp_path / "cli")
    result = run_example("--template", template, folder, "-o", tmp_path / "dask", cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert_same_folders(tmp_path / "cli", tmp_path / "dask")


def test_the_first_failure_in_list_order_stops_the_run(data_copy, tmp_path):
    (data_copy / "zero.txt").write_text("%d\nCol 1 E eV\nCol 2 A\nCol 3 B\n# E A B\n1 3 0\n")
    sections = many_spectra(60)
    sections[41] = dict(FileName="zero.txt", Selected=1, ZSelected=2, NSelected=4)
    sections[57] = dict(FileName="missing.txt", Selected=0)
    project = write_project(data_copy / "failing.xas", sections)
    expected = cli_error("export", project, "-o", tmp_path / "cli")
    result = run_example(project, "-o", tmp_path / "dask", cwd=tmp_path)
    assert result.returncode == 1
    assert result.stderr.strip().endswith(expected)
    assert not (tmp_path / "dask").exists()
    assert not [p for p in tmp_path.iterdir() if p.name.startswith(".dask")]  # no staging left

"""Projects from Python write what ondulis-cli writes, byte for byte."""

import filecmp

import numpy as np

import pytest

import ondulis
from conftest import CU_SETTINGS, FE_SETTINGS, cli_output, write_project


@pytest.fixture
def project(data_copy):
    """Two normalised foils, one unselected spectrum, and the iron foil's file named twice."""
    return write_project(data_copy / "foils.xas", [
        dict(FileName="fe_k_foil.txt", **FE_SETTINGS),
        dict(FileName="cu_metal_rt.xdi", **CU_SETTINGS),
        dict(FileName="fe_k_foil.csv", **{**FE_SETTINGS, "Selected": 0}),
        dict(FileName="twoc.dat", Scan="2.2", Selected=1, ZSelected=2),
        dict(FileName="fe_k_foil.txt", **{**FE_SETTINGS, "PlotNormPre": 1, "Shift": 2.5}),
    ])


def same_folders(a, b):
    names = sorted(p.name for p in a.iterdir())
    assert names == sorted(p.name for p in b.iterdir())
    assert names
    _, mismatch, errors = filecmp.cmpfiles(a, b, names, shallow=False)
    assert not mismatch and not errors


@pytest.mark.parametrize("format,derivative", [("nor", False), ("xdi", False), ("nor", True)])
def test_export_writes_the_tools_files(project, tmp_path, format, derivative):
    cli_output("export", project, "-o", tmp_path / "cli", "--format", format,
               *(["--derivative"] if derivative else []))
    ondulis.Project.load(project).export(tmp_path / "module", format=format,
                                         derivative=derivative)
    same_folders(tmp_path / "cli", tmp_path / "module")


@pytest.mark.parametrize("name,zoom,separator,derivative", [
    ("plot.png", 100, ".", False), ("plot.bmp", 250, ",", False), ("plot.svg", 50, ",", False),
    ("plot.png", 120, ",", True),
])
def test_render_draws_the_tools_picture(project, tmp_path, name, zoom, separator, derivative):
    cli_output("render", project, "-o", tmp_path / ("cli_" + name), "--zoom", zoom,
               "--decimal-separator", separator, *(["--derivative"] if derivative else []))
    loaded = ondulis.Project.load(project, decimal_separator=separator)
    loaded.render(tmp_path / name, zoom=zoom, derivative=derivative)
    assert (tmp_path / name).read_bytes() == (tmp_path / ("cli_" + name)).read_bytes()


def test_saved_project_keeps_every_setting_and_its_separator(project, tmp_path):
    loaded = ondulis.Project.load(project, decimal_separator=",")
    loaded[1].settings["NormPreRangeB"] = 8960.5
    saved = tmp_path / "copy.xas"
    loaded.save(saved)
    assert "NormPreRangeB=8960,5" in saved.read_text()
    again = ondulis.Project.load(saved, decimal_separator=".")
    assert len(again) == len(loaded)
    for a, b in zip(loaded.spectra, again.spectra):
        assert dict(a.settings) == dict(b.settings)
        assert a.scan == b.scan
    assert loaded.file_name == str(saved)


def test_settings_write_through_to_the_values(data_copy):
    spectrum = ondulis.Spectrum(data_copy / "fe_k_foil.txt", ZSelected=4, NSelected=2)
    ratio = spectrum.values()
    spectrum.settings["ln"] = True
    assert spectrum.settings["ln"] is True
    assert abs(spectrum.values() - np.log(ratio)).max() < 1e-15
    spectrum.settings.update(NormPre=True, NormPreRangeA=7012, NormPreRangeB=7090)
    assert spectrum.fits["PreSlope"] != 0
    assert list(spectrum.settings) == ["Selected", "ln", "negate", "ZSelected", "NSelected",
                                       "NormPre", "PlotNormPre", "NormPreRangeA",
                                       "NormPreRangeB", "NormPost", "PlotNormPost",
                                       "NormPostRangeA", "NormPostRangeB", "Shift",
                                       "NormMode", "E0", "PreEdge1", "PreEdge2", "NormEdge1",
                                       "NormEdge2", "NormOrder"]
    assert spectrum.settings["E0"] is None
    spectrum.settings.update(NormMode=1, E0=7112.5, NormOrder=1)
    assert (spectrum.settings["E0"], spectrum.settings["NormOrder"]) == (7112.5, 1)


@pytest.mark.parametrize("key,value,error", [
    ("Lnn", True, KeyError),
    ("PreSlope", 1.0, KeyError),   # a fitted coefficient, not a setting
    ("ln", "yes", TypeError),
    ("ZSelected", 70000, ValueError),
    ("ZSelected", 1.5, TypeError),
    ("Shift", [1], TypeError),
    ("Shift", "1 eV", ValueError),
    ("Shift", float("inf"), ValueError),
    ("E0", "", ValueError),
])
def test_settings_refuse_what_the_project_cannot_hold(data_copy, key, value, error):
    spectrum = ondulis.Spectrum(data_copy / "fe_k_foil.txt")
    with pytest.raises(error):
        spectrum.settings[key] = value
    with pytest.raises(error):
        ondulis.Spectrum(data_copy / "fe_k_foil.txt", **{key: value})
    assert spectrum.settings["ZSelected"] == 0


def test_spectra_keep_their_project_alive(project):
    spectrum = ondulis.Project.load(project)[-1]
    assert spectrum.name == "fe_k_foil.txt"
    assert len(spectrum.values()) == spectrum.points == 532


def test_a_project_built_in_python_saves_what_the_tool_reads(data_copy, tmp_path):
    project = ondulis.Project()
    project.add(data_copy / "fe_k_foil.txt", **{**FE_SETTINGS, "Selected": True})
    project.add(data_copy / "twoc.dat", scan="2.2", Selected=True, ZSelected=2)
    with pytest.raises(KeyError):
        project.add(data_copy / "fe_k_foil.txt", lnn=True)
    with pytest.raises(FileNotFoundError):
        project.add(data_copy / "nope.txt")
    assert [s.scan for s in project.spectra] == [None, "2.2"]
    project.save(tmp_path / "built.xas")
    cli_output("export", tmp_path / "built.xas", "-o", tmp_path / "cli")
    project.export(tmp_path / "module")
    same_folders(tmp_path / "cli", tmp_path / "module")

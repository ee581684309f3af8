"""ondulis-cli project and Project.from_template make the same project for many files."""

import pytest

import ondulis
from conftest import FE_SETTINGS, cli_error, cli_output, run_cli, write_project

FILES = ["fe_k_foil.txt", "twoc.dat", "writer_1_3.h5", "cu_metal_rt.xdi"]


@pytest.fixture
def template(data_copy):
    return write_project(data_copy / "template.xas", [
        dict(FileName="cu_metal_rt.xdi", **{**FE_SETTINGS, "Selected": 0, "Shift": "-1,5"}),
        dict(FileName="fe_k_foil.txt", Selected=1, ZSelected=2),
    ])


def test_a_spectrum_per_file_and_scan_with_the_templates_first_settings(data_copy, template,
                                                                         tmp_path, monkeypatch):
    out = tmp_path / "out"
    out.mkdir()
    cli_output("project", template, *FILES, "-o", out / "cli.xas", cwd=data_copy)
    monkeypatch.chdir(data_copy)
    made = ondulis.Project.from_template(template, FILES, output=out / "module.xas")
    assert (out / "cli.xas").read_bytes() == (out / "module.xas").read_bytes()

    monkeypatch.chdir(tmp_path)  # the names lead to the files from the project's folder
    loaded = ondulis.Project.load(out / "cli.xas")
    assert [(s.file_name.split("/")[-1], s.scan) for s in loaded.spectra] == [
        ("fe_k_foil.txt", None), ("twoc.dat", "1.1"), ("twoc.dat", "2.1"), ("twoc.dat", "2.2"),
        ("writer_1_3.h5", "/Scan/data"), ("cu_metal_rt.xdi", None)]
    first = ondulis.Project.load(template)[0].settings
    for spectrum in loaded.spectra + made.spectra:
        assert dict(spectrum.settings) == {**dict(first), "Selected": True}
    assert first["Shift"] == -1.5


def test_template_errors_carry_the_tools_message(data_copy, template, tmp_path, monkeypatch):
    empty = write_project(data_copy / "empty.xas", [])
    cases = [
        (data_copy / "nope.xas", FILES[:1], FileNotFoundError),
        (empty, FILES[:1], ondulis.DataError),
        (template, ["fe_k_foil.txt", "missing.txt"], FileNotFoundError),
    ]
    monkeypatch.chdir(data_copy)
    for template_file, files, error in cases:
        expected = cli_error("project", template_file, *files, "-o", tmp_path / "x.xas")
        with pytest.raises(error) as raised:
            ondulis.Project.from_template(template_file, files)
        assert str(raised.value) == expected
    assert not (tmp_path / "x.xas").exists()


def test_project_needs_files_and_an_output(template):
    for arguments in (["project", template, "-o", "x.xas"], ["project", template, "a.txt"]):
        status, _, err = run_cli(*arguments)
        assert status == 2 and "project braucht" in err

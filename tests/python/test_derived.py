"""Edge step, alignment, merges, removed points and the derivative from Python agree with the
tool and with the project file."""

import numpy as np
import pytest

import ondulis
from conftest import FE_SETTINGS, cli_output, exact_bits, parse_exact, write_project


@pytest.fixture
def foils(data_copy):
    """The iron foil three times, shifted apart, and a copy with removed rows."""
    base = {k: v for k, v in FE_SETTINGS.items() if not k.startswith("NormPost")}
    return write_project(data_copy / "foils.xas", [
        dict(FileName="fe_k_foil.txt", **base),
        dict(FileName="Fe_Foil_rt_2016Foils.xdi", **{**base, "Shift": 1.5}),
        dict(FileName="fe_k_foil.csv", **{**base, "Shift": -2.25, "NormMode": 1}),
        dict(FileName="fe_k_foil.txt", **{**base, "Removed": "0,3,4,200"}),
    ])


def test_edges_equal_the_tools(foils):
    rows = [line.split(",") for line in cli_output("edges", foils).splitlines()[1:]]
    project = ondulis.Project.load(foils)
    assert len(rows) == 4
    for row in rows:
        edge = project[int(row[0])].edge
        got = [edge[k] for k in ["E0", "EdgeStep", "PreEdge1", "PreEdge2", "NormEdge1",
                                 "NormEdge2"]]
        np.testing.assert_array_equal(exact_bits(np.array(got, dtype=np.longdouble)),
                                      exact_bits(parse_exact(row[1:7])))
        assert edge["NormOrder"] == int(row[7])


@pytest.mark.parametrize("reference,calibrate", [(0, None), (1, 7112)])
def test_align_shifts_and_saves_as_the_tool(foils, tmp_path, reference, calibrate):
    options = ["--calibrate", str(calibrate)] if calibrate else []
    out = cli_output("align", foils, "--reference", reference, *options,
                     "-o", tmp_path / "cli.xas")
    rows = [line.split(",") for line in out.splitlines()[1:]]
    project = ondulis.Project.load(foils)
    shifts = project.align(reference, calibrate=calibrate)
    assert sorted(shifts) == [int(r[0]) for r in rows]
    for row in rows:
        assert exact_bits(shifts[int(row[0])]).tobytes() == exact_bits(
            parse_exact(row[1:])).tobytes()
    project.save(tmp_path / "module.xas")
    assert (tmp_path / "module.xas").read_bytes() == (tmp_path / "cli.xas").read_bytes()


def test_a_merge_saves_and_exports_as_the_tool_reads_it(foils, tmp_path):
    project = ondulis.Project.load(foils)
    merge = project.merge(project.spectra[:3])
    assert merge.is_merge and len(project) == 5
    project.save(tmp_path / "merged.xas")
    assert "Merge=0,1,2" in (tmp_path / "merged.xas").read_text()
    project.export(tmp_path / "module")
    cli_output("export", tmp_path / "merged.xas", "-o", tmp_path / "cli")
    names = sorted(p.name for p in (tmp_path / "cli").iterdir())
    assert names == sorted(p.name for p in (tmp_path / "module").iterdir())
    for name in names:
        assert (tmp_path / "cli" / name).read_bytes() == (tmp_path / "module" / name).read_bytes()
    with pytest.raises(ValueError):
        project.merge(project.spectra[:1])
    with pytest.raises(ValueError):
        project.merge([ondulis.Project.load(foils)[0], project[0]])


def test_removed_rows_leave_their_points_out(foils):
    project = ondulis.Project.load(foils)
    whole, removed = project[0], project[3]
    assert removed.removed_rows == [0, 3, 4, 200]
    assert len(removed.values()) == len(whole.values()) - 4
    keep = np.delete(np.arange(len(whole.values())), [0, 3, 4, 200])
    np.testing.assert_array_equal(removed.energies(exact=True), whole.energies(exact=True)[keep])
    removed.removed_rows = []
    np.testing.assert_array_equal(exact_bits(removed.values(exact=True)),
                                  exact_bits(whole.values(exact=True)))


def test_derivative_equals_the_tools(foils):
    rows = [line.split(",") for line in
            cli_output("export", foils, "--derivative").splitlines()[1:]]
    project = ondulis.Project.load(foils)
    for index, spectrum in enumerate(project.spectra):
        expected = parse_exact([r[3] for r in rows if int(r[0]) == index])
        np.testing.assert_array_equal(exact_bits(spectrum.derivative(exact=True)),
                                      exact_bits(expected))
    assert project[1].derivative().dtype == np.float64

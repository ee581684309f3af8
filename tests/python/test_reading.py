"""The module reads every format to the numbers ondulis-cli gives, bit for bit."""

import numpy as np
import pytest

import ondulis
from conftest import DATA, cli_output, exact_bits, parse_exact

# (file, scan) of real measurements in every format the readers know.
SCANS = [
    ("fe_k_foil.txt", None),                # own format
    ("Fe_Foil_rt_2016Foils.xdi", None),     # XDI
    ("cu_metal_rt.xdi", None),              # XDI with a user comment section
    ("fe_k_foil.csv", None),                # comma-separated column text
    ("fe_k_foil_bare.txt", None),           # bare column text
    ("twoc.dat", "1.1"),                    # SPEC, a name given twice
    ("twoc.dat", "2.2"),                    # SPEC, a scan number written twice
    ("user6idd.dat", "2.1"),                # SPEC, scan 1 aborted
    ("writer_1_3.h5", "/Scan/data"),        # NeXus HDF5
]


def cli_table(path, scan):
    arguments = ["table", path] + (["--scan", scan] if scan else [])
    lines = cli_output(*arguments).splitlines()
    import csv
    names = next(csv.reader([lines[0]]))
    rows = [line.split(",") for line in lines[1:]]
    return names, parse_exact([cell for row in rows for cell in row]).reshape(len(rows), -1)


@pytest.mark.parametrize("name,scan", SCANS)
def test_table_equals_the_tools(data_copy, name, scan):
    path = data_copy / name
    names, values = cli_table(path, scan)
    table = ondulis.table(path, scan=scan)
    assert table.names == names
    assert table.values.dtype == np.longdouble
    assert table.values.shape == values.shape
    np.testing.assert_array_equal(exact_bits(table.values), exact_bits(values))
    assert table.scan == scan
    first = names.index(names[-1])
    np.testing.assert_array_equal(exact_bits(table[names[-1]]), exact_bits(values[:, first]))


def test_scans_equal_the_tools():
    for name in ["twoc.dat", "user6idd.dat", "writer_1_3.h5", "fe_k_foil.txt"]:
        lines = cli_output("scans", DATA / name).splitlines()[1:]
        listed = [f"{s.key or ''},{s.points},{s.columns},{s.title}"
                  for s in ondulis.scans(DATA / name)]
        assert listed == lines


def test_a_table_without_a_column_of_that_name_raises_key_error():
    with pytest.raises(KeyError):
        ondulis.table(DATA / "fe_k_foil.txt")["mu"]


def cli_export_csv(project):
    """ondulis-cli export's CSV as {spectrum index: (energies, values)}."""
    rows = [line.split(",") for line in cli_output("export", project).splitlines()[1:]]
    spectra = {}
    for index, _, energy, value in rows:
        spectra.setdefault(int(index), ([], []))
        spectra[int(index)][0].append(energy)
        spectra[int(index)][1].append(value)
    return {i: (parse_exact(e), parse_exact(v)) for i, (e, v) in spectra.items()}


# Settings for each scan of SCANS: the iron foil normalised, the others a ratio of two columns.
SPECTRUM_SETTINGS = [
    dict(ln=True, ZSelected=4, NSelected=2, NormPre=True, NormPreRangeA=7012.0,
         NormPreRangeB=7090.0, NormPost=True, NormPostRangeA=7200.0, NormPostRangeB=7700.0),
    dict(ln=True, ZSelected=4, NSelected=2, NormPre=True, NormPreRangeA=7012.0,
         NormPreRangeB=7090.0, PlotNormPost=True, NormPostRangeA=7200.0, NormPostRangeB=7700.0,
         Shift=-0.25),
    dict(ln=True, negate=True, ZSelected=4, NSelected=2, NormPre=True, NormPreRangeA=8850.0,
         NormPreRangeB=8960.0, NormPost=True, NormPostRangeA=9050.0, NormPostRangeB=9300.0),
    dict(ln=True, ZSelected=4, NSelected=2, PlotNormPre=True, NormPreRangeA=7012.0,
         NormPreRangeB=7090.0),
    dict(ZSelected=4, NSelected=2),
    dict(ZSelected=2),
    dict(ZSelected=1 << 6, NSelected=1 << 5),
    dict(ZSelected=1 << 11, NSelected=1 << 12),
    dict(ZSelected=2, Shift=0.1),
]


def section(path, scan, settings):
    keys = {"FileName": path}
    if scan:
        keys["Scan"] = scan
    keys["Selected"] = 1
    keys.update({k: int(v) if isinstance(v, bool) else v for k, v in settings.items()})
    return keys


def test_spectra_equal_the_tools_export(data_copy):
    from conftest import write_project
    sections = [section(data_copy / name, scan, settings)
                for (name, scan), settings in zip(SCANS, SPECTRUM_SETTINGS)]
    project = write_project(data_copy / "all.xas", sections)
    exported = cli_export_csv(project)
    loaded = ondulis.Project.load(project)
    assert sorted(exported) == list(range(len(SCANS)))
    for i, spectrum in enumerate(loaded.spectra):
        energies, values = exported[i]
        alone = ondulis.Spectrum(data_copy / SCANS[i][0], scan=SCANS[i][1],
                                 **SPECTRUM_SETTINGS[i])
        for s in (spectrum, alone):
            np.testing.assert_array_equal(exact_bits(s.energies(exact=True)),
                                          exact_bits(energies), err_msg=SCANS[i][0])
            np.testing.assert_array_equal(exact_bits(s.values(exact=True)), exact_bits(values),
                                          err_msg=SCANS[i][0])
            assert s.values().dtype == np.float64
            np.testing.assert_array_equal(s.values(), values.astype(np.float64))


@pytest.mark.parametrize("shift,pre_a", [
    (0.1, 7112.3),                        # a Python float: its shortest text, as typed
    ("0.1", "7112.3"),                    # project text, either separator
    ("0,1", "7112,3"),
    (np.float32(0.25), 7112),
])
def test_real_settings_hold_what_a_project_of_that_text_holds(data_copy, shift, pre_a):
    from conftest import FE_SETTINGS, write_project
    keys = {**FE_SETTINGS, "NormPreRangeB": 7190, "Shift": str(shift).replace(",", "."),
            "NormPreRangeA": str(pre_a).replace(",", ".")}
    project = write_project(data_copy / "exact.xas", [dict(FileName="fe_k_foil.txt", **keys)])
    energies, values = cli_export_csv(project)[0]
    from_project = ondulis.Project.load(project)[0]
    alone = ondulis.Spectrum(data_copy / "fe_k_foil.txt",
                             **{**FE_SETTINGS, "NormPreRangeB": 7190, "NormPreRangeA": pre_a})
    alone.settings["Shift"] = shift
    for key in ("Shift", "NormPreRangeA"):
        assert isinstance(alone.settings[key], np.longdouble)
        assert exact_bits(alone.settings[key]).tobytes() == \
            exact_bits(from_project.settings[key]).tobytes()
    np.testing.assert_array_equal(exact_bits(alone.energies(exact=True)), exact_bits(energies))
    np.testing.assert_array_equal(exact_bits(alone.values(exact=True)), exact_bits(values))


def test_a_longdouble_setting_is_taken_exactly(data_copy):
    spectrum = ondulis.Spectrum(data_copy / "fe_k_foil.txt", ZSelected=4, NSelected=2)
    exact = np.longdouble(1) / np.longdouble(10)
    spectrum.settings.update(Shift=exact, E0=-exact)
    assert exact_bits(spectrum.settings["Shift"]).tobytes() == exact_bits(exact).tobytes()
    assert exact_bits(spectrum.settings["E0"]).tobytes() == exact_bits(-exact).tobytes()
    assert spectrum.settings["Shift"] != 0.1    # the float 0.1 is another 80-bit number


def test_fits_equal_the_tools(data_copy):
    from conftest import FE_SETTINGS, CU_SETTINGS, write_project
    project = write_project(data_copy / "fits.xas", [
        dict(FileName="fe_k_foil.txt", **FE_SETTINGS),
        dict(FileName="cu_metal_rt.xdi", **{**CU_SETTINGS, "Selected": 0}),
        dict(FileName="cu_metal_rt.xdi", **CU_SETTINGS),
    ])
    rows = [line.split(",") for line in cli_output("fits", project).splitlines()[1:]]
    loaded = ondulis.Project.load(project)
    loaded.fit()
    assert [int(r[0]) for r in rows] == [0, 2]
    for row in rows:
        fits = loaded[int(row[0])].fits
        assert list(fits) == ["PreSlope", "PreIntercept", "PostC2", "PostC1", "PostC0"]
        got = np.array(list(fits.values()), dtype=np.longdouble)
        np.testing.assert_array_equal(exact_bits(got), exact_bits(parse_exact(row[1:])))

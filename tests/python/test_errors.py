"""Errors reach Python as exceptions with the tool's German message naming the file or spectrum."""

import pytest

import ondulis
from conftest import FE_SETTINGS, cli_error, write_project

ZERO_DENOMINATOR = "%d\nCol 1 E eV\nCol 2 A counts\nCol 3 B counts\n# E A B\n1 3 1\n2 5 0\n"


def situations(folder):
    """(name, what ondulis-cli runs, what the module runs, the exception class) for each case."""
    (folder / "zero.txt").write_text(ZERO_DENOMINATOR)
    (folder / "damaged.h5").write_bytes((folder / "writer_1_3.h5").read_bytes()[:1500])
    missing = write_project(folder / "missing.xas", [
        dict(FileName="fe_k_foil.txt", **FE_SETTINGS), dict(FileName="nope.txt", Selected=1)])
    zero = write_project(folder / "zero.xas", [dict(FileName="zero.txt", Selected=1,
                                                   ZSelected=2, NSelected=4)])
    unselected = write_project(folder / "unselected.xas", [dict(FileName="fe_k_foil.txt")])
    return [
        ("missing measurement", ["export", missing], lambda: ondulis.Project.load(missing),
         FileNotFoundError),
        ("missing project", ["fits", folder / "nope.xas"],
         lambda: ondulis.Project.load(folder / "nope.xas"), FileNotFoundError),
        ("folder as file", ["table", folder], lambda: ondulis.table(folder), PermissionError),
        ("division by zero", ["export", zero], lambda: ondulis.Project.load(zero).export(
            folder / "out"), ondulis.MathError),
        ("division by zero in values", ["export", zero],
         lambda: ondulis.Spectrum(folder / "zero.txt", ZSelected=2, NSelected=4).values(),
         ondulis.MathError),
        ("nothing selected", ["export", unselected],
         lambda: ondulis.Project.load(unselected).fit(), ondulis.DataError),
        ("missing scan", ["table", folder / "twoc.dat", "--scan", "9.1"],
         lambda: ondulis.Spectrum(folder / "twoc.dat", scan="9.1"), ondulis.DataError),
        ("damaged HDF5", ["table", folder / "damaged.h5"],
         lambda: ondulis.table(folder / "damaged.h5"), ondulis.FileError),
    ]


CASES = range(8)


@pytest.mark.parametrize("case", CASES)
def test_errors_carry_the_tools_message(data_copy, case):
    name, cli_arguments, call, error_class = situations(data_copy)[case]
    expected = cli_error(*cli_arguments)
    with pytest.raises(error_class) as raised:
        call()
    assert str(raised.value) == expected, name
    assert isinstance(raised.value, ondulis.Error)
    assert raised.value.message in expected
    is_file_error = isinstance(raised.value, OSError)
    assert is_file_error != isinstance(raised.value, ValueError), name


def test_a_file_of_several_scans_needs_its_key(data_copy):
    for read in (ondulis.table, ondulis.Spectrum):
        with pytest.raises(ValueError, match="enthält 3 Scans"):
            read(data_copy / "twoc.dat")


@pytest.mark.parametrize("call", [
    lambda p: ondulis.Project.load(p, decimal_separator=";"),
    lambda p: ondulis.Project.load(p).render("x.png", zoom=20),
    lambda p: ondulis.Project.load(p).export("out", format="csv"),
])
def test_arguments_out_of_range_raise_value_error(data_copy, call):
    project = write_project(data_copy / "p.xas", [dict(FileName="fe_k_foil.txt", **FE_SETTINGS)])
    with pytest.raises(ValueError):
        call(project)


def test_unreadable_parts_of_an_hdf5_file_are_warned_of(data_copy):
    # The header of the dataset "counts" overwritten: its scan has too few columns left.
    data = bytearray((data_copy / "writer_1_3.h5").read_bytes())
    data[5672:5676] = b"\xff" * 4
    (data_copy / "unreadable.h5").write_bytes(bytes(data))
    with pytest.warns(UserWarning, match="nicht lesbar und fehlen: /Scan/data/counts"):
        assert ondulis.scans(data_copy / "unreadable.h5") == []

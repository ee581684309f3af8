/*
 * Reads one scan and hands it to Python as a Table. ReadTable turns the path into bytes, reads
 * with the interpreter's lock released, takes the lock back to warn, then lets TPyTable::From copy
 * names and cells. BindTable registers the class and the table function; table["name"] goes
 * through Column. An index into Names is also used as a column of Values, so both must keep the
 * same order.
 */
#include "PyTable.h"

#include "ModuleParts.h"
#include "PyArrays.h"
#include "PyText.h"
#include "ScanChoice.h"

#include "model/ScanFiles.h"
#include "model/TColumn.h"
#include "model/TXasData.h"
#include "platform/ParallelTasks.h"

#include <pybind11/stl.h>

#include <optional>

namespace py = pybind11;

TPyTable TPyTable::From(const TXasData &data, const std::string &scan)
{
    // Declared before the lock is given up: if the copy throws, the lock is back before the
    // array's reference is dropped.
    TPyTable table;
    table.Scan = scan;
    for (const std::string &entry : data.Columns) {
        const TColumn column = TColumn::FromEntry(entry);
        table.Names.push_back(column.Name);
        table.Descriptions.push_back(column.Description);
    }
    const std::size_t rows = data.Values.RowCount();
    const std::size_t columns = data.Values.ColumnCount();
    PyArrays::TOutput output;
    table.Values = PyArrays::New(
        {static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)}, true, output);
    // Copied on every core: the array's fresh pages cost most when first written.
    py::gil_scoped_release free;
    // Cells are numbered row by row: with 3 columns, row 2, column 1 is cell 7. The loop must
    // touch no Python object, as the lock is released here.
    ParallelTasks::ForEachStretch(rows, [&](std::size_t first, std::size_t last) {
        for (std::size_t row = first; row < last; ++row)
            for (std::size_t c = 0; c < columns; ++c)
                output.Set(row * columns + c, data.Values[row][c]);
    });
    return table;
}

namespace {

py::list StrList(const std::vector<std::string> &texts)
{
    py::list list;
    for (const std::string &text : texts)
        list.append(PyText::Str(text));
    return list;
}

// The first column of that name, as a view into the values.
py::object Column(const TPyTable &table, const py::object &name)
{
    // With names "E", "mu", "mu", the key "mu" gives column 1; the later one is reachable only
    // through .values. A key that is no string equals no name and ends in the KeyError.
    for (std::size_t c = 0; c < table.Names.size(); ++c)
        if (PyText::Str(table.Names[c]).equal(name))
            return table
                .Values[py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::int_(c))];
    // For a string key, repr escapes undecodable bytes kept as surrogates, which the cast to UTF-8
    // would otherwise reject.
    throw py::key_error(py::repr(name).cast<std::string>());
}

TPyTable ReadTable(const py::object &path, const std::optional<std::string> &scan)
{
    const std::string fileName = PyText::Path(path);
    TScan read;
    {
        // The block ends before the warning, since calling into Python needs the lock again.
        py::gil_scoped_release free;
        read = ReadChosenScan(fileName, scan);
    }
    // Under a warnings filter that raises, this throws and no table is returned.
    if (!read.Warning.empty())
        py::module_::import("warnings").attr("warn")(PyText::Str(read.Warning));
    return TPyTable::From(*read.Data, read.Key);
}

} // namespace

void BindTable(py::module_ &module)
{
    py::class_<TPyTable>(module, "Table",
                         "A scan's columns: .names as ondulis-cli table prints them (names may "
                         "repeat), .values a rows x columns numpy longdouble array of the exact "
                         "80-bit numbers; table[\"name\"] is the first column of that name.")
        .def_property_readonly("names", [](const TPyTable &t) { return StrList(t.Names); })
        .def_property_readonly(
            "descriptions", [](const TPyTable &t) { return StrList(t.Descriptions); },
            "Each column's description (such as the unit), empty when the file gives none.")
        .def_readonly("values", &TPyTable::Values)
        .def_property_readonly(
            "scan",
            [](const TPyTable &t) -> py::object {
                return t.Scan.empty() ? py::object(py::none()) : PyText::Str(t.Scan);
            },
            "The scan's key; None for a file of one table.")
        .def("__getitem__", &Column, py::arg("name"))
        .def("__len__", [](const TPyTable &t) { return t.Values.shape(0); })
        .def("__repr__", [](const TPyTable &t) {
            return py::str("Table(names={!r}, rows={})")
                .format(StrList(t.Names), t.Values.shape(0));
        });
    module.def("table", &ReadTable, py::arg("path"), py::arg("scan") = py::none(),
               "The columns of a scan of a measurement file, as ondulis-cli table writes them. A "
               "file of several scans needs scan=KEY (ondulis.scans lists the keys).");
}

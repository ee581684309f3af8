/*
 * Gives Python the function scans and the read-only type ScanInfo that it returns. A path is
 * turned into a file name, the scans are listed with the GIL released, and the resulting vector
 * becomes a Python list through pybind11/stl.h. Python objects are touched before and after the
 * listing, not during it.
 */
#include "ModuleParts.h"

#include "PyText.h"

#include "model/ScanFiles.h"

#include <pybind11/stl.h>

namespace py = pybind11;

void BindScans(py::module_ &module)
{
    py::class_<TScanInfo>(module, "ScanInfo",
                          "One scan of a measurement file, as ondulis-cli scans lists it.")
        .def_property_readonly(
            "key",
            [](const TScanInfo &scan) -> py::object {
                return scan.Key.empty() ? py::object(py::none()) : PyText::Str(scan.Key);
            },
            "The scan's key (\"3.1\" in a SPEC file, the group's path in an HDF5 file); None for a "
            "file of one table.")
        .def_readonly("points", &TScanInfo::Points, "Number of points (rows).")
        .def_readonly("columns", &TScanInfo::Columns, "Number of columns.")
        .def_property_readonly(
            "title", [](const TScanInfo &scan) { return PyText::Str(scan.Title); },
            "The scan's title; empty when it has none.")
        .def("__repr__", [](const py::object &scan) {
            // Built from the Python attributes, so an empty key prints as None and the key of scan
            // 3.1 as '3.1' in quotes.
            return py::str("ScanInfo(key={!r}, points={}, columns={}, title={!r})")
                .format(scan.attr("key"), scan.attr("points"), scan.attr("columns"),
                        scan.attr("title"));
        });
    module.def(
        "scans",
        [](const py::object &path) {
            const std::string fileName = PyText::Path(path);
            std::string leftOut;
            std::vector<TScanInfo> scans;
            {
                // Other Python threads can run while the file is read; the block ends before the
                // warning, which needs the GIL again.
                py::gil_scoped_release free;
                scans = ScanFiles::ListScans(fileName, &leftOut);
            }
            // What a damaged HDF5 file lost is said, as ondulis-cli says it on standard error.
            if (!leftOut.empty())
                py::module_::import("warnings").attr("warn")(PyText::Str(leftOut));
            return scans;
        },
        py::arg("path"),
        "The scans of a measurement file in file order, as ondulis-cli scans lists them: one "
        "without a key for the own format and column text.");
}

/*
 * Gives Python the Spectrum type, from reading one scan of a file to its energies, values, fits,
 * edges and export text. A TPySpectrum is a plain pointer to a spectrum in the list of its
 * TSpectraHolder, plus a shared pointer that keeps this holder alive while a Python object uses
 * it. The numeric methods work inside Holder->Run, and those that need the fitted coefficients
 * call FitIfChanged first in the same Run. Result dicts are built after Run, from data copied out
 * of it.
 */
#include "TPySpectrum.h"

#include "ExportFormatChoice.h"
#include "ModuleParts.h"
#include "PyArrays.h"
#include "PySettings.h"
#include "PyTable.h"
#include "PyText.h"
#include "ScanChoice.h"

#include "model/SpectrumSettingsTable.h"
#include "model/SpectrumTasks.h"
#include "model/TColumn.h"
#include "model/TXasObjList.h"
#include "model/TXasObject.h"
#include "platform/Exceptions.h"

#include <pybind11/stl.h>

#include <memory>
#include <optional>

namespace py = pybind11;

namespace {

// The constructor's factory: each call makes a holder of its own, so a spectrum made this way
// starts as the only one in its list.
TPySpectrum Read(const py::object &path, const std::optional<std::string> &scan,
                 const py::kwargs &settings)
{
    return TPySpectrum::ReadInto(std::make_shared<TSpectraHolder>(), path, scan, settings);
}

std::string NameOf(const TXasObject &xas)
{
    return TXasObjList::SpectrumName(xas);
}

// Asks for no fit, since an energy is column 0 plus Shift and does not depend on the coefficients:
// with Shift 0.5, a stored 7112 reads as 7112.5.
py::array Energies(const TPySpectrum &s, bool exact)
{
    PyArrays::TOutput output;
    py::array energies =
        PyArrays::New({static_cast<py::ssize_t>(s.Xas->PointCount())}, exact, output);
    s.Holder->Run([&] {
        NamingWhere<EMathError>(NameOf(*s.Xas), [&] {
            for (std::size_t i = 0; i < s.Xas->PointCount(); ++i)
                output.Set(i, s.Xas->Energy(i));
        });
    });
    return energies;
}

py::array Values(const TPySpectrum &s, bool exact)
{
    PyArrays::TOutput output;
    py::array values =
        PyArrays::New({static_cast<py::ssize_t>(s.Xas->PointCount())}, exact, output);
    s.Holder->Run([&] {
        s.Holder->FitIfChanged(*s.Xas);
        // The lambda names its return type so that it returns a reference; with a deduced type it
        // would return a copy of the whole array.
        const PackedArray &computed = NamingWhere<EMathError>(
            NameOf(*s.Xas), [&]() -> const PackedArray & { return s.Xas->Values(); });
        // The array has PointCount entries but the loop runs to computed.size(), so Values must
        // give exactly one number per point.
        for (std::size_t i = 0; i < computed.size(); ++i)
            output.Set(i, computed[i]);
    });
    return values;
}

py::dict Fits(const TPySpectrum &s)
{
    // The lambda returns by value, so the settings are copied while still inside Run, and the
    // coefficients in the dict all come from that one copy.
    const TSpectrumSettings fitted = s.Holder->Run([&] {
        s.Holder->FitIfChanged(*s.Xas);
        return s.Xas->Settings();
    });
    py::dict fits;
    for (const SpectrumSettingsTable::Coefficient &c : SpectrumSettingsTable::Coefficients())
        fits[c.key] = PyArrays::LongDouble(fitted.*c.member);
    return fits;
}

// The file export writes for the spectrum, fitted first as export fits.
std::string ExportText(const TPySpectrum &s, const std::string &format, bool derivative)
{
    // Resolved before Run, so the format name is dealt with before any fitting starts.
    const SpectrumExport::Format exportFormat = ExportFormatNamed(format);
    return s.Holder->Run([&] {
        s.Holder->FitIfChanged(*s.Xas);
        return NamingWhere<EMathError>(NameOf(*s.Xas), [&] {
            return SpectrumExport::Text(*s.Xas, exportFormat,
                                        derivative ? TSeries::Derivative : TSeries::Value);
        });
    });
}

// E0, the edge step and what the edge rules chose, as ondulis-cli edges writes them.
py::dict Edge(const TPySpectrum &s)
{
    // Calls FitEdges for this one spectrum on each request instead of going through FitIfChanged.
    // Edge() is read in the same Run, after the rules have worked, and comes back as a copy.
    const EdgeResult edge = s.Holder->Run([&] {
        NamingWhere<EMathError>(NameOf(*s.Xas), [&] { SpectrumTasks::FitEdges({s.Xas}); });
        return s.Xas->Edge();
    });
    py::dict result;
    result["E0"] = PyArrays::LongDouble(edge.E0);
    result["EdgeStep"] = PyArrays::LongDouble(edge.EdgeStep);
    result["PreEdge1"] = PyArrays::LongDouble(edge.PreEdge1);
    result["PreEdge2"] = PyArrays::LongDouble(edge.PreEdge2);
    result["NormEdge1"] = PyArrays::LongDouble(edge.NormEdge1);
    result["NormEdge2"] = PyArrays::LongDouble(edge.NormEdge2);
    result["NormOrder"] = edge.NormOrder;
    return result;
}

// The same steps as Values, for the Derivative series. The fit must come first here too, since the
// derivative is taken of the fitted values.
py::array DerivativeOf(const TPySpectrum &s, bool exact)
{
    PyArrays::TOutput output;
    py::array derivative =
        PyArrays::New({static_cast<py::ssize_t>(s.Xas->PointCount())}, exact, output);
    s.Holder->Run([&] {
        s.Holder->FitIfChanged(*s.Xas);
        const PackedArray &computed =
            NamingWhere<EMathError>(NameOf(*s.Xas), [&]() -> const PackedArray & {
                return s.Xas->SeriesValues(TSeries::Derivative);
            });
        for (std::size_t i = 0; i < computed.size(); ++i)
            output.Set(i, computed[i]);
    });
    return derivative;
}

// Asks for no fit. The tuple's order is part of the interface, as its entries carry no names.
py::tuple PlotPick(const TPySpectrum &s)
{
    const TXasObjList::TPlotPick pick = TXasObjList::PickOf(*s.Xas);
    return py::make_tuple(pick.Selected, pick.HasPoints, pick.HasColumn, PyText::Str(pick.Name));
}

py::list ColumnNames(const TPySpectrum &s)
{
    py::list names;
    // Columns holds raw entries, which TColumn parses; only the name part goes to Python, one per
    // entry and in the same order.
    for (const std::string &entry : s.Xas->Data().Columns)
        names.append(PyText::Str(TColumn::FromEntry(entry).Name));
    return names;
}

} // namespace

TPySpectrum TPySpectrum::ReadInto(const SpectraHolderPointer &holder, const py::object &path,
                                  const std::optional<std::string> &scan, const py::dict &settings)
{
    const std::string fileName = PyText::Path(path);
    std::string leftOut;
    TXasObject *xas = holder->Run([&] {
        // The read comes before the append, so an exception from it leaves the list untouched.
        TScan read = ReadChosenScan(fileName, scan);
        // Copied out now, since read is moved into the new spectrum by the next statement.
        leftOut = read.Warning;
        holder->List.Append(std::make_unique<TXasObject>(fileName, std::move(read)));
        // The list owns the spectrum from here on; this pointer does not, and is valid only while
        // the entry stays in the list.
        return &holder->List.Xas(holder->List.Count() - 1);
    });
    // What a damaged HDF5 file lost is said, as for a table.
    if (!leftOut.empty())
        py::module_::import("warnings").attr("warn")(PyText::Str(leftOut));
    const TPySpectrum spectrum{holder, xas};
    try {
        // The same path as settings.update in Python, so an unknown keyword of the constructor
        // raises KeyError here, before any setting is stored.
        TPySettings{spectrum}.Update(settings);
    } catch (...) {
        // A setting the spectrum cannot take leaves the list as it was.
        std::lock_guard lock(holder->Busy);
        holder->List.RemoveAt(holder->List.Count() - 1);
        throw;
    }
    return spectrum;
}

void BindSpectrum(py::module_ &module)
{
    // The settings property hands out a TPySettings with its own copy of the TPySpectrum, so the
    // view stays usable after the Spectrum object is gone. Assigning a dict goes through Update
    // and changes just the keys given: s.settings = {"ln": True} leaves Shift alone.
    py::class_<TPySpectrum>(
        module, "Spectrum",
        "One spectrum: a scan of a measurement file with its settings. Spectrum(path, scan=None, "
        "**settings) reads the file; the settings take the project file's keys (ln=True, "
        "ZSelected=2, NSelected=4, NormPre=True, NormPreRangeA=7000.0, ...).")
        .def(py::init(&Read), py::arg("path"), py::arg("scan") = py::none())
        .def_property_readonly(
            "file_name", [](const TPySpectrum &s) { return PyText::Str(s.Xas->FileName()); },
            "The measurement file as the spectrum names it (as written in its project).")
        .def_property_readonly(
            "scan",
            [](const TPySpectrum &s) -> py::object {
                return s.Xas->ScanKey().empty() ? py::object(py::none())
                                                : PyText::Str(s.Xas->ScanKey());
            },
            "The scan's key; None for a file of one table.")
        .def_property_readonly(
            "name", [](const TPySpectrum &s) { return PyText::Str(s.Xas->DisplayName()); },
            "The name the desktop's list and legend show.")
        .def_property_readonly(
            "points", [](const TPySpectrum &s) { return s.Xas->PointCount(); },
            "The number of points.")
        .def_property_readonly("columns", &ColumnNames, "The names of the file's columns.")
        .def_property_readonly(
            "table",
            [](const TPySpectrum &s) { return TPyTable::From(s.Xas->Data(), s.Xas->ScanKey()); },
            "The spectrum's measurement table (see ondulis.table).")
        .def_property(
            "settings", [](const TPySpectrum &s) { return TPySettings{s}; },
            [](const TPySpectrum &s, const py::dict &values) { TPySettings{s}.Update(values); },
            "The settings under the project file's keys; writing a key changes the spectrum.")
        .def(
            "fit",
            [](const TPySpectrum &s) { s.Holder->Run([&] { s.Holder->FitIfChanged(*s.Xas); }); },
            "Fits the pre-edge line and the post-edge curve where the settings ask for them, as "
            "a render does. energies, values and fits do this themselves when a setting changed.")
        .def_property_readonly(
            "fits", &Fits,
            "The fitted coefficients PreSlope, PreIntercept, PostC2, PostC1, PostC0 as numpy "
            "longdouble, fitted first when a setting changed.")
        .def("energies", &Energies, py::arg("exact") = false,
             "Every point's energy (column 0 plus Shift): float64, or with exact=True the 80-bit "
             "numbers as numpy longdouble, bit for bit those ondulis-cli export writes.")
        .def("values", &Values, py::arg("exact") = false,
             "Every point's value under the settings, fitted first: float64 rounded to nearest, or "
             "with exact=True numpy longdouble, bit for bit those ondulis-cli export writes.")
        .def("export_text", &ExportText, py::arg("format") = "nor", py::arg("derivative") = false,
             "The text of the file Project.export writes for the spectrum: format \"nor\" or "
             "\"xdi\".")
        .def_property_readonly(
            "plot_pick", &PlotPick,
            "(selected, has points, has a chosen column, name): what picking the spectra a "
            "render draws asks of it (see ondulis.plotted).")
        .def_property_readonly(
            "edge", &Edge,
            "E0, EdgeStep, PreEdge1, PreEdge2, NormEdge1, NormEdge2 (numpy longdouble) and "
            "NormOrder as the edge rules find them from the settings, as ondulis-cli edges.")
        .def("derivative", &DerivativeOf, py::arg("exact") = false,
             "The first derivative of values() over energies(), as render and export "
             "--derivative take it; float64, or longdouble with exact=True.")
        .def_property(
            "removed_rows",
            [](const TPySpectrum &s) {
                std::lock_guard lock(s.Holder->Busy);
                // Returned by value, so the rows are copied before the lock is released. Python
                // gets a list of its own: appending to removed_rows changes nothing in the
                // spectrum, the whole list has to be assigned.
                return s.Xas->RemovedRows();
            },
            [](const TPySpectrum &s, std::vector<std::size_t> rows) {
                std::lock_guard lock(s.Holder->Busy);
                // This and the erase stay under one lock, so whoever takes Busy next does not find
                // the new rows beside the old fit's entry.
                s.Xas->SetRemovedRows(std::move(rows));
                s.Holder->FittedUnder.erase(s.Xas); // other points: fitted again
            },
            "The measurement's rows (from 0) left out of the spectrum, as the project's "
            "Removed= keeps them.")
        .def_property_readonly(
            "is_merge", [](const TPySpectrum &s) { return !s.Xas->MergeMembers.empty(); },
            "Whether the spectrum is the mean of others (Project.merge).")
        .def("__len__", [](const TPySpectrum &s) { return s.Xas->PointCount(); })
        .def("__repr__", [](const TPySpectrum &s) {
            // The !r puts the name in quotes: a spectrum shown as foil prints as Spectrum('foil').
            return py::str("Spectrum({!r})").format(PyText::Str(s.Xas->DisplayName()));
        });
}

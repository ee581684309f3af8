#include "ExportFormatChoice.h"
#include "ModuleParts.h"
#include "PyText.h"

#include "model/SpectrumExport.h"
#include "model/TXasObjList.h"

#include <pybind11/stl.h>

#include <set>
#include <string>
#include <vector>

namespace py = pybind11;

// The rules of an export over spectra spread over several processes (Dask workers): which of
// them a render draws and what their files are called.
namespace {

// The rule a render picks its spectra by, over picks gathered elsewhere (Spectrum.plot_pick).
std::vector<int> Plotted(const std::vector<py::tuple> &picks)
{
    std::vector<TXasObjList::TPlotPick> all;
    for (const py::tuple &pick : picks)
        all.push_back({pick[0].cast<bool>(), pick[1].cast<bool>(), pick[2].cast<bool>(),
                       PyText::Path(pick[3])});
    return TXasObjList::PlottableIndices(all);
}

// export's file names for (list index, measurement file, scan key or None) of the drawn spectra
// in list order.
std::vector<std::string> ExportFileNames(const std::vector<py::tuple> &spectra,
                                         const std::string &format)
{
    const SpectrumExport::Format exportFormat = ExportFormatNamed(format);
    std::set<std::string> used;
    std::vector<std::string> names;
    for (const py::tuple &spectrum : spectra)
        names.push_back(SpectrumExport::FileName(
            PyText::Path(spectrum[1]), spectrum[2].is_none() ? "" : spectrum[2].cast<std::string>(),
            spectrum[0].cast<int>(), exportFormat, used));
    return names;
}

} // namespace

void BindExportPlan(py::module_ &module)
{
    module.def("plotted", &Plotted, py::arg("picks"),
               "The list places of the spectra a render draws, from their Spectrum.plot_pick in "
               "list order; raises the renderer's messages when there are none.");
    module.def("export_file_names", &ExportFileNames, py::arg("spectra"), py::arg("format") = "nor",
               "The names Project.export gives the files of the drawn spectra, from (list place, "
               "measurement file, scan key or None) of each in list order.");
}

#include "ModuleParts.h"

#include "model/Hdf5ReaderLookup.h"
#include "platform/FolderPath.h"
#include "platform/ProgramVersion.h"

#include <dlfcn.h>
#include <string>

namespace {

// The HDF5 reader is sought beside the module first: the build puts it there, and a copy of the
// module with its reader works from any folder. The host's own program says nothing about it.
void SeekHdf5ReaderBesideModule()
{
    Dl_info module{};
    if (::dladdr(reinterpret_cast<void *>(&SeekHdf5ReaderBesideModule), &module) == 0 ||
        !module.dli_fname)
        return;
    const std::string folder = FolderPath::Of(module.dli_fname);
    if (!folder.empty())
        Hdf5ReaderLookup::AddFolder(folder);
}

} // namespace

PYBIND11_MODULE(ondulis, module)
{
    module.doc() = "Ondulis from Python: measurement files, spectra and projects with the exact "
                   "80-bit numbers of the desktop program and ondulis-cli.";
    module.attr("__version__") = ProgramVersion::ProgramVersionNumber();
    SeekHdf5ReaderBesideModule();
    BindErrors(module);
    BindScans(module);
    BindTable(module);
    BindSettings(module);
    BindSpectrum(module);
    BindProject(module);
    BindExportPlan(module);
}

#include "ModuleParts.h"

#include "platform/ProgramVersion.h"

PYBIND11_MODULE(ondulis, module)
{
    module.doc() = "Ondulis from Python: measurement files, spectra and projects with the exact "
                   "80-bit numbers of the desktop program and ondulis-cli.";
    module.attr("__version__") = ProgramVersion::ProgramVersionNumber();
    BindErrors(module);
    BindScans(module);
    BindTable(module);
    BindSettings(module);
    BindSpectrum(module);
    BindProject(module);
}

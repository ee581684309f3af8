// ondulis-hdf5-reader: reads one HDF5 file for the program and ondulis-cli, which start it
// (Hdf5Reader), so that libhdf5 failing on a damaged file ends this process alone. Its limits
// come first on its command line and hold before the file is opened.
#include "hdf5/Hdf5ReaderCommand.h"
#include "platform/ProcessLimits.h"

#include <exception>
#include <unistd.h>

int main(int argc, char *argv[])
{
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        ProcessLimits::TLimits limits;
        if (!ProcessLimits::TakeOptions(arguments, limits) ||
            !ProcessLimits::ApplyToThisProcess(limits))
            return ProcessLimits::RefusedExitStatus;
        return Hdf5ReaderCommand::Run(arguments, STDOUT_FILENO);
    } catch (const std::exception &) {
        return 1;
    }
}

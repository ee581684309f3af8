// ondulis-hdf5-reader: reads one HDF5 file for the program and ondulis-cli, which start it
// (Hdf5Reader), so that libhdf5 failing on a damaged file ends this process alone.
#include "hdf5/Hdf5ReaderCommand.h"

#include <exception>
#include <unistd.h>

int main(int argc, char *argv[])
{
    try {
        return Hdf5ReaderCommand::Run({argv + 1, argv + argc}, STDOUT_FILENO);
    } catch (const std::exception &) {
        return 1;
    }
}

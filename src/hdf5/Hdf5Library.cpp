/*
 * Starts libhdf5 on the first call of Open and keeps the outcome, so a failed start raises the
 * error on later calls too.
 */
#include "Hdf5Library.h"

#include "platform/Exceptions.h"

#include <hdf5.h>

#include <cerrno>

namespace {

bool Ready()
{
    return H5open() >= 0 && H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr) >= 0 &&
           H5PLset_loading_state(0) >= 0;
}

} // namespace

namespace Hdf5Library {

void Open()
{
    static const bool ready = Ready();
    if (!ready)
        throw EInOutError("Die HDF5-Bibliothek lässt sich nicht starten", EIO);
}

} // namespace Hdf5Library

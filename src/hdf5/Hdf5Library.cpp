#include "Hdf5Library.h"

#include "platform/Exceptions.h"

#include <dlfcn.h>

#include <cerrno>
#include <string>

namespace {

[[noreturn]] void RaiseMissing()
{
    const char *reason = ::dlerror();
    throw EInOutError(std::string("Die HDF5-Bibliothek ") + ONDULIS_HDF5_SONAME + " fehlt" +
                          (reason ? std::string(": ") + reason : std::string()),
                      ENOENT);
}

template <typename Pointer> void Load(void *library, const char *name, Pointer &pointer)
{
    pointer = reinterpret_cast<Pointer>(::dlsym(library, name));
    if (!pointer)
        RaiseMissing();
}

hid_t Variable(void *library, const char *name)
{
    const hid_t *variable = nullptr;
    Load(library, name, variable);
    return *variable;
}

Hdf5Library LoadLibrary()
{
    // Never closed: the library's own clean-up runs at exit.
    void *library = ::dlopen(ONDULIS_HDF5_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        RaiseMissing();
    Hdf5Library h5;
#define ONDULIS_HDF5_LOAD(name) Load(library, #name, h5.name);
    ONDULIS_HDF5_FUNCTIONS(ONDULIS_HDF5_LOAD)
#undef ONDULIS_HDF5_LOAD
    // The predefined types exist once the library is open.
    h5.H5open();
    h5.CString = Variable(library, "H5T_C_S1_g");
    h5.NativeDouble = Variable(library, "H5T_NATIVE_DOUBLE_g");
    h5.NativeLongDouble = Variable(library, "H5T_NATIVE_LDOUBLE_g");
    h5.NativeInt64 = Variable(library, "H5T_NATIVE_INT64_g");
    h5.NativeUInt64 = Variable(library, "H5T_NATIVE_UINT64_g");
    // HDF5 prints its error stack to stderr by default; errors reach the user as our messages.
    h5.H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    return h5;
}

} // namespace

const Hdf5Library &Hdf5Library::Get()
{
    static const Hdf5Library library = LoadLibrary();
    return library;
}

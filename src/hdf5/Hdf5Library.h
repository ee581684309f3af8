/*
 * Describes a table of function pointers into libhdf5 that is filled at run time. One macro list
 * drives both sides: expanded here it declares a member per function, expanded by the loader it
 * looks up each symbol under the same name, so a new function needs just one new entry. Callers go
 * through Get, whose first call opens the library, resolves the list, calls H5open, copies the
 * predefined type identifiers and turns error printing off. A load that throws leaves the static
 * uninitialized, so the next Get tries again.
 */
#pragma once

#include <hdf5.h>

// libhdf5's functions used by the HDF5 reader, loaded when the first HDF5 file is met: linked
// in, the library and its dependencies (curl, OpenSSL, ...) would be mapped at every start of
// the program and the command-line tool, costing more than the tool's whole start-up.
#define ONDULIS_HDF5_FUNCTIONS(X)                                                                  \
    X(H5open)                                                                                      \
    X(H5Aclose)                                                                                    \
    X(H5Aexists)                                                                                   \
    X(H5Aget_space)                                                                                \
    X(H5Aget_type)                                                                                 \
    X(H5Aopen)                                                                                     \
    X(H5Aread)                                                                                     \
    X(H5Dclose)                                                                                    \
    X(H5Dget_create_plist)                                                                         \
    X(H5Dget_space)                                                                                \
    X(H5Dget_type)                                                                                 \
    X(H5Dopen2)                                                                                    \
    X(H5Dread)                                                                                     \
    X(H5Dvlen_reclaim)                                                                             \
    X(H5Eset_auto2)                                                                                \
    X(H5Fclose)                                                                                    \
    X(H5Fopen)                                                                                     \
    X(H5Gclose)                                                                                    \
    X(H5Gget_create_plist)                                                                         \
    X(H5Gopen2)                                                                                    \
    X(H5Iget_type)                                                                                 \
    X(H5Lexists)                                                                                   \
    X(H5Literate)                                                                                  \
    X(H5Oclose)                                                                                    \
    X(H5Oopen)                                                                                     \
    X(H5Oopen_by_addr)                                                                             \
    X(H5Pclose)                                                                                    \
    X(H5Pget_filter2)                                                                              \
    X(H5Pget_link_creation_order)                                                                  \
    X(H5Pget_nfilters)                                                                             \
    X(H5Sclose)                                                                                    \
    X(H5Sget_simple_extent_ndims)                                                                  \
    X(H5Sget_simple_extent_npoints)                                                                \
    X(H5Tclose)                                                                                    \
    X(H5Tcopy)                                                                                     \
    X(H5Tget_class)                                                                                \
    X(H5Tget_cset)                                                                                 \
    X(H5Tget_sign)                                                                                 \
    X(H5Tget_size)                                                                                 \
    X(H5Tis_variable_str)                                                                          \
    X(H5Tset_cset)                                                                                 \
    X(H5Tset_size)                                                                                 \
    X(H5Tset_strpad)                                                                               \
    X(H5Zfilter_avail)

// The members have no initial values; the loader sets them all before Get hands the table out as
// const. The type identifiers can be read just after H5open has run, since the library creates
// those types while it initializes.
struct Hdf5Library
{
// Takes the pointer type from the declaration in hdf5.h, so a call through the table is checked
// like a direct one: H5Fclose becomes a member of type herr_t (*)(hid_t). The leading :: is needed
// because the member has the same name as the global function.
#define ONDULIS_HDF5_DECLARE(name) decltype(&::name) name;
    // The entries carry their version digit (H5Dopen2, H5Gopen2) because the name is also the
    // string given to dlsym, and unnumbered names such as H5Dopen are macros in the header, not
    // exported symbols.
    ONDULIS_HDF5_FUNCTIONS(ONDULIS_HDF5_DECLARE)
#undef ONDULIS_HDF5_DECLARE

    // The library's predefined types (its H5T_C_S1 and H5T_NATIVE_* variables).
    hid_t CString;
    // Use these instead of H5T_NATIVE_DOUBLE and its like: those macros expand to a direct call of
    // H5open and a reference to the library's variable, which would need the library linked in.
    hid_t NativeDouble;
    // Memory type for floats wider than a double, which NativeDouble would round.
    hid_t NativeLongDouble;
    // The signed and unsigned types are separate so that the full range of either fits without
    // clipping.
    hid_t NativeInt64;
    hid_t NativeUInt64;

    // The library, loaded on the first call, with its error printing off; raises EInOutError
    // ("Die HDF5-Bibliothek ... fehlt") when it cannot be loaded.
    static const Hdf5Library &Get();
};

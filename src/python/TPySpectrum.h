#pragma once

#include "SpectraHolder.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

class TXasObject;

// A spectrum as Python holds it: the spectrum and the holder of its list, which keeps it alive.
struct TPySpectrum
{
    SpectraHolderPointer Holder;
    TXasObject *Xas = nullptr;

    // Reads the scan of the file (ReadChosenScan) as a spectrum at the end of the holder's list,
    // with the settings under the project keys.
    static TPySpectrum ReadInto(const SpectraHolderPointer &holder, const pybind11::object &path,
                                const std::optional<std::string> &scan,
                                const pybind11::dict &settings);
};

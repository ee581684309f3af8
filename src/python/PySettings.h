#pragma once

#include "TPySpectrum.h"

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

// A spectrum's settings under the project file's keys ("Selected", "ln", "ZSelected", ...,
// "Shift"), as a dict-like view that writes through to the spectrum.
struct TPySettings
{
    TPySpectrum Spectrum;

    static std::vector<std::string> Keys();
    pybind11::object Get(const std::string &key) const;
    // Raises KeyError for a key that is no setting, TypeError or ValueError for a value the key
    // cannot take.
    void Set(const std::string &key, const pybind11::handle &value) const;
    // Every key of the mapping or keyword arguments, each checked before the first is set.
    void Update(const pybind11::dict &values) const;
};

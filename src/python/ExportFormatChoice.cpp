/*
 * Maps the two format names, matched exactly and in lower case, to the exporter's enum; anything
 * else raises ValueError.
 */
#include "ExportFormatChoice.h"

#include <pybind11/pybind11.h>

SpectrumExport::Format ExportFormatNamed(const std::string &name)
{
    if (name == "nor")
        return SpectrumExport::Format::Normalised;
    if (name == "xdi")
        return SpectrumExport::Format::Xdi;
    throw pybind11::value_error("format nimmt \"nor\" oder \"xdi\"");
}

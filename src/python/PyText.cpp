/*
 * Converts paths to bytes and 8-bit text to Python strings.
 */
#include "PyText.h"

namespace py = pybind11;

namespace PyText {

std::string Path(const py::handle &path)
{
    const py::bytes bytes = py::module_::import("os").attr("fsencode")(path);
    return bytes;
}

py::str Str(const std::string &text)
{
    PyObject *str =
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    if (!str)
        throw py::error_already_set();
    // The decoder returned a new reference; stealing it avoids a leak.
    return py::reinterpret_steal<py::str>(str);
}

} // namespace PyText

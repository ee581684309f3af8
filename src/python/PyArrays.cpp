/*
 * Creates the numpy arrays and scalars that carry long double values to Python.
 */
#include "PyArrays.h"

namespace py = pybind11;

namespace PyArrays {

py::array New(const std::vector<py::ssize_t> &shape, bool exact, TOutput &output)
{
    py::array array =
        exact ? py::array(py::array_t<long double>(shape)) : py::array(py::array_t<double>(shape));
    // The output keeps a bare pointer into the array's data, so the array has to outlive it.
    output = TOutput(array.mutable_data(), exact);
    return array;
}

py::object LongDouble(long double value)
{
    py::array_t<long double> one(1);
    one.mutable_at(0) = value;
    // Indexing with a Python int yields numpy's own scalar; a Python float would lose digits.
    return one[py::int_(0)];
}

} // namespace PyArrays

#pragma once

#include <pybind11/numpy.h>

#include <cstddef>
#include <vector>

// numpy arrays of the core's 80-bit numbers: longdouble holds them bit for bit (x86-64), float64
// rounds each to the nearest double. An array is made with the interpreter's lock and filled
// through its TOutput, which needs no lock.
namespace PyArrays {

class TOutput
{
public:
    TOutput() = default;
    TOutput(void *data, bool exact) : m_data(data), m_exact(exact) {}
    void Set(std::size_t i, long double value) const
    {
        if (m_exact)
            static_cast<long double *>(m_data)[i] = value;
        else
            static_cast<double *>(m_data)[i] = static_cast<double>(value);
    }

private:
    void *m_data = nullptr;
    bool m_exact = true;
};

// A C-ordered array of the shape: longdouble when exact, float64 otherwise.
pybind11::array New(const std::vector<pybind11::ssize_t> &shape, bool exact, TOutput &output);

// A numpy longdouble scalar of the value.
pybind11::object LongDouble(long double value);

} // namespace PyArrays

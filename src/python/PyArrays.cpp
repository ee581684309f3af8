#include "PyArrays.h"

#include "platform/LargeArray.h"

#include <cstddef>
#include <memory>

namespace py = pybind11;

namespace PyArrays {

namespace {

// The array's buffer in fresh large pages (a million-row table's 64 MB would otherwise cost a
// small page fault each 4 KiB), given back when numpy drops the capsule that owns it.
template <typename T> py::array InLargePages(const std::vector<py::ssize_t> &shape)
{
    std::size_t count = 1;
    for (const py::ssize_t extent : shape)
        count *= static_cast<std::size_t>(extent);
    auto buffer = std::make_unique<LargeArray<T>>(count);
    const py::capsule owner(buffer.get(), [](void *p) { delete static_cast<LargeArray<T> *>(p); });
    T *data = buffer.release()->data();
    return py::array_t<T>(shape, data, owner);
}

} // namespace

py::array New(const std::vector<py::ssize_t> &shape, bool exact, TOutput &output)
{
    py::array array = exact ? InLargePages<long double>(shape) : InLargePages<double>(shape);
    output = TOutput(array.mutable_data(), exact);
    return array;
}

py::object LongDouble(long double value)
{
    py::array_t<long double> one(1);
    one.mutable_at(0) = value;
    return one[py::int_(0)];
}

} // namespace PyArrays

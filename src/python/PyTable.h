#pragma once

#include <pybind11/numpy.h>

#include <string>
#include <vector>

class TXasData;

// A measurement's table for Python: the column names as ondulis-cli table prints them, in order
// (names may repeat), and the values as a rows × columns longdouble array.
struct TPyTable
{
    std::vector<std::string> Names;
    std::vector<std::string> Descriptions;
    pybind11::array Values;
    std::string Scan;

    // Copies the data's names and cells; called with the interpreter's lock, which the copy of
    // the cells gives up while it runs.
    static TPyTable From(const TXasData &data, const std::string &scan);
};

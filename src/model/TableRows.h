#pragma once

#include "TXasData.h"

#include <cstddef>
#include <memory>
#include <vector>

// A measurement's table without some of its rows, for the points a user removed: every
// computation then reads a table in which those rows never were.
namespace TableRows {

// The rows as a set: ascending, each once, those below rowCount only.
std::vector<std::size_t> Normalised(std::vector<std::size_t> rows, std::size_t rowCount);

// A copy of data without the rows (Normalised), comments, parameters and columns kept.
std::unique_ptr<TXasData> Without(const TXasData &data, const std::vector<std::size_t> &rows);

} // namespace TableRows

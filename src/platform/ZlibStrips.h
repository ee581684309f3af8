#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// One zlib stream of many rows, compressed in strips of rows on every core (as pigz does): each
// strip is a run of deflate blocks ending on a byte boundary, the stream's checksum combines the
// strips' checksums. The strips depend only on the rows' number and size, so the stream is the
// same on every machine.
namespace ZlibStrips {

// Writes row's rowBytes bytes to out; called from several threads at once.
using RowSource = std::function<void(std::size_t row, unsigned char *out)>;

// The zlib stream of the rows one after the other at the compression level; nullopt when zlib
// fails.
std::optional<std::string> Compress(std::size_t rows, std::size_t rowBytes, int level,
                                    const RowSource &row);

} // namespace ZlibStrips

#pragma once

#include "TScan.h"
#include "TScanInfo.h"

#include "platform/Exceptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The reply of the HDF5 reader program (ondulis-hdf5-reader) on its standard output. Both ends
// are this build on this machine, so numbers are in the machine's own layout: counts as 64-bit
// integers, texts as a count and their bytes, values as the table's cells (an 80-bit number's ten
// bytes each), which keeps them exact and lets a table travel as one block. Each record starts with
// a tag; the reply ends with End, an error record right before it when the reading failed.
namespace Hdf5Stream {

enum Tag : char {
    ScanList = 'L',    // count, then per scan: key, title, points, columns
    Table = 'T',       // key, comments, column count, columns, rows, rows × columns cells
    Metadata = 'M',    // of the table before it: fields (names, values), comments, programs
    Description = 'D', // text
    Unreadable = 'U',  // count, then the paths of the parts libhdf5 could not read
    Error = 'E',       // kind, code (int32), message, where
    End = 'Z',
};

// The class of the error the reader raised, so the program raises the same one.
enum class ErrorKind : std::uint8_t {
    General = 0,
    InOut = 1,
    OutOfMemory = 2,
};

struct TReply
{
    std::vector<TScanInfo> Scans;
    std::vector<TScan> Tables;
    std::string Description;
    std::vector<std::string> Unreadable;
};

// The reply in stream; raises the error it carries, or DamagedFile for anything that is not a
// whole reply. Trusts no count: each is held against the bytes that arrived.
TReply Decode(std::string_view stream, const std::string &fileName);

// "Die HDF5-Datei <file> ist beschädigt oder unvollständig": what a damaged file gives, whether
// libhdf5 reports it or the reader dies on it.
EInOutError DamagedFile(const std::string &fileName);

} // namespace Hdf5Stream

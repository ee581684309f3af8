#pragma once

#include "Hdf5Stream.h"
#include "TScan.h"
#include "TScanInfo.h"

#include <string>
#include <vector>

class TextFileReader;

// HDF5 files are read by a program of their own, ondulis-hdf5-reader (Hdf5ReaderLookup finds
// it): libhdf5 can crash or loop on a damaged file, and a user's file must never end the program.
// Each call here is one run of the reader; a reader that dies, runs out of its CPU time or
// answers nonsense gives the message of a damaged file.
namespace Hdf5Reader {

// Whether the reader's file starts with the HDF5 signature (at 0 or after a user block).
bool HasSignature(const TextFileReader &reader);

// The scans; the warning naming the parts libhdf5 could not read goes to leftOut when given.
std::vector<TScanInfo> ListScans(const std::string &fileName, std::string *leftOut = nullptr);
// The scans with the keys (an empty key: the first), in the order of the keys, each with the
// warning naming its columns libhdf5 could not read.
std::vector<TScan> ReadScans(const std::string &fileName, const std::vector<std::string> &keys);
// The scan's path, title, columns with units and points; empty for a file without scans.
std::string Description(const std::string &fileName, const std::string &key);

// One run of the reader program at reader with the arguments, for fileName; its reply. The
// reader is given its limits, and held to a wall time and a reply size. A missing reader, a
// missing libhdf5 (the reader stopped by the loader), a reader that hangs, a reply larger than
// the machine's memory and a lost exit status each have their own message.
Hdf5Stream::TReply Run(const std::string &reader, const std::vector<std::string> &arguments,
                       const std::string &fileName);

} // namespace Hdf5Reader

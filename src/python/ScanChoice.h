#pragma once

#include "model/TScan.h"

#include <optional>
#include <string>

// The scan a Python call reads from a file: the one it names, or the file's only one. A file of
// several scans needs the key, as for ondulis-cli table: taking the first silently would hide the
// others. Raises EOndulisError naming the count otherwise.
TScan ReadChosenScan(const std::string &fileName, const std::optional<std::string> &scan);

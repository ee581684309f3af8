#pragma once

#include "TSourceMetadata.h"

#include <string>
#include <string_view>
#include <vector>

// The rules by which readers and export writers take metadata from measurement files.
namespace SourceMetadata {

// Whether name is an XDI field name: two words joined by ".", the first a letter followed by
// letters, digits and "_", the second letters, digits, "_" and "-".
bool IsFieldName(std::string_view name);

// An own-format file's metadata: its "%p" lines of the form "Family.name = value" (or ":") as
// fields, its "%c" lines and its other "%p" lines as comments, in that order.
TSourceMetadata OfOwnFormat(const std::string &comments,
                            const std::vector<std::string> &parameters);

// A SPEC "#D" date ("Wed Feb 03 16:51:31 2016") in ISO 8601 ("2016-02-03T16:51:31"), as XDI's
// Scan.start_time wants it; empty when the text is no such date.
std::string IsoDate(std::string_view date);

} // namespace SourceMetadata

#pragma once

#include <string>
#include <string_view>

// A CSV field as RFC 4180 writes it: text with a comma, a quote or a line break goes in quotes,
// its quotes doubled; other text stands as it is.
std::string CsvField(std::string_view text);

/*
 * Quotes a CSV field only where needed: a"b becomes "a""b", and an empty text stays empty.
 */
#include "CsvField.h"

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

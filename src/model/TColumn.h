#pragma once

#include <string>
#include <string_view>

// One column of a measurement: its name and its description (such as the unit). A measurement
// keeps it as the entry "name=description"; the first "=" parts the two.
struct TColumn
{
    std::string Name;
    std::string Description;

    // "name=description"; the description may be empty.
    std::string Entry() const;
    // An entry without "=" is all name.
    static TColumn FromEntry(std::string_view entry);
};

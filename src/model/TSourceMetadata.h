#pragma once

#include <string>
#include <vector>

// What a measurement file says of its measurement beyond the table, for the exports to carry:
// fields named as XDI names them ("Element.symbol", "Scan.start_time"), free comment lines, and
// the programs an XDI file's version line names ("GSE/1.0"). Empty for a file that says nothing.
struct TSourceMetadata
{
    struct Field
    {
        std::string Name; // "Family.name", as the file wrote it
        std::string Value;
    };
    std::vector<Field> Fields;
    std::vector<std::string> Comments;
    std::vector<std::string> Programs;

    bool Empty() const { return Fields.empty() && Comments.empty() && Programs.empty(); }
};

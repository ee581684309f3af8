#pragma once

#include "TValueTable.h"

#include <string>
#include <vector>

class TextFileReader;

// The content of one measurement file: comment block, parameter lines, one "name=description"
// entry per column and the table of numbers. Read completely on creation, never changed after.
// Unrecognised lines are skipped and unreadable numbers become 0; only file errors raise.
class TXasData
{
public:
    explicit TXasData(const std::string &fileName);
    explicit TXasData(TextFileReader &reader);

    std::string Comments;
    std::vector<std::string> Columns;
    std::vector<std::string> Parameters;
    TValueTable Values;

private:
    void ParseFile(TextFileReader &reader);
    bool ReadHeaderBlocks(TextFileReader &reader);
    void ReadColumnLines(TextFileReader &reader);
    void ReadDataRows(TextFileReader &reader);
};

/*
 * Prepares header text and number rows for the export writers. Carried sorts the source's metadata
 * into fields, comments and programs, passing text through OneLine so that no value can break the
 * header.
 */
#include "ExportLines.h"

#include "SourceMetadata.h"

#include "platform/NumberText.h"

namespace {

constexpr std::size_t BytesPerNumber = 28; // sign, 21 digits, point, exponent, separator

bool InFamily(const std::string &name, std::string_view family)
{
    // The length test also guards the access to the dot: "Column" alone and "Columns.1" are no
    // members, "column.1" is, as setting bit 0x20 ignores the case of letters.
    if (name.size() <= family.size() || name[family.size()] != '.')
        return false;
    for (std::size_t i = 0; i < family.size(); ++i)
        if ((name[i] | 0x20) != (family[i] | 0x20))
            return false;
    return true;
}

} // namespace

namespace ExportLines {

std::string OneLine(std::string text)
{
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return text;
}

void AppendRow(std::string &text, std::span<const long double> numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += ' ';
        NumberText::AppendExact(text, numbers[i]);
    }
    text += '\n';
}

TSourceMetadata Carried(const TSourceMetadata &source)
{
    TSourceMetadata carried;
    for (const std::string &comment : source.Comments)
        carried.Comments.push_back(OneLine(comment));
    for (const TSourceMetadata::Field &field : source.Fields) {
        if (InFamily(field.Name, "Column") || InFamily(field.Name, "Ondulis"))
            continue;
        const std::string value = OneLine(field.Value);
        if (SourceMetadata::IsFieldName(field.Name))
            carried.Fields.push_back({field.Name, value});
        else
            carried.Comments.push_back(OneLine(field.Name) + " = " + value);
    }
    for (const std::string &program : source.Programs)
        if (program.find_first_of(" \t") == std::string::npos)
            carried.Programs.push_back(OneLine(program));
    return carried;
}

std::size_t RowBytes(std::size_t rows, std::size_t numbersPerRow)
{
    return rows * numbersPerRow * BytesPerNumber;
}

} // namespace ExportLines

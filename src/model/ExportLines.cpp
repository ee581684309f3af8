#include "ExportLines.h"

#include "platform/NumberText.h"

namespace {

constexpr std::size_t BytesPerNumber = 28; // sign, 21 digits, point, exponent, separator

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

std::size_t RowBytes(std::size_t rows, std::size_t numbersPerRow)
{
    return rows * numbersPerRow * BytesPerNumber;
}

} // namespace ExportLines

#include "SourceMetadata.h"

#include "platform/TextTrim.h"

#include <array>
#include <cstdio>

namespace {

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWord(std::string_view word, bool dashes)
{
    if (word.empty())
        return false;
    for (const char c : word)
        if (!IsLetter(c) && !IsDigit(c) && c != '_' && !(dashes && c == '-'))
            return false;
    return true;
}

// "Family.name = value" or "Family.name: value", the name as XDI allows it.
bool ParseParameter(std::string_view line, TSourceMetadata::Field &field)
{
    const auto separator = line.find_first_of("=:");
    if (separator == std::string_view::npos)
        return false;
    const std::string_view name = TextTrim::TrimRight(line.substr(0, separator));
    if (!SourceMetadata::IsFieldName(name))
        return false;
    field = {std::string(name),
             std::string(TextTrim::TrimRight(TextTrim::TrimLeft(line.substr(separator + 1))))};
    return true;
}

} // namespace

namespace SourceMetadata {

bool IsFieldName(std::string_view name)
{
    const auto dot = name.find('.');
    if (dot == std::string_view::npos || dot == 0 || !IsLetter(name[0]))
        return false;
    return IsWord(name.substr(0, dot), false) && IsWord(name.substr(dot + 1), true);
}

TSourceMetadata OfOwnFormat(const std::string &comments, const std::vector<std::string> &parameters)
{
    TSourceMetadata metadata;
    for (std::size_t start = 0; start < comments.size();) {
        const auto end = comments.find("\r\n", start);
        const std::size_t stop = end == std::string::npos ? comments.size() : end;
        metadata.Comments.push_back(comments.substr(start, stop - start));
        start = stop + 2;
    }
    for (const std::string &line : parameters) {
        TSourceMetadata::Field field;
        if (ParseParameter(line, field))
            metadata.Fields.push_back(std::move(field));
        else if (!line.empty())
            metadata.Comments.push_back(line);
    }
    return metadata;
}

std::string IsoDate(std::string_view date)
{
    static constexpr std::array<std::string_view, 12> months{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string text(TextTrim::TrimRight(date));
    char weekday[4] = {};
    char monthName[4] = {};
    int day = 0, hour = 0, minute = 0, second = 0, year = 0, used = 0;
    if (std::sscanf(text.c_str(), "%3s %3s %2d %2d:%2d:%2d %4d%n", weekday, monthName, &day, &hour,
                    &minute, &second, &year, &used) != 7 ||
        static_cast<std::size_t>(used) != text.size())
        return {};
    std::size_t month = 0;
    while (month < months.size() && months[month] != monthName)
        ++month;
    if (month == months.size() || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 ||
        year < 1000 || hour < 0 || minute < 0 || second < 0)
        return {};
    char iso[64]; // room for any int, so the compiler sees no truncation
    std::snprintf(iso, sizeof iso, "%04d-%02zu-%02dT%02d:%02d:%02d", year, month + 1, day, hour,
                  minute, second);
    return iso;
}

} // namespace SourceMetadata

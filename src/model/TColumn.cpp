/*
 * Joins and splits a column's text at the first "=", so "a=b=c" gives name "a" and description
 * "b=c".
 */
#include "TColumn.h"

std::string TColumn::Entry() const
{
    return Name + '=' + Description;
}

TColumn TColumn::FromEntry(std::string_view entry)
{
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos)
        return {std::string(entry), {}};
    return {std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1))};
}

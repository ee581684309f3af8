#pragma once

#include <cstdint>
#include <string_view>

// Integer text as the INI values hold it: optional leading spaces, an optional sign, then
// decimal digits or hexadecimal digits introduced by "$", "x", "X", "0x" or "0X".
namespace IntegerText {

// False for anything else, the empty text and trailing blanks included. Decimal numbers must
// lie in the 32-bit signed range; hexadecimal ones are 32-bit patterns ("$FFFFFFFF" is -1).
bool TryStrToInt(std::string_view text, std::int32_t &value);

// The value of the text, or def when it is no integer.
std::int32_t StrToIntDef(std::string_view text, std::int32_t def);

} // namespace IntegerText

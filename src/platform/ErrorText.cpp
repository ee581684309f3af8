#include "ErrorText.h"

namespace ErrorText {

std::string WithFinalPeriod(std::string_view message)
{
    std::string text(message);
    // Every byte of a non-ASCII UTF-8 character is 0x80 or above, so comparing the last byte
    // orders letters such as "ü" after "." just as the 8-bit code page did.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace ErrorText

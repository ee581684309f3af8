#include "ErrorText.h"

#include "Exceptions.h"

#include <new>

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

bool IsOutOfMemory(const std::exception &error)
{
    return dynamic_cast<const EOutOfMemory *>(&error) ||
           dynamic_cast<const std::bad_alloc *>(&error);
}

std::string Message(const std::exception &error)
{
    return IsOutOfMemory(error) ? EOutOfMemory().what() : error.what();
}

std::string Where(const std::exception &error)
{
    const auto *ours = dynamic_cast<const EOndulisError *>(&error);
    return ours ? ours->Where : std::string();
}

} // namespace ErrorText

// Number text and integer text: reading under both decimal separators against the reference
// readers, writing back what was read, and the data token reader of the measurement files.

#include "FuzzSupport.h"

#include "platform/Exceptions.h"
#include "platform/IntegerText.h"
#include "platform/NumberText.h"
#include "platform/PackedLongDouble.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using FuzzSupport::SameBits;

// "%.15Lg" with the program's exponent form ("E", no "+", no leading zeros) and separator.
std::string ReferenceFloatToStr(long double value, char separator)
{
    if (value == 0.0L)
        return "0";
    char buffer[64];
    const locale_t previous = uselocale(FuzzSupport::CLocale());
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    uselocale(previous);
    std::string text = buffer;
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        const int exponent = std::atoi(text.c_str() + e + 1);
        text = text.substr(0, e) + "E" + std::to_string(exponent);
    }
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = separator;
    return text;
}

// What the program writes of a finite value reads back under the same separator, is written
// again the same way and lies within the rounding to 15 digits.
void CheckWrittenText(long double value, char separator)
{
    const std::string written = NumberText::FloatToStr(value);
    FUZZ_CHECK(written == ReferenceFloatToStr(value, separator));
    long double back = 0;
    FUZZ_CHECK(NumberText::TryStrToFloat(written, back));
    FUZZ_CHECK(NumberText::FloatToStr(back) == written);
    FUZZ_CHECK(back == value || std::fabs(back - value) <= std::fabs(value) * 1e-14L);

    const std::string fixed = NumberText::FormatFixed4(value);
    long double fixedBack = 0;
    FUZZ_CHECK(NumberText::TryStrToFloat(fixed, fixedBack));
    FUZZ_CHECK(std::fabs(fixedBack - value) <= 0.00005L + std::fabs(value) * 1e-18L);
}

void CheckUserText(std::string_view text, char separator)
{
    NumberText::SetDecimalSeparator(separator);
    long double value = 0, expected = 0;
    const bool read = NumberText::TryStrToFloat(text, value);
    FUZZ_CHECK(read == FuzzSupport::ReferenceTryStrToFloat(text, separator, expected));
    bool raised = false;
    try {
        const long double strict = NumberText::StrToFloat(text);
        FUZZ_CHECK(read && SameBits(strict, value));
    } catch (const EConvertError &error) {
        raised = true;
        // The message is a C string: a NUL in the text ends it there.
        const std::string message = "'" + std::string(text) + "' ist kein gültiger Gleitkommawert";
        FUZZ_CHECK(std::strcmp(error.what(), message.c_str()) == 0);
    }
    FUZZ_CHECK(raised == !read);
    if (!read)
        return;
    FUZZ_CHECK(SameBits(value, expected));
    CheckWrittenText(value, separator);
}

void CheckDataToken(std::string_view text)
{
    long double value = 0, expected = 0;
    const bool read = NumberText::ParseDataToken(text, value);
    FUZZ_CHECK(read == FuzzSupport::ReferenceDataToken(text, expected));
    if (read) {
        FUZZ_CHECK(SameBits(value, expected));
        long double exact = 0;
        FUZZ_CHECK(NumberText::ParseDataToken(NumberText::FormatExact(value), exact));
        FUZZ_CHECK(SameBits(exact, value));
    }

    // The leading token ends at the first space and reads as the token alone does.
    unsigned char cell[PackedLongDouble::Bytes];
    const size_t length = NumberText::LeadingDataToken(text, cell);
    const long double leading = PackedLongDouble::Load(cell);
    FUZZ_CHECK(length == std::min(text.find(' '), text.size()));
    long double alone = 0;
    if (NumberText::ParseDataToken(text.substr(0, length), alone))
        FUZZ_CHECK(SameBits(leading, alone));
    else
        FUZZ_CHECK(SameBits(leading, 0.0L));
}

void CheckIntegerText(std::string_view text)
{
    std::int32_t value = 0, expected = 0;
    const bool read = IntegerText::TryStrToInt(text, value);
    FUZZ_CHECK(read == FuzzSupport::ReferenceTryStrToInt(text, expected));
    if (read)
        FUZZ_CHECK(value == expected);
    FUZZ_CHECK(IntegerText::StrToIntDef(text, -7) == (read ? value : -7));
}

// The first ten bytes as an 80-bit pattern made canonical (integer bit as the exponent asks):
// the writer also sees values that no short text would give.
void CheckBitPattern(const uint8_t *data, size_t size)
{
    if (size < 10)
        return;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, data, 10);
    const unsigned exponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFFu;
    if (exponent == 0x7FFFu)
        return;
    if (exponent == 0)
        bytes[7] &= 0x7F;
    else
        bytes[7] |= 0x80;
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    for (const char separator : {'.', ','}) {
        NumberText::SetDecimalSeparator(separator);
        CheckWrittenText(value, separator);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    CheckUserText(text, '.');
    CheckUserText(text, ',');
    CheckDataToken(text);
    CheckIntegerText(text);
    CheckBitPattern(data, size);
    NumberText::SetDecimalSeparator('.');
    return 0;
}

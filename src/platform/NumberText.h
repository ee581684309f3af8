#pragma once

#include <string>
#include <string_view>

// Number text as the user sees it: written and read with the decimal separator of the
// user's regional settings, which is one process-wide setting unless a thread sets its own.
namespace NumberText {

// The calling thread's own separator if it set one, the process-wide one otherwise.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// The separator for the calling thread alone, 0 to follow the process-wide one again; returns the
// thread's previous one. A library call in a host process brings its own separator this way
// without changing the host's.
char SetThreadDecimalSeparator(char separator);
// The separator of the user's locale (LC_ALL, LC_NUMERIC or LANG), "." when the system lacks that
// locale; found says whether it has it.
char LocaleDecimalSeparator(bool *found = nullptr);
// Takes the separator from the user's locale (LC_ALL, LC_NUMERIC or LANG) without changing the
// process's locale; called once at start-up. False when the system lacks that locale: the
// separator is then ".", and a caller with locale data of its own may set a better one.
bool InitDecimalSeparatorFromLocale();

// General format, at most 15 significant digits, no trailing zeros: 7080.5, -2.5, 5E-5, 1E15.
std::string FloatToStr(long double value);

// Reads number text: blanks, sign, digits, separator, digits, exponent, blanks. A lone separator is
// 0. False for anything else, the empty text included, and for values beyond the 80-bit range.
bool TryStrToFloat(std::string_view text, long double &value);

// As TryStrToFloat, and a text that does not read so is read with the other of "," and ".".
// For stored reals, which never hold a thousands separator: a file written under either
// separator reads the same.
bool TryStrToFloatEitherSeparator(std::string_view text, long double &value);

// As TryStrToFloat, but raises EConvertError "'<text>' ist kein gültiger Gleitkommawert".
long double StrToFloat(std::string_view text);
// As TryStrToFloatEitherSeparator, raising as StrToFloat does.
long double StrToFloatEitherSeparator(std::string_view text);

// "%.4f" with the user's separator: fixed notation, four decimals, no thousands separators.
std::string FormatFixed4(long double value);

// 21 significant digits with "." whatever the locale, as printf's "%.21Lg" writes them: enough
// to read the 80-bit value back exactly.
std::string FormatExact(long double value);
// FormatExact's text appended to text.
void AppendExact(std::string &text, long double value);

// Reads one token of a measurement file's data row: "." as separator whatever the locale,
// optional sign, digits with optional fraction, optional exponent. Correctly rounded to 80 bits.
// False when the token is no such number or lies outside the 80-bit range.
bool ParseDataToken(std::string_view token, long double &value);

// Reads the token at the front of a data row's rest, up to the first space or the end, as
// ParseDataToken does, and stores the number (0 when the token is none) in the ten bytes of cell
// (PackedLongDouble). Returns the token's length. The number goes from the x87 register
// straight into its cell and the length comes back in a register: through memory, both lay on
// the path from one token to the next.
size_t LeadingDataToken(std::string_view text, unsigned char *cell);

} // namespace NumberText

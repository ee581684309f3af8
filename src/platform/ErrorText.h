#pragma once

#include <string>
#include <string_view>

// Texts of error messages as the user sees them, shared by the error box and the command-line tool.
namespace ErrorText {

// Appends "." when the last character sorts after "." (so "…(5)" and "…!" stay as they are);
// the empty message stays empty.
std::string WithFinalPeriod(std::string_view message);

} // namespace ErrorText

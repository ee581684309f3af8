#pragma once

#include <exception>
#include <string>
#include <string_view>

// Texts of error messages as the user sees them, shared by the error box and the command-line tool.
namespace ErrorText {

// Appends "." when the last character sorts after "." (so "…(5)" and "…!" stay as they are);
// the empty message stays empty.
std::string WithFinalPeriod(std::string_view message);

// Whether the error says that memory ran short: EOutOfMemory or an allocation that failed.
bool IsOutOfMemory(const std::exception &error);

// The message of an error as the user reads it: its own text, but the out-of-memory message
// ("Zu wenig Arbeitsspeicher") for an allocation that failed, whose own text is English.
std::string Message(const std::exception &error);

// The file or spectrum the error concerns (EOndulisError::Where), empty when it names none.
std::string Where(const std::exception &error);

} // namespace ErrorText

#pragma once

#include <string>

namespace FileErrors {

// Raises EInOutError for a failed open or read of `path` with the German message a user
// expects for the cause: "Datei nicht gefunden", "Ungültiger Dateiname",
// "Zu viele geöffnete Dateien", "Dateizugriff verweigert" or "E/A-Fehler <errno>".
[[noreturn]] void RaiseInOutError(int error, const std::string &path);

// Opens a file for reading and returns its descriptor, which the caller closes; raises as above
// when it cannot be opened. A directory given as a file counts as access denied.
int OpenForReading(const std::string &path);

// The system's reason for a failure with this error number ("No space left on device").
std::string SystemReason(int error);

// "Datei <path> kann nicht erstellt werden. <reason>": a picture or an output file could not be
// written.
std::string CannotCreateMessage(const std::string &path, int error);

// Reads a whole file into memory; raises as above when it cannot be opened or read.
// A directory given as a file counts as access denied.
std::string ReadWholeFile(const std::string &path);

} // namespace FileErrors

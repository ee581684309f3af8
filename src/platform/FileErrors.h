#pragma once

#include <string>

#include <sys/stat.h>

namespace FileErrors {

// The reason for a failed file operation as a user reads it after a message: German for the
// errors users meet (no such file, access denied, disk full, read-only file system, a folder
// given as a file or a file as a folder, file too large, too many open files, I/O error), the
// system's own text for the rest. No final period.
std::string SystemReason(int error);

// Raises EInOutError for a failed open or read of `path` with the German message a user
// expects for the cause: "Datei nicht gefunden", "Ungültiger Dateiname",
// "Zu viele geöffnete Dateien", "Dateizugriff verweigert" or "E/A-Fehler <errno>".
[[noreturn]] void RaiseInOutError(int error, const std::string &path);

// Opens a file for reading and returns its descriptor, which the caller closes; raises as above
// when it cannot be opened. A directory given as a file counts as access denied. The file's
// status goes to status when given.
int OpenForReading(const std::string &path, struct stat *status = nullptr);

// "Datei <path> kann nicht erstellt werden. <reason>": a picture or an output file could not be
// written.
std::string CannotCreateMessage(const std::string &path, int error);

// Reads a whole file into memory; raises as above when it cannot be opened or read.
// A directory given as a file counts as access denied.
std::string ReadWholeFile(const std::string &path);

} // namespace FileErrors

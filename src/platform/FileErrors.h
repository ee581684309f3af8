#pragma once

#include <string>

#include <sys/stat.h>

namespace FileErrors {

// A failed file operation as the user is told of it: the number of the system error it stands
// for and its German text. One table gives both for every message and reason below:
// "Datei nicht gefunden" (2; "Ungültiger Dateiname", 3, when the folder is missing as well),
// "Ungültiger Dateiname" (3), "Zu viele geöffnete Dateien" (4), "Dateizugriff verweigert" (5,
// also for a folder given as a file), a full disk, a read-only file system, a file too large,
// and "E/A-Fehler <errno>" for every other error.
struct TFileError
{
    int Code;
    std::string Text;
};
TFileError Describe(int error, const std::string &path);

// The text of Describe, as the reason after a message ("... kann nicht erstellt werden. <reason>").
std::string SystemReason(int error, const std::string &path);

// Raises EInOutError for a failed operation on `path` with the text and code of Describe.
[[noreturn]] void RaiseInOutError(int error, const std::string &path);

// Makes the message of a failed operation on a file from its path and the system's error.
using FailureMessage = std::string (*)(const std::string &path, int error);

// "Datei <path> kann nicht erstellt werden. <reason>": a picture or an output file could not be
// written.
std::string CannotCreateMessage(const std::string &path, int error);
// The same with a reason of another kind (a picture library's).
std::string CannotCreateMessage(const std::string &path, const std::string &reason);
// "Datei <path> kann nicht geöffnet werden. <reason>": a file read as a stream could not be read.
std::string CannotOpenMessage(const std::string &path, int error);
// "In <path> kann nicht geschrieben werden": an INI file could not be written, whatever the reason.
std::string CannotWriteIniMessage(const std::string &path, int error);
// "Ordner <path> kann nicht angelegt werden. <reason>": a folder to write into could not be made.
std::string CannotMakeFolderMessage(const std::string &path, int error);

// Opens a file for reading and returns its descriptor, which the caller closes; raises as
// RaiseInOutError when it cannot be opened. A directory given as a file counts as access denied.
// The file's status goes to status when given.
int OpenForReading(const std::string &path, struct stat *status = nullptr);

// Reads a whole file into memory; raises as RaiseInOutError when it cannot be opened or read,
// or, given a failureMessage, EInOutError with that message.
std::string ReadWholeFile(const std::string &path, FailureMessage failureMessage = nullptr);

} // namespace FileErrors

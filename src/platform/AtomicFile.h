#pragma once

#include "FileErrors.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Writes a file so that it is replaced whole or not at all: the bytes go to a temporary file in
// the target's folder, every write checked; Commit flushes and syncs it and renames it over the
// target. On any failure the temporary file is removed, an existing target stays byte for byte,
// and EInOutError is raised with the message that failureMessage makes of the target's name and
// the system's error number. An existing target that may not be replaced (ReplaceRefusal) is not;
// a symbolic link is followed, so the file it points to is replaced and the link stays. A device
// or a pipe as the target (/dev/stdout, a FIFO) is no file that could be replaced: the bytes go
// into it directly, every write checked. The temporary file is "<target>.~<host>-<pid>-<n>"; a
// process killed while it writes leaves it, and a later run's first successful replacement in
// that folder removes every such file of this machine whose process no longer runs.
class AtomicFile
{
public:
    using FailureMessage = FileErrors::FailureMessage;

    AtomicFile(std::string target, FailureMessage failureMessage);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void Write(std::string_view bytes);
    void Commit();

    // The whole content in one go.
    static void WriteFile(const std::string &target, std::string_view content,
                          FailureMessage failureMessage);

    // Several files, each replaced whole or not at all as WriteFile does, written side by side
    // and synced after their data went to the disk together; the folders' entries are synced
    // once at the end. Raises the error that writing them in order meets first; a file after it
    // is replaced only when its replacing had begun before the error.
    struct TNamedContent
    {
        std::string Target;
        std::string_view Content;
    };
    static void WriteFiles(const std::vector<TNamedContent> &files, FailureMessage failureMessage);

    // Why an existing file may not be replaced or deleted: EISDIR for a folder, EACCES for a
    // read-only file, or the error that refuses writing the file or its folder; 0 when it may
    // be, or when there is no such file.
    static int ReplaceRefusal(const std::string &path);

private:
    void CreateTemporary(unsigned mode);
    void OpenTarget();
    void WriteOut(std::string_view bytes);
    static void SyncFileSystems(const std::vector<std::unique_ptr<AtomicFile>> &files,
                                std::size_t count);
    // Writes out what is buffered and lets the system start writing it to the disk.
    void StartWriteBack();
    // Commit without syncing the folder.
    void Replace();
    [[noreturn]] void Fail(int error);
    void Discard() noexcept;

    std::string m_target; // as named, for the messages
    std::string m_path;   // the file that is replaced: the target with its links followed
    FailureMessage m_failureMessage;
    std::string m_temporary;
    bool m_intoTarget = false; // written directly, not replaced
    bool m_synced = false;     // its file system synced since the last write
    int m_fd = -1;
    std::string m_buffer;
};

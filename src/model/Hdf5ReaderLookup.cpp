/*
 * Keeps one list of folders for the whole process behind a mutex and finds the reader by testing
 * candidate paths in order, the first executable one winning. The list is read anew on each
 * search, so a folder added later counts from the next search on.
 */
#include "Hdf5ReaderLookup.h"

#include "platform/Exceptions.h"
#include "platform/FileErrors.h"
#include "platform/FolderPath.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

std::mutex foldersMutex;
std::vector<std::string> folders;

// The list is copied under the lock, so the file tests in ReaderPath run without holding it. The
// installed place comes last.
std::vector<std::string> Candidates()
{
    std::vector<std::string> candidates;
    {
        const std::lock_guard<std::mutex> lock(foldersMutex);
        for (const std::string &folder : folders)
            candidates.push_back(folder + "/" + Hdf5ReaderLookup::ProgramName);
    }
    candidates.emplace_back(ONDULIS_INSTALLED_HDF5_READER);
    return candidates;
}

} // namespace

namespace Hdf5ReaderLookup {

void AddFolder(const std::string &folder)
{
    const std::lock_guard<std::mutex> lock(foldersMutex);
    folders.push_back(folder);
}

void AddRunningProgramFolder()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return;
    // readlink writes no closing zero, so the length it returned bounds the string.
    const std::string program(path, static_cast<std::size_t>(length));
    AddFolder(FolderPath::Of(program));
}

// A variable set to an empty text counts as not set.
std::string ReaderPath()
{
    // Named by the variable, the reader is used or reported missing, never sought elsewhere.
    if (const char *named = std::getenv(PathVariable); named && *named)
        return named;
    for (const std::string &candidate : Candidates())
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    RaiseMissing(ONDULIS_INSTALLED_HDF5_READER, ENOENT);
}

void RaiseMissing(const std::string &path, int error)
{
    throw EInOutError("Das HDF5-Leseprogramm " + path + " kann nicht gestartet werden. " +
                          FileErrors::SystemReason(error, path),
                      error);
}

} // namespace Hdf5ReaderLookup

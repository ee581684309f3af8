/*
 * Sends the gathered text to the file descriptor, looping because one write may take only part of
 * it.
 */
#include "CliOutput.h"

#include "platform/Exceptions.h"
#include "platform/FileErrors.h"

#include <cerrno>
#include <unistd.h>

namespace {

// Large enough that millions of short lines cost few system calls.
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

} // namespace

void CliOutput::Flush()
{
    std::string_view rest = m_buffer;
    while (!rest.empty()) {
        const ssize_t written = ::write(m_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            // Cleared before raising, so that the second Flush in CliRunner::Run doesn't send the
            // same text again after a failure.
            m_buffer.clear();
            throw EInOutError(FileErrors::SystemReason(error, {}), error);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    m_buffer.clear();
}

CliOutput &CliOutput::WriteWhenFull()
{
    if (m_buffer.size() >= kBlockBytes)
        Flush();
    return *this;
}

#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

// The standard output of ondulis-cli. Text gathers in a buffer that goes out in large blocks, and
// every write is checked: a full disk behind a redirect is an error, never a cut file and a green
// batch.
class CliOutput
{
public:
    explicit CliOutput(int fd) : m_fd(fd) {}
    CliOutput(const CliOutput &) = delete;
    CliOutput &operator=(const CliOutput &) = delete;

    CliOutput &operator<<(std::string_view text)
    {
        m_buffer += text;
        return WriteWhenFull();
    }
    CliOutput &operator<<(char c)
    {
        m_buffer += c;
        return WriteWhenFull();
    }
    template <std::integral Number> CliOutput &operator<<(Number number)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }

    // Writes out everything gathered. A failed write raises EInOutError with the system's German
    // reason ("Kein Speicherplatz mehr auf dem Datenträger"); what it did not write is dropped.
    void Flush();

private:
    CliOutput &WriteWhenFull();

    int m_fd;
    std::string m_buffer;
};

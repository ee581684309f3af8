#pragma once

#include "model/TScan.h"
#include "model/TScanInfo.h"
#include "platform/Exceptions.h"

#include <string>
#include <vector>

// Writes the reader program's reply (Hdf5Stream) to a file descriptor: the small records
// gathered, a table's cells written straight from the table in one block.
class THdf5StreamWriter
{
public:
    explicit THdf5StreamWriter(int fd) : m_fd(fd) {}

    void ScanList(const std::vector<TScanInfo> &scans);
    // The table, then its metadata when the file gave any.
    void Table(const TScan &scan);
    void Description(const std::string &text);
    void Unreadable(const std::vector<std::string> &paths);
    // The error with its class, so the program raises the same.
    void Error(const EOndulisError &error);
    // Ends the reply and writes what is gathered.
    void End();

private:
    void Metadata(const TSourceMetadata &metadata);
    void PutTexts(const std::vector<std::string> &texts);
    void Put(const void *bytes, std::size_t count);
    void PutTag(char tag);
    template <typename Number> void PutNumber(Number number) { Put(&number, sizeof number); }
    void PutText(const std::string &text);
    void Flush();
    void WriteOut(const char *bytes, std::size_t count);

    int m_fd;
    std::string m_pending;
};

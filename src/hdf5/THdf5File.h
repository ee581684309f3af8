#pragma once

#include "model/TScanInfo.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TXasData;

// An HDF5 file (NeXus or one group per scan with a "measurement" group of counters). A scan is
// every group that directly holds at least two one-dimensional integer or float datasets of
// one length; its key is the group's path. Groups and datasets are taken in link order:
// creation order where the file keeps it, otherwise name order. Values convert exactly to
// 80 bits. A file HDF5 cannot open gives a German message naming the file; parts of it that it
// cannot read are left out and named. Used only inside the
// reader program (ondulis-hdf5-reader), where a crash of libhdf5 ends that program alone.
class THdf5File
{
public:
    explicit THdf5File(const std::string &fileName);
    THdf5File(const THdf5File &) = delete;
    THdf5File &operator=(const THdf5File &) = delete;
    ~THdf5File();

    const std::vector<TScanInfo> &Scans() const { return m_scans; }
    // The paths of the groups and datasets libhdf5 could not read, left out of Scans: a group
    // whose links it could not read in full stands for those it missed.
    const std::vector<std::string> &Unreadable() const { return m_unreadable; }
    // Reads scan `index` (of Scans): columns named by their datasets, described by their
    // "units", the title as comment; the title and NeXus's start time as metadata.
    void ReadScan(std::size_t index, TXasData &data) const;
    // What a reader of the file sees of the scan: path, title, columns with units and points.
    std::string Description(std::size_t index) const;

private:
    struct Column
    {
        std::string Name;
        std::string Units;
    };

    void VisitGroup(std::int64_t group, const std::string &path, const std::string &title);
    void AddScanIfAny(std::int64_t group, const std::string &path, const std::string &title,
                      const std::vector<std::string> &datasets);
    [[noreturn]] void RaiseUnreadable() const;
    [[noreturn]] void RaiseReadError(std::int64_t dataset) const;

    std::string m_fileName;
    std::int64_t m_file = -1;
    std::vector<TScanInfo> m_scans;
    std::vector<std::vector<Column>> m_columns;
    std::vector<std::string> m_unreadable;
    std::set<std::uint64_t> m_visitedGroups; // object addresses, against cycles of hard links
};

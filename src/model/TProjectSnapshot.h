#pragma once

#include "TSpectrumSettings.h"

#include <string>
#include <vector>

class TXasObjList;

// What a project file keeps of a list: each spectrum's measurement file, whether it is plotted
// and its settings. Two snapshots differ exactly when saving the lists would write different
// projects; fitted coefficients, which a render changes, are left out.
class TProjectSnapshot
{
public:
    TProjectSnapshot() = default;
    explicit TProjectSnapshot(const TXasObjList &list);

    bool operator==(const TProjectSnapshot &) const = default;

private:
    struct Entry
    {
        std::string fileName;
        bool selected = false;
        TSpectrumSettings settings;

        bool operator==(const Entry &) const = default;
    };

    std::vector<Entry> m_entries;
};

#pragma once

#include <string>

class TXasObjList;
class TXasObject;

// The text a project file of a list would hold. Two snapshots differ exactly when saving the
// lists would write different projects: fitted coefficients, which a render changes, and digits
// beyond those a project keeps do not count.
class TProjectSnapshot
{
public:
    TProjectSnapshot() = default;
    explicit TProjectSnapshot(const TXasObjList &list);
    // The snapshot of the list with `edited` in place of its spectrum at index.
    TProjectSnapshot(const TXasObjList &list, int index, const TXasObject &edited);

    bool operator==(const TProjectSnapshot &) const = default;

private:
    std::string m_text;
};

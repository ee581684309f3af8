#pragma once

#include "TXasObject.h"

#include <memory>
#include <string>
#include <vector>

// The ordered list of spectra, indexed from 0 in the order of loading. It owns its spectra.
class TXasObjList
{
public:
    TXasObjList();
    ~TXasObjList();
    TXasObjList(const TXasObjList &) = delete;
    TXasObjList &operator=(const TXasObjList &) = delete;

    // The i-th spectrum; raises "Listenindex überschreitet das Maximum (i)" outside 0 … Count()-1.
    TXasObject &Xas(long long i) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    void Append(std::unique_ptr<TXasObject> xas);
    void RemoveAt(long long i);
    void Clear();
    // Empties names, then appends the file name part of each spectrum's FileName in list order.
    void GetNames(std::vector<std::string> &names) const;

    // The file name without its folder: everything after the last "/", "\" or ":".
    static std::string NameOfPath(const std::string &path);

private:
    std::vector<std::unique_ptr<TXasObject>> m_items;
};

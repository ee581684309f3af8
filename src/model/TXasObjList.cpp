#include "TXasObjList.h"

#include "platform/Exceptions.h"

TXasObjList::TXasObjList() = default;

TXasObjList::~TXasObjList() = default;

TXasObject &TXasObjList::Xas(long long i) const
{
    if (i < 0 || i >= Count())
        throw EListError(i);
    return *m_items[static_cast<size_t>(i)];
}

void TXasObjList::Append(std::unique_ptr<TXasObject> xas)
{
    m_items.push_back(std::move(xas));
}

void TXasObjList::RemoveAt(long long i)
{
    Xas(i); // raises for an index outside the list
    m_items.erase(m_items.begin() + i);
}

void TXasObjList::Clear()
{
    m_items.clear();
}

void TXasObjList::GetNames(std::vector<std::string> &names) const
{
    names.clear();
    for (const auto &xas : m_items)
        names.push_back(NameOfPath(xas->FileName));
}

std::string TXasObjList::NameOfPath(const std::string &path)
{
    const auto cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

/*
 * Owns the spectra in list order and hands out plain pointers to them, which stay valid while the
 * list grows but dangle once the spectrum is removed or the list cleared. Saving and loading go
 * through ProjectFile. For plotting, each spectrum is first reduced to a pick, and the choice of
 * indices or the error then depends on the picks alone.
 */
#include "TXasObjList.h"

#include "ProjectFile.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <iterator>
#include <utility>

const TXasObject &TXasObjList::Xas(long long i) const
{
    // Tested while i is still signed, since -1 cast to size_t would be a huge index.
    if (i < 0 || i >= Count())
        throw EListError(i);
    return *m_items[static_cast<size_t>(i)];
}

TXasObject &TXasObjList::Xas(long long i)
{
    return const_cast<TXasObject &>(std::as_const(*this).Xas(i));
}

std::vector<const TXasObject *> TXasObjList::Spectra() const
{
    std::vector<const TXasObject *> spectra;
    for (const auto &xas : m_items)
        spectra.push_back(xas.get());
    return spectra;
}

std::vector<TXasObject *> TXasObjList::Spectra()
{
    std::vector<TXasObject *> spectra;
    for (const auto &xas : m_items)
        spectra.push_back(xas.get());
    return spectra;
}

void TXasObjList::Append(std::unique_ptr<TXasObject> xas)
{
    m_items.push_back(std::move(xas));
}

void TXasObjList::AppendAll(TXasObjList &other)
{
    std::move(other.m_items.begin(), other.m_items.end(), std::back_inserter(m_items));
    // The moved-from entries are null now, and the other methods dereference entries without a
    // test.
    other.m_items.clear();
}

// A merge keeps its members: removing one would change the merge or leave it without data.
void TXasObjList::RemoveAt(long long i)
{
    const TXasObject &removed = Xas(i); // raises for an index outside the list
    // Members are matched by address, not by name, and before anything is erased, so a refusal
    // leaves the list unchanged.
    for (const auto &xas : m_items)
        if (std::find(xas->MergeMembers.begin(), xas->MergeMembers.end(), &removed) !=
            xas->MergeMembers.end())
            throw EOndulisError(removed.DisplayName() + " gehört zu " + xas->DisplayName() +
                                " und bleibt: zuerst das Mittel entfernen");
    // Destroys the spectrum, so the reference removed must not be used after this.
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
        names.push_back(xas->DisplayName());
}

void TXasObjList::SaveToFile(const std::string &fileName) const
{
    ProjectFile::Save(Spectra(), fileName);
}

void TXasObjList::LoadFromFile(const std::string &fileName)
{
    // Nothing is cleared first: loaded spectra follow those already listed.
    ProjectFile::Load(fileName,
                      [this](std::unique_ptr<TXasObject> xas) { Append(std::move(xas)); });
}

std::string TXasObjList::SpectrumName(const TXasObject &xas)
{
    return "Spektrum " + xas.DisplayName();
}

std::vector<int> TXasObjList::PlottableIndices() const
{
    std::vector<TPlotPick> picks;
    picks.reserve(m_items.size());
    // One pick per spectrum in list order, so a pick's position is the spectrum's index.
    for (const auto &xas : m_items)
        picks.push_back(PickOf(*xas));
    return PlottableIndices(picks);
}

TXasObjList::TPlotPick TXasObjList::PickOf(const TXasObject &xas)
{
    return {xas.Selected(), xas.HasPoints(), xas.HasChosenColumn(), SpectrumName(xas)};
}

std::vector<int> TXasObjList::PlottableIndices(const std::vector<TPlotPick> &picks)
{
    std::vector<int> indices;
    bool anySelected = false;
    for (size_t i = 0; i < picks.size(); ++i) {
        // Kept apart from the indices to tell the two errors below from each other. With picks
        // selected without points, unselected, and selected with points, the result is {2}; with
        // the first two alone, the second error is raised.
        anySelected = anySelected || picks[i].Selected;
        if (picks[i].Selected && picks[i].HasPoints)
            indices.push_back(static_cast<int>(i));
    }
    if (!anySelected)
        throw EOndulisError("Es ist kein Eintrag zum Plotten ausgewählt.");
    if (indices.empty())
        throw EOndulisError("Keiner der ausgewählten Einträge enthält Messwerte.");
    // Without any column every value is 1, which a plot cannot scale; a numerator alone (a file
    // that holds the absorption itself) or a denominator alone (its reciprocal) is a choice.
    for (int i : indices) {
        if (picks[i].HasColumn)
            continue;
        // The first such entry stops the whole plot, even when others have a column.
        EOndulisError error("Keine Zähler- und keine Nennerspalte gewählt");
        error.Where = picks[i].Name;
        throw error;
    }
    return indices;
}

#include "MergedSpectrum.h"

#include "SpectrumMerge.h"
#include "TColumn.h"

#include "platform/Exceptions.h"
#include "platform/ParallelTasks.h"

#include <set>

namespace MergedSpectrum {

TSpectrumPoints PointsOf(const TXasObject &xas, Energies energies)
{
    TSpectrumPoints points;
    // As TXasObjList::SpectrumName names a spectrum in an error (the list includes the project
    // file, which includes this).
    points.Name = "Spektrum " + xas.DisplayName();
    const size_t count = xas.HasPoints() ? xas.PointCount() : 0;
    points.Energies.resize(count);
    points.Values.resize(count);
    NamingWhere<EMathError>(points.Name, [&] {
        for (size_t i = 0; i < count; ++i) {
            points.Energies[i] =
                energies == Energies::Shifted ? xas.Energy(i) : xas.Data().Values[i][0];
            points.Values[i] = xas.UnnormalisedValue(i);
        }
    });
    return points;
}

std::unique_ptr<TXasData> Table(const std::vector<TXasObject *> &members)
{
    std::vector<SpectrumMerge::Member> inputs(members.size());
    size_t points = 0;
    for (const TXasObject *xas : members)
        points += xas->PointCount();
    ParallelTasks::Run(
        members.size(), [&](size_t m) { inputs[m] = PointsOf(*members[m]); }, points);
    const SpectrumMerge::Result merged = SpectrumMerge::Merge(inputs);
    auto data = std::make_unique<TXasData>();
    data->Columns = {TColumn{"energy", "Energie"}.Entry(), TColumn{"mittel", "Mittelwert"}.Entry(),
                     TColumn{"streuung", "Standardabweichung"}.Entry()};
    data->Values = TValueTable(3);
    data->Values.Reserve(merged.Energies.size());
    for (size_t p = 0; p < merged.Energies.size(); ++p) {
        const TValueTable::Row row = data->Values.AppendRowToWrite();
        row.Set(0, merged.Energies[p]);
        row.Set(1, merged.Mean[p]);
        row.Set(2, merged.Spread[p]);
    }
    return data;
}

std::unique_ptr<TXasObject> Create(const std::vector<TXasObject *> &members)
{
    auto merge = std::make_unique<TXasObject>(std::string(), TScan{Table(members), {}});
    merge->MergeMembers = members;
    merge->SetSelected(true);
    merge->SetNumerator(1, true);
    return merge;
}

void Recompute(TXasObject &merge)
{
    merge.ReplaceSource(Table(merge.MergeMembers));
}

// Members first, with a stack of its own, so that a long chain of merges needs no deep calls.
void RecomputeAll(const std::vector<TXasObject *> &spectra)
{
    std::set<const TXasObject *> done;
    for (TXasObject *root : spectra) {
        std::vector<std::pair<TXasObject *, size_t>> stack; // a merge and its next member
        if (!root->MergeMembers.empty() && done.insert(root).second)
            stack.emplace_back(root, 0);
        while (!stack.empty()) {
            auto &[xas, next] = stack.back();
            if (next < xas->MergeMembers.size()) {
                TXasObject *member = xas->MergeMembers[next++];
                if (!member->MergeMembers.empty() && done.insert(member).second)
                    stack.emplace_back(member, 0);
                continue;
            }
            Recompute(*xas);
            stack.pop_back();
        }
    }
}

} // namespace MergedSpectrum

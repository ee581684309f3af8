/*
 * Averages several spectra into a table of energy, mean and standard deviation and keeps that
 * table as the data of a spectrum that remembers its members. Creating and recomputing both go
 * through Table, which copies the members' points into one block in parallel and hands views of it
 * to SpectrumMerge. The members are held as plain pointers, so they must still exist whenever a
 * merge is recomputed.
 */
#include "MergedSpectrum.h"

#include "SpectrumMerge.h"
#include "TColumn.h"

#include "platform/Exceptions.h"
#include "platform/ParallelTasks.h"

#include <set>

namespace MergedSpectrum {

namespace {

// The spectrum's name in an error, as TXasObjList::SpectrumName names it (the list includes the
// project file, which includes this).
std::string NameOf(const TXasObject &xas)
{
    return "Spektrum " + xas.DisplayName();
}

// Its count points into energies and values.
void WritePoints(const TXasObject &xas, MergedSpectrum::Energies energies, size_t count,
                 long double *energy, long double *value)
{
    NamingWhere<EMathError>(NameOf(xas), [&] {
        for (size_t i = 0; i < count; ++i) {
            // Unshifted energies are the first column of the spectrum's own table.
            energy[i] = energies == MergedSpectrum::Energies::Shifted ? xas.Energy(i)
                                                                      : xas.Data().Values[i][0];
            value[i] = xas.UnnormalisedValue(i);
        }
    });
}

// A spectrum without points counts as 0 and takes no room in the block.
size_t CountOf(const TXasObject &xas)
{
    return xas.HasPoints() ? xas.PointCount() : 0;
}

} // namespace

TSpectrumPoints PointsOf(const TXasObject &xas, Energies energies)
{
    TSpectrumPoints points;
    points.Name = NameOf(xas);
    const size_t count = CountOf(xas);
    points.Energies.resize(count);
    points.Values.resize(count);
    WritePoints(xas, energies, count, points.Energies.data(), points.Values.data());
    return points;
}

std::unique_ptr<TXasData> Table(const std::vector<TXasObject *> &members)
{
    // All the members' points in one block, written once without clearing it first.
    std::vector<std::string> names(members.size());
    // Running totals with one entry more than there are members: counts of 3, 0 and 5 give 0, 3,
    // 3, 8. The last entry is the number of all points.
    std::vector<size_t> starts(members.size() + 1, 0);
    for (size_t m = 0; m < members.size(); ++m)
        starts[m + 1] = starts[m] + CountOf(*members[m]);
    const size_t points = starts.back();
    // Energies fill the first half and values the second. With 8 points, a member starting at 3
    // has its energies from 3 and its values from 11. The numbers are uninitialised until the
    // tasks below have run, so Merge must come after them.
    const std::unique_ptr<long double[]> block(new long double[2 * points]);
    std::vector<SpectrumMerge::MemberView> inputs(members.size());
    for (size_t m = 0; m < members.size(); ++m) {
        names[m] = NameOf(*members[m]);
        // The views point into names and block, which keep their size and place until Merge is
        // done.
        inputs[m] = {&names[m], block.get() + starts[m], block.get() + points + starts[m],
                     starts[m + 1] - starts[m]};
    }
    // Each task writes only its member's stretches of the block, and these do not overlap.
    ParallelTasks::Run(
        members.size(),
        [&](size_t m) {
            WritePoints(*members[m], Energies::Shifted, inputs[m].Count, block.get() + starts[m],
                        block.get() + points + starts[m]);
        },
        points);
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

// Uses the members' points as they are now, so members that are merges themselves must be
// recomputed before. The new table is finished before the old one is replaced; if Table raises,
// the merge keeps its data.
void Recompute(TXasObject &merge)
{
    merge.ReplaceSource(Table(merge.MergeMembers));
}

// Members first, with a stack of its own, so that a long chain of merges needs no deep calls.
void RecomputeAll(const std::vector<TXasObject *> &spectra)
{
    // Shared by all roots and marked when a merge is pushed, not when it is finished. A merge
    // reached by several ways is thus computed once, and a circle of members cannot loop forever.
    std::set<const TXasObject *> done;
    for (TXasObject *root : spectra) {
        std::vector<std::pair<TXasObject *, size_t>> stack; // a merge and its next member
        if (!root->MergeMembers.empty() && done.insert(root).second)
            stack.emplace_back(root, 0);
        while (!stack.empty()) {
            // These refer into the stack's top entry. Pushing a member may move the entries, so
            // next is advanced before the push and neither name is used after it.
            auto &[xas, next] = stack.back();
            if (next < xas->MergeMembers.size()) {
                TXasObject *member = xas->MergeMembers[next++];
                if (!member->MergeMembers.empty() && done.insert(member).second)
                    stack.emplace_back(member, 0);
                continue;
            }
            // Reached once all members have been visited. If M2 holds A and M1, and only the M's
            // are merges, M2 is pushed, A passed over, M1 pushed and recomputed, then M2.
            Recompute(*xas);
            stack.pop_back();
        }
    }
}

} // namespace MergedSpectrum

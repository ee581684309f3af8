#include "SpectrumMerge.h"

#include "platform/Exceptions.h"
#include "platform/FloatMath.h"
#include "platform/ParallelTasks.h"

#include <algorithm>
#include <cmath>

using FloatMath::Divide;
using FloatMath::Finite;

namespace {

std::vector<const SpectrumMerge::Member *> All(const std::vector<SpectrumMerge::Member> &members)
{
    std::vector<const SpectrumMerge::Member *> all;
    for (const SpectrumMerge::Member &member : members)
        all.push_back(&member);
    return all;
}

[[noreturn]] void RaiseNoOverlap(const std::vector<SpectrumMerge::Member> &members)
{
    throw EOndulisError("Kein gemeinsamer Energiebereich von " +
                        TSpectrumPoints::Names(All(members)));
}

// Walks a member's points along ascending energies that lie within its first and last.
class MemberCursor
{
public:
    // At the last point at or below e, where a walk from the first point along ascending
    // energies up to e stands.
    MemberCursor(const SpectrumMerge::Member &member, long double e)
        : m_member(member), m_k(static_cast<size_t>(std::upper_bound(member.Energies.begin(),
                                                                     member.Energies.end(), e) -
                                                    member.Energies.begin() - 1))
    {
    }

    long double ValueAt(long double e)
    {
        const std::vector<long double> &energies = m_member.Energies;
        const std::vector<long double> &values = m_member.Values;
        while (m_k + 1 < energies.size() && energies[m_k + 1] <= e)
            ++m_k;
        // A hundred members are walked side by side, each a point a time: fetching a member's
        // next lines ahead keeps its walk from waiting on memory.
        __builtin_prefetch(energies.data() + m_k + PointsAhead);
        __builtin_prefetch(values.data() + m_k + PointsAhead);
        if (energies[m_k] == e)
            return values[m_k];
        const long double ek = energies[m_k];
        const long double vk = values[m_k];
        const long double rise = Finite(Finite(values[m_k + 1] - vk) * Finite(e - ek));
        return Finite(vk + Divide(rise, Finite(energies[m_k + 1] - ek)));
    }

private:
    static constexpr size_t PointsAhead = 8;

    const SpectrumMerge::Member &m_member;
    size_t m_k;
};

// The mean and the spread at the grid's points first … last − 1.
void MergeStretch(const std::vector<SpectrumMerge::Member> &members, size_t offset, size_t first,
                  size_t last, SpectrumMerge::Result &result)
{
    std::vector<MemberCursor> cursors;
    for (size_t m = 1; m < members.size(); ++m)
        cursors.emplace_back(members[m], result.Energies[first]);
    const long double count = static_cast<long double>(members.size());
    std::vector<long double> values(members.size());
    for (size_t p = first; p < last; ++p) {
        const long double e = result.Energies[p];
        values[0] = members.front().Values[offset + p];
        for (size_t m = 1; m < members.size(); ++m)
            values[m] = cursors[m - 1].ValueAt(e);
        long double sum = 0.0L;
        for (long double v : values)
            sum = Finite(sum + v);
        const long double mean = sum / count;
        long double squares = 0.0L;
        for (long double v : values) {
            const long double d = Finite(v - mean);
            squares = Finite(squares + Finite(d * d));
        }
        result.Mean[p] = mean;
        result.Spread[p] = std::sqrt(squares / count);
    }
}

} // namespace

namespace SpectrumMerge {

Result Merge(const std::vector<Member> &members)
{
    TSpectrumPoints::RequireAscending(All(members));
    long double low = 0.0L;
    long double high = 0.0L;
    for (size_t m = 0; m < members.size(); ++m) {
        const std::vector<long double> &energies = members[m].Energies;
        if (energies.empty())
            RaiseNoOverlap(members);
        low = m == 0 ? energies.front() : std::max(low, energies.front());
        high = m == 0 ? energies.back() : std::min(high, energies.back());
    }
    if (members.empty() || high < low)
        RaiseNoOverlap(members);

    const Member &first = members.front();
    const auto begin = std::lower_bound(first.Energies.begin(), first.Energies.end(), low);
    const auto end = std::upper_bound(begin, first.Energies.end(), high);
    if (begin == end)
        RaiseNoOverlap(members);
    const size_t offset = static_cast<size_t>(begin - first.Energies.begin());
    const size_t points = static_cast<size_t>(end - begin);

    Result result;
    result.Energies.assign(begin, end);
    result.Mean.resize(points);
    result.Spread.resize(points);
    // Stretches of the grid at once, each point's members in order: the numbers, and the error
    // raised, are those of one pass in order.
    const size_t work = points * members.size();
    const size_t stretches =
        std::min(points, ParallelTasks::TaskCount(work) * ParallelTasks::StretchesPerTask);
    ParallelTasks::Run(
        stretches,
        [&](size_t k) {
            MergeStretch(members, offset, points * k / stretches, points * (k + 1) / stretches,
                         result);
        },
        work);
    return result;
}

} // namespace SpectrumMerge

#include "SpectrumMerge.h"

#include "platform/Exceptions.h"
#include "platform/FloatMath.h"
#include "platform/ParallelTasks.h"

#include <algorithm>
#include <cmath>

using FloatMath::Divide;
using FloatMath::Finite;

namespace {

using SpectrumMerge::MemberView;

std::string Names(const std::vector<MemberView> &members)
{
    std::string names;
    for (const MemberView &member : members)
        names += (names.empty() ? "" : ", ") + *member.Name;
    return names;
}

[[noreturn]] void RaiseNoOverlap(const std::vector<MemberView> &members)
{
    throw EOndulisError("Kein gemeinsamer Energiebereich von " + Names(members));
}

// The members are checked at once; the names stay in the members' order.
void RequireAscending(const std::vector<MemberView> &members)
{
    std::vector<char> ascending(members.size());
    size_t points = 0;
    for (const MemberView &member : members)
        points += member.Count;
    ParallelTasks::Run(
        members.size(),
        [&](size_t m) {
            const long double *end = members[m].Energies + members[m].Count;
            ascending[m] =
                std::adjacent_find(members[m].Energies, end,
                                   [](long double a, long double b) { return !(a < b); }) == end;
        },
        points);
    std::vector<MemberView> falling;
    for (size_t m = 0; m < members.size(); ++m)
        if (!ascending[m])
            falling.push_back(members[m]);
    if (!falling.empty())
        TSpectrumPoints::RaiseNotAscending(Names(falling));
}

// Walks a member's points along ascending energies that lie within its first and last.
class MemberCursor
{
public:
    // At the last point at or below e, where a walk from the first point along ascending
    // energies up to e stands.
    MemberCursor(const MemberView &member, long double e)
        : m_member(member),
          m_k(static_cast<size_t>(
              std::upper_bound(member.Energies, member.Energies + member.Count, e) -
              member.Energies - 1))
    {
    }

    long double ValueAt(long double e)
    {
        const long double *energies = m_member.Energies;
        const long double *values = m_member.Values;
        while (m_k + 1 < m_member.Count && energies[m_k + 1] <= e)
            ++m_k;
        // A hundred members are walked side by side, each a point a time: fetching a member's
        // next lines ahead keeps its walk from waiting on memory.
        __builtin_prefetch(energies + m_k + PointsAhead);
        __builtin_prefetch(values + m_k + PointsAhead);
        if (energies[m_k] == e)
            return values[m_k];
        const long double ek = energies[m_k];
        const long double vk = values[m_k];
        const long double rise = Finite(Finite(values[m_k + 1] - vk) * Finite(e - ek));
        return Finite(vk + Divide(rise, Finite(energies[m_k + 1] - ek)));
    }

private:
    static constexpr size_t PointsAhead = 8;

    const MemberView &m_member;
    size_t m_k;
};

// The mean and the spread at the grid's points first … last − 1.
void MergeStretch(const std::vector<MemberView> &members, size_t offset, size_t first, size_t last,
                  SpectrumMerge::Result &result)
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
    std::vector<MemberView> views;
    for (const Member &member : members)
        views.push_back(
            {&member.Name, member.Energies.data(), member.Values.data(), member.Energies.size()});
    return Merge(views);
}

Result Merge(const std::vector<MemberView> &members)
{
    RequireAscending(members);
    long double low = 0.0L;
    long double high = 0.0L;
    for (size_t m = 0; m < members.size(); ++m) {
        const MemberView &member = members[m];
        if (member.Count == 0)
            RaiseNoOverlap(members);
        const long double front = member.Energies[0];
        const long double back = member.Energies[member.Count - 1];
        low = m == 0 ? front : std::max(low, front);
        high = m == 0 ? back : std::min(high, back);
    }
    if (members.empty() || high < low)
        RaiseNoOverlap(members);

    const MemberView &first = members.front();
    const long double *begin = std::lower_bound(first.Energies, first.Energies + first.Count, low);
    const long double *end = std::upper_bound(begin, first.Energies + first.Count, high);
    if (begin == end)
        RaiseNoOverlap(members);
    const size_t offset = static_cast<size_t>(begin - first.Energies);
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

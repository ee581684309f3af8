#include "MergedSpectrum.h"

#include "SpectrumMerge.h"
#include "TColumn.h"

#include "platform/Exceptions.h"

namespace {

SpectrumMerge::Member MemberOf(const TXasObject &xas)
{
    SpectrumMerge::Member member;
    // As TXasObjList::SpectrumName names a spectrum in an error (the list includes the project
    // file, which includes this).
    member.Name = "Spektrum " + xas.DisplayName();
    const size_t points = xas.HasPoints() ? xas.PointCount() : 0;
    member.Energies.resize(points);
    member.Values.resize(points);
    NamingWhere<EMathError>(member.Name, [&] {
        for (size_t i = 0; i < points; ++i) {
            member.Energies[i] = xas.Energy(i);
            member.Values[i] = xas.UnnormalisedValue(i);
        }
    });
    return member;
}

} // namespace

namespace MergedSpectrum {

std::unique_ptr<TXasData> Table(const std::vector<TXasObject *> &members)
{
    std::vector<SpectrumMerge::Member> inputs;
    for (const TXasObject *xas : members)
        inputs.push_back(MemberOf(*xas));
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
    merge->Selected = true;
    merge->SetNumerator(1, true);
    return merge;
}

void Recompute(TXasObject &merge)
{
    merge.ReplaceSource(Table(merge.MergeMembers));
}

} // namespace MergedSpectrum

#include "TXasObject.h"

#include "Derivative.h"
#include "LeastSquares.h"
#include "PathNames.h"
#include "TCurveDrawing.h"
#include "TableRows.h"
#include "platform/Exceptions.h"
#include "platform/FloatMath.h"
#include "platform/ParallelTasks.h"
#include "platform/PhysicalMemory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <functional>
#include <utility>

using FloatMath::Divide;
using FloatMath::Finite;

namespace {

std::uint16_t ColumnMask(int column)
{
    return static_cast<std::uint16_t>(1u << column);
}

bool InSetRange(int column)
{
    return column >= 0 && column < TXasObject::MaxSetColumns;
}

void SetBit(std::uint16_t &set, int column, bool on)
{
    if (!InSetRange(column))
        return;
    if (on)
        set |= ColumnMask(column);
    else
        set &= static_cast<std::uint16_t>(~ColumnMask(column));
}

bool HasBit(std::uint16_t set, int column)
{
    return InSetRange(column) && (set & ColumnMask(column)) == ColumnMask(column);
}

long double PostPolynomial(const TSpectrumSettings &s, long double x)
{
    return Finite(s.PostC2 * (x * x) + s.PostC1 * x + s.PostC0);
}

long double PreLineAt(const TSpectrumSettings &s, long double x)
{
    return Finite(s.PreSlope * x + s.PreIntercept);
}

// A point's value from its ratio, the energy taken only when needed. Inlined where the values
// are computed: an 80-bit argument goes through memory, and its store does not forward to the
// load that reads it.
template <typename EnergyOf>
[[gnu::always_inline]] inline long double NormalisedRatio(const TSpectrumSettings &s,
                                                          const EdgeResult &edge, long double ratio,
                                                          EnergyOf energyOf)
{
    if (s.NormMode == 1)
        return edge.Norm(energyOf(), ratio);
    if (s.NormMode == 2)
        return edge.Flat(energyOf(), ratio);
    long double v = ratio;
    if (s.NormPre) {
        const long double e = energyOf();
        const long double line = PreLineAt(s, e);
        v = Finite(v - line);
        if (s.NormPost) // PostCurve(e), reusing the line
            v = Divide(v, Finite(PostPolynomial(s, e) - line));
    }
    return v;
}

// compute(i) into out[i] for i = first … last − 1, long stretches in parallel parts, raising
// the error that computing them in index order meets first.
template <typename Compute>
void ComputeInParts(size_t first, size_t last, PackedArray &out, Compute compute)
{
    ParallelTasks::ForEachStretch(last - first, [&](size_t from, size_t to) {
        for (size_t i = first + from; i < first + to; ++i)
            out.Set(i, compute(i));
    });
}

// The least and the greatest of read(0) … read(count − 1), count > 0, each replaced only on a
// strict improvement. Out of line, both stay in registers: inlined into their callers, or
// through std::min and std::max, they went to memory on every point, and an 80-bit store does
// not forward to the next load.
template <typename Read>
[[gnu::noinline]] std::pair<long double, long double> ExtremesOf(size_t count, Read read)
{
    long double least = read(0);
    long double greatest = least;
    for (size_t i = 1; i < count; ++i) {
        const long double v = read(i);
        if (v < least)
            least = v;
        if (v > greatest)
            greatest = v;
    }
    return {least, greatest};
}

// The column choices kept with a spectrum count the scan's columns: a scan of a damaged HDF5
// file that lost some is refused, rather than shown with other columns than were chosen.
TScan WholeScan(TScan scan)
{
    if (!scan.Warning.empty())
        throw EInOutError(scan.Warning, EIO);
    return scan;
}

} // namespace

TXasObject::TXasObject(const std::string &fileName, const std::string &scanKey, size_t columns)
    : TXasObject(fileName, WholeScan(ScanFiles::ReadScan(fileName, scanKey, columns)))
{
}

TXasObject::TXasObject(const std::string &fileName, TScan scan)
    : m_fileName(fileName), m_scanKey(std::move(scan.Key))
{
    TakeData(std::move(scan.Data));
}

TXasObject::TXasObject(const TXasObject &other)
    : MergeMembers(other.MergeMembers), m_fileName(other.m_fileName), m_scanKey(other.m_scanKey),
      m_selected(other.m_selected), m_source(other.m_source), m_removedRows(other.m_removedRows),
      m_settings(other.m_settings), m_edge(other.m_edge), m_edgeFitted(other.m_edgeFitted)
{
    TakeData(other.m_data);
}

std::unique_ptr<TXasObject> TXasObject::Copy() const
{
    return std::unique_ptr<TXasObject>(new TXasObject(*this));
}

void TXasObject::TakeData(std::shared_ptr<const TXasData> data)
{
    // The values are stored beside the table; both together must fit the machine.
    PhysicalMemory::RequireRoomFor(data->Values.RowCount(),
                                   data->Values.RowBytes() + PackedLongDouble::Bytes);
    // Every value and every sample is written before it is read. The samples' store takes
    // memory only where the fits write.
    m_values = PackedArray(data->Values.RowCount());
    m_samples = PackedArray(data->Values.RowCount());
    m_data = std::move(data);
    DiscardValues();
    ++m_generation;
}

std::string TXasObject::DisplayName() const
{
    if (!MergeMembers.empty()) {
        // A list entry and a legend line hold a few names, not a hundred repeats.
        constexpr size_t NamesShown = 3;
        std::string names;
        // A member that is a merge itself is "Mittel": names of merges of merges stay short.
        for (size_t m = 0; m < MergeMembers.size() && m < NamesShown; ++m)
            names += (m == 0 ? "" : ", ") + (MergeMembers[m]->MergeMembers.empty()
                                                 ? MergeMembers[m]->DisplayName()
                                                 : std::string("Mittel"));
        if (MergeMembers.size() > NamesShown)
            names += " und " + std::to_string(MergeMembers.size() - NamesShown) + " weiteren";
        return "Mittel aus " + names;
    }
    const std::string name = PathNames::NameOfPath(m_fileName);
    return m_scanKey.empty() ? name : name + " " + m_scanKey;
}

void TXasObject::SetRemovedRows(std::vector<size_t> rows)
{
    const TXasData &source = m_source ? *m_source : *m_data;
    rows = TableRows::Normalised(std::move(rows), source.Values.RowCount());
    if (rows == m_removedRows)
        return;
    std::shared_ptr<const TXasData> whole = m_source ? std::move(m_source) : std::move(m_data);
    m_removedRows = std::move(rows);
    if (m_removedRows.empty()) {
        TakeData(std::move(whole));
        return;
    }
    TakeData(TableRows::Without(*whole, m_removedRows));
    m_source = std::move(whole);
}

// Removed row k has removed[k] − k points before it, which never decreases with k: the point
// lies behind the removed rows with at most i points before them, one row further for each.
size_t TXasObject::RowNumber(size_t i) const
{
    size_t low = 0;
    size_t high = m_removedRows.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (m_removedRows[middle] - middle <= i)
            low = middle + 1;
        else
            high = middle;
    }
    return i + low;
}

void TXasObject::ReplaceSource(std::unique_ptr<TXasData> data)
{
    std::vector<size_t> removed = std::move(m_removedRows);
    m_removedRows.clear();
    m_source.reset();
    TakeData(std::move(data));
    SetRemovedRows(std::move(removed));
}

void TXasObject::SetSettings(const TSpectrumSettings &settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    ++m_generation;
}

// Numerator sum over denominator sum after ln and negation; an empty set counts as 1.
long double TXasObject::Ratio(size_t i) const
{
    const TSpectrumSettings &s = m_settings;
    const TValueTable::ConstRow row = m_data->Values[i];
    const size_t columns = std::min<size_t>(m_data->Values.ColumnCount(), MaxSetColumns);
    const unsigned present = (1u << columns) - 1u;
    long double z = 0.0L;
    long double n = 0.0L;
    // Only the selected columns, in ascending order.
    for (unsigned used = (s.ZSelected | s.NSelected) & present; used != 0; used &= used - 1u) {
        const int c = std::countr_zero(used);
        if (HasBit(s.ZSelected, c))
            z += row[c];
        if (HasBit(s.NSelected, c))
            n += row[c];
    }
    if (s.NSelected == 0)
        n = 1.0L;
    if (s.ZSelected == 0)
        z = 1.0L;
    long double v = Divide(Finite(z), Finite(n));
    if (s.Ln)
        v = FloatMath::Ln(v);
    if (s.Negate)
        v = v * -1.0L;
    return v;
}

// The settings that Ratio reads.
bool TXasObject::SameRatios(const TSpectrumSettings &a, const TSpectrumSettings &b)
{
    return a.ZSelected == b.ZSelected && a.NSelected == b.NSelected && a.Ln == b.Ln &&
           a.Negate == b.Negate;
}

long double TXasObject::Normalised(long double ratio, size_t i) const
{
    return NormalisedRatio(m_settings, m_edge, ratio, [this, i] { return Energy(i); });
}

const PackedArray &TXasObject::Values() const
{
    ComputeValues();
    return m_values;
}

void TXasObject::ComputeValues() const
{
    if (ValuesCurrent())
        return;
    m_valuesGeneration = NoGeneration;
    static const std::vector<RatioSpan> none;
    const std::vector<RatioSpan> &spans =
        SameRatios(m_ratioSettings, m_settings) ? m_ratioSpans : none;
    ComputeInParts(0, PointCount(), m_values, [this, &spans](size_t i) {
        const long double ratio = InRatioSpan(spans, i) ? m_samples[i] : Ratio(i);
        return NormalisedRatio(m_settings, m_edge, ratio, [this, i] { return Energy(i); });
    });
    m_valuesGeneration = m_generation;
}

bool TXasObject::InRatioSpan(const std::vector<RatioSpan> &spans, size_t i)
{
    return std::any_of(spans.begin(), spans.end(),
                       [i](const RatioSpan &span) { return i >= span.first && i < span.last; });
}

long double TXasObject::PreLine(long double x) const
{
    if (m_settings.NormMode != 0)
        return m_edge.PreEdgeLine(x);
    return PreLineAt(m_settings, x);
}

long double TXasObject::PostCurve(long double x) const
{
    if (m_settings.NormMode != 0)
        return m_edge.PostEdgeCurve(x);
    long double y = PostPolynomial(m_settings, x);
    if (m_settings.NormPre)
        y = Finite(y - PreLine(x));
    return y;
}

// Row order, replacing an extreme only on a strict improvement. The sums are checked at the
// end: one that overflowed is infinite, and then so is the extreme it became.
TXasObject::Extremes TXasObject::EnergyExtremes() const
{
    if (!HasPoints())
        return {};
    if (m_data->Columns.empty())
        return {Energy(0), Energy(0)};
    // Ascending energies stay in order when shifted: the first is the least, the last the greatest.
    if (m_data->Values.FirstColumnAscending())
        return {Finite(UncheckedEnergy(0)), Finite(UncheckedEnergy(PointCount() - 1))};
    const TValueTable &table = m_data->Values;
    const long double shift = m_settings.Shift;
    const auto [least, greatest] =
        ExtremesOf(PointCount(), [&](size_t i) { return table[i][0] + shift; });
    return {Finite(least), Finite(greatest)};
}

TXasObject::Extremes TXasObject::PointValueExtremes() const
{
    if (!HasPoints())
        return {};
    const PackedArray &values = Values();
    const auto [least, greatest] =
        ExtremesOf(values.size(), [&values](size_t i) { return values[i]; });
    return {least, greatest};
}

const PackedArray &TXasObject::SeriesValues(TSeries series) const
{
    const PackedArray &values = Values();
    if (series == TSeries::Value)
        return values;
    if (m_derivativeGeneration != m_generation) {
        const size_t count = HasPoints() ? PointCount() : 0;
        std::vector<long double> energies(count), v(count);
        for (size_t i = 0; i < count; ++i) {
            energies[i] = Energy(i);
            v[i] = values[i];
        }
        const std::vector<long double> slopes = Derivative::Of(energies, v);
        if (m_derivative.size() != count)
            m_derivative = PackedArray(count);
        for (size_t i = 0; i < count; ++i)
            m_derivative.Set(i, slopes[i]);
        m_derivativeGeneration = m_generation;
    }
    return m_derivative;
}

TXasObject::Extremes TXasObject::SeriesExtremes(TSeries series) const
{
    if (!HasPoints())
        return {};
    const PackedArray &values = SeriesValues(series);
    const auto [least, greatest] =
        ExtremesOf(values.size(), [&values](size_t i) { return values[i]; });
    return {least, greatest};
}

// The drawn line is looked at only at point lineAt, the curve at the first and the last point.
template <typename Better>
long double TXasObject::WithDrawnLines(long double extreme, Better better, size_t lineAt) const
{
    if (!HasPoints())
        return extreme;
    const auto consider = [&](long double v) {
        if (better(v, extreme))
            extreme = v;
    };
    if (m_settings.PlotNormPre)
        consider(PreLine(Energy(lineAt)));
    if (m_settings.PlotNormPost) {
        consider(PostCurve(Energy(0)));
        consider(PostCurve(Energy(PointCount() - 1)));
    }
    return extreme;
}

// The line is looked at only at the last point.
long double TXasObject::MinWithDrawnLines(long double minValue) const
{
    return WithDrawnLines(minValue, std::less<>(), HasPoints() ? PointCount() - 1 : 0);
}

// The line is looked at only at the first point.
long double TXasObject::MaxWithDrawnLines(long double maxValue) const
{
    return WithDrawnLines(maxValue, std::greater<>(), 0);
}

long double TXasObject::MinEnergy() const
{
    return EnergyExtremes().min;
}

long double TXasObject::MaxEnergy() const
{
    return EnergyExtremes().max;
}

long double TXasObject::MinValue() const
{
    return MinWithDrawnLines(PointValueExtremes().min);
}

long double TXasObject::MaxValue() const
{
    return MaxWithDrawnLines(PointValueExtremes().max);
}

void TXasObject::SetNumerator(int column, bool on)
{
    std::uint16_t set = m_settings.ZSelected;
    SetBit(set, column, on);
    Set(&TSpectrumSettings::ZSelected, set);
}
void TXasObject::SetDenominator(int column, bool on)
{
    std::uint16_t set = m_settings.NSelected;
    SetBit(set, column, on);
    Set(&TSpectrumSettings::NSelected, set);
}
bool TXasObject::IsNumerator(int column) const
{
    return HasBit(m_settings.ZSelected, column);
}
bool TXasObject::IsDenominator(int column) const
{
    return HasBit(m_settings.NSelected, column);
}

bool TXasObject::HasChosenColumn() const
{
    for (int c = 0; c < static_cast<int>(m_data->Columns.size()); ++c)
        if (IsNumerator(c) || IsDenominator(c))
            return true;
    return false;
}

// A long spectrum's two fits share the cores.
void TXasObject::UpdateFits()
{
    if (m_settings.NormMode != 0) {
        FitEdge();
        return;
    }
    const bool line = m_settings.NormPre || m_settings.PlotNormPre;
    const bool curve = m_settings.NormPost || m_settings.PlotNormPost;
    if (line && curve && ParallelTasks::WorthHelpers(PointCount())) {
        FitBothSideBySide();
        return;
    }
    if (line)
        FitPreLine();
    if (curve)
        FitPostCurve();
}

// Energies that never fall, with a finite first and last, are all finite, shifted too: rounding
// keeps their order.
bool TXasObject::EnergiesAscend(size_t begin, size_t end) const
{
    return begin < end && m_data->Values.FirstColumnAscending() &&
           FloatMath::IsFinite(UncheckedEnergy(begin)) &&
           FloatMath::IsFinite(UncheckedEnergy(end - 1));
}

// The first i of begin … end − 1 whose energy reaches bound or raises, as a loop in index order
// meets it. Where the energies ascend, those below the bound come first and none raises: halving
// the range finds the point without reading the rest.
ParallelTasks::Found TXasObject::FirstReaching(size_t begin, size_t end, long double bound) const
{
    const auto reaches = [this, bound](size_t i) { return !(Energy(i) < bound); };
    if (!EnergiesAscend(begin, end))
        return ParallelTasks::FindFirst(begin, end, reaches);
    while (begin < end) {
        const size_t middle = begin + (end - begin) / 2;
        if (reaches(middle))
            end = middle;
        else
            begin = middle + 1;
    }
    return {begin, nullptr};
}

// Points i0+1 … k: i0 is where the scan first reaches a, k where it then reaches b. The index
// moves before each point is taken, so the point at i0 is never used and the last one may be.
// Taking a point computes its energy and then its value: an energy that fails ends the range,
// and its error comes after those of the values before it. A long scan searches in parallel;
// the search for a begins at `from`, below which no point reaches a.
TXasObject::FitRange TXasObject::ScanFitRange(long double a, long double b, size_t from) const
{
    const size_t count = HasPoints() ? PointCount() : 0;
    if (count == 0)
        return {};
    const size_t h = count - 1;
    const ParallelTasks::Found start = FirstReaching(from, h, a);
    if (start.Error)
        std::rethrow_exception(start.Error);
    const size_t i = start.Index;
    if (i == h || !(Energy(i) < b))
        return {i + 1, i + 1, nullptr};
    const ParallelTasks::Found end = FirstReaching(i + 1, h + 1, b);
    if (end.Error)
        return {i + 1, end.Index, end.Error};
    return {i + 1, std::min(end.Index + 1, h + 1), nullptr};
}

// The un-normalised values of the fit range's points, which the fits take whatever the
// spectrum's corrections; raises as taking the points one after the other would. They stay in
// the samples' store while the ratio settings and the data do, for the next fits and values.
void TXasObject::FitSamples(const FitRange &range)
{
    if (!SameRatios(m_ratioSettings, m_settings)) {
        m_ratioSpans.clear();
        m_ratioSettings = m_settings;
    }
    const auto held = [&range](const RatioSpan &span) {
        return span.first <= range.first && range.last <= span.last;
    };
    if (std::none_of(m_ratioSpans.begin(), m_ratioSpans.end(), held)) {
        ComputeInParts(range.first, range.last, m_samples, [this](size_t i) { return Ratio(i); });
        // The last fits' spans are kept, so that the values look through a few at most.
        if (m_ratioSpans.size() == KeptRatioSpans)
            m_ratioSpans.erase(m_ratioSpans.begin());
        m_ratioSpans.push_back({range.first, range.last});
    }
    if (range.energyError)
        std::rethrow_exception(range.energyError);
}

TXasObject::FitRange TXasObject::PreLineRange() const
{
    return ScanFitRange(m_settings.NormPreRangeA, m_settings.NormPreRangeB);
}

TXasObject::FitRange TXasObject::PostCurveRange(size_t from) const
{
    return ScanFitRange(m_settings.NormPostRangeA, m_settings.NormPostRangeB, from);
}

// The line's search has taken every point before its range's last one without an error and
// found each below one of the line's bounds: where the curve starts above both, its search
// begins there.
size_t TXasObject::CurveSearchStart(const FitRange &lineRange) const
{
    const TSpectrumSettings &s = m_settings;
    const bool above = s.NormPostRangeA >= s.NormPreRangeA && s.NormPostRangeA >= s.NormPreRangeB;
    return above && lineRange.last > 0 ? lineRange.last - 1 : 0;
}

// The samples are where FitSamples left them.
LeastSquares::Line TXasObject::LineThrough(const FitRange &range) const
{
    return LeastSquares::FitLine(
        range.last - range.first, [&](size_t j) { return Energy(range.first + j); },
        [&](size_t j) { return m_samples[range.first + j]; });
}

LeastSquares::Parabola TXasObject::ParabolaThrough(const FitRange &range) const
{
    return LeastSquares::FitParabola(
        range.last - range.first, [&](size_t j) { return Energy(range.first + j); },
        [&](size_t j) { return m_samples[range.first + j]; });
}

void TXasObject::TakeLine(const LeastSquares::Line &line)
{
    TSpectrumSettings fitted = m_settings;
    fitted.PreSlope = line.slope;
    fitted.PreIntercept = line.intercept;
    SetSettings(fitted);
}

void TXasObject::TakeParabola(const LeastSquares::Parabola &p)
{
    TSpectrumSettings fitted = m_settings;
    fitted.PostC2 = p.c2;
    fitted.PostC1 = p.c1;
    fitted.PostC0 = p.c0;
    SetSettings(fitted);
}

void TXasObject::FitPreLine()
{
    const FitRange range = PreLineRange();
    FitSamples(range);
    TakeLine(LineThrough(range));
}

void TXasObject::FitPostCurve()
{
    const FitRange range = PostCurveRange();
    FitSamples(range);
    TakeParabola(ParabolaThrough(range));
}

// The line's sums run beside the curve's samples where the two ranges share no point, and the
// curve's two passes of sums side by side (the ranges and samples in parallel parts). The errors
// are those of fitting the line and then the curve: the line's first, and the line is taken
// before an error of the curve is raised.
void TXasObject::FitBothSideBySide()
{
    const FitRange lineRange = PreLineRange();
    FitSamples(lineRange);
    std::exception_ptr curveError;
    FitRange curveRange;
    try {
        curveRange = PostCurveRange(CurveSearchStart(lineRange));
    } catch (...) {
        curveError = std::current_exception();
    }
    const auto curveSamples = [&] {
        if (curveError)
            return;
        try {
            FitSamples(curveRange);
        } catch (...) {
            curveError = std::current_exception();
        }
    };
    LeastSquares::Line line;
    const bool apart = lineRange.last <= curveRange.first || curveRange.last <= lineRange.first;
    if (apart) {
        ParallelTasks::Run(
            2,
            [&](size_t k) {
                if (k == 0)
                    curveSamples();
                else
                    line = LineThrough(lineRange);
            },
            PointCount());
    } else {
        line = LineThrough(lineRange);
        curveSamples();
    }
    TakeLine(line);
    if (curveError)
        std::rethrow_exception(curveError);
    const size_t m = curveRange.last - curveRange.first;
    const auto x = [&](size_t j) { return Energy(curveRange.first + j); };
    LeastSquares::PowerSums powers;
    LeastSquares::MomentSums moments;
    ParallelTasks::Run(
        2,
        [&](size_t k) {
            if (k == 0)
                powers = LeastSquares::SumPowers(m, x);
            else
                moments = LeastSquares::SumMoments(
                    m, x, [&](size_t j) { return m_samples[curveRange.first + j]; });
        },
        PointCount());
    TakeParabola(LeastSquares::ParabolaFromSums(m, powers, moments));
}

EdgeParameters TXasObject::EdgeParametersSet() const
{
    const TSpectrumSettings &s = m_settings;
    return {s.E0, s.PreEdge1, s.PreEdge2, s.NormEdge1, s.NormEdge2, s.NormOrder};
}

TSpectrumSettings TXasObject::FittedCoefficients() const
{
    TSpectrumSettings s = m_settings;
    if (s.NormMode == 0)
        return s;
    s.PreSlope = m_edge.PreEdge.Slope();
    s.PreIntercept = m_edge.PreEdge.Offset();
    const auto post = m_edge.PostEdge.PowerCoefficients();
    s.PostC2 = post[2];
    s.PostC1 = post[1];
    s.PostC0 = post[0];
    return s;
}

// Every point's un-normalised value, taken as the fits take their samples.
void TXasObject::FitEdge()
{
    const size_t count = HasPoints() ? PointCount() : 0;
    FitSamples({0, count, nullptr});
    EdgePoints::Numbers energies(count), values(count);
    const TValueTable &table = Data().Values;
    const long double shift = m_settings.Shift;
    // Each stretch checks its points as it copies them (a measured scan is finite and ascending),
    // against the energy before it as computed again; the rare other scan is checked once more.
    std::atomic<bool> disordered{false}, repeats{false};
    ParallelTasks::ForEachStretch(count, [&](size_t first, size_t last) {
        bool ordered = true, repeated = false;
        long double previous = first > 0 ? table[first - 1][0] + shift : 0.0L;
        for (size_t i = first; i < last; ++i) {
            const long double e = table[i][0] + shift, v = m_samples[i];
            energies[i] = e;
            values[i] = v;
            ordered = ordered && FloatMath::IsFinite(e) && FloatMath::IsFinite(v) &&
                      (i == 0 || !(e < previous));
            repeated = repeated || (i > 0 && EdgePoints::Repeats(previous, e));
            previous = e;
        }
        if (!ordered)
            disordered.store(true, std::memory_order_relaxed);
        if (repeated)
            repeats.store(true, std::memory_order_relaxed);
    });
    EdgePoints points =
        disordered ? EdgePoints::From(std::move(energies), std::move(values))
                   : EdgePoints::FromAscending(std::move(energies), std::move(values), repeats);
    TakeEdge(EdgeNormalisation::Normalise(points, EdgeParametersSet()));
}

// Only the edge-step modes compute their values from the result; in the design's mode it is
// drawn (E0 in the derivative) but changes no value.
void TXasObject::TakeEdge(const EdgeResult &edge)
{
    m_edgeFitted = true;
    if (m_edge == edge)
        return;
    m_edge = edge;
    if (m_settings.NormMode != 0)
        ++m_generation;
}

// Lines first, so that the spectrum's own curve lies over them.
void TXasObject::Draw(ICanvas &canvas, TColor color, long double energyOffset,
                      long double valueOffset, long double energyScale, long double valueScale,
                      TSeries series) const
{
    if (!HasPoints())
        return;
    TCurveDrawing drawing(canvas, {energyOffset, valueOffset, energyScale, valueScale});
    const size_t last = PointCount() - 1;
    const auto energy = [this](size_t i) { return Energy(i); };
    if (series == TSeries::Derivative) {
        const PackedArray &slopes = SeriesValues(series);
        if (m_edgeFitted) {
            const Extremes range = SeriesExtremes(series);
            drawing.DrawSegment(color, m_edge.E0, range.min, m_edge.E0, range.max);
        }
        drawing.DrawCurve(color, PointCount(), energy, [&slopes](size_t i) { return slopes[i]; });
        return;
    }
    if (m_settings.PlotNormPre)
        drawing.DrawSegment(clBlack, Energy(0), PreLine(Energy(0)), Energy(last),
                            PreLine(Energy(last)));
    if (m_settings.PlotNormPost)
        drawing.DrawCurve(clBlack, PointCount(), energy,
                          [this](size_t i) { return PostCurve(Energy(i)); });
    const PackedArray &values = Values();
    drawing.DrawCurve(color, PointCount(), energy, [&values](size_t i) { return values[i]; });
}

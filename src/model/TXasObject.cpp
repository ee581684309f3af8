#include "TXasObject.h"

#include "LeastSquares.h"
#include "PathNames.h"
#include "TCurveDrawing.h"
#include "platform/FloatMath.h"
#include "platform/ParallelTasks.h"
#include "platform/PhysicalMemory.h"

#include <algorithm>
#include <bit>
#include <functional>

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

long double PostPolynomial(const TXasObject &xas, long double x)
{
    return Finite(xas.PostC2 * (x * x) + xas.PostC1 * x + xas.PostC0);
}

// The fits sample un-normalised values: both corrections are off while they run and come
// back on every exit.
class NormalisationsOff
{
public:
    explicit NormalisationsOff(TXasObject &xas)
        : m_xas(xas), m_pre(xas.NormPre), m_post(xas.NormPost)
    {
        xas.NormPre = false;
        xas.NormPost = false;
    }
    ~NormalisationsOff()
    {
        m_xas.NormPre = m_pre;
        m_xas.NormPost = m_post;
    }
    NormalisationsOff(const NormalisationsOff &) = delete;
    NormalisationsOff &operator=(const NormalisationsOff &) = delete;

private:
    TXasObject &m_xas;
    bool m_pre;
    bool m_post;
};

} // namespace

TXasObject::TXasObject(const std::string &fileName, const std::string &scanKey)
    : TXasObject(fileName, ScanFiles::ReadScan(fileName, scanKey))
{
}

TXasObject::TXasObject(const std::string &fileName, TScan scan)
    : FileName(fileName), ScanKey(std::move(scan.Key)), Data(std::move(scan.Data))
{
    // The values are stored beside the table; both together must fit the machine.
    PhysicalMemory::RequireRoomFor(Data->Values.RowCount(),
                                   (Data->Values.ColumnCount() + 1) * sizeof(long double));
    ValueCache = LargeArray<long double>(Data->Values.RowCount());
}

std::string TXasObject::DisplayName() const
{
    const std::string name = PathNames::NameOfPath(FileName);
    return ScanKey.empty() ? name : name + " " + ScanKey;
}

// Numerator sum over denominator sum after ln and negation; an empty set counts as 1.
long double TXasObject::Ratio(size_t i) const
{
    const long double *row = Data->Values[i];
    const size_t columns = std::min<size_t>(Data->Columns.size(), MaxSetColumns);
    const unsigned present = (1u << columns) - 1u;
    long double z = 0.0L;
    long double n = 0.0L;
    // Only the selected columns, in ascending order.
    for (unsigned used = (ZSelected | NSelected) & present; used != 0; used &= used - 1u) {
        const int c = std::countr_zero(used);
        if (HasBit(ZSelected, c))
            z += row[c];
        if (HasBit(NSelected, c))
            n += row[c];
    }
    if (NSelected == 0)
        n = 1.0L;
    if (ZSelected == 0)
        z = 1.0L;
    long double v = Divide(Finite(z), Finite(n));
    if (Ln)
        v = FloatMath::Ln(v);
    if (Negate)
        v = v * -1.0L;
    return v;
}

long double TXasObject::ComputedValue(size_t i) const
{
    long double v = Ratio(i);
    if (NormPre) {
        const long double e = Energy(i);
        const long double line = PreLine(e);
        v = Finite(v - line);
        if (NormPost) // PostCurve(e), reusing the line
            v = Divide(v, Finite(PostPolynomial(*this, e) - line));
    }
    return v;
}

long double TXasObject::Value(size_t i)
{
    if (UseCache)
        return ValueCache[i];
    const long double v = ComputedValue(i);
    if (!StoredValuesCurrent())
        m_storedFor.reset();
    ValueCache[i] = v;
    return v;
}

void TXasObject::ComputeValues(size_t first, size_t last)
{
    if (UseCache || first >= last)
        return;
    if (!StoredValuesCurrent())
        m_storedFor.reset();
    const size_t count = last - first;
    const size_t parts = ParallelTasks::TaskCount(count);
    ParallelTasks::Run(parts, [&](size_t k) {
        const size_t end = first + count * (k + 1) / parts;
        for (size_t i = first + count * k / parts; i < end; ++i)
            ValueCache[i] = ComputedValue(i);
    });
    if (first == 0 && last == PointCount())
        m_storedFor = *this;
}

bool TXasObject::StoredValuesCurrent() const
{
    return m_storedFor && *m_storedFor == *this;
}

long double TXasObject::PreLine(long double x) const
{
    return Finite(PreSlope * x + PreIntercept);
}

long double TXasObject::PostCurve(long double x) const
{
    long double y = PostPolynomial(*this, x);
    if (NormPre)
        y = Finite(y - PreLine(x));
    return y;
}

// Row order, replacing the extreme only on a strict improvement.
template <typename Better> long double TXasObject::EnergyExtreme(Better better) const
{
    if (!HasPoints())
        return 0.0L;
    long double r = Energy(0);
    for (size_t i = 1; i < PointCount(); ++i)
        if (const long double e = Energy(i); better(e, r))
            r = e;
    return r;
}

// The drawn line is looked at only at point lineAt, the curve at the first and the last point.
template <typename Better> long double TXasObject::ValueExtreme(Better better, size_t lineAt)
{
    if (!HasPoints())
        return 0.0L;
    const size_t last = PointCount() - 1;
    ComputeValues(0, PointCount());
    long double r = ValueCache[0];
    for (size_t i = 1; i <= last; ++i)
        if (better(ValueCache[i], r))
            r = ValueCache[i];
    const auto consider = [&](long double v) {
        if (better(v, r))
            r = v;
    };
    if (PlotNormPre)
        consider(PreLine(Energy(lineAt)));
    if (PlotNormPost) {
        consider(PostCurve(Energy(0)));
        consider(PostCurve(Energy(last)));
    }
    return r;
}

long double TXasObject::MinEnergy() const
{
    return EnergyExtreme(std::less<>());
}

long double TXasObject::MaxEnergy() const
{
    return EnergyExtreme(std::greater<>());
}

// The line is looked at only at the last point.
long double TXasObject::MinValue()
{
    return ValueExtreme(std::less<>(), HasPoints() ? PointCount() - 1 : 0);
}

// The line is looked at only at the first point.
long double TXasObject::MaxValue()
{
    return ValueExtreme(std::greater<>(), 0);
}

void TXasObject::SetNumerator(int column, bool on)
{
    SetBit(ZSelected, column, on);
}
void TXasObject::SetDenominator(int column, bool on)
{
    SetBit(NSelected, column, on);
}
bool TXasObject::IsNumerator(int column) const
{
    return HasBit(ZSelected, column);
}
bool TXasObject::IsDenominator(int column) const
{
    return HasBit(NSelected, column);
}

bool TXasObject::HasChosenColumn() const
{
    for (int c = 0; c < static_cast<int>(Data->Columns.size()); ++c)
        if (IsNumerator(c) || IsDenominator(c))
            return true;
    return false;
}

void TXasObject::UpdateFits()
{
    if (NormPre || PlotNormPre)
        FitPreLine();
    if (NormPost || PlotNormPost)
        FitPostCurve();
}

// Points i0+1 … k: i0 is where the scan first reaches a, k where it then reaches b. The index
// moves before each point is taken, so the point at i0 is never used and the last one may be.
// Taking a point computes its energy and then its value: an energy that fails ends the range,
// and its error comes after those of the values before it.
TXasObject::FitRange TXasObject::ScanFitRange(long double a, long double b) const
{
    const size_t count = HasPoints() ? PointCount() : 0;
    if (count == 0)
        return {};
    const size_t h = count - 1;
    size_t i = 0;
    while (i < h && Energy(i) < a)
        ++i;
    FitRange range{i + 1, i + 1, nullptr};
    for (long double energy = i < h ? Energy(i) : 0.0L; range.last - 1 < h && energy < b;
         ++range.last) {
        try {
            energy = Energy(range.last);
        } catch (...) {
            range.energyError = std::current_exception();
            break;
        }
    }
    return range;
}

// The fit range's points with their values computed (and stored), raising as taking them one
// after the other would.
TXasObject::FitRange TXasObject::FitPoints(long double a, long double b)
{
    const FitRange range = ScanFitRange(a, b);
    ComputeValues(range.first, range.last);
    if (range.energyError)
        std::rethrow_exception(range.energyError);
    return range;
}

void TXasObject::FitPreLine()
{
    NormalisationsOff off(*this);
    const FitRange range = FitPoints(NormPreRangeA, NormPreRangeB);
    const LeastSquares::Line line = LeastSquares::FitLine(
        range.last - range.first, [&](size_t j) { return Energy(range.first + j); },
        [&](size_t j) { return ValueCache[range.first + j]; });
    PreSlope = line.slope;
    PreIntercept = line.intercept;
}

void TXasObject::FitPostCurve()
{
    NormalisationsOff off(*this);
    const FitRange range = FitPoints(NormPostRangeA, NormPostRangeB);
    const LeastSquares::Parabola p = LeastSquares::FitParabola(
        range.last - range.first, [&](size_t j) { return Energy(range.first + j); },
        [&](size_t j) { return ValueCache[range.first + j]; });
    PostC2 = p.c2;
    PostC1 = p.c1;
    PostC0 = p.c0;
}

// Lines first, so that the spectrum's own curve lies over them.
void TXasObject::Draw(ICanvas &canvas, TColor color, long double energyOffset,
                      long double valueOffset, long double energyScale, long double valueScale)
{
    if (!HasPoints())
        return;
    TCurveDrawing drawing(canvas, {energyOffset, valueOffset, energyScale, valueScale});
    const size_t last = PointCount() - 1;
    const auto energy = [this](size_t i) { return Energy(i); };
    if (PlotNormPre)
        drawing.DrawSegment(clBlack, Energy(0), PreLine(Energy(0)), Energy(last),
                            PreLine(Energy(last)));
    if (PlotNormPost)
        drawing.DrawCurve(clBlack, PointCount(), energy,
                          [this](size_t i) { return PostCurve(Energy(i)); });
    drawing.DrawCurve(color, PointCount(), energy, [this](size_t i) { return Value(i); });
}

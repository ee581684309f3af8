#include "TXasObject.h"

#include "LeastSquares.h"
#include "ProjectFile.h"
#include "TCurveDrawing.h"
#include "platform/FloatMath.h"
#include "platform/LargePages.h"
#include "platform/TIniFile.h"

#include <algorithm>
#include <bit>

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

void ReserveLarge(std::vector<long double> &v, size_t count)
{
    v.reserve(count);
    LargePages::Prefer(v.data(), v.capacity() * sizeof(long double));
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

TXasObject::TXasObject(const std::string &fileName)
    : FileName(fileName), Data(std::make_unique<TXasData>(fileName))
{
    ValueCache.reserve(Data->Values.RowCount());
    LargePages::Prefer(ValueCache.data(), ValueCache.capacity() * sizeof(long double));
    ValueCache.assign(Data->Values.RowCount(), 0.0L);
}

std::unique_ptr<TXasObject> TXasObject::CreateFromIni(const std::string &iniFileName,
                                                      const std::string &section)
{
    return ProjectFile::ReadSection(TIniFile(iniFileName), section);
}

void TXasObject::SaveToIni(const std::string &iniFileName, const std::string &section) const
{
    TIniFile ini(iniFileName);
    ProjectFile::WriteSection(*this, ini, section);
    ini.UpdateFile();
}

long double TXasObject::Energy(size_t i) const
{
    const long double column0 = Data->Columns.empty() ? 0.0L : Data->Values[i][0];
    return Finite(column0 + Shift);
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

long double TXasObject::Value(size_t i)
{
    if (UseCache)
        return ValueCache[i];
    long double v = Ratio(i);
    if (NormPre) {
        const long double e = Energy(i);
        const long double line = PreLine(e);
        v = Finite(v - line);
        if (NormPost) // PostCurve(e), reusing the line
            v = Divide(v, Finite(PostPolynomial(*this, e) - line));
    }
    ValueCache[i] = v;
    return v;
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

long double TXasObject::MinEnergy() const
{
    if (!HasPoints())
        return 0.0L;
    long double r = Energy(0);
    for (size_t i = 1; i < PointCount(); ++i)
        r = std::min(r, Energy(i));
    return r;
}

long double TXasObject::MaxEnergy() const
{
    if (!HasPoints())
        return 0.0L;
    long double r = Energy(0);
    for (size_t i = 1; i < PointCount(); ++i)
        r = std::max(r, Energy(i));
    return r;
}

// The drawn line is looked at only at the last point, the curve at the first and the last.
long double TXasObject::MinValue()
{
    if (!HasPoints())
        return 0.0L;
    const size_t last = PointCount() - 1;
    long double r = Value(0);
    for (size_t i = 1; i <= last; ++i)
        r = std::min(r, Value(i));
    if (PlotNormPre)
        r = std::min(r, PreLine(Energy(last)));
    if (PlotNormPost) {
        r = std::min(r, PostCurve(Energy(0)));
        r = std::min(r, PostCurve(Energy(last)));
    }
    return r;
}

// The drawn line is looked at only at the first point, the curve at the first and the last.
long double TXasObject::MaxValue()
{
    if (!HasPoints())
        return 0.0L;
    const size_t last = PointCount() - 1;
    long double r = Value(0);
    for (size_t i = 1; i <= last; ++i)
        r = std::max(r, Value(i));
    if (PlotNormPre)
        r = std::max(r, PreLine(Energy(0)));
    if (PlotNormPost) {
        r = std::max(r, PostCurve(Energy(0)));
        r = std::max(r, PostCurve(Energy(last)));
    }
    return r;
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

void TXasObject::UpdateFits()
{
    if (NormPre || PlotNormPre)
        FitPreLine();
    if (NormPost || PlotNormPost)
        FitPostCurve();
}

// Points i0+1 … k: i0 is where the scan first reaches a, k where it then reaches b. The index
// moves before each point is taken, so the point at i0 is never used and the last one may be.
void TXasObject::CollectPoints(long double a, long double b, std::vector<long double> &x,
                               std::vector<long double> &y)
{
    const size_t count = HasPoints() ? PointCount() : 0;
    if (count == 0)
        return;
    const size_t h = count - 1;
    size_t i = 0;
    while (i < h && Energy(i) < a)
        ++i;
    // Room for every point the scan can still take: no copying as the range grows, and
    // reserved memory that stays unused costs nothing.
    ReserveLarge(x, h - i);
    ReserveLarge(y, h - i);
    // Each point's energy is computed once, taken with the point and then compared with b.
    long double energy = i < h ? Energy(i) : 0.0L;
    while (i < h && energy < b) {
        ++i;
        energy = Energy(i);
        x.push_back(energy);
        y.push_back(Value(i));
    }
}

void TXasObject::FitPreLine()
{
    NormalisationsOff off(*this);
    std::vector<long double> x, y;
    CollectPoints(NormPreRangeA, NormPreRangeB, x, y);
    const LeastSquares::Line line = LeastSquares::FitLine(x, y);
    PreSlope = line.slope;
    PreIntercept = line.intercept;
}

void TXasObject::FitPostCurve()
{
    NormalisationsOff off(*this);
    std::vector<long double> x, y;
    CollectPoints(NormPostRangeA, NormPostRangeB, x, y);
    const LeastSquares::Parabola p = LeastSquares::FitParabola(x, y);
    PostC2 = p.c2;
    PostC1 = p.c1;
    PostC0 = p.c0;
}

// Lines first, so that the spectrum's own curve lies over them.
void TXasObject::Draw(TBitmap &image, TColor color, long double energyOffset,
                      long double valueOffset, long double energyScale, long double valueScale)
{
    if (!HasPoints())
        return;
    TCurveDrawing drawing(image, {energyOffset, valueOffset, energyScale, valueScale});
    const size_t last = PointCount() - 1;
    const auto energy = [this](size_t i) { return Energy(i); };
    if (PlotNormPre)
        drawing.DrawSegment(clBlack, Energy(0), PreLine(Energy(0)), Energy(last),
                            PreLine(Energy(last)));
    if (PlotNormPost)
        drawing.DrawAveraged(clBlack, PointCount(), energy,
                             [this](size_t i) { return PostCurve(Energy(i)); });
    drawing.DrawAveraged(color, PointCount(), energy, [this](size_t i) { return Value(i); });
}

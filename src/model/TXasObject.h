#pragma once

#include "ScanFiles.h"
#include "TSpectrumSettings.h"
#include "TXasData.h"

#include "platform/FloatMath.h"
#include "platform/LargeArray.h"
#include "platform/TColor.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ICanvas;

// One spectrum: a measurement file, the user's processing settings and the fitted pre-edge
// line and post-edge curve (its TSpectrumSettings part). Point i is row i of the data; its
// energy is column 0 plus Shift, its value the ratio of the summed numerator and denominator
// columns, optionally taken ln of, negated, with the line subtracted and divided by the curve.
class TXasObject : public TSpectrumSettings
{
public:
    // Column sets hold columns 0 to 15; higher columns are never combined.
    static constexpr int MaxSetColumns = 16;

    // Reads the scan with the key from the file; an empty key reads its only table or first scan.
    explicit TXasObject(const std::string &fileName, const std::string &scanKey = {});
    // A spectrum of a scan already read from the file.
    TXasObject(const std::string &fileName, TScan scan);

    // The value of each point as last computed by Value (0 before).
    LargeArray<long double> ValueCache;
    std::string FileName;
    std::string ScanKey; // the scan of a SPEC or HDF5 file; empty for a file of one table
    std::unique_ptr<TXasData> Data;
    bool Selected = false; // the spectrum is plotted
    bool UseCache = false; // Value answers from ValueCache without computing

    // "<file name> <scan key>" (the file name alone without a key), as list and legend show it.
    std::string DisplayName() const;

    // Number of points (rows) and whether the spectrum has anything to plot at all.
    size_t PointCount() const { return Data->Values.RowCount(); }
    bool HasPoints() const { return PointCount() > 0 && !Data->Columns.empty(); }

    // Column 0 plus Shift (inline: the fits and the extremes call it for every point).
    long double Energy(size_t i) const
    {
        const long double column0 = Data->Columns.empty() ? 0.0L : Data->Values[i][0];
        return FloatMath::Finite(column0 + Shift);
    }
    // Computes the value of point i and stores it in ValueCache; the stored one with UseCache.
    long double Value(size_t i);
    // Value for the points first … last − 1, long stretches in parallel parts: raises the error
    // that calling Value in index order meets first, after storing the values before it.
    void ComputeValues(size_t first, size_t last);
    // Whether ValueCache holds the value of every point under the present settings and
    // coefficients, whoever computed them.
    bool StoredValuesCurrent() const;

    long double PreLine(long double x) const;
    long double PostCurve(long double x) const;

    // Extremes for the plot ranges; 0 for a spectrum without points. The value extremes take in
    // the drawn line and curve at the first and the last point, and compute every value.
    long double MinEnergy() const;
    long double MaxEnergy() const;
    long double MinValue();
    long double MaxValue();

    void SetNumerator(int column, bool on);
    void SetDenominator(int column, bool on);
    bool IsNumerator(int column) const;
    bool IsDenominator(int column) const;
    // Whether the numerator or the denominator holds at least one column of the file.
    bool HasChosenColumn() const;

    // Paints the pre-edge line and the post-edge curve (black, when switched on) and then the
    // spectrum's own curve in color; nothing for a spectrum without points.
    void Draw(ICanvas &canvas, TColor color, long double energyOffset, long double valueOffset,
              long double energyScale, long double valueScale);

    void UpdateFits();
    void FitPreLine();
    void FitPostCurve();

private:
    // Points first … last − 1 of a fit range, with the error that computing the energy of the
    // point after them raised, if any.
    struct FitRange
    {
        size_t first = 0;
        size_t last = 0;
        std::exception_ptr energyError;
    };

    long double Ratio(size_t i) const;
    long double ComputedValue(size_t i) const;
    template <typename Better> long double EnergyExtreme(Better better) const;
    template <typename Better> long double ValueExtreme(Better better, size_t lineAt);
    FitRange ScanFitRange(long double a, long double b) const;
    FitRange FitPoints(long double a, long double b);

    // The settings and coefficients under which every element of ValueCache was computed.
    std::optional<TSpectrumSettings> m_storedFor;
};

#pragma once

#include "TSpectrumSettings.h"
#include "TXasData.h"

#include "platform/TColor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TBitmap;

// One spectrum: a measurement file, the user's processing settings and the fitted pre-edge
// line and post-edge curve. Point i is row i of the data; its energy is column 0 plus Shift,
// its value the ratio of the summed numerator and denominator columns, optionally taken
// ln of, negated, with the line subtracted and divided by the curve.
class TXasObject
{
public:
    // Column sets hold columns 0 to 15; higher columns are never combined.
    static constexpr int MaxSetColumns = 16;

    explicit TXasObject(const std::string &fileName);
    // Reads the spectrum of one project file section: its measurement file, then its settings.
    static std::unique_ptr<TXasObject> CreateFromIni(const std::string &iniFileName,
                                                     const std::string &section);
    // Writes the settings into the section of the INI file, replacing keys of the same name.
    void SaveToIni(const std::string &iniFileName, const std::string &section) const;

    std::vector<long double> ValueCache;
    std::string FileName;
    std::unique_ptr<TXasData> Data;
    bool Selected = false;
    bool Ln = false;
    bool Negate = false;
    std::uint16_t ZSelected = 0;
    std::uint16_t NSelected = 0;
    bool NormPre = false;
    bool NormPost = false;
    bool UseCache = false;
    long double PreSlope = 0;
    long double PreIntercept = 0;
    long double PostC2 = 0;
    long double PostC1 = 0;
    long double PostC0 = 0;
    long double NormPreRangeA = 0;
    long double NormPreRangeB = 0;
    long double NormPostRangeA = 0;
    long double NormPostRangeB = 0;
    bool PlotNormPre = false;
    bool PlotNormPost = false;
    long double Shift = 0;
    // The settings and coefficients under which the last successful render stored ValueCache;
    // empty while the stored values may belong to other settings.
    std::optional<TSpectrumSettings> RenderedSettings;

    // Number of points (rows) and whether the spectrum has anything to plot at all.
    size_t PointCount() const { return Data->Values.RowCount(); }
    bool HasPoints() const { return PointCount() > 0 && !Data->Columns.empty(); }

    long double Energy(size_t i) const;
    long double Value(size_t i);
    long double PreLine(long double x) const;
    long double PostCurve(long double x) const;

    // Extremes for the plot ranges; 0 for a spectrum without points.
    long double MinEnergy() const;
    long double MaxEnergy() const;
    long double MinValue();
    long double MaxValue();

    void SetNumerator(int column, bool on);
    void SetDenominator(int column, bool on);
    bool IsNumerator(int column) const;
    bool IsDenominator(int column) const;

    // Paints the pre-edge line and the post-edge curve (black, when switched on) and then the
    // spectrum's own curve in color; nothing for a spectrum without points.
    void Draw(TBitmap &image, TColor color, long double energyOffset, long double valueOffset,
              long double energyScale, long double valueScale);

    void UpdateFits();
    void FitPreLine();
    void FitPostCurve();

private:
    long double Ratio(size_t i) const;
    void CollectPoints(long double a, long double b, std::vector<long double> &x,
                       std::vector<long double> &y);
};

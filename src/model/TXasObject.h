#pragma once

#include "EdgeNormalisation.h"
#include "LeastSquares.h"
#include "ScanFiles.h"
#include "TSeries.h"
#include "TSpectrumSettings.h"
#include "TXasData.h"

#include "platform/FloatMath.h"
#include "platform/PackedArray.h"
#include "platform/ParallelTasks.h"
#include "platform/TColor.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class ICanvas;

// One spectrum: a measurement file, the user's processing settings and the fitted pre-edge
// line and post-edge curve (its TSpectrumSettings). Point i is row i of the data; its energy is
// column 0 plus Shift, its value the ratio of the summed numerator and denominator columns,
// optionally taken ln of, negated, with the line subtracted and divided by the curve.
//
// The settings change only through the setters, which count every change in a generation; the
// stored values belong to the generation they were computed under and are computed again when
// they are read after it moved.
class TXasObject
{
public:
    // Column sets hold columns 0 to 15; higher columns are never combined.
    static constexpr int MaxSetColumns = 16;

    // Reads the scan with the key from the file; an empty key reads its only table or first scan.
    // `columns` as ScanFiles::ReadScan: fewer for a spectrum whose column sets stay as they are.
    // A scan that lost columns to damage (an HDF5 file) raises its warning as EInOutError.
    explicit TXasObject(const std::string &fileName, const std::string &scanKey = {},
                        size_t columns = TXasData::AllColumns);
    // A spectrum of a scan already read from the file.
    TXasObject(const std::string &fileName, TScan scan);

    // A spectrum like this one, sharing its data: the same names, selection, settings, edge,
    // removed rows and merge members; its values are computed afresh when read. A change tried
    // on the copy leaves this spectrum as it is.
    std::unique_ptr<TXasObject> Copy() const;

    const std::string &FileName() const { return m_fileName; }
    void SetFileName(std::string fileName) { m_fileName = std::move(fileName); }
    // The scan of a multi-scan text or HDF5 file; empty for a file of one table.
    const std::string &ScanKey() const { return m_scanKey; }
    // What every computation reads: the measurement's table, or the mean a merge computed,
    // without the removed rows.
    const TXasData &Data() const { return *m_data; }
    // The spectrum is plotted.
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // The spectra this one is the mean of, in member order; empty for a measured spectrum.
    std::vector<TXasObject *> MergeMembers;

    // "<file name> <scan key>" (the file name alone without a key), as list and legend show it;
    // "Mittel aus <members>" for a merge, the first three named ("Mittel" for a merge).
    std::string DisplayName() const;
    // Where the data comes from, as exports name it: the file, or a merge's DisplayName.
    std::string SourceName() const { return MergeMembers.empty() ? m_fileName : DisplayName(); }

    // Rows of the source (measurement or merge) left out of Data, ascending; none by default.
    const std::vector<size_t> &RemovedRows() const { return m_removedRows; }
    // Leaves out the rows (taken as a set, rows beyond the source ignored), all others back in.
    void SetRemovedRows(std::vector<size_t> rows);
    // The source's row of point i.
    size_t RowNumber(size_t i) const;
    // New source data, such as a merge computed again; the removed rows stay removed.
    void ReplaceSource(std::unique_ptr<TXasData> data);

    const TSpectrumSettings &Settings() const { return m_settings; }
    // A new generation when anything differs from the present settings.
    void SetSettings(const TSpectrumSettings &settings);
    // One setting or coefficient, as SetSettings.
    template <typename T> void Set(T TSpectrumSettings::*member, std::type_identity_t<T> value)
    {
        if (m_settings.*member == value)
            return;
        m_settings.*member = value;
        ++m_generation;
    }

    // Number of points (rows) and whether the spectrum has anything to plot at all.
    size_t PointCount() const { return m_data->Values.RowCount(); }
    bool HasPoints() const { return PointCount() > 0 && !m_data->Columns.empty(); }

    // The value of point i before the pre-edge line and the post-edge curve: the ratio after
    // ln and negation.
    long double UnnormalisedValue(size_t i) const { return Ratio(i); }

    // Column 0 plus Shift (inline: the fits and the extremes call it for every point).
    long double Energy(size_t i) const { return FloatMath::Finite(UncheckedEnergy(i)); }
    // The value of point i under the present settings: the stored one while the stored values
    // are current, otherwise computed (and not stored).
    long double Value(size_t i) const { return ValuesCurrent() ? m_values[i] : ComputedValue(i); }
    // Every point's value under the present settings, computed first when they are not current.
    const PackedArray &Values() const;
    // Computes and stores every value unless they are current, long spectra in parallel parts:
    // raises the error that computing them in index order meets first. The stored values are a
    // cache of what the settings give, filled on reading by one thread at a time.
    void ComputeValues() const;
    // The points of a series: the values, or their derivative over the energies, computed from
    // the values when read and kept while they are current. A repeated energy raises the
    // floating-point errors in the derivative.
    const PackedArray &SeriesValues(TSeries series) const;
    // Point i of a series; the value as Value(i).
    long double SeriesValue(TSeries series, size_t i) const
    {
        return series == TSeries::Value ? Value(i) : SeriesValues(series)[i];
    }
    // Whether the stored values belong to the present settings and coefficients.
    bool ValuesCurrent() const { return m_valuesGeneration == m_generation; }
    // The next reading of the values and the next fits' samples compute them afresh, as a full
    // render wants.
    void DiscardValues()
    {
        m_valuesGeneration = NoGeneration;
        m_ratioSpans.clear();
    }

    // The drawn pre-edge line and post-edge curve: the design's, or in an edge-step mode the
    // pre-edge line and the post-edge curve of that normalisation, both in the un-normalised value.
    long double PreLine(long double x) const;
    long double PostCurve(long double x) const;

    // Extremes for the plot ranges; 0 for a spectrum without points. The value extremes take in
    // the drawn line and curve at the first and the last point, and read every value.
    long double MinEnergy() const;
    long double MaxEnergy() const;
    long double MinValue() const;
    long double MaxValue() const;
    // The four in that order, each handed to take once known (an error leaves those before it
    // taken), from one pass over the energies and one over the values.
    // The derivative's extremes leave out the drawn line and curve, which it does not show.
    template <typename Take> void TakeExtremes(Take take, TSeries series = TSeries::Value) const
    {
        const Extremes energies = EnergyExtremes();
        take(energies.min);
        take(energies.max);
        if (series == TSeries::Derivative) {
            const Extremes slopes = SeriesExtremes(series);
            take(slopes.min);
            take(slopes.max);
            return;
        }
        const Extremes values = PointValueExtremes();
        take(MinWithDrawnLines(values.min));
        take(MaxWithDrawnLines(values.max));
    }

    void SetNumerator(int column, bool on);
    void SetDenominator(int column, bool on);
    bool IsNumerator(int column) const;
    bool IsDenominator(int column) const;
    // Whether the numerator or the denominator holds at least one column of the file.
    bool HasChosenColumn() const;

    // Paints the pre-edge line and the post-edge curve (black, when switched on) and then the
    // spectrum's own curve in color from its values; nothing for a spectrum without points.
    // The derivative is drawn alone, with a vertical line in its colour at E0 (of the last
    // FitEdge) over the derivative's range.
    void Draw(ICanvas &canvas, TColor color, long double energyOffset, long double valueOffset,
              long double energyScale, long double valueScale,
              TSeries series = TSeries::Value) const;

    // The fits of the present mode: the line and the curve as switched on, or the edge-step
    // normalisation (FitEdge) in modes 1 and 2.
    void UpdateFits();
    void FitPreLine();
    void FitPostCurve();
    // E0, the ranges, the fits and the edge step from the un-normalised values and the user's
    // parameters, whatever the mode; the result stays until the next FitEdge.
    void FitEdge();
    const EdgeResult &Edge() const { return m_edge; }
    bool EdgeFitted() const { return m_edgeFitted; }
    EdgeParameters EdgeParametersSet() const;
    // The settings with the coefficients of the present mode's fits: the design's, or in modes 1
    // and 2 the edge normalisation's pre-edge line and its post-edge polynomial (fitted to the
    // value less that line) up to x², in the energy itself.
    TSpectrumSettings FittedCoefficients() const;

private:
    static constexpr std::uint64_t NoGeneration = ~std::uint64_t{0};

    TXasObject(const TXasObject &other);

    // Points first … last − 1 of a fit range, with the error that computing the energy of the
    // point after them raised, if any.
    struct FitRange
    {
        size_t first = 0;
        size_t last = 0;
        std::exception_ptr energyError;
    };

    struct Extremes
    {
        long double min = 0.0L;
        long double max = 0.0L;
    };

    // Points first … last − 1 whose ratio m_samples holds, left there by a fit.
    struct RatioSpan
    {
        size_t first = 0;
        size_t last = 0;
    };

    long double Ratio(size_t i) const;
    static bool SameRatios(const TSpectrumSettings &a, const TSpectrumSettings &b);
    long double Normalised(long double ratio, size_t i) const;
    long double ComputedValue(size_t i) const { return Normalised(Ratio(i), i); }
    Extremes EnergyExtremes() const;
    Extremes PointValueExtremes() const;
    Extremes SeriesExtremes(TSeries series) const;
    long double MinWithDrawnLines(long double minValue) const;
    long double MaxWithDrawnLines(long double maxValue) const;
    template <typename Better>
    long double WithDrawnLines(long double extreme, Better better, size_t lineAt) const;
    long double UncheckedEnergy(size_t i) const
    {
        const long double column0 = m_data->Columns.empty() ? 0.0L : m_data->Values[i][0];
        return column0 + m_settings.Shift;
    }
    bool EnergiesAscend(size_t begin, size_t end) const;
    ParallelTasks::Found FirstReaching(size_t begin, size_t end, long double bound) const;
    FitRange ScanFitRange(long double a, long double b, size_t from = 0) const;
    void FitSamples(const FitRange &range);
    FitRange PreLineRange() const;
    FitRange PostCurveRange(size_t from = 0) const;
    size_t CurveSearchStart(const FitRange &lineRange) const;
    LeastSquares::Line LineThrough(const FitRange &range) const;
    LeastSquares::Parabola ParabolaThrough(const FitRange &range) const;
    void TakeLine(const LeastSquares::Line &line);
    void TakeParabola(const LeastSquares::Parabola &parabola);
    void FitBothSideBySide();
    void TakeEdge(const EdgeResult &edge);
    static bool InRatioSpan(const std::vector<RatioSpan> &spans, size_t i);

    void TakeData(std::shared_ptr<const TXasData> data);

    std::string m_fileName;
    std::string m_scanKey;
    // Shared with the copies, which never change it.
    std::shared_ptr<const TXasData> m_data;
    bool m_selected = false;
    // The source's whole table while rows are removed from Data; empty otherwise.
    std::shared_ptr<const TXasData> m_source;
    std::vector<size_t> m_removedRows;
    TSpectrumSettings m_settings;
    // Counts the changes of m_settings; m_values hold the values of m_valuesGeneration.
    std::uint64_t m_generation = 0;
    mutable std::uint64_t m_valuesGeneration = NoGeneration;
    mutable PackedArray m_values;
    // The fits' samples, the ratios of the points of m_ratioSpans under the ratio settings of
    // m_ratioSettings: the values computed next normalise those instead of computing them again.
    static constexpr size_t KeptRatioSpans = 2; // the line's and the curve's
    PackedArray m_samples;
    std::vector<RatioSpan> m_ratioSpans;
    TSpectrumSettings m_ratioSettings;
    EdgeResult m_edge;
    bool m_edgeFitted = false;
    // The values' derivative, of the values of m_derivativeGeneration.
    mutable PackedArray m_derivative;
    mutable std::uint64_t m_derivativeGeneration = NoGeneration;
};

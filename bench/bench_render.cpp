// Rendering ten selected spectra of 100,000 points each, with both normalisations on, at 500 %
// (3000 × 2000): the whole render, a zoom re-render that reuses the stored values, and each step
// of the render on its own (fits, value ranges, background and axes, curves, legend).

#include "model/PathNames.h"
#include "model/TPlotAxes.h"
#include "model/TPlotRenderer.h"
#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "platform/TBitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kSpectra = 10;
// The energies run from 6900.00 to 7899.99 in steps of 0.01, so a change here also moves the upper
// end of the scan, which has to stay above the post-edge range set in NormalisedSpectrum.
constexpr size_t kPoints = 100000;
constexpr int kZoomPercent = 500;

// Energy, I0 and I1 of a K edge near 7112 eV, shifted a little from spectrum to spectrum.
std::string WriteMeasurementFile(int index)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("ondulis_bench_render_" + std::to_string(index) + ".txt");
    std::ofstream out(path, std::ios::binary);
    out << "%c\r\nbenchmark\r\n%d\r\nCol 1 Energy eV\r\nCol 2 I0 a\r\nCol 3 I1 a\r\n"
           "   Energy I0 I1\r\n";
    char line[128];
    for (size_t i = 0; i < kPoints; ++i) {
        const double energy = 6900.0 + 0.01 * static_cast<double>(i);
        // A smooth step from 0 to 1 with its middle at 7112 + index. It makes ln(I0 / I1) rise
        // from 0.3 + 0.05 * index to 0.8 above that: from 0.3 to 1.1 for index 0, from 0.75 to
        // 1.55 for index 9, so the ten curves do not coincide.
        const double edge = 1.0 / (1.0 + std::exp(-(energy - 7112.0 - index) / 2.0));
        const double i0 = 1.2e5 + 800.0 * std::sin(0.017 * static_cast<double>(i));
        const double i1 = i0 * std::exp(-(0.3 + 0.05 * index + 0.8 * edge));
        const int n = std::snprintf(line, sizeof line, "%.4f %.6e %.6e\r\n", energy, i0, i1);
        out.write(line, n);
    }
    // The stream is flushed and closed as the function returns, so the caller finds the complete
    // file under this path.
    return path.string();
}

// ln(I0 / I1) with the pre-edge line subtracted and divided by the post-edge curve.
std::unique_ptr<TXasObject> NormalisedSpectrum(int index)
{
    const std::string path = WriteMeasurementFile(index);
    auto xas = std::make_unique<TXasObject>(path);
    // Nothing after this line may need the file itself, although FileName is still asked for in
    // BM_StepLegend.
    std::filesystem::remove(path);
    xas->SetSelected(true);
    // Column numbers count from 0 with the energy as column 0, so 1 is I0 and 2 is I1.
    xas->SetNumerator(1, true);
    xas->SetDenominator(2, true);
    xas->Set(&TSpectrumSettings::Ln, true);
    xas->Set(&TSpectrumSettings::NormPre, true);
    xas->Set(&TSpectrumSettings::NormPost, true);
    // Both ranges keep clear of the step for every index: the middles lie between 7112 and 7121,
    // so the pre-edge range ends at least 32 eV below them and the post-edge range starts at least
    // 79 eV above.
    xas->Set(&TSpectrumSettings::NormPreRangeA, 6950);
    xas->Set(&TSpectrumSettings::NormPreRangeB, 7080);
    xas->Set(&TSpectrumSettings::NormPostRangeA, 7200);
    xas->Set(&TSpectrumSettings::NormPostRangeB, 7850);
    return xas;
}

struct PlottedList
{
    // Must stay declared before plot: members are initialised in this order, and plot is
    // constructed from list.
    TXasObjList list;
    TPlotSession plot{list};
};

// One list for all cases, rendered once at 500 % so that the transform and the stored values
// exist for the steps measured alone.
PlottedList &Plotted()
{
    // Built by the first case that calls Plotted, before its timed loop starts, and kept until the
    // program ends. The cases therefore share one state, and what one leaves behind is what the
    // next one finds.
    static const std::unique_ptr<PlottedList> plotted = [] {
        auto spectra = std::make_unique<PlottedList>();
        for (int i = 0; i < kSpectra; ++i)
            spectra->list.Append(NormalisedSpectrum(i));
        spectra->plot.Zoom(kZoomPercent);
        return spectra;
    }();
    return *plotted;
}

void BM_Render(benchmark::State &state)
{
    TPlotSession &plot = Plotted().plot;
    for (auto _ : state)
        plot.Plot();
    state.SetItemsProcessed(state.iterations() * kSpectra * kPoints);
}

void BM_ZoomReusingStoredValues(benchmark::State &state)
{
    TPlotSession &plot = Plotted().plot;
    // Untimed render, so that the stored values are there whichever case ran before.
    plot.Plot();
    for (auto _ : state)
        plot.Zoom(kZoomPercent);
    state.SetItemsProcessed(state.iterations() * kSpectra * kPoints);
}

void BM_StepFits(benchmark::State &state)
{
    TXasObjList &list = Plotted().list;
    for (auto _ : state)
        for (int i = 0; i < list.Count(); ++i)
            list.Xas(i).UpdateFits();
}

void BM_StepRanges(benchmark::State &state)
{
    TXasObjList &list = Plotted().list;
    for (auto _ : state)
        for (int i = 0; i < list.Count(); ++i) {
            TXasObject &xas = list.Xas(i);
            // Inside the loop on purpose: without it only the first iteration would pay for
            // computing the values.
            xas.DiscardValues(); // MinValue computes them, as in a render after "Plotten"
            benchmark::DoNotOptimize(xas.MinEnergy());
            benchmark::DoNotOptimize(xas.MaxEnergy());
            benchmark::DoNotOptimize(xas.MinValue());
            benchmark::DoNotOptimize(xas.MaxValue());
        }
}

void BM_StepBackgroundAndAxes(benchmark::State &state)
{
    TPlotSession &plot = Plotted().plot;
    TBitmap &image = plot.PlotForm()->Bitmap();
    for (auto _ : state) {
        TCanvas &canvas = image.Canvas();
        // Pen and brush are set again in every iteration, so the rectangle does not depend on what
        // drawing the axes left in the canvas.
        canvas.Pen = TPen{clBlack, psSolid, pmCopy};
        canvas.Brush = TBrush{clWhite, bsSolid};
        canvas.Rectangle(0, 0, plot.PlotState().PlotWidth, plot.PlotState().PlotHeight);
        TPlotAxes axes(canvas, plot.PlotState().Transform(), plot.PlotState().PlotMaxEnergy,
                       plot.PlotState().PlotMaxValue);
        axes.DrawEnergyAxis();
        axes.DrawValueAxis();
    }
}

void BM_StepCurves(benchmark::State &state)
{
    TXasObjList &list = Plotted().list;
    TPlotSession &plot = Plotted().plot;
    TBitmap &image = plot.PlotForm()->Bitmap();
    // The picture is not cleared between iterations: the same curves are painted over themselves,
    // and the background stays out of this figure.
    for (auto _ : state)
        for (int i = 0; i < list.Count(); ++i)
            list.Xas(i).Draw(image.Canvas(),
                             TPlotRenderer::CurveColors[i % TPlotRenderer::CurveColorCount],
                             plot.PlotState().PlotMinEnergy, plot.PlotState().PlotMinValue,
                             plot.PlotState().EnergyScale, plot.PlotState().ValueScale);
    state.SetItemsProcessed(state.iterations() * kSpectra * kPoints);
}

void BM_StepLegend(benchmark::State &state)
{
    TXasObjList &list = Plotted().list;
    TPlotSession &plot = Plotted().plot;
    IPlotView &view = *plot.PlotForm();
    for (auto _ : state) {
        // Without this the legend would grow by ten entries per iteration and the time would
        // depend on the iteration count.
        view.ClearLegend();
        for (int i = 0; i < list.Count(); ++i)
            view.AddLegendEntry(TPlotRenderer::CurveColors[i % TPlotRenderer::CurveColorCount],
                                PathNames::NameOfPath(list.Xas(i).FileName()),
                                list.Xas(i).FileName());
    }
}

BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomReusingStoredValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepFits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBackgroundAndAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepLegend)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();

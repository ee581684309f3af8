// Value for every point of a 1,000,000-row spectrum with four selected columns: the work that
// the value extremes and the exports repeat for every point. Target: under 30 ns per point;
// while the stored values are current it is a plain read of the stored value. ComputeValues does
// the same for all points at once, in parallel parts (wall time).

#include "model/TXasObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr size_t kRows = 1000000;

// Energy and four intensity columns, written once per run into the temporary folder.
std::string WriteMeasurementFile()
{
    const auto path = std::filesystem::temp_directory_path() / "ondulis_bench_value.txt";
    std::ofstream out(path, std::ios::binary);
    out << "%c\r\nbenchmark\r\n%d\r\nCol 1 Energy eV\r\nCol 2 I0 a\r\nCol 3 I0 b\r\n"
           "Col 4 I1 a\r\nCol 5 I1 b\r\n   Energy I0a I0b I1a I1b\r\n";
    char line[128];
    for (size_t i = 0; i < kRows; ++i) {
        const double energy = 6900.0011 + 0.0011 * static_cast<double>(i);
        const double edge = 1.0 / (1.0 + std::exp(-(energy - 7500.0) / 3.0));
        const double i0 = 1.21e5 + 900.0 * std::sin(0.013 * static_cast<double>(i));
        const double i1 = i0 * std::exp(-(0.2 + 0.9 * edge));
        const int n = std::snprintf(line, sizeof line, "%.4f %.6e %.6e %.5e %.5e\r\n", energy, i0,
                                    0.98 * i0, i1, 1.01 * i1);
        out.write(line, n);
    }
    return path.string();
}

// One spectrum for all cases: numerator columns 1 and 2, denominator columns 3 and 4, with a
// pre-edge line and a post-edge curve as a fit would leave them.
TXasObject &Spectrum()
{
    static const std::unique_ptr<TXasObject> xas = [] {
        const std::string path = WriteMeasurementFile();
        auto spectrum = std::make_unique<TXasObject>(path);
        std::filesystem::remove(path);
        spectrum->SetNumerator(1, true);
        spectrum->SetNumerator(2, true);
        spectrum->SetDenominator(3, true);
        spectrum->SetDenominator(4, true);
        spectrum->Set(&TSpectrumSettings::PreSlope, 1e-5L);
        spectrum->Set(&TSpectrumSettings::PreIntercept, -0.1L);
        spectrum->Set(&TSpectrumSettings::PostC2, -1e-7L);
        spectrum->Set(&TSpectrumSettings::PostC1, 1e-3L);
        spectrum->Set(&TSpectrumSettings::PostC0, 2.0L);
        return spectrum;
    }();
    return *xas;
}

struct Options
{
    bool ln = false;
    bool negate = false;
    bool normalised = false;
    bool stored = false; // the values are stored and current
};

void ValueOfAllPoints(benchmark::State &state, Options options)
{
    TXasObject &xas = Spectrum();
    xas.Set(&TSpectrumSettings::Ln, options.ln);
    xas.Set(&TSpectrumSettings::Negate, options.negate);
    xas.Set(&TSpectrumSettings::NormPre, options.normalised);
    xas.Set(&TSpectrumSettings::NormPost, options.normalised);
    if (options.stored)
        xas.ComputeValues();
    else
        xas.DiscardValues();

    const size_t count = xas.PointCount();
    for (auto _ : state) {
        long double sum = 0.0L;
        for (size_t i = 0; i < count; ++i)
            sum += xas.Value(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(count),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// All points at once, as a render computes them: in parallel parts on the machine's cores.
void ComputeValuesOfAllPoints(benchmark::State &state)
{
    TXasObject &xas = Spectrum();
    for (auto flag : {&TSpectrumSettings::Ln, &TSpectrumSettings::Negate,
                      &TSpectrumSettings::NormPre, &TSpectrumSettings::NormPost})
        xas.Set(flag, true);
    const size_t count = xas.PointCount();
    for (auto _ : state) {
        xas.DiscardValues();
        xas.ComputeValues();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(count),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(ComputeValuesOfAllPoints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ValueOfAllPoints, ratio, Options{})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ValueOfAllPoints, ln_negate, Options{true, true, false, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ValueOfAllPoints, ln_negate_pre_post, Options{true, true, true, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ValueOfAllPoints, stored, Options{true, true, true, true})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

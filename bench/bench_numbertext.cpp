// Reading the tokens of a measurement file's data rows, as the loader does: one
// LeadingDataToken per token of rows such as "6900.0011 1.210169e+05 9.90664e+04 1.5e+03".
// Reported as time per token. Also writing numbers with 21 significant digits, per number.

#include "platform/NumberText.h"
#include "platform/PackedLongDouble.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kRows = 4096;

// Energies, two intensities and a fluorescence count as the loader benchmark's file has them,
// one row per string without the line end.
std::vector<std::string> MeasurementRows()
{
    std::vector<std::string> rows;
    rows.reserve(kRows);
    char line[128];
    for (size_t i = 0; i < kRows; ++i) {
        const double x = static_cast<double>(i);
        const double energy = 6900.0011 + 0.0011 * x;
        const double i0 = 1.21e5 + 900.0 * std::sin(0.013 * x);
        const double i1 = i0 * std::exp(-0.2 - 0.00001 * x);
        const double fluorescence = 1.5e3 + static_cast<double>(i % 97);
        const int n =
            std::snprintf(line, sizeof line, "%.4f %.6e %.5e %.1e", energy, i0, i1, fluorescence);
        rows.emplace_back(line, static_cast<size_t>(n));
    }
    return rows;
}

// Every token of every row, each read where it stands with the rest of its row behind it.
void LeadingDataTokenRows(benchmark::State &state)
{
    const std::vector<std::string> rows = MeasurementRows();
    size_t tokens = 0;
    unsigned char cell[PackedLongDouble::Bytes];
    for (auto _ : state) {
        for (const std::string &row : rows) {
            std::string_view rest(row);
            while (!rest.empty()) {
                const size_t length = NumberText::LeadingDataToken(rest, cell);
                benchmark::DoNotOptimize(cell);
                rest.remove_prefix(std::min(length + 1, rest.size()));
                ++tokens;
            }
        }
    }
    state.counters["per token"] = benchmark::Counter(
        static_cast<double>(tokens), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LeadingDataTokenRows)->Unit(benchmark::kMillisecond);

// One column's shape at a time: the four kinds of token a row holds, each read where it stands.
void LeadingDataTokenColumn(benchmark::State &state)
{
    const std::vector<std::string> rows = MeasurementRows();
    std::vector<std::string_view> tokens;
    for (const std::string &row : rows) {
        size_t start = 0;
        for (long column = 0; column < state.range(0); ++column)
            start = row.find(' ', start) + 1;
        tokens.push_back(std::string_view(row).substr(start));
    }
    size_t count = 0;
    unsigned char cell[PackedLongDouble::Bytes];
    for (auto _ : state) {
        for (const std::string_view token : tokens) {
            benchmark::DoNotOptimize(NumberText::LeadingDataToken(token, cell));
            benchmark::DoNotOptimize(cell);
        }
        count += tokens.size();
    }
    state.SetLabel(std::string(tokens.front().substr(0, tokens.front().find(' '))));
    state.counters["per token"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(LeadingDataTokenColumn)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Writing exported numbers: energies and logarithms of ratios as an export holds them, 21
// significant digits each, against printf's "%.21Lg" of the same numbers.
std::vector<long double> ExportedNumbers()
{
    std::vector<long double> numbers;
    for (size_t i = 0; i < kRows; ++i) {
        volatile long double x = static_cast<long double>(i);
        numbers.push_back(6900.0011L + 1.1L * x);
        numbers.push_back(std::log(1.21e5L / (1.1e5L + 7.7L * x)));
    }
    return numbers;
}

void AppendExactNumbers(benchmark::State &state)
{
    const std::vector<long double> numbers = ExportedNumbers();
    std::string text;
    size_t count = 0;
    for (auto _ : state) {
        text.clear();
        for (const long double number : numbers)
            NumberText::AppendExact(text, number);
        benchmark::DoNotOptimize(text.data());
        count += numbers.size();
    }
    state.counters["per number"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AppendExactNumbers)->Unit(benchmark::kMicrosecond);

void PrintfExactNumbers(benchmark::State &state)
{
    const std::vector<long double> numbers = ExportedNumbers();
    std::string text;
    size_t count = 0;
    char buffer[64];
    for (auto _ : state) {
        text.clear();
        for (const long double number : numbers)
            text.append(buffer, static_cast<size_t>(
                                    std::snprintf(buffer, sizeof buffer, "%.21Lg", number)));
        benchmark::DoNotOptimize(text.data());
        count += numbers.size();
    }
    state.counters["per number"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PrintfExactNumbers)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

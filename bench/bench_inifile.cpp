#include "platform/TIniFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

// A project of sectionCount spectra with the keys the program writes for each one.
std::string WriteProject(const QTemporaryDir &dir, int sectionCount)
{
    const std::string name = dir.filePath("project.xas").toStdString();
    std::ofstream file(name, std::ios::binary);
    for (int i = 0; i < sectionCount; ++i) {
        file << '[' << i << "]\r\nFileName=C:\\Messungen\\probe" << i << ".dat\r\n"
             << "Selected=1\r\nln=0\r\nnegate=0\r\nZSelected=2\r\nNSelected=4\r\n"
             << "NormPre=1\r\nPlotNormPre=0\r\nNormPreRangeA=7000\r\nNormPreRangeB=7080,5\r\n"
             << "NormPost=1\r\nPlotNormPost=0\r\nNormPostRangeA=7200\r\n"
             << "NormPostRangeB=7600\r\nShift=-2,5\r\n";
    }
    return name;
}

// Loading a project: read the file once, then every key of every section by name.
void BM_LoadProject(benchmark::State &state)
{
    QTemporaryDir dir;
    const int sectionCount = static_cast<int>(state.range(0));
    const std::string name = WriteProject(dir, sectionCount);
    for (auto _ : state) {
        const TIniFile ini(name);
        for (int i = 0; i < sectionCount; ++i) {
            const std::string section = std::to_string(i);
            for (const char *key :
                 {"FileName", "Selected", "ln", "negate", "ZSelected", "NSelected", "NormPre",
                  "PlotNormPre", "NormPreRangeA", "NormPreRangeB", "NormPost", "PlotNormPost",
                  "NormPostRangeA", "NormPostRangeB", "Shift"})
                benchmark::DoNotOptimize(ini.ReadString(section, key, ""));
        }
    }
}
BENCHMARK(BM_LoadProject)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A 10 MB line without a line end must be read in linear time.
void BM_LongLine(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::string name = dir.filePath("line.xas").toStdString();
    std::ofstream(name, std::ios::binary) << "[s]\nk=" << std::string(10 << 20, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(TIniFile(name).ReadString("s", "k", ""));
}
BENCHMARK(BM_LongLine)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

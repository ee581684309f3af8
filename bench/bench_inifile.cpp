#include "platform/TIniFile.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ondulis_bench_XXXXXX");
        if (!::mkdtemp(pattern.data()))
            throw std::filesystem::filesystem_error(
                "mkdtemp", std::error_code(errno, std::generic_category()));
        m_path = pattern;
    }
    ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    std::string FilePath(const std::string &name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A project of sectionCount spectra with the keys the program writes for each one.
std::string WriteProject(const TemporaryFolder &dir, int sectionCount)
{
    const std::string name = dir.FilePath("project.xas");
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
    const TemporaryFolder dir;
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
    const TemporaryFolder dir;
    const std::string name = dir.FilePath("line.xas");
    std::ofstream(name, std::ios::binary) << "[s]\nk=" << std::string(10 << 20, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(TIniFile(name).ReadString("s", "k", ""));
}
BENCHMARK(BM_LongLine)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

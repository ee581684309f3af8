#include "ProjectFile.h"

#include "SpectrumSettingsTable.h"
#include "TXasObject.h"
#include "platform/FloatMath.h"
#include "platform/IntegerText.h"
#include "platform/NumberText.h"
#include "platform/ParallelTasks.h"
#include "platform/TIniFile.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

std::string BoolText(bool value)
{
    return value ? "1" : "0";
}

// Reals are stored at double precision, written with the user's decimal separator.
std::string RealText(long double value)
{
    const double rounded = static_cast<double>(value);
    return NumberText::FloatToStr(FloatMath::Finite(rounded));
}

bool ReadBool(const TIniFile &ini, const std::string &section, const char *key)
{
    return IntegerText::StrToIntDef(ini.ReadString(section, key, ""), 0) != 0;
}

std::uint16_t ReadColumnSet(const TIniFile &ini, const std::string &section, const char *key)
{
    const auto value = IntegerText::StrToIntDef(ini.ReadString(section, key, ""), 0);
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

// Missing, empty or unreadable text gives 0; a value beyond double precision overflows. A
// project written under the other decimal separator reads the same.
long double ReadReal(const TIniFile &ini, const std::string &section, const char *key)
{
    long double value = 0.0L;
    if (!NumberText::TryStrToFloatEitherSeparator(ini.ReadString(section, key, ""), value))
        return 0.0L;
    return FloatMath::Finite(static_cast<double>(value));
}

// In the order of the table; a key that is missing reads as its default.
void ReadSetting(const TIniFile &ini, const std::string &section,
                 const SpectrumSettingsTable::Field &field, TSpectrumSettings &settings)
{
    if (const auto flag = std::get_if<bool TSpectrumSettings::*>(&field.member))
        settings.*(*flag) = ReadBool(ini, section, field.key);
    else if (const auto set = std::get_if<std::uint16_t TSpectrumSettings::*>(&field.member))
        settings.*(*set) = ReadColumnSet(ini, section, field.key);
    else
        settings.*std::get<long double TSpectrumSettings::*>(field.member) =
            ReadReal(ini, section, field.key);
}

bool FileExists(const std::string &fileName)
{
    struct stat status;
    return ::stat(fileName.c_str(), &status) == 0;
}

std::string FolderOf(const std::string &fileName)
{
    const auto slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// The measurement file name of a section as the project holds it.
std::string MeasurementFile(const TIniFile &ini, const std::string &section)
{
    return ini.ReadString(section, "FileName", "");
}

// The energy column and every column up to the last one the column sets choose. Reading a
// column set never raises, so the file's errors still come first.
size_t ColumnsToConvert(const TIniFile &ini, const std::string &section,
                        ProjectFile::Columns columns)
{
    if (columns == ProjectFile::Columns::All)
        return TXasData::AllColumns;
    unsigned chosen = 0;
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields())
        if (field.kind == SpectrumSettingsTable::Kind::ColumnSet)
            chosen |= ReadColumnSet(ini, section, field.key);
    return std::max<size_t>(1, static_cast<size_t>(std::bit_width(chosen)));
}

} // namespace

namespace ProjectFile {

std::string MeasurementPath(const std::string &name, const std::string &projectFileName)
{
    if (name.empty() || name.front() == '/')
        return name;
    const std::string projectFolder = FolderOf(projectFileName);
    if (projectFolder.empty() || FileExists(name))
        return name;
    const std::string besideProject = projectFolder + name;
    return FileExists(besideProject) ? besideProject : name;
}

void WriteSection(const TXasObject &xas, TIniFile &ini, const std::string &section)
{
    ini.WriteString(section, "FileName", xas.FileName);
    if (!xas.ScanKey.empty())
        ini.WriteString(section, "Scan", xas.ScanKey);
    ini.WriteString(section, "Selected", BoolText(xas.Selected));
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields())
        if (field.kind != SpectrumSettingsTable::Kind::Coefficient)
            ini.WriteString(section, field.key,
                            SpectrumSettingsTable::Text(field, xas.Settings(), RealText));
}

std::unique_ptr<TXasObject> ReadSection(const TIniFile &ini, const std::string &section,
                                        Columns columns)
{
    const std::string fileName = MeasurementFile(ini, section);
    auto xas = std::make_unique<TXasObject>(MeasurementPath(fileName, ini.FileName()),
                                            ini.ReadString(section, "Scan", ""),
                                            ColumnsToConvert(ini, section, columns));
    xas->FileName = fileName;
    xas->Selected = ReadBool(ini, section, "Selected");
    TSpectrumSettings settings;
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields())
        if (field.kind != SpectrumSettingsTable::Kind::Coefficient)
            ReadSetting(ini, section, field, settings);
    xas->SetSettings(settings);
    return xas;
}

void WriteSections(const Spectra &spectra, TIniFile &ini)
{
    for (size_t i = 0; i < spectra.size(); ++i)
        WriteSection(*spectra[i], ini, std::to_string(i));
}

// The new project is written whole to a temporary file that then replaces the old one, so a
// failure never loses the project that was there.
void Save(const Spectra &spectra, const std::string &fileName)
{
    if (spectra.empty()) {
        if (FileExists(fileName))
            TIniFile::DeleteFile(fileName);
        return;
    }
    TIniFile ini = TIniFile::Empty(fileName);
    WriteSections(spectra, ini);
    ini.UpdateFile();
}

std::string NameForProject(const std::string &name, const std::string &previousProject,
                           const std::string &fileName)
{
    const std::string found = MeasurementPath(name, previousProject);
    if (found == name || FolderOf(previousProject) == FolderOf(fileName))
        return name;
    namespace fs = std::filesystem;
    const fs::path file = fs::absolute(found).lexically_normal();
    const fs::path newFolder = fs::absolute(fileName).parent_path().lexically_normal();
    const fs::path relative = file.lexically_relative(newFolder);
    return relative.empty() ? file.string() : relative.string();
}

void SaveAs(const Spectra &spectra, const std::string &fileName, const std::string &previousProject)
{
    std::vector<std::string> held;
    for (TXasObject *xas : spectra) {
        held.push_back(xas->FileName);
        xas->FileName = NameForProject(xas->FileName, previousProject, fileName);
    }
    try {
        Save(spectra, fileName);
    } catch (...) {
        for (size_t i = 0; i < spectra.size(); ++i)
            spectra[i]->FileName = held[i];
        throw;
    }
}

std::vector<std::string> SectionsToLoad(const TIniFile &ini)
{
    std::vector<std::string> sections;
    for (int i = 0;; ++i) {
        std::string section = std::to_string(i);
        if (MeasurementFile(ini, section).empty())
            return sections;
        sections.push_back(std::move(section));
    }
}

// Reading the files is the work of loading a project.
size_t MeasurementPoints(const TIniFile &ini, const std::vector<std::string> &sections)
{
    size_t points = 0;
    if (sections.size() < 2 || ParallelTasks::MaxHelpers() == 0)
        return points;
    for (const std::string &section : sections) {
        struct stat status;
        if (::stat(MeasurementPath(MeasurementFile(ini, section), ini.FileName()).c_str(),
                   &status) == 0)
            points += static_cast<size_t>(status.st_size) / ParallelTasks::TextBytesPerPoint;
        if (ParallelTasks::WorthHelpers(points))
            break;
    }
    return points;
}

void Load(const std::string &fileName, const AppendSpectrum &append)
{
    Load(TIniFile(fileName), append);
}

// The sections are read at once; append gets the spectra in order up to the first that
// failed, whose error is then raised, as reading them one after the other would leave it.
void Load(const TIniFile &ini, const AppendSpectrum &append, Columns columns)
{
    const std::vector<std::string> sections = SectionsToLoad(ini);
    std::vector<std::unique_ptr<TXasObject>> spectra(sections.size());
    const ParallelTasks::Outcome outcome = ParallelTasks::RunToFirstError(
        sections.size(), [&](size_t k) { spectra[k] = ReadSection(ini, sections[k], columns); },
        MeasurementPoints(ini, sections));
    for (size_t k = 0; k < spectra.size() && k < outcome.FailedTask; ++k)
        append(std::move(spectra[k]));
    outcome.Raise();
}

} // namespace ProjectFile

#include "ProjectFile.h"

#include "FitFlagRules.h"
#include "MergedSpectrum.h"
#include "SpectrumSettingsTable.h"
#include "TXasObject.h"
#include "platform/Exceptions.h"
#include "platform/FloatMath.h"
#include "platform/FolderPath.h"
#include "platform/IntegerText.h"
#include "platform/NumberText.h"
#include "platform/ParallelTasks.h"
#include "platform/TIniFile.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace {

std::string BoolText(bool value)
{
    return value ? "1" : "0";
}

// Reals are stored at double precision, written with the user's decimal separator.
std::string RealText(long double value)
{
    // Narrowed before the check, because a value too large for double becomes infinite only here.
    const double rounded = static_cast<double>(value);
    return NumberText::FloatToStr(FloatMath::Finite(rounded));
}

bool ReadBool(const TIniFile &ini, const std::string &section, const char *key)
{
    // Any integer but 0 is true; missing or unreadable text is false.
    return IntegerText::StrToIntDef(ini.ReadString(section, key, ""), 0) != 0;
}

std::uint16_t ReadColumnSet(const TIniFile &ini, const std::string &section, const char *key)
{
    const auto value = IntegerText::StrToIntDef(ini.ReadString(section, key, ""), 0);
    // Keeps the low 16 bits: 65537 gives 1, and -1 gives 65535.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

// Missing, empty or unreadable text gives 0; a value beyond double precision overflows. A
// project written under the other decimal separator reads the same.
long double ReadReal(const TIniFile &ini, const std::string &section, const char *key)
{
    long double value = 0.0L;
    return ProjectFile::TryReadReal(ini.ReadString(section, key, ""), value) ? value : 0.0L;
}

// A parameter the user set; missing, empty or unreadable text leaves it to the rules.
std::optional<long double> ReadOptionalReal(const TIniFile &ini, const std::string &section,
                                            const char *key)
{
    long double value = 0.0L;
    if (!NumberText::TryStrToFloatEitherSeparator(ini.ReadString(section, key, ""), value) ||
        !FloatMath::IsFinite(static_cast<double>(value)))
        return std::nullopt;
    return static_cast<double>(value);
}

std::optional<int> ReadOptionalInteger(const TIniFile &ini, const std::string &section,
                                       const char *key)
{
    constexpr std::int32_t Unset = std::numeric_limits<std::int32_t>::min();
    const std::int32_t value = IntegerText::StrToIntDef(ini.ReadString(section, key, ""), Unset);
    if (value == Unset)
        return std::nullopt;
    return value;
}

// A mode the program does not know reads as 0, the design's normalisation.
std::uint8_t ReadMode(const TIniFile &ini, const std::string &section, const char *key)
{
    const auto value = IntegerText::StrToIntDef(ini.ReadString(section, key, ""), 0);
    return value == 1 || value == 2 ? static_cast<std::uint8_t>(value) : 0;
}

// In the order of the table; a key that is missing reads as its default.
void ReadSetting(const TIniFile &ini, const std::string &section,
                 const SpectrumSettingsTable::Field &field, TSpectrumSettings &settings)
{
    using S = TSpectrumSettings;
    if (const auto flag = std::get_if<bool S::*>(&field.member))
        settings.*(*flag) = ReadBool(ini, section, field.key);
    else if (const auto set = std::get_if<std::uint16_t S::*>(&field.member))
        settings.*(*set) = ReadColumnSet(ini, section, field.key);
    else if (const auto mode = std::get_if<std::uint8_t S::*>(&field.member))
        settings.*(*mode) = ReadMode(ini, section, field.key);
    else if (const auto real = std::get_if<std::optional<long double> S::*>(&field.member))
        settings.*(*real) = ReadOptionalReal(ini, section, field.key);
    else if (const auto order = std::get_if<std::optional<int> S::*>(&field.member))
        settings.*(*order) = ReadOptionalInteger(ini, section, field.key);
    else
        settings.*std::get<long double S::*>(field.member) = ReadReal(ini, section, field.key);
}

bool FileExists(const std::string &fileName)
{
    struct stat status;
    // True for a folder too, and false whenever stat fails, whatever the reason.
    return ::stat(fileName.c_str(), &status) == 0;
}

std::string FolderOf(const std::string &fileName)
{
    const std::string folder = FolderPath::Of(fileName);
    return folder.empty() || folder == "/" ? folder : folder + "/";
}

// The measurement file name of a section as the project holds it.
std::string MeasurementFile(const TIniFile &ini, const std::string &section)
{
    return ini.ReadString(section, "FileName", "");
}

// A merge's section names its members' sections in place of a file.
std::string MergeText(const TIniFile &ini, const std::string &section)
{
    return ini.ReadString(section, "Merge", "");
}

std::string NumberList(const std::vector<size_t> &numbers)
{
    std::string text;
    for (size_t n : numbers) {
        if (!text.empty())
            text += ',';
        text += std::to_string(n);
    }
    return text;
}

// "2,5,6": the numbers of a comma-separated list; an entry that is no number is -1.
std::vector<long long> ReadNumberList(const std::string &text)
{
    std::vector<long long> numbers;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        numbers.push_back(IntegerText::StrToIntDef(text.substr(start, comma - start), -1));
        start = comma + 1;
    }
    return numbers;
}

// Removed rows that are no numbers are dropped, as unreadable values are elsewhere.
std::vector<size_t> ReadRemovedRows(const TIniFile &ini, const std::string &section)
{
    std::vector<size_t> rows;
    for (long long row : ReadNumberList(ini.ReadString(section, "Removed", "")))
        if (row >= 0)
            rows.push_back(static_cast<size_t>(row));
    return rows;
}

// Everything a section sets on its spectrum besides where its data comes from.
void ReadSettings(const TIniFile &ini, const std::string &section, TXasObject &xas)
{
    xas.SetSelected(ReadBool(ini, section, "Selected"));
    xas.SetSettings(ProjectFile::ReadSectionSettings(ini, section));
    xas.SetRemovedRows(ReadRemovedRows(ini, section));
}

// Computes the merges among the sections read, members first, and lowers `failed` to the first
// section that cannot be appended: one whose read or merge failed, or a merge with a member at or
// after such a section.
class MergeResolver
{
public:
    MergeResolver(const TIniFile &ini, const std::vector<std::string> &sections,
                  std::vector<std::unique_ptr<TXasObject>> &spectra,
                  ParallelTasks::Outcome &outcome)
        : m_ini(ini), m_sections(sections), m_spectra(spectra), m_outcome(outcome),
          m_state(sections.size(), State::Waiting)
    {
    }

    void ResolveAll()
    {
        for (size_t k = 0; k < m_outcome.FailedTask; ++k) {
            try {
                Resolve(k);
            } catch (...) {
                m_outcome = {k, std::current_exception()};
            }
        }
        // A merge before the failed section whose member is not appended cannot be either.
        std::unordered_map<const TXasObject *, size_t> index;
        for (size_t k = 0; k < m_spectra.size(); ++k)
            index.emplace(m_spectra[k].get(), k);
        for (size_t k = 0; k < m_outcome.FailedTask; ++k)
            for (const TXasObject *member : m_spectra[k]->MergeMembers)
                if (index.at(member) >= m_outcome.FailedTask) {
                    m_outcome.FailedTask = k;
                    break;
                }
    }

private:
    enum class State { Waiting, Busy, Done };
    // A merge being resolved: its section, its members' sections and the next to resolve.
    struct TMergeFrame
    {
        size_t k;
        std::vector<long long> members;
        size_t next;
    };

    bool IsMerge(size_t k) const { return !MergeText(m_ini, m_sections[k]).empty(); }

    [[noreturn]] void RaiseCycle(size_t k) const
    {
        throw EOndulisError("Das Mittel in Abschnitt " + m_sections[k] + " enthält sich selbst");
    }

    // Starts section k's merge unless it is no merge or done: true when it waits for members.
    bool Enter(size_t k, std::vector<TMergeFrame> &stack)
    {
        if (!IsMerge(k) || m_state[k] == State::Done)
            return false;
        if (m_state[k] == State::Busy)
            RaiseCycle(k);
        m_state[k] = State::Busy;
        stack.push_back({k, ReadNumberList(MergeText(m_ini, m_sections[k])), 0});
        return true;
    }

    // Members first, with a stack of its own: a chain of merges as long as the project is never
    // deeper than one call.
    void Resolve(size_t root)
    {
        std::vector<TMergeFrame> stack;
        Enter(root, stack);
        while (!stack.empty()) {
            TMergeFrame &frame = stack.back();
            const std::string &section = m_sections[frame.k];
            if (frame.next < frame.members.size()) {
                const long long m = frame.members[frame.next++];
                if (m < 0 || static_cast<size_t>(m) >= m_spectra.size())
                    throw EOndulisError(
                        "Das Mittel in Abschnitt " + section +
                        " nennt einen Abschnitt, der fehlt: " + MergeText(m_ini, section));
                if (static_cast<size_t>(m) >= m_outcome.FailedTask)
                    m_outcome.Raise();
                Enter(static_cast<size_t>(m), stack);
                continue;
            }
            std::vector<TXasObject *> members;
            for (long long m : frame.members)
                members.push_back(m_spectra[static_cast<size_t>(m)].get());
            m_spectra[frame.k] = MergedSpectrum::Create(members);
            ReadSettings(m_ini, section, *m_spectra[frame.k]);
            m_state[frame.k] = State::Done;
            stack.pop_back();
        }
    }

    const TIniFile &m_ini;
    const std::vector<std::string> &m_sections;
    std::vector<std::unique_ptr<TXasObject>> &m_spectra;
    ParallelTasks::Outcome &m_outcome;
    std::vector<State> m_state;
};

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

bool TryReadReal(std::string_view text, long double &value)
{
    if (!NumberText::TryStrToFloatEitherSeparator(text, value))
        return false;
    value = FloatMath::Finite(static_cast<double>(value));
    return true;
}

std::string MeasurementPath(const std::string &name, const std::string &projectFileName)
{
    if (name.empty() || name.front() == '/')
        return name;
    const std::string projectFolder = FolderOf(projectFileName);
    // A project named without a folder lies in the current one, where the name is looked up
    // anyway. A file found from the current folder wins over one beside the project.
    if (projectFolder.empty() || FileExists(name))
        return name;
    const std::string besideProject = projectFolder + name;
    return FileExists(besideProject) ? besideProject : name;
}

void WriteSection(const TXasObject &xas, TIniFile &ini, const std::string &section,
                  const std::vector<size_t> &mergeSections)
{
    if (xas.MergeMembers.empty()) {
        ini.WriteString(section, "FileName", xas.FileName());
        if (!xas.ScanKey().empty())
            ini.WriteString(section, "Scan", xas.ScanKey());
    } else {
        ini.WriteString(section, "Merge", NumberList(mergeSections));
    }
    WriteSettings(xas.Selected(), xas.Settings(), ini, section);
    if (!xas.RemovedRows().empty())
        ini.WriteString(section, "Removed", NumberList(xas.RemovedRows()));
}

void WriteSettings(bool selected, const TSpectrumSettings &settings, TIniFile &ini,
                   const std::string &section)
{
    ini.WriteString(section, "Selected", BoolText(selected));
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields())
        if (field.kind != SpectrumSettingsTable::Kind::Coefficient &&
            SpectrumSettingsTable::Written(field, settings))
            ini.WriteString(section, field.key,
                            SpectrumSettingsTable::Text(field, settings, RealText));
}

TSpectrumSettings ReadSectionSettings(const TIniFile &ini, const std::string &section)
{
    TSpectrumSettings settings;
    for (const SpectrumSettingsTable::Field &field : SpectrumSettingsTable::Fields())
        if (field.kind != SpectrumSettingsTable::Kind::Coefficient)
            ReadSetting(ini, section, field, settings);
    return FitFlagRules::Consistent(settings);
}

std::unique_ptr<TXasObject> ReadSection(const TIniFile &ini, const std::string &section,
                                        Columns columns)
{
    if (!MergeText(ini, section).empty())
        throw EOndulisError("Abschnitt " + section + " ist ein Mittel anderer Abschnitte");
    const std::string fileName = MeasurementFile(ini, section);
    auto xas = std::make_unique<TXasObject>(MeasurementPath(fileName, ini.FileName()),
                                            ini.ReadString(section, "Scan", ""),
                                            ColumnsToConvert(ini, section, columns));
    xas->SetFileName(fileName);
    ReadSettings(ini, section, *xas);
    return xas;
}

bool HasMerges(const TIniFile &ini)
{
    for (const std::string &section : SectionsToLoad(ini))
        if (!MergeText(ini, section).empty())
            return true;
    return false;
}

// A merge names its members by their sections, which are their places in the list saved.
void WriteSections(const Spectra &spectra, TIniFile &ini, const Spectra &listed)
{
    const Spectra &places = listed.empty() ? spectra : listed;
    std::unordered_map<const TXasObject *, size_t> index;
    for (size_t i = 0; i < places.size(); ++i)
        index.emplace(places[i], i);
    for (size_t i = 0; i < spectra.size(); ++i) {
        std::vector<size_t> members;
        for (const TXasObject *member : spectra[i]->MergeMembers) {
            const auto at = index.find(member);
            if (at == index.end())
                throw EOndulisError("Ein Mitglied von " + spectra[i]->DisplayName() +
                                    " ist nicht in der Liste");
            members.push_back(at->second);
        }
        WriteSection(*spectra[i], ini, std::to_string(i), members);
    }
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
    // Starting empty drops the sections of removed spectra. Going from five spectra to three would
    // otherwise leave "3" and "4" behind, and Load would read them again.
    TIniFile ini = TIniFile::Empty(fileName);
    WriteSections(spectra, ini);
    ini.UpdateFile();
}

std::string NameForProject(const std::string &name, const std::string &previousProject,
                           const std::string &fileName)
{
    const std::string found = MeasurementPath(name, previousProject);
    // An unchanged result means the name is absolute, is found from the current folder or is found
    // nowhere; none of these depends on the old project's folder.
    if (found == name || FolderOf(previousProject) == FolderOf(fileName))
        return name;
    namespace fs = std::filesystem;
    // With "a.dat" beside "/data/old/p.ini" and a new project "/data/new/q.ini", the result is
    // "../old/a.dat". The paths are compared as text, without resolving symbolic links.
    const fs::path file = fs::absolute(found).lexically_normal();
    const fs::path newFolder = fs::absolute(fileName).parent_path().lexically_normal();
    const fs::path relative = file.lexically_relative(newFolder);
    return relative.empty() ? file.string() : relative.string();
}

void SaveAs(const std::vector<TXasObject *> &spectra, const std::string &fileName,
            const std::string &previousProject)
{
    std::vector<std::string> held;
    for (TXasObject *xas : spectra) {
        held.push_back(xas->FileName());
        xas->SetFileName(NameForProject(xas->FileName(), previousProject, fileName));
    }
    try {
        Save(Spectra(spectra.begin(), spectra.end()), fileName);
    } catch (...) {
        for (size_t i = 0; i < spectra.size(); ++i)
            spectra[i]->SetFileName(held[i]);
        throw;
    }
}

std::vector<std::string> SectionsToLoad(const TIniFile &ini)
{
    std::vector<std::string> sections;
    for (int i = 0;; ++i) {
        std::string section = std::to_string(i);
        if (MeasurementFile(ini, section).empty() && MergeText(ini, section).empty())
            return sections;
        sections.push_back(std::move(section));
    }
}

// Reading the files is the work of loading a project.
size_t MeasurementPoints(const TIniFile &ini, const std::vector<std::string> &sections)
{
    size_t points = 0;
    // A single file cannot be shared among helpers, so its size is not asked for.
    if (sections.size() < 2 || ParallelTasks::MaxHelpers() == 0)
        return points;
    for (const std::string &section : sections) {
        struct stat status;
        // A file whose size cannot be had adds nothing to the estimate.
        if (::stat(MeasurementPath(MeasurementFile(ini, section), ini.FileName()).c_str(),
                   &status) == 0)
            points += static_cast<size_t>(status.st_size) / ParallelTasks::TextBytesPerPoint;
        // The sum only grows, so further files need not be looked at.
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
    ParallelTasks::Outcome outcome = ParallelTasks::RunToFirstError(
        sections.size(),
        [&](size_t k) {
            if (MergeText(ini, sections[k]).empty())
                spectra[k] = ReadSection(ini, sections[k], columns);
        },
        MeasurementPoints(ini, sections));
    MergeResolver(ini, sections, spectra, outcome).ResolveAll();
    for (size_t k = 0; k < spectra.size() && k < outcome.FailedTask; ++k)
        append(std::move(spectra[k]));
    outcome.Raise();
}

} // namespace ProjectFile

#include "ProjectTemplate.h"

#include "ProjectFile.h"
#include "ScanFiles.h"
#include "TSpectrumSettings.h"

#include "platform/Exceptions.h"
#include "platform/FileErrors.h"
#include "platform/TIniFile.h"

#include <filesystem>

namespace {

// Read strictly: a mistyped template must not give spectra of default settings.
TSpectrumSettings TemplateSettings(const std::string &templateProject)
{
    const TIniFile ini =
        TIniFile::FromText(templateProject, FileErrors::ReadWholeFile(templateProject));
    const std::vector<std::string> sections = ProjectFile::SectionsToLoad(ini);
    if (sections.empty())
        throw EOndulisError(templateProject + " enthält kein Spektrum");
    return ProjectFile::ReadSectionSettings(ini, sections.front());
}

std::string NameInProject(const std::string &file, const std::string &projectFileName)
{
    namespace fs = std::filesystem;
    if (file.starts_with('/') || projectFileName.empty())
        return file;
    const fs::path absolute = fs::absolute(file).lexically_normal();
    const fs::path folder = fs::absolute(projectFileName).parent_path().lexically_normal();
    const fs::path relative = absolute.lexically_relative(folder);
    return relative.empty() ? absolute.string() : relative.string();
}

} // namespace

namespace ProjectTemplate {

void Fill(const std::string &templateProject, const std::vector<std::string> &files,
          TIniFile &project)
{
    const TSpectrumSettings settings = TemplateSettings(templateProject);
    std::size_t section = 0;
    auto write = [&](const std::string &file, const std::string &scanKey) {
        const std::string name = std::to_string(section++);
        project.WriteString(name, "FileName", NameInProject(file, project.FileName()));
        if (!scanKey.empty())
            project.WriteString(name, "Scan", scanKey);
        ProjectFile::WriteSettings(true, settings, project, name);
    };
    for (const std::string &file : files) {
        const std::vector<TScanInfo> scans = ScanFiles::KeyedScans(file);
        if (scans.empty())
            write(file, {});
        for (const TScanInfo &scan : scans)
            write(file, scan.Key);
    }
}

} // namespace ProjectTemplate

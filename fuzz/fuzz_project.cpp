// Project files: the INI document and the project loading on top of it. Errors of the program
// (EOndulisError) are results; the document must read its own text back unchanged, and a loaded
// project must save, load and save again to the same text.
//
// Measurement files named in the inputs: /dev/shm/ondulis-fuzz/m (three columns, two rows) and
// /dev/shm/ondulis-fuzz/e (empty); others are missing or whatever the path holds.

#include "FuzzSupport.h"

#include "model/ProjectFile.h"
#include "model/TXasObjList.h"
#include "model/TXasObject.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/ParallelTasks.h"
#include "platform/TIniFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string kFolder = "/dev/shm/ondulis-fuzz";

std::string ProcessFile(const char *name)
{
    return kFolder + "/" + name + "-" + std::to_string(::getpid()) + ".xas";
}

// Written under a name of this process, then renamed: parallel jobs never see half a file.
void Provide(const char *name, std::string_view content)
{
    const std::string temporary = ProcessFile(name);
    FuzzSupport::WriteFile(temporary, content);
    FUZZ_CHECK(::rename(temporary.c_str(), (kFolder + "/" + name).c_str()) == 0);
}

void CheckSameSettings(const TXasObject &left, const TXasObject &right)
{
    const TSpectrumSettings &l = left.Settings();
    const TSpectrumSettings &r = right.Settings();
    FUZZ_CHECK(left.FileName() == right.FileName());
    FUZZ_CHECK(left.Selected() == right.Selected() && l.Ln == r.Ln && l.Negate == r.Negate);
    FUZZ_CHECK(l.ZSelected == r.ZSelected && l.NSelected == r.NSelected);
    FUZZ_CHECK(l.NormPre == r.NormPre && l.PlotNormPre == r.PlotNormPre);
    FUZZ_CHECK(l.NormPost == r.NormPost && l.PlotNormPost == r.PlotNormPost);
}

// The document of a text that the file holds (through files) or would hold (in memory).
TIniFile Document(const std::string &fileName, const std::string &text, bool throughFiles)
{
    return throughFiles ? TIniFile(fileName) : TIniFile::FromText(fileName, text);
}

// The document's text gives the same document.
void CheckDocumentText(const TIniFile &ini, bool throughFiles)
{
    static const std::string textFile = ProcessFile("text");
    const std::string text = ini.Text();
    if (throughFiles)
        FuzzSupport::WriteFile(textFile, text);
    const TIniFile again = Document(textFile, text, throughFiles);
    FUZZ_CHECK(again.Text() == text);
    for (const char *section : {"0", "1", "2"}) {
        FUZZ_CHECK(ini.SectionExists(section) == again.SectionExists(section));
        for (const char *key : {"FileName", "Selected", "ZSelected", "Shift"})
            FUZZ_CHECK(ini.ReadString(section, key, "?") == again.ReadString(section, key, "?"));
    }
}

// Appends the spectra of a project document already read, as LoadFromFile does for a file.
void AppendProject(TXasObjList &list, const TIniFile &ini)
{
    ProjectFile::Load(ini,
                      [&list](std::unique_ptr<TXasObject> xas) { list.Append(std::move(xas)); });
}

// Loads the project whose text the file holds (through files) or would hold (in memory).
void LoadProject(TXasObjList &list, const std::string &fileName, const std::string &text,
                 bool throughFiles)
{
    if (throughFiles)
        list.LoadFromFile(fileName);
    else
        AppendProject(list, Document(fileName, text, false));
}

// The text that saving the list under the file name writes.
std::string SavedText(const TXasObjList &list, const std::string &fileName, bool throughFiles)
{
    if (throughFiles) {
        list.SaveToFile(fileName);
        return FuzzSupport::ReadFile(fileName);
    }
    TIniFile ini = TIniFile::Empty(fileName);
    ProjectFile::WriteSections(list.Spectra(), ini);
    return ini.Text();
}

// Saving what was loaded and loading it again keeps every setting; reals settle after one
// round at 15 digits, so the second saving writes the first one's text, which it returns.
std::string CheckSaveAndLoad(const TXasObjList &loaded, bool throughFiles)
{
    static const std::string first = ProcessFile("first");
    static const std::string second = ProcessFile("second");
    const std::string firstText = SavedText(loaded, first, throughFiles);
    TXasObjList reloaded;
    LoadProject(reloaded, first, firstText, throughFiles);
    FUZZ_CHECK(reloaded.Count() == loaded.Count());
    for (int i = 0; i < loaded.Count(); ++i)
        CheckSameSettings(loaded.Xas(i), reloaded.Xas(i));
    FUZZ_CHECK(SavedText(reloaded, second, throughFiles) == firstText);
    return firstText;
}

// All checks of one input; gives the text that saving the loaded project writes (empty when
// nothing was loaded), so that the reading through files can be held against the one in memory.
std::string CheckProject(const std::string &input, bool throughFiles)
{
    static const std::string projectFile = ProcessFile("project");
    if (throughFiles)
        FuzzSupport::WriteFile(projectFile, input);
    const TIniFile ini = Document(projectFile, input, throughFiles);
    CheckDocumentText(ini, throughFiles);
    TXasObjList list;
    try {
        if (throughFiles)
            list.LoadFromFile(projectFile);
        else
            AppendProject(list, ini);
    } catch (const EOndulisError &) {
        // A measurement file that cannot be read or a real beyond double precision ends the
        // loading with the spectra read so far.
    }
    return list.Count() > 0 ? CheckSaveAndLoad(list, throughFiles) : std::string();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ::mkdir(kFolder.c_str(), 0755);
    Provide("m", "%c\r\nfuzz\r\n%p\r\na = 1\r\n%d\r\nCol 1 energy eV\r\nCol 2 i0\r\nCol 3 it\r\n"
                 "# energy i0 it\r\n7000 2 1\r\n7001.5 2.5 1.25\r\n");
    Provide("e", "");
    NumberText::SetDecimalSeparator('.');
    ParallelTasks::LimitHelpers(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string saved = CheckProject(input, false);
    if (FuzzSupport::ThroughFiles(input))
        FUZZ_CHECK(CheckProject(input, true) == saved);
    return 0;
}

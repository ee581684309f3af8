#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TIniFile;
class TXasObject;
struct TSpectrumSettings;

// The project file: one INI section "0", "1", … per spectrum with its measurement file and
// its 15 settings keys; "Scan" after "FileName" names the scan of a file of several. Measurement
// data and fit results are not stored.
namespace ProjectFile {

// Writes the spectrum's keys into the section, replacing keys of the same name: "FileName" and
// "Scan", or for a merge "Merge" with its members' sections; the settings; "Removed" when rows
// are removed.
void WriteSection(const TXasObject &xas, TIniFile &ini, const std::string &section,
                  const std::vector<std::size_t> &mergeSections = {});

// Writes "Selected" and the settings' keys into the section.
void WriteSettings(bool selected, const TSpectrumSettings &settings, TIniFile &ini,
                   const std::string &section);
// The value a real setting holds when a project gives it as the text: read under either decimal
// separator and rounded to double precision. False for text that does not read (a section then
// holds 0); a value beyond double precision overflows.
bool TryReadReal(std::string_view text, long double &value);
// The settings a section sets, read without its measurement file; its fit flags as the rules
// make them (FitFlagRules::Consistent), as the main window shows them.
TSpectrumSettings ReadSectionSettings(const TIniFile &ini, const std::string &section);

// Where a measurement file named in a project is read from. A relative name that does not exist
// from the current folder but does beside the project file is taken from the project's folder,
// so that a project and its measurements can be opened from anywhere; otherwise the name as it
// stands.
std::string MeasurementPath(const std::string &name, const std::string &projectFileName);

// Which columns of an own-format measurement file are converted: All for a program that offers
// every column; Computed, up to the last column that the section's column sets choose, for one
// that computes the spectra as the project sets them and changes no column set.
enum class Columns { All, Computed };

// Reads the section's measurement file (which is read anew, found by MeasurementPath) and then
// its settings. The spectrum's FileName is the name as the section writes it. A merge's section
// needs its members and is read by Load only.
std::unique_ptr<TXasObject> ReadSection(const TIniFile &ini, const std::string &section,
                                        Columns columns = Columns::All);
// Whether a section to load is a merge.
bool HasMerges(const TIniFile &ini);

// The spectra of a project, in list order.
using Spectra = std::vector<const TXasObject *>;
// Takes each spectrum read from a project, in the project's order.
using AppendSpectrum = std::function<void(std::unique_ptr<TXasObject> xas)>;

// Writes sections "0", "1", … for the spectra. A merge's members are found by their places in
// `listed`, the spectra themselves unless given: a list in which spectra stand in for others.
void WriteSections(const Spectra &spectra, TIniFile &ini, const Spectra &listed = {});

// Replaces the file with all the spectra in one step; no spectra delete the file.
void Save(const Spectra &spectra, const std::string &fileName);

// The name under which a measurement file named in the project previousProject is written into
// the project fileName: a relative name found beside previousProject (MeasurementPath) is made
// relative to the folder of fileName, or absolute where no relative path leads there; any other
// name stays as it is.
std::string NameForProject(const std::string &name, const std::string &previousProject,
                           const std::string &fileName);

// Save into fileName for spectra whose relative names belong to previousProject ("" for none):
// their names become NameForProject, so that they still lead to their files from the new
// project. A failed save leaves the names as they were.
void SaveAs(const std::vector<TXasObject *> &spectra, const std::string &fileName,
            const std::string &previousProject);

// Hands the spectra of sections "0", "1", … up to the first without a FileName or a Merge to
// append; merges are computed from their members once these are read.
void Load(const std::string &fileName, const AppendSpectrum &append);
// The same for a document already read; measurement files are found beside ini.FileName().
void Load(const TIniFile &ini, const AppendSpectrum &append, Columns columns = Columns::All);

// The sections Load reads: "0", "1", … up to the first without a FileName or a Merge.
std::vector<std::string> SectionsToLoad(const TIniFile &ini);
// The points that reading the sections' measurement files is worth, for ParallelTasks; counted
// only until they pay for helpers, and not at all where no helper is to be had.
std::size_t MeasurementPoints(const TIniFile &ini, const std::vector<std::string> &sections);

} // namespace ProjectFile

#pragma once

#include "TSeries.h"

#include "platform/ParallelTasks.h"

#include <set>
#include <string>
#include <vector>

class TXasObject;
class TXasObjList;

// The spectra of a list as files for other programs: what `ondulis-cli export -o` writes, and
// what any other caller of the core writes the same way.
namespace SpectrumExport {

// The own column text ("<file>.nor.txt", NormalisedSpectrumFile) or XDI ("<file>.nor.xdi",
// XdiSpectrumFile).
enum class Format { Normalised, Xdi };

// The spectra a render would draw (raising the renderer's messages when there are none), fitted
// as the render fits them, with their values computed at once up to the first spectrum whose
// values fail: Precomputed names it, and a pass that writes the spectra one after the other
// meets its error again at its own point.
struct TPrepared
{
    std::vector<int> Indices;
    ParallelTasks::Outcome Precomputed;
};
TPrepared Prepare(TXasObjList &list);

// The whole text of one spectrum's file, its value column the series.
std::string Text(TXasObject &xas, Format format, TSeries series = TSeries::Value);

// "<measurement file>.nor.txt" or ".nor.xdi", with "_<scan>" after the file for a scan of a file
// of several; a name already in used gets the list index in front. The name is added to used.
std::string FileName(const TXasObject &xas, int index, Format format, std::set<std::string> &used);
// The same for a spectrum known by its measurement file's name and its scan's key alone.
std::string FileName(const std::string &measurementFile, const std::string &scanKey, int index,
                     Format format, std::set<std::string> &used);

// One file per spectrum a render would draw, in folder (made with its parents as needed), each
// replaced whole or not at all. Every text is made before the first file is written, so a
// spectrum that fails leaves no file behind; its error names the spectrum.
void IntoFolder(TXasObjList &list, const std::string &folder, Format format,
                TSeries series = TSeries::Value);

} // namespace SpectrumExport

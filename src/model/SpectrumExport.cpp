#include "SpectrumExport.h"

#include "NormalisedSpectrumFile.h"
#include "PathNames.h"
#include "SpectrumTasks.h"
#include "TXasObjList.h"
#include "XdiSpectrumFile.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileErrors.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

std::vector<TXasObject *> Spectra(TXasObjList &list, const std::vector<int> &indices)
{
    std::vector<TXasObject *> spectra;
    for (int i : indices)
        spectra.push_back(&list.Xas(i));
    return spectra;
}

std::string PathInFolder(const std::string &folder, const std::string &name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The folder and its parents as needed.
void MakeFolder(const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw EInOutError(FileErrors::CannotMakeFolderMessage(folder, error.value()),
                          error.value());
}

// "1.2" stays, "/1.1/measurement" becomes "1.1_measurement": readable, and a file name.
std::string ScanNamePart(const std::string &key)
{
    std::string part = key.starts_with('/') ? key.substr(1) : key;
    std::replace(part.begin(), part.end(), '/', '_');
    return part;
}

} // namespace

namespace SpectrumExport {

TPrepared Prepare(TXasObjList &list)
{
    std::vector<int> indices = list.PlottableIndices();
    const std::vector<TXasObject *> spectra = Spectra(list, indices);
    SpectrumTasks::UpdateFits(spectra);
    return {std::move(indices), SpectrumTasks::PrecomputeValues(spectra)};
}

std::string Text(TXasObject &xas, Format format, TSeries series)
{
    return format == Format::Xdi ? XdiSpectrumFile::Text(xas, series)
                                 : NormalisedSpectrumFile::Text(xas, series);
}

// A merge has no file of its own: "mittel_<list index>".
std::string FileName(const TXasObject &xas, int index, Format format, std::set<std::string> &used)
{
    if (!xas.MergeMembers.empty())
        return FileName("mittel_" + std::to_string(index), {}, index, format, used);
    return FileName(xas.FileName(), xas.ScanKey(), index, format, used);
}

std::string FileName(const std::string &measurementFile, const std::string &scanKey, int index,
                     Format format, std::set<std::string> &used)
{
    std::string name = PathNames::NameOfPath(measurementFile);
    if (!scanKey.empty())
        name += "_" + ScanNamePart(scanKey);
    name += format == Format::Xdi ? ".nor.xdi" : ".nor.txt";
    if (!used.insert(name).second)
        name = std::to_string(index) + "_" + name;
    used.insert(name);
    return name;
}

void IntoFolder(TXasObjList &list, const std::string &folder, Format format, TSeries series)
{
    const TPrepared prepared = Prepare(list);
    const std::vector<TXasObject *> spectra = Spectra(list, prepared.Indices);
    std::vector<std::string> names;
    std::set<std::string> used;
    for (size_t k = 0; k < spectra.size(); ++k)
        names.push_back(FileName(*spectra[k], prepared.Indices[k], format, used));
    std::vector<std::string> texts(spectra.size());
    ParallelTasks::Run(
        spectra.size(),
        [&](size_t k) {
            texts[k] = NamingWhere<EMathError>(TXasObjList::SpectrumName(*spectra[k]),
                                               [&] { return Text(*spectra[k], format, series); });
        },
        SpectrumTasks::Points(spectra));
    prepared.Precomputed.Raise();
    MakeFolder(folder);
    std::vector<AtomicFile::TNamedContent> files;
    for (size_t k = 0; k < texts.size(); ++k)
        files.push_back({PathInFolder(folder, names[k]), texts[k]});
    AtomicFile::WriteFiles(files, FileErrors::CannotCreateMessage);
}

} // namespace SpectrumExport

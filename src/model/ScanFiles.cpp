#include "ScanFiles.h"

#include "THdf5File.h"
#include "TSpecFile.h"

#include "platform/Exceptions.h"
#include "platform/TextFileReader.h"
#include "platform/TextTrim.h"

namespace {

[[noreturn]] void RaiseMissingScan(const std::string &fileName, const std::string &key)
{
    throw EOndulisError("Der Scan " + key + " fehlt in der Datei " + fileName);
}

// A text with a "%d" line is the own format, whatever else it holds; the search stops there, so
// an own-format file is read only up to its data block. Else a "#S " line makes it SPEC.
bool IsSpecText(TextFileReader &reader)
{
    bool scanLine = false;
    while (!reader.Eof()) {
        const std::string_view line = reader.ReadLine();
        if (TextTrim::TrimLeft(line).starts_with("%d"))
            return false;
        scanLine = scanLine || TSpecFile::IsScanLine(line);
    }
    return scanLine;
}

// The index of the scan with the key, or of the first scan for an empty key.
template <typename File>
size_t ScanIndex(const File &file, const std::string &fileName, const std::string &key)
{
    const std::vector<TScanInfo> &scans = file.Scans();
    for (size_t k = 0; k < scans.size(); ++k)
        if (key.empty() || scans[k].Key == key)
            return k;
    RaiseMissingScan(fileName, key);
}

template <typename File>
ScanFiles::TScan ReadScanOf(File &file, const std::string &fileName, const std::string &key)
{
    if (key.empty() && file.Scans().empty())
        return {std::make_unique<TXasData>(), std::string()};
    const size_t index = ScanIndex(file, fileName, key);
    ScanFiles::TScan scan{std::make_unique<TXasData>(), file.Scans()[index].Key};
    file.ReadScan(index, *scan.Data);
    return scan;
}

} // namespace

namespace ScanFiles {

std::vector<TScanInfo> ListScans(const std::string &fileName)
{
    if (THdf5File::HasSignature(fileName))
        return THdf5File(fileName).Scans();
    TextFileReader reader(fileName);
    if (IsSpecText(reader))
        return TSpecFile(reader).Scans();
    reader.Rewind();
    const TXasData data(reader);
    return {TScanInfo{{}, {}, data.Values.RowCount(), data.Columns.size()}};
}

std::vector<TScanInfo> KeyedScans(const std::string &fileName)
{
    if (THdf5File::HasSignature(fileName))
        return THdf5File(fileName).Scans();
    TextFileReader reader(fileName);
    return IsSpecText(reader) ? TSpecFile(reader).Scans() : std::vector<TScanInfo>();
}

TScan ReadScan(const std::string &fileName, const std::string &key, size_t partBytes)
{
    if (THdf5File::HasSignature(fileName)) {
        THdf5File file(fileName);
        return ReadScanOf(file, fileName, key);
    }
    TextFileReader reader(fileName);
    if (IsSpecText(reader)) {
        TSpecFile file(reader);
        return ReadScanOf(file, fileName, key);
    }
    if (!key.empty())
        RaiseMissingScan(fileName, key);
    reader.Rewind();
    return {std::make_unique<TXasData>(reader, partBytes), std::string()};
}

std::vector<TScan> ReadScans(const std::string &fileName, const std::vector<std::string> &keys)
{
    std::vector<TScan> scans;
    const auto readEach = [&](auto &file) {
        for (const std::string &key : keys)
            scans.push_back(ReadScanOf(file, fileName, key));
    };
    if (THdf5File::HasSignature(fileName)) {
        THdf5File file(fileName);
        readEach(file);
        return scans;
    }
    TextFileReader reader(fileName);
    if (!IsSpecText(reader)) {
        for (const std::string &key : keys)
            scans.push_back(ReadScan(fileName, key));
        return scans;
    }
    TSpecFile file(reader);
    readEach(file);
    return scans;
}

std::string ScanSource(const std::string &fileName, const std::string &key)
{
    if (THdf5File::HasSignature(fileName)) {
        const THdf5File file(fileName);
        return file.Scans().empty() ? std::string()
                                    : file.Description(ScanIndex(file, fileName, key));
    }
    TextFileReader reader(fileName);
    if (!IsSpecText(reader))
        return {};
    TSpecFile file(reader);
    return file.ScanText(ScanIndex(file, fileName, key));
}

} // namespace ScanFiles

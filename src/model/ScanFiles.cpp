#include "ScanFiles.h"

#include "Hdf5Reader.h"
#include "ScanLookup.h"
#include "TMultiScanTextFile.h"

#include "platform/TextFileReader.h"
#include "platform/TextTrim.h"

namespace {

// A text with a "%d" line is the own format, whatever else it holds; the search stops there, so
// an own-format file is read only up to its data block. Else a "#S " line makes it a multi-scan
// text file.
bool IsSpecText(TextFileReader &reader)
{
    bool scanLine = false;
    while (!reader.Eof()) {
        const std::string_view line = reader.ReadLine();
        if (TextTrim::TrimLeft(line).starts_with("%d"))
            return false;
        scanLine = scanLine || TMultiScanTextFile::IsScanLine(line);
    }
    return scanLine;
}

} // namespace

namespace ScanFiles {

std::vector<TScanInfo> ListScans(const std::string &fileName)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return Hdf5Reader::ListScans(fileName);
    if (IsSpecText(reader))
        return TMultiScanTextFile(reader).Scans();
    reader.Rewind();
    const TXasData data(reader);
    return {TScanInfo{{}, {}, data.Values.RowCount(), data.Columns.size()}};
}

std::vector<TScanInfo> KeyedScans(const std::string &fileName)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return Hdf5Reader::ListScans(fileName);
    return IsSpecText(reader) ? TMultiScanTextFile(reader).Scans() : std::vector<TScanInfo>();
}

TScan ReadScan(const std::string &fileName, const std::string &key, size_t columns)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return std::move(Hdf5Reader::ReadScans(fileName, {key}).front());
    if (IsSpecText(reader)) {
        TMultiScanTextFile file(reader);
        return ScanLookup::ReadScanOf(file, fileName, key);
    }
    if (!key.empty())
        ScanLookup::RaiseMissingScan(fileName, key);
    reader.Rewind();
    return {std::make_unique<TXasData>(reader, TXasData::DefaultPartBytes, columns), std::string()};
}

std::vector<TScan> ReadScans(const std::string &fileName, const std::vector<std::string> &keys)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return Hdf5Reader::ReadScans(fileName, keys);
    std::vector<TScan> scans;
    if (!IsSpecText(reader)) {
        for (const std::string &key : keys)
            scans.push_back(ReadScan(fileName, key));
        return scans;
    }
    TMultiScanTextFile file(reader);
    for (const std::string &key : keys)
        scans.push_back(ScanLookup::ReadScanOf(file, fileName, key));
    return scans;
}

std::string ScanSource(const std::string &fileName, const std::string &key)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return Hdf5Reader::Description(fileName, key);
    if (!IsSpecText(reader))
        return {};
    TMultiScanTextFile file(reader);
    return file.ScanText(ScanLookup::IndexOf(file, fileName, key));
}

} // namespace ScanFiles

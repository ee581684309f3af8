#include "ScanFiles.h"

#include "Hdf5Reader.h"
#include "ScanLookup.h"
#include "TMultiScanTextFile.h"

#include "platform/TextFileReader.h"

namespace ScanFiles {

std::vector<TScanInfo> ListScans(const std::string &fileName, std::string *leftOut)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return Hdf5Reader::ListScans(fileName, leftOut);
    // One pass tells a multi-scan text file and indexes it.
    if (const TMultiScanTextFile file(reader); file.IsMultiScanText())
        return file.Scans();
    reader.Rewind();
    const TXasData data(reader);
    return {TScanInfo{{}, {}, data.Values.RowCount(), data.Columns.size()}};
}

std::vector<TScanInfo> KeyedScans(const std::string &fileName, std::string *leftOut)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return Hdf5Reader::ListScans(fileName, leftOut);
    const TMultiScanTextFile file(reader);
    return file.IsMultiScanText() ? file.Scans() : std::vector<TScanInfo>();
}

TScan ReadScan(const std::string &fileName, const std::string &key, size_t columns)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return std::move(Hdf5Reader::ReadScans(fileName, {key}).front());
    if (TMultiScanTextFile file(reader); file.IsMultiScanText())
        return ScanLookup::ReadScanOf(file, fileName, key);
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
    TMultiScanTextFile file(reader);
    if (!file.IsMultiScanText()) {
        for (const std::string &key : keys)
            scans.push_back(ReadScan(fileName, key));
        return scans;
    }
    for (const std::string &key : keys)
        scans.push_back(ScanLookup::ReadScanOf(file, fileName, key));
    return scans;
}

std::string ScanSource(const std::string &fileName, const std::string &key)
{
    TextFileReader reader(fileName);
    if (Hdf5Reader::HasSignature(reader))
        return Hdf5Reader::Description(fileName, key);
    TMultiScanTextFile file(reader);
    if (!file.IsMultiScanText())
        return {};
    return file.ScanText(ScanLookup::IndexOf(file, fileName, key));
}

} // namespace ScanFiles

#include "THdf5File.h"

#include "Hdf5Library.h"

#include "model/Hdf5Stream.h"
#include "model/TColumn.h"
#include "model/TXasData.h"
#include "platform/Exceptions.h"
#include "platform/LargeArray.h"
#include "platform/PhysicalMemory.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <hdf5.h>
#include <map>
#include <type_traits>

// The class declaration passes identifiers as std::int64_t so that it needs no hdf5.h. With an
// hid_t of another type the build stops here.
static_assert(std::is_same_v<hid_t, std::int64_t>);

namespace {

// An HDF5 identifier closed with its kind's close function.
class THandle
{
public:
    // The close function must match the kind of identifier, for example H5Tclose for a type. A
    // failed open can be passed in as it is: its negative identifier makes Valid false and is not
    // closed.
    THandle(hid_t id, herr_t (*close)(hid_t)) : m_id(id), m_close(close) {}
    // A copy would close the same identifier a second time.
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    ~THandle()
    {
        if (m_id >= 0)
            m_close(m_id);
    }
    hid_t Id() const { return m_id; }
    bool Valid() const { return m_id >= 0; }

private:
    hid_t m_id;
    herr_t (*m_close)(hid_t);
};

// The address identifies the object itself, whatever name it is linked under.
struct Link
{
    std::string name;
    haddr_t address;
};

// Collects the hard links of a group; soft and external links are not followed.
herr_t CollectLink(hid_t, const char *name, const H5L_info_t *info, void *data)
{
    // Returning 0 lets the iteration go on to the next link.
    if (info->type != H5L_TYPE_HARD)
        return 0;
    try {
        static_cast<std::vector<Link> *>(data)->push_back({name, info->u.address});
        return 0;
    } catch (...) {
        // An exception must not unwind through the C frames of libhdf5. The negative value stops
        // the iteration instead, and LinksOf then returns an empty list.
        return -1;
    }
}

// The types of the messages in an object's header, one bit each (bit 25 for every type libhdf5
// does not know); all set when the header cannot be read.
constexpr std::uint64_t kDataspaceMessage = std::uint64_t{1} << 1;
constexpr std::uint64_t kLinkInfoMessage = std::uint64_t{1} << 2;
constexpr std::uint64_t kOldFillValueMessage = std::uint64_t{1} << 4;
constexpr std::uint64_t kFillValueMessage = std::uint64_t{1} << 5;
constexpr std::uint64_t kLayoutMessage = std::uint64_t{1} << 8;
constexpr std::uint64_t kFilterMessage = std::uint64_t{1} << 11;
constexpr std::uint64_t kGroupInfoMessage = std::uint64_t{1} << 10;
constexpr std::uint64_t kUnknownMessage = std::uint64_t{1} << 25;
std::uint64_t HeaderMessages(hid_t object)
{
    H5O_info_t info = {};
    return H5Oget_info2(object, &info, H5O_INFO_HDR) < 0 ? ~std::uint64_t{0}
                                                         : info.hdr.mesg.present;
}

// Whether the group's header lost messages without a word from libhdf5: it skips a message of a
// type it does not know (a damaged link message takes its link along), and reads no further
// than the header's message count (a group that keeps a link index then lacks its group info).
bool GroupHeaderDamaged(hid_t group)
{
    const std::uint64_t present = HeaderMessages(group);
    return (present & kUnknownMessage) != 0 ||
           ((present & kLinkInfoMessage) != 0 && (present & kGroupInfoMessage) == 0);
}

// A dataset that lost its shape or storage description to damage reads as a named datatype; a
// named datatype proper holds none of a dataset's messages, nor one libhdf5 does not know.
bool DamagedDataset(hid_t namedType)
{
    constexpr std::uint64_t kOfDatasets = kDataspaceMessage | kOldFillValueMessage |
                                          kFillValueMessage | kLayoutMessage | kFilterMessage;
    return (HeaderMessages(namedType) & (kOfDatasets | kUnknownMessage)) != 0;
}

// The group's links in creation order where the file keeps an index of it, else by name. Not
// complete when libhdf5 fails part way, finds fewer links than the group counts or lost a
// message of the group's header.
struct TLinks
{
    std::vector<Link> Hard;
    bool Complete = true;
};
TLinks LinksOf(hid_t group)
{
    H5_index_t index = H5_INDEX_NAME;
    const THandle plist(H5Gget_create_plist(group), H5Pclose);
    unsigned flags = 0;
    if (plist.Valid() && H5Pget_link_creation_order(plist.Id(), &flags) >= 0 &&
        (flags & H5P_CRT_ORDER_INDEXED))
        index = H5_INDEX_CRT_ORDER;
    TLinks links;
    hsize_t position = 0;
    H5G_info_t info = {};
    links.Complete =
        !GroupHeaderDamaged(group) &&
        H5Literate(group, index, H5_ITER_INC, &position, CollectLink, &links.Hard) >= 0 &&
        H5Gget_info(group, &info) >= 0 && position >= info.nlinks;
    return links;
}

// The text of a string dataset or attribute: every element for an array of strings.
template <typename Read> std::vector<std::string> ReadStrings(hid_t type, hid_t space, Read read)
{
    if (H5Tget_class(type) != H5T_STRING)
        return {};
    const hssize_t count = H5Sget_simple_extent_npoints(space);
    if (count <= 0 || count > 4096)
        return {};
    std::vector<std::string> strings;
    const THandle memoryType(H5Tcopy(H5T_C_S1), H5Tclose);
    H5Tset_cset(memoryType.Id(),
                H5Tget_cset(type)); // HDF5 converts no character sets
    if (H5Tis_variable_str(type) > 0) {
        H5Tset_size(memoryType.Id(), H5T_VARIABLE);
        std::vector<char *> texts(static_cast<size_t>(count), nullptr);
        if (read(memoryType.Id(), texts.data()) < 0)
            return {};
        for (char *text : texts)
            strings.emplace_back(text ? text : "");
        H5Dvlen_reclaim(memoryType.Id(), space, H5P_DEFAULT, texts.data());
        return strings;
    }
    const size_t size = H5Tget_size(type);
    if (size == 0)
        return {};
    H5Tset_size(memoryType.Id(), size);
    H5Tset_strpad(memoryType.Id(), H5T_STR_NULLPAD);
    std::string buffer(size * static_cast<size_t>(count), '\0');
    if (read(memoryType.Id(), buffer.data()) < 0)
        return {};
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
        std::string text = buffer.substr(k * size, size);
        text.resize(std::min(text.find('\0'), text.size()));
        strings.push_back(std::move(text));
    }
    return strings;
}

std::vector<std::string> AttributeStrings(hid_t object, const char *name)
{
    if (H5Aexists(object, name) <= 0)
        return {};
    const THandle attribute(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
    if (!attribute.Valid())
        return {};
    const THandle type(H5Aget_type(attribute.Id()), H5Tclose);
    const THandle space(H5Aget_space(attribute.Id()), H5Sclose);
    return ReadStrings(type.Id(), space.Id(), [&](hid_t memoryType, void *buffer) {
        return H5Aread(attribute.Id(), memoryType, buffer);
    });
}

std::string AttributeString(hid_t object, const char *name)
{
    const std::vector<std::string> strings = AttributeStrings(object, name);
    // An array of several strings gives the same empty result as a missing attribute, so no
    // element is picked arbitrarily.
    return strings.size() == 1 ? strings[0] : std::string();
}

// The group's string dataset of that name ("title", "start_time"), if it has one.
std::string StringDatasetOf(hid_t group, const char *name)
{
    if (H5Lexists(group, name, H5P_DEFAULT) <= 0)
        return {};
    const THandle dataset(H5Dopen2(group, name, H5P_DEFAULT), H5Dclose);
    if (!dataset.Valid())
        return {};
    const THandle type(H5Dget_type(dataset.Id()), H5Tclose);
    const THandle space(H5Dget_space(dataset.Id()), H5Sclose);
    const std::vector<std::string> strings =
        ReadStrings(type.Id(), space.Id(), [&](hid_t memoryType, void *buffer) {
            return H5Dread(dataset.Id(), memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer);
        });
    return strings.size() == 1 ? strings[0] : std::string();
}

std::string TitleOf(hid_t group)
{
    return StringDatasetOf(group, "title");
}

// NeXus's "start_time" of the scan's group, or of the nearest group above it that has one.
std::string StartTimeOf(hid_t file, std::string path)
{
    for (;;) {
        const THandle group(H5Gopen2(file, path.c_str(), H5P_DEFAULT), H5Gclose);
        if (group.Valid())
            if (std::string start = StringDatasetOf(group.Id(), "start_time"); !start.empty())
                return start;
        if (path == "/")
            return {};
        const auto slash = path.rfind('/');
        path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
}

constexpr hssize_t kNotColumn = -1;
constexpr hssize_t kUnreadable = -2;

// Whether a dataset stored whole in the file (not in chunks) has the bytes its shape needs: a
// damaged shape gives a length libhdf5 reports without complaint, which would drop the column
// from its scan unseen. Storage not yet allocated (fill values) fits any shape.
bool StorageFits(hid_t dataset, hssize_t length, size_t elementBytes)
{
    const THandle plist(H5Dget_create_plist(dataset), H5Pclose);
    const H5D_layout_t layout = plist.Valid() ? H5Pget_layout(plist.Id()) : H5D_LAYOUT_ERROR;
    if (layout == H5D_LAYOUT_ERROR)
        return false;
    if (layout != H5D_CONTIGUOUS && layout != H5D_COMPACT)
        return true;
    const hsize_t stored = H5Dget_storage_size(dataset);
    return stored == 0 || stored == static_cast<hsize_t>(length) * elementBytes;
}

// 0 for the type of a column (integer or float), kNotColumn for another, kUnreadable for one
// libhdf5 cannot read or that is damaged: a string type of a character set, a reference of a kind
// HDF5 does not have.
hssize_t KindOfType(hid_t type)
{
    const H5T_class_t typeClass = type >= 0 ? H5Tget_class(type) : H5T_NO_CLASS;
    if (typeClass == H5T_NO_CLASS)
        return kUnreadable;
    if (typeClass == H5T_STRING) {
        const H5T_cset_t characters = H5Tget_cset(type);
        return characters == H5T_CSET_ASCII || characters == H5T_CSET_UTF8 ? kNotColumn
                                                                           : kUnreadable;
    }
    if (typeClass == H5T_REFERENCE)
        return H5Tequal(type, H5T_STD_REF_OBJ) > 0 || H5Tequal(type, H5T_STD_REF_DSETREG) > 0
                   ? kNotColumn
                   : kUnreadable;
    return typeClass == H5T_INTEGER || typeClass == H5T_FLOAT ? 0 : kNotColumn;
}

// The length of a one-dimensional shape; kNotColumn for another rank, kUnreadable for one libhdf5
// cannot read or that is damaged (libhdf5 reports such lengths without complaint): past its own
// maximum, beyond the machine's memory, or, stored whole, not the size of its bytes.
hssize_t LengthOfShape(hid_t dataset, hid_t space, size_t elementBytes)
{
    const int dimensions = space >= 0 ? H5Sget_simple_extent_ndims(space) : -1;
    if (dimensions < 0)
        return kUnreadable;
    if (dimensions != 1)
        return kNotColumn;
    hsize_t length = 0;
    hsize_t maximum = 0;
    if (H5Sget_simple_extent_dims(space, &length, &maximum) < 0 ||
        (maximum != H5S_UNLIMITED && length > maximum) || elementBytes == 0 ||
        length > PhysicalMemory::Bytes() / elementBytes ||
        !StorageFits(dataset, static_cast<hssize_t>(length), elementBytes))
        return kUnreadable;
    return static_cast<hssize_t>(length);
}

// The length of a one-dimensional integer or float dataset; kNotColumn for any other object,
// kUnreadable for one whose kind, type or shape libhdf5 cannot read or that is damaged.
hssize_t ColumnLength(hid_t group, const std::string &name)
{
    const THandle object(H5Oopen(group, name.c_str(), H5P_DEFAULT), H5Oclose);
    if (!object.Valid())
        return kUnreadable;
    if (H5Iget_type(object.Id()) != H5I_DATASET)
        return kNotColumn;
    const THandle type(H5Dget_type(object.Id()), H5Tclose);
    if (const hssize_t kind = KindOfType(type.Id()); kind != 0)
        return kind;
    const THandle space(H5Dget_space(object.Id()), H5Sclose);
    return LengthOfShape(object.Id(), space.Id(), H5Tget_size(type.Id()));
}

// The datasets of the most common length (the first such length in link order on a tie).
std::vector<std::string> ColumnsOfCommonLength(const std::vector<std::string> &names,
                                               const std::vector<hssize_t> &lengths)
{
    std::map<hssize_t, size_t> counts;
    for (const hssize_t length : lengths)
        ++counts[length];
    // With lengths 5, 100, 100, 5 both occur twice; 5 is met first and 100 does not exceed its
    // count, so 5 wins. With a third 100 the count 3 beats 2 and 100 wins. Without any lengths the
    // result is empty.
    hssize_t common = -1;
    size_t best = 0;
    for (const hssize_t length : lengths)
        if (counts[length] > best) {
            best = counts[length];
            common = length;
        }
    std::vector<std::string> columns;
    for (size_t k = 0; k < names.size(); ++k)
        if (lengths[k] == common)
            columns.push_back(names[k]);
    return columns;
}

// "a:b" or "a,b" in one string, as older NeXus files write @axes.
std::vector<std::string> AxisNames(hid_t object)
{
    std::vector<std::string> names;
    // Handles both forms: an array with one name per element, and one string with separators.
    // "energy : mu" gives "energy" and "mu"; empty pieces are skipped. Names that are no columns
    // may be in the result, and PutNexusOrder leaves them out.
    for (const std::string &text : AttributeStrings(object, "axes")) {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find_first_of(":,", start);
            std::string name = text.substr(start, end - start);
            name.erase(0, name.find_first_not_of(' '));
            // For a piece of blanks alone the line above has erased everything; find_last_not_of
            // then gives npos, and npos + 1 wraps to 0, which fits the empty string.
            name.erase(std::min(name.find_last_not_of(' ') + 1, name.size()));
            if (!name.empty())
                names.push_back(std::move(name));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return names;
}

// Older NeXus files mark the signal dataset itself: "signal" = 1, with its "axes" beside it.
bool IsOldStyleSignal(hid_t group, const std::string &name)
{
    const THandle dataset(H5Dopen2(group, name.c_str(), H5P_DEFAULT), H5Dclose);
    if (!dataset.Valid() || H5Aexists(dataset.Id(), "signal") <= 0)
        return false;
    const THandle attribute(H5Aopen(dataset.Id(), "signal", H5P_DEFAULT), H5Aclose);
    const THandle type(H5Aget_type(attribute.Id()), H5Tclose);
    const THandle space(H5Aget_space(attribute.Id()), H5Sclose);
    if (H5Tget_class(type.Id()) == H5T_STRING)
        return AttributeString(dataset.Id(), "signal") == "1";
    std::int64_t value = 0;
    return H5Tget_class(type.Id()) == H5T_INTEGER &&
           H5Sget_simple_extent_npoints(space.Id()) == 1 &&
           H5Aread(attribute.Id(), H5T_NATIVE_INT64, &value) >= 0 && value == 1;
}

// The axes and the signal of an NXdata group, as the group names them or, in older files, as
// the signal dataset does.
std::vector<std::string> AxesAndSignal(hid_t group, const std::vector<std::string> &columns)
{
    std::vector<std::string> names = AxisNames(group);
    const std::string signal = AttributeString(group, "signal");
    if (!signal.empty()) {
        names.push_back(signal);
        return names;
    }
    for (const std::string &name : columns)
        if (IsOldStyleSignal(group, name)) {
            const THandle dataset(H5Dopen2(group, name.c_str(), H5P_DEFAULT), H5Dclose);
            names = AxisNames(dataset.Id());
            names.push_back(name);
            break;
        }
    return names;
}

// In an NXdata group the axes come first, then the signal, then the rest in link order.
void PutNexusOrder(hid_t group, std::vector<std::string> &columns)
{
    if (AttributeString(group, "NX_class") != "NXdata")
        return;
    // This reorders the columns and neither adds nor loses one. With columns mu, energy, i0, the
    // axis energy and the signal mu, the result is energy, mu, i0.
    const std::vector<std::string> first = AxesAndSignal(group, columns);
    std::vector<std::string> ordered;
    for (const std::string &name : first) {
        const auto found = std::find(columns.begin(), columns.end(), name);
        // Skips names that are no columns of this scan, and repeated ones, such as a signal listed
        // among the axes too.
        if (found != columns.end() &&
            std::find(ordered.begin(), ordered.end(), name) == ordered.end())
            ordered.push_back(name);
    }
    for (const std::string &name : columns)
        if (std::find(ordered.begin(), ordered.end(), name) == ordered.end())
            ordered.push_back(name);
    columns = std::move(ordered);
}

// The dataset's numbers converted exactly: floats through their own width, integers through
// 64 bits of their sign. A value that is no finite number gives 0, as in the text formats.
// libhdf5 reads them into the buffer that every column of the scan shares.
template <typename Number>
bool ReadColumnAs(hid_t dataset, hid_t memoryType, size_t points, size_t column, TValueTable &table,
                  LargeArray<unsigned char> &buffer)
{
    static_assert(sizeof(Number) <= sizeof(long double));
    Number *const numbers = reinterpret_cast<Number *>(buffer.data());
    if (points > 0 && H5Dread(dataset, memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, numbers) < 0)
        return false;
    for (size_t row = 0; row < points; ++row) {
        const long double value = static_cast<long double>(numbers[row]);
        table.ReservedRow(row).Set(column, std::isfinite(value) ? value : 0.0L);
    }
    return true;
}

bool ReadColumn(hid_t dataset, size_t points, size_t column, TValueTable &table,
                LargeArray<unsigned char> &buffer)
{
    const THandle type(H5Dget_type(dataset), H5Tclose);
    if (H5Tget_class(type.Id()) == H5T_FLOAT) {
        if (H5Tget_size(type.Id()) > sizeof(double))
            return ReadColumnAs<long double>(dataset, H5T_NATIVE_LDOUBLE, points, column, table,
                                             buffer);
        return ReadColumnAs<double>(dataset, H5T_NATIVE_DOUBLE, points, column, table, buffer);
    }
    if (H5Tget_sign(type.Id()) == H5T_SGN_NONE)
        return ReadColumnAs<std::uint64_t>(dataset, H5T_NATIVE_UINT64, points, column, table,
                                           buffer);
    return ReadColumnAs<std::int64_t>(dataset, H5T_NATIVE_INT64, points, column, table, buffer);
}

std::string ChildPath(const std::string &path, const std::string &name)
{
    // The root already ends in a slash: "/" and "energy" give "/energy", while "/entry" and
    // "energy" give "/entry/energy".
    return path == "/" ? "/" + name : path + "/" + name;
}

} // namespace

THdf5File::THdf5File(const std::string &fileName) : m_fileName(fileName)
{
    Hdf5Library::Open();
    m_file = H5Fopen(fileName.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (m_file < 0)
        RaiseUnreadable();
    // A failed constructor runs no destructor: the file is closed here.
    try {
        const THandle root(H5Gopen2(m_file, "/", H5P_DEFAULT), H5Gclose);
        if (!root.Valid())
            RaiseUnreadable();
        VisitGroup(root.Id(), "/", TitleOf(root.Id()));
    } catch (...) {
        H5Fclose(m_file);
        throw;
    }
}

THdf5File::~THdf5File()
{
    if (m_file >= 0)
        H5Fclose(m_file);
}

void THdf5File::VisitGroup(std::int64_t group, const std::string &path, const std::string &title)
{
    std::vector<std::string> datasets;
    std::vector<Link> groups;
    TLinks links = LinksOf(group);
    if (!links.Complete)
        m_unreadable.push_back(path);
    for (Link &link : links.Hard) {
        const THandle object(H5Oopen_by_addr(group, link.address), H5Oclose);
        const H5I_type_t type = object.Valid() ? H5Iget_type(object.Id()) : H5I_BADID;
        if (type == H5I_DATASET)
            datasets.push_back(std::move(link.name));
        else if (type == H5I_GROUP && m_visitedGroups.insert(link.address).second)
            groups.push_back(std::move(link));
        else if (type == H5I_BADID || (type == H5I_DATATYPE && DamagedDataset(object.Id())))
            m_unreadable.push_back(ChildPath(path, link.name));
    }
    AddScanIfAny(group, path, title, datasets);
    for (const Link &link : groups) {
        const THandle child(H5Gopen2(group, link.name.c_str(), H5P_DEFAULT), H5Gclose);
        if (!child.Valid()) {
            m_unreadable.push_back(ChildPath(path, link.name));
            continue;
        }
        const std::string childTitle = TitleOf(child.Id());
        VisitGroup(child.Id(), ChildPath(path, link.name), childTitle.empty() ? title : childTitle);
    }
}

void THdf5File::AddScanIfAny(std::int64_t group, const std::string &path, const std::string &title,
                             const std::vector<std::string> &datasets)
{
    std::vector<std::string> names;
    std::vector<hssize_t> lengths;
    for (const std::string &name : datasets) {
        const hssize_t length = ColumnLength(group, name);
        if (length == kUnreadable)
            m_unreadable.push_back(ChildPath(path, name));
        if (length >= 0) {
            names.push_back(name);
            lengths.push_back(length);
        }
    }
    std::vector<std::string> columnNames = ColumnsOfCommonLength(names, lengths);
    if (columnNames.size() < 2)
        return;
    PutNexusOrder(group, columnNames);
    std::vector<Column> columns;
    for (const std::string &name : columnNames) {
        const THandle dataset(H5Dopen2(group, name.c_str(), H5P_DEFAULT), H5Dclose);
        columns.push_back({ChildPath(path, name), AttributeString(dataset.Id(), "units")});
    }
    TScanInfo scan;
    scan.Key = path;
    scan.Title = title;
    scan.Points = static_cast<size_t>(ColumnLength(group, columnNames.front()));
    scan.Columns = columns.size();
    m_scans.push_back(std::move(scan));
    m_columns.push_back(std::move(columns));
}

void THdf5File::ReadScan(size_t index, TXasData &data) const
{
    const TScanInfo &scan = m_scans[index];
    data.Comments = scan.Title.empty() ? std::string() : scan.Title + "\r\n";
    data.Parameters.clear();
    data.Metadata = {};
    if (!scan.Title.empty())
        data.Metadata.Fields.push_back({"Scan.title", scan.Title});
    if (std::string start = StartTimeOf(m_file, scan.Key); !start.empty())
        data.Metadata.Fields.push_back({"Scan.start_time", std::move(start)});
    data.Columns.clear();
    data.Values = TValueTable(m_columns[index].size());
    data.Values.Reserve(scan.Points);
    // Written by libhdf5 before it is read; its pages are reused from column to column.
    LargeArray<unsigned char> buffer(scan.Points * sizeof(long double));
    for (size_t c = 0; c < m_columns[index].size(); ++c) {
        const Column &column = m_columns[index][c];
        const THandle dataset(H5Dopen2(m_file, column.Name.c_str(), H5P_DEFAULT), H5Dclose);
        if (!dataset.Valid() ||
            ColumnLength(m_file, column.Name) != static_cast<hssize_t>(scan.Points))
            RaiseUnreadable();
        if (!ReadColumn(dataset.Id(), scan.Points, c, data.Values, buffer))
            RaiseReadError(dataset.Id());
        data.Columns.push_back(
            TColumn{column.Name.substr(column.Name.rfind('/') + 1), column.Units}.Entry());
    }
    data.Values.TakeReservedRows(scan.Points);
}

std::string THdf5File::Description(size_t index) const
{
    const TScanInfo &scan = m_scans[index];
    std::string text = "Scan: " + scan.Key + "\nTitel: " + scan.Title +
                       "\nPunkte: " + std::to_string(scan.Points) + "\nSpalten:\n";
    // One line per column, such as "  energy (eV)"; without units the parentheses are left out.
    for (const Column &column : m_columns[index]) {
        text += "  " + column.Name.substr(column.Name.rfind('/') + 1);
        if (!column.Units.empty())
            text += " (" + column.Units + ")";
        text += "\n";
    }
    return text;
}

void THdf5File::RaiseUnreadable() const
{
    throw Hdf5Stream::DamagedFile(m_fileName);
}

// A dataset compressed with a filter this HDF5 lacks is named as such; anything else is damage.
void THdf5File::RaiseReadError(std::int64_t dataset) const
{
    const THandle plist(H5Dget_create_plist(dataset), H5Pclose);
    const int filters = plist.Valid() ? H5Pget_nfilters(plist.Id()) : 0;
    for (int k = 0; k < filters; ++k) {
        unsigned flags = 0;
        size_t valueCount = 0;
        char name[256] = {};
        unsigned config = 0;
        const H5Z_filter_t filter =
            H5Pget_filter2(plist.Id(), static_cast<unsigned>(k), &flags, &valueCount, nullptr,
                           sizeof name, name, &config);
        if (filter >= 0 && H5Zfilter_avail(filter) <= 0)
            throw EInOutError(
                "Die HDF5-Datei " + m_fileName + " braucht den Filter " + std::to_string(filter) +
                    (name[0] ? " (" + std::string(name) + ")" : "") + ", der hier fehlt",
                EIO);
    }
    RaiseUnreadable();
}

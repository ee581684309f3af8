#pragma once

#include "model/TValueTable.h"
#include "platform/PhysicalMemory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// Heavy cases (files of hundreds of megabytes, full disks, a hundred thousand entries) also run
// in a ctest entry of their own, labelled "stress", so that `ctest -LE stress` leaves them out.
// The ordinary entry skips them; an executable run by hand runs all its cases.
#define ONDULIS_STRESS_CASE_IF(heavy)                                                              \
    do {                                                                                           \
        if ((heavy) && qEnvironmentVariableIsSet("ONDULIS_LEAVE_OUT_STRESS"))                      \
            QSKIP("a stress case: see the ctest entry labelled stress");                           \
    } while (false)

// Small helpers shared by the tests.
namespace TestSupport {

#ifdef ONDULIS_HDF5_READER_FOR_TESTS
// The tests read HDF5 files with the build tree's reader, run by ctest or by hand; a test may
// name another.
inline const bool hdf5ReaderNamed =
    ::setenv("ONDULIS_HDF5_READER", ONDULIS_HDF5_READER_FOR_TESTS, 0) == 0;
#endif

// Writes bytes to dir/name and returns the full path as std::string.
inline std::string WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(path));
    file.write(bytes);
    return path.toStdString();
}

// A window's control, found by its object name, since windows keep their controls private. A
// missing one ends the test run at once.
template <typename Control> Control *FindControl(const QObject &window, const char *name)
{
    auto *control = window.findChild<Control *>(QString::fromLatin1(name));
    if (!control)
        qFatal("No control named %s", name);
    return control;
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Path of one of the real measurement files kept with the tests.
inline std::string RealData(const char *name)
{
    return std::string(ONDULIS_TEST_DATA) + "/" + name;
}

// All 21 digits of a real with "." whatever the process locale: enough to read it back exactly,
// so it also serves to write data files.
inline QByteArray ExactText(long double value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(cLocale);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
    uselocale(previous);
    return buffer;
}

// Whether two reals have the same bit pattern (tells -0 from 0, unlike ==).
inline bool SameBits(long double a, long double b)
{
    return std::memcmp(&a, &b, 10) == 0;
}

// The message of the error that action raises, or an empty text when it raises none.
template <typename Action> QString RaisedMessage(Action &&action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A measurement file with columnCount columns ("Col 1 c1", ...), the line that follows the
// column lines and is skipped, then the given data lines; CR LF after every line.
inline QByteArray SpectrumText(int columnCount, const QList<QByteArray> &dataLines)
{
    QByteArray text = "%c\r\ntest spectrum\r\n%d\r\n";
    for (int c = 1; c <= columnCount; ++c)
        text += "Col " + QByteArray::number(c) + " c" + QByteArray::number(c) + "\r\n";
    text += "# skipped\r\n";
    for (const QByteArray &line : dataLines)
        text += line + "\r\n";
    return text;
}

// For its lifetime the program takes the machine to have bytes of memory.
class PretendedMemory
{
public:
    explicit PretendedMemory(std::size_t bytes) { PhysicalMemory::PretendBytes(bytes); }
    ~PretendedMemory() { PhysicalMemory::PretendBytes(0); }
    PretendedMemory(const PretendedMemory &) = delete;
    PretendedMemory &operator=(const PretendedMemory &) = delete;
};

// A 1.4 MB measurement file whose table would take 200 GB: 20,000 column lines, then
// 1,000,000 empty lines, each a row of zeros.
inline QByteArray OversizedTableText()
{
    QByteArray text = "%d\n";
    for (int c = 1; c <= 20000; ++c)
        text += "Col " + QByteArray::number(c) + " c" + QByteArray::number(c) + "\n";
    return text + QByteArray(1000000, '\n');
}
// The bytes of that table.
constexpr unsigned long long OversizedTableBytes = 20000ULL * 1000000 * TValueTable::CellBytes;

// For its lifetime a process of root acts as the user nobody, so that a permission case is refused
// to root too, as to every other user (CI runs as root): the folder and all it holds become
// nobody's, then the real and effective group and user (access() asks the real ones) and the
// supplementary groups. The saved user and group stay root's, so all comes back at the end.
// Another user stays as it is.
class Unprivileged
{
public:
    explicit Unprivileged(const QString &folder)
    {
        const passwd *nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
        if (!nobody)
            return;
        const std::filesystem::path root = folder.toStdString();
        ::lchown(root.c_str(), nobody->pw_uid, nobody->pw_gid);
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
            ::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
        m_groups.resize(std::max(0, ::getgroups(0, nullptr)));
        m_groups.resize(std::max(0, ::getgroups(int(m_groups.size()), m_groups.data())));
        m_dropped = ::getresgid(&m_gid[0], &m_gid[1], &m_gid[2]) == 0 &&
                    ::getresuid(&m_uid[0], &m_uid[1], &m_uid[2]) == 0 &&
                    ::setgroups(0, nullptr) == 0 &&
                    ::setresgid(nobody->pw_gid, nobody->pw_gid, m_gid[2]) == 0 &&
                    ::setresuid(nobody->pw_uid, nobody->pw_uid, m_uid[2]) == 0;
        if (!m_dropped)
            qFatal("cannot act as the user nobody");
    }
    ~Unprivileged()
    {
        if (m_dropped && (::setresuid(m_uid[0], m_uid[1], m_uid[2]) != 0 ||
                          ::setresgid(m_gid[0], m_gid[1], m_gid[2]) != 0 ||
                          ::setgroups(m_groups.size(), m_groups.data()) != 0))
            qFatal("cannot act as root again");
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

private:
    std::vector<gid_t> m_groups;
    uid_t m_uid[3] = {};
    gid_t m_gid[3] = {};
    bool m_dropped = false;
};

} // namespace TestSupport

// Reals are x87 80-bit numbers: QCOMPARE on them is exact and prints all 21 digits, and they
// can be columns of a test's data table.
static_assert(std::numeric_limits<long double>::digits == 64, "80-bit long double expected");
Q_DECLARE_METATYPE(long double)
template <> inline char *QTest::toString(const long double &value)
{
    return qstrdup(TestSupport::ExactText(value).constData());
}

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

// Small helpers shared by the tests.
namespace TestSupport {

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

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Path of one of the shared real measurement files.
inline std::string RealData(const char *name)
{
    return std::string(ONDULIS_SHARED_DATA) + "/" + name;
}

} // namespace TestSupport

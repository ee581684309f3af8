/*
 * Sorts a list of files into a project, measurements or nothing; dropped URLs are first turned
 * into local names and then go through the same rule as plain file names.
 */
#include "TFileDrop.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

bool IsProjectFile(const QString &fileName)
{
    return fileName.endsWith(QStringLiteral(".xas"), Qt::CaseInsensitive);
}

} // namespace

TFileDrop TFileDrop::FromMimeData(const QMimeData &data)
{
    TFileDrop drop;
    if (!data.hasUrls())
        return drop;
    QStringList fileNames;
    for (const QUrl &url : data.urls()) {
        // One URL that is not local rejects the whole drop, including local files already
        // collected.
        if (!url.isLocalFile())
            return drop;
        fileNames.append(url.toLocalFile());
    }
    return FromFileNames(fileNames);
}

TFileDrop TFileDrop::FromFileNames(const QStringList &fileNames)
{
    TFileDrop drop;
    const qsizetype projects = std::count_if(fileNames.cbegin(), fileNames.cend(), IsProjectFile);
    // One project alone passes; a project plus one measurement, or two projects, yields Nothing
    // with no names.
    if (fileNames.isEmpty() || (projects > 0 && fileNames.size() > 1))
        return drop;
    drop.kind = projects > 0 ? Kind::Project : Kind::Measurements;
    drop.fileNames = fileNames;
    return drop;
}

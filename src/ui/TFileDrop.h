#pragma once

#include <QStringList>

class QMimeData;

// What files dragged onto the main window or given on its command line ask for: one project file
// (".xas") is loaded as a project, other files as measurement files in the given order. Anything
// but local files, and a project among other files (loading it would replace them), asks for
// nothing.
struct TFileDrop
{
    enum class Kind { Nothing, Project, Measurements };

    Kind kind = Kind::Nothing;
    QStringList fileNames;

    static TFileDrop FromMimeData(const QMimeData &data);
    static TFileDrop FromFileNames(const QStringList &fileNames);
};

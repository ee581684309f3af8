/*
 * Encodes the name through QFile's file-name encoding rather than assuming UTF-8.
 */
#include "FilePath.h"

#include <QFile>

std::string FilePath(const QString &fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// 8-bit text from measurement and project files and from file names. Older files are in the
// Windows code page, newer ones may be UTF-8: text that is valid UTF-8 throughout is taken as
// UTF-8, anything else as Windows-1252.
namespace AnsiText {

QString Decode(const QByteArray &bytes);
QString Decode(const std::string &bytes);

} // namespace AnsiText

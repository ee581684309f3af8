#pragma once

#include <QString>

#include <string>

// The path the core opens for a file name from a dialog, a drop or a control: the bytes the
// system names the file by.
std::string FilePath(const QString &fileName);

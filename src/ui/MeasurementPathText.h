#pragma once

#include <QString>

#include <string>

// The whole path of a measurement as tool tips show it: a relative name is found as the project
// finds it (beside the project file when not from the current folder) and made absolute.
QString MeasurementPathText(const std::string &fileName, const std::string &projectFileName);

#pragma once

#include "TSeries.h"

#include <string>

class TXasObject;

// The text of one exported spectrum: a "#" header with the source file and its columns, the
// settings, the fitted coefficients and the column names, then whitespace-separated columns
// energy, value, and the pre-edge line and post-edge curve where they are drawn. The last header
// line names the columns, as column-file importers of XAS tools expect.
namespace NormalisedSpectrumFile {

std::string Text(TXasObject &xas, TSeries series = TSeries::Value);

} // namespace NormalisedSpectrumFile

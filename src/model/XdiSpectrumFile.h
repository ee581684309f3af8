#pragma once

#include "TSeries.h"

#include <string>

class TXasObject;

// One exported spectrum as an XDI 1.0 file, the interchange format that XAS programs read:
// "# XDI/1.0 Ondulis/<version>", the columns energy (eV) and value, the source file, how the
// value is made and every setting and fitted coefficient as "Ondulis.<key>" fields, "#----",
// the label line, then the rows. Numbers carry 21 significant digits with ".", so the column
// text reader gives back the exported 80-bit values exactly.
namespace XdiSpectrumFile {

std::string Text(TXasObject &xas, TSeries series = TSeries::Value);

} // namespace XdiSpectrumFile

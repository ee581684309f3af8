#pragma once

#include <cstddef>
#include <string>

class TIniFile;
class TXasObject;
struct TSpectrumSettings;

// The fits (or the edge-step normalisation) of a project read, fitted and released one spectrum at
// a time (several at once on helper threads), so that a project of thousands of files holds a table
// per thread and reuses its memory. The outcome is that of loading the whole project, picking the
// spectra a render draws (TXasObjList::PlottableIndices) and fitting them: the same rows, or the
// same first error.
namespace StreamedFits {

// The header "spectrum" and the coefficients' keys (SpectrumSettingsTable::Coefficients).
std::string Header();
// A drawn spectrum's row, ending in a line break: its fits' coefficients (FittedRow, the
// default), or what its edge-step normalisation used (EdgeRow). It may raise.
using RowOf = std::string (*)(std::size_t index, TXasObject &xas);
std::string FittedRow(std::size_t index, TXasObject &xas);
std::string EdgeRow(std::size_t index, TXasObject &xas);
// The header of EdgeRow's rows.
std::string EdgeHeader();

// The rows of the spectra a render draws.
std::string Rows(const TIniFile &project, RowOf rowOf = FittedRow);
// One row of coefficients, ending in a line break.
std::string Row(std::size_t index, const TSpectrumSettings &fitted);

} // namespace StreamedFits

#pragma once

#include <cstddef>
#include <string>

class TIniFile;
struct TSpectrumSettings;

// The fits of a project read, fitted and released one spectrum at a time (several at once on
// helper threads), so that a project of thousands of files holds a table per thread and reuses
// its memory. The outcome is that of loading the whole project, picking the spectra a render
// draws (TXasObjList::PlottableIndices) and fitting them: the same rows, or the same first error.
namespace StreamedFits {

// The header "spectrum" and the coefficients' keys (SpectrumSettingsTable::Coefficients).
std::string Header();
// The rows "index" and the coefficients of the fitted spectra.
std::string Rows(const TIniFile &project);
// One such row, ending in a line break.
std::string Row(std::size_t index, const TSpectrumSettings &fitted);

} // namespace StreamedFits

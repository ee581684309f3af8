#pragma once

#include <optional>
#include <vector>

class TXasObjList;

// "Ausrichten" of a whole list, as ondulis-cli align and the Python module do it.
namespace ListAlignment {

struct TAligned
{
    int Index = 0;         // the spectrum's place in the list
    long double Shift = 0; // its Shift now
};

// Every selected spectrum aligned to the spectrum at reference (SpectrumAlignment::Shifts); with
// calibrateTo, the reference's E0 moved to that energy and the aligned spectra by as much, the
// reference too when it is not selected. Sets each selected spectrum's Shift and returns them in
// list order. Raises the list's index error for a reference outside it.
std::vector<TAligned> AlignSelected(TXasObjList &list, long long reference,
                                    std::optional<long double> calibrateTo = std::nullopt);

} // namespace ListAlignment

/*
 * Checks that energies strictly ascend and raises one error that names all offending spectra
 * together.
 */
#include "TSpectrumPoints.h"

#include "platform/Exceptions.h"

#include <algorithm>

void TSpectrumPoints::RequireAscending(const std::vector<const TSpectrumPoints *> &spectra)
{
    std::vector<const TSpectrumPoints *> falling;
    // The search finds the first neighbouring pair that is not a < b. The negated comparison also
    // catches equal energies and NaN: 1, 2, 2 counts as falling, while a spectrum with one energy
    // or none passes.
    for (const TSpectrumPoints *spectrum : spectra)
        if (std::adjacent_find(spectrum->Energies.begin(), spectrum->Energies.end(),
                               [](long double a, long double b) { return !(a < b); }) !=
            spectrum->Energies.end())
            falling.push_back(spectrum);
    if (!falling.empty())
        RaiseNotAscending(Names(falling));
}

void TSpectrumPoints::RaiseNotAscending(const std::string &names)
{
    throw EOndulisError("Die Energien steigen nicht an in " + names);
}

std::string TSpectrumPoints::Names(const std::vector<const TSpectrumPoints *> &spectra)
{
    std::string names;
    for (const TSpectrumPoints *spectrum : spectra)
        names += (names.empty() ? "" : ", ") + spectrum->Name;
    return names;
}

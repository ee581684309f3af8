#include "TSpectrumPoints.h"

#include "platform/Exceptions.h"
#include "platform/ParallelTasks.h"

#include <algorithm>

// The spectra are checked at once, a merge's hundred scans of many points being a pass of its
// own; the names stay in the spectra's order.
void TSpectrumPoints::RequireAscending(const std::vector<const TSpectrumPoints *> &spectra)
{
    std::vector<char> ascending(spectra.size());
    size_t points = 0;
    for (const TSpectrumPoints *spectrum : spectra)
        points += spectrum->Energies.size();
    ParallelTasks::Run(
        spectra.size(),
        [&](size_t k) {
            const std::vector<long double> &energies = spectra[k]->Energies;
            ascending[k] = std::adjacent_find(energies.begin(), energies.end(),
                                              [](long double a, long double b) {
                                                  return !(a < b);
                                              }) == energies.end();
        },
        points);
    std::vector<const TSpectrumPoints *> falling;
    for (size_t k = 0; k < spectra.size(); ++k)
        if (!ascending[k])
            falling.push_back(spectra[k]);
    if (!falling.empty())
        throw EOndulisError("Die Energien steigen nicht an in " + Names(falling));
}

std::string TSpectrumPoints::Names(const std::vector<const TSpectrumPoints *> &spectra)
{
    std::string names;
    for (const TSpectrumPoints *spectrum : spectra)
        names += (names.empty() ? "" : ", ") + spectrum->Name;
    return names;
}

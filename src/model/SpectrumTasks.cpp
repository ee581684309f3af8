#include "SpectrumTasks.h"

#include "TXasObjList.h"
#include "TXasObject.h"

#include "platform/Exceptions.h"
#include "platform/ParallelTasks.h"

#include <exception>

namespace {

// Runs work on every spectrum concurrently; the spectra after the first that fails get their
// settings and coefficients back, and that first error is raised.
template <typename Work> void AsInTurn(const std::vector<TXasObject *> &spectra, Work work)
{
    std::vector<TSpectrumSettings> before;
    for (const TXasObject *xas : spectra)
        before.push_back(xas->Settings());
    std::vector<std::exception_ptr> errors(spectra.size());
    ParallelTasks::Run(
        spectra.size(),
        [&](size_t k) {
            try {
                NamingWhere<EMathError>(TXasObjList::SpectrumName(*spectra[k]),
                                        [&] { work(*spectra[k]); });
            } catch (...) {
                errors[k] = std::current_exception();
            }
        },
        SpectrumTasks::WorthHelpers(spectra));
    for (size_t k = 0; k < spectra.size(); ++k) {
        if (!errors[k])
            continue;
        for (size_t later = k + 1; later < spectra.size(); ++later)
            spectra[later]->SetSettings(before[later]);
        std::rethrow_exception(errors[k]);
    }
}

} // namespace

namespace SpectrumTasks {

bool WorthHelpers(const std::vector<TXasObject *> &spectra)
{
    size_t points = 0;
    for (const TXasObject *xas : spectra)
        points += xas->PointCount();
    return points >= 2 * TXasObject::ValuePartPoints;
}

void UpdateFits(const std::vector<TXasObject *> &spectra)
{
    AsInTurn(spectra, [](TXasObject &xas) { xas.UpdateFits(); });
}

void PrecomputeValues(const std::vector<TXasObject *> &spectra)
{
    ParallelTasks::Run(
        spectra.size(),
        [&](size_t k) {
            try {
                spectra[k]->ComputeValues();
            } catch (...) {
                // met again, at its point, by the pass that follows
            }
        },
        WorthHelpers(spectra));
}

} // namespace SpectrumTasks

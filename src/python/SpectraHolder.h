#pragma once

#include "model/TSpectrumSettings.h"
#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "platform/ThreadLimits.h"

#include <pybind11/pybind11.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The spectra behind Python objects: a project's list, or the list of one spectrum made on its
// own. A Spectrum object shares it with its project, so either keeps the other's spectra alive.
// Work on them runs without the interpreter's lock, one thread at a time per holder.
struct TSpectraHolder
{
    TXasObjList List;
    std::string ProjectFile;     // where the list was loaded from or last saved, "" for none
    char DecimalSeparator = '.'; // of the project's reals and the picture's labels
    TThreadLimits Limits;        // the helpers and the memory its work may take
    std::mutex Busy;
    // The settings each spectrum was last fitted under, so that values are fitted when asked
    // for only after something changed.
    std::map<const TXasObject *, TSpectrumSettings> FittedUnder;

    // Fits the spectra as a render does and notes what they were fitted under; inside Run.
    void Fit(const std::vector<TXasObject *> &spectra);
    // Fits the spectrum unless nothing changed since it was last fitted; inside Run.
    void FitIfChanged(TXasObject &xas);

    // Runs work on the spectra with the interpreter free for other threads, under the holder's
    // own decimal separator and limits. Merges follow their members' settings as they are now, as
    // in the desktop program's render.
    template <typename Work> decltype(auto) Run(Work &&work)
    {
        pybind11::gil_scoped_release free;
        std::lock_guard lock(Busy);
        const SeparatorScope separator(DecimalSeparator);
        const LimitsScope limits(Limits);
        RecomputeMerges();
        return work();
    }

private:
    void RecomputeMerges();

    class LimitsScope
    {
    public:
        explicit LimitsScope(const TThreadLimits &limits) : m_previous(ThreadLimits::Set(limits)) {}
        ~LimitsScope() { ThreadLimits::Set(m_previous); }
        LimitsScope(const LimitsScope &) = delete;
        LimitsScope &operator=(const LimitsScope &) = delete;

    private:
        TThreadLimits m_previous;
    };

    class SeparatorScope
    {
    public:
        explicit SeparatorScope(char separator)
            : m_previous(NumberText::SetThreadDecimalSeparator(separator))
        {
        }
        ~SeparatorScope() { NumberText::SetThreadDecimalSeparator(m_previous); }
        SeparatorScope(const SeparatorScope &) = delete;
        SeparatorScope &operator=(const SeparatorScope &) = delete;

    private:
        char m_previous;
    };
};

using SpectraHolderPointer = std::shared_ptr<TSpectraHolder>;

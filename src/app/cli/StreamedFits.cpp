#include "StreamedFits.h"

#include "model/ProjectFile.h"
#include "model/SpectrumTasks.h"
#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "platform/ParallelTasks.h"

#include <exception>
#include <vector>

namespace {

// What a spectrum tells of the whole project's pick, in the order in which it wins there: one
// without a column over any plottable one, a plottable one over one selected without points,
// that over one not selected.
enum class Pick { NothingSelected, NoPoints, Plottable, NoColumn };

// One section's part in the run: its pick, the error of that pick (or of its fit, when it is
// plottable), and its row when it was fitted.
struct SectionOutcome
{
    Pick pick = Pick::NothingSelected;
    std::exception_ptr error;
    std::string row;
};

Pick PickOf(const TXasObject &xas)
{
    if (!xas.Selected)
        return Pick::NothingSelected;
    if (!xas.HasPoints())
        return Pick::NoPoints;
    return xas.HasChosenColumn() ? Pick::Plottable : Pick::NoColumn;
}

// What the list's pick raises, if anything.
std::exception_ptr PickError(const TXasObjList &list)
{
    try {
        list.PlottableIndices();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

std::string Row(std::size_t index, const TSpectrumSettings &fitted)
{
    std::string row = std::to_string(index);
    for (long double c :
         {fitted.PreSlope, fitted.PreIntercept, fitted.PostC2, fitted.PostC1, fitted.PostC0})
        row += ',' + NumberText::FormatExact(c);
    return row + '\n';
}

// Reads a section and fits its spectrum when a render would draw it; the spectrum is released on
// return, so a thread reuses its memory for the next section.
SectionOutcome FitSection(const TIniFile &project, const std::string &section, std::size_t index)
{
    TXasObjList alone;
    alone.Append(ProjectFile::ReadSection(project, section));
    TXasObject &xas = alone.Xas(0);
    SectionOutcome outcome{PickOf(xas), PickError(alone), {}};
    if (outcome.pick != Pick::Plottable)
        return outcome;
    try {
        SpectrumTasks::UpdateFits({&xas});
        outcome.row = Row(index, xas.Settings());
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

// The order of the whole project's run: the pick (an empty project has nothing selected, as an
// empty list), then the first failed fit, then the rows.
std::string Result(const std::vector<SectionOutcome> &outcomes)
{
    SectionOutcome decisive{Pick::NothingSelected, PickError(TXasObjList()), {}};
    for (const SectionOutcome &outcome : outcomes)
        if (outcome.pick > decisive.pick)
            decisive = outcome;
    if (decisive.pick != Pick::Plottable)
        std::rethrow_exception(decisive.error);
    std::string rows;
    for (const SectionOutcome &outcome : outcomes) {
        if (outcome.pick == Pick::Plottable && outcome.error)
            std::rethrow_exception(outcome.error);
        rows += outcome.row;
    }
    return rows;
}

} // namespace

namespace StreamedFits {

// A failed read wins over everything after it, as it stops loading the whole project.
std::string Rows(const TIniFile &project)
{
    const std::vector<std::string> sections = ProjectFile::SectionsToLoad(project);
    std::vector<SectionOutcome> outcomes(sections.size());
    ParallelTasks::Run(
        sections.size(), [&](std::size_t k) { outcomes[k] = FitSection(project, sections[k], k); },
        ProjectFile::MeasurementPoints(project, sections));
    return Result(outcomes);
}

} // namespace StreamedFits

#include "StreamedFits.h"

#include "model/ProjectFile.h"
#include "model/SpectrumSettingsTable.h"
#include "model/SpectrumTasks.h"
#include "model/TXasObjList.h"
#include "platform/NumberText.h"
#include "platform/ParallelTasks.h"

#include <exception>
#include <memory>
#include <vector>

namespace {

// One section's part in the run: what the pick asks of its spectrum, and its fit's error or its
// row when a render would draw it.
struct SectionOutcome
{
    TXasObjList::TPlotPick pick;
    std::exception_ptr fitError;
    std::string row;
};

// Reads a section and fits its spectrum when a render would draw it; the spectrum is released on
// return, so a thread reuses its memory for the next section.
SectionOutcome FitSection(const TIniFile &project, const std::string &section, std::size_t index,
                          StreamedFits::RowOf rowOf)
{
    const std::unique_ptr<TXasObject> xas =
        ProjectFile::ReadSection(project, section, ProjectFile::Columns::Computed);
    SectionOutcome outcome{TXasObjList::PickOf(*xas), nullptr, {}};
    if (!outcome.pick.Selected || !outcome.pick.HasPoints || !outcome.pick.HasColumn)
        return outcome;
    try {
        outcome.row = rowOf(index, *xas);
    } catch (...) {
        outcome.fitError = std::current_exception();
    }
    return outcome;
}

// The order of the whole project's run: the pick, then the first failed fit, then the rows.
std::string Result(const std::vector<SectionOutcome> &outcomes)
{
    std::vector<TXasObjList::TPlotPick> picks;
    for (const SectionOutcome &outcome : outcomes)
        picks.push_back(outcome.pick);
    std::string rows;
    for (const int i : TXasObjList::PlottableIndices(picks)) {
        if (outcomes[i].fitError)
            std::rethrow_exception(outcomes[i].fitError);
        rows += outcomes[i].row;
    }
    return rows;
}

} // namespace

namespace StreamedFits {

std::string Header()
{
    std::string header = "spectrum";
    for (const SpectrumSettingsTable::Coefficient &c : SpectrumSettingsTable::Coefficients())
        header += std::string(",") + c.key;
    return header + '\n';
}

std::string Row(std::size_t index, const TSpectrumSettings &fitted)
{
    std::string row = std::to_string(index);
    for (const SpectrumSettingsTable::Coefficient &c : SpectrumSettingsTable::Coefficients())
        row += ',' + NumberText::FormatExact(fitted.*c.member);
    return row + '\n';
}

// A failed read wins over everything after it, as it stops loading the whole project.
std::string FittedRow(std::size_t index, TXasObject &xas)
{
    SpectrumTasks::UpdateFits({&xas});
    return Row(index, xas.FittedCoefficients());
}

std::string EdgeHeader()
{
    return "spectrum,E0,EdgeStep,PreEdge1,PreEdge2,NormEdge1,NormEdge2,NormOrder\n";
}

std::string EdgeRow(std::size_t index, TXasObject &xas)
{
    SpectrumTasks::FitEdges({&xas});
    const EdgeResult &edge = xas.Edge();
    std::string row = std::to_string(index);
    for (long double v :
         {edge.E0, edge.EdgeStep, edge.PreEdge1, edge.PreEdge2, edge.NormEdge1, edge.NormEdge2})
        row += ',' + NumberText::FormatExact(v);
    return row + ',' + std::to_string(edge.NormOrder) + '\n';
}

std::string Rows(const TIniFile &project, RowOf rowOf)
{
    const std::vector<std::string> sections = ProjectFile::SectionsToLoad(project);
    std::vector<SectionOutcome> outcomes(sections.size());
    ParallelTasks::Run(
        sections.size(),
        [&](std::size_t k) { outcomes[k] = FitSection(project, sections[k], k, rowOf); },
        ProjectFile::MeasurementPoints(project, sections));
    return Result(outcomes);
}

} // namespace StreamedFits

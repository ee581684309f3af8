#include "CliRunner.h"

#include "CliUsageError.h"
#include "CsvField.h"
#include "StreamedFits.h"
#include "model/ListAlignment.h"
#include "model/MissingDataWarning.h"
#include "model/PlotPictureFile.h"
#include "model/ProjectFile.h"
#include "model/ProjectTemplate.h"
#include "model/ScanFiles.h"
#include "model/SpectrumExport.h"
#include "model/SpectrumTasks.h"
#include "model/TColumn.h"
#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "platform/ErrorText.h"
#include "platform/Exceptions.h"
#include "platform/FileErrors.h"
#include "platform/NumberText.h"
#include "platform/ParallelTasks.h"
#include "platform/ProgramVersion.h"
#include "platform/TIniFile.h"

#include <exception>
#include <ostream>

namespace {

// The CSV rows of about this many points are made side by side, then go out in order.
constexpr size_t CsvPointsAtOnce = size_t{1} << 20;

// One spectrum's CSV rows up to where its values fail, that row begun as it would be written
// number by number, and the error.
struct TCsvRows
{
    std::string Text;
    std::exception_ptr Error;
};

// Into rows, whose text keeps its room from the spectrum before: fresh pages cost more than
// the numbers.
void MakeCsvRows(TXasObject &xas, int index, TSeries series, TCsvRows &rows)
{
    rows.Text.clear();
    rows.Error = nullptr;
    try {
        NamingWhere<EMathError>(TXasObjList::SpectrumName(xas), [&] {
            const std::string spectrum = std::to_string(index) + ",";
            for (size_t p = 0; p < xas.PointCount(); ++p) {
                rows.Text += spectrum;
                rows.Text += std::to_string(xas.RowNumber(p));
                rows.Text += ',';
                NumberText::AppendExact(rows.Text, xas.Energy(p));
                rows.Text += ',';
                NumberText::AppendExact(rows.Text, xas.SeriesValue(series, p));
                rows.Text += '\n';
            }
        });
    } catch (...) {
        rows.Error = std::current_exception();
    }
}

} // namespace

int CliRunner::Run(const std::vector<std::string> &arguments)
{
    CliOptions options;
    try {
        options = CliOptions::Parse(arguments);
    } catch (const CliUsageError &error) {
        m_err << "ondulis-cli: " << error.what() << "\n" << CliOptions::UsageText();
        return 2;
    }
    try {
        RunCommand(options);
        m_out.Flush();
        return m_leftOut ? 3 : 0;
    } catch (const CliUsageError &error) {
        m_err << "ondulis-cli: " << error.what() << "\n" << CliOptions::UsageText();
        return 2;
    } catch (const std::exception &error) {
        // What the command wrote before its error still goes out, ahead of the message; a write
        // that fails as well is not reported over the command's own error.
        try {
            m_out.Flush();
        } catch (const EInOutError &) {
        }
        const std::string where = ErrorText::Where(error);
        m_err << "ondulis-cli: " << (where.empty() ? where : where + ": ")
              << ErrorText::WithFinalPeriod(ErrorText::Message(error)) << "\n";
        return 1;
    }
}

void CliRunner::RunCommand(const CliOptions &options)
{
    if (options.command == CliOptions::Command::Help) {
        m_out << CliOptions::UsageText();
        return;
    }
    if (options.command == CliOptions::Command::Version) {
        m_out << "ondulis-cli " << ProgramVersion::ProgramVersionLine() << "\n";
        return;
    }
    if (options.command == CliOptions::Command::Scans) {
        Scans(options);
        return;
    }
    if (options.command == CliOptions::Command::Table) {
        Table(options);
        return;
    }
    if (options.decimalSeparator)
        NumberText::SetDecimalSeparator(*options.decimalSeparator);
    else
        NumberText::InitDecimalSeparatorFromLocale();
    if (options.command == CliOptions::Command::Fits) {
        Fits(options);
        return;
    }
    if (options.command == CliOptions::Command::Edges) {
        Edges(options);
        return;
    }
    if (options.command == CliOptions::Command::Project) {
        Project(options);
        return;
    }
    TXasObjList list;
    ProjectFile::Load(
        OpenProject(options),
        [&list](std::unique_ptr<TXasObject> xas) { list.Append(std::move(xas)); },
        ProjectFile::Columns::Computed);
    if (options.command == CliOptions::Command::Render)
        Render(options, list);
    else if (options.command == CliOptions::Command::Align)
        Align(options, list);
    else
        Export(options, list);
}

// Unlike the desktop program, a batch run must not take a mistyped name for an empty project.
TIniFile CliRunner::OpenProject(const CliOptions &options)
{
    return TIniFile::FromText(options.project, FileErrors::ReadWholeFile(options.project));
}

// The same picture the plot window shows after "Plotten" at that zoom, as the window saves it.
void CliRunner::Render(const CliOptions &options, TXasObjList &list) const
{
    TPlotSession plot(list);
    plot.SetSeries(options.series);
    plot.Zoom(options.zoomPercent);
    PlotPictureFile::Save(
        plot.PlotForm()->Bitmap(), [&plot](ICanvas &canvas) { plot.PaintPlot(canvas); },
        options.output);
}

// The values are computed for all spectra at once; a spectrum whose values failed is written
// computing them again, so the output stops at the failing point as it did point by point. The
// failure stays raised should that pass not meet it.
void CliRunner::Export(const CliOptions &options, TXasObjList &list) const
{
    if (!options.output.empty()) {
        SpectrumExport::IntoFolder(list, options.output, options.exportFormat, options.series);
        return;
    }
    const SpectrumExport::TPrepared prepared = SpectrumExport::Prepare(list);
    m_out << "spectrum,index,energy,value\n";
    const std::vector<int> &indices = prepared.Indices;
    std::vector<TCsvRows> rows;
    for (size_t first = 0; first < indices.size();) {
        size_t end = first;
        size_t points = 0;
        while (end < indices.size() && points < CsvPointsAtOnce)
            points += list.Xas(indices[end++]).PointCount();
        if (rows.size() < end - first)
            rows.resize(end - first);
        ParallelTasks::Run(
            end - first,
            [&](size_t k) {
                MakeCsvRows(list.Xas(indices[first + k]), indices[first + k], options.series,
                            rows[k]);
            },
            points);
        for (size_t k = 0; k < end - first; ++k) {
            m_out << rows[k].Text;
            if (rows[k].Error)
                std::rethrow_exception(rows[k].Error);
        }
        first = end;
    }
    prepared.Precomputed.Raise();
}

// Every selected spectrum's row, the reference's with its own shift; the project written whole
// with those shifts, its relative file names leading to the same files from its new folder.
void CliRunner::Align(const CliOptions &options, TXasObjList &list) const
{
    const std::vector<ListAlignment::TAligned> aligned =
        ListAlignment::AlignSelected(list, options.reference, options.calibrateTo);
    m_out << "spectrum,Shift\n";
    for (const ListAlignment::TAligned &spectrum : aligned)
        m_out << spectrum.Index << ',' << NumberText::FormatExact(spectrum.Shift) << '\n';
    if (!options.output.empty())
        ProjectFile::SaveAs(list.Spectra(), options.output, options.project);
}

// The new project is written in one step once every file's scans are known.
void CliRunner::Project(const CliOptions &options)
{
    TIniFile project = TIniFile::Empty(options.output);
    ProjectTemplate::Fill(options.project, options.files, project);
    project.UpdateFile();
}

// Each spectrum is held only until its coefficients are known (StreamedFits); a merge needs its
// members, so a project with merges is read whole.
void CliRunner::Fits(const CliOptions &options) const
{
    const TIniFile project = OpenProject(options);
    const std::string rows =
        ProjectFile::HasMerges(project) ? FittedRows(project) : StreamedFits::Rows(project);
    m_out << StreamedFits::Header() << rows;
}

std::string CliRunner::FittedRows(const TIniFile &project)
{
    TXasObjList list;
    ProjectFile::Load(
        project, [&list](std::unique_ptr<TXasObject> xas) { list.Append(std::move(xas)); },
        ProjectFile::Columns::Computed);
    std::string rows;
    for (int i : SpectrumExport::Prepare(list).Indices)
        rows += StreamedFits::Row(static_cast<size_t>(i), list.Xas(i).FittedCoefficients());
    return rows;
}

// The values the edge-step normalisation uses, whatever each spectrum's mode; streamed as the
// fits are, a project with merges read whole.
void CliRunner::Edges(const CliOptions &options) const
{
    const TIniFile project = OpenProject(options);
    std::string rows;
    if (ProjectFile::HasMerges(project)) {
        TXasObjList list;
        ProjectFile::Load(
            project, [&list](std::unique_ptr<TXasObject> xas) { list.Append(std::move(xas)); },
            ProjectFile::Columns::Computed);
        for (int i : list.PlottableIndices())
            rows += StreamedFits::EdgeRow(static_cast<size_t>(i), list.Xas(i));
    } else {
        rows = StreamedFits::Rows(project, StreamedFits::EdgeRow);
    }
    m_out << StreamedFits::EdgeHeader() << rows;
}

void CliRunner::Scans(const CliOptions &options)
{
    m_out << "scan,points,columns,title\n";
    std::string leftOut;
    for (const TScanInfo &scan : ScanFiles::ListScans(options.project, &leftOut)) {
        m_out << CsvField(scan.Key) << ',' << scan.Points << ',' << scan.Columns << ','
              << CsvField(scan.Title) << '\n';
        WarnMissingData(options.project, scan.Key, scan.Columns, scan.Points);
    }
    WarnLeftOut(leftOut);
}

void CliRunner::WarnLeftOut(const std::string &warning)
{
    if (warning.empty())
        return;
    m_err << "ondulis-cli: " << ErrorText::WithFinalPeriod(warning) << "\n";
    m_leftOut = true;
}

void CliRunner::WarnMissingData(const std::string &fileName, const std::string &scanKey,
                                size_t columns, size_t rows) const
{
    const std::string warning = MissingDataWarning::For(fileName, scanKey, columns, rows);
    if (!warning.empty())
        m_err << "ondulis-cli: " << warning << "\n";
}

// A file of several scans needs the key: taking the first one silently would hide the others.
void CliRunner::Table(const CliOptions &options)
{
    std::string leftOut;
    if (options.scanKey.empty()) {
        const size_t scans = ScanFiles::ListScans(options.project, &leftOut).size();
        if (scans > 1) {
            WarnLeftOut(leftOut);
            throw CliUsageError(options.project + " enthält " + std::to_string(scans) +
                                " Scans: einen mit --scan SCHLÜSSEL wählen (ondulis-cli scans " +
                                options.project + " listet die Schlüssel)");
        }
    }
    const TScan scan = ScanFiles::ReadScan(options.project, options.scanKey);
    const TXasData &data = *scan.Data;
    WarnMissingData(options.project, scan.Key, data.Columns.size(), data.Values.RowCount());
    // The file's warning names the scan's own parts too.
    WarnLeftOut(leftOut.empty() ? scan.Warning : leftOut);
    for (size_t c = 0; c < data.Columns.size(); ++c)
        m_out << (c > 0 ? "," : "") << CsvField(TColumn::FromEntry(data.Columns[c]).Name);
    m_out << '\n';
    for (size_t row = 0; row < data.Values.RowCount(); ++row) {
        for (size_t c = 0; c < data.Values.ColumnCount(); ++c)
            m_out << (c > 0 ? "," : "") << NumberText::FormatExact(data.Values[row][c]);
        m_out << '\n';
    }
}

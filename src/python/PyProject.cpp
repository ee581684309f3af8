/*
 * Backs the Python class Project, a shared holder of a spectra list with its file name, decimal
 * separator and thread limits. Arguments are checked and turned into C++ values first; loading,
 * saving, fitting, merging, aligning and drawing then happen inside the holder's Run, and results
 * become Python objects after it. Spectra given to Python share the holder, so the list they point
 * into lives on when the script drops the project. The remembered file name is set after a load or
 * save has succeeded, so a failure leaves the former one.
 */
#include "ExportFormatChoice.h"
#include "ModuleParts.h"
#include "PyArrays.h"
#include "PyText.h"
#include "TPySpectrum.h"

#include "model/ListAlignment.h"
#include "model/MergedSpectrum.h"
#include "model/PlotPictureFile.h"
#include "model/PlotSize.h"
#include "model/ProjectFile.h"
#include "model/ProjectTemplate.h"
#include "model/SpectrumExport.h"
#include "model/TPlotSession.h"
#include "model/TXasObjList.h"
#include "platform/FileErrors.h"
#include "platform/TIniFile.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace py = pybind11;

namespace {

// The whole string is compared, so an empty or longer text raises ValueError and the first
// character can be taken without a further check. None takes the locale's separator at the time of
// the call.
char SeparatorOf(const std::optional<std::string> &separator)
{
    if (!separator)
        return NumberText::LocaleDecimalSeparator();
    if (*separator != "," && *separator != ".")
        throw py::value_error("decimal_separator erwartet ',' oder '.'");
    return (*separator)[0];
}

// None: as many as the machine's cores allow; otherwise at most that many helper threads.
unsigned HelpersOf(const std::optional<long long> &helpers)
{
    if (!helpers)
        return TThreadLimits::AnyHelpers;
    if (*helpers < 0)
        throw py::value_error("helpers erwartet None oder eine ganze Zahl ab 0");
    // AnyHelpers itself stands for "no limit", so a larger request is capped one below it:
    // 5000000000 becomes 4294967294 and does not read back as None. 0 stays 0 and means no
    // helpers.
    return static_cast<unsigned>(std::min<long long>(*helpers, TThreadLimits::AnyHelpers - 1));
}

// None: the machine's memory; otherwise the bytes the project's work counts with.
std::size_t MemoryOf(const std::optional<long long> &memory)
{
    // 0 is the stored form of "the machine's memory". That is why a given 0 is refused below: it
    // would silently mean no limit.
    if (!memory)
        return 0;
    if (*memory <= 0)
        throw py::value_error("memory erwartet None oder eine Zahl von Bytes über 0");
    return static_cast<std::size_t>(*memory);
}

// The inverse of HelpersOf: the stored AnyHelpers reads as None, other values as the number.
py::object HelpersValue(const TSpectraHolder &holder)
{
    return holder.Limits.MaxHelpers == TThreadLimits::AnyHelpers
               ? py::object(py::none())
               : py::object(py::int_(holder.Limits.MaxHelpers));
}

// The inverse of MemoryOf, with 0 read as None.
py::object MemoryValue(const TSpectraHolder &holder)
{
    return holder.Limits.MemoryBytes == 0 ? py::object(py::none())
                                          : py::object(py::int_(holder.Limits.MemoryBytes));
}

// The sections at the places (counted from 0); raises IndexError for one the project lacks.
std::vector<std::string> ChosenSections(const TIniFile &ini, const std::vector<long long> &places)
{
    // Places count within the sections that a full load would read. The result keeps the caller's
    // order and repetitions: places 2 and 0 give the third section, then the first. Negative
    // places do not count from the end here, unlike in At.
    const std::vector<std::string> all = ProjectFile::SectionsToLoad(ini);
    std::vector<std::string> chosen;
    for (const long long i : places) {
        if (i < 0 || i >= static_cast<long long>(all.size()))
            throw py::index_error("Listenindex überschreitet das Maximum (" + std::to_string(i) +
                                  ")");
        chosen.push_back(all[static_cast<std::size_t>(i)]);
    }
    return chosen;
}

// Like ondulis-cli, unlike the desktop program: a mistyped name is an error, not an empty project.
// Chosen sections are read one after the other (no merges: those need their members).
SpectraHolderPointer Load(const py::object &path, const std::optional<std::string> &separator,
                          const std::optional<std::vector<long long>> &places,
                          const std::optional<long long> &helpers,
                          const std::optional<long long> &memory)
{
    // The path is converted before Run, so the work inside it handles a plain string and no Python
    // object.
    const std::string fileName = PyText::Path(path);
    auto holder = std::make_shared<TSpectraHolder>();
    holder->DecimalSeparator = SeparatorOf(separator);
    // Separator and limits are in place before Run starts, so the reading already happens under
    // them. A bad value raises here, before the file is touched.
    holder->Limits = {HelpersOf(helpers), MemoryOf(memory)};
    holder->Run([&] {
        const TIniFile ini = TIniFile::FromText(fileName, FileErrors::ReadWholeFile(fileName));
        // No places means a full load, which the project loader does itself while handing over
        // each spectrum as it comes. An empty list of places is something else: the loop below
        // then reads nothing and the project stays empty.
        if (!places) {
            ProjectFile::Load(
                ini, [&](std::unique_ptr<TXasObject> xas) { holder->List.Append(std::move(xas)); });
            // Leaves the lambda, not Load; the file name below is still set.
            return;
        }
        for (const std::string &section : ChosenSections(ini, *places))
            holder->List.Append(ProjectFile::ReadSection(ini, section));
    });
    // Reached when everything was read. After an exception the holder is dropped and the script
    // gets no half-filled project.
    holder->ProjectFile = fileName;
    return holder;
}

// The sections Project.load reads, "0", "1", ... up to the first without a measurement file.
std::vector<std::string> Sections(const py::object &path)
{
    const std::string fileName = PyText::Path(path);
    // Only C++ work follows, so other Python threads may run meanwhile. The guard ends before
    // pybind11 turns the returned vector into a Python list, which needs the lock again.
    py::gil_scoped_release free;
    return ProjectFile::SectionsToLoad(
        TIniFile::FromText(fileName, FileErrors::ReadWholeFile(fileName)));
}

// As ondulis-cli project, then loaded; written to output too when it is given.
SpectraHolderPointer FromTemplate(const py::object &templateProject, const py::list &files,
                                  const py::object &output,
                                  const std::optional<std::string> &separator,
                                  const std::optional<long long> &helpers,
                                  const std::optional<long long> &memory)
{
    const std::string templateName = PyText::Path(templateProject);
    std::vector<std::string> fileNames;
    // All names are gathered as strings before Run, since walking the list touches Python objects.
    for (const py::handle file : files)
        fileNames.push_back(PyText::Path(file));
    // An empty name stands for "no output": nothing is written below, and file_name later reads as
    // None.
    const std::string outputName = output.is_none() ? std::string() : PyText::Path(output);
    auto holder = std::make_shared<TSpectraHolder>();
    holder->DecimalSeparator = SeparatorOf(separator);
    holder->Limits = {HelpersOf(helpers), MemoryOf(memory)};
    holder->Run([&] {
        // The project is built in memory under the output's name and loaded from there, so the
        // steps are the same with and without a file to write.
        TIniFile project = TIniFile::Empty(outputName);
        ProjectTemplate::Fill(templateName, fileNames, project);
        // Written before the measurement files are loaded, so the project file stays on disk even
        // when loading one of them then fails.
        if (!outputName.empty())
            project.UpdateFile();
        ProjectFile::Load(
            project, [&](std::unique_ptr<TXasObject> xas) { holder->List.Append(std::move(xas)); });
    });
    holder->ProjectFile = outputName;
    return holder;
}

// Python's indexing rule: with 3 spectra, -1 gives place 2, -3 gives place 0, and 3 or -4 raises.
// The IndexError also ends a for loop over the project, as the class binds no __iter__ and Python
// then counts up through __getitem__.
TPySpectrum At(const SpectraHolderPointer &holder, long long i)
{
    const long long count = holder->List.Count();
    if (i < -count || i >= count)
        throw py::index_error("Listenindex überschreitet das Maximum (" + std::to_string(i) + ")");
    // The handle pairs a bare pointer into the list with a share in the holder; without that share
    // the pointer would dangle once the script let go of the project.
    return TPySpectrum{holder, &holder->List.Xas(i < 0 ? i + count : i)};
}

// Builds a new Python list on each call, so changing that list does not change the project.
py::list Spectra(const SpectraHolderPointer &holder)
{
    py::list spectra;
    for (TXasObject *xas : holder->List.Spectra())
        spectra.append(TPySpectrum{holder, xas});
    return spectra;
}

void Save(TSpectraHolder &holder, const py::object &path)
{
    const std::string fileName = PyText::Path(path);
    // The former file name goes along because relative measurement names were meant from its
    // folder and have to be carried over to the new one.
    holder.Run([&] { ProjectFile::SaveAs(holder.List.Spectra(), fileName, holder.ProjectFile); });
    // Set after the write, so a failed save leaves the project with its former name, from which
    // the next save starts.
    holder.ProjectFile = fileName;
}

// Takes its spectra from PlottableIndices, the rule a render uses, so a later render finds the
// ones it draws already fitted.
void Fit(TSpectraHolder &holder)
{
    holder.Run([&] {
        std::vector<TXasObject *> drawn;
        for (int i : holder.List.PlottableIndices())
            drawn.push_back(&holder.List.Xas(i));
        holder.Fit(drawn);
    });
}

// The picture the plot window shows after "Plotten" at that zoom, as ondulis-cli render saves it.
void Render(TSpectraHolder &holder, const py::object &path, int zoom, bool derivative)
{
    // Checked ahead of Run, so a bad zoom raises without a plot being built or a file touched.
    if (!PlotSize::ZoomAllowed(zoom))
        throw py::value_error("zoom erwartet eine " + PlotSize::ZoomRangeText());
    const std::string fileName = PyText::Path(path);
    holder.Run([&] {
        // Series and zoom are set before the bitmap is taken, because the picture shows the
        // session as it stands then. Save also gets a callback that paints the same plot on a
        // canvas of its choice; the callback refers to the session, which therefore has to live
        // until Save returns.
        TPlotSession plot(holder.List);
        plot.SetSeries(derivative ? TSeries::Derivative : TSeries::Value);
        plot.Zoom(zoom);
        PlotPictureFile::Save(
            plot.PlotForm()->Bitmap(), [&plot](ICanvas &canvas) { plot.PaintPlot(canvas); },
            fileName);
    });
}

void Export(TSpectraHolder &holder, const py::object &folder, const std::string &format,
            bool derivative)
{
    // An unknown format raises here, before anything is written to the folder.
    const SpectrumExport::Format exportFormat = ExportFormatNamed(format);
    const std::string folderName = PyText::Path(folder);
    holder.Run([&] {
        SpectrumExport::IntoFolder(holder.List, folderName, exportFormat,
                                   derivative ? TSeries::Derivative : TSeries::Value);
    });
}

} // namespace

// Resolves the spectra argument of Merge to pointers that the holder's list owns. None means the
// selected spectra in list order. Given spectra are taken in the caller's order, whether selected
// or not, and one named twice stays twice.
std::vector<TXasObject *> Members(TSpectraHolder &holder, const py::object &spectra)
{
    std::vector<TXasObject *> members;
    if (spectra.is_none()) {
        for (TXasObject *xas : holder.List.Spectra())
            if (xas->Selected())
                members.push_back(xas);
        return members;
    }
    for (const py::handle spectrum : spectra) {
        const TPySpectrum &member = spectrum.cast<const TPySpectrum &>();
        // Compares the holders themselves, not file names: two loads of the same project file are
        // two projects. A pointer from another project could dangle, as this holder does not keep
        // that project alive.
        if (member.Holder.get() != &holder)
            throw py::value_error("Ein Spektrum gehört nicht zu diesem Projekt");
        members.push_back(member.Xas);
    }
    return members;
}

// "Mitteln": the mean of the spectra (the selected ones by default), appended to the project.
TPySpectrum Merge(const SpectraHolderPointer &holder, const py::object &spectra)
{
    const std::vector<TXasObject *> members = Members(*holder, spectra);
    // Also catches the default case with fewer than two spectra selected, so nothing is appended
    // to the list.
    if (members.size() < 2)
        throw py::value_error("Zum Mitteln mindestens zwei Spektren angeben");
    // The list takes ownership of the new spectrum, so its address is read back from the last
    // place. Appending and reading back share one Run, which returns the pointer for the handle
    // below.
    TXasObject *merge = holder->Run([&] {
        holder->List.Append(MergedSpectrum::Create(members));
        return &holder->List.Xas(holder->List.Count() - 1);
    });
    return TPySpectrum{holder, merge};
}

// "Ausrichten": every selected spectrum shifted to match the reference's derivative, as
// ondulis-cli align (--calibrate with calibrate=); returns {list place: Shift}.
py::dict Align(const SpectraHolderPointer &holder, long long reference,
               std::optional<double> calibrate)
{
    // The work yields plain C++ results; the Python dictionary is built from them after Run.
    const std::vector<ListAlignment::TAligned> aligned = holder->Run([&] {
        // Arrives as a Python float and is widened, so it carries a double's digits. Without it an
        // empty optional is passed on, which is not the same as an energy of 0.
        const std::optional<long double> energy =
            calibrate ? std::optional<long double>(*calibrate) : std::nullopt;
        return ListAlignment::AlignSelected(holder->List, reference, energy);
    });
    py::dict result;
    // The shift goes out as a numpy longdouble, so a script can put it back without rounding. The
    // keys are places in the whole list, not counts among the selected spectra.
    for (const ListAlignment::TAligned &spectrum : aligned)
        result[py::int_(spectrum.Index)] = PyArrays::LongDouble(spectrum.Shift);
    return result;
}

void BindProject(py::module_ &module)
{
    // Python instances hold the project through the shared pointer type. Functions that hand out
    // spectra take that pointer and store it in the handles; the others make do with a reference.
    py::class_<TSpectraHolder, SpectraHolderPointer>(
        module, "Project",
        "A list of spectra with their settings, as the desktop program's project file keeps "
        "them. Project.load reads one; Project() is empty.")
        .def(py::init([] {
            // The same separator that load uses when none is given.
            auto holder = std::make_shared<TSpectraHolder>();
            holder->DecimalSeparator = NumberText::LocaleDecimalSeparator();
            return holder;
        }))
        .def_static("load", &Load, py::arg("path"), py::arg("decimal_separator") = py::none(),
                    py::arg("sections") = py::none(), py::arg("helpers") = py::none(),
                    py::arg("memory") = py::none(),
                    "Reads a project file and every measurement file it names (relative names "
                    "from beside the project too). decimal_separator (\",\" or \".\") is that of "
                    "the reals save writes and of the picture's labels; by default the user's "
                    "locale's. A missing project file is an error. sections: the places (from 0) "
                    "of the sections to read, for spreading a project's work; all by default. "
                    "helpers: the helper threads each of its parallel steps may start (None: one "
                    "per further "
                    "core); memory: the bytes it counts with before refusing a table (None: the "
                    "machine's), for a host that runs several pieces of work.")
        .def_static("sections", &Sections, py::arg("path"),
                    "The sections load reads, in order: \"0\", \"1\", ... up to the first "
                    "without a measurement file.")
        .def_static("from_template", &FromTemplate, py::arg("template"), py::arg("files"),
                    py::arg("output") = py::none(), py::arg("decimal_separator") = py::none(),
                    py::arg("helpers") = py::none(), py::arg("memory") = py::none(),
                    "A project of every file, and every scan of a file of several, each selected "
                    "and with the settings of the template project's first spectrum, as "
                    "ondulis-cli project makes it; written to output too when given (names "
                    "relative to its folder), otherwise the names stay as given.")
        .def_property_readonly(
            "file_name",
            [](const TSpectraHolder &h) -> py::object {
                return h.ProjectFile.empty() ? py::object(py::none()) : PyText::Str(h.ProjectFile);
            },
            "The file it was loaded from or last saved to; None for neither.")
        .def_property(
            "decimal_separator",
            [](const TSpectraHolder &h) { return std::string(1, h.DecimalSeparator); },
            [](TSpectraHolder &h, const std::string &separator) {
                // The setter takes a string and not None, so the locale's separator cannot be
                // asked for again this way.
                h.DecimalSeparator = SeparatorOf(separator);
            })
        .def_property(
            "helpers", &HelpersValue,
            [](TSpectraHolder &h, const std::optional<long long> &helpers) {
                // The value is checked before it is assigned, so a refused one leaves the former
                // limit in force. The memory limit is not touched.
                h.Limits.MaxHelpers = HelpersOf(helpers);
            },
            "The helper threads each parallel step of the project's work may start; None for one "
            "per further core.")
        .def_property(
            "memory", &MemoryValue,
            [](TSpectraHolder &h, const std::optional<long long> &memory) {
                h.Limits.MemoryBytes = MemoryOf(memory);
            },
            "The memory in bytes the project's work counts with; None for the machine's.")
        .def_property_readonly("spectra", &Spectra, "The spectra in list order.")
        .def("__len__", [](const TSpectraHolder &h) { return h.List.Count(); })
        .def("__getitem__", &At, py::arg("index"))
        .def("save", &Save, py::arg("path"),
             "Writes the project file in one step, as the desktop's \"Speichern unter...\": "
             "relative measurement names still lead to their files from the new place.")
        .def("fit", &Fit,
             "Fits the spectra a render draws (the selected ones with points), as ondulis-cli "
             "fits does; raises the renderer's messages when there are none.")
        .def("render", &Render, py::arg("path"), py::arg("zoom") = 100,
             py::arg("derivative") = false,
             "Draws the selected spectra as ondulis-cli render: zoom from 50 to 500 per cent of "
             "600 x 400; the format follows the extension (.png, .svg, .pdf, otherwise BMP). "
             "derivative=True draws the derivatives, as render --derivative.")
        .def("export", &Export, py::arg("folder"), py::arg("format") = "nor",
             py::arg("derivative") = false,
             "Writes one file per drawn spectrum into folder, as ondulis-cli export -o: format "
             "\"nor\" (<file>.nor.txt) or \"xdi\" (<file>.nor.xdi); derivative=True writes "
             "the derivatives, as export --derivative.")
        .def(
            "add",
            [](const SpectraHolderPointer &holder, const py::object &path,
               const std::optional<std::string> &scan, const py::kwargs &settings) {
                // Passes the shared holder, not a reference, because the spectrum it returns has
                // to keep the project alive.
                return TPySpectrum::ReadInto(holder, path, scan, settings);
            },
            py::arg("path"), py::arg("scan") = py::none(),
            "Reads a spectrum as Spectrum(path, scan, **settings) does and appends it to the "
            "project, as the desktop's \"Laden...\"; returns it.")
        .def("merge", &Merge, py::arg("spectra") = py::none(),
             "Appends the mean of the spectra (by default the selected ones), as the desktop's "
             "\"Mitteln\", and returns it; it follows its members' settings and is saved with "
             "them (Merge= in the project).")
        .def("align", &Align, py::arg("reference"), py::arg("calibrate") = py::none(),
             "Shifts every selected spectrum so that its derivative best matches the reference's "
             "(a list place), as ondulis-cli align; calibrate=E moves the reference's E0 to E and "
             "the aligned spectra with it, as align --calibrate. Returns {list place: Shift}.")
        .def("__repr__", [](const py::object &p) {
            // Goes through the file_name property, so an unsaved empty project prints as
            // Project(None, spectra=0) and a loaded one shows its name in quotes.
            return py::str("Project({!r}, spectra={})").format(p.attr("file_name"), py::len(p));
        });
}

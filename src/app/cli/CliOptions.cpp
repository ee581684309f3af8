#include "CliOptions.h"
#include "CliUsageError.h"

#include "model/PlotSize.h"
#include "platform/NumberText.h"

#include <charconv>

namespace {

CliOptions::Command CommandNamed(const std::string &name)
{
    if (name == "render")
        return CliOptions::Command::Render;
    if (name == "export")
        return CliOptions::Command::Export;
    if (name == "fits")
        return CliOptions::Command::Fits;
    if (name == "edges")
        return CliOptions::Command::Edges;
    if (name == "scans")
        return CliOptions::Command::Scans;
    if (name == "table")
        return CliOptions::Command::Table;
    if (name == "align")
        return CliOptions::Command::Align;
    if (name == "project")
        return CliOptions::Command::Project;
    throw CliUsageError("unbekannter Befehl '" + name + "'");
}

int ZoomPercent(const std::string &text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !PlotSize::ZoomAllowed(value))
        throw CliUsageError("--zoom erwartet eine " + PlotSize::ZoomRangeText());
    return value;
}

SpectrumExport::Format ExportFormatNamed(const std::string &name)
{
    if (name == "nor")
        return SpectrumExport::Format::Normalised;
    if (name == "xdi")
        return SpectrumExport::Format::Xdi;
    throw CliUsageError("--format nimmt nor oder xdi");
}

// A section number of the project: 0, 1, …
int SectionNumber(const std::string &text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        throw CliUsageError("--reference erwartet die Nummer eines Spektrums (0, 1, …)");
    return value;
}

} // namespace

CliOptions CliOptions::Parse(const std::vector<std::string> &arguments)
{
    CliOptions options;
    std::vector<std::string> positional;
    bool zoomGiven = false;
    bool formatGiven = false;
    bool scanGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &arg = arguments[i];
        auto value = [&]() -> const std::string & {
            if (i + 1 >= arguments.size())
                throw CliUsageError(arg + " erwartet einen Wert");
            return arguments[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.command = Command::Help;
            return options;
        }
        if (arg == "--version") {
            options.command = Command::Version;
            return options;
        }
        if (arg == "-o" || arg == "--output") {
            options.output = value();
        } else if (arg == "--derivative") {
            options.series = TSeries::Derivative;
        } else if (arg == "--zoom") {
            options.zoomPercent = ZoomPercent(value());
            zoomGiven = true;
        } else if (arg == "--format") {
            options.exportFormat = ExportFormatNamed(value());
            formatGiven = true;
        } else if (arg == "--scan") {
            options.scanKey = value();
            scanGiven = true;
        } else if (arg == "--reference") {
            options.reference = SectionNumber(value());
        } else if (arg == "--calibrate") {
            long double energy = 0;
            if (!NumberText::ParseDataToken(value(), energy))
                throw CliUsageError("--calibrate erwartet eine Energie wie 8979.0");
            options.calibrateTo = energy;
        } else if (arg == "--decimal-separator") {
            const std::string &separator = value();
            if (separator != "," && separator != ".")
                throw CliUsageError("--decimal-separator erwartet ',' oder '.'");
            options.decimalSeparator = separator[0];
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw CliUsageError("unbekannte Option '" + arg + "'");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty())
        throw CliUsageError("erwartet werden ein Befehl und eine Datei");
    options.command = CommandNamed(positional[0]);
    if (options.command == Command::Project) {
        if (positional.size() < 3 || options.output.empty())
            throw CliUsageError(
                "project braucht VORLAGE.xas, mindestens eine Messdatei und -o NEU.xas");
        options.files.assign(positional.begin() + 2, positional.end());
    } else if (positional.size() != 2) {
        throw CliUsageError("erwartet werden ein Befehl und eine Datei");
    }
    options.project = positional[1];
    if (options.command == Command::Render && options.output.empty())
        throw CliUsageError("render braucht -o AUSGABE");
    const bool writesToStandardOutput =
        options.command == Command::Fits || options.command == Command::Edges ||
        options.command == Command::Scans || options.command == Command::Table;
    if (writesToStandardOutput && !options.output.empty())
        throw CliUsageError(positional[0] + " schreibt nur in die Standardausgabe");
    if (options.command != Command::Table && scanGiven)
        throw CliUsageError("--scan gilt nur für table");
    if ((options.command == Command::Align) != (options.reference >= 0))
        throw CliUsageError("align braucht --reference N, und nur align nimmt es");
    if (options.calibrateTo && options.command != Command::Align)
        throw CliUsageError("--calibrate gilt nur für align");
    if (options.command != Command::Render && zoomGiven)
        throw CliUsageError("--zoom gilt nur für render");
    if (options.series == TSeries::Derivative && options.command != Command::Render &&
        options.command != Command::Export)
        throw CliUsageError("--derivative gilt nur für render und export");
    if (formatGiven && (options.command != Command::Export || options.output.empty()))
        throw CliUsageError("--format gilt nur für export in einen Ordner (-o ORDNER)");
    return options;
}

std::string CliOptions::UsageText()
{
    return "Aufruf:\n"
           "  ondulis-cli render PROJEKT.xas -o AUSGABE [--zoom PROZENT] [--derivative]\n"
           "      Zeichnet die ausgewählten Spektren wie das Grafikfenster; PROZENT von 50 bis "
           "500,\n"
           "      Vorgabe 100. Das Format folgt der Endung von AUSGABE: .png PNG, .svg SVG,\n"
           "      .pdf PDF (Vektorgrafik, Beschriftung als Text), jede andere BMP.\n"
           "  ondulis-cli export PROJEKT.xas [-o ORDNER [--format nor|xdi]] [--derivative]\n"
           "      Schreibt Energie und normierten Wert jedes Punkts der ausgewählten Spektren als\n"
           "      CSV in die Standardausgabe, oder je Spektrum eine <Messdatei>.nor.txt in ORDNER\n"
           "      (ein fehlender Ordner wird angelegt). --format xdi schreibt stattdessen je\n"
           "      Spektrum eine XDI-1.0-Datei <Messdatei>.nor.xdi; nor ist die Vorgabe.\n"
           "  ondulis-cli fits PROJEKT.xas\n"
           "      Schreibt die Koeffizienten der angepassten Vor-Kanten-Geraden und\n"
           "      Nach-Kanten-Kurve als CSV.\n"
           "  ondulis-cli edges PROJEKT.xas\n"
           "      Schreibt je ausgewähltem Spektrum die Kantenenergie E0, den Kantensprung und\n"
           "      die verwendeten Bereiche und die Ordnung der Kantensprung-Normierung als CSV.\n"
           "  ondulis-cli align PROJEKT.xas --reference N [--calibrate E0] [-o NEU.xas]\n"
           "      Richtet die ausgewählten Spektren an Spektrum N aus und schreibt je Spektrum\n"
           "      seine Verschiebung als CSV spectrum,Shift; mit -o das Projekt mit diesen\n"
           "      Verschiebungen in NEU.xas. --calibrate verschiebt alle zusätzlich so, dass\n"
           "      die Kantenenergie E0 der Referenz auf E0 liegt.\n"
           "  ondulis-cli project VORLAGE.xas MESSDATEI... -o NEU.xas\n"
           "      Schreibt ein Projekt mit einem ausgewählten Spektrum je Messdatei und je Scan\n"
           "      einer Datei mit mehreren Scans, alle mit den Einstellungen des ersten Spektrums\n"
           "      der Vorlage.\n"
           "  ondulis-cli scans DATEI\n"
           "      Listet die Scans einer Messdatei als CSV: scan,points,columns,title.\n"
           "  ondulis-cli table DATEI [--scan SCHLÜSSEL]\n"
           "      Schreibt die Spalten eines Scans als CSV; eine Datei mit mehreren Scans\n"
           "      braucht --scan.\n"
           "Optionen:\n"
           "  --derivative                render, export: die erste Ableitung des Werts nach der\n"
           "                              Energie statt des Werts, E0 markiert (render)\n"
           "  --decimal-separator , | .   Dezimaltrennzeichen der Zahlen in der Projektdatei\n"
           "                              (Vorgabe: das der Ländereinstellung des Benutzers)\n"
           "  --help                      dieser Text\n"
           "  --version                   die Versionszeile\n";
}

#include "CliOptions.h"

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
    throw CliUsageError("unknown command '" + name + "'");
}

int ZoomPercent(const std::string &text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 50 || value > 500)
        throw CliUsageError("--zoom takes a whole percentage from 50 to 500");
    return value;
}

CliOptions::ExportFormat ExportFormatNamed(const std::string &name)
{
    if (name == "nor")
        return CliOptions::ExportFormat::Nor;
    if (name == "xdi")
        return CliOptions::ExportFormat::Xdi;
    throw CliUsageError("--format nimmt nor oder xdi");
}

} // namespace

CliOptions CliOptions::Parse(const std::vector<std::string> &arguments)
{
    CliOptions options;
    std::vector<std::string> positional;
    bool zoomGiven = false;
    bool formatGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &arg = arguments[i];
        auto value = [&]() -> const std::string & {
            if (i + 1 >= arguments.size())
                throw CliUsageError(arg + " needs a value");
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
        } else if (arg == "--zoom") {
            options.zoomPercent = ZoomPercent(value());
            zoomGiven = true;
        } else if (arg == "--format") {
            options.exportFormat = ExportFormatNamed(value());
            formatGiven = true;
        } else if (arg == "--decimal-separator") {
            const std::string &separator = value();
            if (separator != "," && separator != ".")
                throw CliUsageError("--decimal-separator takes ',' or '.'");
            options.decimalSeparator = separator[0];
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw CliUsageError("unknown option '" + arg + "'");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2)
        throw CliUsageError("expected a command and a project file");
    options.command = CommandNamed(positional[0]);
    options.project = positional[1];
    if (options.command == Command::Render && options.output.empty())
        throw CliUsageError("render needs -o OUT");
    if (options.command == Command::Fits && !options.output.empty())
        throw CliUsageError("fits writes to standard output only");
    if (options.command != Command::Render && zoomGiven)
        throw CliUsageError("--zoom is an option of render only");
    if (formatGiven && (options.command != Command::Export || options.output.empty()))
        throw CliUsageError("--format gilt nur für export in einen Ordner (-o DIR)");
    return options;
}

std::string CliOptions::UsageText()
{
    return "Usage:\n"
           "  ondulis-cli render PROJECT.xas -o OUT [--zoom PERCENT]\n"
           "      Draws the selected spectra as the plot window does; PERCENT from 50 to 500,\n"
           "      default 100. Das Format folgt der Endung von OUT: .png PNG, .svg SVG,\n"
           "      .pdf PDF (Vektorgrafik, Beschriftung als Text), jede andere BMP.\n"
           "  ondulis-cli export PROJECT.xas [-o DIR [--format nor|xdi]]\n"
           "      Writes energy and normalised value of every point of the selected spectra as\n"
           "      CSV to standard output, or one <measurement file>.nor.txt per spectrum into "
           "DIR.\n"
           "      --format xdi schreibt stattdessen je Spektrum eine XDI-1.0-Datei\n"
           "      <Messdatei>.nor.xdi; nor (die eigenen Spaltendateien) ist die Vorgabe.\n"
           "  ondulis-cli fits PROJECT.xas\n"
           "      Writes the fitted pre-edge line and post-edge curve coefficients as CSV.\n"
           "Options:\n"
           "  --decimal-separator , | .   separator of the reals in the project file\n"
           "                              (default: the one of the user's locale)\n"
           "  --help                      this text\n"
           "  --version                   the version line\n";
}

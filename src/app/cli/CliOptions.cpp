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
    if (name == "scans")
        return CliOptions::Command::Scans;
    if (name == "table")
        return CliOptions::Command::Table;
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

} // namespace

CliOptions CliOptions::Parse(const std::vector<std::string> &arguments)
{
    CliOptions options;
    std::vector<std::string> positional;
    bool zoomGiven = false;
    bool scanGiven = false;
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
        } else if (arg == "--scan") {
            options.scanKey = value();
            scanGiven = true;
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
        throw CliUsageError("expected a command and a file");
    options.command = CommandNamed(positional[0]);
    options.project = positional[1];
    if (options.command == Command::Render && options.output.empty())
        throw CliUsageError("render needs -o OUT");
    const bool writesToStandardOutput = options.command == Command::Fits ||
                                        options.command == Command::Scans ||
                                        options.command == Command::Table;
    if (writesToStandardOutput && !options.output.empty())
        throw CliUsageError(positional[0] + " writes to standard output only");
    if (options.command != Command::Table && scanGiven)
        throw CliUsageError("--scan is an option of table only");
    if (options.command != Command::Render && zoomGiven)
        throw CliUsageError("--zoom is an option of render only");
    return options;
}

std::string CliOptions::UsageText()
{
    return "Usage:\n"
           "  ondulis-cli render PROJECT.xas -o OUT [--zoom PERCENT]\n"
           "      Draws the selected spectra as the plot window does (PNG when OUT ends in .png,\n"
           "      otherwise BMP); PERCENT from 50 to 500, default 100.\n"
           "  ondulis-cli export PROJECT.xas [-o DIR]\n"
           "      Writes energy and normalised value of every point of the selected spectra as\n"
           "      CSV to standard output, or one <measurement file>.nor.txt per spectrum into "
           "DIR.\n"
           "  ondulis-cli fits PROJECT.xas\n"
           "      Writes the fitted pre-edge line and post-edge curve coefficients as CSV.\n"
           "  ondulis-cli scans FILE\n"
           "      Lists the scans of a measurement file as CSV: scan,points,columns,title.\n"
           "  ondulis-cli table FILE [--scan KEY]\n"
           "      Writes the columns of a scan as CSV; a file of several scans needs --scan.\n"
           "Options:\n"
           "  --decimal-separator , | .   separator of the reals in the project file\n"
           "                              (default: the one of the user's locale)\n"
           "  --help                      this text\n"
           "  --version                   the version line\n";
}

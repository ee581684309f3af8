#pragma once

#include "model/SpectrumExport.h"

#include <optional>
#include <string>
#include <vector>

// What the user asked ondulis-cli to do.
struct CliOptions
{
    enum class Command { Render, Export, Fits, Edges, Scans, Table, Align, Help, Version };

    Command command = Command::Help;
    std::string project; // the project file, or the measurement file of scans and table
    std::string scanKey; // --scan of table
    std::string output;  // -o: picture file (render), folder (export) or project (align)
    int zoomPercent = 100;
    int reference = -1; // --reference of align: the reference spectrum's section
    SpectrumExport::Format exportFormat = SpectrumExport::Format::Normalised;
    std::optional<char> decimalSeparator;

    // Reads the arguments after the program name; raises CliUsageError for wrong usage.
    static CliOptions Parse(const std::vector<std::string> &arguments);
    static std::string UsageText();
};

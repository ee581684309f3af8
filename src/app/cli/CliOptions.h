#pragma once

#include "model/SpectrumExport.h"
#include "model/TSeries.h"

#include <optional>
#include <string>
#include <vector>

// What the user asked ondulis-cli to do.
struct CliOptions
{
    enum class Command { Render, Export, Fits, Edges, Scans, Table, Align, Project, Help, Version };

    Command command = Command::Help;
    std::string project; // the project file (the template of project), or the measurement file
                         // of scans and table
    std::vector<std::string> files; // the measurement files of project
    std::string scanKey;            // --scan of table
    std::string output; // -o: picture file (render), folder (export), project (align, project)
    int zoomPercent = 100;
    TSeries series = TSeries::Value; // --derivative of render and export
    int reference = -1;              // --reference of align: the reference spectrum's section
    std::optional<long double> calibrateTo; // --calibrate of align: where the reference's E0 goes
    SpectrumExport::Format exportFormat = SpectrumExport::Format::Normalised;
    std::optional<char> decimalSeparator;

    // Reads the arguments after the program name; raises CliUsageError for wrong usage.
    static CliOptions Parse(const std::vector<std::string> &arguments);
    static std::string UsageText();
};

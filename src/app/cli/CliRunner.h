#pragma once

#include "CliOptions.h"
#include "CliOutput.h"

#include <iosfwd>
#include <string>
#include <vector>

class TIniFile;
class TXasObjList;

// Runs one ondulis-cli command. Errors, a failed write to out among them, go to err as
// "ondulis-cli: <message>" with exit status 1; wrong usage prints the usage text with exit
// status 2. Parts of an HDF5 file that cannot be read are named on err and the rest is written,
// with exit status 3.
class CliRunner
{
public:
    CliRunner(CliOutput &out, std::ostream &err) : m_out(out), m_err(err) {}

    int Run(const std::vector<std::string> &arguments);

private:
    void RunCommand(const CliOptions &options);
    static TIniFile OpenProject(const CliOptions &options);
    void Render(const CliOptions &options, TXasObjList &list) const;
    void Export(const CliOptions &options, TXasObjList &list) const;
    void Fits(const CliOptions &options) const;
    void Align(const CliOptions &options, TXasObjList &list) const;
    static std::string FittedRows(const TIniFile &project);
    void Edges(const CliOptions &options) const;
    void Scans(const CliOptions &options);
    void Table(const CliOptions &options);
    // The warning naming what of a file could not be read, on err; the command goes on.
    void WarnLeftOut(const std::string &warning);
    // A file or scan without columns or rows is said on err; the command goes on.
    void WarnMissingData(const std::string &fileName, const std::string &scanKey, size_t columns,
                         size_t rows) const;
    static void Project(const CliOptions &options);

    CliOutput &m_out;
    std::ostream &m_err;
    bool m_leftOut = false;
};

#pragma once

#include <string>
#include <vector>

class TIniFile;

// A project for many measurement files without writing it by hand: every file, and every scan of
// a file of several, as a spectrum with the settings of a template project's first spectrum.
namespace ProjectTemplate {

// Fills project with one section per file of one table and per scan of a file of several (in
// file order), each selected and set as the template's first section sets its spectrum. A file
// named relative to the current folder is named relative to the project's folder, so that the
// project finds it from anywhere; an absolute name stays. Raises the file errors of listing the
// scans, and "<template> enthält kein Spektrum" for a template without a first spectrum.
void Fill(const std::string &templateProject, const std::vector<std::string> &files,
          TIniFile &project);

} // namespace ProjectTemplate

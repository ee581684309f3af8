#pragma once

#include <string>
#include <vector>

// A spectrum's points as plain numbers, for the rules that combine spectra (merging, aligning):
// its energies and its values before any normalisation, and its name for their messages.
struct TSpectrumPoints
{
    std::string Name;
    std::vector<long double> Energies;
    std::vector<long double> Values;

    // Raises "Die Energien steigen nicht an in <names>" naming each of the spectra whose
    // energies do not strictly ascend.
    static void RequireAscending(const std::vector<const TSpectrumPoints *> &spectra);
    // Raises that message for the names given.
    [[noreturn]] static void RaiseNotAscending(const std::string &names);
    // "a, b, c".
    static std::string Names(const std::vector<const TSpectrumPoints *> &spectra);
};

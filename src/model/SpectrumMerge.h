#pragma once

#include "TSpectrumPoints.h"

#include <string>
#include <vector>

// The mean of several spectra on the first one's energies: the rule of "Mitteln". A free function
// over the members' energies and values, so that a merge, its test and its benchmark share it.
namespace SpectrumMerge {

// One spectrum to merge: its energies (shift added) and its values before any normalisation.
using Member = TSpectrumPoints;

// A member's points where its caller keeps them: Count energies and as many values, and its name
// for the messages.
struct MemberView
{
    const std::string *Name;
    const long double *Energies;
    const long double *Values;
    size_t Count;
};

struct Result
{
    std::vector<long double> Energies;
    std::vector<long double> Mean;   // "mittel"
    std::vector<long double> Spread; // "streuung": the population standard deviation
};

// The first member's energies that lie within every member's first and last energy, both
// included; at each the members' values are summed in member order and divided by their count.
// A member takes its own value at an energy it has and interpolates linearly between its two
// neighbours otherwise, as v[k] + (v[k+1] − v[k]) · (E − E[k]) / (E[k+1] − E[k]). Raises
// naming the members whose energies do not strictly ascend, or all of them when they share no
// energy; floating-point faults as FloatMath.
Result Merge(const std::vector<Member> &members);
// The same over points kept elsewhere, such as all members' in one block.
Result Merge(const std::vector<MemberView> &members);

} // namespace SpectrumMerge

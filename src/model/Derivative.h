#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The first derivative of values over energies as the XAS programs show it: central differences
// (v[i+1] − v[i−1]) / (E[i+1] − E[i−1]) inside, one-sided first differences at the two ends.
namespace Derivative {

// A repeated energy raises the floating-point errors as any value does. A single point has the
// derivative 0.
std::vector<long double> Of(std::span<const long double> energies,
                            std::span<const long double> values);

} // namespace Derivative

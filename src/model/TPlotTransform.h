#pragma once

#include <cstdint>
#include <optional>

// The coordinate transform of one render: energies to pixel columns, values to pixel rows, and
// back. The curves, the axes, the range marker and the mouse read-out all work from these four
// numbers.
struct TPlotTransform
{
    long double PlotMinEnergy = 0; // energy at the left edge of column 0
    long double PlotMinValue = 0;  // value of the bottom row
    long double EnergyScale = 0;   // pixel columns per energy unit
    long double ValueScale = 0;    // pixel rows per value unit

    // (energy - PlotMinEnergy) * EnergyScale: where an energy lies in columns, unrounded and
    // unchecked.
    long double X(long double energy) const { return (energy - PlotMinEnergy) * EnergyScale; }
    // Round(X(energy)): the column of a tick or of the range marker; raises beyond the 64-bit
    // range.
    std::int64_t Column(long double energy) const;
    // Round(X(energy)) when a canvas can address it (int range); nothing for a column far off the
    // picture.
    std::optional<int> CanvasColumn(long double energy) const;
    // height - 1 - Round((value - PlotMinValue) * ValueScale); rows count downwards from the top.
    std::int64_t Row(long double value, int height) const;

    // The energy at which column c begins for the curves: c / EnergyScale + PlotMinEnergy.
    long double ColumnBound(std::int64_t c) const;

    // Both scales set: the transform of a render, which the inverse below can undo. Before the
    // first render they are 0.
    bool Invertible() const { return EnergyScale != 0 && ValueScale != 0; }
    // The inverse, unrounded, for the mouse read-out: the energy at the left edge of column x
    // (x / EnergyScale + PlotMinEnergy) and the value of row y in a picture of the given height
    // ((height - 1 - y) / ValueScale + PlotMinValue). A zero scale raises the division error.
    long double EnergyAt(int x) const { return ColumnBound(x); }
    long double ValueAt(int y, int height) const;
    // The first column c >= from with ColumnBound(c) > energy, as counting c up one by one from
    // `from` finds it, but in logarithmic time; at most limit. EnergyScale must be positive.
    std::int64_t FirstColumnAbove(long double energy, std::int64_t from, std::int64_t limit) const;
};

// A pixel coordinate clamped into the canvas's int range; the canvas clips what lies outside.
int CanvasCoordinate(std::int64_t coordinate);

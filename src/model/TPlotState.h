#pragma once

#include "PlotSize.h"
#include "TPlotTransform.h"
#include "TSeries.h"

// What the plot session keeps of its renders: the picture size, the ranges and scales of the
// last render and the range marker. The session owns it and hands it to the renderer, which
// leaves in it what the render reached, also on an error.
struct TPlotState
{
    long double MarkerEnergy = 0;
    bool MarkerVisible = false; // the range marker is in the picture
    long double PlotMinEnergy = 0;
    long double PlotMaxEnergy = 0;
    long double PlotMinValue = 0;
    long double PlotMaxValue = 0;
    long double EnergyScale = 0;
    long double ValueScale = 0;
    int PlotWidth = PlotSize::FullWidth; // picture size, 100 % at first
    int PlotHeight = PlotSize::FullHeight;
    TSeries Series = TSeries::Value; // what the curves show

    TPlotTransform Transform() const
    {
        return {PlotMinEnergy, PlotMinValue, EnergyScale, ValueScale};
    }
};

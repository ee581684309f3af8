#pragma once

#include "TPlotTransform.h"

#include <string>

class ICanvas;

// The energy axis along the bottom and the value axis on the left of the plot picture, with
// ticks one power of ten apart (at least 40 pixels) and their number labels.
class TPlotAxes
{
public:
    // Ticks run up to, not including, maxEnergy and maxValue. The value axis stands
    // leftWidening pixels right of its usual column 39, making room for wide labels.
    TPlotAxes(ICanvas &canvas, const TPlotTransform &transform, long double maxEnergy,
              long double maxValue, int leftWidening = 0);

    void DrawEnergyAxis();
    void DrawValueAxis();
    // How many pixels the widest value label lacks to stand whole inside the frame left of the
    // value axis at its usual column; 0 when every label fits. Needs only the value part of the
    // transform.
    int ValueLabelOverhang() const;

private:
    // The tick label: the tick rounded to the step's decimals, so that the residue of adding up
    // steps never shows (a tick meant to be 0 reads "0").
    static std::string TickLabel(long double tick, int stepExponent);

    struct Ticks
    {
        long double first;
        long double step;
        int stepExponent; // step is 10 to this power
    };
    // The smallest power of ten from 1e-5 on that puts ticks at least 40 pixels apart, and the
    // first of its multiples at least 40 pixels above min.
    static Ticks TicksFor(long double min, long double scale);
    template <typename DrawTick>
    static void ForEachTick(const Ticks &ticks, long double max, DrawTick drawTick);

    void DrawEnergyTick(long double tick, const std::string &label);
    void DrawValueTick(long double tick, const std::string &label);

    int ValueAxisColumn() const;

    ICanvas &m_canvas;
    int m_leftWidening;
    int m_width;
    int m_height;
    TPlotTransform m_transform;
    long double m_maxEnergy;
    long double m_maxValue;
};

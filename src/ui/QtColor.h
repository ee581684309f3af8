#pragma once

#include "platform/TBitmap.h"
#include "platform/TColor.h"

#include <QPalette>
#include <QRgb>

class QWidget;

// A bitmap's pixel is an opaque QRgb (0xFFRRGGBB), so both convert as the bitmap does.
constexpr QRgb TColorToQRgb(TColor color)
{
    return TBitmap::PixelOf(color);
}

// TColor of the red, green and blue of a QRgb; its alpha is dropped.
constexpr TColor QRgbToTColor(QRgb rgb)
{
    return TBitmap::ColorOf(rgb);
}

// Gives the widget's palette the colour in that role.
void SetPaletteColor(QWidget *widget, QPalette::ColorRole role, TColor color);

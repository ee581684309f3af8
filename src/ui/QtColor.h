#pragma once

#include "platform/TColor.h"

#include <QPalette>
#include <QRgb>

class QWidget;

// Opaque QRgb (0xAARRGGBB) of a colour; the top byte of the TColor is ignored.
constexpr QRgb TColorToQRgb(TColor color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// TColor of the red, green and blue of a QRgb; its alpha is dropped.
constexpr TColor QRgbToTColor(QRgb rgb)
{
    return TColor(qRed(rgb)) | TColor(qGreen(rgb)) << 8 | TColor(qBlue(rgb)) << 16;
}

// Gives the widget's palette the colour in that role.
void SetPaletteColor(QWidget *widget, QPalette::ColorRole role, TColor color);

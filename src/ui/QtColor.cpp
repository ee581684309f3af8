/*
 * Changes one role in a copy of the widget's palette, then sets it back.
 */
#include "QtColor.h"

#include <QColor>
#include <QWidget>

void SetPaletteColor(QWidget *widget, QPalette::ColorRole role, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, QColor(TColorToQRgb(color)));
    widget->setPalette(palette);
}

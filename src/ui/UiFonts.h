#pragma once

#include <QFont>

// The fonts of the windows, loaded from the files the set-up installs, so that the windows look
// the same on every machine.
namespace UiFonts {

// Tahoma from the Wine fonts, measured as on Windows, where the window layouts were drawn: text
// widths and 13-pixel lines at 11 pixels (8 points at 96 dpi), the size unless told otherwise.
QFont WindowFont(int pixelSize = 11);

// DejaVu Sans Mono at 13 pixels: the stand-in for Lucida Console, so that digits and columns line
// up.
QFont MonospaceFont();

} // namespace UiFonts

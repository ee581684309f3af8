#pragma once

#include <QFont>

// The fonts of the windows, loaded from the files the set-up installs, so that the windows look
// the same on every machine.
namespace UiFonts {

// DejaVu Sans at 11 pixels, drawn the usual antialiased way: the stand-in for 8-point Tahoma.
QFont WindowFont(int pixelSize = 11);

// DejaVu Sans Mono at 13 pixels: the stand-in for Lucida Console, so that digits and columns line
// up.
QFont MonospaceFont();

} // namespace UiFonts

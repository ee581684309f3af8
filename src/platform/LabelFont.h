#pragma once

#include <QFont>

// The face of the plot's tick labels and the canvas's default font: DejaVu Sans at 11 pixels,
// standing in for the 8-point Windows dialog font. The face is registered from its file
// (/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf) so that pictures depend neither on the fonts
// that happen to be installed nor on the screen's DPI, and it is drawn without antialiasing and
// with full hinting so that text pixels are the same on every run.
//
// Registering the file needs a QGuiApplication; it happens on the first call made while one
// exists. Calls before that return the same description unregistered, which is enough for
// storing it, but text can only be measured or drawn once a QGuiApplication exists.
QFont LabelFont();

#pragma once

#include <QByteArray>

// Makes a TrueType font measure its lines as Windows measures them at one pixel size. Qt with
// FreeType takes a font's bitmap strikes and typographic line metrics when the font offers them,
// and rounds the descent outwards; Windows draws the outlines with the ascent and descent of the
// 'hhea' table rounded to whole pixels. The returned font data has its strikes hidden, its
// request for typographic metrics removed and its descender trimmed so that FreeType's rounding
// at pixelSize gives the Windows descent. Data that is no TrueType font comes back unchanged.
namespace WindowsFontMetrics {

QByteArray Apply(QByteArray font, int pixelSize);

} // namespace WindowsFontMetrics

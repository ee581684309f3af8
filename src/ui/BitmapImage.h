#pragma once

#include "platform/TBitmap.h"

#include <QImage>

// The bitmap's own pixels seen as a QImage, without a copy: the bitmap's pixel layout is
// Format_RGB32. Valid while the bitmap keeps its size; copy() it to keep it longer.
inline QImage BitmapImage(const TBitmap &bitmap)
{
    return QImage(reinterpret_cast<const uchar *>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  bitmap.BytesPerLine(), QImage::Format_RGB32);
}

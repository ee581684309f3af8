#pragma once

#include "TCanvas.h"
#include "TPixelBuffer.h"

#include <string>

// A raster picture of opaque 24-bit colours with the canvas that draws into it. The bitmap owns
// its pixel buffer; the canvas refers to it, so a bitmap is neither copied nor moved.
class TBitmap : public TPixelBuffer
{
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    TCanvas &Canvas() { return m_canvas; }

    // Writes the picture as an uncompressed 24-bit Windows bitmap whatever the extension of
    // the (UTF-8) file name. Raises EInOutError "Datei %s kann nicht erstellt werden. %s" with
    // the file name and the system's reason; a failure leaves an existing file as it was.
    void SaveToBmpFile(const std::string &fileName) const;
    // Writes the picture as PNG: with a palette when it has at most 256 colours, else as RGB.
    // Fails as SaveToBmpFile does.
    void SaveToPngFile(const std::string &fileName) const;

private:
    TCanvas m_canvas;
};

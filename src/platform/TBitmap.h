#pragma once

#include "TCanvas.h"
#include "TColor.h"

#include <QImage>

#include <string>

// A raster picture of opaque 24-bit colours (a QImage in Format_RGB32) with the canvas that
// draws into it. The canvas refers to the image, so a bitmap is neither copied nor moved.
class TBitmap
{
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    int Width() const;
    int Height() const;
    // A new size gives a new, all-white picture: the old content is dropped, not cropped.
    // The same size keeps the picture. Negative sizes count as 0.
    void SetSize(int width, int height);

    // The colour at (x, y), which must lie inside the picture.
    TColor Pixel(int x, int y) const;
    TCanvas &Canvas();
    const QImage &Image() const;

    // Writes the picture as an uncompressed 24-bit Windows bitmap whatever the extension of
    // the (UTF-8) file name. Goes through a temporary file, so a failure leaves an existing file
    // as it was and no partial file behind. Raises EInOutError "Datei %s kann nicht erstellt
    // werden. %s" with the file name and the system's reason.
    void SaveToBmpFile(const std::string &fileName) const;

private:
    QImage FImage;
    TCanvas FCanvas;
};

#pragma once

#include "IPlotView.h"

#include <string>

class TBitmap;

// Saving the plot picture in the format its file name asks for: BMP and PNG from the raster
// picture, SVG and PDF as vectors of the same picture.
namespace PlotPictureFile {

enum class Format { Bmp, Png, Svg, Pdf };

// By the extension, in any letter case: .png, .svg, .pdf; BMP for every other name.
Format FormatOf(const std::string &fileName);

// Writes the raster picture as BMP or PNG, or what paint draws on a vector canvas of the
// picture's size as SVG or PDF. A file that cannot be written raises EInOutError "Datei %s kann
// nicht erstellt werden. %s"; a PDF writer that cannot be loaded gives the same start.
void Save(const TBitmap &picture, const PlotPainter &paint, const std::string &fileName);

} // namespace PlotPictureFile

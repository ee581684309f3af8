/*
 * Chooses the output format from the file name and writes the plot in it. Raster formats save the
 * bitmap as it stands, while vector formats run the painter again on a canvas of the same size.
 * Their bytes are encoded completely before the file is written, so a failed encoding never
 * reaches the write.
 */
#include "PlotPictureFile.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileErrors.h"
#include "platform/PdfFormat.h"
#include "platform/SvgFormat.h"
#include "platform/TBitmap.h"
#include "platform/TVectorCanvas.h"

#include <algorithm>
#include <cctype>

namespace {

bool EndsWith(const std::string &name, std::string_view extension)
{
    // The length test must come first: for a name shorter than the extension, the iterator would
    // start before the name. Only the name's letters are lowered, so the extension has to be
    // passed in lower case.
    return name.size() >= extension.size() &&
           std::equal(
               extension.begin(), extension.end(), name.end() - extension.size(),
               [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string PdfOf(const TVectorPicture &picture, const std::string &fileName)
{
    try {
        return PdfFormat::Encode(picture);
    } catch (const EOndulisError &error) {
        // Adds the file name to the encoder's message; exceptions of other types pass through
        // unchanged.
        throw EOndulisError(FileErrors::CannotCreateMessage(fileName, std::string(error.what())));
    }
}

} // namespace

PlotPictureFile::Format PlotPictureFile::FormatOf(const std::string &fileName)
{
    if (EndsWith(fileName, ".png"))
        return Format::Png;
    if (EndsWith(fileName, ".svg"))
        return Format::Svg;
    if (EndsWith(fileName, ".pdf"))
        return Format::Pdf;
    return Format::Bmp;
}

void PlotPictureFile::Save(const TBitmap &picture, const PlotPainter &paint,
                           const std::string &fileName)
{
    const Format format = FormatOf(fileName);
    if (format == Format::Bmp) {
        picture.SaveToBmpFile(fileName);
        return;
    }
    if (format == Format::Png) {
        picture.SaveToPngFile(fileName);
        return;
    }
    TVectorCanvas canvas(picture.Width(), picture.Height());
    paint(canvas);
    const std::string bytes = format == Format::Svg ? SvgFormat::Encode(canvas.Picture())
                                                    : PdfOf(canvas.Picture(), fileName);
    AtomicFile::WriteFile(fileName, bytes, FileErrors::CannotCreateMessage);
}

/*
 * Joins the pixel buffer to its canvas and saves it as BMP, written straight into an AtomicFile,
 * or as PNG, encoded in memory first.
 */
#include "TBitmap.h"

#include "AtomicFile.h"
#include "BmpFormat.h"
#include "Exceptions.h"
#include "FileErrors.h"
#include "PngFormat.h"

#include <cerrno>
#include <optional>

// The base class is built before m_canvas, so the canvas refers to a finished buffer.
TBitmap::TBitmap() : m_canvas(*this) {}

TBitmap::TBitmap(int width, int height) : TPixelBuffer(width, height), m_canvas(*this) {}

void TBitmap::SaveToBmpFile(const std::string &fileName) const
{
    AtomicFile file(fileName, FileErrors::CannotCreateMessage);
    BmpFormat::Write(*this, file);
    file.Commit();
}

void TBitmap::SaveToPngFile(const std::string &fileName) const
{
    // Encoding comes first, so when it fails no file has been touched.
    const std::optional<std::string> png = PngFormat::Encode(*this);
    if (!png) {
        // PNG has no empty pictures.
        const int error = Width() == 0 || Height() == 0 ? EINVAL : ENOMEM;
        throw EInOutError(FileErrors::CannotCreateMessage(fileName, error), error);
    }
    AtomicFile::WriteFile(fileName, *png, FileErrors::CannotCreateMessage);
}

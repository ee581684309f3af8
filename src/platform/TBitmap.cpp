#include "TBitmap.h"

#include "AtomicFile.h"
#include "BmpFormat.h"
#include "Exceptions.h"
#include "FileErrors.h"
#include "PngFormat.h"

#include <algorithm>
#include <cerrno>
#include <optional>

TBitmap::TBitmap() : FCanvas(*this) {}

TBitmap::TBitmap(int width, int height) : FCanvas(*this)
{
    SetSize(width, height);
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight)
        return;
    FPixels.assign(static_cast<std::size_t>(width) * height, PixelOf(clWhite));
    FWidth = width;
    FHeight = height;
}

TColor TBitmap::Pixel(int x, int y) const
{
    return ColorOf(FPixels[static_cast<std::size_t>(y) * FWidth + x]);
}

void TBitmap::SaveToBmpFile(const std::string &fileName) const
{
    AtomicFile file(fileName, FileErrors::CannotCreateMessage);
    BmpFormat::Write(*this, file);
    file.Commit();
}

void TBitmap::SaveToPngFile(const std::string &fileName) const
{
    const std::optional<std::string> png = PngFormat::Encode(*this);
    if (!png) {
        const int error = FPixels.size() == 0 ? EINVAL : ENOMEM; // PNG has no empty pictures
        throw EInOutError(FileErrors::CannotCreateMessage(fileName, error), error);
    }
    AtomicFile::WriteFile(fileName, *png, FileErrors::CannotCreateMessage);
}

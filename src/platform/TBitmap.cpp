#include "TBitmap.h"

#include "Exceptions.h"

#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QImage WhiteImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(TColorToQRgb(clWhite));
    return image;
}

[[noreturn]] void RaiseCannotCreate(const std::string &fileName, const QString &reason,
                                    int errorCode)
{
    throw EInOutError("Datei " + fileName + " kann nicht erstellt werden. " +
                          reason.toUtf8().toStdString(),
                      errorCode);
}

// The writer only knows that a write failed; the file or the system knows why ("No space left
// on device"). A write cut short leaves the reason in errno alone.
QString WriteFailureReason(const QSaveFile &file, const QImageWriter &writer, int error)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (error != 0)
        return QString::fromLocal8Bit(std::strerror(error));
    return writer.errorString();
}

} // namespace

TBitmap::TBitmap() : FCanvas(FImage) {}

TBitmap::TBitmap(int width, int height) : FImage(WhiteImage(width, height)), FCanvas(FImage) {}

int TBitmap::Width() const
{
    return FImage.width();
}

int TBitmap::Height() const
{
    return FImage.height();
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != Width() || height != Height())
        FImage = WhiteImage(width, height);
}

TColor TBitmap::Pixel(int x, int y) const
{
    return QRgbToTColor(FImage.pixel(x, y));
}

TCanvas &TBitmap::Canvas()
{
    return FCanvas;
}

const QImage &TBitmap::Image() const
{
    return FImage;
}

void TBitmap::SaveToBmpFile(const std::string &fileName) const
{
    QSaveFile file(QString::fromUtf8(fileName));
    errno = 0;
    // Unbuffered, because QSaveFile misses a write that fails only when commit flushes the
    // buffer (a full disk) and would then put the cut file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        RaiseCannotCreate(fileName, file.errorString(), errno);
    QImageWriter writer(&file, "bmp");
    errno = 0;
    if (!writer.write(FImage)) {
        const int error = errno;
        RaiseCannotCreate(fileName, WriteFailureReason(file, writer, error), error);
    }
    if (!file.commit())
        RaiseCannotCreate(fileName, file.errorString(), errno);
}

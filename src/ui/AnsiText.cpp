#include "AnsiText.h"

#include <QStringDecoder>

#include <array>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; the five codes it leaves free are
// passed through as the C1 controls, as Windows itself does.
char16_t Windows1252Char(unsigned char byte)
{
    static constexpr std::array<char16_t, 32> upperControlRange = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (byte >= 0x80 && byte <= 0x9F)
        return upperControlRange[byte - 0x80];
    return byte;
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(Windows1252Char(static_cast<unsigned char>(bytes[i])));
    return text;
}

QString DecodeView(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

} // namespace

namespace AnsiText {

QString Decode(const QByteArray &bytes)
{
    return DecodeView(bytes);
}

QString Decode(const std::string &bytes)
{
    return DecodeView(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace AnsiText

/*
 * Edits a font file in memory so that its descent comes to whole pixels at one pixel size. Apply
 * finds the tables it needs through TableDirectory, which works on the same bytes by reference,
 * then hides the embedded bitmaps and writes the new descent to both OS/2 and hhea. A font that
 * lacks a needed table, or whose descent rounds to zero, comes back unchanged.
 */
#include "WindowsFontMetrics.h"

#include <QByteArrayView>
#include <QtEndian>

#include <cmath>
#include <optional>

namespace {

constexpr qsizetype directoryStart = 12;
constexpr qsizetype recordSize = 16;
constexpr qsizetype headUnitsPerEm = 18;
constexpr qsizetype hheaDescender = 6;
constexpr qsizetype os2FsSelection = 62;
constexpr qsizetype os2WinDescent = 76;
constexpr quint16 useTypoMetrics = 0x80;

// The font's table directory, searched by tag.
class TableDirectory
{
public:
    explicit TableDirectory(QByteArray &font) : m_font(font)
    {
        if (font.size() >= directoryStart)
            m_count = qFromBigEndian<quint16>(Bytes() + 4);
        // A directory cut off by the end of the data counts as empty, so each lookup fails and no
        // record is read past the end.
        if (font.size() < directoryStart + m_count * recordSize)
            m_count = 0;
    }

    // The start of the table with the tag, when it holds at least `size` bytes.
    std::optional<qsizetype> Table(QByteArrayView tag, qsizetype size) const
    {
        for (qsizetype i = 0; i < m_count; ++i) {
            const uchar *record = Record(i);
            const qsizetype offset = qFromBigEndian<quint32>(record + 8);
            // The end of the requested bytes is checked against the file, so the caller may read
            // and write that many without a further test.
            if (QByteArrayView(record, 4) == tag && offset + size <= m_font.size())
                return offset;
        }
        return std::nullopt;
    }

    // A table renamed to an unknown tag is skipped by font engines.
    void Hide(QByteArrayView tag)
    {
        for (qsizetype i = 0; i < m_count; ++i) {
            if (QByteArrayView(Record(i), 4) == tag)
                Record(i)[0] = 'x';
        }
    }

    uchar *Bytes() { return reinterpret_cast<uchar *>(m_font.data()); }

private:
    uchar *Record(qsizetype i) const
    {
        return reinterpret_cast<uchar *>(m_font.data()) + directoryStart + i * recordSize;
    }

    QByteArray &m_font;
    qsizetype m_count = 0;
};

} // namespace

namespace WindowsFontMetrics {

QByteArray Apply(QByteArray font, int pixelSize)
{
    TableDirectory tables(font);
    const auto os2 = tables.Table("OS/2", os2WinDescent + 2);
    const auto head = tables.Table("head", headUnitsPerEm + 2);
    const auto hhea = tables.Table("hhea", hheaDescender + 2);
    if (!os2 || !head || !hhea || pixelSize <= 0)
        return font;
    const int unitsPerEm = qFromBigEndian<quint16>(tables.Bytes() + *head + headUnitsPerEm);
    uchar *winDescent = tables.Bytes() + *os2 + os2WinDescent;
    // With 2048 units per em, a descent of 400 at 11 pixels is 2.15 pixels and rounds to 2.
    const double wholePixels =
        unitsPerEm > 0
            ? std::round(qFromBigEndian<quint16>(winDescent) * double(pixelSize) / unitsPerEm)
            : 0;
    if (wholePixels <= 0)
        return font;

    // With their embedded bitmaps out of reach, the glyphs are drawn from the outlines.
    for (const char *strikes : {"EBLC", "EBDT", "EBSC"})
        tables.Hide(strikes);
    uchar *fsSelection = tables.Bytes() + *os2 + os2FsSelection;
    // With this bit set, an engine may take the line metrics from the typographic fields, which
    // are not changed here.
    qToBigEndian<quint16>(qFromBigEndian<quint16>(fsSelection) & ~useTypoMetrics, fsSelection);
    // A unit short of the whole pixels, so that rounding outwards stays at them.
    const auto trimmed = static_cast<quint16>(std::floor(wholePixels * unitsPerEm / pixelSize) - 1);
    // For 2 pixels, 2 * 2048 / 11 is 372.4, cut to 372 and lowered to 371; that is 1.99 pixels,
    // which rounds up to 2 and not to 3.
    qToBigEndian<quint16>(trimmed, winDescent);
    // The hhea descender is signed and negative below the baseline, whereas the OS/2 value is a
    // positive distance.
    qToBigEndian<qint16>(static_cast<qint16>(-trimmed), tables.Bytes() + *hhea + hheaDescender);
    return font;
}

} // namespace WindowsFontMetrics

#include "LabelTypeface.h"

#include "LabelFontFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr int PixelSize = LabelTypeface::PixelSize;
constexpr char32_t ReplacementCharacter = 0xFFFD;

// Length of the UTF-8 sequence that starts with this byte, 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The code point of the sequence of the given length at the start of text; none when it is cut
// short, overlong, a surrogate or beyond U+10FFFF.
std::optional<char32_t> DecodeSequence(std::string_view text, int length)
{
    if (length == 0 || text.size() < static_cast<size_t>(length))
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < smallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
        codePoint > 0x10FFFF)
        return std::nullopt;
    return codePoint;
}

// A faulty sequence gives one replacement character and the decoding goes on at its next byte.
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string codePoints;
    while (!text.empty()) {
        const int length = SequenceLength(static_cast<unsigned char>(text[0]));
        const std::optional<char32_t> codePoint = DecodeSequence(text, length);
        codePoints.push_back(codePoint.value_or(ReplacementCharacter));
        text.remove_prefix(codePoint ? length : 1);
    }
    return codePoints;
}

// Font units scaled to pixels and rounded, as the font's vertical metrics are taken for the
// line box.
int ScaledRounded(long fontUnits, int unitsPerEm)
{
    return static_cast<int>(std::lround(static_cast<double>(fontUnits) * PixelSize / unitsPerEm));
}

} // namespace

struct LabelTypeface::FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    FreeTypeFace()
    {
        if (FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType cannot be started");
        if (FT_New_Memory_Face(library, LabelFontFile::Bytes,
                               static_cast<FT_Long>(LabelFontFile::Size), 0, &face) != 0 ||
            FT_Set_Pixel_Sizes(face, 0, PixelSize) != 0) {
            FT_Done_FreeType(library);
            throw std::runtime_error("The built-in label font cannot be loaded");
        }
    }
    ~FreeTypeFace()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace &) = delete;
    FreeTypeFace &operator=(const FreeTypeFace &) = delete;

    // Hinted for a monochrome target and rendered one bit per pixel. A code point the face
    // lacks gets its missing-glyph box.
    TGlyph Render(char32_t codePoint) const
    {
        TGlyph glyph;
        if (FT_Load_Char(face, codePoint, FT_LOAD_TARGET_MONO) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
            return glyph;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap &bitmap = slot->bitmap;
        glyph.advance = static_cast<int>(slot->advance.x >> 6);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.ink.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char *bits = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            for (int column = 0; column < glyph.width; ++column)
                glyph.ink[static_cast<size_t>(row) * glyph.width + column] =
                    (bits[column / 8] >> (7 - column % 8)) & 1;
        }
        return glyph;
    }
};

const LabelTypeface &LabelTypeface::Instance()
{
    static const LabelTypeface typeface;
    return typeface;
}

LabelTypeface::LabelTypeface() : m_face(std::make_unique<FreeTypeFace>())
{
    const FT_Face face = m_face->face;
    m_ascent = ScaledRounded(face->ascender, face->units_per_EM);
    m_descent = ScaledRounded(-face->descender, face->units_per_EM);
}

LabelTypeface::~LabelTypeface() = default;

const TGlyph &LabelTypeface::GlyphOf(char32_t codePoint) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_glyphs.find(codePoint);
    if (found != m_glyphs.end())
        return found->second;
    return m_glyphs.emplace(codePoint, m_face->Render(codePoint)).first->second;
}

std::vector<const TGlyph *> LabelTypeface::GlyphsOf(std::string_view text) const
{
    std::vector<const TGlyph *> glyphs;
    for (const char32_t codePoint : DecodeUtf8(text))
        glyphs.push_back(&GlyphOf(codePoint));
    return glyphs;
}

int LabelTypeface::Width(std::string_view text) const
{
    int width = 0;
    for (const TGlyph *glyph : GlyphsOf(text))
        width += glyph->advance;
    return width;
}

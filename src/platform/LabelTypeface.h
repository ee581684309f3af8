#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

// One glyph as drawn without antialiasing: every pixel is ink or background.
struct TGlyph
{
    int advance = 0; // pixels from this glyph's origin to the next one's
    int left = 0;    // column of the first mask column, relative to the origin
    int top = 0;     // rows from the top of the mask up to the baseline
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink; // width x height, row by row, 1 where the glyph has ink
};

// The canvas's one face: DejaVu Sans at 11 pixels, the stand-in for the 8-point Windows dialog
// font, loaded from the copy built into the program and hinted for monochrome rendering through
// FreeType, so that text pixels are the same on every machine and run. Glyphs are rendered once
// and kept; safe to use from several threads.
class LabelTypeface
{
public:
    static const LabelTypeface &Instance();

    // The face's size: pixels per em.
    static constexpr int PixelSize = 11;

    LabelTypeface(const LabelTypeface &) = delete;
    LabelTypeface &operator=(const LabelTypeface &) = delete;
    ~LabelTypeface();

    // Rows from the top of a line of text to its baseline, and from the baseline to its bottom.
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }

    // The glyphs of UTF-8 text in order, one per code point; a byte that is no part of a valid
    // sequence stands for U+FFFD. No kerning, as the Windows TextOut does not kern either.
    std::vector<const TGlyph *> GlyphsOf(std::string_view text) const;
    // Sum of the advances of the text's glyphs.
    int Width(std::string_view text) const;

private:
    struct FreeTypeFace;

    LabelTypeface();
    const TGlyph &GlyphOf(char32_t codePoint) const;

    std::unique_ptr<FreeTypeFace> m_face;
    int m_ascent = 0;
    int m_descent = 0;
    mutable std::mutex m_mutex;
    mutable std::unordered_map<char32_t, TGlyph> m_glyphs; // references stay valid on insertion
};

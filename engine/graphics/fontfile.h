// Glyph metrics of a bitmap font, read from its ".fnt" text file: the line
// height and, per 8-bit character, where its picture lies on the font's page,
// where it sits against the pen, how far the pen moves after it and its
// kerning pairs.
//
// The file is cut into tokens by the script lexer and read by position:
//   info face=... size=... bold=... italic=... charset=... stretchH=...
//        smooth=... aa=... padding=a,b,c,d spacing=a,b
//   common lineHeight=... base=... scaleW=... scaleH=... pages=...
//   char id=... x=... y=... width=... height=... xoffset=... yoffset=...
//        xadvance=... page=...                  (one line per character)
//   kerning first=... second=... amount=...     (after every char line)
// No key name is checked. Reading stops at the first line of another kind.
// A glyph id outside 0 ... 255, a kerning pair beyond the 256 a character
// holds and a pair whose first character has no glyph are logged and
// skipped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CScriptReader;

struct SKerningPair
{
    uint32_t second = 0;
    int32_t amount = 0;
};

class CBitmapGlyph
{
public:
    static constexpr size_t MAX_KERNING_PAIRS = 256;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    // A glyph of height 0 is a blank: it ends a word when lines are broken.
    int32_t height = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t xAdvance = 0;
    // In file order; the first pair of a second character counts.
    std::vector<SKerningPair> kerning;

    bool IsBlank() const { return height == 0; }
    // The kerning amount before the next character, 0 without a pair.
    int32_t GetKerning(uint8_t next) const;
};

class CFontFile
{
public:
    static constexpr size_t GLYPH_COUNT = 256;

    // Reads the file at the path; a missing file leaves no glyphs.
    void Read(const std::string& path);
    // Reads from the reader's source, as Read does from a file.
    void Read(CScriptReader& reader);

    int32_t GetLineHeight() const { return m_lineHeight; }
    // Null where the font has no glyph.
    const CBitmapGlyph* GetGlyph(uint8_t character) const { return m_glyphs[character].get(); }
    int32_t GetGlyphCount() const;

private:
    int32_t m_lineHeight = 0;
    std::array<std::unique_ptr<CBitmapGlyph>, GLYPH_COUNT> m_glyphs;
};

// System fonts: a font face by name and height, laid out and drawn as the
// engine's system-font text calls expect of a Windows DrawText (the format
// bits below, with their Windows values). Glyphs are rasterised through
// FreeType, antialiased, into texture pages of the device and drawn as
// alpha-blended quads in the render target's pixels (origin at its top-left
// corner, y down).
//
// Texts are 8-bit: the bytes are read in the code page of the font's
// character set (238 Central European: Windows-1250, 204 Cyrillic:
// Windows-1251, any other: Windows-1252) and become Unicode only here.
//
// Layout follows DrawText: lines end at "\r\n", "\n" and "\r"; with
// DT_WORDBREAK a line breaks before a word that would pass the rectangle's
// right edge (a word longer than a line keeps its line) and the blanks at the
// break are dropped; a line's width leaves out its trailing blanks. The line
// height is the font's height.
//
// Face names map to the DejaVu faces of fonts-dejavu-core: serif names to
// DejaVu Serif, fixed-pitch names to DejaVu Sans Mono, every other name to
// DejaVu Sans.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDevice;
class CTexture;

constexpr uint32_t DT_LEFT = 0x000;
constexpr uint32_t DT_CENTER = 0x001;
constexpr uint32_t DT_RIGHT = 0x002;
constexpr uint32_t DT_VCENTER = 0x004;
constexpr uint32_t DT_BOTTOM = 0x008;
constexpr uint32_t DT_WORDBREAK = 0x010;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;

constexpr uint8_t EASTEUROPE_CHARSET = 238;
constexpr uint8_t RUSSIAN_CHARSET = 204;

struct SFontDescription
{
    // Pixels from the top of the highest glyph cell to the bottom of the
    // lowest (1 to 256).
    int32_t height = 0;
    // 600 and above draws the bold face.
    int32_t weight = 400;
    uint8_t charSet = 0;
    std::string faceName;
};

class CFontFace
{
public:
    static constexpr int32_t MAX_HEIGHT = 256;

    // Null, with a log line, when FreeType or the face's file cannot be
    // opened or the height is outside 1 to MAX_HEIGHT.
    static std::unique_ptr<CFontFace> Create(CDevice& device, const SFontDescription& description);
    ~CFontFace();

    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    // Lays the text out in the rectangle by the format and draws it in the
    // colour (A8R8G8B8); with DT_CALCRECT draws nothing and makes the
    // rectangle's right and bottom bound the text. Answers the text's
    // height. Sets and puts back the device states it needs.
    int32_t DrawText(std::string_view text, SRect& rect, uint32_t format, uint32_t colour);

    // The text with a line feed at each line break of a layout at the width
    // (DT_WORDBREAK): the blanks at a break are dropped, and so are the
    // control characters other than line ends.
    std::string WrapText(std::string_view text, int32_t width);

    int32_t GetHeight() const { return m_height; }
    // The face file a name maps to.
    static std::string FindFaceFile(const std::string& faceName, bool bold);
    // The Unicode character of a byte of the character set's code page.
    static char32_t ToUnicode(uint8_t byte, uint8_t charSet);

private:
    struct SGlyph
    {
        int32_t advance = 0;
        int32_t left = 0; // from the pen to the bitmap's left edge
        int32_t top = 0;  // from the baseline up to the bitmap's top
        int32_t width = 0;
        int32_t height = 0;
        int32_t page = -1;
        int32_t x = 0; // in the page
        int32_t y = 0;
    };
    struct SPage
    {
        std::shared_ptr<CTexture> texture;
        std::vector<uint32_t> texels;
        bool dirty = false;
    };
    // A laid-out line: its bytes, and its width without trailing blanks.
    struct SLine
    {
        std::string text;
        int32_t width = 0;
    };
    struct SFreeType;

    CFontFace(CDevice& device, std::unique_ptr<SFreeType> freeType, const SFontDescription& description);

    const SGlyph& GetGlyph(char32_t character);
    bool PlaceInPage(SGlyph& glyph, const uint8_t* coverage, int32_t pitch);
    std::vector<SLine> LayOut(std::string_view text, int32_t width, bool wordBreak);
    int32_t MeasureRun(std::string_view run);
    const SGlyph& GetByteGlyph(char byte) { return GetGlyph(ToUnicode(static_cast<uint8_t>(byte), m_charSet)); }
    void Draw(const std::vector<SLine>& lines, const SRect& rect, uint32_t format, uint32_t colour, int32_t top);

    CDevice& m_device;
    std::unique_ptr<SFreeType> m_freeType;
    int32_t m_height;
    uint8_t m_charSet;
    int32_t m_ascent = 0;
    int32_t m_pageSize = 256;
    std::map<char32_t, SGlyph> m_glyphs;
    std::vector<SPage> m_pages;
    // The packing position in the last page.
    int32_t m_penX = 0;
    int32_t m_penY = 0;
    int32_t m_rowHeight = 0;
};

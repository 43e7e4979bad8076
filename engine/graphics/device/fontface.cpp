/*
 * Text is drawn as textured quads whose glyphs FreeType rasterises on first use. A byte becomes a
 * Unicode character through the font's code page, and the character's bitmap is packed into a
 * square page kept in memory. Layout splits a text into measured lines, and drawing turns those
 * lines into one vertex batch per page. Pages that changed are copied to their textures just
 * before the draw, so all glyphs of a text have to be fetched before batches are sized and pages
 * sent. The device states a draw touches are saved first and put back at its end.
 */
#include "engine/graphics/device/fontface.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/poweroftwo.h"
#include "engine/graphics/device/texture.h"
#include "engine/platform/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace
{
// The characters of bytes 0x80 to 0xFF in each code page; U+FFFD where the
// code page has none.
constexpr std::array<char16_t, 128> CP1250 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};
// From byte 0xC0 on the characters run without gaps: 0xC0 is U+0410 and 0xFF, 63 places later, is
// U+044F.
constexpr std::array<char16_t, 128> CP1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};
// Also the table for character sets without one of their own. From 0xA0 on each entry equals its
// byte; only 0x80 to 0x9F differ.
constexpr std::array<char16_t, 128> CP1252 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};

// The closing slash is needed: the file name is appended directly.
constexpr const char* FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";
// Blank texels kept on each side of a glyph, so neighbours are two texels apart: a glyph 10 wide
// takes 12 in its row.
constexpr int32_t PAGE_PADDING = 1;

// The field order has to match FONT_VERTEX_FVF (position, diffuse colour, one pair of texture
// coordinates), and the size of the struct is the stride of the draw.
struct SFontVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// The position is a plain XYZ one, which still passes through the transforms; Draw sets a
// projection that takes pixel coordinates.
constexpr uint32_t FONT_VERTEX_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes from 0x80 up are where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The states a draw changes, put back when it ends.
class CFontStateScope
{
public:
    // Reads everything before changing anything, then unbinds the program so that the text is
    // drawn by the fixed-function path. The device is held by reference and has to outlive the
    // scope.
    explicit CFontStateScope(CDevice& device)
        : m_device(device), m_transforms{device.GetTransform(D3DTS_WORLD), device.GetTransform(D3DTS_VIEW),
                                         device.GetTransform(D3DTS_PROJECTION)},
          m_texture(device.GetTexture(0)), m_program(device.GetProgram())
    {
        for (size_t i = 0; i < RENDER_STATES.size(); ++i)
            m_renderStates[i] = device.GetRenderState(RENDER_STATES[i]);
        for (size_t i = 0; i < STAGE_STATES.size(); ++i)
            m_stageStates[i] = device.GetTextureStageState(STAGE_STATES[i].first, STAGE_STATES[i].second);
        m_samplerStates = {device.GetSamplerState(0, D3DSAMP_MINFILTER), device.GetSamplerState(0, D3DSAMP_MAGFILTER)};
        m_fvf = device.GetFVF();
        m_declaration = device.GetVertexDeclaration();
        device.SetProgram(nullptr);
    }
    ~CFontStateScope()
    {
        for (size_t i = 0; i < RENDER_STATES.size(); ++i)
            m_device.SetRenderState(RENDER_STATES[i], m_renderStates[i]);
        for (size_t i = 0; i < STAGE_STATES.size(); ++i)
            m_device.SetTextureStageState(STAGE_STATES[i].first, STAGE_STATES[i].second, m_stageStates[i]);
        m_device.SetSamplerState(0, D3DSAMP_MINFILTER, m_samplerStates[0]);
        m_device.SetSamplerState(0, D3DSAMP_MAGFILTER, m_samplerStates[1]);
        m_device.SetTransform(D3DTS_WORLD, m_transforms[0]);
        m_device.SetTransform(D3DTS_VIEW, m_transforms[1]);
        m_device.SetTransform(D3DTS_PROJECTION, m_transforms[2]);
        m_device.SetTexture(0, m_texture);
        // Only one description of the vertices is put back: the declaration when one was bound,
        // otherwise the FVF code.
        if (m_declaration != nullptr)
            m_device.SetVertexDeclaration(m_declaration);
        else
            m_device.SetFVF(m_fvf);
        m_device.SetProgram(m_program);
    }

    // A copy would put the states back a second time, at the wrong moment.
    CFontStateScope(const CFontStateScope&) = delete;
    CFontStateScope& operator=(const CFontStateScope&) = delete;

private:
    // Every render state that Draw sets has to be listed here, or its value leaks into whatever is
    // drawn next. The same holds for STAGE_STATES below.
    static constexpr std::array<D3DRENDERSTATETYPE, 9> RENDER_STATES = {
        D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,   D3DRS_DESTBLEND, D3DRS_ZENABLE,       D3DRS_ZWRITEENABLE,
        D3DRS_CULLMODE,         D3DRS_LIGHTING,   D3DRS_FOGENABLE, D3DRS_ALPHATESTENABLE};
    static constexpr std::array<std::pair<uint32_t, D3DTEXTURESTAGESTATETYPE>, 7> STAGE_STATES = {{
        {0, D3DTSS_COLOROP},
        {0, D3DTSS_COLORARG1},
        {0, D3DTSS_COLORARG2},
        {0, D3DTSS_ALPHAOP},
        {0, D3DTSS_ALPHAARG1},
        {0, D3DTSS_ALPHAARG2},
        {1, D3DTSS_COLOROP},
    }};

    CDevice& m_device;
    std::array<CMatrix4, 3> m_transforms;
    // Shared ownership keeps the caller's texture alive while a font page is bound in its place.
    std::shared_ptr<CBaseTexture> m_texture;
    const CShaderProgram* m_program;
    // Sized from the lists above: entry i holds the value of state i of its list.
    std::array<uint32_t, RENDER_STATES.size()> m_renderStates{};
    std::array<uint32_t, STAGE_STATES.size()> m_stageStates{};
    // The minifying filter first, then the magnifying one.
    std::array<uint32_t, 2> m_samplerStates{};
    uint32_t m_fvf = 0;
    std::shared_ptr<CVertexDeclaration> m_declaration;
};
} // namespace

// Owns the library and the face opened from it. Either may still be null when Create gives up half
// way.
struct CFontFace::SFreeType
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~SFreeType()
    {
        // The face goes first: FT_Done_FreeType also destroys the faces of its library, so a later
        // FT_Done_Face would touch freed memory.
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// Bytes below 0x80 are ASCII in all three code pages. Others index the table from 0x80: byte 0xE1
// is entry 97, which is U+0431 for RUSSIAN_CHARSET and U+00E1 for the other two tables.
char32_t CFontFace::ToUnicode(uint8_t byte, uint8_t charSet)
{
    if (byte < 0x80)
        return byte;
    const std::array<char16_t, 128>& table =
        charSet == EASTEUROPE_CHARSET ? CP1250 : charSet == RUSSIAN_CHARSET ? CP1251 : CP1252;
    return table[byte - 0x80];
}

// Picks one of three installed families by looking for parts of the requested name, ignoring case.
// Bold "Times New Roman" gives DejaVuSerif-Bold.ttf, and a name that matches nothing gives
// DejaVuSans. Whether the file exists only shows when Create opens it.
std::string CFontFace::FindFaceFile(const std::string& faceName, bool bold)
{
    const std::string name = Lower(faceName);
    const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    std::string face = "DejaVuSans";
    // The first match wins, so fixed-width names are tested before serif ones. A name with both
    // "sans" and "serif", such as "MS Sans Serif", is not taken as a serif face on the strength of
    // "serif".
    if (has("mono") || has("courier") || has("console") || has("fixed"))
        face = "DejaVuSansMono";
    else if ((has("serif") && !has("sans")) || has("times") || has("georgia") || has("garamond") ||
             has("roman") || has("book"))
        face = "DejaVuSerif";
    return std::string(FONT_FOLDER) + face + (bold ? "-Bold" : "") + ".ttf";
}

// Returns null after logging the reason when the height is out of range, the face does not open or
// the size is refused. What FreeType had opened by then is released with the local owner.
std::unique_ptr<CFontFace> CFontFace::Create(CDevice& device, const SFontDescription& description)
{
    if (description.height < 1 || description.height > MAX_HEIGHT) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "A font of height " << description.height << " (\"" << description.faceName
                                       << "\") is not made: heights run from 1 to " << MAX_HEIGHT << ".\n";
        return nullptr;
    }
    auto freeType = std::make_unique<SFreeType>();
    // There are only two weights to choose from: 500 gives the regular file, 600 and 700 the bold
    // one.
    const std::string path = FindFaceFile(description.faceName, description.weight >= 600);
    // The order matters: the face is opened only once the library is there.
    if (FT_Init_FreeType(&freeType->library) != 0 ||
        FT_New_Face(freeType->library, path.c_str(), 0, &freeType->face) != 0) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The font face \"" << description.faceName << "\" (" << path
                                       << ") could not be opened.\n";
        return nullptr;
    }
    // The height is the cell's, as Windows measures a font's height.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    // FreeType counts in 1/64 pixel when the resolutions are left at zero, so a height of 20 is
    // requested as 1280.
    request.height = static_cast<FT_Long>(description.height) * 64;
    if (FT_Request_Size(freeType->face, &request) != 0) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The font face \"" << description.faceName << "\" has no size "
                                       << description.height << ".\n";
        return nullptr;
    }
    return std::unique_ptr<CFontFace>(new CFontFace(device, std::move(freeType), description));
}

CFontFace::CFontFace(CDevice& device, std::unique_ptr<SFreeType> freeType, const SFontDescription& description)
    : m_device(device), m_freeType(std::move(freeType)), m_height(description.height),
      m_charSet(description.charSet)
{
    // The size has to be requested before this, as Create does, or the metrics mean nothing. The
    // parameter has been moved from by now, so the face is reached through the member.
    const FT_Size_Metrics& metrics = m_freeType->face->size->metrics;
    // Metrics are in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel: 1190
    // becomes 1222 >> 6 = 19.
    const int32_t ascender = static_cast<int32_t>((metrics.ascender + 32) >> 6);
    // FreeType's descender is negative below the baseline, hence the sign. With an ascender of 19,
    // a descender of 5 and a height of 20, the baseline lies 20 x 19 / 24 = 15 pixels below the
    // top of the line.
    const int32_t descender = static_cast<int32_t>((-metrics.descender + 32) >> 6);
    // The baseline splits the height as the face's own cell does.
    m_ascent = ascender + descender > 0 ? m_height * ascender / (ascender + descender) : m_height;
    // Twice the height plus 4 leaves room for two rows of full-height glyphs with their padding; a
    // height of 200 asks for 404 texels. Small fonts get pages of 256.
    m_pageSize = static_cast<int32_t>(std::max(256u, NextPowerOfTwo(static_cast<uint32_t>(m_height) * 2 + 4)));
}

// Defined here because destroying the owned SFreeType needs its complete type.
CFontFace::~CFontFace() = default;

// Rasterises a character on its first request and answers from the cache afterwards.
const CFontFace::SGlyph& CFontFace::GetGlyph(char32_t character)
{
    const auto found = m_glyphs.find(character);
    if (found != m_glyphs.end())
        return found->second;
    // The entry is made before loading, so a character that fails to load is remembered with its
    // default values and not tried again.
    SGlyph& glyph = m_glyphs[character];
    FT_Face face = m_freeType->face;
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return glyph;
    // The slot belongs to the face and is overwritten by the next load, so everything needed is
    // copied out now.
    const FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(slot->bitmap.width);
    glyph.height = static_cast<int32_t>(slot->bitmap.rows);
    // A blank has an advance but no bitmap and takes no page space. A glyph that finds no place
    // loses its size but keeps its advance, so the text around it does not move.
    if (glyph.width > 0 && glyph.height > 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
        !PlaceInPage(glyph, slot->bitmap.buffer, slot->bitmap.pitch))
        glyph.width = glyph.height = 0;
    return glyph;
}

// Fills a page in rows from left to right, each row as high as its tallest glyph. Only the last
// page receives glyphs. Returns false when the glyph is larger than a page or no texture can be
// made.
bool CFontFace::PlaceInPage(SGlyph& glyph, const uint8_t* coverage, int32_t pitch)
{
    const int32_t size = m_pageSize;
    if (glyph.width + 2 * PAGE_PADDING > size || glyph.height + 2 * PAGE_PADDING > size)
        return false;
    // In a page of 256 a glyph 12 wide needs 14: with the pen at 245 it would end at 259, so a new
    // row starts below the current one.
    if (m_pages.empty() || m_penX + glyph.width + 2 * PAGE_PADDING > size) {
        m_penX = 0;
        m_penY += m_rowHeight;
        m_rowHeight = 0;
    }
    if (m_pages.empty() || m_penY + glyph.height + 2 * PAGE_PADDING > size) {
        SPage page;
        if (Failed(m_device.CreateTexture(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 1, 0,
                                          D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, page.texture)))
            return false;
        // Empty texels are white with zero alpha: the text colour comes from the vertices, and the
        // page only contributes coverage.
        page.texels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0x00FFFFFFu);
        m_pages.push_back(std::move(page));
        m_penX = 0;
        m_penY = 0;
        m_rowHeight = 0;
    }
    // Taken after the push_back, which may move the pages in memory.
    SPage& page = m_pages.back();
    glyph.page = static_cast<int32_t>(m_pages.size()) - 1;
    glyph.x = m_penX + PAGE_PADDING;
    glyph.y = m_penY + PAGE_PADDING;
    for (int32_t row = 0; row < glyph.height; ++row) {
        // The pitch is the signed distance in bytes between rows and may exceed the width, so rows
        // are stepped by it.
        const uint8_t* source = coverage + static_cast<ptrdiff_t>(row) * pitch;
        uint32_t* target = &page.texels[static_cast<size_t>(glyph.y + row) * static_cast<size_t>(size) +
                                        static_cast<size_t>(glyph.x)];
        // Coverage goes into alpha: 0x80 becomes 0x80FFFFFF. The cast to unsigned comes before the
        // shift, as shifting into the sign bit of an int would overflow.
        for (int32_t column = 0; column < glyph.width; ++column)
            target[column] = static_cast<uint32_t>(source[column]) << 24 | 0x00FFFFFFu;
    }
    // Only the copy in memory has changed; Draw sends it, so measuring a text does not touch the
    // texture.
    page.dirty = true;
    m_penX += glyph.width + 2 * PAGE_PADDING;
    m_rowHeight = std::max(m_rowHeight, glyph.height + 2 * PAGE_PADDING);
    return true;
}

// Adds the same whole-pixel advances by which Draw moves its pen, so measured and drawn widths
// agree. Glyphs not met before are rasterised on the way.
int32_t CFontFace::MeasureRun(std::string_view run)
{
    int32_t width = 0;
    for (const char c : run)
        width += GetByteGlyph(c).advance;
    return width;
}

// Gives at least one line: an empty text is one empty line, and "a" followed by a line end is two.
// The width matters only with wordBreak.
std::vector<CFontFace::SLine> CFontFace::LayOut(std::string_view text, int32_t width, bool wordBreak)
{
    std::vector<SLine> lines;
    std::string paragraph;
    // Trailing blanks stay in a line's text but not in its width, so they do not shift centred or
    // right-aligned lines.
    const auto trimmedWidth = [&](std::string_view line) {
        const size_t end = line.find_last_not_of(' ');
        return end == std::string_view::npos ? 0 : MeasureRun(line.substr(0, end + 1));
    };
    const auto endParagraph = [&]() {
        if (!wordBreak) {
            lines.push_back({paragraph, trimmedWidth(paragraph)});
            paragraph.clear();
            return;
        }
        std::string line;
        int32_t lineWidth = 0; // with its trailing blanks
        size_t position = 0;
        // Each pass takes at least one character, blank or not, so the loop ends.
        while (position < paragraph.size()) {
            // The next word with the blanks before it.
            size_t end = position;
            while (end < paragraph.size() && paragraph[end] == ' ')
                ++end;
            const size_t wordStart = end;
            while (end < paragraph.size() && paragraph[end] != ' ')
                ++end;
            const std::string_view blanks = std::string_view(paragraph).substr(position, wordStart - position);
            const std::string_view word = std::string_view(paragraph).substr(wordStart, end - wordStart);
            const int32_t blanksWidth = MeasureRun(blanks);
            const int32_t wordWidth = MeasureRun(word);
            // A line without text takes the next word whatever its width, so a word wider than the
            // limit overflows on its own line instead of leaving an empty one before it.
            const bool hasText = line.find_first_not_of(' ') != std::string::npos;
            // At a width of 100, a word of 60, a blank of 5 and another word of 60 make 125, so
            // the second word starts a new line and the blank between them is dropped. Blanks at
            // the paragraph's end have no word after them and never cause a break.
            if (hasText && !word.empty() && lineWidth + blanksWidth + wordWidth > width) {
                lines.push_back({line, trimmedWidth(line)});
                line = word;
                lineWidth = wordWidth;
            } else {
                line += blanks;
                line += word;
                lineWidth += blanksWidth + wordWidth;
            }
            position = end;
        }
        lines.push_back({line, trimmedWidth(line)});
        paragraph.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            // A carriage return with a line feed counts as one line end; either alone counts as
            // one too.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endParagraph();
        } else if (static_cast<uint8_t>(c) >= 0x20) {
            // Control characters, tabs included, are dropped. The cast in the test keeps bytes
            // from 0x80 up, which would be negative as signed char.
            paragraph += c;
        }
    }
    // The last paragraph has no line end to close it.
    endParagraph();
    return lines;
}

// Line ends of every kind come out as a single '\n', and the blanks at a wrapping point are gone.
std::string CFontFace::WrapText(std::string_view text, int32_t width)
{
    std::string wrapped;
    // A flag, because the first line may be empty and an empty result would not tell it from the
    // start.
    bool first = true;
    for (const SLine& line : LayOut(text, width, true)) {
        if (!first)
            wrapped += '\n';
        first = false;
        wrapped += line.text;
    }
    return wrapped;
}

// Returns the height of all lines in pixels, 0 for an empty text. With DT_CALCRECT nothing is
// drawn and the rectangle is fitted to the text instead; otherwise the rectangle is left as it
// was.
int32_t CFontFace::DrawText(std::string_view text, SRect& rect, uint32_t format, uint32_t colour)
{
    if (text.empty())
        return 0;
    const std::vector<SLine> lines = LayOut(text, rect.right - rect.left, (format & DT_WORDBREAK) != 0);
    const int32_t height = static_cast<int32_t>(lines.size()) * m_height;
    // The top left corner stays. Three lines of height 20 put the bottom 60 below the top, and a
    // word too long to wrap can make the rectangle wider than it came in.
    if ((format & DT_CALCRECT) != 0) {
        int32_t widest = 0;
        for (const SLine& line : lines)
            widest = std::max(widest, line.width);
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }
    int32_t top = rect.top;
    if ((format & DT_VCENTER) != 0)
        top = rect.top + (rect.bottom - rect.top - height) / 2;
    else if ((format & DT_BOTTOM) != 0)
        top = rect.bottom - height;
    Draw(lines, rect, format, colour, top);
    return height;
}

void CFontFace::Draw(const std::vector<SLine>& lines, const SRect& rect, uint32_t format, uint32_t colour, int32_t top)
{
    // Every glyph first, so that the pages are complete before they are sent.
    for (const SLine& line : lines)
        for (const char c : line.text)
            GetByteGlyph(c);
    // Sized after the glyph pass: a glyph that opened a page later would index past the end.
    std::vector<std::vector<SFontVertex>> batches(m_pages.size());
    const bool clip = (format & DT_NOCLIP) == 0;
    const float page = static_cast<float>(m_pageSize);
    int32_t lineTop = top;
    for (const SLine& line : lines) {
        int32_t pen = rect.left;
        if ((format & DT_CENTER) != 0)
            pen = rect.left + (rect.right - rect.left - line.width) / 2;
        else if ((format & DT_RIGHT) != 0)
            pen = rect.right - line.width;
        for (const char c : line.text) {
            const SGlyph& glyph = GetByteGlyph(c);
            if (glyph.page >= 0) {
                float left = static_cast<float>(pen + glyph.left);
                float right = left + static_cast<float>(glyph.width);
                // The glyph's top counts upwards from the baseline: with the line at 100, an
                // ascent of 15 and a top of 12, the quad starts at 103.
                float upper = static_cast<float>(lineTop + m_ascent - glyph.top);
                float lower = upper + static_cast<float>(glyph.height);
                float u0 = static_cast<float>(glyph.x) / page;
                float u1 = static_cast<float>(glyph.x + glyph.width) / page;
                float v0 = static_cast<float>(glyph.y) / page;
                float v1 = static_cast<float>(glyph.y + glyph.height) / page;
                if (clip) {
                    // Cuts one axis of the quad and moves the texture coordinate by the same
                    // share, so the glyph is trimmed and not squeezed. An edge from 90 to 110 over
                    // 0 to 0.1, cut at 95, starts at 95 with 0.025. The scale is taken before
                    // either edge moves, and is zero for an empty extent to avoid dividing by
                    // zero.
                    const auto cut = [](float& low, float& high, float& tLow, float& tHigh, float min, float max) {
                        const float scale = high > low ? (tHigh - tLow) / (high - low) : 0.0f;
                        if (low < min) {
                            tLow += (min - low) * scale;
                            low = min;
                        }
                        if (high > max) {
                            tHigh -= (high - max) * scale;
                            high = max;
                        }
                    };
                    cut(left, right, u0, u1, static_cast<float>(rect.left), static_cast<float>(rect.right));
                    cut(upper, lower, v0, v1, static_cast<float>(rect.top), static_cast<float>(rect.bottom));
                }
                // A glyph wholly outside the rectangle has its edges crossed by the cut: 80 to 90
                // against a minimum of 95 becomes 95 to 90, and is skipped.
                if (right > left && lower > upper) {
                    // Texel centres onto pixel centres.
                    left -= 0.5f;
                    // Pixel centres lie on whole coordinates, as in Direct3D 9: a quad from 103 to
                    // 115 is sent as 102.5 to 114.5. The shift follows the clipping, which works
                    // on whole pixel edges.
                    right -= 0.5f;
                    upper -= 0.5f;
                    lower -= 0.5f;
                    std::vector<SFontVertex>& batch = batches[static_cast<size_t>(glyph.page)];
                    // Two triangles as six separate vertices, since the batch is drawn as a
                    // triangle list.
                    batch.insert(batch.end(), {{left, upper, 0.5f, colour, u0, v0},
                                               {right, upper, 0.5f, colour, u1, v0},
                                               {left, lower, 0.5f, colour, u0, v1},
                                               {left, lower, 0.5f, colour, u0, v1},
                                               {right, upper, 0.5f, colour, u1, v0},
                                               {right, lower, 0.5f, colour, u1, v1}});
                }
            }
            // The pen also moves past glyphs that were clipped away or have no page, so the rest
            // of the line keeps its place.
            pen += glyph.advance;
        }
        lineTop += m_height;
    }

    for (SPage& page : m_pages) {
        if (!page.dirty)
            continue;
        SLockedRect locked;
        // When the lock fails the page stays dirty and is sent again at the next draw.
        if (Succeeded(page.texture->LockRect(0, locked, nullptr, 0))) {
            const size_t row = static_cast<size_t>(m_pageSize) * sizeof(uint32_t);
            // Copied row by row, because the pitch of the locked texture may be larger than a row
            // of texels.
            for (int32_t y = 0; y < m_pageSize; ++y)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                            &page.texels[static_cast<size_t>(y) * static_cast<size_t>(m_pageSize)], row);
            page.texture->UnlockRect(0);
            page.dirty = false;
        }
    }

    // Has to come before the first state change below; its destructor puts the states back on
    // return.
    CFontStateScope states(m_device);
    const CViewportRect& viewport = m_device.GetViewport();
    const auto f = [](uint32_t value) { return static_cast<float>(value); };
    m_device.SetTransform(D3DTS_WORLD, CMatrix4{});
    m_device.SetTransform(D3DTS_VIEW, CMatrix4{});
    // Maps pixels of the target, not of the viewport: a viewport at x 100 and 640 wide shows 100
    // to 740. The bottom edge is given before the top, so y grows downwards.
    m_device.SetTransform(D3DTS_PROJECTION,
                          MatrixOrthoOffCenterLH(f(viewport.x), f(viewport.x + viewport.width),
                                                 f(viewport.y + viewport.height), f(viewport.y), 0.0f, 1.0f));
    m_device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device.SetRenderState(D3DRS_ZENABLE, 0);
    m_device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    m_device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device.SetRenderState(D3DRS_LIGHTING, 0);
    m_device.SetRenderState(D3DRS_FOGENABLE, 0);
    m_device.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // The page is white, so the colour is the vertex colour; the alpha is the coverage times the
    // vertex alpha and drives the blending set above.
    m_device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Ends the cascade after stage 0, whatever the caller had set up in stage 1.
    m_device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Glyphs are drawn at one texel per pixel, so filtering could only blur them.
    m_device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device.SetFVF(FONT_VERTEX_FVF);
    for (size_t index = 0; index < batches.size(); ++index) {
        // Pages this text does not use are skipped, so no draw of zero triangles is issued.
        if (batches[index].empty())
            continue;
        m_device.SetTexture(0, m_pages[index].texture);
        m_device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(batches[index].size() / 3),
                                 batches[index].data(), sizeof(SFontVertex));
    }
}

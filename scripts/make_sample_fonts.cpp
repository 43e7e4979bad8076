// Writes the sample bitmap fonts of data/gfx/fonts/: for each font a ".fnt"
// metrics file and its ".tga" page (32-bit, white, the glyph's coverage as
// alpha, rows top first), rasterised through FreeType from free faces of
// Debian's packages: DejaVu Sans of fonts-dejavu-core for the body text and
// the map's names, Linux Libertine of fonts-linuxlibertine for the serif
// texts (their licences are in data/gfx/fonts/FONTS-LICENSE.txt).
//
// Built and run by scripts/make_sample_fonts.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct SFontSpec
{
    const char* name;
    // The face's file, from the system's font folder.
    const char* face;
    int pixelSize;
    // The side of the square page; pages above 256 pixels are written
    // run-length coded, so that the large faces stay small on disc.
    int pageSide;
};
constexpr int PADDING = 1;

// Windows-1252 bytes 0x80 ... 0x9F as Unicode (0 where the code page has
// no character).
constexpr uint32_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t ToUnicode(int byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return CP1252_HIGH[byte - 0x80];
    return static_cast<uint32_t>(byte);
}

bool WriteTga(const std::string& path, const std::vector<uint8_t>& alpha, int side)
{
    std::ofstream out(path, std::ios::binary);
    const bool runLength = side > 256;
    uint8_t header[18] = {};
    header[2] = runLength ? 10 : 2; // true colour, run-length coded or not
    header[12] = side & 0xFF;
    header[13] = side >> 8;
    header[14] = side & 0xFF;
    header[15] = side >> 8;
    header[16] = 32;
    header[17] = 0x28; // rows top first, 8 alpha bits
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    if (!runLength) {
        for (uint8_t a : alpha) {
            const uint8_t pixel[4] = {255, 255, 255, a};
            out.write(reinterpret_cast<const char*>(pixel), 4);
        }
        return static_cast<bool>(out);
    }
    // Packets never cross a row: runs of up to 128 equal pixels, and raw
    // packets of up to 128 pixels between them.
    for (size_t row = 0; row < alpha.size(); row += static_cast<size_t>(side)) {
        size_t i = row;
        const size_t end = row + static_cast<size_t>(side);
        while (i < end) {
            size_t run = 1;
            while (i + run < end && run < 128 && alpha[i + run] == alpha[i])
                ++run;
            if (run > 1) {
                const uint8_t packet[5] = {static_cast<uint8_t>(0x80 | (run - 1)), 255, 255, 255, alpha[i]};
                out.write(reinterpret_cast<const char*>(packet), 5);
                i += run;
                continue;
            }
            size_t raw = 1;
            while (i + raw < end && raw < 128 && (i + raw + 1 >= end || alpha[i + raw] != alpha[i + raw + 1]))
                ++raw;
            const uint8_t count = static_cast<uint8_t>(raw - 1);
            out.write(reinterpret_cast<const char*>(&count), 1);
            for (size_t k = 0; k < raw; ++k) {
                const uint8_t pixel[4] = {255, 255, 255, alpha[i + k]};
                out.write(reinterpret_cast<const char*>(pixel), 4);
            }
            i += raw;
        }
    }
    return static_cast<bool>(out);
}

bool MakeFont(FT_Library library, const SFontSpec& spec, const std::string& fontFolder, const std::string& outFolder)
{
    FT_Face face = nullptr;
    const std::string facePath = fontFolder + "/" + spec.face;
    if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "cannot open %s\n", facePath.c_str());
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, spec.pixelSize);
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);

    const int side = spec.pageSide;
    std::vector<uint8_t> page(static_cast<size_t>(side) * side, 0);
    std::string chars;
    int glyphCount = 0;
    int penX = PADDING;
    int penY = PADDING;
    int rowHeight = 0;
    std::vector<std::pair<int, FT_UInt>> indices;
    for (int byte = 32; byte < 256; ++byte) {
        const uint32_t code = ToUnicode(byte);
        if (code == 0 || (byte >= 0x7F && byte < 0xA0 && code < 0xA0))
            continue;
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const int width = static_cast<int>(slot->bitmap.width);
        const int height = static_cast<int>(slot->bitmap.rows);
        if (penX + width + PADDING > side) {
            penX = PADDING;
            penY += rowHeight + PADDING;
            rowHeight = 0;
        }
        if (penY + height + PADDING > side) {
            std::fprintf(stderr, "%s: the page is full\n", spec.name);
            FT_Done_Face(face);
            return false;
        }
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                page[(penY + row) * side + penX + column] =
                    slot->bitmap.buffer[row * slot->bitmap.pitch + column];
        // A character without ink is a blank: height 0 ends words. The
        // no-break space is no blank: a row of no width keeps the words on
        // its two sides together on one line.
        const int listedHeight = code == 0xA0 && height == 0 ? 1 : height;
        chars += "char id=" + std::to_string(byte) + " x=" + std::to_string(penX) + " y=" + std::to_string(penY) +
                 " width=" + std::to_string(width) + " height=" + std::to_string(listedHeight) +
                 " xoffset=" + std::to_string(slot->bitmap_left) +
                 " yoffset=" + std::to_string(ascender - slot->bitmap_top) +
                 " xadvance=" + std::to_string(static_cast<int>(slot->advance.x >> 6)) + " page=0\n";
        indices.emplace_back(byte, index);
        ++glyphCount;
        penX += width + PADDING;
        rowHeight = std::max(rowHeight, height);
    }

    // Kerning pairs come from the face's "kern" table; the OpenType faces
    // keep theirs in tables FreeType does not read this way, and get none.
    std::string kerning;
    if (FT_HAS_KERNING(face))
        for (const auto& [first, firstIndex] : indices)
            for (const auto& [second, secondIndex] : indices) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, firstIndex, secondIndex, FT_KERNING_DEFAULT, &delta) == 0 &&
                    (delta.x >> 6) != 0)
                    kerning += "kerning first=" + std::to_string(first) + " second=" + std::to_string(second) +
                               " amount=" + std::to_string(static_cast<int>(delta.x >> 6)) + "\n";
            }

    const std::string base = outFolder + "/" + spec.name;
    std::ofstream fnt(base + ".fnt");
    fnt << "info face=\"" << face->family_name << "\" size=" << spec.pixelSize
        << " bold=0 italic=0 charset=\"\" stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" << PADDING << ","
        << PADDING << "\n"
        << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << side
        << " scaleH=" << side << " pages=1\n"
        << chars << kerning;
    FT_Done_Face(face);
    if (!fnt || !WriteTga(base + ".tga", page, side))
        return false;
    std::printf("%s: %d glyphs, line height %d\n", spec.name, glyphCount, lineHeight);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_fonts <system font folder> <output folder>\n");
        return 2;
    }
    const SFontSpec fonts[] = {
        // The interface's text: every button, label and log row.
        {"sans_14", "truetype/dejavu/DejaVuSans.ttf", 14, 256},
        // The map's animated texts.
        {"serif_18", "opentype/linux-libertine/LinLibertine_R.otf", 18, 256},
        // The loading screen's text.
        {"serif_bold_22", "opentype/linux-libertine/LinLibertine_RB.otf", 22, 512},
        // The province names, drawn large on the map and scaled down with
        // the zoom.
        {"sans_60", "truetype/dejavu/DejaVuSans.ttf", 60, 1024},
    };
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return 1;
    bool ok = true;
    for (const SFontSpec& spec : fonts)
        ok = MakeFont(library, spec, argv[1], argv[2]) && ok;
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}

/*
 * Fills a table of 256 glyph slots from a stream of text tokens and looks up kerning amounts in
 * it. Reading from a path builds a token source and a reader, then hands over to the overload that
 * does the work: header, char lines, kerning lines, in one forward pass. The word that opens a
 * line is consumed to choose the loop, and the statements behind it are then taken by position.
 * Pairs are stored inside their first character's glyph, so the char lines must come before them.
 * When the source ends early, reading returns and keeps what was stored so far.
 */
#include "engine/graphics/fontfile.h"

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <cstdlib>

namespace
{
// The value of the current statement as atoi takes a text: an optional sign
// and decimal digits, 0 for a text that is no number.
int32_t StatementValue(CScriptReader& reader)
{
    return static_cast<int32_t>(std::strtol(reader.GetValue().GetText(), nullptr, 10));
}

// Reads statements; false once the source has ended.
bool SkipStatements(CScriptReader& reader, int count)
{
    for (int i = 0; i < count; ++i)
        if (!reader.NextStatement())
            return false;
    return true;
}

bool SkipTokens(CScriptReader& reader, int count)
{
    for (int i = 0; i < count; ++i)
        if (!reader.GetSource().ReadToken())
            return false;
    return true;
}

// The next line's first word; empty at the end of the source.
std::string NextLineKind(CScriptReader& reader)
{
    if (!reader.GetSource().ReadToken())
        return {};
    return std::string(reader.GetSource().GetToken().GetTextView());
}

bool AtEnd(CScriptReader& reader)
{
    return reader.GetSource().Peek().Is(TOKEN_END_OF_INPUT);
}
} // namespace

int32_t CBitmapGlyph::GetKerning(uint8_t next) const
{
    // A linear search in file order. The stored character is 32 bits wide and compared unmasked,
    // so a pair read with second=-1 is kept as 4294967295 and matches no 8-bit character.
    for (const SKerningPair& pair : kerning)
        if (pair.second == next)
            return pair.amount;
    return 0;
}

void CFontFile::Read(const std::string& path)
{
    CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
    Read(reader);
}

void CFontFile::Read(CScriptReader& reader)
{
    // The header, by position: info word, nine statements, three more
    // padding numbers with their commas, spacing, its second number and the
    // common word, then lineHeight and four statements more.
    if (!SkipTokens(reader, 1) || !SkipStatements(reader, 9) || !SkipTokens(reader, 6) ||
        !SkipStatements(reader, 1) || !SkipTokens(reader, 3) || !reader.NextStatement())
        return;
    // Stored before the rest of the header is checked: a source that ends within the next four
    // statements leaves the line height set and no glyph added.
    m_lineHeight = StatementValue(reader);
    if (!SkipStatements(reader, 4))
        return;

    std::string kind = NextLineKind(reader);
    while (kind == "char" && !AtEnd(reader)) {
        // Values follow the order of the line: id, x, y, width, height, xoffset, yoffset,
        // xadvance, page. The page is read to keep the position but not stored. A line cut short
        // adds no glyph.
        std::array<int32_t, 9> values{};
        for (int32_t& value : values) {
            if (!reader.NextStatement())
                return;
            value = StatementValue(reader);
        }
        const int32_t id = values[0];
        if (id < 0 || id >= static_cast<int32_t>(GLYPH_COUNT)) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Font file " << reader.GetFileName() << ": glyph id " << id
                                           << " is outside 0 to 255, skipped.\n";
        } else {
            auto glyph = std::make_unique<CBitmapGlyph>();
            glyph->x = values[1];
            glyph->y = values[2];
            glyph->width = values[3];
            glyph->height = values[4];
            glyph->xOffset = values[5];
            glyph->yOffset = values[6];
            glyph->xAdvance = values[7];
            // A repeated id replaces the earlier glyph. No kerning from this read is lost, since
            // pairs are read after the last char line.
            m_glyphs[id] = std::move(glyph);
        }
        kind = NextLineKind(reader);
    }
    while (kind == "kerning" && !AtEnd(reader)) {
        std::array<int32_t, 3> values{};
        for (int32_t& value : values) {
            if (!reader.NextStatement())
                return;
            value = StatementValue(reader);
        }
        const int32_t first = values[0];
        // The range is tested before the array is indexed; an out-of-range character and an empty
        // slot both give null and share one message.
        CBitmapGlyph* glyph =
            first >= 0 && first < static_cast<int32_t>(GLYPH_COUNT) ? m_glyphs[first].get() : nullptr;
        if (glyph == nullptr)
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Font file " << reader.GetFileName() << ": kerning for character "
                                           << first << ", which has no glyph, skipped.\n";
        else if (glyph->kerning.size() >= CBitmapGlyph::MAX_KERNING_PAIRS)
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Font file " << reader.GetFileName() << ": character " << first
                                           << " has more than 256 kerning pairs; the rest are skipped.\n";
        else
            glyph->kerning.push_back({static_cast<uint32_t>(values[1]), values[2]});
        kind = NextLineKind(reader);
    }
}

int32_t CFontFile::GetGlyphCount() const
{
    int32_t count = 0;
    for (const auto& glyph : m_glyphs)
        count += glyph != nullptr ? 1 : 0;
    return count;
}

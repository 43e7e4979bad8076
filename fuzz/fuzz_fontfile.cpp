// Reads any bytes as a bitmap font's ".fnt" file and checks that the glyph
// table and the kerning pairs stay within their bounds.
#include "engine/graphics/fontfile.h"

#include "fuzz/fuzzreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CByteBuffer buffer = fuzz::MakeBuffer(data, size);
    CScriptReader reader(std::make_unique<CTextTokenSource>(fuzz::OpenInput(buffer, FILE_KIND_TEXT)),
                         "UNNAMED_SESSION");
    CFontFile file;
    file.Read(reader);
    fuzz::Require(file.GetGlyphCount() >= 0 && file.GetGlyphCount() <= static_cast<int32_t>(CFontFile::GLYPH_COUNT));
    for (size_t character = 0; character < CFontFile::GLYPH_COUNT; ++character)
        if (const CBitmapGlyph* glyph = file.GetGlyph(static_cast<uint8_t>(character))) {
            fuzz::Require(glyph->kerning.size() <= CBitmapGlyph::MAX_KERNING_PAIRS);
            for (uint16_t next = 0; next < 256; ++next)
                glyph->GetKerning(static_cast<uint8_t>(next));
        }
    return 0;
}

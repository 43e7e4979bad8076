// Reads any bytes as a model's binary cache and as its text, and checks what
// a model accepted by either holds: every frame has frame 0's vertex count,
// triangle list and locators at most, and a model the cache writer accepts
// reads back from its own cache.
#include "engine/graphics/animatedmodel.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include "fuzz/fuzzreader.h"

namespace {

void CheckFrames(const CAnimatedModel& model)
{
    if (model.m_frameList.empty())
        return;
    const CAnimatedModelFrame& first = *model.m_frameList.front();
    for (const auto& frame : model.m_frameList) {
        fuzz::Require(frame->m_vertices.size() == first.m_vertices.size());
        fuzz::Require(frame->m_locators.size() <= first.m_locators.size());
        fuzz::Require(frame->m_indices == first.m_indices);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    CAnimatedModel cached;
    if (cached.ReadBinary(bytes)) {
        CheckFrames(cached);
        // What was accepted is cached again and reads back alike.
        if (const std::optional<std::vector<uint8_t>> again = cached.EncodeBinary()) {
            CAnimatedModel back;
            fuzz::Require(back.ReadBinary(*again));
            fuzz::Require(back.m_frameList.size() == cached.m_frameList.size());
            fuzz::Require(back.m_textureFile == cached.m_textureFile);
        }
    }

    CByteBuffer buffer = fuzz::MakeBuffer(data, size);
    CScriptReader reader(std::make_unique<CTextTokenSource>(fuzz::OpenInput(buffer, FILE_KIND_TEXT)),
                         "UNNAMED_SESSION");
    CAnimatedModel text;
    if (reader.NextStatement())
        reader.Read(text);
    if (const std::optional<std::vector<uint8_t>> encoded = text.EncodeBinary()) {
        CAnimatedModel back;
        fuzz::Require(back.ReadBinary(*encoded));
        fuzz::Require(back.m_frameList.size() == text.m_frameList.size());
        CheckFrames(back);
    }
    return 0;
}

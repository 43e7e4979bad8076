/*
 * Stores the tree option as a yes/no statement and mirrors it in a display flag bit.
 */
#include "engine/script/maprenderingoptions.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

namespace
{
// Changes one bit and keeps the rest: 0xffff with 0x40 off gives 0xffbf.
int32_t WithBit(int32_t flags, int32_t bit, bool on)
{
    return on ? (flags | bit) : (flags & ~bit);
}
} // namespace

void CMapRenderingOptions::SetRenderTrees(bool renderTrees)
{
    m_renderTrees = renderTrees;
    m_flags = WithBit(m_flags, kTreesBit, renderTrees);
}

void CMapRenderingOptions::Write(CScriptWriter& writer) const
{
    writer.WriteBool(KEYWORD_RENDERTREES, m_renderTrees);
}

void CMapRenderingOptions::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_RENDERTREES)
        reader.ReadBool(m_renderTrees);
    else
        reader.SkipBlock();
}

void CMapRenderingOptions::OnReadEnd()
{
    // ReadBlock gets here only for a block without errors; after a failed read the flags stay as
    // they were.
    m_flags = WithBit(m_flags, kTreesBit, m_renderTrees);
    m_flags = WithBit(m_flags, kBit6, m_bit6Option);
}

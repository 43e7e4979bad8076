/*
 * Writes a channel's three keys and reads them back one token at a time.
 */
#include "game/lobby/protocol/metaserverchannel.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

void CMetaserverChannel::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_TYPE, m_type);
    writer.WriteString(KEYWORD_PASSWORD, m_password);
}

// A key that does not occur leaves its member alone, so a default channel read without a type
// stays 1. Skipping an unknown key's block keeps the reader in step.
void CMetaserverChannel::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else if (keyId == KEYWORD_PASSWORD)
        reader.ReadString(m_password);
    else if (keyId == KEYWORD_TYPE)
        reader.ReadInt(m_type);
    else
        reader.SkipBlock();
}

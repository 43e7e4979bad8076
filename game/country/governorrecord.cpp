/*
 * Saves a key text and a character id as two entries and reads them back in either order; an
 * absent entry leaves its field unchanged.
 */
#include "game/country/governorrecord.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

void CGovernorRecord::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_KEY, m_key);
    writer.WriteKeyedId(KEYWORD_ID, m_character);
}

void CGovernorRecord::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_KEY: reader.ReadString(m_key); break;
    case KEYWORD_ID: m_character = reader.ReadId(); break;
    default: reader.SkipBlock(); break;
    }
}

/*
 * Saves and loads one held title as an index and a date. HandleToken takes the two keys in either
 * order, and a key absent from the block leaves that field as it was.
 */
#include "game/character/heldtitle.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/scriptvalues.h"

void CHeldTitle::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_ID, m_index);
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
}

void CHeldTitle::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ID:
        reader.ReadInt(m_index);
        break;
    case KEYWORD_DATE:
        ReadDateValue(reader, m_date);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

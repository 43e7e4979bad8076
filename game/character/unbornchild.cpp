/*
 * Saves an expected child as keyed values and reads them back into the same members.
 */
#include "game/character/unbornchild.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/scriptvalues.h"

void CUnbornChild::Write(CScriptWriter& writer) const
{
    writer.WriteKeyedId(KEYWORD_MOTHER, m_mother.GetId());
    writer.WriteKeyedId(KEYWORD_FATHER, m_father.GetId());
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
    // Left out when false, which is the member's default, so a block without the key reads back as
    // born in wedlock.
    if (m_bastard)
        writer.WriteBool(KEYWORD_IS_BASTARD, true);
}

void CUnbornChild::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MOTHER:
    case KEYWORD_FATHER:
        // Both parents are read alike; the key decides which reference is filled.
        ReadIdRefValue(reader, keyId == KEYWORD_MOTHER ? m_mother : m_father);
        break;
    case KEYWORD_DATE:
        ReadDateValue(reader, m_date);
        break;
    case KEYWORD_IS_BASTARD:
        reader.ReadBool(m_bastard);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

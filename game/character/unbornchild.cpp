#include "game/character/unbornchild.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

void CUnbornChild::Write(CScriptWriter& writer) const
{
    writer.WriteKeyedId(KEYWORD_MOTHER, m_mother.GetId());
    writer.WriteKeyedId(KEYWORD_FATHER, m_father.GetId());
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
    if (m_bastard)
        writer.WriteBool(KEYWORD_IS_BASTARD, true);
}

void CUnbornChild::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MOTHER:
    case KEYWORD_FATHER:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            (keyId == KEYWORD_MOTHER ? m_mother : m_father) = CCharacterRef(reader.ReadId(), std::string());
        else
            reader.ReportMalformed();
        break;
    case KEYWORD_DATE:
        if (!m_date.Parse(std::string(reader.GetValue().GetTextView())))
            reader.ReportMalformed();
        break;
    case KEYWORD_IS_BASTARD:
        reader.ReadBool(m_bastard);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

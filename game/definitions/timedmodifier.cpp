/*
 * Decides when a timed modifier is over and carries it through the save as a name and a date,
 * looking the name up again in the modifier database on reading.
 */
#include "game/definitions/timedmodifier.h"

#include "engine/script/rangedread.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/definitions/modifierdatabase.h"

#include <string>

bool CTimedModifier::HasEnded(const CDate& today) const
{
    // The end date itself still counts: with 480.3.1 the modifier runs on that day and has ended
    // on 480.3.2.
    return m_date < today && m_date.GetYear() >= 2;
}

void CTimedModifier::Write(CScriptWriter& writer) const
{
    // Without an entry an empty name is written, so both keys are always present.
    writer.WriteString(KEYWORD_MODIFIER, m_modifier != nullptr ? m_modifier->GetKey() : std::string());
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
}

void CTimedModifier::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    // Neither key can take a block, so one is reported before ReadString is tried, and the old
    // value stays.
    if ((keyId == KEYWORD_DATE || keyId == KEYWORD_MODIFIER) && reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportUnexpected();
        return;
    }
    if (keyId == KEYWORD_DATE) {
        if (reader.ReadString(text))
            ReadDateInRange(reader, "modifier's end", m_date);
    } else if (keyId == KEYWORD_MODIFIER) {
        if (reader.ReadString(text))
            m_modifier = GetModifierDatabase().GetModifier(text);
    } else {
        reader.SkipBlock();
    }
}

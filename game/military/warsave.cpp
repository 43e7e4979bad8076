// The save form of a war.
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/country/countrydatabase.h"
#include "game/history/warhistory.h"
#include "game/military/war.h"

namespace
{
// A side holds at most every country of the database once; a save that
// lists more repeats itself and is refused past that.
bool ReadSideTag(CScriptReader& reader, const std::vector<CCountryTag>& attackers,
                 const std::vector<CCountryTag>& defenders, CCountryTag& tag)
{
    std::string letters;
    reader.ReadString(letters);
    tag = GetCountryDatabase().FindTag(letters);
    if (!tag.IsValid()) {
        TARN_LOG(LOG_ERROR) << "War side " << letters << " names no country (file " << reader.GetFileName()
                            << ", line " << reader.GetLine() << ")\n";
        return false;
    }
    if (attackers.size() + defenders.size() >= static_cast<size_t>(GetCountryDatabase().GetCount()))
        return false;
    return true;
}

bool ReadSavedDate(CScriptReader& reader, CDate& target)
{
    std::string text;
    reader.ReadString(text);
    CDate date;
    if (!date.Parse(text)) {
        reader.ReportMalformed();
        return false;
    }
    target = date;
    return true;
}
} // namespace

void CWar::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteString(KEYWORD_START_DATE, m_startDate.ToString());
    writer.WriteString(KEYWORD_DATE, m_actionDate.ToString());
    if (!(m_endDate == CDate()))
        writer.WriteString(KEYWORD_END_DATE, m_endDate.ToString());
    for (const CCountryTag& tag : m_attackers)
        writer.WriteString(KEYWORD_ATTACKER, tag.GetLetters());
    for (const CCountryTag& tag : m_defenders)
        writer.WriteString(KEYWORD_DEFENDER, tag.GetLetters());
    if (HasSuccession())
        writer.WriteString(KEYWORD_SUCCESSION, m_succession.GetLetters());
    if (m_history != nullptr && m_history->GetChildCount() > 0)
        writer.WriteObject(KEYWORD_HISTORY, *m_history);
}

void CWar::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_START_DATE:
        ReadSavedDate(reader, m_startDate);
        break;
    case KEYWORD_DATE:
        ReadSavedDate(reader, m_actionDate);
        break;
    case KEYWORD_END_DATE:
        // The sides that follow are those of an ended war: listed, not
        // linked.
        if (ReadSavedDate(reader, m_endDate))
            m_readEnded = true;
        break;
    case KEYWORD_ATTACKER:
    case KEYWORD_DEFENDER: {
        CCountryTag tag;
        if (!ReadSideTag(reader, m_attackers, m_defenders, tag) || HasTakenPart(tag))
            break;
        std::vector<CCountryTag>& side = keyId == KEYWORD_ATTACKER ? m_attackers : m_defenders;
        if (m_readEnded)
            side.push_back(tag);
        else if (keyId == KEYWORD_ATTACKER)
            AddAttacker(tag);
        else
            AddDefender(tag);
        break;
    }
    case KEYWORD_HISTORY:
        // Read for the record only: a save's history is never replayed. Its
        // battles are the war's battle list again.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            ReadObjectBlock(reader, GetHistory());
            m_battles.clear();
            ListHistoricalBattles(*this);
        }
        break;
    case KEYWORD_SUCCESSION: {
        std::string letters;
        reader.ReadString(letters);
        m_succession = GetCountryDatabase().FindTag(letters);
        break;
    }
    default:
        reader.ReportUnexpected();
        break;
    }
}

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
    // Who left and when, in the order they left: the long peace a country
    // has had counts from the day it left its last war.
    for (const auto& [tag, date] : m_leaves) {
        writer.WriteKey(KEYWORD_LEFT);
        writer.BeginBlock();
        writer.WriteString(KEYWORD_COUNTRY, tag.GetLetters());
        writer.WriteString(KEYWORD_DATE, date.ToString());
        writer.EndBlock();
    }
    if (HasSuccession())
        writer.WriteString(KEYWORD_SUCCESSION, m_succession.GetLetters());
    if (m_history != nullptr && m_history->GetChildCount() > 0)
        writer.WriteObject(KEYWORD_HISTORY, *m_history);
}

void CWar::ReadLeave(CScriptReader& reader)
{
    m_readLeaves = true;
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // A country may leave and join again, but not without end.
    const auto bound = static_cast<size_t>(kLeavesPerCountry) * static_cast<size_t>(GetCountryDatabase().GetCount());
    CCountryTag tag;
    CDate date;
    bool dated = false;
    while (reader.NextBlockStatement()) {
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportUnexpected();
            reader.SkipBlock();
            continue;
        }
        switch (reader.GetKey().GetId()) {
        case KEYWORD_COUNTRY: {
            std::string letters;
            reader.ReadString(letters);
            tag = GetCountryDatabase().FindTag(letters);
            break;
        }
        case KEYWORD_DATE:
            dated = ReadSavedDate(reader, date);
            break;
        default:
            reader.ReportUnexpected();
            break;
        }
    }
    if (!tag.IsValid() || !dated) {
        TARN_LOG(LOG_ERROR) << "A country leaving the war " << m_name << " is not told whole (file "
                            << reader.GetFileName() << ", line " << reader.GetLine() << ")\n";
        return;
    }
    if (m_leaves.size() >= bound) {
        TARN_LOG(LOG_ERROR) << "The war " << m_name << " lists more than " << bound
                            << " countries leaving it; the rest are skipped\n";
        return;
    }
    m_leaves.emplace_back(tag, date);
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
        // battles are the war's battle list again, and for a block that did
        // not say who left (written before it did) so are its leaves.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            ReadObjectBlock(reader, GetHistory());
            m_battles.clear();
            ListHistoricalBattles(*this);
            if (!m_readLeaves) {
                m_leaves.clear();
                ListHistoricalLeaves(*this);
            }
        }
        break;
    case KEYWORD_LEFT:
        ReadLeave(reader);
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

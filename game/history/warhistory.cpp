/*
 * Turns the history statements of a war into entries, replays them on the war in both directions,
 * and files battles with the war and the leaders who fought them. Reading goes through the root,
 * which takes dated blocks itself, leaves plain statements to the base class, and passes each new
 * entry on to a shared root if it has one. Both roots then hold the same objects, so a replay of
 * either acts on the same war. Sides and names change the war when executed; battles reach its
 * list only through the functions at the end.
 */
#include "game/history/warhistory.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/country/countrydatabase.h"
#include "game/military/battleresult.h"
#include "game/military/war.h"

#include <algorithm>
#include <functional>

int32_t CWarHistory::GetToken() const
{
    return KEYWORD_ACTIVE_WAR;
}

void CWarHistory::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const std::string text(reader.GetValue().GetTextView());
    Pointer entry;
    switch (keyId) {
    case KEYWORD_NAME:
        entry = std::make_shared<CWarHistoryName>(m_war, text);
        break;
    case KEYWORD_ADD_ATTACKER:
    case KEYWORD_REM_ATTACKER:
    case KEYWORD_ADD_DEFENDER:
    case KEYWORD_REM_DEFENDER: {
        const CCountryTag tag = GetCountryDatabase().FindTag(text);
        if (!tag.IsValid())
            TARN_LOG(LOG_ERROR) << "Unknown countrytag for " << text << " " << GetTokenText(keyId) << " in "
                                << (m_war != nullptr ? m_war->GetName() : std::string()) << "\n";
        // An unknown tag still gives an entry; Execute passes over it because the tag is not
        // valid.
        entry = std::make_shared<CWarHistorySide>(m_war, keyId, tag);
        break;
    }
    case KEYWORD_BATTLE: {
        // A battle has to be a block; with a plain value the statement is dropped without an
        // entry.
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE))
            return;
        auto result = std::make_shared<CBattleResult>();
        ReadObjectBlock(reader, *result);
        // A missing location is only reported. The entry is made all the same, so the battle stays
        // in the history.
        if (result->GetLocation() == 0)
            TARN_LOG(LOG_ERROR) << "Battleresult missing location for " << result->GetName() << "\n";
        entry = std::make_shared<CWarHistoryBattle>(m_war, std::move(result));
        break;
    }
    default:
        // Other statements are passed over; a block is skipped whole.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            SkipUnknown(reader, "Unknown History Command ==>'" + std::string(reader.GetKey().GetTextView()) +
                                    "'<==  for war: " + reader.GetFileName());
        return;
    }
    AddChild(std::move(entry));
}

void CWarHistoryRoot::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // A null result means that the key was not a date, and the same statement is then tried as a
    // plain one.
    Pointer added = ReadDatedBlock(reader, [this] { return std::make_shared<CWarHistory>(m_war); });
    if (added == nullptr) {
        // The base class does not say whether it added an entry, so the count is compared:
        // "whatever = 3" leaves it unchanged. The new entry is then found as the childless one
        // that the shared root does not hold yet, since earlier ones were passed on as they were
        // read.
        const size_t before = GetChildCount();
        CWarHistory::HandleToken(reader, keyId);
        // The entry the statement added, wherever it went in the list.
        if (GetChildCount() > before)
            for (const Pointer& child : GetChildren())
                if (m_shared != nullptr && child->GetChildCount() == 0 &&
                    std::find(m_shared->GetChildren().begin(), m_shared->GetChildren().end(), child) ==
                        m_shared->GetChildren().end())
                    added = child;
    }
    if (added != nullptr && m_shared != nullptr)
        m_shared->InsertChild(added);
}

// Gives the date of the first child, in list order, that has statements of its own and a year of
// at least 2. Undated statements have no children and are skipped. With no such block the result
// is a default CDate.
CDate CWarHistoryRoot::GetStartDate() const
{
    for (const Pointer& child : GetChildren())
        if (child->GetChildCount() > 0 && child->GetDate().GetYear() >= 2)
            return child->GetDate();
    return CDate();
}

// Only blocks strictly later than the date go: one of that very day stays, and so do undated
// statements, which have no children. If nothing is later, both roots are left untouched.
void CWarHistoryRoot::DropAfter(const CDate& date)
{
    std::vector<Pointer> kept;
    std::vector<Pointer> dropped;
    for (const Pointer& child : GetChildren())
        (date < child->GetDate() && child->GetChildCount() > 0 ? dropped : kept).push_back(child);
    if (dropped.empty())
        return;
    // The root is emptied and filled again, so its current date is kept aside and put back at the
    // end. The entries survive the Reset because the two local lists share ownership of them.
    const CDate cursor = GetDate();
    Reset();
    for (const Pointer& child : kept)
        InsertChild(child);
    SetDate(cursor);
    if (m_shared == nullptr)
        return;
    std::vector<Pointer> shared = m_shared->GetChildren();
    // Entries are matched by pointer, so only those dropped from this war go. Later blocks that
    // other wars put in the shared root stay.
    shared.erase(std::remove_if(shared.begin(), shared.end(),
                                [&dropped](const Pointer& child) {
                                    return std::find(dropped.begin(), dropped.end(), child) != dropped.end();
                                }),
                 shared.end());
    m_shared->Reset();
    for (const Pointer& child : shared)
        m_shared->InsertChild(child);
}

void CWarHistorySide::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteString(m_token, m_tag.GetLetters());
}

void CWarHistorySide::Execute(bool apply)
{
    if (m_war == nullptr || !m_tag.IsValid())
        return;
    // Undoing turns a statement around, so a country joins when an add is applied or a remove is
    // undone, and leaves in the other two cases. Undoing "rem_defender = WES", for example, makes
    // WES a defender again.
    const bool join = apply == (m_token == KEYWORD_ADD_ATTACKER || m_token == KEYWORD_ADD_DEFENDER);
    const bool attacker = m_token == KEYWORD_ADD_ATTACKER || m_token == KEYWORD_REM_ATTACKER;
    if (join) {
        if (attacker)
            m_war->AddAttacker(m_tag);
        else
            m_war->AddDefender(m_tag);
    } else if (attacker) {
        m_war->RemoveAttacker(m_tag, true);
    } else {
        m_war->RemoveDefender(m_tag, true);
    }
}

int32_t CWarHistoryName::GetToken() const
{
    return KEYWORD_NAME;
}

void CWarHistoryName::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_NAME, m_new);
}

void CWarHistoryName::Execute(bool apply)
{
    if (m_war == nullptr)
        return;
    // The old name is taken at the moment of applying, not of reading, since it depends on what
    // ran before. Applying and undoing have to alternate: a second apply in a row would remember
    // m_new as the old name.
    if (apply)
        m_old = m_war->GetName();
    m_war->SetName(apply ? m_new : m_old);
}

// The result is shared and const: the war's list and the leaders' entries may hold the same
// object. It must not be null, as WriteBlock dereferences it.
CWarHistoryBattle::CWarHistoryBattle(CWar* war, std::shared_ptr<const CBattleResult> result)
    : CWarHistory(war), m_result(std::move(result))
{
}

int32_t CWarHistoryBattle::GetToken() const
{
    return KEYWORD_BATTLE;
}

void CWarHistoryBattle::WriteBlock(CScriptWriter& writer) const
{
    writer.WriteObject(KEYWORD_BATTLE, *m_result);
}

CWarHistoryRoot& CWar::GetHistory()
{
    // The root is made on first use, without a shared root, so the reference returned is always to
    // an existing history.
    if (m_history == nullptr)
        m_history = std::make_shared<CWarHistoryRoot>(this);
    return *m_history;
}

namespace
{
// The battle entries of the two sides' leaders, each in a block of the date.
void RecordLeaders(const std::shared_ptr<const CBattleResult>& result, const CDate& date)
{
    // A side may have no leader, or one who is not valid; it is then skipped and the other side is
    // still recorded.
    for (const CBattleResultSide* side : {&result->GetAttacker(), &result->GetDefender()})
        if (CCharacter* leader = side->GetLeader(); leader != nullptr && leader->IsValid())
            leader->AddHistoryEntry(std::make_shared<CCharacterHistoryBattle>(leader, result), date);
}
} // namespace

// Files a battle in the war's history and with the leaders, but does not add it to the war's own
// list. A null result is ignored.
void RecordBattle(CWar& war, const std::shared_ptr<const CBattleResult>& result, const CDate& date)
{
    if (result == nullptr)
        return;
    auto block = std::make_shared<CWarHistory>(&war);
    block->AddChild(std::make_shared<CWarHistoryBattle>(&war, result));
    CWarHistoryRoot& history = war.GetHistory();
    // The date has to be set before the block is added, because AddChild is given none: the block
    // takes its place in the history from the root's current date.
    history.SetDate(date);
    history.AddChild(std::move(block));
    RecordLeaders(result, date);
}

namespace
{
// Each battle entry of the war's history, in history order.
void ForEachBattle(CWar& war, const std::function<void(const CWarHistoryBattle&)>& visit)
{
    war.GetHistory().ForEachStatement([&](const CHistoryEntry& entry) {
        if (entry.GetToken() == KEYWORD_BATTLE)
            if (const auto* battle = dynamic_cast<const CWarHistoryBattle*>(&entry))
                visit(*battle);
    });
}
} // namespace

// For battles that were read from a file: each goes into the war's list and into its leaders'
// histories under its own date. Nothing here checks for battles listed before, so a second call
// goes through all of them again.
void RecordHistoricalBattles(CWar& war)
{
    ForEachBattle(war, [&war](const CWarHistoryBattle& battle) {
        war.AppendBattle(battle.GetResult(), battle.GetDate());
        RecordLeaders(battle.GetResult(), battle.GetDate());
    });
}

// Fills the war's list alone and leaves the leaders' histories as they are.
void ListHistoricalBattles(CWar& war)
{
    ForEachBattle(war, [&war](const CWarHistoryBattle& battle) { war.AppendBattle(battle.GetResult(), battle.GetDate()); });
}

// Collects the countries that left a side, with the date of the statement: "468.1.1 = {
// rem_defender = WES }" appends WES with 468.1.1. The entries are only read, not executed, so the
// war's sides do not change here.
void ListHistoricalLeaves(CWar& war)
{
    war.GetHistory().ForEachStatement([&war](const CHistoryEntry& entry) {
        if (entry.GetToken() == KEYWORD_REM_ATTACKER || entry.GetToken() == KEYWORD_REM_DEFENDER)
            if (const auto* side = dynamic_cast<const CWarHistorySide*>(&entry))
                war.AppendLeave(side->GetTag(), entry.GetDate());
    });
}

// The sides of a war and the records of its pairs, the war's name, and the
// lists of active and previous wars.
#include "game/military/war.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/ai/aiagent.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/history/warhistory.h"
#include "game/map/gamelink.h"
#include "game/state/messagehandler.h"

#include <algorithm>

// Keeps the sides of a war in step with the relation records between their countries, names wars
// and files their battles. Join and Leave change the side list first, then the ally flags, then
// the records pair by pair with the enemies, rebuilding war status as they go. Each pair has two
// records, one in each country, and either may point at a different war; Join does not overwrite
// such a record and Unlink does not clear it. Ending a war clears its records but leaves its sides
// listed.
constinit CSingletonOwner<CWarList> g_activeWars;
constinit CSingletonOwner<CWarList> g_previousWars;

CWar::~CWar()
{
    // Every pair is unlinked before any status is rebuilt, so no record still points at the dying
    // war when a country's status is worked out.
    for (const CCountryTag& attacker : m_attackers)
        for (const CCountryTag& defender : m_defenders)
            Unlink(attacker, defender);
    // Their enemies lists no longer name each other.
    for (const std::vector<CCountryTag>* side : {&m_attackers, &m_defenders})
        for (const CCountryTag& tag : *side)
            UpdateWarStatus(tag);
}

void CWar::End(const CDate& date)
{
    // Only the war itself changes here; moving it from the active to the previous list is left to
    // the caller.
    m_endDate = date;
    for (const CCountryTag& attacker : m_attackers)
        for (const CCountryTag& defender : m_defenders)
            Unlink(attacker, defender);
    for (const CCountryTag& attacker : m_attackers)
        UpdateWarStatus(attacker);
    for (const CCountryTag& defender : m_defenders)
        UpdateWarStatus(defender);
}

void CWar::Link(const CCountryTag& a, const CCountryTag& b, CWar* war)
{
    // Both records are set or neither: a tag without a country leaves the pair untouched. Whatever
    // the records held is overwritten, so Join looks for another war before it calls this.
    CCountry* first = a.GetCountry();
    CCountry* second = b.GetCountry();
    if (first == nullptr || second == nullptr)
        return;
    first->GetRelation(b).SetWar(war);
    second->GetRelation(a).SetWar(war);
}

void CWar::Unlink(const CCountryTag& a, const CCountryTag& b)
{
    CCountry* first = a.GetCountry();
    CCountry* second = b.GetCountry();
    if (first == nullptr || second == nullptr)
        return;
    // Each direction is tested by itself. If an ended war's pair now fights in a newer war,
    // destroying the old one leaves the newer war's records alone.
    if (first->GetRelation(b).GetWar() == this)
        first->GetRelation(b).SetWar(nullptr);
    if (second->GetRelation(a).GetWar() == this)
        second->GetRelation(a).SetWar(nullptr);
}

void CWar::UpdateWarStatus(const CCountryTag& tag)
{
    if (CCountry* country = tag.GetCountry())
        country->UpdateWarStatus();
}

void CWar::ReplaceCountry(const CCountryTag& from, const CCountryTag& to)
{
    for (std::vector<CCountryTag>* side : {&m_attackers, &m_defenders})
        for (CCountryTag& tag : *side)
            if (tag.GetIndex() == from.GetIndex())
                tag = to;
}

void CWar::SetWarAllies(const std::vector<CCountryTag>& side, const CCountryTag& tag, bool allies)
{
    CCountry* country = tag.GetCountry();
    if (country == nullptr)
        return;
    // The flag is kept on both countries' records, so each member is paired with the country in
    // both directions.
    for (const CCountryTag& member : side)
        if (CCountry* other = member.GetCountry()) {
            other->GetRelation(tag).SetWarAlly(allies);
            country->GetRelation(member).SetWarAlly(allies);
        }
}

void CWar::PostTakeOver(const std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies,
                        const CCountryTag& tag) const
{
    const int32_t player = GetPlayerTagIndex();
    const char* type = nullptr;
    CCountryTag first;
    CCountryTag second;
    // The front of the side is still the old leader here, because Join posts before it inserts. An
    // empty side has none, so only the second case can apply to it.
    if (!side.empty() && side.front().GetIndex() == player) {
        type = "ALLYTAKEOVER";
        first = tag;
        second = side.front();
    } else if (tag.GetIndex() == player) {
        type = "ALLYTAKEOVERWE";
        first = tag;
        second = tag;
    }
    if (type == nullptr)
        return;
    std::string targets;
    for (const CCountryTag& enemy : enemies)
        targets += (targets.empty() ? "" : ", ") + enemy.GetName();
    CTextVariables variables;
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
    variables.Add("TARGETLIST", targets);
    variables.Add("ACTOR", tag.GetName());
    CMessageHandler::GetInstance().PostMessage(CMessage(type, std::move(variables), first, second, 0, std::string()));
}

void CWar::Join(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag,
                bool record, bool takeOver, bool attacking)
{
    if (HasTakenPart(tag))
        return;
    // In a war of succession a newcomer goes to the back. Inserting it in front would also shift
    // the second attacker, which MakeName uses as the target.
    if (HasSuccession())
        takeOver = false;
    // Read before the list changes. With two members listed, a country taking over from a
    // computer-led side becomes first of three; under a human leader it becomes third. An empty
    // side has no human leader.
    const bool humanLeader = !side.empty() && !IsAIControlled(side.front());
    if (humanLeader || !takeOver) {
        side.push_back(tag);
    } else {
        PostTakeOver(side, enemies, tag);
        side.insert(side.begin(), tag);
    }
    SetWarAllies(side, tag, true);
    if (record)
        m_joins.emplace_back(tag, GetToday());
    const char* text = attacking ? "Illegal AddAttacker:  " : "Illegal AddDefender:  ";
    for (const CCountryTag& enemy : enemies) {
        CCountry* joining = tag.GetCountry();
        CCountry* other = enemy.GetCountry();
        if (joining == nullptr || other == nullptr)
            continue;
        // A pair at war in another war stays in it: the records are not
        // taken from that war.
        const CWar* held = joining->GetRelation(enemy).GetWar();
        // If the first record names no war, or this one, the opposite record is consulted too, so
        // a conflict in either direction is enough to refuse the link.
        if (held == nullptr || held == this)
            held = other->GetRelation(tag).GetWar();
        if (held != nullptr && held != this) {
            TARN_LOG(LOG_ERROR) << text << tag.GetLetters() << " is already at war with " << enemy.GetLetters()
                                << " in " << held->GetName() << " when attempted to be added to " << m_name
                                << std::endl;
        } else {
            Link(tag, enemy, this);
        }
        UpdateWarStatus(tag);
        UpdateWarStatus(enemy);
        // The computer players hear of each new pair, the attacker first.
        if (attacking)
            CAIAgentDispatch(AI_EVENT_WAR_JOINED, &CAIAgent::OnWarJoined, *joining, *other);
        else
            CAIAgentDispatch(AI_EVENT_WAR_JOINED, &CAIAgent::OnWarJoined, *other, *joining);
    }
    // Without enemies the loop never ran, so the country's status has not been rebuilt yet.
    if (enemies.empty())
        UpdateWarStatus(tag);
}

void CWar::Leave(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag,
                 bool record, bool attacking)
{
    const auto held = std::find_if(side.begin(), side.end(),
                                   [&](const CCountryTag& member) { return member.GetIndex() == tag.GetIndex(); });
    // The tag is read again after the erase, so it must not be a reference into this side's own
    // list.
    if (held != side.end()) {
        side.erase(held);
        m_leaves.emplace_back(tag, GetToday());
    }
    // The side now holds just the members that stay, and each of them stops being a war ally of
    // the country.
    SetWarAllies(side, tag, false);
    if (record && m_succession.GetIndex() == tag.GetIndex())
        m_succession = CCountryTag();
    const char* text = attacking ? "Illegal RemoveAttacker:  " : "Illegal RemoveDefender:  ";
    for (const CCountryTag& enemy : enemies) {
        CCountry* leaving = tag.GetCountry();
        CCountry* other = enemy.GetCountry();
        if (leaving == nullptr || other == nullptr)
            continue;
        // A mismatch in either direction is logged but does not stop the leaving: the pair is
        // still unlinked, its statuses rebuilt and the computer players told.
        if (leaving->GetRelation(enemy).GetWar() != this || other->GetRelation(tag).GetWar() != this)
            TARN_LOG(LOG_ERROR) << text << tag.GetLetters() << " is not at war with " << enemy.GetLetters()
                                << " in " << m_name << std::endl;
        // Only the records that point at this war let go of it.
        Unlink(tag, enemy);
        UpdateWarStatus(tag);
        UpdateWarStatus(enemy);
        if (attacking)
            CAIAgentDispatch(AI_EVENT_WAR_LEFT, &CAIAgent::OnWarLeft, *leaving, *other);
        else
            CAIAgentDispatch(AI_EVENT_WAR_LEFT, &CAIAgent::OnWarLeft, *other, *leaving);
    }
    if (enemies.empty())
        UpdateWarStatus(tag);
}

bool CWar::HasLeft(const CCountryTag& tag) const
{
    return std::any_of(m_leaves.begin(), m_leaves.end(), [&](const auto& leave) { return leave.first == tag; });
}

CDate CWar::GetLeaveDate(const CCountryTag& tag) const
{
    if (!tag.IsValid())
        return m_startDate;
    CDate date;
    // The search runs to the end on purpose of the last entry: a country that left twice gets the
    // later entry's date. Without an entry the default date is returned.
    for (const auto& [left, when] : m_leaves)
        if (left == tag)
            date = when;
    return date;
}

bool CWarList::IsNameUsed(const std::string& name) const
{
    return std::any_of(m_wars.begin(), m_wars.end(), [&](const auto& war) { return war->GetName() == name; });
}

void CWar::MakeName(bool succession, bool hasCasusBelli)
{
    // The name uses both leaders' adjectives, so with a side empty the war keeps the name it had.
    if (m_attackers.empty() || m_defenders.empty())
        return;
    const char* key = succession ? "SUCCESSION_WAR_NAME" : hasCasusBelli ? "NORMAL_WAR_NAME" : "AGRESSION_WAR_NAME";
    const CCountryTag target = succession && m_attackers.size() > 1 ? m_attackers[1] : CCountryTag();
    // Ended wars keep their names: a new war is not named after one.
    const int32_t bound = GetActiveWars().GetCount() + GetPreviousWars().GetCount() + 1;
    std::string name;
    // With two active and three previous wars the bound is six. Five wars can occupy at most five
    // names, so six different candidates must include a free one.
    for (int32_t order = 1; order <= bound; ++order) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
        text.AddVariable("FIRST", m_attackers.front().GetAdjective());
        text.AddVariable("SECOND", m_defenders.front().GetAdjective());
        text.AddVariable("TARGET", target.GetAdjective());
        text.AddVariable("ORDER", order == 1 ? Localise("")
                                             : Localise(std::to_string(order) +
                                                        Localise(CCountry::GetOrdinalSuffixKey(order)) + " "));
        name = text.GetString(GetSettings().GetTextFormat());
        if (!GetActiveWars().IsNameUsed(name) && !GetPreviousWars().IsNameUsed(name)) {
            m_name = name;
            return;
        }
    }
    // Reached only when every candidate was taken, which means the text gave some name more than
    // once. The last candidate is then used despite the clash.
    TARN_LOG(LOG_ERROR) << "No free war name after " << bound << " tries; '" << name << "' is used again\n";
    m_name = name;
}

void CWar::AddBattleResult(std::unique_ptr<CBattleResult> result, const CDate& date)
{
    if (result == nullptr)
        return;
    // The result becomes shared so that the histories and the battle list can hold one object.
    // RecordBattle must come before the move below, which empties this pointer.
    std::shared_ptr<const CBattleResult> shared = std::move(result);
    RecordBattle(*this, shared, date);
    AppendBattle(std::move(shared), date);
}

void CWar::AppendBattle(std::shared_ptr<const CBattleResult> result, const CDate& date)
{
    // The battle goes to the end of the list with no sorting by date, so callers must append in
    // the order fought.
    if (result != nullptr)
        m_battles.push_back(SBattle{date, std::move(result)});
}

// The sides of a war and the records of its pairs, the war's name, and the
// lists of active and previous wars.
#include "game/military/war.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/history/warhistory.h"
#include "game/map/gamelink.h"

#include <algorithm>

constinit CSingletonOwner<CWarList> g_activeWars;
constinit CSingletonOwner<CWarList> g_previousWars;

CWar::~CWar()
{
    for (const CCountryTag& attacker : m_attackers)
        for (const CCountryTag& defender : m_defenders)
            Unlink(attacker, defender);
}

void CWar::End(const CDate& date)
{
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

void CWar::ReplaceTag(const CCountryTag& from, const CCountryTag& to)
{
    for (std::vector<CCountryTag>* side : {&m_attackers, &m_defenders})
        std::replace(side->begin(), side->end(), from, to);
}

void CWar::Join(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag)
{
    if (HasTakenPart(tag))
        return;
    side.push_back(tag);
    for (const CCountryTag& enemy : enemies)
        Link(tag, enemy, this);
    UpdateWarStatus(tag);
    for (const CCountryTag& enemy : enemies)
        UpdateWarStatus(enemy);
}

void CWar::Leave(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag,
                 bool update)
{
    const auto held = std::find(side.begin(), side.end(), tag);
    if (held == side.end())
        return;
    side.erase(held);
    m_leaves.emplace_back(tag, GetToday());
    for (const CCountryTag& enemy : enemies)
        Link(tag, enemy, nullptr);
    if (!update)
        return;
    UpdateWarStatus(tag);
    for (const CCountryTag& enemy : enemies)
        UpdateWarStatus(enemy);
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
    if (m_attackers.empty() || m_defenders.empty())
        return;
    const char* key = succession ? "SUCCESSION_WAR_NAME" : hasCasusBelli ? "NORMAL_WAR_NAME" : "AGRESSION_WAR_NAME";
    const CCountryTag target = succession && m_attackers.size() > 1 ? m_attackers[1] : CCountryTag();
    // Ended wars keep their names: a new war is not named after one.
    const int32_t bound = GetActiveWars().GetCount() + GetPreviousWars().GetCount() + 1;
    std::string name;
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
    TARN_LOG(LOG_ERROR) << "No free war name after " << bound << " tries; '" << name << "' is used again\n";
    m_name = name;
}

void CWar::AddBattleResult(std::unique_ptr<CBattleResult> result, const CDate& date)
{
    if (result == nullptr)
        return;
    RecordBattle(*this, *result, date);
    m_battles.push_back(SBattle{date, std::move(result)});
}

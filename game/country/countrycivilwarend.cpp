// The end of a civil war: the day's look at each country's civil war, the
// winner taking the loser's land, and the victory over the civil-war
// opponent.
#include "game/country/country.h"

#include "engine/platform/random.h"
#include "game/character/court.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/economy/mission.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <memory>
#include <vector>

namespace
{
// Trace number of the on-action's seed.
constexpr int32_t kLostDraw = 32;
// 365 days of 24 hours; leap days do not lengthen the wait.
constexpr int32_t kHoursPerYear = 8760;
// The country define of a stalemate's length in years.
constexpr int32_t kStalemateYearsDefine = 26;

CCountry* CountryOf(const CCountryTag& tag)
{
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// No province the country owns is held by another.
bool HoldsAllItsLand(const CCountry& country)
{
    for (const int32_t id : country.GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id);
            province != nullptr && !(province->GetController() == country.GetTag()))
            return false;
    return true;
}
} // namespace

// Two endings: a faction whose war is no longer running wins at once, and an overlong war goes to
// the owner of the parent's capital.
void CCountry::CheckCivilWarEnd()
{
    if (!Exists())
        return;
    CCountry* opponent = CountryOf(m_civilWarOpponent);
    if (m_civilWarFaction && !IsInCivilWar()) {
        CivilWarFactionWins();
        return;
    }
    if (!IsInCivilWar() || opponent == nullptr)
        return;

    // A stalemate ends for the side that owns the parent's capital.
    const CCountry& parent = m_civilWarFaction ? *opponent : *this;
    const CProvince* capital = FindProvince(parent.GetHistoricalCapital());
    if (capital == nullptr)
        return;
    // The later of the capital's ownership date and the war's start counts: hours 5000 and 2000
    // give 5000.
    CDate start = capital->FindOwnerSince(CCountryTag());
    if (start.GetHours() < m_civilWarStart.GetHours())
        start = m_civilWarStart;
    // Whole years only: 2500 thousandths gives 2, a wait of 17520 hours.
    const int32_t years = GetDefines().GetCountry(kStalemateYearsDefine).GetThousandths() / 1000;
    if (GetToday().GetHours() < start.GetHours() + years * kHoursPerYear)
        return;
    CCountry* winner = nullptr;
    CCountry* loser = nullptr;
    // With a third country owning the capital both pointers stay null and the war goes on.
    if (capital->GetOwner() == m_tag) {
        winner = this;
        loser = opponent;
    } else if (capital->GetOwner() == m_civilWarOpponent) {
        winner = opponent;
        loser = this;
    }
    // The loser must control every province it owns; one held by another puts the end off to a
    // later check.
    if (winner != nullptr && HoldsAllItsLand(*loser))
        winner->EndCivilWar(loser->GetTag());
}

void CCountry::EndCivilWar(const CCountryTag& loser)
{
    CCountry* defeated = CountryOf(loser);
    if (defeated == nullptr || defeated == this)
        return;
    const CDate today = GetToday();
    // The ids are copied first, because ChangeOwner may take provinces out of the set the loop
    // would otherwise be walking.
    for (const int32_t id : std::vector<int32_t>(defeated->m_ownedProvinces.begin(), defeated->m_ownedProvinces.end()))
        if (CProvince* province = FindProvince(id))
            province->ChangeOwner(m_tag, today, true, true);
    // Land taken from any other country brings no civil-war victory.
    if (m_civilWarOpponent == loser)
        CivilWarFactionWins();
}

void CCountry::CivilWarFactionWins()
{
    CCountry* loser = CountryOf(m_civilWarOpponent);
    if (loser == nullptr || loser == this)
        return;
    // Kept from before ChangeTag, so that the scope below carries the tag held on entry.
    const CCountryTag winnerTag = m_tag;
    CGameLink* game = GetGameLink();

    CCourt::PurgeDefeatedCourt(*this, *loser);

    // The navies change sides; the armies are disbanded.
    while (!loser->m_units.IsEmpty()) {
        // RemoveUnit hands over ownership, so an army not passed to AddUnit dies at the end of its
        // pass. Without the break, a unit that cannot be removed would keep the loop running
        // forever.
        std::unique_ptr<CUnit> unit = loser->RemoveUnit(*loser->m_units.GetHead()->GetValue());
        if (unit == nullptr)
            break;
        if (unit->IsNavy())
            AddUnit(std::move(unit));
    }

    // Both cases give the parent's historical capital, as a faction's opponent is the parent. It
    // becomes the capital only if the winner owns it.
    const int32_t capital = m_civilWarFaction ? loser->GetHistoricalCapital() : GetHistoricalCapital();
    if (const CProvince* province = FindProvince(capital);
        province != nullptr && capital != m_capital && province->GetOwner() == m_tag)
        SetCapital(capital, true);

    // Only a winning faction changes tag; a winning parent keeps its own.
    if (m_civilWarFaction && game != nullptr)
        game->ChangeTag(winnerTag, loser->GetTag());

    CScope scope(Random(kLostDraw));
    scope.SetDate(GetToday());
    scope.SetThis(winnerTag);
    if (game != nullptr)
        game->TriggerOnAction("on_civil_war_lost", scope);

    BreakAllRelationsWith(loser->GetTag());
    loser->m_activeMission->Clear();
    loser->m_civilWarStart = CDate();
    m_civilWarStart = CDate();
}

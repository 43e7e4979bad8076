// The country's relation changes, its collapse under its rebels and the wars
// a country born of its civil war inherits.
#include "game/country/country.h"

#include "engine/platform/random.h"
#include "game/country/countrydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/script/scope.h"

#include <memory>
#include <vector>

namespace
{
// Synchronisation trace number of the on-action's seed.
constexpr int32_t kBrokenDraw = 27;
constexpr int32_t kHoursPerDay = 24;

// The country's units standing in the province are deleted.
void DeleteUnitsIn(CCountry& country, int32_t provinceId)
{
    // Gathered first, since removing a unit changes the list being walked. The unit RemoveUnit
    // returns is not kept, which deletes it.
    std::vector<const CUnit*> doomed;
    for (const CUnit* unit : country.GetUnits())
        if (unit->GetLocation() == provinceId)
            doomed.push_back(unit);
    for (const CUnit* unit : doomed)
        country.RemoveUnit(*unit);
}
} // namespace

void CCountry::ChangeRelation(const CCountryTag& other, CFixedPoint amount)
{
    CCountry* country = other.GetCountry();
    // Both tables are read, so each tag's index must lie inside the other country's table;
    // otherwise neither side changes.
    if (country == nullptr || other.GetIndex() >= GetRelationCount() || m_tag.GetIndex() >= country->GetRelationCount())
        return;
    ShiftRelation(GetRelation(other), country->GetRelation(m_tag), amount);
}

void CCountry::OnCountryBroken()
{
    const CDate today = GetToday();
    CGameLink* game = GetGameLink();
    // At war only the tyranny is reset below; the on-action and the return of land are skipped.
    if (!m_atWar) {
        CScope scope(Random(kBrokenDraw));
        scope.SetDate(today);
        scope.SetThis(m_tag);
        if (game != nullptr)
            game->TriggerOnAction("on_country_broken", scope);

        LeaveAllWars();
        if (game != nullptr)
            game->CheckRebelProvinces(m_tag);

        const CCountryTag rebels = GetCountryDatabase().FindTag("REB");
        CCountry* rebelCountry = rebels.IsValid() ? rebels.GetCountry() : nullptr;
        // The callback clears the rebels' units from the province it is handed; without a rebel
        // country the call still goes ahead and deletes nothing.
        ReclaimFromOccupier(rebels, [rebelCountry](CProvince& province) {
            if (rebelCountry != nullptr)
                DeleteUnitsIn(*rebelCountry, province.GetId());
        });
        ReturnForeignControl();
        RecheckAllCountries();
    }
    SetTyranny(CFixedPoint());
}

// Gives the tag a war of its own for each war this country fights, on the same side and against
// the same enemies. This country's allies are not brought along.
void CCountry::ExtendWarsTo(const CCountryTag& tag)
{
    const CDate yesterday = CDate::FromHours(GetToday().GetHours() - kHoursPerDay);
    CWarList& wars = GetActiveWars();
    // The wars added below fight without this country and are passed over.
    const int32_t count = wars.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // Refers to the war itself, not to its place in the list, so the list may grow when Add
        // runs.
        const CWar& parent = *wars.GetWars()[static_cast<size_t>(i)];
        const bool attacker = parent.IsAttacker(m_tag);
        if (!attacker && !parent.IsDefender(m_tag))
            continue;
        auto made = std::make_unique<CWar>();
        made->SetActionDate(yesterday);
        made->SetStartDate(yesterday);
        CWar& war = wars.Add(std::move(made));
        if (attacker)
            war.AddAttacker(tag);
        else
            war.AddDefender(tag);
        CCountry* heir = tag.GetCountry();
        // If this country attacks, the old war's defenders defend in the new one too; if it
        // defends, the old attackers attack again.
        for (const CCountryTag& enemy : attacker ? parent.GetDefenders() : parent.GetAttackers()) {
            CCountry* country = enemy.GetCountry();
            if (heir != nullptr && country != nullptr) {
                // Set in both directions, as each country keeps its own relation entry for the
                // other.
                heir->GetRelation(enemy).SetLastWar(yesterday);
                country->GetRelation(tag).SetLastWar(yesterday);
            }
            if (attacker)
                war.AddDefender(enemy);
            else
                war.AddAttacker(enemy);
        }
        // Named last, when both sides are filled.
        war.MakeName(false, true);
    }
}

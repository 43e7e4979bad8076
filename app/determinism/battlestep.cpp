// Ninety days of a war on the sample world from a fixed seed: armies that
// meet in a province fight until one side retreats or is wiped out, fleets
// fight at sea, and armies besiege provinces, by phases and by assault.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"

#include <stdexcept>

namespace
{
// The draws, the combats (kind, place, day, duration, both sides' dice and
// losses) and every country's units (id, place, strength, morale).
void AddCombats(CDigest& digest)
{
    digest.AddInt(GetSystem()->GetRandomCount());
    for (const auto& combat : CCombatManager::GetInstance().GetCombats()) {
        digest.AddInt(combat->GetKind());
        digest.AddInt(combat->GetLocation());
        digest.AddInt(combat->GetDay());
        digest.AddInt(combat->GetDuration());
        for (const CCombatSide* side : {&combat->GetAttacker(), &combat->GetDefender()}) {
            digest.AddInt(side->GetDice());
            digest.AddInt(side->GetLosses().GetThousandths());
            digest.AddInt(side->GetUnits().GetCount());
        }
    }
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        for (const CUnit* unit : countries.GetCountry(index)->GetUnits()) {
            digest.AddInt(unit->GetId().GetNumber());
            digest.AddInt(unit->GetLocation());
            digest.AddInt(unit->GetTotalStrength().GetThousandths());
            digest.AddInt(unit->GetAverageMorale().GetThousandths());
        }
}


int32_t SeaNeighbour(const CMap& map, int32_t land)
{
    const CProvinceTemplate& place = *map.GetProvinceTemplate(land);
    for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
        if (place.GetNeighbourId(i) >= map.GetSeaStart())
            return place.GetNeighbourId(i);
    return 0;
}
} // namespace

void SampleBattlesAndSieges(SWorkloadContext& context)
{
    const CSampleWorld world(context, "battles and sieges");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    SetSeededSystem(12110);
    {
        CWorkloadGame game;
        game->SetInGame(true);
        const char* holders[] = {"ALD", "EAS"};
        for (int32_t id = 1; id <= 10; ++id) {
            CProvince& province = *map.GetProvince(id);
            const CCountryTag tag = GetCountryDatabase().FindTag(holders[(id - 1) / 5]);
            province.SetOwner(tag, game->GetDate(), false, false);
            province.SetController(tag, game->GetDate(), false);
        }
        CWar war;
        war.AddAttacker(GetCountryDatabase().FindTag("ALD"));
        war.AddDefender(GetCountryDatabase().FindTag("EAS"));

        // A battle in an eastern province, a siege by phases, one by
        // assault, and a fight at sea; every unit starts at full morale.
        const CFixedPoint morale = CFixedPoint::FromThousandths(3000);
        RaiseUnit("EAS", false, 6, "hoplites", 3, morale);
        RaiseUnit("ALD", false, 6, "hoplites", 5, morale);
        RaiseUnit("ALD", false, 7, "levy_spearmen", 6, morale);
        CUnit& stormers = RaiseUnit("ALD", false, 8, "hoplites", 6, morale);
        const int32_t sea = SeaNeighbour(map, 6);
        if (sea == 0)
            throw std::runtime_error("the sample province 6 has no sea beside it");
        RaiseUnit("EAS", true, sea, "triremes", 3, morale);
        RaiseUnit("ALD", true, sea, "triremes", 4, morale);
        CCombatManager& combats = CCombatManager::GetInstance();
        ForEachUnit([&combats](CUnit& unit) {
            if (CProvince* here = unit.GetLocationProvince())
                combats.UnitArrived(unit, *here);
        });
        if (CSiegeCombat* siege = stormers.GetSiege())
            siege->SetAssault(true);
        else
            throw std::runtime_error("the sample army does not besiege province 8");

        for (int32_t day = 1; day <= 90; ++day) {
            game->SetDate(CDate::FromHours(game->GetDate().GetHours() + CDate::kHoursPerDay));
            ForEachUnit([](CUnit& unit) { unit.DailyUpdate(); });
            combats.DailyUpdate();
            DeleteScheduledUnits();
            if (day % 30 == 0)
                AddCombats(context.digest);
        }
        if (map.GetProvince(8)->GetController().GetLetters() != "ALD")
            throw std::runtime_error("the assault on province 8 did not take it");
        CCombatManager::Destroy();
    }
    CFamilyDatabase::Destroy();
    DeleteSystem();
}

// A horde and a revolt on the sample world from a fixed seed.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/culture.h"
#include "game/definitions/unitcounters.h"
#include "game/map/province.h"
#include "game/military/combatmanager.h"
#include "game/military/hordes.h"
#include "game/military/revolts.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"

#include <map>
#include <stdexcept>

namespace
{
// Where the horde rises.
constexpr int32_t kSteppe = 13;

// The state the digest takes after each part: the draws, every province's
// owner, controller, civilization and buildings, every country's units.
void AddWorld(CDigest& digest, const CMap& map)
{
    digest.AddInt(GetSystem()->GetRandomCount());
    for (int32_t id = 1; id < map.GetSeaStart(); ++id) {
        const CProvince& province = *map.GetProvince(id);
        digest.AddInt(province.GetOwner().GetIndex());
        digest.AddInt(province.GetController().GetIndex());
        digest.AddInt(province.GetCivilizationValue().GetThousandths());
        digest.AddInt(province.CountBuildings());
        digest.AddInt(province.GetTotalPopulation().GetThousandths());
    }
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        for (const CUnit* unit : countries.GetCountry(index)->GetUnits()) {
            digest.AddInt(unit->GetId().GetNumber());
            digest.AddInt(unit->GetLocation());
            digest.AddInt(unit->GetTotalStrength().GetThousandths());
        }
}
} // namespace

// A horde rises in the steppe and roams the furnished sample world for 120
// days, each siege won on its third day; then Aldmoor's provinces revolt,
// and three years later the provinces still held by the rebels go their
// way. Each horde's block is written and read back on the way.
void SampleDisorder(SWorkloadContext& context)
{
    const CSampleWorld world(context, "disorder");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    SetSeededSystem(48005);
    SetNextHordeId(0);
    SetRebelCounter(1);
    {
        CWorkloadGame game;
        BuildTerritories();
        CCountry& barbarians = *GetCountryDatabase().FindTag("BAR").GetCountry();
        const CSubunitTypeDatabase& types = CSubunitTypeDatabase::GetInstance();
        barbarians.SetSubunitType(0, types.Find("levy_spearmen"));
        barbarians.SetSubunitType(2, types.Find("companion_cavalry"));
        CProvince& steppe = *map.GetProvince(kSteppe);
        steppe.SetController(CCountryTag(), game->GetDate(), false);
        steppe.SetOwner(CCountryTag(), game->GetDate(), false, false);
        steppe.SetBarbarianPower(CFixedPoint::FromThousandths(12000));

        CHordes hordes;
        CCombatManager& combats = CCombatManager::GetInstance();
        std::map<int32_t, int32_t> siegeDays;
        const auto day = [&] {
            game->SetDate(CDate::FromHours(game->GetDate().GetHours() + CDate::kHoursPerDay));
            hordes.DailyUpdate();
            MarchAllUnits();
            for (const auto& siege : std::vector(combats.GetSieges()))
                if (++siegeDays[siege->GetProvince()] >= 3) {
                    siegeDays.erase(siege->GetProvince());
                    combats.EndSiege(*map.GetProvince(siege->GetProvince()), true);
                }
        };
        hordes.SpawnHorde(steppe, barbarians.GetTag());
        for (int32_t count = 0; count < 120; ++count) {
            day();
            if (count % 30 == 29)
                for (const auto& horde : hordes.GetHordes())
                    WriteReadWrite(context, *horde, [] { return std::make_unique<CHorde>(); });
        }
        if (hordes.GetHordes().empty() || hordes.GetHordes().front()->GetProvinces().empty())
            throw std::runtime_error("the sample horde took no province");
        AddWorld(context.digest, map);

        CCountry& aldmoor = *GetCountryDatabase().FindTag("ALD").GetCountry();
        GetRevolts().CheckRevolts(aldmoor, 4000);
        for (int32_t count = 0; count < 5; ++count)
            day();
        AddWorld(context.digest, map);
        game->SetDate(CDate::FromHours(game->GetDate().GetHours() + 3 * 8760));
        GetRevolts().CheckRebelProvinces(aldmoor, true);
        AddWorld(context.digest, map);
    }
    CCombatManager::Destroy();
    CFamilyDatabase::Destroy();
    DeleteSystem();
}

// Armies and navies marching on the sample world from a fixed seed: their
// days and months as the countries run them, with boarding, sailing,
// landing, attrition and reinforcement.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"

#include <stdexcept>

namespace
{
// The draws, then every country's units by index: id, place, path left,
// progress and strength.
void AddUnits(CDigest& digest)
{
    digest.AddInt(GetSystem()->GetRandomCount());
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        for (const CUnit* unit : countries.GetCountry(index)->GetUnits()) {
            digest.AddInt(unit->GetId().GetNumber());
            digest.AddInt(unit->GetLocation());
            digest.AddInt(static_cast<int32_t>(unit->GetPath().size()));
            digest.AddInt(unit->GetMovementProgress().GetThousandths());
            digest.AddInt(unit->GetTotalStrength().GetThousandths());
        }
}


// The unit heads along the path search's way to the province.
void Order(CUnit& unit, int32_t province, bool replace)
{
    CPathFinder finder;
    CList<int32_t> path;
    const CProvince* start = unit.GetLocationProvince();
    const CProvince* goal = FindProvince(province);
    if (start != nullptr && goal != nullptr && finder.FindPath(CUnitPathView(unit), *start, *goal, path))
        unit.AddMovement(path, replace);
}
} // namespace

// 120 days of the sample world in which Aldmoor's armies march across its
// land and an army boards a fleet in its port, sails and lands, while a
// crowded province starves; the countries give the days and the months.
void SampleUnitMarch(SWorkloadContext& context)
{
    const CSampleWorld world(context, "unit march");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    SetSeededSystem(12107);
    {
        CWorkloadGame game;
        // Aldmoor holds the first five provinces and the first port.
        const CCountryTag aldmoor = GetCountryDatabase().FindTag("ALD");
        int32_t port = 0;
        for (int32_t id = 1; id < map.GetSeaStart() && port == 0; ++id)
            if (map.GetProvince(id)->GetPort() != nullptr)
                port = id;
        if (port == 0)
            throw std::runtime_error("the sample world has no port");
        for (const int32_t id : {1, 2, 3, 4, 5, port}) {
            CProvince& province = *map.GetProvince(id);
            province.SetOwner(aldmoor, game->GetDate(), false, false);
            province.SetController(aldmoor, game->GetDate(), false);
        }
        const int32_t sea = map.GetProvince(port)->GetPort()->GetSeaZone();

        CUnit& legion = RaiseUnit("ALD", false, 1, "hoplites", 3);
        CUnit& crowd = RaiseUnit("ALD", false, 2, "levy_spearmen", 12);
        CUnit& fleet = RaiseUnit("ALD", true, sea, "triremes", 4);
        CUnit& marines = RaiseUnit("ALD", false, port, "hoplites", 2);
        RaiseUnit("EAS", false, 6, "hoplites", 2);
        Order(legion, 5, true);
        Order(marines, sea, true);
        crowd.GetSubunits().front()->SetStrength(CFixedPoint::FromThousandths(600));

        for (int32_t day = 1; day <= 120; ++day) {
            game->SetDate(CDate::FromHours(game->GetDate().GetHours() + CDate::kHoursPerDay));
            ForEachUnit([](CUnit& unit) { unit.DailyUpdate(); });
            if (day % 30 == 0)
                ForEachUnit([](CUnit& unit) { unit.MonthlyUpdate(); });
            DeleteScheduledUnits();
            if (day == 20) {
                Order(fleet, port, true);
                Order(crowd, 3, true);
            }
            if (day == 19 && !marines.AsArmy()->IsEmbarked())
                throw std::runtime_error("the marines did not board their fleet");
            if (day % 40 == 0)
                AddUnits(context.digest);
        }
        if (legion.GetLocation() != 5 || marines.GetLocation() != port || marines.AsArmy()->IsEmbarked())
            throw std::runtime_error("the sample armies did not reach their goals");
        WriteReadWriteCountriesAndProvinces(context, map);
    }
    CCombatManager::Destroy();
    CFamilyDatabase::Destroy();
    DeleteSystem();
}

// A year of the countries' research and missions on the sample world: every
// day each country judges or picks its mission, every month it invests its
// research points in each technology.
#include "app/determinism/workloadtools.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/economy/mission.h"
#include "game/state/messagehandler.h"
#include "game/map/province.h"
#include "game/military/subunittype.h"

#include <algorithm>

namespace
{
// Feeds one country's state to the digest as bare values in a fixed order. Moving, adding or
// dropping a value here changes the digest even when the game plays out the same.
void AddCountry(CDigest& digest, const CCountry& country)
{
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
        const CTechnology& technology = *technologies.GetTechnologyByIndex(i);
        digest.AddInt(country.GetTechnology().GetLevel(technology));
        digest.AddInt(country.GetTechnology().GetProgress(technology).GetThousandths());
    }
    // The bound is inclusive, so the last category counts too. An empty category adds -1 rather
    // than nothing, which keeps the later values in their places.
    for (int32_t category = 0; category <= SUBUNIT_TRIREME; ++category) {
        const CSubunitType* type = country.GetSubunitType(category);
        digest.AddInt(type != nullptr ? type->GetIndex() : -1);
    }
    const CMission& mission = country.GetActiveMission();
    const std::string name = mission.GetTypeName();
    digest.Add(name.data(), name.size());
    digest.AddInt(mission.GetScopeCountry().GetIndex());
    // A mission whose scope has no province adds 0.
    digest.AddInt(mission.GetScope().GetProvince() != nullptr ? mission.GetScope().GetProvince()->GetId() : 0);
    digest.AddInt(mission.GetScope().GetSeed());
    digest.Add(country.GetLastMission().data(), country.GetLastMission().size());
    digest.AddInt(country.GetLastMissionCancel().GetHours());
}
} // namespace

void CountryYear(SWorkloadContext& context)
{
    const CSampleWorld world(context, "country year");
    const CMap& map = world.GetMap();
    FurnishSampleProvinces(map);
    // The seed is set before the game is built, so every draw from here on repeats from run to
    // run.
    SetSeededSystem(20261219);
    {
        // The game lives in this inner block so that it is gone before DeleteSystem runs.
        CWorkloadGame game;
        BuildTerritories();
        const CCountryDatabase& countries = GetCountryDatabase();
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        for (int32_t i = 0; i < countries.GetCount(); ++i)
            countries.GetCountry(i)->Refresh();
        CDigest& digest = context.digest;
        for (int32_t day = 0; day < 365; ++day) {
            // The month is read before the date moves on; going from 31 January to 1 February
            // makes newMonth true for that day alone.
            const int32_t month = game->GetDate().GetMonth();
            game->SetDate(CDate::FromHours(game->GetDate().GetHours() + 24));
            const bool newMonth = game->GetDate().GetMonth() != month;
            for (int32_t i = 1; i < countries.GetCount(); ++i) {
                CCountry& country = *countries.GetCountry(i);
                // Countries skipped here neither judge missions nor invest, but the monthly digest
                // below still takes them.
                if (!country.Exists() || !country.GetTag().IsNormalCountry())
                    continue;
                country.UpdateMission();
                if (!newMonth)
                    continue;
                // A month's points, spread over the technologies.
                const int32_t share = country.GetMonthlyResearchPoints().GetThousandths() /
                                      std::max(technologies.GetTechnologyCount(), 1);
                // The flat 25000 thousandths are added for each technology, so a country without
                // points still advances by 25 in each.
                for (int32_t t = 0; t < technologies.GetTechnologyCount(); ++t)
                    country.AdvanceTechnology(*technologies.GetTechnologyByIndex(t),
                                              CFixedPoint::FromThousandths(share + 25000));
            }
            if (!newMonth)
                continue;
            // The count of draws shows a run that drew more or fewer random numbers even if the
            // countries still agree.
            digest.AddInt(GetSystem()->GetRandomCount());
            for (int32_t i = 1; i < countries.GetCount(); ++i)
                AddCountry(digest, *countries.GetCountry(i));
        }
        // Only the number of messages taken counts, not their text.
        digest.AddInt(static_cast<int64_t>(CMessageHandler::GetInstance().TakePosted().size()));
    }
    DeleteSystem();
}

// Twenty years of a new game on the sample world, as the game state runs
// them day by day.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <stdexcept>

// The new game of the defines' start date from a fixed seed runs twenty
// years; then the date, the draws, every ruler and heir, and the save
// blocks of every country, province and living character go into the
// digest, each block written, read back and written again.
void SampleTwentyYears(SWorkloadContext& context)
{
    const CSampleWorld world(context, "twenty years");
    const CMap& map = world.GetMap();
    SetSystem(std::make_unique<CWinSystem>());
    RunHeadlessGame(GetDefines().GetStartDate(), 2024, 20 * 365);
    CDigest& digest = context.digest;
    digest.AddInt(GetGameState()->GetDate().GetHours());
    digest.AddInt(GetSystem()->GetRandomCount());
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        digest.AddInt(country.GetMonarch().GetId().GetNumber());
        for (const CIdRef& heir : country.GetHeirs())
            digest.AddInt(heir.GetId().GetNumber());
    }
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        WriteReadWrite(context, country, [&] {
            auto copy = std::make_unique<CCountry>(country.GetTag());
            copy->CreateRelations();
            return copy;
        });
    }
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        CProvince& province = *map.GetProvince(id);
        WriteReadWrite(context, province, [&] { return std::make_unique<CProvince>(id, province.GetName()); });
    }
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    if (families.GetLiving().GetCount() == 0)
        throw std::runtime_error("nobody lives after twenty years");
    for (const CCharacter* character : families.GetLiving())
        WriteReadWrite(context, *character, [] { return std::make_unique<CCharacter>(); });
    DestroyGameState();
    CFamilyDatabase::Destroy();
    DeleteSystem();
}

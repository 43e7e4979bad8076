// The sample events on the start world: every event's immediate block and
// options described and run in seeded scopes of the countries, provinces or
// characters of its kind.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/events/eventmanager.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Whether the event may happen, its chance within two days, then each block
// from the immediate one to the last option: its description, then the
// block run in the scope.
void RunEvent(CDigest& digest, const CEvent& event, CScope& scope)
{
    digest.AddInt(event.IsPossible(scope) ? 1 : 0);
    digest.AddFloat(event.GetMeanTimeToHappenChance(scope, 2));
    for (int32_t index = -1; index < static_cast<int32_t>(event.GetOptions().size()); ++index) {
        CScope described = scope;
        const std::string description = event.GetOptionDescription(described, index);
        digest.Add(description.data(), description.size());
        event.ExecuteOption(scope, index);
    }
}
} // namespace

// A new game of the defines' start date from a fixed seed; the sample
// events run country by country, province by province and character by
// character (each scope seeded by its place and the event's number), then
// the save blocks of every country, province and living character, and
// the draws, go into the digest.
void SampleEffects(SWorkloadContext& context)
{
    CSampleWorld world(context, "effects");
    const CMap& map = world.GetMap();
    SetSystem(std::make_unique<CWinSystem>());
    StartHeadlessGame(GetDefines().GetStartDate(), 2024);
    const int64_t draws = GetSystem()->GetRandomCount();
    CEventManager events;
    {
        const std::string path = (std::filesystem::path(context.dataFolder) / "events" / "sample_events.txt").string();
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), "sample_events.txt");
        events.LoadFile(reader, "events\\sample_events.txt");
    }
    if (events.GetCountryEvents().empty() || events.GetProvinceEvents().empty() || events.GetCharacterEvents().empty())
        throw std::runtime_error("the sample events lack a kind");

    CDigest& digest = context.digest;
    const CDate today = GetGameState()->GetDate();
    // The characters' blocks are written afterwards for those living now.
    std::vector<CCharacter*> living;
    for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        living.push_back(character);
    ForEachEventScope(events, map, today, [&](const CEvent& event, CScope& scope) { RunEvent(digest, event, scope); });

    WriteReadWriteCountriesAndProvinces(context, map);
    for (const CCharacter* character : living)
        WriteReadWrite(context, *character, [] { return std::make_unique<CCharacter>(); });
    digest.AddInt(GetSystem()->GetRandomCount() - draws);
    DestroyGameState();
    CFamilyDatabase::Destroy();
    DeleteSystem();
}

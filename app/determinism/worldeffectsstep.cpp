// Every event of the sample events folder on the start world: each event's
// immediate block and options described and run in seeded scopes of the
// countries, provinces or characters of its kind, with the history entries
// the blocks filed today.
#include "app/determinism/workloadtools.h"

#include "engine/platform/system.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/idref.h"
#include "game/definitions/defines.h"
#include "game/events/eventmanager.h"
#include "game/map/datedhistory.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace
{
// Each block from the immediate one to the last option: its description in
// a copy of the scope, then the block run in the scope.
void RunBlocks(CDigest& digest, const CEvent& event, CScope& scope)
{
    for (int32_t index = -1; index < static_cast<int32_t>(event.GetOptions().size()); ++index) {
        CScope described = scope;
        const std::string description = event.GetOptionDescription(described, index);
        digest.Add(description.data(), description.size());
        event.ExecuteOption(scope, index);
    }
}

// The entries the history holds under today's date, key and value.
void AddTodaysEntries(CDigest& digest, const CDatedHistory& history)
{
    for (const CHistoryBlock& block : history.GetBlocks()) {
        if (block.GetDate() != GetToday())
            continue;
        for (const CHistoryChange& entry : block.GetEntries()) {
            digest.AddInt(entry.GetKeyId());
            std::visit(
                [&digest](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::string>)
                        digest.Add(value.data(), value.size());
                    else if constexpr (std::is_same_v<T, int32_t>)
                        digest.AddInt(value);
                    else
                        digest.AddInt(value.GetThousandths());
                },
                entry.GetValue());
        }
    }
}
} // namespace

// A new game of the defines' start date from a fixed seed with the events
// the world loads from its folder; they run country by country, province by
// province and character by character (each scope seeded by its place and
// the event's number). Then today's history entries of every country and
// province, their save blocks and those of every living character, and the
// draws go into the digest.
void SampleWorldEffects(SWorkloadContext& context)
{
    // The system lists the event files the world loads.
    SetSystem(std::make_unique<CWinSystem>());
    CSampleWorld world(context, "effects II");
    const CMap& map = world.GetMap();
    StartHeadlessGame(GetDefines().GetStartDate(), 2024);
    const int64_t draws = GetSystem()->GetRandomCount();
    const CEventManager& events = GetEventManager();
    if (events.GetCountryEvents().empty() || events.GetProvinceEvents().empty() || events.GetCharacterEvents().empty())
        throw std::runtime_error("the sample events lack a kind");

    CDigest& digest = context.digest;
    const CDate today = GetGameState()->GetDate();
    ForEachEventScope(events, map, today, [&](const CEvent& event, CScope& scope) { RunBlocks(digest, event, scope); });
    GetGameState()->DeletePendingUnits();

    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        AddTodaysEntries(digest, countries.GetCountry(index)->GetHistory());
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        AddTodaysEntries(digest, map.GetProvince(id)->GetHistory());
    WriteReadWriteCountriesAndProvinces(context, map);
    for (const CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
        WriteReadWrite(context, *character, [] { return std::make_unique<CCharacter>(); });
    digest.AddInt(GetSystem()->GetRandomCount() - draws);
    DestroyGameState();
    CFamilyDatabase::Destroy();
    DeleteSystem();
}

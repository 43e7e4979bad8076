// Every event of the sample events folder on the start world: each event's
// immediate block and options described and run in seeded scopes of the
// countries, provinces or characters of its kind, with the history entries
// the blocks filed today.
#include "app/determinism/workloadtools.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/system.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/idref.h"
#include "game/definitions/defines.h"
#include "game/events/eventmanager.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <memory>
#include <stdexcept>
#include <string>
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

// The statements the history holds under today's date, each by its keyword
// and the text it writes.
void AddTodaysEntries(CDigest& digest, const CHistoryEntry& history)
{
    const CDate today = GetToday();
    history.ForEachStatement([&](const CHistoryEntry& entry) {
        if (entry.GetDate() != today)
            return;
        digest.AddInt(entry.GetToken());
        CByteBuffer buffer;
        {
            CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
            entry.WriteBlock(writer);
        }
        digest.Add(buffer.GetBytes().data(), buffer.GetBytes().size());
    });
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

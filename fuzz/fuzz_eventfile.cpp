// Reads any bytes as an event file on the sample world, then, for every
// event read, tests its trigger and chance, and describes and runs its
// immediate block and every option (and an index past the last) in a scope
// of a country, a province and a character of its own.
#include "fuzz/sampleworld.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/directorysettings.h"
#include "game/events/eventmanager.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"
#include "game/state/worlddatabases.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The sample world, loaded once, with its province table installed.
const CMap& SampleWorld()
{
    static const CMap& map = []() -> const CMap& {
        const CMap& loaded = LoadSampleWorldCopy("eventfile");
        GetGameState()->SetProvinces();
        return loaded;
    }();
    return map;
}

void Exercise(const CEvent& event, CScope& scope)
{
    const bool possible = event.IsPossible(scope);
    Require(possible == event.IsPossible(scope));
    const float chance = event.GetMeanTimeToHappenChance(scope, 2);
    Require(chance >= 0.0f && chance <= 1.0f);
    const int32_t count = static_cast<int32_t>(event.GetOptions().size());
    for (int32_t index = -1; index <= count; ++index) {
        CScope described = scope;
        CScope again = scope;
        Require(event.GetOptionDescription(described, index) == event.GetOptionDescription(again, index));
        event.ExecuteOption(scope, index);
    }
    for (const auto& option : event.GetOptions()) {
        option->GetAiChance(scope);
        option->GetConcernedCharacters(scope);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CMap& map = SampleWorld();
    CByteBuffer buffer(std::vector<uint8_t>(data, data + size));
    CEventManager events;
    {
        CScriptReader reader(std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
                             "fuzz input");
        events.LoadFile(reader, "events\\fuzz.txt");
    }
    // The fixture's own character, and a country and a province of the map.
    CCharacter character;
    const CCountryDatabase& countries = GetCountryDatabase();
    const CCountryTag tag = countries.GetCountry(countries.GetCount() > 1 ? 1 : 0)->GetTag();
    character.SetCountryTag(tag);
    int32_t seed = 0;
    for (const CEventManager::TEventList* list :
         {&events.GetCountryEvents(), &events.GetProvinceEvents(), &events.GetCharacterEvents()})
        for (const auto& event : *list) {
            CScope scope(++seed);
            scope.SetThis(tag);
            scope.SetProvince(map.GetProvinceCount() > 1 ? map.GetProvince(1 + seed % (map.GetProvinceCount() - 1)) : nullptr);
            scope.SetCharacter(&character);
            Exercise(*event, scope);
        }
    return 0;
}

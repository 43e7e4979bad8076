// Reads any bytes as the statements of a condition block, on the sample
// world, then tests the block and explains it in a scope of every country
// (with a province, a character, or neither), walks it for a computer
// player's goals and for a character's ambitions, and registers an
// invention with it.
#include "fuzz/sampleworld.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/invention.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"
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
        const CMap& loaded = LoadSampleWorldCopy("conditions");
        GetGameState()->SetProvinces();
        return loaded;
    }();
    return map;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CMap& map = SampleWorld();
    CByteBuffer buffer(std::vector<uint8_t>(data, data + size));
    CTriggerAnd block;
    {
        CScriptReader reader(std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
                             "fuzz input");
        reader.Read(block);
    }
    CCharacter character;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CCountryTag tag = countries.GetCountry(index)->GetTag();
        CScope scope(index);
        scope.SetThis(tag);
        for (int32_t form = 0; form < 3; ++form) {
            // Neither, a province of the map, the character.
            scope.SetProvince(form == 1 ? map.GetProvince(1 + index % (map.GetProvinceCount() - 1)) : nullptr);
            scope.SetCharacter(form == 2 ? &character : nullptr);
            const bool holds = block.Evaluate(scope);
            Require(holds == block.Evaluate(scope));
            block.GetChildrenTooltip(scope, false, 0);
            block.GetChildrenTooltip(scope, true, 1);
            CAIStrategy strategy;
            strategy.SetOwner(tag);
            block.CollectAIGoals(strategy, scope, false, 600);
            block.CollectAIGoals(strategy, scope, true, 3);
            block.CollectCharacterAmbitions(character, scope, false, 100);
        }
    }
    const CTechnologyDatabase& technology = GetTechnologyDatabase();
    if (technology.GetInventionCount() > 0)
        block.RegisterInventionInTree(technology.GetInventionByIndex(0));
    return 0;
}

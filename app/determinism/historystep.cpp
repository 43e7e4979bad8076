// The history of the sample world replayed: to the start, back to the year
// 2 and forward again; the save blocks of every province, country and
// character and the relations in force go into the digest at each end,
// which must agree.
#include "app/determinism/workloadtools.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/system.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/history/historydatabase.h"
#include "game/history/historyentry.h"
#include "game/map/map.h"
#include "game/map/province.h"

#include <map>
#include <memory>
#include <string>

namespace
{
// The object's save statements.
std::string Statements(const CPersistent& object)
{
    CByteBuffer buffer;
    {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
        object.Write(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// What a replay may change; the two ends of a step must give the same.
std::string World(const CMap& map)
{
    std::string text;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        text += Statements(*map.GetProvince(id));
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        text += Statements(*countries.GetCountry(index));
    text += Statements(GetDiplomacy());
    // The characters by id, whichever list they stand in.
    std::map<uint32_t, const CCharacter*> characters;
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    for (const CList<CCharacter*>* list : {&families.GetLiving(), &families.GetPending(), &families.GetDead()})
        for (const CCharacter* character : *list)
            characters[character->GetId().GetNumber()] = character;
    for (const auto& [number, character] : characters)
        text += Statements(*character);
    return text;
}
} // namespace

void SampleHistoryReplay(SWorkloadContext& context)
{
    SetSystem(std::make_unique<CWinSystem>());
    {
        const CSampleWorld world(context, "history");
        CWorkloadGame game;
        // The game's provinces stand first, as a new game sets them.
        game->SetProvinces();
        CHistoryDatabase& history = GetHistoryDatabase();
        history.Reset();
        history.Load("history", "", MOD_MODE_NONE);
        const CDate start = GetDefines().GetStartDate();
        history.Execute(g_historyBeforeStart, g_historyYearTwo);
        history.Execute(g_historyYearTwo, start);
        const std::string atStart = World(world.GetMap());
        history.Execute(start, g_historyYearTwo);
        const std::string atYearTwo = World(world.GetMap());
        history.Execute(g_historyYearTwo, start);
        const std::string again = World(world.GetMap());
        for (const std::string* text : {&atStart, &atYearTwo, &again})
            context.digest.Add(text->data(), text->size());
        context.digest.AddInt(again == atStart ? 1 : 0);
        history.Reset();
        GetDiplomacy().DeleteRelations();
        g_diplomacy.Destroy();
        CFamilyDatabase::Destroy();
    }
    DeleteSystem();
}

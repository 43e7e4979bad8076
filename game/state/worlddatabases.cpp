#include "game/state/worlddatabases.h"

#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/economy/mission.h"
#include "game/map/map.h"
#include "game/military/subunittypedatabase.h"
#include "game/definitions/graphicalculturetype.h"

#include <memory>
#include <string>

namespace
{
// A reader over a file of the common folder (the mod's when it has one).
std::unique_ptr<CScriptReader> OpenCommon(const std::string& file)
{
    return std::make_unique<CScriptReader>(
        std::make_unique<CTextTokenSource>(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\" + file)),
        "UNNAMED_SESSION");
}
} // namespace

CMap& LoadWorldDatabases(IMapGraphics* graphics)
{
    GetDefines().Load(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\defines.txt"));
    GetGraphicalCultureTypeDatabase().Load(*OpenCommon("graphicalculturetype.txt"));
    BuildModifierKinds();
    CTechnologyDatabase& technology = GetTechnologyDatabase();
    technology.Load(*OpenCommon("technology.txt"));
    const std::vector<std::string> technologies = technology.GetTechnologyNames();
    GetModifierDatabase().LoadStaticModifiers(*OpenCommon("static_modifiers.txt"), technologies);
    GetModifierDatabase().LoadStaticModifiers(*OpenCommon("event_modifiers.txt"), technologies);
    GetCultureDatabase().Load(*OpenCommon("cultures.txt"));
    GetReligionDatabase().Load(*OpenCommon("religion.txt"));
    GetBuildingDatabase().Load(*OpenCommon("buildings.txt"));
    GetTradeGoodsDatabase().Load(*OpenCommon("tradegoods.txt"));
    GetIdeaDatabase().Load(*OpenCommon("ideas.txt"));
    GetGovernmentDatabase().Load(*OpenCommon("governments.txt"));
    technology.LoadTechnologyFiles();
    CCountryDatabase& countries = GetCountryDatabase();
    countries.Load(*OpenCommon("countries.txt"));
    countries.LoadColors(*OpenCommon("country_colors.txt"));
    CTraitDatabase::GetInstance().Load(*OpenCommon("traits.txt"));
    GetOmenDatabase().Load(*OpenCommon("omens.txt"));
    CMap& map = *CreateMap(graphics);
    CTitleDatabase::GetInstance().Load(*OpenCommon("titles.txt"));
    GetGovernmentDatabase().LoadOfficeTerms(*OpenCommon("officeterms.txt"));
    CObjectiveDatabase::GetInstance().Load(*OpenCommon("objectives.txt"));
    technology.LoadInventions();
    GetTriggeredModifierDatabase().Load(*OpenCommon("triggered_modifiers.txt"));
    GetMissionDatabase().Load();
    return map;
}

void UnloadWorldDatabases()
{
    DestroyMissionDatabase();
    ClearTerritoryGroups();
    ClearTerritories();
    DestroyTriggeredModifierDatabase();
    CObjectiveDatabase::Destroy();
    CTitleDatabase::Destroy();
    DestroyMap();
    DestroyOmenDatabase();
    CTraitDatabase::Destroy();
    DestroyCountryDatabase();
    CSubunitTypeDatabase::DestroyInstance();
    DestroyTechnologyDatabase();
    DestroyGovernmentDatabase();
    DestroyIdeaDatabase();
    DestroyTradeGoodsDatabase();
    DestroyBuildingDatabase();
    DestroyReligionDatabase();
    DestroyCultureDatabase();
    DestroyModifierDatabase();
    ClearModifierKinds();
    FreeGraphicalCultureTypeDatabase();
    DestroyDefines();
}

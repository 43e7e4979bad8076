/*
 * Fills the world's global databases from the text files of the common folder, creates the map
 * between them, and tears everything down again. The order of the calls is the substance of the
 * code: a database is loaded after those whose content it is given or refers to, and technology is
 * filled in three phases spread over the sequence. LoadWorldDatabases runs the whole chain, while
 * a caller may also take its three parts one by one. The results live in the databases' own global
 * instances; only the map is handed back, as a reference. UnloadWorldDatabases ends the lives of
 * all of them, users before what they use.
 */
#include "game/state/worlddatabases.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/character/family.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/economy/decision.h"
#include "game/economy/mission.h"
#include "game/events/eventmanager.h"
#include "game/events/onactiondatabase.h"
#include "game/history/historydatabase.h"
#include "game/map/map.h"
#include "game/map/mapservices.h"
#include "game/military/subunittypedatabase.h"
#include "game/script/triggerfactory.h"

#include <memory>
#include <string>

namespace
{
// A reader over a file of the common folder (the mod's when it has one).
std::unique_ptr<CScriptReader> OpenCommon(const std::string& file)
{
    // The reader owns its token source. Callers dereference the returned pointer within the call,
    // so the reader lives until the loader returns and is destroyed right after; a loader must not
    // keep a reference to it. The name gets a leading backslash here, so callers pass it bare, as
    // in "cultures.txt".
    return std::make_unique<CScriptReader>(
        std::make_unique<CTextTokenSource>(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\" + file)),
        "UNNAMED_SESSION");
}

// Called after a step's loader has returned, so when a loader throws, its line is missing and the
// last line written names an earlier step.
void LogStep(const char* text)
{
    TARN_LOG(LOG_SETUP) << text << "\n";
}

// The loading screen with the text of the key, when there is a screen.
void ShowLoadingText(IMapGraphics* graphics, const char* key)
{
    if (graphics != nullptr)
        graphics->DrawLoadingScreen(GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat()));
}
} // namespace

void LoadDefines()
{
    GetDefines().Load(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\defines.txt"));
}

void LoadGraphicalCultureTypes()
{
    GetGraphicalCultureTypeDatabase().Load(*OpenCommon("graphicalculturetype.txt"));
}

// Loads everything but the defines and the graphical culture types, which have to be loaded
// before. Null graphics skip the loading texts and are passed on to CreateMap.
CMap& LoadDatabases(IMapGraphics* graphics)
{
    const long double start = GetSystem()->GetTime();
    ShowLoadingText(graphics, "LOADING_DATABASES");
    // The definitions read their conditions through the world's factory.
    InstallTriggerFactory();
    BuildModifierKinds();
    CTechnologyDatabase& technology = GetTechnologyDatabase();
    technology.Load(*OpenCommon("technology.txt"));
    LogStep("TechnologyDatabase Phase #1 Initialized");
    // Taken after the first phase has read technology.txt, because both modifier files below are
    // loaded with these names.
    const std::vector<std::string> technologies = technology.GetTechnologyNames();
    GetModifierDatabase().LoadStaticModifiers(*OpenCommon("static_modifiers.txt"), technologies);
    LogStep("Static Modifiers Initialized");
    GetModifierDatabase().LoadStaticModifiers(*OpenCommon("event_modifiers.txt"), technologies);
    LogStep("Event Modifiers Initialized");
    GetCultureDatabase().Load(*OpenCommon("cultures.txt"));
    LogStep("CultureDatabase Initialized");
    GetReligionDatabase().Load(*OpenCommon("religion.txt"));
    LogStep("ReligionDatabase Initialized");
    GetBuildingDatabase().Load(*OpenCommon("buildings.txt"));
    LogStep("BuildingDatabase Initialized");
    GetTradeGoodsDatabase().Load(*OpenCommon("tradegoods.txt"));
    LogStep("TradeGoodsDatabase Initialized");
    GetIdeaDatabase().Load(*OpenCommon("ideas.txt"));
    LogStep("IdeaDatabase Initialized");
    GetGovernmentDatabase().Load(*OpenCommon("governments.txt"));
    LogStep("GovernmentDatabase Initialized");
    // The second phase, on the same database object that was loaded at the top; the inventions
    // follow as the third phase, after the map and the objectives.
    technology.LoadTechnologyFiles();
    LogStep("TechnologyDatabase Phase #2 Initialized");
    CCountryDatabase& countries = GetCountryDatabase();
    countries.Load(*OpenCommon("countries.txt"));
    countries.LoadColors(*OpenCommon("country_colors.txt"));
    LogStep("CountryDatabase Initialized");
    CTraitDatabase::GetInstance().Load(*OpenCommon("traits.txt"));
    LogStep("Traits Modifiers Initialized");
    GetOmenDatabase().Load(*OpenCommon("omens.txt"));
    LogStep("Omens Modifiers Initialized");
    // The time covers the steps from the trigger factory up to the omens; the map and what follows
    // it are not in it.
    TARN_LOG(LOG_TIMING) << "Loading Databases <" << GetSystem()->GetTime() - start << ">\n";

    ShowLoadingText(graphics, "INIT_MAP_LOGIC");
    // The caller gets a reference without ownership: the map stays until DestroyMap, so the
    // reference must not be used after UnloadWorldDatabases.
    CMap& map = *CreateMap(graphics);
    LogStep("Map Initialized");
    CTitleDatabase::GetInstance().Load(*OpenCommon("titles.txt"));
    LogStep("Titles Modifiers Initialized");
    // The office terms go into the government database that governments.txt has already filled, so
    // this step has to stay behind that load.
    GetGovernmentDatabase().LoadOfficeTerms(*OpenCommon("officeterms.txt"));
    LogStep("OfficeTerms Initialized");
    GetOnActionDatabase().Load(*OpenCommon("on_actions.txt"));
    LogStep("OnActions Initialized");
    CObjectiveDatabase::GetInstance().Load(*OpenCommon("objectives.txt"));
    LogStep("Objectives Initialized");
    technology.LoadInventions();
    LogStep("TechnologyDatabase Phase #3 Initialized");
    GetTriggeredModifierDatabase().Load(*OpenCommon("triggered_modifiers.txt"));
    LogStep("Triggered Modifiers Initialized");
    // Missions and decisions are given no reader from here, and they write no set-up line.
    GetMissionDatabase().Load();
    GetDecisionDatabase().Load();
    // The events last: their conditions and effects name what the
    // databases hold.
    GetEventManager().Load();
    LogStep("Events Initialized");
    return map;
}

CMap& LoadWorldDatabases(IMapGraphics* graphics)
{
    LoadDefines();
    LoadGraphicalCultureTypes();
    return LoadDatabases(graphics);
}

// Runs broadly against the loading order, so that an object is gone before the things it points
// to. Whoever moves a call must keep that rule. The map reference from LoadDatabases ends here
// too.
void UnloadWorldDatabases()
{
    // The characters go first: their posts, titles and lists point into
    // the countries, titles and technologies below.
    CFamilyDatabase::Destroy();
    // The histories point to the provinces and countries.
    DestroyHistoryDatabase();
    // Events were loaded last because they name entries of the other databases, so they go before
    // those databases do.
    DestroyEventManager();
    DestroyOnActionDatabase();
    DestroyMissionDatabase();
    DestroyDecisionDatabase();
    // LoadDatabases does not load the territories itself, yet they are cleared here, while the map
    // and the countries still exist.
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
    // One call ends what three loading phases filled; likewise the office terms go with the
    // governments.
    DestroyTechnologyDatabase();
    DestroyGovernmentDatabase();
    DestroyIdeaDatabase();
    DestroyTradeGoodsDatabase();
    DestroyBuildingDatabase();
    DestroyReligionDatabase();
    DestroyCultureDatabase();
    DestroyModifierDatabase();
    // The kinds were built before any modifier was read, so they are cleared only after the
    // modifier database is gone.
    ClearModifierKinds();
    FreeGraphicalCultureTypeDatabase();
    DestroyDefines();
}

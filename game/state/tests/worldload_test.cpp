// The whole sample world in the application's order of loading: every
// database of the definitions, the countries, the characters' types, the map
// in its place, the missions and the decisions. Nothing may log an error but the one the
// sample cultures are known for.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/directorysettings.h"
#include "game/economy/decision.h"
#include "game/economy/mission.h"
#include "game/definitions/defines.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/state/headlessgame.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
using statetest::WorldTest;

TEST_F(WorldTest, TheSampleWorldLoadsInTheApplicationsOrderWithoutErrors)
{
    const CMap& map = LoadWorld();
    // The culture loader reports the null group, which has no barbarian
    // names, on every load; the sample events hold one fired only by
    // scripts, without texts or options, which is reported as it is kept.
    EXPECT_EQ(m_log->ErrorLines(),
              (std::vector<std::string>{"Not enough barbarian tags for 'noculturegroup'. Add more to cultures.txt\n",
                                        "Event #6004 is missing a title in events\\sample_events.txt\n",
                                        "Event #6004 is missing a desc in events\\sample_events.txt\n",
                                        "Event #6004 has no options in events\\sample_events.txt\n"}));
    EXPECT_EQ(map.GetProvinceCount(), 43);
    // The null country, the rebels, pirates and barbarians and the five
    // countries of the sample world.
    EXPECT_EQ(GetCountryDatabase().GetCount(), 9);
    EXPECT_EQ(m_screen.drawn,
              (std::vector<std::string>{"Loading the databases", "Making the map", "Calculating paths..."}));
    // The null type and the sample's five.
    EXPECT_EQ(GetMissionDatabase().GetTypes().size(), 6u);
    // The null decision and the sample's four decisions and two laws.
    EXPECT_EQ(GetDecisionDatabase().GetDecisions().size(), 5u);
    EXPECT_EQ(GetDecisionDatabase().GetLaws().size(), 3u);
    EXPECT_NE(GetDecisionDatabase().GetDecision("lex_mercatoria"), nullptr);
}

// The step lines of the set-up log and the timing line, in the loading order.
TEST_F(WorldTest, EveryStepLogsItsLineInTheLoadingOrder)
{
    LoadWorld();
    std::vector<std::string> steps;
    for (const auto& [channel, text] : m_log->lines)
        if ((channel == LOG_SETUP && text.find(" Initialized") != std::string::npos) ||
            (channel == LOG_TIMING && text.rfind("Loading Databases <", 0) == 0))
            steps.push_back(channel == LOG_TIMING ? text.substr(0, text.find('<') + 1) : text);
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "TechnologyDatabase Phase #1 Initialized\n",
                         "Static Modifiers Initialized\n",
                         "Event Modifiers Initialized\n",
                         "CultureDatabase Initialized\n",
                         "ReligionDatabase Initialized\n",
                         "BuildingDatabase Initialized\n",
                         "TradeGoodsDatabase Initialized\n",
                         "IdeaDatabase Initialized\n",
                         "GovernmentDatabase Initialized\n",
                         "TechnologyDatabase Phase #2 Initialized\n",
                         "CountryDatabase Initialized\n",
                         "Traits Modifiers Initialized\n",
                         "Omens Modifiers Initialized\n",
                         "Loading Databases <",
                         "Map Initialized\n",
                         "Titles Modifiers Initialized\n",
                         "OfficeTerms Initialized\n",
                         "OnActions Initialized\n",
                         "Objectives Initialized\n",
                         "TechnologyDatabase Phase #3 Initialized\n",
                         "Triggered Modifiers Initialized\n",
                         "Events Initialized\n",
                     }));
}

// A mod that extends the common folder with one file: that file comes from
// the mod, every other from the base game.
TEST_F(WorldTest, AModExtendingTheCommonFolderGivesOnlyItsOwnFiles)
{
    std::filesystem::create_directories("mod/cultured/common");
    {
        std::ofstream mod("mod/cultured.mod");
        mod << "name = \"Cultured\"\nextend = common\n";
        std::ifstream base("common/cultures.txt");
        std::ofstream cultures("mod/cultured/common/cultures.txt");
        cultures << base.rdbuf()
                 << "\nmodded_group = {\n    culture = { moddish }\n    graphical_culture = romangfx\n}\n";
    }
    ASSERT_TRUE(GetDirectorySettings().LoadMod("cultured"));
    LoadWorld();
    EXPECT_NE(&GetCultureDatabase().GetCultureGroup("modded_group"), &GetNoCultureGroup());
    // The base folder's other files: the whole world as without the mod.
    EXPECT_EQ(GetCountryDatabase().GetCount(), 9);
    EXPECT_EQ(GetMissionDatabase().GetTypes().size(), 6u);
}
} // namespace

// A character who leads a technology frees his post in his country when he
// goes: the world's unloading lets the characters go before the countries
// and technologies they point to (ASan finds the use after free otherwise).
TEST_F(WorldTest, UnloadingTheWorldLetsTheCharactersGoBeforeTheCountriesTheyServe)
{
    LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), 7);
    CCountry& country = *GetCountryDatabase().FindTag("EAS").GetCountry();
    const CTechnology* technology = GetTechnologyDatabase().GetTechnologyByIndex(0);
    ASSERT_NE(technology, nullptr);
    CCharacter* leader = nullptr;
    for (const CIdRef& reference : country.GetCharacters())
        if (CCharacter* character = FindCharacter(reference); character != nullptr && !character->HasJob())
            leader = character;
    ASSERT_NE(leader, nullptr);
    leader->SetJob(std::make_unique<CCountryJob>(*leader, country.GetTag(), *technology, GetToday()));
    country.SetTechLeader(*technology, MakeCharacterRef(*leader));
    const CId id = leader->GetId();
    DestroyGameState();
    UnloadWorldDatabases();
    // The next game's world.
    LoadWorld();
    EXPECT_EQ(FindCharacter(CCharacterRef(id, std::string())), nullptr);
}


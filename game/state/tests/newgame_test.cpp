// A new game on the sample world: the provinces and people its history gives
// at the start date, the game state as the running game's link, and the
// days run by the clock's daily ticks through the session, which are the
// days a run without a screen makes.
#include "game/state/tests/worldsupport.h"

#include "engine/graphics/color.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/session/commandregistry.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/military/war.h"
#include "game/definitions/building.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/directorysettings.h"
#include "game/history/historydatabase.h"
#include "game/history/historyentry.h"
#include "game/history/provincehistory.h"
#include "game/map/construction.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/hordes.h"
#include "game/state/gamestate.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

int32_t Civilization(int32_t id)
{
    return GetMap()->GetProvince(id)->GetCivilizationValue().GetThousandths();
}

TEST_F(WorldTest, ANewGameTakesTheProvincesAndPeopleOfItsHistory)
{
    LoadWorld();
    m_log->lines.clear();
    const CDate start = GetDefines().GetStartDate();
    // The game as its history leaves it, before it is entered (whose first
    // month moves the provinces on).
    GetSystem()->SetRandomSeed(7);
    GetSystem()->SetRandomCount(0);
    SeedGlobalRandom();
    CGameState* game = GetGameState();
    game->StartNewGame(start);

    EXPECT_EQ(GetGameLink(), game);
    EXPECT_TRUE(game->IsInGame());
    EXPECT_EQ(game->GetDate(), start);
    EXPECT_EQ(game->GetProvinceCount(), GetMap()->GetProvinceCount());
    EXPECT_EQ(game->GetProvince(42), GetMap()->GetProvince(42));
    EXPECT_EQ(game->GetProvince(43), nullptr);
    EXPECT_EQ(game->GetProvince(-1), nullptr);
    ASSERT_NE(game->GetHordes(), nullptr);
    EXPECT_EQ(game->GetHordes()->GetFreeBarbarianTag(), Tag("BAR"));

    // Owners, cores, people and the civilization of the block dated before
    // the start.
    const CProvince& aldmoor = *FindProvince(1);
    EXPECT_EQ(aldmoor.GetOwner(), Tag("ALD"));
    EXPECT_EQ(aldmoor.GetController(), Tag("ALD"));
    EXPECT_TRUE(aldmoor.IsCore(Tag("ALD")));
    EXPECT_GT(aldmoor.GetTotalPopulation().GetThousandths(), 0);
    EXPECT_EQ(Civilization(1), 43000);
    EXPECT_EQ(FindProvince(13)->GetBarbarianPower().GetThousandths(), 2000);
    EXPECT_FALSE(GetMap()->GetProvince(10)->GetOwner().IsValid());
    for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"}) {
        SCOPED_TRACE(letters);
        const CCountry& country = *Tag(letters).GetCountry();
        EXPECT_TRUE(country.Exists());
        EXPECT_TRUE(game->IsAIControlled(country.GetTag()));
        // The historical members and those the court took in.
        EXPECT_GE(country.GetCharacters().size(), 8u);
        EXPECT_FALSE(country.GetHeirs().empty());
    }
    // Who died before the start is dead; nobody else is.
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    ASSERT_EQ(families.GetDead().GetCount(), 1);
    EXPECT_EQ(families.GetDead().GetHead()->GetValue()->GetId().GetNumber(), 13u);
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());

    game->SetController(Tag("EAS"), CGameState::CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(game->GetPlayerTagIndex(), Tag("EAS").GetIndex());
    EXPECT_FALSE(game->IsAIControlled(Tag("EAS")));
    game->SetController(Tag("EAS"), CGameState::CONTROLLER_COMPUTER);
    EXPECT_EQ(game->GetPlayerTagIndex(), -1);
}

TEST_F(WorldTest, EnteringANewGameMansEveryFortAndGivesEveryCountryItsCourtPosts)
{
    LoadWorld();
    StartHeadlessPlay(GetDefines().GetStartDate(), 7);
    CGameState* game = GetGameState();
    int32_t forts = 0;
    for (int32_t id = 1; id < game->GetProvinceCount(); ++id) {
        const CProvince* province = game->GetProvince(id);
        if (province == nullptr || province->GetMaxGarrison().GetThousandths() == 0)
            continue;
        ++forts;
        EXPECT_EQ(province->GetGarrison(), province->GetMaxGarrison()) << id;
    }
    EXPECT_GT(forts, 0);
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        EXPECT_EQ(static_cast<int32_t>(countries.GetCountry(index)->GetPostHolders().size()),
                  CTitleDatabase::GetInstance().GetCourtierCount())
            << countries.GetCountry(index)->GetTag().GetLetters();
}

TEST_F(WorldTest, RebelsWhoHoldAProvinceAsTheGameIsEnteredHoldItFromTheStart)
{
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    PrepareHeadlessGame(start, 7);
    CProvince& province = *FindProvince(1);
    const CDate taken("470.1.1");
    province.SetController(Tag("REB"), taken, true);
    // The history's entry of the rebels' control, with its block.
    const auto rebelEntry = [&province]() -> std::pair<const CHistoryEntry*, const CHistoryEntry*> {
        for (const CHistoryEntry::Pointer& block : province.GetHistory().GetChildren())
            for (const CHistoryEntry::Pointer& entry : block->GetChildren())
                if (const auto* controller = dynamic_cast<const CProvinceHistoryOwner*>(entry.get());
                    controller != nullptr && controller->GetToken() == KEYWORD_CONTROLLER &&
                    controller->GetTag() == Tag("REB"))
                    return {block.get(), entry.get()};
        return {nullptr, nullptr};
    };
    ASSERT_NE(rebelEntry().second, nullptr);
    EXPECT_EQ(rebelEntry().second->GetDate(), taken);
    GetGameState()->EnterGame();
    const auto [block, entry] = rebelEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetDate(), start);
    EXPECT_EQ(block->GetDate(), start);
}

TEST_F(WorldTest, AnArmyThatStandsWhereItsCountryMayNotGoIsToLeaveAsTheGameIsEntered)
{
    LoadWorld();
    PrepareHeadlessGame(GetDefines().GetStartDate(), 7);
    // An army of Aldmoor in a province of another country, at peace and
    // without access.
    const CProvince* foreign = nullptr;
    for (int32_t id = 1; id < GetMap()->GetSeaStart() && foreign == nullptr; ++id)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->IsLand() &&
                                                          province->GetOwner().IsValid() &&
                                                          !(province->GetOwner() == Tag("ALD")) &&
                                                          !Tag("ALD").GetCountry()->CanEnterProvince(*province))
            foreign = province;
    ASSERT_NE(foreign, nullptr);
    auto made = std::make_unique<CArmy>(CId());
    auto regiment = std::make_unique<CRegiment>(CId());
    regiment->SetType(CSubunitTypeDatabase::GetInstance().Find("levy_spearmen"));
    made->AddSubunit(std::move(regiment));
    CUnit& army = *made;
    Tag("ALD").GetCountry()->AddUnit(std::move(made));
    army.SetLocation(foreign->GetId());
    ASSERT_FALSE(army.IsExpelled());
    GetGameState()->EnterGame();
    EXPECT_TRUE(army.IsExpelled());
}

TEST_F(WorldTest, FindProvinceReadsTheGamesProvinceTableWhileTheGameHoldsOne)
{
    LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), 7);
    CGameState& game = *GetGameState();
    const int32_t count = game.GetProvinceCount();
    for (const int32_t id : {-1, 0, 1, 42, count - 1, count, 1 << 30})
        EXPECT_EQ(FindProvince(id), game.GetProvince(id)) << id;
    EXPECT_NE(FindProvince(42), nullptr);

    // The table follows the game: emptied when it ends, renewed when the
    // provinces are taken again, gone with the game state.
    game.Reset();
    EXPECT_EQ(FindProvince(42), nullptr);
    game.SetProvinces();
    EXPECT_EQ(FindProvince(42), GetMap()->GetProvince(42));
    DestroyGameState();
    EXPECT_EQ(FindProvince(42), nullptr);
}

// The rulers, relations and wars of a new game are those of its history,
// and a second new game has them once again, not twice.
TEST_F(WorldTest, EveryNewGameStartsFromItsHistoryAlone)
{
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    CGameState* game = GetGameState();
    for (int32_t round = 0; round < 2; ++round) {
        game->StartNewGame(start);
        const CCountryDatabase& countries = GetCountryDatabase();
        const CCountry& redmarsh = *countries.GetCountry(Tag("RED"));
        EXPECT_EQ(redmarsh.GetMonarch().GetId().GetNumber(), 11u) << round;
        const CCharacter* king = redmarsh.GetMonarch().Get<CCharacter>();
        ASSERT_NE(king, nullptr);
        EXPECT_TRUE(king->IsRuler());
        ASSERT_FALSE(redmarsh.GetRulersByDate().empty());
        EXPECT_EQ(redmarsh.GetRulersByDate().back().second, CDate("470.5.5"));
        // The alliance, the tribute and Aldmoor's marriage into Redmarsh.
        EXPECT_EQ(GetDiplomacy().GetRelations().size(), 3u) << round;
        EXPECT_EQ(GetActiveWars().GetCount(), 0) << round;
        ASSERT_EQ(GetPreviousWars().GetCount(), 1) << round;
        EXPECT_EQ(GetPreviousWars().GetWars()[0]->GetName(), "The Marsh War");
        EXPECT_FALSE(countries.GetCountry(Tag("NOR"))->IsAtWarWith(Tag("ALD")));
    }
}

TEST_F(WorldTest, ProvinceHistoryHoldsUpToItsDateAndRefusesWhatItDoesNotKnow)
{
    LoadWorld();
    std::ofstream(m_root / "history/provinces/notes.txt") << "owner = ALD\n";
    std::ofstream(m_root / "history/provinces/99 - Nowhere.txt") << "owner = ALD\n";
    std::ofstream(m_root / "history/provinces/10 - Jarnpeak.txt")
        << "owner = QQQ\nculture = nobody\nmarble = yes\n480.1.1 = { owner = EAS }\n";
    m_log->lines.clear();

    // Before the dated block: the undated civilization. The game's
    // provinces stand first, as a new game sets them before its history
    // (the wars' battles are fought in them).
    GetGameState()->SetProvinces();
    CHistoryDatabase& history = GetHistoryDatabase();
    history.Reset();
    history.Load("history", "", MOD_MODE_NONE);
    history.Execute(g_historyBeforeStart, g_historyYearTwo);
    history.Execute(g_historyYearTwo, CDate("469.1.1"));
    EXPECT_EQ(Civilization(1), 36000);
    EXPECT_FALSE(GetMap()->GetProvince(10)->GetOwner().IsValid());
    // Files that name no province are passed over without a word.
    const std::vector<std::string> errors = m_log->ErrorLines();
    for (const char* expected : {"Unknown countrytag for QQQ owner-change in Jarnpeak\n",
                                 "Unknown Culture in ProvinceHistory ==>'nobody'<==  for Jarnpeak\n"})
        EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << expected;
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) {
                                return line.find("Unknown History Command ==>'marble'<==  for province: ") == 0;
                            }),
              1);
    EXPECT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);

    // From the dated block's date on, its statements hold too; back before
    // it they are undone.
    history.Execute(CDate("469.1.1"), CDate("480.1.1"));
    EXPECT_EQ(Civilization(1), 43000);
    EXPECT_EQ(GetMap()->GetProvince(10)->GetOwner(), Tag("EAS"));
    history.Execute(CDate("480.1.1"), CDate("469.1.1"));
    EXPECT_EQ(Civilization(1), 36000);
    EXPECT_FALSE(GetMap()->GetProvince(10)->GetOwner().IsValid());
    history.Reset();
}

// The month's first step counts, for each real building, the provinces whose
// slot holds it; the null building counts nothing, and a count starts anew
// each month.
TEST_F(WorldTest, TheMonthsBuildingCountsCountTheProvincesHoldingEachBuilding)
{
    LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), 7);
    CGameState& game = *GetGameState();
    const auto steps = CGameState::GetMonthSteps();
    const auto found = std::find_if(steps.begin(), steps.end(), [](const CGameState::SStep& step) {
        return std::string(step.name) == "building counts";
    });
    ASSERT_NE(found, steps.end());
    const CGameState::SStep& countStep = *found;
    const CBuildingDatabase& buildings = GetBuildingDatabase();
    CBuilding& temple = *buildings.GetBuilding("temple");
    CBuilding& forum = *buildings.GetBuilding("forum");
    auto holding = [&](const CBuilding& building) {
        int32_t count = 0;
        for (int32_t id = 0; id < game.GetProvinceCount(); ++id)
            count += game.GetProvince(id)->HasBuilding(building) ? 1 : 0;
        return count;
    };
    for (const int32_t id : {1, 2, 3, 10})
        game.GetProvince(id)->SetBuilding(temple, false);
    game.GetProvince(4)->SetBuilding(forum, false);
    game.GetProvince(3)->RemoveBuilding(temple, false);
    (game.*countStep.run)();
    EXPECT_GE(temple.GetCount(), 3);
    for (const CBuilding* building : buildings.GetElements())
        EXPECT_EQ(building->GetCount(), building->IsValid() ? holding(*building) : 0) << building->GetKey();

    game.GetProvince(1)->RemoveBuilding(temple, false);
    (game.*countStep.run)();
    EXPECT_EQ(temple.GetCount(), holding(temple));
    EXPECT_EQ(GetNoBuilding().GetCount(), 0);
}

// What a game came to: its date, its draws and every country's ruler.
struct SOutcome
{
    int32_t date;
    int32_t draws;
    std::vector<uint32_t> rulers;
    bool operator==(const SOutcome&) const = default;
};

SOutcome Outcome()
{
    SOutcome outcome{GetGameState()->GetDate().GetHours(), GetSystem()->GetRandomCount(), {}};
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        outcome.rulers.push_back(countries.GetCountry(index)->GetMonarch().GetId().GetNumber());
    return outcome;
}

TEST_F(WorldTest, WhatAProvinceBuildsIsCompletedByTheGamesOwnDays)
{
    LoadWorld();
    m_log->lines.clear();
    StartHeadlessGame(GetDefines().GetStartDate(), 7);
    CGameState* game = GetGameState();
    const CCountryTag aldmoor = Tag("ALD");
    CCountry& country = *aldmoor.GetCountry();
    const int32_t unitsBefore = country.GetUnits().GetCount();
    // The first unowned land province next to a country's own, and that
    // country.
    int32_t colony = 0;
    CCountryTag settler;
    for (int32_t id = 1; id < GetMap()->GetSeaStart() && colony == 0; ++id) {
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(id);
        for (int32_t i = 0; i < place.GetAdjacencyCount() && colony == 0 && FindProvince(id)->HasOwner(); ++i)
            if (const int32_t next = place.GetNeighbourId(i);
                next < GetMap()->GetSeaStart() && !FindProvince(next)->HasOwner()) {
                colony = next;
                settler = FindProvince(id)->GetOwner();
            }
    }
    ASSERT_NE(colony, 0);
    const CBuilding& barracks = *GetBuildingDatabase().GetBuilding("barracks");
    ASSERT_FALSE(FindProvince(2)->HasBuilding(barracks));
    ASSERT_EQ(FindProvince(1)->GetOwner(), aldmoor);
    ASSERT_EQ(FindProvince(2)->GetOwner(), aldmoor);

    const CSubunitTypeDatabase& types = CSubunitTypeDatabase::GetInstance();
    const CDate today = game->GetDate();
    const auto queue = [&](int32_t id, std::unique_ptr<CConstruction> item, int32_t days,
                           const CCountryTag& builder) {
        item->SetCountry(builder);
        item->Start(today, CDate::FromHours(today.GetHours() + days * CDate::kHoursPerDay));
        FindProvince(id)->AddConstruction(std::move(item));
    };
    queue(1, std::make_unique<CMilitaryConstruction>(*types.Find("hoplites"), CId(), CId(), false), 20, aldmoor);
    queue(1, std::make_unique<CMilitaryConstruction>(*types.Find("triremes"), CId(), CId(), false), 10, aldmoor);
    queue(2, std::make_unique<CBuildingConstruction>(barracks), 30, aldmoor);
    queue(colony, std::make_unique<CColonyConstruction>(), 40, settler);

    // The ship waits its turn behind the regiment, which is done on day 20.
    for (int32_t day = 0; day < 25; ++day)
        game->AdvanceDay();
    EXPECT_EQ(country.GetUnits().GetCount(), unitsBefore + 1);
    EXPECT_EQ(FindProvince(1)->GetConstructions().size(), 1u);
    EXPECT_TRUE(FindProvince(2)->HasConstruction());
    for (int32_t day = 25; day < 40; ++day)
        game->AdvanceDay();

    EXPECT_EQ(country.GetUnits().GetCount(), unitsBefore + 2);
    EXPECT_FALSE(FindProvince(1)->HasConstruction());
    EXPECT_TRUE(FindProvince(2)->HasBuilding(barracks));
    EXPECT_FALSE(FindProvince(2)->HasConstruction());
    EXPECT_EQ(FindProvince(colony)->GetOwner(), settler);
    EXPECT_FALSE(FindProvince(colony)->HasConstruction());
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(WorldTest, TheClocksTicksRunTheDaysOfARunWithoutAScreen)
{
    constexpr int32_t kDays = 75;
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    RunHeadlessGame(start, 31, kDays);
    const SOutcome headless = Outcome();
    EXPECT_EQ(headless.date, start.GetHours() + kDays * 24);

    UnloadWorld();
    LoadWorld();
    m_log->lines.clear();
    RegisterAllCommands();
    {
        CSession session("TickSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
        StartHeadlessGame(start, 31);
        CGameState* game = GetGameState();
        for (int32_t day = 0; day < kDays; ++day) {
            session.PostCommand(
                std::make_unique<CDailyTickCommand>(game->GetRandomSeedCopy(), game->GetRandomCountCopy()));
            session.ExecuteCommands();
        }
        EXPECT_EQ(Outcome(), headless);
    }
    ClearCommandRegistry();
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

// The set-up prepares the world at the start date so that there are owners
// to click, and the launch prepares it once more: the earlier preparation's
// units go, so that every unit the id tables find is the one its country
// lists, and nothing is registered twice.
TEST_F(WorldTest, ANewGameTakesTheEarlierGamesUnitsAway)
{
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    PrepareHeadlessGame(start, 17);
    size_t earlier = 0;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        earlier += static_cast<size_t>(countries.GetCountry(index)->GetUnits().GetCount());
    ASSERT_GT(earlier, 0u);

    PrepareHeadlessGame(start, 17);

    size_t units = 0;
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        for (CUnit* unit : countries.GetCountry(index)->GetUnits()) {
            ++units;
            EXPECT_EQ(FindObjectById<CUnit>(unit->GetId()), unit) << unit->GetName();
            for (const std::unique_ptr<CSubunit>& subunit : unit->GetSubunits())
                EXPECT_EQ(FindObjectById<CSubunit>(subunit->GetId()), subunit.get()) << unit->GetName();
            // The province lists only this game's units.
            for (const CUnit* standing : FindUnitsIn(unit->GetLocation()))
                EXPECT_EQ(FindObjectById<CUnit>(standing->GetId()), standing) << standing->GetName();
        }
    EXPECT_GT(units, 0u);
    for (const std::string& line : m_log->ErrorLines())
        EXPECT_EQ(line.find("Allready exists"), std::string::npos) << line;
}

// What a game changes of a country's file goes back to the file's value at
// the next new game, and the lists the file fills are filled once, not
// twice; the colours of country_colors.txt stay over the file's.
TEST_F(WorldTest, ANewGameReadsTheCountriesFilesAgainOverWhatTheLastGameChanged)
{
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    CCountry& aldmoor = *GetCountryDatabase().GetCountry(Tag("ALD"));
    const size_t shipNames = aldmoor.GetShipNames().size();
    const size_t ideas = aldmoor.GetHistoricalIdeas().size();
    const CColor slot = aldmoor.GetColorSlot(0);
    ASSERT_GT(shipNames, 0u);
    ASSERT_GT(ideas, 0u);
    PrepareHeadlessGame(start, 17);
    const std::string government = aldmoor.GetGovernment().GetName();
    const CGovernment* other = nullptr;
    for (const CGovernment* candidate : GetGovernmentDatabase().GetElements())
        if (candidate->IsValid() && candidate->GetName() != government)
            other = candidate;
    ASSERT_NE(other, nullptr);
    aldmoor.SetGovernment(*other);

    PrepareHeadlessGame(start, 17);

    EXPECT_EQ(aldmoor.GetGovernment().GetName(), government);
    EXPECT_EQ(aldmoor.GetShipNames().size(), shipNames);
    EXPECT_EQ(aldmoor.GetHistoricalIdeas().size(), ideas);
    EXPECT_EQ(aldmoor.GetColorSlot(0), slot);
}

// A second new game in one process is the game a first one is: the
// countries and provinces go back to what loading the world gave them, so
// that the second start neither adds its ideas, cores, treasury and history
// to the first's nor logs them as duplicates, and raises the same armies
// and draws the same numbers. The failure shows where the saves part.
TEST_F(WorldTest, ANewGameAfterAnotherInOneProcessIsTheSameGame)
{
    constexpr int32_t kDays = 40;
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    CGameState* game = GetGameState();
    const auto play = [&](int32_t preparations, const char* file) {
        for (int32_t round = 0; round < preparations; ++round)
            PrepareHeadlessGame(start, 17);
        game->EnterNewGame();
        for (int32_t day = 0; day < kDays; ++day)
            game->AdvanceDay();
        game->SaveGameFile(file);
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string once = play(1, "once.tarn");
    ASSERT_FALSE(once.empty());
    // What loading the world logs stays out of the comparison.
    const size_t loadErrors = m_log->ErrorLines().size();
    const std::string twice = play(2, "twice.tarn");
    const auto at = static_cast<size_t>(
        std::mismatch(once.begin(), once.end(), twice.begin(), twice.end()).first - once.begin());
    const size_t from = at < 200 ? 0 : at - 200;
    EXPECT_TRUE(once == twice) << "the games part at byte " << at << ":\n"
                               << once.substr(from, 400) << "\n----\n" << twice.substr(from, 400);
    const std::vector<std::string> errors = m_log->ErrorLines();
    EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<std::ptrdiff_t>(loadErrors), errors.end()),
              std::vector<std::string>());
}

// Owners and cores a game handed on, recorded in the provinces' history or
// not, are gone from the provinces and the countries' lists when the next
// game starts.
TEST_F(WorldTest, ANewGameTakesTheOwnersOfItsHistoryWhateverTheLastGameHandedOn)
{
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    CGameState* game = GetGameState();
    game->StartNewGame(start);
    const CCountryTag aldmoor = Tag("ALD");
    ASSERT_EQ(FindProvince(1)->GetOwner(), aldmoor);
    const CCountryTag other = Tag("RED");
    for (const bool record : {false, true}) {
        SCOPED_TRACE(record);
        game->StartNewGame(start);
        FindProvince(1)->ChangeOwner(other, game->GetDate(), record, true);
        FindProvince(1)->AddCore(other, record);
        ASSERT_EQ(FindProvince(1)->GetOwner(), other);
        ASSERT_TRUE(other.GetCountry()->GetCoreProvinces().Contains(1));
        game->StartNewGame(start);
        const CProvince& again = *FindProvince(1);
        EXPECT_EQ(again.GetOwner(), aldmoor);
        EXPECT_EQ(again.GetController(), aldmoor);
        EXPECT_TRUE(aldmoor.GetCountry()->GetOwnedProvinces().Contains(1));
        EXPECT_FALSE(other.GetCountry()->GetOwnedProvinces().Contains(1));
        EXPECT_FALSE(other.GetCountry()->GetControlledProvinces().Contains(1));
        EXPECT_FALSE(other.GetCountry()->GetCoreProvinces().Contains(1));
        EXPECT_FALSE(again.IsCore(other));
        EXPECT_TRUE(aldmoor.GetCountry()->GetControlledProvinces().Contains(1));
    }
    // A province the history leaves to nobody stays nobody's.
    GetMap()->GetProvince(10)->ChangeOwner(other, game->GetDate(), false, true);
    game->StartNewGame(start);
    EXPECT_FALSE(GetMap()->GetProvince(10)->GetOwner().IsValid());
    EXPECT_FALSE(other.GetCountry()->GetOwnedProvinces().Contains(10));
}
// What entering a game and its first days leave behind (the computer
// players' plans made at the entry, the numbers given out) is not in the
// next new game: it saves as the first did.
TEST_F(WorldTest, ANewGameAfterAnEnteredOneSavesAsTheFirstDid)
{
    LoadWorld();
    const CDate start = GetDefines().GetStartDate();
    CGameState* game = GetGameState();
    const auto saved = [&](const char* file) {
        game->SaveGameFile(file);
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    PrepareHeadlessGame(start, 17);
    const std::string first = saved("first.tarn");
    ASSERT_FALSE(first.empty());
    game->EnterGame();
    const CCountry& aldmoor = *Tag("ALD").GetCountry();
    ASSERT_TRUE(aldmoor.GetAIStrategy().IsInitialized());
    for (int32_t day = 0; day < 40; ++day)
        game->AdvanceDay();
    PrepareHeadlessGame(start, 17);
    EXPECT_FALSE(aldmoor.GetAIStrategy().IsInitialized());
    EXPECT_TRUE(aldmoor.GetAIStrategy().IsConsolidating());
    const std::string again = saved("again.tarn");
    const auto at = static_cast<size_t>(
        std::mismatch(first.begin(), first.end(), again.begin(), again.end()).first - first.begin());
    const size_t from = at < 200 ? 0 : at - 200;
    EXPECT_TRUE(first == again) << "the games part at byte " << at << ":\n"
                                << first.substr(from, 400) << "\n----\n" << again.substr(from, 400);
}
} // namespace

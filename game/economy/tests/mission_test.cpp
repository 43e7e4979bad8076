// Missions: the database of types, the choice of a mission and its target,
// and the country's daily step that rewards, aborts and picks, with the
// five-year bar on the type last failed.
#include "game/country/tests/economysupport.h"
#include "game/country/countryrelation.h"
#include "game/definitions/localise.h"
#include "game/economy/mission.h"
#include "game/script/scope.h"

#include "engine/platform/random.h"
#include "engine/platform/tests/logcapture.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using countrytest::Date;
using testing::ElementsAre;

// Works on the sample missions copied from the data folder or on short texts of its own. The
// generator is seeded and the message queue emptied for each test, since picks and posted messages
// are what is compared.
class MissionTest : public economytest::EconomyTest
{
protected:
    // The target path is relative, so the base set-up has to come first and provide the working
    // folder. The copy has no overwrite option and would throw if the files were already there.
    void SetUp() override
    {
        EconomyTest::SetUp();
        // The sample missions beside the map in the working folder.
        std::filesystem::copy(std::string(TARN_DATA_DIR) + "/missions", "missions",
                              std::filesystem::copy_options::recursive);
        SeedGlobalRandom();
        CMessageHandler::GetInstance().TakePosted();
    }
    // The mission database is shared by the process; destroying it keeps one test's types from
    // being offered in the next.
    void TearDown() override
    {
        CMessageHandler::GetInstance().TakePosted();
        DestroyMissionDatabase();
        EconomyTest::TearDown();
    }
    // Adds the types to those already in the database. A test that needs a fresh list destroys the
    // database first, and one that loads twice has to avoid the earlier types.
    static void LoadMissions(const std::string& text)
    {
        countrytest::CTextReader reader(text);
        GetMissionDatabase().LoadFile(reader.Get(), "test.txt");
    }
    // Empties the queue as it reads, so a call can also serve to discard messages that do not
    // matter to the next check.
    static std::vector<std::string> TakeMessageTypes()
    {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }
    // Returns the record inside the country, not a copy, so a reference kept by a test shows what
    // a later UpdateMission did to it.
    static CMission& MissionOf(const char* letters)
    {
        return Country(letters).GetActiveMission();
    }
    // Most conditions in these tests ask for a land_tech level, so this is the switch that makes
    // an allow or success condition hold.
    static void SetLandLevel(const char* letters, int32_t level)
    {
        Country(letters).GetTechnology().SetLevel(*GetTechnologyDatabase().GetTechnology("land_tech"), level, false);
    }
};

TEST_F(MissionTest, TheSampleTypesLoadWithTheirTargetsAndDurations)
{
    GetMissionDatabase().Load();
    const CMissionDatabase& database = GetMissionDatabase();
    std::vector<std::string> names;
    for (const CMissionType* type : database.GetTypes())
        names.push_back(type->GetName());
    // The null type holds the first place. The others follow in the order in which the files and
    // their blocks were read.
    EXPECT_THAT(names, ElementsAre("no_mission", "reform_the_army", "rule_the_waves", "settle_the_wilds",
                                   "outshine_the_neighbours", "open_the_markets"));
    EXPECT_FALSE(database.GetTypes()[0]->IsValid());
    const CMissionType& waves = *database.FindMissionType("rule_the_waves");
    EXPECT_EQ(waves.GetTargetKind(), MISSION_TARGET_OUR_PROVINCES);
    EXPECT_EQ(waves.GetDuration(), 3);
    // The abort block has something in it, so it can end the mission before its three years are
    // up.
    EXPECT_TRUE(waves.GetAbort().HasConditions());
    EXPECT_EQ(database.FindMissionType("reform_the_army")->GetTargetKind(), MISSION_TARGET_COUNTRY_ITSELF);
    // An unknown name gives a null pointer, not the null type, so callers have to check before
    // they use the result.
    EXPECT_EQ(database.FindMissionType("no_such_mission"), nullptr);
}

// The one sample mission that asks no technology: a country can fulfil it
// in its first years, when a trade route opens to the neighbour named.
TEST_F(MissionTest, TheTradeMissionNamesANeighbourWithoutARouteAndIsFulfilledByOne)
{
    GetMissionDatabase().Load();
    const CMissionType* markets = GetMissionDatabase().FindMissionType("open_the_markets");
    ASSERT_NE(markets, nullptr);
    EXPECT_EQ(markets->GetTargetKind(), MISSION_TARGET_NEIGHBOR_COUNTRIES);
    // The target's scope answers for the mission's country through its root.
    CScope parent(0);
    parent.SetThis(Tag("ALD"));
    CScope target(0);
    // Here "this" is the neighbour and the root is ALD, as in the scopes of an assigned mission
    // with a country target. The parent is held by address and must live as long as the target
    // scope is used.
    target.SetThis(Tag("EAS"));
    target.SetRoot(&parent);
    for (const bool trading : {false, true}) {
        SCOPED_TRACE(trading);
        // The route is entered in the relation records of both countries, because each keeps its
        // own.
        Country("ALD").GetRelation(Tag("EAS")).SetTrading(trading);
        Country("EAS").GetRelation(Tag("ALD")).SetTrading(trading);
        // The two conditions are opposites: the mission is offered only while no route exists, and
        // the same route that closes the offer fulfils it.
        EXPECT_EQ(markets->GetAllow().Evaluate(target), !trading);
        EXPECT_EQ(markets->GetSuccess().Evaluate(target), trading);
    }
    // A route of the neighbour to a third country is none to us.
    Country("EAS").GetRelation(Tag("ALD")).SetTrading(false);
    Country("EAS").GetRelation(Tag("NOR")).SetTrading(true);
    // EAS does trade, but with NOR. A condition that only asked whether the neighbour trades at
    // all would hold here by mistake.
    EXPECT_FALSE(markets->GetSuccess().Evaluate(target));
}

TEST_F(MissionTest, DuplicatesAreLoggedAndOfferedAndALookupFindsTheLast)
{
    // The fraction of 2.5 is cut off, leaving 2 whole years. The unknown word after "type" leaves
    // the target at its default, the country itself, and adds no line of its own to the error log.
    LoadMissions("twice = { duration = 2.5 }\nonce = { type = no_kind_keyword }\ntwice = { duration = 4 }\n");
    EXPECT_THAT(ErrorLines(), ElementsAre("Duplicate mission tag 'twice' in test.txt\n"));
    const CMissionDatabase& database = GetMissionDatabase();
    // The null type, both types named "twice" and "once" make four: a duplicate is logged but not
    // dropped.
    EXPECT_EQ(database.GetTypes().size(), 4u);
    // Index 1 is the first "twice", which stays in the list and keeps its own duration; the lookup
    // by name on the next line gives the later one.
    EXPECT_EQ(database.GetTypes()[1]->GetDuration(), 2);
    EXPECT_EQ(database.FindMissionType("twice")->GetDuration(), 4);
    EXPECT_EQ(database.FindMissionType("once")->GetTargetKind(), MISSION_TARGET_COUNTRY_ITSELF);
}

TEST_F(MissionTest, TheChoiceOffersEachTargetOnceAndAvoidsTheNamedType)
{
    // Weights below 0.100 in all: the first candidate, without a draw.
    LoadMissions("near = { type = neighbor_provinces chance = { days = 0 } }\n"
                 "home = { chance = { days = 0 } }\n");
    CScope scope(0);
    scope.SetThis(Tag("ALD"));
    const CMissionType& chosen = GetMissionDatabase().ChooseMission(scope, "");
    EXPECT_EQ(chosen.GetName(), "near");
    ASSERT_NE(scope.GetProvince(), nullptr);
    EXPECT_FALSE(scope.GetProvince()->GetOwner() == Tag("ALD"));
    // The choice moves "this" from the mission's country to the owner of the chosen province. A
    // caller that still needs its own country has to keep it elsewhere.
    EXPECT_EQ(scope.GetThis(), scope.GetProvince()->GetOwner());

    CScope other(0);
    other.SetThis(Tag("ALD"));
    // "near" comes first and would win as before. With it avoided "home" is chosen, and as its
    // target is the country itself, no province is written.
    EXPECT_EQ(GetMissionDatabase().ChooseMission(other, "near").GetName(), "home");
    EXPECT_EQ(other.GetThis(), Tag("ALD"));
    EXPECT_EQ(other.GetProvince(), nullptr);
    // Avoiding the only type that qualifies leaves no mission, the scope
    // unchanged.
    DestroyMissionDatabase();
    LoadMissions("later = { allow = { land_tech = 2 } }\nhome = { }\n");
    CScope none(0);
    none.SetThis(Tag("ALD"));
    // "later" fails because ALD has not reached level 2, and "home" is avoided, so no candidate is
    // left.
    EXPECT_FALSE(GetMissionDatabase().ChooseMission(none, "home").IsValid());
    EXPECT_EQ(none.GetThis(), Tag("ALD"));
    // The same scope is used again, which works because the failed choice left it as it was.
    EXPECT_EQ(GetMissionDatabase().ChooseMission(none, "").GetName(), "home");
}

TEST_F(MissionTest, AConditionOnTheCountryAloneIsAnsweredForEachTargetsCountry)
{
    // Weights below 0.100 in all: the first target that qualifies, without
    // a draw; only the land level of each target's country decides. The
    // countries are targets in the table's order, then Aldmoor's provinces.
    LoadMissions("rival = { type = any_country allow = { land_tech = 2 } chance = { days = 0 } }\n"
                 "home = { type = our_provinces allow = { not = { land_tech = 2 } } chance = { days = 0 } }\n");
    // The result of such a condition depends on the country alone, so it must come out the same
    // for every target that belongs to one country. The cases below would show an answer carried
    // over from one country to another.
    ASSERT_TRUE(GetMissionDatabase().FindMissionType("rival")->GetAllow().ReadsOnlyThisCountry());
    ASSERT_TRUE(GetMissionDatabase().FindMissionType("home")->GetAllow().ReadsOnlyThisCountry());
    struct SCase
    {
        // The countries raised to level 2. An empty type stands for no mission, and the target is
        // the country that "this" should name after the choice.
        std::vector<const char*> second;
        const char* type;
        const char* target;
    };
    // With EAS and NOR both at level 2, EAS wins as the first in the table. With ALD alone,
    // "rival" finds nobody because ALD is no target of its own, and "home" is closed by its "not",
    // so nothing is chosen and the scope still names ALD.
    const std::vector<SCase> cases = {
        {{}, "home", "ALD"},
        {{"NOR"}, "rival", "NOR"},
        {{"EAS", "NOR"}, "rival", "EAS"},
        {{"ALD"}, "", "ALD"},
        {{"ALD", "NOR"}, "rival", "NOR"},
    };
    for (const SCase& entry : cases) {
        // Levels carry over between cases, so all three countries are set back to 0 before the
        // chosen ones are raised.
        for (const char* letters : {"ALD", "EAS", "NOR"})
            SetLandLevel(letters, 0);
        for (const char* letters : entry.second)
            SetLandLevel(letters, 2);
        CScope scope(0);
        scope.SetThis(Tag("ALD"));
        const CMissionType& chosen = GetMissionDatabase().ChooseMission(scope, "");
        SCOPED_TRACE(testing::Message() << entry.type << " " << entry.target << " with " << entry.second.size()
                                        << " at the second level");
        EXPECT_EQ(chosen.IsValid() ? chosen.GetName() : std::string(), entry.type);
        EXPECT_EQ(scope.GetThis(), Tag(entry.target));
        if (std::string(entry.type) == "home") {
            ASSERT_NE(scope.GetProvince(), nullptr);
            EXPECT_EQ(scope.GetProvince()->GetOwner(), Tag("ALD"));
        }
    }
}

TEST_F(MissionTest, EmptyProvincesAreUnownedLandAndSeaZonesLieFromTheSeaStart)
{
    // Weights below 0.100 in all: the first target, without a draw.
    LoadMissions("wilds = { type = empty_provinces chance = { days = 0 } }\n");
    CScope owned(0);
    owned.SetThis(Tag("ALD"));
    // Every land province has an owner at the start, so this kind has no target at all.
    EXPECT_FALSE(GetMissionDatabase().ChooseMission(owned, "").IsValid());

    // The unowned land follows each owner at once: the first target is the
    // lowest id without an owner.
    const CCountryTag owner12 = Province(12).GetOwner();
    const CCountryTag owner7 = Province(7).GetOwner();
    // The steps build on each other and must run in this order. Freeing 12 and then 7 leaves both
    // unowned, and 7 is the lower. Giving back 7 leaves 12; giving back 12 leaves none, written as
    // 0; freeing 7 again makes it the first.
    const std::vector<std::pair<std::function<void()>, int32_t>> steps = {
        {[] { Province(12).SetOwner(CCountryTag(), CDate(), false, false); }, 12},
        {[] { Province(7).SetOwner(CCountryTag(), CDate(), false, false); }, 7},
        {[&] { Province(7).SetOwner(owner7, CDate(), false, false); }, 12},
        {[&] { Province(12).SetOwner(owner12, CDate(), false, false); }, 0},
        {[] { Province(7).SetOwner(CCountryTag(), CDate(), false, false); }, 7},
    };
    for (const auto& [change, first] : steps) {
        change();
        CScope freed(0);
        freed.SetThis(Tag("ALD"));
        const CMissionType& chosen = GetMissionDatabase().ChooseMission(freed, "");
        SCOPED_TRACE(testing::Message() << "first unowned " << first);
        if (first == 0) {
            EXPECT_FALSE(chosen.IsValid());
            continue;
        }
        EXPECT_EQ(chosen.GetName(), "wilds");
        ASSERT_NE(freed.GetProvince(), nullptr);
        EXPECT_EQ(freed.GetProvince()->GetId(), first);
        // An unowned province has no owner to move to, so "this" stays the mission's country.
        EXPECT_EQ(freed.GetThis(), Tag("ALD"));
    }
    // Only "wilds" is offered while it is not avoided: the sea zones'
    // first target is the first sea zone.
    LoadMissions("sea = { type = sea_zones chance = { days = 0 } }\n");
    CScope sea(0);
    sea.SetThis(Tag("ALD"));
    EXPECT_EQ(GetMissionDatabase().ChooseMission(sea, "wilds").GetName(), "sea");
    ASSERT_NE(sea.GetProvince(), nullptr);
    EXPECT_EQ(sea.GetProvince()->GetId(), GetMap()->GetSeaStart());
}

TEST_F(MissionTest, WeightsDecideTheDraw)
{
    // Province targets of ALD: 1 to 5 and 16 to 20; only the weighted type
    // can be drawn.
    LoadMissions("nothing = { type = our_provinces chance = { days = 0 } }\n"
                 "something = { chance = { days = 10 modifier = { factor = 3 land_tech = 0 } } }\n");
    // The generator is not seeded again between the rounds, so the result has to hold for
    // different draws.
    for (int32_t i = 0; i < 5; ++i) {
        CScope scope(0);
        scope.SetThis(Tag("ALD"));
        EXPECT_EQ(GetMissionDatabase().ChooseMission(scope, "").GetName(), "something");
    }
    CScope scope(0);
    scope.SetThis(Tag("ALD"));
    EXPECT_EQ(GetMissionDatabase().FindMissionType("something")->GetChance().GetValue(scope).GetThousandths(), 30000);
}

TEST_F(MissionTest, AChanceIsItsDaysScaledByTheModifiersThatHold)
{
    // An empty block counts as one day, a month as 30 days and a year as 365. A later key replaces
    // an earlier one: "months = 2 days = 3" gives 3 days, not 63. Modifiers that hold are
    // multiplied in turn: 10 days times 0.5 times 3 is 15, or 15000.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"", 1000},
        {"months = 2", 60000},
        {"years = 1", 365000},
        {"months = 2 days = 3", 3000},
        {"factor = 4", 4000},
        {"days = 10 modifier = { factor = 0.5 land_tech = 1 }", 10000},
        {"days = 10 modifier = { factor = 0.5 land_tech = 0 } modifier = { factor = 3 }", 15000},
        {"days = 10 modifier = { factor = 0 }", 0},
    };
    CScope scope(0);
    scope.SetThis(Tag("ALD"));
    for (const auto& [text, value] : cases) {
        CMeanTimeToHappen chance;
        countrytest::CTextReader reader(text);
        reader.Get().Read(chance);
        EXPECT_EQ(chance.GetValue(scope).GetThousandths(), value) << text;
    }
    // A condition of a country that has reached the level holds.
    SetLandLevel("ALD", 1);
    CMeanTimeToHappen chance;
    countrytest::CTextReader reader("days = 10 modifier = { factor = 0.5 land_tech = 1 }");
    reader.Get().Read(chance);
    EXPECT_EQ(chance.GetValue(scope).GetThousandths(), 5000);

    // A key it does not know is reported and passed over, with its block.
    platformtest::CLogCapture log;
    CMeanTimeToHappen odd;
    countrytest::CTextReader oddReader("days = 3 weeks = { 2 } months = 1");
    oddReader.Get().Read(odd);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "unknown command 'weeks' for MTTH in file"));
    // One month is 30 days. The value shows that reading went on after the skipped block, and that
    // "months" replaced the 3 days given before it.
    EXPECT_EQ(odd.GetValue(scope).GetThousandths(), 30000);
}

TEST_F(MissionTest, ThePlayersMissionIsPickedAccomplishedAndEmptied)
{
    GetMissionDatabase().Load();
    // Messages of the "US" kind are posted for the player's own country, so ALD is made the
    // player's before the first pick.
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    CCountry& aldmoor = Country("ALD");
    aldmoor.UpdateMission();
    CMission& mission = MissionOf("ALD");
    ASSERT_TRUE(mission.IsActive());
    EXPECT_EQ(mission.GetStartDate(), m_game.date);
    {
        const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
        // The pick posts a single message, and its variables have to agree with the texts that the
        // record itself gives.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].GetType(), "NEWMISSIONUS");
        EXPECT_EQ(posted[0].GetFirstTag(), Tag("ALD"));
        const CTextVariables& variables = posted[0].GetVariables();
        // The country's own variables come first.
        EXPECT_EQ(variables.GetAll().front().first, "MONARCHNAME");
        EXPECT_EQ(*variables.Find("HEADER"), mission.GetHeader());
        EXPECT_EQ(*variables.Find("MISSION"), mission.GetTitle());
        EXPECT_EQ(*variables.Find("DESC"), mission.GetDescription());
        EXPECT_FALSE(mission.GetTitle().empty());
    }

    // Success and abort on one day: accomplished.
    const std::string name = mission.GetTypeName();
    SetLandLevel("ALD", 2);
    Country("ALD").GetTechnology().SetLevel(*GetTechnologyDatabase().GetTechnology("naval_tech"), 2, false);
    // Stops here if the raised levels do not fulfil the mission that was picked, as the rest of
    // the test would then say nothing.
    ASSERT_TRUE(mission.IsSuccessful());
    aldmoor.UpdateMission();
    EXPECT_FALSE(mission.IsActive());
    // A success records the type as the last mission but leaves the failed one empty, which an
    // abort would also fill.
    EXPECT_EQ(aldmoor.GetLastMission(), name);
    EXPECT_EQ(aldmoor.GetFailedMission(), "");
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("MISSIONDONEUS"));
}

TEST_F(MissionTest, ACompletedTypeIsBarredForTheFiveYearsOfAnAbortedOne)
{
    // It would succeed at once: without the bar it were assigned and
    // rewarded again every other day.
    LoadMissions("only = { duration = 10 chance = { days = 0 } success = { always = yes } }\n");
    CCountry& aldmoor = Country("ALD");
    aldmoor.UpdateMission();
    ASSERT_TRUE(MissionOf("ALD").IsActive());
    m_game.date = Date("480.1.2");
    // Picking and judging take separate updates: the first call assigned the mission, and this one
    // finds it fulfilled and empties the record.
    aldmoor.UpdateMission();
    ASSERT_FALSE(MissionOf("ALD").IsActive());
    EXPECT_EQ(aldmoor.GetLastMission(), "only");
    // The bar lasts 5 times 365 days, or 1825, from the completion on 480.1.2. By 485.1.1 only
    // 1824 days have passed, so the type is still held back.
    for (const char* day : {"480.1.3", "485.1.1"}) {
        m_game.date = Date(day);
        aldmoor.UpdateMission();
        EXPECT_FALSE(MissionOf("ALD").IsActive()) << day;
    }
    // Day 1825: the bar ends on this day, not the day after.
    m_game.date = Date("485.1.2");
    aldmoor.UpdateMission();
    EXPECT_EQ(MissionOf("ALD").GetTypeName(), "only");
}

TEST_F(MissionTest, AnAbortedTypeIsBarredForFiveYears)
{
    // Nobody reaches level 2 in this test, so the mission can only run out of time.
    LoadMissions("only = { duration = 1 chance = { days = 0 } success = { land_tech = 2 } }\n");
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    CCountry& aldmoor = Country("ALD");
    aldmoor.UpdateMission();
    ASSERT_TRUE(MissionOf("ALD").IsActive());
    // Discards the message of the pick, which would otherwise stand before that of the failure.
    TakeMessageTypes();

    // A day past the year allowed: aborted.
    m_game.date = Date("481.1.2");
    aldmoor.UpdateMission();
    EXPECT_FALSE(MissionOf("ALD").IsActive());
    // A failure fills both names and the date of the cancellation; the five years are counted from
    // that date.
    EXPECT_EQ(aldmoor.GetFailedMission(), "only");
    EXPECT_EQ(aldmoor.GetLastMission(), "only");
    EXPECT_EQ(aldmoor.GetLastMissionCancel(), Date("481.1.2"));
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("MISSIONFAILEDUS"));

    // Nothing else qualifies: no mission and no message, day after day.
    m_game.date = Date("481.1.3");
    aldmoor.UpdateMission();
    // 1824 days after the abort, one short of the 1825 of the bar.
    m_game.date = Date("486.1.1");
    aldmoor.UpdateMission();
    EXPECT_FALSE(MissionOf("ALD").IsActive());
    // Covers both updates since the failure: a day on which nothing can be picked passes in
    // silence.
    EXPECT_THAT(TakeMessageTypes(), testing::IsEmpty());

    // Five years of 365 days after the abort the type is offered again.
    m_game.date = Date("486.1.2");
    aldmoor.UpdateMission();
    EXPECT_EQ(MissionOf("ALD").GetTypeName(), "only");
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("NEWMISSIONUS"));
}

TEST_F(MissionTest, ThePlayerHearsOfOtherCountriesSuccessesOnly)
{
    // The two types differ in name alone. With zero weights the first in the list wins, so a pick
    // of "second" proves that "first" was barred.
    LoadMissions("first = { duration = 1 chance = { days = 0 } success = { land_tech = 2 } }\n"
                 "second = { duration = 1 chance = { days = 0 } success = { land_tech = 2 } }\n");
    // The player is ALD, while every update below is for EAS.
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    CCountry& eastfold = Country("EAS");
    eastfold.UpdateMission();
    EXPECT_EQ(MissionOf("EAS").GetTypeName(), "first");
    m_game.date = Date("481.1.2");
    eastfold.UpdateMission();
    EXPECT_EQ(eastfold.GetFailedMission(), "first");
    // The next day another type is picked at once.
    m_game.date = Date("481.1.3");
    eastfold.UpdateMission();
    EXPECT_EQ(MissionOf("EAS").GetTypeName(), "second");
    // Two picks and one failure of EAS lie behind this check, and none of them posted anything to
    // ALD's player.
    EXPECT_THAT(TakeMessageTypes(), testing::IsEmpty());
    SetLandLevel("EAS", 2);
    // Judged on the very day it was picked: success asks for no waiting time.
    eastfold.UpdateMission();
    EXPECT_THAT(TakeMessageTypes(), ElementsAre("MISSIONDONEOTHER"));
}

TEST_F(MissionTest, AMissionWhoseCountryLostEveryProvinceFails)
{
    LoadMissions("near = { type = neighbor_countries duration = 10 chance = { days = 0 } success = { land_tech = 2 } }\n");
    CCountry& aldmoor = Country("ALD");
    aldmoor.Refresh();
    aldmoor.UpdateMission();
    CMission& mission = MissionOf("ALD");
    ASSERT_TRUE(mission.IsActive());
    // A copy of the tag, which names the neighbour the mission is aimed at.
    const CCountryTag target = mission.GetScopeCountry();
    EXPECT_FALSE(target == Tag("ALD"));
    EXPECT_FALSE(mission.HasFailed());
    // Empties the target's list of provinces directly and leaves ALD as it was. The date is
    // unchanged and far from the ten years allowed, so the failure comes from the target country
    // being gone.
    target.GetCountry()->GetOwnedProvinces().Clear();
    EXPECT_TRUE(mission.HasFailed());
}

TEST_F(MissionTest, TheMissionTravelsInTheCountrysSaveBlock)
{
    GetMissionDatabase().Load();
    CCountry& aldmoor = Country("ALD");
    aldmoor.UpdateMission();
    const CMission& mission = MissionOf("ALD");
    ASSERT_TRUE(mission.IsActive());
    for (const bool binary : {false, true}) {
        // A country object of its own beside the one in the table, so nothing that is compared
        // below can come from the original.
        CCountry copy(Tag("ALD"));
        copy.CreateRelations();
        const auto [block, again] = countrytest::WriteReadWrite(aldmoor, copy, binary);
        // The keyword is looked for in the text form only, where it is written out.
        EXPECT_THAT(block, testing::HasSubstr(binary ? "" : "active_mission"));
        const CMission& read = copy.GetActiveMission();
        EXPECT_EQ(read.GetTypeName(), mission.GetTypeName());
        EXPECT_EQ(read.GetScopeCountry(), mission.GetScopeCountry());
        EXPECT_EQ(read.GetScope().GetProvince(), mission.GetScope().GetProvince());
        // The seeds must travel with the save: a scope with another seed would not be the same
        // scope to the effects and conditions that use it.
        EXPECT_EQ(read.GetScope().GetSeed(), mission.GetScope().GetSeed());
        EXPECT_EQ(read.GetParentScope().GetSeed(), mission.GetParentScope().GetSeed());
        EXPECT_EQ(read.GetStartDate(), mission.GetStartDate());
        EXPECT_EQ(read.GetTargetOwner(), mission.GetTargetOwner());
        // The root is an address and cannot be saved. Reading has to tie the scope to the parent
        // scope of the record that was read, not to that of the original.
        EXPECT_EQ(&read.GetScope().GetRoot(), &read.GetParentScope());
        // Writing the copy must give the same block again, so a field lost or altered in reading
        // would show here even if it has no check of its own.
        EXPECT_EQ(again, block);
    }
}

TEST_F(MissionTest, TheTargetsScopeAnswersForTheMissionsCountryThroughItsRoot)
{
    LoadMissions("near = { type = neighbor_provinces chance = { days = 0 } }\n");
    CMission& mission = MissionOf("ALD");
    mission.Assign(Tag("ALD"), "");
    ASSERT_TRUE(mission.IsActive());
    ASSERT_NE(mission.GetScope().GetProvince(), nullptr);
    // "this" is the neighbour's owner; the root, the parent scope, is ALD's.
    EXPECT_FALSE(mission.GetScope().GetThis() == Tag("ALD"));
    EXPECT_EQ(&mission.GetScope().GetRoot(), &mission.GetParentScope());
    EXPECT_EQ(mission.GetParentScope().GetThis(), Tag("ALD"));
    // GetThis names the neighbour, but GetCountryTag answers through the root and so still gives
    // the mission's own country.
    EXPECT_EQ(mission.GetScope().GetCountryTag(), Tag("ALD"));
    // A copy's scope answers through the copy's own parent scope.
    const CMission copy(mission);
    // Copying the scope member by member would leave its root pointing into the original record,
    // and dangling once that is gone. The copy constructor and, below, the assignment each have to
    // set it anew.
    EXPECT_EQ(&copy.GetScope().GetRoot(), &copy.GetParentScope());
    CMission assigned;
    assigned = mission;
    EXPECT_EQ(&assigned.GetScope().GetRoot(), &assigned.GetParentScope());
    EXPECT_EQ(assigned.GetScope().GetCountryTag(), Tag("ALD"));
    // An emptied record's scopes are their own roots again.
    mission.Clear();
    // After Clear the scope no longer refers to the parent scope, as in a newly made record.
    EXPECT_TRUE(mission.GetScope().IsOwnRoot());
}

TEST_F(MissionTest, TextsComeFromTheTypesKeys)
{
    GetMissionDatabase().Load();
    EXPECT_FALSE(CMission().IsActive());
    CCountry& aldmoor = Country("ALD");
    aldmoor.UpdateMission();
    const CMission& picked = MissionOf("ALD");
    ASSERT_TRUE(picked.IsActive());
    EXPECT_EQ(picked.GetTitle(), Localise(picked.GetTypeName() + "_title"));
    // A header of "*" or none falls back to the default header.
    const std::string header = picked.GetHeader();
    EXPECT_FALSE(header.empty());
    // When the type has no header text of its own, the record gives the default one, so what a
    // window shows is neither empty nor the bare mark.
    EXPECT_NE(header, "*");
}
} // namespace

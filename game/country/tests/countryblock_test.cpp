/*
 * Checks that a country's save block survives being written, read and written again, in text and
 * in binary, and that bad input costs no more than the statement or word it stands in. Most tests
 * fill a sample country by reading statements or calling its setters, write it, read the result
 * into a fresh country outside the database and compare both writings as well as single values.
 * The fixture's date decides which omens still run and which day a recorded change gets.
 * References to characters resolve through the id tables, so a test makes its id holders before it
 * reads a block naming them.
 */
#include "countrysupport.h"

#include "engine/script/idholder.h"
#include "engine/script/idtables.h"
#include "game/definitions/invention.h"
#include "game/definitions/omen.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/economy/decision.h"
#include "game/definitions/technology.h"
#include "game/history/countryhistory.h"
#include "game/history/tests/historysupport.h"

#include <gmock/gmock.h>

namespace
{
using countrytest::CountryTest;
using countrytest::Date;
using countrytest::WriteReadWrite;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives each test the sample countries, land for three of them, a fixed date of 480.1.1, empty id
// tables and an empty log.
class CountryBlockTest : public CountryTest
{
protected:
    // The order counts. The countries must be loaded before they can be given land, and the log is
    // cleared last so that ErrorLines shows what the test itself caused. Giving land to ALD, EAS
    // and NOR also settles which relation records a block writes, since a country without
    // provinces is left out.
    void SetUp() override
    {
        CountryTest::SetUp();
        LoadSampleCountries();
        GiveProvinces({"ALD", "EAS", "NOR"});
        m_game.date = Date("480.1.1");
        InitIdTables(0, 0);
        ClearLog();
    }
    // The id holders are locals of the test bodies, so they are gone by the time the tables are
    // freed here. The base class is torn down last, the reverse of SetUp.
    void TearDown() override
    {
        FreeIdTables();
        CountryTest::TearDown();
    }

    // Reads the statements into the country.
    static void Read(CCountry& country, const std::string& text) { scripttest::ReadText(country, text); }

    // A country of the database made afresh, to read a block into.
    static std::unique_ptr<CCountry> Fresh(const char* letters)
    {
        // The caller owns this country. It carries the tag of the database's country but is a
        // separate object, so reading into it leaves the sample country as it was.
        auto country = std::make_unique<CCountry>(GetCountryDatabase().FindTag(letters));
        // A block holds a record for each landed country, such as "EAS={ value=0.000 }", so the
        // relations are made before anything is read.
        country->CreateRelations();
        return country;
    }
};

TEST_F(CountryBlockTest, ASampleCountryWritesItsBlock)
{
    // Pins the keys, their order and their number format for a country nothing has happened to.
    // Plain values are written even when they are zero, while omen, laws, exposed agents, party
    // shifts and history are absent until there is something to save. The relation records include
    // the country's own, ALD. A new key that is written unconditionally has to be added here.
    EXPECT_EQ(scripttest::WriteText(Country("ALD")), "flags={\n}\n"
                                                     "variables={\n}\n"
                                                     "capital=1\n"
                                                     "primary_culture=roman\n"
                                                     "religion=roman_pantheon\n"
                                                     "technology_group=mediterranean\n"
                                                     "technology={\nland_tech={0 0.000}\nnaval_tech={0 0.000}\n}\n"
                                                     "graphical_culture=\"romangfx\"\n"
                                                     "stability=0.000\n"
                                                     "treasury=0.000\n"
                                                     "current_income=0.000\n"
                                                     "estimated_monthly_income=0.000\n"
                                                     "averaged_income=0.000\n"
                                                     "war_exhaustion=0.000\n"
                                                     "land_maintenance=1.000\n"
                                                     "naval_maintenance=1.000\n"
                                                     "ledger={\n"
                                                     "income={\n    0.000 0.000 0.000 0.000 }\n"
                                                     "expense={\n    0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n"
                                                     "thismonthincome={\n    0.000 0.000 0.000 0.000 }\n"
                                                     "thismonthexpense={\n    0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n"
                                                     "lastmonthincometable={\n    0.000 0.000 0.000 0.000 }\n"
                                                     "lastmonthexpensetable={\n    0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n"
                                                     "lastyearincome={\n    0.000 0.000 0.000 0.000 }\n"
                                                     "lastyearexpense={\n    0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 }\n"
                                                     "lastmonthincome=0.000\n"
                                                     "lastmonthexpense=0.000\n"
                                                     "}\n"
                                                     "badboy=0.000\n"
                                                     "tyranny=0.000\n"
                                                     "succession=none\n"
                                                     "government=oligarchic_republic\n"
                                                     "manpower=0.000\n"
                                                     "ALD={\nvalue=0.000\n}\n"
                                                     "EAS={\nvalue=0.000\n}\n"
                                                     "NOR={\nvalue=0.000\n}\n"
                                                     "last_mission_cancel=\"1.1.1\"\n"
                                                     "ai_hard_strategy={\ninitialized=no\nconsolidate=yes\n"
                                                     "date=\"1.1.1\"\nstatic=no\n}\n"
                                                     "ai={\ninitialized=no\nconsolidate=yes\n"
                                                     "date=\"1.1.1\"\nstatic=no\n}\n"
"military_party={\ncountry=\"ALD\"\nstrength=20\n}\n"
"mercantile_party={\ncountry=\"ALD\"\nstrength=20\n}\n"
"religious_party={\ncountry=\"ALD\"\nstrength=20\n}\n"
"civic_party={\ncountry=\"ALD\"\nstrength=20\n}\n"
"populist_party={\ncountry=\"ALD\"\nstrength=20\n}\n"
"triggered_modifiers={\n}\n"
"summed_modifier={\n-1 }\n");
}

TEST_F(CountryBlockTest, EveryKeyReadsBackToTheSameBlock)
{
    // These claim the ids 7, 8 and 9 of type 44 that the block below refers to. Without them the
    // character and diplomat statements would log an invalid character, and the check for an empty
    // log would fail.
    CIdHolder ruler(CId(44, 7));
    CIdHolder courtier(CId(44, 8));
    CIdHolder envoy(CId(44, 9));
    CCountry& samnium = Country("EAS");
    // Two statements name something that does not exist and must still log nothing: the modifier
    // no_such_thing, which leaves one timed modifier of two, and the naval_tech leader 99, for
    // whom there is no holder.
    Read(samnium, "flags = { raided = yes }\n"
                  "variables = { spoils = 2.5 }\n"
                  "region = \"Apennines\"\n"
                  "parent = \"ALD\"\n"
                  "convert = yes\n"
                  "stability = -1.5\n treasury = 123.456\n current_income = 4.25\n"
                  "estimated_monthly_income = 5\n averaged_income = 4.5\n war_exhaustion = 2\n"
                  "land_maintenance = 0.5\n naval_maintenance = 0.25\n badboy = 3.125\n tyranny = 1\n"
                  "ledger = { income = { 1 2 3 4 } lastmonthincome = 0.5 }\n"
                  "omen = omen_of_war\n omen_power = 1.75\n omen_start = \"479.6.1\"\n"
                  "manpower = 4.5\n"
                  "modifier = { modifier = \"great_harvest\" date = \"481.1.1\" }\n"
                  "modifier = { modifier = \"no_such_thing\" date = \"481.1.1\" }\n"
                  "ALD = { value = 57.999 military_access = yes last_war = \"470.1.1\" }\n"
                  "NOR = { trade = yes }\n"
                  "active_inventions = { 1 4 }\n possible_inventions = { 2 }\n"
                  "monarch = { id = 7 type = 44 }\n"
                  "previous_monarch = { id = 8 type = 44 }\n"
                  "character = { id = 8 type = 44 }\n"
                  "diplomat = { id = 9 type = 44 }\n"
                  "clan_chief = { id = 8 type = 44 }\n"
                  "last_victory = \"478.2.3\"\n assassinate = \"477.1.1\"\n"
                  "last_stability_boost = \"476.1.1\"\n civil_war_start = \"475.1.1\"\n"
                  "last_mission_cancel = \"474.1.1\"\n last_mission = \"conquer_rome\"\n"
                  "ai_hard_strategy = { initialized = yes consolidate = no date = \"479.3.1\" static = yes\n"
                  "    conquer_prov = { id = 2 value = 10 } conquer_prov = { id = 3 value = 30 }\n"
                  "    conquer_prov = { id = 4 value = 10 } colonize_prov = { id = 5 value = 1 }\n"
                  "    building_prov = { key = \"temple\" id = 2 value = 7 }\n"
                  "    threat = { id = \"ALD\" value = 40 } antagonize = { id = \"NOR\" value = 3 }\n"
                  "    befriend = { id = \"ALD\" value = 2 } protect = { id = \"NOR\" value = 1 }\n"
                  "    rival = { id = \"ALD\" value = 9 } vassal = { id = \"NOR\" value = 4 } }\n"
                  "ai = { date = \"479.4.1\" rival = { id = \"NOR\" value = 5 } }\n"
                  "governor = { key = \"Latium\" id = { id = 8 type = 44 } }\n"
                  "governor = { key = \"Apulia\" id = { id = 9 type = 44 } }\n"
                  "land_tech = { id = 7 type = 44 }\n naval_tech = { id = 99 type = 44 }\n");
    EXPECT_THAT(ErrorLines(), IsEmpty());
    // Values are fixed-point numbers with three decimals, so 57.999 must come back as exactly
    // 57999 thousandths, with no rounding.
    EXPECT_EQ(samnium.GetRelation(CCountryTag("ALD", 4)).GetValue(), CFixedPoint::FromThousandths(57999));
    // The omen began on 479.6.1 and the game stands at 480.1.1, seven months later. That is within
    // its twelve months, so the block still writes it.
    EXPECT_TRUE(samnium.HasOmen());
    // Slot 0 holds the active inventions, here 1 and 4. Slot 1 holds the possible ones, which the
    // loop below checks with invention 2.
    EXPECT_EQ(samnium.GetInventions(0).size(), 2u);

    // Each round needs a fresh copy, or values left from the text round could hide something the
    // binary round failed to read.
    for (const bool binary : {false, true}) {
        std::unique_ptr<CCountry> copy = Fresh("EAS");
        // Equal writings alone would not notice a value lost by both the writer and the reader, so
        // the checks that follow look at the copy's values one by one.
        const auto [first, second] = WriteReadWrite(samnium, *copy, binary);
        EXPECT_EQ(first, second) << binary;
        EXPECT_EQ(copy->GetTreasury(), CFixedPoint::FromThousandths(123456));
        EXPECT_EQ(copy->GetOmenPower(), CFixedPoint::FromThousandths(1750));
        // The omen goes by its name: a loaded game keeps its modifier.
        EXPECT_EQ(&copy->GetOmen(), GetOmenDatabase().GetOmen("omen_of_war"));
        // The key can be searched for as plain words in the text form only.
        if (!binary)
            EXPECT_NE(first.find("omen=\"omen_of_war\"\n"), std::string::npos);
        EXPECT_EQ(copy->GetMonarch().GetId(), CId(44, 7));
        EXPECT_EQ(copy->GetClanChiefs().size(), 1u); // a tribal government writes them
        EXPECT_EQ(copy->GetTimedModifiers().size(), 1u);
        EXPECT_EQ(copy->GetInventions(1).front(), &GetTechnologyDatabase().GetInventionByIndex(2));
        // Entries of equal value keep the order they were read in.
        const CAIStrategy& base = copy->GetHardAIStrategy();
        // All three differ from what an untouched strategy writes (static=no, consolidate=yes,
        // date 1.1.1), so they prove that the values were read and are not defaults.
        EXPECT_TRUE(base.IsStatic());
        EXPECT_FALSE(base.IsConsolidating());
        EXPECT_EQ(base.GetDate(), Date("479.3.1"));
        // Entries are sorted by value, highest first. Province 3 has 30 and comes first, then 2
        // and 4 with 10 each in the order they were read, which gives 3, 2, 4.
        std::vector<int32_t> conquests;
        for (const CAIStrategyEntry& entry : base.GetEntries(CAIStrategy::CONQUEST))
            conquests.push_back(entry.GetProvince());
        EXPECT_THAT(conquests, ElementsAre(3, 2, 4));
        EXPECT_EQ(base.GetEntries(CAIStrategy::BUILDINGS).front().GetBuilding(), "temple");
        // The hard strategy names ALD as rival and this one names NOR. Finding NOR here shows that
        // the two blocks, which share their keys, go to separate strategies.
        EXPECT_EQ(copy->GetAIStrategy().GetEntries(CAIStrategy::RIVALS).front().GetCountry().GetLetters(), "NOR");
        // Governors are kept by the name of their region. The asserts stop the test before a
        // missing record is dereferenced, and a region without a governor, such as Samnium,
        // answers null.
        ASSERT_EQ(copy->GetGovernorRecords().size(), 2u);
        ASSERT_NE(copy->FindGovernorRecord("Apulia"), nullptr);
        EXPECT_EQ(copy->FindGovernorRecord("Apulia")->GetCharacter(), CId(44, 9));
        EXPECT_EQ(copy->FindGovernorRecord("Samnium"), nullptr);
        // A leader who names no character is not taken.
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        EXPECT_EQ(copy->GetTechLeader(*technologies.GetTechnology("land_tech")).GetId(), CId(44, 7));
        EXPECT_TRUE(copy->HasTechLeader(*technologies.GetTechnology("land_tech")));
        EXPECT_FALSE(copy->HasTechLeader(*technologies.GetTechnology("naval_tech")));
    }
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(CountryBlockTest, LawsAreSavedByNameAndAddToTheSummedModifier)
{
    // AddLaw returns a const reference, but the levy's modifier still has to be read into it. That
    // happens before any country takes the law, so the country's sum includes the 0.25.
    CDecision& levy = const_cast<CDecision&>(GetDecisionDatabase().AddLaw(std::make_unique<CDecision>("levy_law", true)));
    scripttest::ReadText(levy, "land_morale = 0.25\n");
    // A law without modifiers, so the land morale checked below can come from the levy alone.
    const CDecision& tax = GetDecisionDatabase().AddLaw(std::make_unique<CDecision>("tax_law", true));
    CCountry& rome = Country("ALD");
    rome.AddLaw(levy);
    rome.AddLaw(tax);
    rome.AddLaw(levy); // held already
    EXPECT_THAT(rome.GetLaws(), ElementsAre(&levy, &tax));
    // The levy was added twice but counts once: 0.25 is 250 thousandths, where a second counting
    // would give 500.
    EXPECT_EQ(rome.GetModifierValue(KEYWORD_LAND_MORALE), CFixedPoint::FromThousandths(250));
    const std::string text = scripttest::WriteText(rome);
    // Laws are written in the order they were taken, each under its own "law" key.
    EXPECT_NE(text.find("law=\"levy_law\"\nlaw=\"tax_law\"\n"), std::string::npos) << text;

    for (const bool binary : {false, true}) {
        std::unique_ptr<CCountry> copy = Fresh("ALD");
        const auto [first, second] = WriteReadWrite(rome, *copy, binary);
        EXPECT_EQ(first, second) << binary;
        // Compares addresses: the names read from the block must lead back to the very laws of the
        // database, not to copies of them.
        EXPECT_THAT(copy->GetLaws(), ElementsAre(&levy, &tax));
    }
    rome.RemoveLaw(levy);
    // The second removal finds nothing and must not subtract again. The land morale ends at 0,
    // where a double subtraction would leave -0.25.
    rome.RemoveLaw(levy);
    EXPECT_THAT(rome.GetLaws(), ElementsAre(&tax));
    EXPECT_EQ(rome.GetModifierValue(KEYWORD_LAND_MORALE), CFixedPoint());

    // A name that is no law is logged and skipped.
    Read(rome, "law = \"no_such_law\"\n");
    EXPECT_THAT(ErrorLines(), ElementsAre("Country ALD names no law no_such_law\n"));
    EXPECT_THAT(rome.GetLaws(), ElementsAre(&tax));
    // The two laws went into a database that outlives this test, so it is emptied for the tests
    // that follow. This comes last because the checks above still compare against laws it owns.
    DestroyDecisionDatabase();
}

// The agents a country caught and may still seize travel in its block; a
// save without the key holds none, and only the newest are kept.
TEST_F(CountryBlockTest, TheExposedAgentsAreSavedAndTheNewestKept)
{
    CCountry& rome = Country("ALD");
    // Without agents the key is left out altogether, not written as an empty list.
    EXPECT_EQ(scripttest::WriteText(rome).find("exposed_agents"), std::string::npos);
    rome.AddExposedAgent(CId(3, 17));
    rome.AddExposedAgent(CId(3, 40));
    // An agent already listed keeps his place, so 17 stays ahead of 40. The empty id on the next
    // line is ignored.
    rome.AddExposedAgent(CId(3, 17)); // caught again
    rome.AddExposedAgent(CId());
    EXPECT_THAT(rome.GetExposedAgents(), ElementsAre(CId(3, 17), CId(3, 40)));
    for (const bool binary : {false, true}) {
        std::unique_ptr<CCountry> copy = Fresh("ALD");
        // Gives the copy an agent that the block does not name. Afterwards the copy holds 17 and
        // 40 alone, so reading replaces the list and does not add to it.
        copy->AddExposedAgent(CId(3, 99));
        const auto [first, second] = WriteReadWrite(rome, *copy, binary);
        EXPECT_EQ(first, second) << binary;
        EXPECT_THAT(copy->GetExposedAgents(), ElementsAre(CId(3, 17), CId(3, 40))) << binary;
    }
    std::unique_ptr<CCountry> old = Fresh("ALD");
    Read(*old, "badboy = 1.000\n");
    EXPECT_TRUE(old->GetExposedAgents().empty());
    // A word that is no number is passed over, and an odd last one.
    Read(*old, "exposed_agents = { 3 5 x 3 7 3 }\n");
    // Once x is dropped, the words pair up as type and number: 3 5, then 3 7. The last 3 has no
    // partner and makes no agent.
    EXPECT_THAT(old->GetExposedAgents(), ElementsAre(CId(3, 5), CId(3, 7)));

    rome.RemoveExposedAgent(CId(3, 17));
    EXPECT_FALSE(rome.HasExposedAgent(CId(3, 17)));
    EXPECT_TRUE(rome.HasExposedAgent(CId(3, 40)));
    for (uint32_t number = 100; number < 100 + CCountry::MAX_EXPOSED_AGENTS + 2; ++number)
        rome.AddExposedAgent(CId(3, number));
    // The list held agent 40 and the loop adds two more than the limit, so three must go, oldest
    // first: 40, 100 and 101. That leaves 102 at the front, whatever the limit is.
    EXPECT_EQ(rome.GetExposedAgents().size(), CCountry::MAX_EXPOSED_AGENTS);
    EXPECT_EQ(rome.GetExposedAgents().front(), CId(3, 102));
    EXPECT_FALSE(rome.HasExposedAgent(CId(3, 40)));
}

TEST_F(CountryBlockTest, WrittenOnlyWhenTheyApply)
{
    // With this holder the clan chief's id resolves, so his absence from the written block comes
    // from the government and not from a failed read.
    CIdHolder chief(CId(44, 3));
    CCountry& rome = Country("ALD");
    Read(rome, "omen = omen_of_war\n omen_start = \"479.1.1\"\n last_mission = \"no_mission\"\n"
               "clan_chief = { id = 3 type = 44 }\n succession = \"elective\"\n accepted_culture = greek\n");
    // The block asks for "elective", but this country ends with no succession law and nothing is
    // logged. Unlike the optional keys, succession is written even then, as "none".
    EXPECT_EQ(rome.GetSuccessionLaw(), SUCCESSION_NONE);
    const std::string text = scripttest::WriteText(rome);
    // An omen of exactly twelve months ago has run out.
    EXPECT_EQ(text.find("omen"), std::string::npos);
    // The equals sign matters: "last_mission_cancel" is written for every country here and would
    // match a search for "last_mission" alone.
    EXPECT_EQ(text.find("last_mission="), std::string::npos);
    EXPECT_EQ(text.find("clan_chief"), std::string::npos); // not tribal
    EXPECT_NE(text.find("succession=none\n"), std::string::npos);
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(CountryBlockTest, BadValuesAreLoggedAndSkipped)
{
    // The sound statements among the bad ones, invention 2 and the record about WES, must still
    // take effect, which shows that reading goes on after each refusal.
    CCountry& rome = Country("ALD");
    const std::string before = scripttest::WriteText(rome);
    Read(rome, "character = { id = 99 type = 44 }\n"
               "diplomat = { id = 98 type = 44 }\n"
               "active_inventions = { 0 2 6 -1 abc }\n"
               "primary_culture = klingon\n religion = nothing\n government = anarchy\n technology_group = none\n"
               "graphical_culture = martiangfx\n"
               "QQQ = { value = 5 }\n"
               "WES = { value = 5 }\n"
               "wibble = 3\n"
               "parent = \"QQQ\"\n");
    // The lines come in the order of the statements. Unknown names of a culture, religion,
    // government, technology group or graphical culture produce no line at all; they are dropped
    // silently and the country keeps what it had.
    EXPECT_THAT(ErrorLines(),
                ElementsAre("Country Aldmoor atempted to read invalid character with ID: 99\n",
                            "Country Aldmoor atempted to read invalid diplomat character with ID: 98\n",
                            "Country ALD names no invention 0 in \n", "Country ALD names no invention 6 in \n",
                            "Country ALD names no invention -1 in \n", "Country ALD names no invention abc in \n",
                            "Unknown tag ==>'QQQ'<==  in country file  # 9\n",
                            "Unknown tag ==>'wibble'<==  in country file  # 11\n",
                            "Country ALD names no parent country QQQ\n"));
    // Of the five words only 2 names an invention. Numbering starts at 1, so 0 is refused just as
    // 6, -1 and the word abc are.
    EXPECT_EQ(rome.GetInventions(0).size(), 1u);
    EXPECT_EQ(rome.GetPrimaryCulture().GetName(), "roman");
    EXPECT_EQ(rome.GetGraphicalCulture(), "romangfx");
    // The record about a country without provinces is read but not written.
    EXPECT_EQ(rome.GetRelation(GetCountryDatabase().FindTag("WES")).GetValue(), CFixedPoint::FromThousandths(5000));
    const std::string after = scripttest::WriteText(rome);
    EXPECT_EQ(after.find("WES="), std::string::npos);
    EXPECT_NE(after, before);
}

TEST_F(CountryBlockTest, StrategyEntriesNamingNothingAreLoggedAndDropped)
{
    CCountry& rome = Country("ALD");
    Read(rome, "ai = { rival = { id = \"QQQ\" value = 5 } threat = { id = \"XXX\" value = 1 }\n"
               "      conquer_prov = { id = 0 value = 5 } conquer_prov = { id = 2 value = 4 wibble = { 1 } }\n"
               "      befriend = { id = \"EAS\" value = 2 } }\n");
    // Each refused entry gives one line. The unknown "wibble" block inside the entry for province
    // 2 gives none, and it does not cost that entry its value of 4.
    EXPECT_THAT(ErrorLines(), ElementsAre("AI strategy of ALD names no country QQQ\n",
                                          "AI strategy of ALD names no country XXX\n",
                                          "AI strategy of ALD names no province 0\n"));
    const CAIStrategy& strategy = rome.GetAIStrategy();
    // A refused entry must leave nothing behind, not even a blank one that code walking the list
    // would take for a target.
    EXPECT_THAT(strategy.GetEntries(CAIStrategy::RIVALS), IsEmpty());
    EXPECT_THAT(strategy.GetEntries(CAIStrategy::THREATS), IsEmpty());
    ASSERT_EQ(strategy.GetEntries(CAIStrategy::CONQUEST).size(), 1u);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::CONQUEST).front().GetValue(), 4);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::FRIENDS).size(), 1u);

    // A reset empties both strategies and the governors.
    Read(rome, "governor = { key = \"Latium\" id = { id = 8 type = 44 } }\n");
    // Reset works on a country that stays in use, so whatever was read into it has to go; a
    // strategy entry left over would otherwise steer the country afterwards.
    rome.Reset();
    EXPECT_THAT(rome.GetAIStrategy().GetEntries(CAIStrategy::FRIENDS), IsEmpty());
    EXPECT_THAT(rome.GetGovernorRecords(), IsEmpty());
    EXPECT_EQ(rome.FindGovernorRecord("Latium"), nullptr);
}

// An action that counts its destruction.
class CCountedAction final : public CNullDiplomaticAction
{
public:
    // The counter belongs to the caller and must outlive each action that refers to it, because
    // the destructor still writes to it.
    explicit CCountedAction(int& destroyed) : m_destroyed(destroyed) {}
    // The inbox owns its actions, so this count shows when it lets go of them.
    ~CCountedAction() override { ++m_destroyed; }
    // Zero will do here, since no test writes this action into a block.
    int32_t GetSaveKeyword() const override { return 0; }

private:
    int& m_destroyed;
};

TEST_F(CountryBlockTest, AccessorsAnswerFromTheRecord)
{
    CCountry& rome = Country("ALD");
    const CStaticModifier& harvest = *GetModifierDatabase().GetModifier("great_harvest");
    EXPECT_FALSE(rome.HasTimedModifier(harvest));
    // Inventions are fetched by the same number the block uses, so index 1 here is the invention
    // that "active_inventions = { 1 }" activates.
    const CInvention& first = GetTechnologyDatabase().GetInventionByIndex(1);
    Read(rome, "modifier = { modifier = \"great_harvest\" date = \"481.1.1\" }\n active_inventions = { 1 }\n");
    EXPECT_TRUE(rome.HasTimedModifier(harvest));
    EXPECT_TRUE(rome.HasActiveInvention(first));
    EXPECT_FALSE(rome.HasActiveInvention(GetTechnologyDatabase().GetInventionByIndex(2)));

    // The capital as the game holds it.
    const CProvince& roma = m_game.AddProvince(std::make_unique<CProvince>(12, "Roma"));
    // The country holds the capital as a province number and looks the province up in the game
    // when asked. Roma was given no territory, so the territory is null although the province is
    // found.
    rome.SetCapital(12);
    EXPECT_EQ(rome.GetCapitalProvince(), &roma);
    EXPECT_EQ(rome.GetCapitalTerritory(), nullptr);
    // The game has no province 13. Setting it is accepted, and the lookup then answers null, which
    // callers of GetCapitalProvince must expect.
    rome.SetCapital(13);
    EXPECT_EQ(rome.GetCapitalProvince(), nullptr);

    int destroyed = 0;
    rome.AddToProposalInbox(std::make_unique<CCountedAction>(destroyed));
    // The day moves on between the two filings; with equal dates the checks below could not tell
    // the order or the stamps apart.
    m_game.date = Date("480.1.2");
    rome.AddToProposalInbox(std::make_unique<CCountedAction>(destroyed));
    // The newest first, each stamped with the day it was filed.
    ASSERT_EQ(rome.GetProposalInbox().size(), 2u);
    EXPECT_EQ(rome.GetProposalInbox()[0]->GetLastCommandDate(), Date("480.1.2"));
    EXPECT_EQ(rome.GetProposalInbox()[1]->GetLastCommandDate(), Date("480.1.1"));
    rome.ClearProposalInbox();
    // Clearing must destroy the actions themselves and not just empty the list.
    EXPECT_EQ(destroyed, 2);
    rome.AddToProposalInbox(std::make_unique<CCountedAction>(destroyed));
    rome.Reset();
    // The third action is filed after the clearing, so the step from 2 to 3 is the work of Reset
    // alone.
    EXPECT_EQ(destroyed, 3);
    EXPECT_THAT(rome.GetProposalInbox(), IsEmpty());
}

TEST_F(CountryBlockTest, AColourWithoutASecondKeepsWhiteThere)
{
    std::unique_ptr<CCountry> country = Fresh("PIR");
    Read(*country, "color = { 255 0 0 }");
    EXPECT_TRUE(country->HasColor());
    // The single triple fills slot 0, which must agree with GetColor. Slot 1 is not given and so
    // is not a repeat of the red.
    EXPECT_EQ(country->GetColorSlot(0).GetRGBA(), country->GetColor().GetRGBA());
    EXPECT_TRUE(country->GetColorSlot(1).IsOpaqueWhite());
}

TEST_F(CountryBlockTest, ShipNamesComeFromTheTopOfTheParentChain)
{
    std::unique_ptr<CCountry> colony = Fresh("PIR");
    Read(*colony, "parent = \"ALD\" ship_names = { \"Only\" }");
    // The colony lists a single ship name of its own, yet eleven come back. They are those of its
    // parent ALD, so the colony's own list is passed over while it has a parent.
    EXPECT_EQ(colony->GetShipNames().size(), 11u);
    EXPECT_EQ(colony->GetParent().GetLetters(), "ALD");
}
TEST_F(CountryBlockTest, EachRecordedChangeTakesABlockOfItsDay)
{
    // The second argument of each setter decides whether the change goes into the history. The
    // current value changes either way.
    CCountry& eastfold = Country("EAS");
    m_game.date = Date("480.3.1");
    eastfold.SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon"), true);
    eastfold.SetCapital(7, true);
    // Sets the capital after the recorded change to 7, so that the history and the present state
    // differ: the history keeps 7 while GetCapital answers 6.
    eastfold.SetCapital(6); // not recorded
    m_game.date = Date("480.3.2");
    eastfold.SetPrimaryCulture(GetCultureDatabase().GetCulture("samnite"), true);
    eastfold.SetTechnologyGroup(*GetTechnologyDatabase().GetTechnologyGroup("levantine"), true);

    const std::string text = scripttest::WriteText(eastfold);
    // The history is written ahead of "flags", so cutting the text there leaves just the history
    // block. Two changes of one day stay two blocks in the order they were made and are not
    // merged.
    EXPECT_EQ(text.substr(0, text.find("flags=")), "history={\n"
                                                  "480.3.1={\n"
                                                  "    religion=hellenic_pantheon\n"
                                                  "}\n"
                                                  "480.3.1={\n"
                                                  "    capital=7\n"
                                                  "}\n"
                                                  "480.3.2={\n"
                                                  "    primary_culture=samnite\n"
                                                  "}\n"
                                                  "480.3.2={\n"
                                                  "    technology_group=levantine\n"
                                                  "}\n"
                                                  "}\n");
    EXPECT_EQ(eastfold.GetCapital(), 6);
    for (const bool binary : {false, true}) {
        std::unique_ptr<CCountry> copy = Fresh("EAS");
        const auto [first, second] = WriteReadWrite(eastfold, *copy, binary);
        EXPECT_EQ(first, second) << binary;
        // The four recorded changes must come back as four entries. Reading the block must neither
        // join those of the same day nor record the values it sets as new changes.
        ASSERT_EQ(copy->GetHistory().GetChildCount(), 4u);
        EXPECT_EQ(historytest::Statements(copy->GetHistory()), historytest::Statements(eastfold.GetHistory()));
    }
    // A country without history writes no history key.
    EXPECT_EQ(scripttest::WriteText(Country("ALD")).rfind("flags={", 0), 0u);
    EXPECT_THAT(ErrorLines(), IsEmpty());
}
TEST_F(CountryBlockTest, RulersAreKeptByDateAndPreviousMonarchsOnce)
{
    CIdHolder first(CId(44, 1));
    CIdHolder second(CId(44, 2));
    const CIdRef a(CId(44, 1), "A");
    const CIdRef b(CId(44, 2), "B");
    CCountry& aldmoor = Country("ALD");
    // The later ruler is added first, so finding a in front afterwards shows that the list is
    // ordered by date and not by the order of the calls.
    aldmoor.AddRulerByDate(b, Date("470.1.1"));
    aldmoor.AddRulerByDate(a, Date("460.1.1"));
    // A date holds one ruler and the first one stays: 470.1.1 remains with b, and the list stays
    // at two entries.
    aldmoor.AddRulerByDate(a, Date("470.1.1")); // that date is taken
    ASSERT_EQ(aldmoor.GetRulersByDate().size(), 2u);
    EXPECT_EQ(aldmoor.GetRulersByDate()[0].first.GetId(), a.GetId());
    EXPECT_EQ(aldmoor.GetRulersByDate()[1].first.GetId(), b.GetId());

    // With no monarch in office this must add nothing; an empty entry would make the count below 3
    // instead of 2.
    aldmoor.PushMonarchToPrevious(); // no monarch
    aldmoor.AddPreviousMonarch(a);
    aldmoor.AddPreviousMonarch(b);
    aldmoor.AddPreviousMonarch(a);
    EXPECT_EQ(aldmoor.GetPreviousMonarchs().size(), 2u);
    // Shows where the repeated a ended up. The list is a, b, so removing the last leaves a; had
    // the repeat moved a to the end, b would be left.
    aldmoor.RemoveLastPreviousMonarch();
    ASSERT_EQ(aldmoor.GetPreviousMonarchs().size(), 1u);
    EXPECT_EQ(aldmoor.GetPreviousMonarchs()[0].GetId(), a.GetId());
}

TEST_F(CountryBlockTest, PartiesReadBackIntoTheirSlots)
{
    CCountry& aldmoor = Country("ALD");
    EXPECT_EQ(aldmoor.GetParty(PARTY_CIVIC).GetStrength(), 20);
    // The block names a country and a strength but no party. The key alone picks the slot, and the
    // party read into it must still know itself as the civic one.
    Read(aldmoor, "civic_party = { country = \"ALD\" strength = 35 }\n");
    EXPECT_EQ(aldmoor.GetParty(PARTY_CIVIC).GetStrength(), 35);
    EXPECT_EQ(aldmoor.GetParty(PARTY_CIVIC).GetParty(), PARTY_CIVIC);
    for (const bool binary : {false, true}) {
        std::unique_ptr<CCountry> copy = Fresh("ALD");
        const auto [first, second] = WriteReadWrite(aldmoor, *copy, binary);
        EXPECT_EQ(first, second) << binary;
        EXPECT_EQ(copy->GetParty(PARTY_CIVIC).GetStrength(), 35);
    }
    aldmoor.Reset();
    // Reset puts the party back to its starting strength of 20, not to 0.
    EXPECT_EQ(aldmoor.GetParty(PARTY_CIVIC).GetStrength(), 20);
}
TEST_F(CountryBlockTest, ThePartiesAccumulatedShiftsGoThroughTheBlock)
{
    CCountry& aldmoor = Country("ALD");
    // None accumulated: nothing written, as older saves have it.
    EXPECT_EQ(scripttest::WriteText(aldmoor).find("party_shifts"), std::string::npos);
    // Includes a negative number and a 0 in the middle. The list is saved by position, so the 0
    // has to be written too, or 99 and 7 would move up to the wrong parties.
    const std::array<int32_t, PARTY_COUNT> shifts = {12, -40, 0, 99, 7};
    for (int32_t party = 0; party < PARTY_COUNT; ++party)
        aldmoor.SetShiftAccumulator(party, shifts[static_cast<size_t>(party)]);
    for (const bool binary : {false, true}) {
        std::unique_ptr<CCountry> copy = Fresh("ALD");
        const auto [first, second] = WriteReadWrite(aldmoor, *copy, binary);
        EXPECT_EQ(first, second) << binary;
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            EXPECT_EQ(copy->GetShiftAccumulator(party), shifts[static_cast<size_t>(party)]) << party << binary;
    }
    // A short list leaves the rest at 0; words past the parties and words
    // that are no number are passed over.
    std::unique_ptr<CCountry> copy = Fresh("ALD");
    // Starts the last slot at 50, so that the 0 expected after the short list shows that reading
    // clears the slots it has no word for.
    copy->SetShiftAccumulator(4, 50);
    Read(*copy, "party_shifts = { 3 x 5 }\n");
    EXPECT_EQ(copy->GetShiftAccumulator(0), 3);
    EXPECT_EQ(copy->GetShiftAccumulator(1), 0);
    // The x fills no slot but still uses up its position: 3 goes to slot 0, slot 1 stays 0, and 5
    // lands in slot 2. The list of exposed agents differs, since there a bad word takes no place.
    EXPECT_EQ(copy->GetShiftAccumulator(2), 5);
    EXPECT_EQ(copy->GetShiftAccumulator(4), 0);
    Read(*copy, "party_shifts = { 1 2 3 4 5 6 7 }\n");
    // Seven words meet five parties. The fifth word goes to slot 4, and 6 and 7 are dropped
    // without overwriting it.
    EXPECT_EQ(copy->GetShiftAccumulator(4), 5);
}

TEST_F(CountryBlockTest, AMonarchInstalledWithARecordIsDatedByThatRecord)
{
    // The same date as the history's entry, from which a loaded game
    // rebuilds the list.
    CIdHolder ruler(CId(44, 7));
    CCountry& aldmoor = Country("ALD");
    m_game.date = Date("480.1.2");
    aldmoor.InstallMonarch(CIdRef(CId(44, 7), "R"), true);
    // Stops the test on an empty list, where calling back() would be undefined.
    ASSERT_FALSE(aldmoor.GetRulersByDate().empty());
    EXPECT_EQ(aldmoor.GetRulersByDate().back().first.GetId(), CId(44, 7));
    EXPECT_EQ(aldmoor.GetRulersByDate().back().second, Date("480.1.2"));
    // The lookup must find the entry dated 480.1.2 and not answer with the empty date passed along
    // with the id.
    EXPECT_EQ(aldmoor.FindRulerDate(CId(44, 7), CDate()), Date("480.1.2"));
    // Without a record the list is left alone.
    CIdHolder other(CId(44, 8));
    m_game.date = Date("480.2.1");
    aldmoor.InstallMonarch(CIdRef(CId(44, 8), "S"), false);
    // The second ruler was installed a month later without a record, so the newest entry is still
    // the first ruler's, although the monarch has changed.
    EXPECT_EQ(aldmoor.GetRulersByDate().back().first.GetId(), CId(44, 7));
}

TEST_F(CountryBlockTest, TechnologyLevelsAreSavedAndRecorded)
{
    CCountry& aldmoor = Country("ALD");
    m_game.date = Date("481.2.3");
    const CTechnology& land = *GetTechnologyDatabase().GetTechnology("land_tech");
    // The flag records the level in the history under the day's date. Progress is set without one,
    // so the history entry holds the level alone, "land_tech=2".
    aldmoor.GetTechnology().SetLevel(land, 2, true);
    aldmoor.GetTechnology().SetProgress(land, CFixedPoint::FromThousandths(250));
    const std::string text = scripttest::WriteText(aldmoor);
    EXPECT_NE(text.find("history={\n481.2.3={\n    land_tech=2\n}\n}\n"), std::string::npos) << text;
    // The technology block pairs level and progress: level 2 and 250 thousandths are written as
    // "{2 0.250}".
    EXPECT_NE(text.find("land_tech={2 0.250}"), std::string::npos) << text;
    for (const bool binary : {false, true}) {
        std::unique_ptr<CCountry> copy = Fresh("ALD");
        const auto [first, second] = WriteReadWrite(aldmoor, *copy, binary);
        EXPECT_EQ(first, second) << binary;
        EXPECT_EQ(copy->GetTechnology().GetLevel(land), 2);
    }
    EXPECT_THAT(ErrorLines(), IsEmpty());
}
} // namespace

/*
 * Checks that technologies, their levels, unit types and inventions load from script text in three
 * phases, first over a small game folder the tests write and then over the sample data folder.
 * CTechnologyDatabase::Load takes in groups, tables and file names, LoadTechnologyFiles reads the
 * levels, and LoadInventions numbers the inventions and links them to the levels they test.
 * Buildings and governments are loaded between the first two, since levels name them. The tests
 * judge the global databases and the captured log together, and the fixtures destroy the databases
 * after each test.
 */
#include "engine/script/token.h"
#include "engine/platform/localisation.h"
#include "game/definitions/invention.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/script/trigger.h"
#include "technologysupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using techtest::CDefinitionsTest;
using techtest::Fixed;
using techtest::InstallTexts;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Key and text pairs behind the "name =" parts of the setup lines. notechgroup needs one too,
// because the null group is logged like the groups of the file.
constexpr const char* kTexts = "land_tech;Land technology;\n"
                               "naval_tech;Naval technology;\n"
                               "notechgroup;No group;\n"
                               "western;Western;\n"
                               "eastern;Eastern;\n";

// land_tech names a file while naval_tech has its levels inline, so one load covers both forms of
// a table. The two invention statements stand around the other blocks to show that they are
// collected in file order wherever they appear.
constexpr const char* kTechnologyFile = "invention = \"inventions\\first.txt\"\n"
                                        "groups = { western = 1.0 eastern = 0.5 }\n"
                                        "tables = {\n"
                                        "    land_tech = \"technologies\\land.txt\"\n"
                                        "    naval_tech = {\n"
                                        "        technology = { average_year = 400 }\n"
                                        "        technology = { average_year = 420 enable = biremes }\n"
                                        "    }\n"
                                        "}\n"
                                        "invention = \"inventions\\second.txt\"\n";

// Three levels with a foreign block between the second and the third. The second holds the odd
// cases: an id that does not fit its place, and values that are neither yes nor no. The third has
// no average_year, repeats the unit hastati and ends with an unknown key.
constexpr const char* kLandFile = "technology = { id = 0 average_year = 450 }\n"
                                  "technology = {\n"
                                  "    id = 5\n"
                                  "    average_year = 470\n"
                                  "    land_morale = 1.5\n"
                                  "    sprite_level = 2\n"
                                  "    enable = hastati\n"
                                  "    temple = yes\n"
                                  "    market = maybe\n"
                                  "    kingdom = yes\n"
                                  "    senate = no\n"
                                  "    blockade = perhaps\n"
                                  "    reduced_naval_attrition = yes\n"
                                  "    lose_invention = chariots\n"
                                  "}\n"
                                  "notes = { anything = 1 }\n"
                                  "technology = { enable = hastati unknown_key = 3 }\n";

// The name must be that of a loaded technology. It is streamed into the expectation so that a
// failure tells which lookup missed.
CTechnology& Technology(const std::string& name)
{
    CTechnology* technology = GetTechnologyDatabase().GetTechnology(name);
    EXPECT_NE(technology, nullptr) << name;
    return *technology;
}

// Same contract as Technology, for inventions; before phase three the lookup finds just the null
// invention.
CInvention& Invention(const std::string& name)
{
    CInvention* invention = GetTechnologyDatabase().GetInvention(name);
    EXPECT_NE(invention, nullptr) << name;
    return *invention;
}

// Turns the pointers into keys, keeping order and duplicates, so that ElementsAre can show an
// invention that is listed twice.
std::vector<std::string> Names(const std::vector<const CInvention*>& inventions)
{
    std::vector<std::string> names;
    for (const CInvention* invention : inventions)
        names.push_back(invention->GetKey());
    return names;
}

class TechnologyLoadingTest : public CDefinitionsTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it makes the temporary folder the working directory and builds the
        // kinds table to which the technologies append.
        CDefinitionsTest::SetUp();
        InstallTexts(kTexts);
        // The group eastern comes from the technology file, and this unit is read during phase one
        // through the inline naval table. Its group must therefore be found while that same file
        // is loading.
        WriteFile("common/units/biremes.txt", "type = trireme\ntechnology_group = eastern\nmaneuver = 2\n");
        WriteFile("common/units/hastati.txt", "type = heavy_infantry\n");
        WriteFile("common/technologies/land.txt", kLandFile);
        // chariots has a plain modifier and no trigger. phalanx names land_tech level 1 in both
        // limit and trigger, and loses one invention that exists and one, wheel, that does not.
        WriteFile("common/inventions/first.txt",
                  "chariots = { cavalry_offensive = 0.1 }\n"
                  "phalanx = {\n"
                  "    limit = { land_tech = 1 }\n"
                  "    trigger = { land_tech = 1 }\n"
                  "    effect = { land_morale = 2 lose_invention = chariots lose_invention = wheel }\n"
                  "}\n");
        WriteFile("common/inventions/second.txt",
                  "lighthouse = { trigger = { naval_tech = 1 unknown_trigger = 3 } }\n");
    }

    // The three phases with the buildings and governments between them, in
    // the application's order.
    void LoadAllPhases()
    {
        // The land file uses temple, market, kingdom and senate as keys of a level, so both
        // databases must be filled before LoadTechnologyFiles. Inventions come last because they
        // are entered in the lists of levels that must already exist.
        LoadTechnology(kTechnologyFile);
        LoadBuildings("temple = { } market = { }");
        LoadGovernments("kingdom = { } senate = { }");
        GetTechnologyDatabase().LoadTechnologyFiles();
        GetTechnologyDatabase().LoadInventions();
    }

};

// Runs phase one alone, so whatever is checked here must hold before any technology or invention
// file has been opened.
TEST_F(TechnologyLoadingTest, PhaseOneReadsGroupsTablesAndInventionFilesAndAppendsTwoKindsPerTechnology)
{
    LoadTechnology(kTechnologyFile);

    EXPECT_THAT(ErrorLines(), IsEmpty());
    // ElementsAre fixes the whole setup log, order included: tables come before groups although
    // the file has them the other way round, and the unit of the inline table comes last.
    EXPECT_THAT(LinesOn(LOG_SETUP), ElementsAre("Technology Table #0 tag = land_tech name = Land technology\n",
                                                "Technology Table #1 tag = naval_tech name = Naval technology\n",
                                                "Technology Group #0 tag = notechgroup name = No group modifier = 1\n",
                                                "Technology Group #1 tag = western name = Western modifier = 1\n",
                                                "Technology Group #2 tag = eastern name = Eastern modifier = 0.5\n",
                                                "Unit Template >  tag = biremes type = TRIREME\n"));

    const CTechnologyDatabase& database = GetTechnologyDatabase();
    ASSERT_EQ(database.GetTechnologyCount(), 2);
    EXPECT_EQ(database.GetTechnologyByIndex(0), &Technology("land_tech"));
    // Two technologies have the indices 0 and 1, so 2 is the first index past the end and gives
    // null.
    EXPECT_EQ(database.GetTechnologyByIndex(2), nullptr);
    // western and eastern plus notechgroup, which holds index 0 without being in the file. It is
    // counted and can be found by name, yet it is not valid.
    EXPECT_EQ(database.GetTechnologyGroups().size(), 3u);
    // Fixed takes thousandths: the 0.5 of the file is 500.
    EXPECT_EQ(database.GetTechnologyGroup("eastern")->GetModifier(), Fixed(500));
    EXPECT_EQ(database.GetTechnologyGroup("notechgroup"), &GetNoTechnologyGroup());
    EXPECT_FALSE(GetNoTechnologyGroup().IsValid());
    EXPECT_THAT(database.GetInventionFiles(),
                ElementsAre("common\\inventions\\first.txt", "common\\inventions\\second.txt"));
    // The null invention alone; the two files are so far known by name and not read.
    EXPECT_EQ(database.GetInventionCount(), 1);
    EXPECT_EQ(database.GetInvention("noinvention"), &GetNoInvention());

    // The kinds table grows by A_investment, A_cost_modifier, B_investment,
    // B_cost_modifier; the names are keywords from now on.
    ASSERT_EQ(GetModifierKindCount(), 144);
    // In the order of the indices: the kind at 140 + i must have names[i].
    const char* names[] = {"land_tech_investment", "land_tech_cost_modifier", "naval_tech_investment",
                           "naval_tech_cost_modifier"};
    for (int32_t i = 0; i < 4; ++i) {
        const CModifierKind& kind = GetModifierKind(140 + i);
        EXPECT_EQ(kind.GetTextKey(), names[i]);
        EXPECT_EQ(GetTokenText(kind.GetKeywordId()), names[i]);
        EXPECT_EQ(kind.GetIndex(), 140 + i);
        EXPECT_TRUE(kind.IsPercent());
        // Even offsets are the investment kinds, where more is good; odd ones are the cost
        // modifiers, where more is bad.
        EXPECT_EQ(kind.IsPositiveGood(), i % 2 == 0);
        EXPECT_FALSE(kind.IsMonthly());
    }
    // Technology n has its investment kind at 140 + 2n and its cost modifier at 141 + 2n. For
    // naval_tech n is 1, which gives 143.
    EXPECT_EQ(Technology("land_tech").GetInvestmentKind(), 140);
    EXPECT_EQ(Technology("naval_tech").GetCostModifierKind(), 143);
    EXPECT_EQ(GetTokenText(Technology("naval_tech").GetKeywordId()), "naval_tech");

    // An inline table is read at once; a file waits for phase 2.
    EXPECT_EQ(Technology("land_tech").GetLevelCount(), 0);
    ASSERT_EQ(Technology("naval_tech").GetLevelCount(), 2);
    EXPECT_EQ(Technology("naval_tech").GetLevelEntry(1)->GetAverageYear(), 420);
    const CSubunitType& biremes = *Technology("naval_tech").GetLevelEntry(1)->GetEnabledUnitTypes().at(0);
    // Unit type indices start at 1, so the first type made has index 1 although it is element 0 of
    // the level's list.
    EXPECT_EQ(biremes.GetIndex(), 1);
    // Compares addresses: the unit must refer to the database's own group, not to an equal copy.
    EXPECT_EQ(&biremes.GetTechnologyGroup(), database.GetTechnologyGroup("eastern"));
    EXPECT_TRUE(biremes.IsShip());
}

// A refused modifier costs the group its value but not its place: the group is still created, with
// modifier 1, and one error line is written for it.
TEST_F(TechnologyLoadingTest, AGroupModifierOfZeroOrLessCountsAsOne)
{
    LoadTechnology("groups = { zero = 0 negative = -0.5 unreadable = fast small = 0.25 }");

    const std::vector<std::string> errors = LinesOn(LOG_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], HasSubstr("Technology group 'zero' has the modifier 0"));
    EXPECT_THAT(errors[1], HasSubstr("Technology group 'negative' has the modifier -0.5"));
    EXPECT_THAT(errors[2], HasSubstr("Technology group 'unreadable'"));
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    EXPECT_EQ(database.GetTechnologyGroup("zero")->GetModifier(), Fixed(1000));
    EXPECT_EQ(database.GetTechnologyGroup("negative")->GetModifier(), Fixed(1000));
    EXPECT_EQ(database.GetTechnologyGroup("unreadable")->GetModifier(), Fixed(1000));
    EXPECT_EQ(database.GetTechnologyGroup("small")->GetModifier(), Fixed(250));
    // notechgroup is 0 and the three refused groups take 1 to 3, which leaves 4 for small.
    EXPECT_EQ(database.GetTechnologyGroup("small")->GetIndex(), 4);
}

// The block of the unknown object contains a "tables" of its own. If the loader went on reading
// inside it, hidden would become a second technology.
TEST_F(TechnologyLoadingTest, AnUnknownTopObjectIsReportedAndItsBlockIsNotReadAsTopLevel)
{
    LoadTechnology("extra = { tables = { hidden = \"h.txt\" } }\n"
                   "tables = { shown = \"s.txt\" }\n");

    EXPECT_THAT(LinesOn(LOG_ERROR), ElementsAre("Unknown top object <extra> in technology database.\n"));
    EXPECT_EQ(GetTechnologyDatabase().GetTechnologyCount(), 1);
    EXPECT_EQ(GetTechnologyDatabase().GetTechnology("hidden"), nullptr);
    // 140 kinds plus two for the single technology shown; hidden would have made it 144.
    EXPECT_EQ(GetModifierKindCount(), 142);
}

TEST_F(TechnologyLoadingTest, PhaseTwoReadsTheLevelsOfEachTechnologyFile)
{
    LoadAllPhases();

    const CTechnology& land = Technology("land_tech");
    // The notes block between the levels adds none, so the third technology block is level 2.
    ASSERT_EQ(land.GetLevelCount(), 3);
    const CTechnologyLevel& first = *land.GetLevelEntry(0);
    const CTechnologyLevel& second = *land.GetLevelEntry(1);
    const CTechnologyLevel& third = *land.GetLevelEntry(2);
    EXPECT_EQ(first.GetAverageYear(), 450);
    // The first level gives neither sprite_level nor land_morale, so these are the defaults, 1 and
    // 0.
    EXPECT_EQ(first.GetSpriteLevel(), 1);
    EXPECT_EQ(first.GetLandMorale(), Fixed(0));

    // A wrong id is reported; the level keeps its place.
    EXPECT_EQ(second.GetId(), 1);
    EXPECT_EQ(second.GetAverageYear(), 470);
    EXPECT_EQ(second.GetLandMorale(), Fixed(1500));
    EXPECT_EQ(second.GetSpriteLevel(), 2);
    EXPECT_FALSE(second.HasBlockade());
    EXPECT_TRUE(second.HasReducedNavalAttrition());
    EXPECT_TRUE(second.AllowsBuildingIndex(GetBuildingDatabase().GetBuilding("temple")->GetIndex()));
    // "market = maybe" and "blockade = perhaps" both count as no, while the kingdom and senate
    // keys show the plain yes and no.
    EXPECT_FALSE(second.AllowsBuildingIndex(GetBuildingDatabase().GetBuilding("market")->GetIndex()));
    EXPECT_TRUE(second.AllowsGovernmentIndex(GetGovernmentDatabase().GetGovernment("kingdom")->GetIndex()));
    EXPECT_FALSE(second.AllowsGovernmentIndex(GetGovernmentDatabase().GetGovernment("senate")->GetIndex()));
    // chariots is not loaded until phase three, so a level can store no more than its name at this
    // point.
    EXPECT_EQ(second.GetLostInventionNames().GetCount(), 1);

    // A level without average_year is of year 1.
    EXPECT_EQ(third.GetAverageYear(), 1);

    // Every "enable" makes a unit type of its own, numbered after the
    // biremes of phase 1.
    ASSERT_EQ(second.GetEnabledUnitTypes().size(), 1u);
    ASSERT_EQ(third.GetEnabledUnitTypes().size(), 1u);
    const CSubunitType& firstHastati = *second.GetEnabledUnitTypes()[0];
    const CSubunitType& secondHastati = *third.GetEnabledUnitTypes()[0];
    EXPECT_NE(&firstHastati, &secondHastati);
    // The order of creation decides: biremes took 1 in phase one, then the two hastati take 2 and
    // 3 as their levels are read.
    EXPECT_EQ(firstHastati.GetIndex(), 2);
    EXPECT_EQ(secondHastati.GetIndex(), 3);
    EXPECT_EQ(firstHastati.GetCategory(), 1);
    EXPECT_EQ(CSubunitTypeDatabase::GetInstance().GetTypes().size(), 3u);
    // Two types share the name, and the lookup by name gives the later one. Code that needs the
    // type of a certain level must take it from that level.
    EXPECT_EQ(CSubunitTypeDatabase::GetInstance().Find("hastati"), &secondHastati);

    // Keys read as "the value is yes" take any other word as no, quietly.
    EXPECT_THAT(ErrorLines(), ::testing::Not(::testing::Contains(HasSubstr("Malformed"))));
    // Phase three adds error lines of its own to this channel, so the first two are checked by
    // position and not the whole list. The notes block left no line between them.
    std::vector<std::string> errors = LinesOn(LOG_ERROR);
    EXPECT_EQ(errors.at(0), "Mismatch in technology id's \n");
    EXPECT_EQ(errors.at(1), "unknown technology command 'unknown_key' in file common\\technologies\\land.txt\n");
}

// Covers three forms of path in a unit name: parent folders, a subfolder and a drive letter. Each
// is refused with one error line, and the level itself is still made.
TEST_F(TechnologyLoadingTest, AUnitFileNameWithAPathIsRefused)
{
    // Seen from common/units, two folders up is the root of the game folder, so the first name
    // would reach an existing and readable unit file if it were followed.
    WriteFile("secret.txt", "type = cavalry\n");
    // Replaces the land file written by SetUp. It names no buildings or governments, so phase two
    // can follow phase one directly here.
    WriteFile("common/technologies/land.txt", "technology = { enable = \"..\\..\\secret\" enable = \"units/x\" "
                                              "enable = \"c:secret\" }\n");
    LoadTechnology(kTechnologyFile);
    GetTechnologyDatabase().LoadTechnologyFiles();

    EXPECT_TRUE(Technology("land_tech").GetLevelEntry(0)->GetEnabledUnitTypes().empty());
    // The one type is biremes, from the inline table of phase one.
    EXPECT_EQ(CSubunitTypeDatabase::GetInstance().GetTypes().size(), 1u);
    const std::vector<std::string> errors = LinesOn(LOG_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    for (const std::string& error : errors)
        EXPECT_THAT(error, HasSubstr("refused"));
}

// Follows inventions from their files to the levels they test and to the inventions they remove.
TEST_F(TechnologyLoadingTest, PhaseThreeNumbersInventionsAcrossFilesAndLinksThemToLevels)
{
    LoadAllPhases();

    // The number in each line is the count of that file alone, not a running total: 2 and 1, which
    // with the null invention make the 4 below.
    EXPECT_THAT(LinesStartingWith(LOG_SETUP, "Inventionfile"),
                ElementsAre("Inventionfile 'common\\inventions\\first.txt' loaded #2 inventions. \n",
                            "Inventionfile 'common\\inventions\\second.txt' loaded #1 inventions. \n"));
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    ASSERT_EQ(database.GetInventionCount(), 4);
    // Index 0 belongs to the null invention, and numbering goes on from the first file to the
    // second, so lighthouse is 3 and does not start again.
    EXPECT_EQ(Invention("chariots").GetIndex(), 1);
    EXPECT_EQ(Invention("phalanx").GetIndex(), 2);
    EXPECT_EQ(Invention("lighthouse").GetIndex(), 3);
    EXPECT_EQ(&database.GetInventionByIndex(3), &Invention("lighthouse"));
    EXPECT_TRUE(Invention("lighthouse").IsValid());
    EXPECT_FALSE(database.GetInventionByIndex(0).IsValid());
    EXPECT_EQ(GetTokenText(Invention("phalanx").GetKeywordId()), "phalanx");

    // An invention that tests a level in its trigger and its limit is
    // listed there twice.
    EXPECT_THAT(Names(Technology("land_tech").GetLevelEntry(1)->GetTriggerableInventions()),
                ElementsAre("phalanx", "phalanx"));
    // lighthouse tests its level in the trigger alone and is listed once. The unknown trigger
    // beside it is reported but does not undo the link.
    EXPECT_THAT(Names(Technology("naval_tech").GetLevelEntry(1)->GetTriggerableInventions()),
                ElementsAre("lighthouse"));
    // The link goes to the very level that is named: "land_tech = 1" leaves level 0 without an
    // entry.
    EXPECT_THAT(Names(Technology("land_tech").GetLevelEntry(0)->GetTriggerableInventions()), IsEmpty());

    // An effect is held as a CTechnologyLevel, which is why it takes level keys such as
    // land_morale and lose_invention.
    const CTechnologyLevel& effect = Invention("phalanx").GetEffect();
    EXPECT_EQ(effect.GetLandMorale(), Fixed(2000));
    EXPECT_THAT(Names(effect.GetLostInventions()), ElementsAre("chariots"));
    // Both names are kept, but wheel matches no invention. It is reported and missing from the
    // resolved list above.
    EXPECT_EQ(effect.GetLostInventionNames().GetCount(), 2);
    // The 0.1 that chariots gives directly in its block, without an effect, in thousandths.
    EXPECT_EQ(Invention("chariots").GetValue(92), Fixed(100));
    // A level's own lost inventions are kept as names only.
    EXPECT_THAT(Technology("land_tech").GetLevelEntry(1)->GetLostInventions(), IsEmpty());

    const std::vector<std::string> errors = LinesOn(LOG_ERROR);
    // Phase two has already written errors to this channel, so the lines are looked for anywhere
    // in it.
    EXPECT_THAT(errors,
                ::testing::Contains("Unknown trigger-type unknown_trigger in common\\inventions\\second.txt : 1\n"));
    EXPECT_THAT(errors, ::testing::Contains("Unknown invention 'wheel' to remove.\n"));
}

TEST_F(TechnologyLoadingTest, AnInventionIndexOutsideTheTableGivesTheNullInvention)
{
    LoadAllPhases();
    // Loading leaves error lines behind; without this the count of two below would include them.
    ClearLog();
    // The table has 4 entries, 0 to 3, so 4 is the first index past its end. The result is a
    // reference, so a bad index yields the null invention, and each such call writes one error
    // line.
    EXPECT_EQ(&GetTechnologyDatabase().GetInventionByIndex(4), &GetNoInvention());
    EXPECT_EQ(&GetTechnologyDatabase().GetInventionByIndex(-1), &GetNoInvention());
    EXPECT_EQ(LinesOn(LOG_ERROR).size(), 2u);
}

// Phase one just notes the name of the table's file, so a missing one does not show until phase
// two opens it. An exception from the first load would fail the test, as it lies outside
// EXPECT_THROW.
TEST_F(TechnologyLoadingTest, AMissingTechnologyFileStopsTheLoadingWithAFileException)
{
    LoadTechnology("tables = { land_tech = \"technologies\\missing.txt\" }");
    EXPECT_THROW(GetTechnologyDatabase().LoadTechnologyFiles(), CFileException);
}
} // namespace

namespace
{
// The sample data folder, loaded in the application's order by the loaders
// that exist so far.
class SampleDataTest : public CDefinitionsTest
{
protected:
    void SetUp() override
    {
        CDefinitionsTest::SetUp();
        m_workingDirectory.reset();
        // From here relative paths lead to the sample data and no longer to the temporary folder.
        // WriteFile still writes to the temporary one.
        m_workingDirectory.emplace(TARN_DATA_DIR);
        // Uses the texts of the data folder itself, so that TextProblems reports gaps in the
        // sample localisation.
        CreateTextDatabase(ReadLocalisationTables("localisation", "", 0), LANGUAGE_ENGLISH);
    }
    void TearDown() override
    {
        // LoadCommonFolder also fills these two databases, which the base does not destroy. They
        // go first, while the modifier kinds and the texts that the base removes still exist.
        DestroyTradeGoodsDatabase();
        DestroyModifierDatabase();
        CDefinitionsTest::TearDown();
    }

    // The caller owns the reader. In a call such as Load(*Open(...)) the temporary lives until the
    // full expression ends, which covers the whole load.
    static std::unique_ptr<CScriptReader> Open(const char* file)
    {
        return std::make_unique<CScriptReader>(
            std::make_unique<CTextTokenSource>(GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, file)),
            "UNNAMED_SESSION");
    }

    // Does all three phases with the other databases in their places between them; moving a step
    // can make a file refer to something not yet loaded.
    static void LoadCommonFolder()
    {
        CTechnologyDatabase& technology = GetTechnologyDatabase();
        technology.Load(*Open("\\technology.txt"));
        // Taken after the first phase, since the technology names come from technology.txt.
        const std::vector<std::string> names = technology.GetTechnologyNames();
        GetModifierDatabase().LoadStaticModifiers(*Open("\\static_modifiers.txt"), names);
        GetModifierDatabase().LoadStaticModifiers(*Open("\\event_modifiers.txt"), names);
        GetBuildingDatabase().Load(*Open("\\buildings.txt"));
        GetTradeGoodsDatabase().Load(*Open("\\tradegoods.txt"));
        GetIdeaDatabase().Load(*Open("\\ideas.txt"));
        GetGovernmentDatabase().Load(*Open("\\governments.txt"));
        // Levels of the sample data allow things like barracks and oligarchic_republic, so
        // buildings and governments must be there by now.
        technology.LoadTechnologyFiles();
        // Office terms are stored with the governments, so governments.txt has to be read before
        // them.
        GetGovernmentDatabase().LoadOfficeTerms(*Open("\\officeterms.txt"));
        technology.LoadInventions();
    }
};

TEST_F(SampleDataTest, CommonFolderLoadsCleanly)
{
    LoadCommonFolder();

    EXPECT_THAT(ErrorLines(), IsEmpty());
    EXPECT_THAT(TextProblems(), IsEmpty());
    // The trailing space in the prefix lets both the Table and the Group lines through.
    EXPECT_THAT(LinesStartingWith(LOG_SETUP, "Technology "),
                ElementsAre("Technology Table #0 tag = land_tech name = Land Technology\n",
                            "Technology Table #1 tag = naval_tech name = Naval Technology\n",
                            "Technology Group #0 tag = notechgroup name = No technology group modifier = 1\n",
                            "Technology Group #1 tag = mediterranean name = Mediterranean modifier = 1\n",
                            "Technology Group #2 tag = levantine name = Levantine modifier = 0.8\n",
                            "Technology Group #3 tag = barbarian name = Barbarian modifier = 0.5\n"));
    // The six unit types counted below were made without such a line, unlike the biremes of the
    // inline table in the small data.
    EXPECT_THAT(LinesStartingWith(LOG_SETUP, "Unit Template"), IsEmpty());
    EXPECT_THAT(
        LinesStartingWith(LOG_SETUP, "Government #"),
        ElementsAre("Government #0 tag = nogovernment name = No government num_of_legal_conversions = 0\n",
                    "Government #1 tag = kingdom name = Kingdom num_of_legal_conversions = 1\n",
                    "Government #2 tag = oligarchic_republic name = Oligarchic Republic num_of_legal_conversions = 1\n",
                    "Government #3 tag = tribal_chiefdom name = Tribal Chiefdom num_of_legal_conversions = 2\n"));
    EXPECT_THAT(LinesStartingWith(LOG_SETUP, "Inventionfile"),
                ElementsAre("Inventionfile 'common\\inventions\\land_inventions.txt' loaded #3 inventions. \n",
                            "Inventionfile 'common\\inventions\\naval_inventions.txt' loaded #2 inventions. \n"));

    const CTechnologyDatabase& database = GetTechnologyDatabase();
    EXPECT_EQ(database.GetTechnologyCount(), 2);
    EXPECT_EQ(database.GetTechnologyGroups().size(), 4u);
    // 3 and 2 from the two files plus the null invention.
    EXPECT_EQ(database.GetInventionCount(), 6);
    // The same sum as in the small data: 140 kinds and two for each of two technologies.
    EXPECT_EQ(GetModifierKindCount(), 144);
    EXPECT_EQ(CSubunitTypeDatabase::GetInstance().GetTypes().size(), 6u);
    EXPECT_EQ(Technology("land_tech").GetLevelCount(), 3);
    EXPECT_EQ(Technology("naval_tech").GetLevelCount(), 3);
    EXPECT_THAT(Names(Technology("land_tech").GetLevelEntry(0)->GetTriggerableInventions()),
                ElementsAre("war_chariots"));
    EXPECT_THAT(Names(Technology("naval_tech").GetLevelEntry(1)->GetTriggerableInventions()),
                ElementsAre("lighthouses", "corvus"));
    // Resolved inventions and not just names, so war_chariots was found when the effect of
    // stirrups was linked.
    EXPECT_THAT(Names(Invention("stirrups").GetEffect().GetLostInventions()), ElementsAre("war_chariots"));

    const CGovernmentDatabase& governments = GetGovernmentDatabase();
    EXPECT_EQ(governments.GetElements().size(), 4u);
    EXPECT_EQ(governments.GetGovernment("oligarchic_republic")->GetOfficeTerm("title_ruler"), 1825);
    EXPECT_EQ(governments.GetGovernment("kingdom")->GetOfficeTerm("title_ruler"), -1);
    EXPECT_TRUE(Technology("land_tech").GetLevelEntry(1)->AllowsGovernmentIndex(
        governments.GetGovernment("oligarchic_republic")->GetIndex()));
    EXPECT_TRUE(Technology("land_tech").GetLevelEntry(0)->AllowsBuildingIndex(
        GetBuildingDatabase().GetBuilding("barracks")->GetIndex()));
    EXPECT_EQ(governments.GetGovernment("kingdom")->GetRulerTitle(true, nullptr, nullptr, false), "Queen");

    // Every text the governments and the technologies show exists.
    for (const CGovernment* government : governments.GetElements()) {
        // The returned texts are dropped on purpose. The calls are made for the log, where a
        // missing key leaves a line that the last check finds.
        government->GetTooltip();
        // The null government is spared the description but not the tooltip.
        if (government->IsValid())
            government->GetDescriptionText();
    }
    for (int32_t i = 0; i < database.GetTechnologyCount(); ++i)
        database.GetTechnologyByIndex(i)->GetShortName();
    // Starts at 0, so the null invention must have a name text as well.
    for (int32_t i = 0; i < database.GetInventionCount(); ++i)
        database.GetInventionByIndex(i).GetName();
    // The log has not been cleared since loading, so this covers the load and the lookups of the
    // loops above.
    EXPECT_THAT(TextProblems(), IsEmpty());
}
} // namespace

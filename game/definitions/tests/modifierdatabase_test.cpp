/*
 * Loads static and event modifiers from script text into one global database and checks how they
 * are found: by key, by named slot, by technology and by ruling party. Loads add up, so a later
 * file can take over a name while the earlier entry stays in the list. Timed modifiers build on
 * this, as they are stored by the modifier's name and look it up when read. The last fixture runs
 * the same loading on the sample data.
 */
#include "game/definitions/modifierdatabase.h"

#include "engine/platform/system.h"
#include "game/definitions/timedmodifier.h"
#include "modifiersupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using modifiertest::CTextReader;
using modifiertest::ModifierTest;

// Numbers of the value kinds as GetValue takes them. They have to agree with the numbering in the
// modifier code: a script's global_revolt_risk = -2 is expected at 4 as -2000 thousandths.
constexpr int32_t LOCAL_REVOLT_RISK = 3;
constexpr int32_t GLOBAL_REVOLT_RISK = 4;
constexpr int32_t STABILITY_COST_MODIFIER = 9;
constexpr int32_t GLOBAL_TAX_MODIFIER = 7;

// Has no entry for the looted slot or for most ruling parties, which lets the tests see empty
// slots as well.
const std::string STATIC_FILE = "war = { }\n"
                                "peace = { global_revolt_risk = -1 }\n"
                                "base_values = { stability_cost = 100 }\n"
                                "ruler_party_civic = { global_tax_modifier = 0.1 }\n"
                                "alpha_tech_level = { global_tax_modifier = 0.05 }\n";
// Repeats peace with another value, so loading it after STATIC_FILE shows which of two equal names
// is found.
const std::string EVENT_FILE = "desecrated = { local_revolt_risk = 2 }\n"
                               "peace = { global_revolt_risk = -2 }\n";

class ModifierDatabaseTest : public ModifierTest
{
protected:
    // Adds to what is already loaded. Where technologies are given, a name's place in the span is
    // the index its level modifier is asked for by.
    void Load(const std::string& text, std::span<const std::string> technologies = {})
    {
        CTextReader reader(text);
        GetModifierDatabase().LoadStaticModifiers(reader.Get(), technologies);
    }
    CModifierDatabase& Database() { return GetModifierDatabase(); }
};

TEST_F(ModifierDatabaseTest, SlotsResolveByNameAndAnEventEntryTakesOverAStaticOne)
{
    Load(STATIC_FILE);
    CStaticModifier* staticPeace = Database().GetModifier("peace");
    ASSERT_NE(staticPeace, nullptr);
    EXPECT_EQ(Database().GetNamedModifier(NAMED_PEACE), staticPeace);
    EXPECT_EQ(Database().GetNamedModifier(NAMED_BASE_VALUES), Database().GetModifier("base_values"));
    EXPECT_EQ(Database().GetNamedModifier(NAMED_WAR)->GetKey(), "war");
    EXPECT_EQ(Database().GetNamedModifier(NAMED_LOOTED), nullptr);
    // The count is one past the last slot; it and -1 give null, the same answer as a slot that no
    // entry has filled.
    EXPECT_EQ(Database().GetNamedModifier(NAMED_MODIFIER_COUNT), nullptr);
    EXPECT_EQ(Database().GetNamedModifier(-1), nullptr);

    Load(EVENT_FILE);
    CStaticModifier* eventPeace = Database().GetModifier("peace");
    // The two must be different objects: the event entry doesn't overwrite the static one, it
    // takes its place in the lookup by name and in the slot.
    ASSERT_NE(eventPeace, staticPeace);
    EXPECT_EQ(eventPeace->GetValue(GLOBAL_REVOLT_RISK).GetThousandths(), -2000);
    EXPECT_EQ(Database().GetNamedModifier(NAMED_PEACE), eventPeace);
    EXPECT_EQ(Database().GetModifier("desecrated")->GetValue(LOCAL_REVOLT_RISK).GetThousandths(), 2000);

    const std::vector<CStaticModifier*>& all = Database().GetModifiers();
    // Five static entries and two from the event file. Both versions of peace are listed, at 1 and
    // at 6, so a pointer taken before the second load still names a listed entry.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[1], staticPeace);
    EXPECT_EQ(all[6], eventPeace);
    EXPECT_EQ(Database().GetModifier("Peace"), nullptr);
    EXPECT_EQ(Database().GetModifier("pea"), nullptr);
}

TEST_F(ModifierDatabaseTest, EachLoadLogsEveryEntrySoFar)
{
    Load(STATIC_FILE);
    Load(EVENT_FILE);
    const std::vector<std::string> lines = LinesOn(LOG_SETUP);
    // The second load logs the whole list again, 5 old entries and 2 new. Its lines therefore
    // begin at 5, and entry #4 is found at 5 + 4 = 9.
    ASSERT_EQ(lines.size(), 5u + 7u);
    EXPECT_EQ(lines[0], "StaticModifier #0 tag = war name = war\n");
    EXPECT_EQ(lines[5], lines[0]);
    EXPECT_EQ(lines[9], "StaticModifier #4 tag = alpha_tech_level name = alpha_tech_level\n");
    EXPECT_EQ(lines[10], "StaticModifier #5 tag = desecrated name = desecrated\n");
    EXPECT_EQ(lines[11], "StaticModifier #6 tag = peace name = peace\n");
}

TEST_F(ModifierDatabaseTest, AnEmptyEntryIsAnEmptyModifierThatAddsNothing)
{
    Load(STATIC_FILE);
    const CStaticModifier* war = Database().GetNamedModifier(NAMED_WAR);
    ASSERT_NE(war, nullptr);
    EXPECT_TRUE(war->IsEmpty());
    CModifier country;
    country.Add(*Database().GetNamedModifier(NAMED_BASE_VALUES));
    country.Add(*war);
    // The empty modifier is not even kept as a child, so the sum stays at the base value of 100,
    // or 100000 thousandths.
    EXPECT_EQ(country.GetChildren().size(), 1u);
    EXPECT_EQ(country.GetSum().GetThousandths(), 100000);
}

TEST_F(ModifierDatabaseTest, TechnologyLevelsResolvePerTechnologyAndTheFirstFileCounts)
{
    const std::array<std::string, 2> technologies = {"alpha_tech", "beta_tech"};
    Load(STATIC_FILE, technologies);
    Load("alpha_tech_level = { global_tax_modifier = 0.5 }\n", technologies);
    const CStaticModifier* alpha = Database().GetTechnologyLevelModifier(0);
    ASSERT_NE(alpha, nullptr);
    // The 0.05 of the first file stands, as 50 thousandths, against the 0.5 of the second. This is
    // the reverse of named slots, where the later entry wins.
    EXPECT_EQ(alpha->GetValue(GLOBAL_TAX_MODIFIER).GetThousandths(), 50);
    // The second technology has no beta_tech_level entry; indices outside the span give null as
    // well.
    EXPECT_EQ(Database().GetTechnologyLevelModifier(1), nullptr);
    EXPECT_EQ(Database().GetTechnologyLevelModifier(-1), nullptr);
    EXPECT_EQ(Database().GetTechnologyLevelModifier(99), nullptr);
}

TEST_F(ModifierDatabaseTest, PartiesMapToTheirSlots)
{
    Load(STATIC_FILE);
    // Party 3 leads to the slot of ruler_party_civic. A number that is no party gives null, like a
    // party whose entry is absent.
    EXPECT_EQ(GetPartyStaticModifier(3), Database().GetModifier("ruler_party_civic"));
    EXPECT_EQ(GetPartyStaticModifier(0), nullptr); // no entry in this file
    EXPECT_EQ(GetPartyStaticModifier(5), nullptr);
    EXPECT_EQ(GetPartyStaticModifier(-1), nullptr);
    EXPECT_EQ(GetNamedModifierName(NAMED_RULER_PARTY_MILITARY), "ruler_party_military");
    EXPECT_EQ(GetNamedModifierName(NAMED_GIVE_FREE_HANDSTITLE), "GIVE_FREE_HANDSTITLE");
    EXPECT_EQ(GetNamedModifierName(NAMED_STATIC_MARTIAL_MOD), "static_martial_mod");
    EXPECT_EQ(GetNamedModifierName(NAMED_MODIFIER_COUNT), "");
}

TEST_F(ModifierDatabaseTest, StatementsWithoutABlockAreSkippedAndTheRestIsRead)
{
    Load("stray = 5\n{ war = { } }\npeace = { global_revolt_risk = 1 }\n");
    // Peace alone is left: the war block sits inside a nameless block and is skipped with it. The
    // stray value and the nameless block make up the two error lines.
    EXPECT_EQ(Database().GetModifiers().size(), 1u);
    EXPECT_EQ(Database().GetModifier("war"), nullptr);
    EXPECT_EQ(Database().GetNamedModifier(NAMED_PEACE)->GetValue(GLOBAL_REVOLT_RISK).GetThousandths(), 1000);
    EXPECT_EQ(LinesOn(LOG_ERROR).size(), 2u);
}

TEST_F(ModifierDatabaseTest, TimedModifiersRoundTripByName)
{
    Load(STATIC_FILE + EVENT_FILE);
    // The object holds a pointer, but the text holds the modifier's key. Reading finds the pointer
    // again by that key, so the database must be loaded before a timed modifier is read.
    const CTimedModifier timed(Database().GetModifier("desecrated"), CDate("480.3.1"));
    const std::string text = scripttest::WriteText(timed);
    EXPECT_EQ(text, "modifier=\"desecrated\"\ndate=\"480.3.1\"\n");

    CTimedModifier read;
    scripttest::ReadText(read, text);
    EXPECT_EQ(read.GetModifier(), Database().GetModifier("desecrated"));
    EXPECT_EQ(read.GetDate(), CDate("480.3.1"));

    CTimedModifier gone;
    // A name the database doesn't know leaves the modifier null, and an unknown key is passed over
    // with its block; the date after them is still read.
    scripttest::ReadText(gone, "modifier = \"forgotten\"\nunknown = { 1 }\ndate = \"481.1.1\"\n");
    EXPECT_EQ(gone.GetModifier(), nullptr);
    EXPECT_EQ(gone.GetDate(), CDate("481.1.1"));
    EXPECT_TRUE(LinesOn(LOG_KESTROWIND_ERROR).empty());
}

TEST_F(ModifierDatabaseTest, TimedModifiersEndAfterTheirDateUnlessInYearOne)
{
    const CDate today("480.6.15");
    // The modifier plays no part in this question, so null will do. A date in year 1, down to its
    // last day, stands for no end, while 2.1.1 is an ordinary date long past.
    EXPECT_FALSE(CTimedModifier(nullptr, CDate()).HasEnded(today));
    EXPECT_FALSE(CTimedModifier(nullptr, CDate("1.12.31")).HasEnded(today));
    EXPECT_TRUE(CTimedModifier(nullptr, CDate("480.6.14")).HasEnded(today));
    EXPECT_TRUE(CTimedModifier(nullptr, CDate("2.1.1")).HasEnded(today));
    // The last day still counts: with today as 480.6.15 an end on 480.6.14 is over, one on
    // 480.6.15 is not.
    EXPECT_FALSE(CTimedModifier(nullptr, today).HasEnded(today));
    EXPECT_FALSE(CTimedModifier(nullptr, CDate("480.6.16")).HasEnded(today));
}

// The sample data: every named slot filled, the documented values, texts for
// every entry and no error line.
class SampleModifiersTest : public ModifierTest
{
protected:
    void SetUp() override
    {
        ModifierTest::SetUp();
        SetSystem(std::make_unique<CWinSystem>());
        CreateTextDatabase(ReadLocalisationTables(std::string(TARN_DATA_DIR) + "/localisation", "", 0),
                           LANGUAGE_ENGLISH);
    }
    void TearDown() override
    {
        DeleteSystem();
        ModifierTest::TearDown();
    }
};

TEST_F(SampleModifiersTest, StaticAndEventFilesLoadCleanly)
{
    for (const char* file : {"static_modifiers.txt", "event_modifiers.txt"}) {
        CScriptReader reader(std::make_unique<CTextTokenSource>(std::string(TARN_DATA_DIR) + "/common/" + file),
                             "UNNAMED_SESSION");
        GetModifierDatabase().LoadStaticModifiers(reader, {});
    }
    // Runs after both files are in, since a slot may be filled from either of them.
    for (int32_t slot = 0; slot < NAMED_MODIFIER_COUNT; ++slot)
        EXPECT_NE(GetModifierDatabase().GetNamedModifier(slot), nullptr) << GetNamedModifierName(slot);

    const CStaticModifier* war = GetModifierDatabase().GetNamedModifier(NAMED_WAR);
    EXPECT_EQ(war->GetValue(GLOBAL_REVOLT_RISK).GetThousandths(), 1000);
    EXPECT_EQ(war->GetValue(STABILITY_COST_MODIFIER).GetThousandths(), 250);
    EXPECT_EQ(war->GetName(), "At war");
    EXPECT_TRUE(GetModifierDatabase().GetNamedModifier(NAMED_SEA_ZONE)->IsEmpty());
    const CStaticModifier* desecrated = GetModifierDatabase().GetModifier("desecrated");
    ASSERT_NE(desecrated, nullptr);
    EXPECT_EQ(desecrated->GetValue(LOCAL_REVOLT_RISK).GetThousandths(), 2000);
    EXPECT_EQ(desecrated->GetDescriptionText(), "A holy place of the province has been defiled.");
    EXPECT_NE(GetModifierDatabase().GetModifier("foreign_rebels"), nullptr);
    EXPECT_NE(GetModifierDatabase().GetModifier("_MODIFIER_TRADE_TRANSIT_CAPACITY_"), nullptr);

    // Every kind named in the files has a text, and so do the entries.
    for (const CStaticModifier* modifier : GetModifierDatabase().GetModifiers())
        modifier->GetDescription();
    // The descriptions built above are thrown away; making them is what looks up the texts, so
    // these checks have to follow the loop to see a missing one.
    EXPECT_TRUE(LinesOn(LOG_ERROR).empty());
    EXPECT_TRUE(LinesOn(LOG_KESTROWIND_ERROR).empty());
    EXPECT_EQ(TextProblems(), std::vector<std::string>());
    // The first load logs its 76 entries, the second logs those 76 again with the 5 of the event
    // file, 157 lines together. An entry added to either sample file changes this sum.
    EXPECT_EQ(LinesOn(LOG_SETUP).size(), 76u + 76u + 5u);
}
} // namespace

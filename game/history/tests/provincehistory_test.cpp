// A province's history on the sample world: each statement applied and
// undone, what undoing restores (and what it does not), the messages of
// what the files get wrong, and the statements written back as read.
#include "game/history/provincehistory.h"

#include "engine/script/tests/scriptroundtrip.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/history/historyentry.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/state/tests/worldsupport.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

// Each test starts from province 1 with a small history already applied, so the cases can rely on
// ALD as owner, controller and core and on a standing forum.
class ProvinceHistoryTest : public WorldTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes first, then the world, then the province,
        // since Read hands m_province to each root it builds.
        WorldTest::SetUp();
        LoadWorld();
        m_province = GetMap()->GetProvince(1);
        // The start of the sample: Aldmoor's own owner, core and forum.
        m_base = Read("owner = ALD\nadd_core = ALD\nforum = yes\n");
        // Undated statements take effect in the span from g_historyBeforeStart to
        // g_historyYearTwo. The tests therefore use g_historyYearTwo as the point where the
        // undated part is in force and no dated block has run yet.
        m_base->ExecuteBetween(g_historyBeforeStart, g_historyYearTwo);
        // Loading the world and reading the base may log lines of their own. Clearing them here
        // lets the tests compare ErrorLines() with exactly what their own text causes.
        m_log->lines.clear();
    }

    // The province's history read from the text.
    std::unique_ptr<CProvinceHistoryRoot> Read(const std::string& text)
    {
        // The root is only filled here, not executed. The province stays as it was until a test
        // calls ExecuteBetween.
        auto root = std::make_unique<CProvinceHistoryRoot>(m_province);
        scripttest::ReadText(*root, text);
        return root;
    }
    // The province's own save block: all that a replay may change.
    std::string State() const { return scripttest::WriteText(*m_province); }

    CProvince* m_province = nullptr;
    // The base root is kept for the whole test, so its entries live as long as the province they
    // were applied to.
    std::unique_ptr<CProvinceHistoryRoot> m_base;
};

// Every case makes the same round: read, check that nothing has happened yet, apply, check, undo,
// and compare the save text. Since a case must leave the province as it found it, the next one
// starts from the same base and the order of the cases does not matter.
TEST_F(ProvinceHistoryTest, EachStatementTakesEffectForwardAndIsUndoneBack)
{
    struct SCase
    {
        const char* text;
        std::function<bool(const CProvince&)> applied;
    };
    // A predicate must be false on the base province and true once its statement is applied, or
    // the case proves nothing. So "forum = no" needs the forum of the base, and "remove_core =
    // ALD" its core. Setting the owner also moves the controller, while setting the controller
    // leaves the owner ALD. Numbers are compared in thousandths: 12.345 is 12345.
    const SCase cases[] = {
        {"owner = EAS", [](const CProvince& p) { return p.GetOwner() == Tag("EAS") && p.GetController() == Tag("EAS"); }},
        {"controller = NOR", [](const CProvince& p) { return p.GetController() == Tag("NOR") && p.GetOwner() == Tag("ALD"); }},
        {"remove_core = ALD", [](const CProvince& p) { return !p.IsCore(Tag("ALD")); }},
        {"add_core = NOR", [](const CProvince& p) { return p.IsCore(Tag("NOR")); }},
        {"culture = greek", [](const CProvince& p) { return p.GetCulture().GetName() == "greek"; }},
        {"religion = hellenic_pantheon", [](const CProvince& p) { return p.GetReligion().GetName() == "hellenic_pantheon"; }},
        {"trade_goods = wine", [](const CProvince& p) { return p.GetTradeGoods().GetKey() == "wine"; }},
        {"capital = \"Aldburg\"", [](const CProvince& p) { return p.GetCapital() == "Aldburg"; }},
        {"split = \"50.40.10\"", [](const CProvince& p) { return p.GetPopulationText() == "50.40.10"; }},
        {"population = 12.345", [](const CProvince& p) { return p.GetTotalPopulation().GetThousandths() == 12345; }},
        {"civilization_value = 77.5", [](const CProvince& p) { return p.GetCivilizationValue().GetThousandths() == 77500; }},
        {"barbarian_power = 4", [](const CProvince& p) { return p.GetBarbarianPower().GetThousandths() == 4000; }},
        {"forum = no", [](const CProvince& p) { return !p.HasBuilding(*GetBuildingDatabase().GetBuilding("forum")); }},
        {"temple = yes", [](const CProvince& p) { return p.HasBuilding(*GetBuildingDatabase().GetBuilding("temple")); }},
    };
    for (const SCase& step : cases) {
        // The whole save block is taken, not just the field under test, so an undo that leaves a
        // side effect behind is caught too, such as the controller after "owner = EAS".
        const std::string before = State();
        auto root = Read(std::string("480.1.1 = { ") + step.text + " }");
        // The one child is the dated block itself; the statement is inside it.
        ASSERT_EQ(root->GetChildCount(), 1u) << step.text;
        // Checked after reading and before executing: a statement that acted while being read
        // would fail here.
        EXPECT_FALSE(step.applied(*m_province)) << step.text;
        root->ExecuteBetween(g_historyYearTwo, CDate("480.1.1"));
        EXPECT_TRUE(step.applied(*m_province)) << step.text;
        // Giving the later date first makes the replay run backwards and undo what lies between
        // the two dates.
        root->ExecuteBetween(CDate("480.1.1"), g_historyYearTwo);
        EXPECT_EQ(State(), before) << step.text;
    }
    // All the names used in the table are known to the sample world, so a logged error means a
    // statement was misread.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(ProvinceHistoryTest, UndoingRestoresTheRememberedValueNotTheHistoryOfTheValue)
{
    // Revolt risk comes back whole; an added core that was there already
    // goes; a building taken down comes back only if it stood.
    m_province->SetRevoltRisk(CFixedPoint::FromThousandths(4750), false);
    // Population is set twice on the same day to test the order of undoing. The second entry
    // remembers 5 and the first the original figure, so going backwards gives 5 and then the
    // original. Undoing in file order would end at 5.
    auto root = Read("480.1.1 = { revolt_risk = 2 add_core = ALD granary = no population = 5 population = 6 }");
    const CBuilding& granary = *GetBuildingDatabase().GetBuilding("granary");
    const CFixedPoint people = m_province->GetTotalPopulation();
    // These two preconditions give the later checks their meaning: the core is already there when
    // it is added, and the granary is already missing when it is taken down.
    ASSERT_TRUE(m_province->IsCore(Tag("ALD")));
    ASSERT_FALSE(m_province->HasBuilding(granary));
    root->ExecuteBetween(g_historyYearTwo, CDate("480.1.1"));
    EXPECT_EQ(m_province->GetRevoltRiskValue().GetThousandths(), 2000);
    EXPECT_EQ(m_province->GetTotalPopulation().GetThousandths(), 6000);
    root->ExecuteBetween(CDate("480.1.1"), g_historyYearTwo);
    // The risk was 4.750 before the statement and is 4.000 after undoing it: the remembered value
    // has lost its fraction.
    EXPECT_EQ(m_province->GetRevoltRiskValue().GetThousandths(), 4000);
    // The entry does not remember that the core was there before it, so undoing an add_core
    // removes the core whoever added it.
    EXPECT_FALSE(m_province->IsCore(Tag("ALD")));
    EXPECT_FALSE(m_province->HasBuilding(granary));
    EXPECT_EQ(m_province->GetTotalPopulation(), people);
}

TEST_F(ProvinceHistoryTest, WhatTheFilesGetWrongIsReportedAndReadingGoesOn)
{
    auto root = Read("owner = XXX\n"
                     "controller = QQQ\n"
                     "add_core = XXX\n"
                     "culture = nobody\n"
                     "religion = nothing\n"
                     "trade_goods = dust\n"
                     "marble = yes\n"
                     "secret = { owner = EAS }\n"
                     "forum = yes\n");
    // The unknown statements give no entry; the braced one is skipped whole.
    EXPECT_EQ(root->GetChildCount(), 7u);
    // The errors are taken before anything is executed, so these are the messages of reading
    // alone.
    const std::vector<std::string> errors = m_log->ErrorLines();
    const std::vector<std::string> expected = {
        "Unknown countrytag QQQ for control-change in Aldmoor\n",
        "Unknown countrytag XXX for add-core in Aldmoor\n",
        "Unknown Culture in ProvinceHistory ==>'nobody'<==  for Aldmoor\n",
        "Unknown Religion in ProvinceHistory ==>'nothing'<==  for Aldmoor\n",
        "Unknown TradeGoods in ProvinceHistory ==>'dust'<==  for Aldmoor\n",
    };
    // Each message is looked for anywhere in the list, so neither their order nor further lines
    // matter.
    for (const std::string& line : expected)
        EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << line;
    // Only the start of the message is compared, since more text follows the province part. The
    // count of one for "secret" also shows that its block is reported once, not once per statement
    // inside.
    for (const char* key : {"marble", "secret"})
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [key](const std::string& line) {
                                    return line.find(std::string("Unknown History Command ==>'") + key +
                                                     "'<==  for province: ") == 0;
                                }),
                  1)
            << key;

    // "XXX" leaves the province without owner or controller; the unknown
    // types leave its own.
    const std::string culture = m_province->GetCulture().GetName();
    root->ExecuteBetween(g_historyBeforeStart, g_historyYearTwo);
    // This also shows that the braced block was not read: an "owner = EAS" taken from it would
    // have followed "owner = XXX" and left a valid owner.
    EXPECT_FALSE(m_province->GetOwner().IsValid());
    EXPECT_FALSE(m_province->GetController().IsValid());
    EXPECT_EQ(m_province->GetCulture().GetName(), culture);
}

TEST_F(ProvinceHistoryTest, TheStatementsAreWrittenBackInAFormThatReadsTheSame)
{
    // The unknown tag XXX is there on purpose: the text of the file has to survive, even where it
    // names no country.
    const std::string text = "owner = XXX\n"
                             "add_core = NOR\n"
                             "culture = greek\n"
                             "capital = \"Aldburg\"\n"
                             "revolt_risk = -0.250\n"
                             "470.1.1 = { controller = EAS population = 12.5 temple = no }\n"
                             // Left empty by its unknown statement: nothing to write.
                             "475.1.1 = { marble = yes }\n";
    auto root = Read(text);
    const std::string written = scripttest::WriteText(*root);
    auto again = Read(written);
    // The written text is compared with a second writing, not with the source, since writing
    // normalises: 12.5 becomes 12.500 and spacing changes. What must hold is that reading the
    // result and writing it again changes nothing.
    EXPECT_EQ(scripttest::WriteText(*again), written);
    for (const char* part : {"owner=\"XXX\"", "add_core=\"NOR\"", "culture=greek", "capital=\"Aldburg\"",
                             "revolt_risk=-0.250", "470.1.1=", "controller=\"EAS\"", "population=12.500",
                             "temple=no"})
        EXPECT_NE(written.find(part), std::string::npos) << part << " in " << written;
    EXPECT_EQ(written.find("475.1.1"), std::string::npos) << written;
    // No block may be written with nothing between its braces, whatever its date.
    EXPECT_EQ(written.find("{\n}"), std::string::npos) << written;
    EXPECT_EQ(root->GetChildren().back()->GetTitle(), "province");
}
} // namespace

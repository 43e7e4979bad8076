// The text the map shows for a province under the mouse, in each map mode,
// against the stored texts of tests/fixtures/maptext.txt.
#include "game/country/tests/economysupport.h"

#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "engine/gui/tooltiptext.h"
#include "game/map/mapservices.h"

#include <fstream>
#include <map>
#include <sstream>

namespace
{
using countrytest::Date;
using economytest::Fixed;

// The screen's map mode, selection, named country and short-text wish.
class CTestScreen final : public IMapScreen
{
public:
    const CMatrix4& GetViewMatrix() const override { return m_matrix; }
    const CMatrix4& GetProjectionMatrix() const override { return m_matrix; }
    int32_t GetViewportWidth() const override { return 640; }
    int32_t GetViewportHeight() const override { return 480; }
    int32_t GetMapMode() const override { return mode; }
    int32_t GetSelectedProvince() const override { return selected; }
    CCountryTag GetMapModeCountry() const override { return country; }
    bool WantsShortMapText() const override { return shortText; }

    // The case names below tell the numbers used here: 1 is the fort mode, 2 religion, 4 trade
    // goods, 5 the diplomatic mode and 6 regions.
    int32_t mode = 0;
    int32_t selected = 0;
    CCountryTag country;
    bool shortText = false;

private:
    CMatrix4 m_matrix{};
};

// The stored texts by case name: "== name" lines each open a case whose
// text runs to the next such line, its lines joined by "\n".
std::map<std::string, std::string> ReadFixtures()
{
    // Binary mode keeps the stored bytes as they are, colour codes included. If the file cannot be
    // opened the loop does not run, the map stays empty and each Expect fails on its missing case.
    std::ifstream file(std::string(TARN_TEST_FIXTURES) + "/maptext.txt", std::ios::binary);
    std::map<std::string, std::string> cases;
    std::string line;
    std::string* current = nullptr;
    while (std::getline(file, line)) {
        if (line.starts_with("== ")) {
            // A std::map does not move its entries, so the pointer stays good while further cases
            // are added. A name that comes twice goes on with the text it already has.
            current = &cases[line.substr(3)];
            continue;
        }
        // Lines before the first case are dropped, and so is a line starting with "#" inside a
        // case: no stored text can have such a line.
        if (current == nullptr || line.starts_with("#"))
            continue;
        // The break goes in front of a line once there is text. "A", an empty line and "B" give
        // "A\n\nB", while empty lines at the start of a case vanish and one at its end leaves a
        // trailing "\n".
        if (!current->empty())
            *current += "\n";
        *current += line;
    }
    return cases;
}

class MapTextTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        GetMap()->SetScreen(&m_screen);
        m_fixtures = ReadFixtures();
        m_game.playerTagIndex = Tag("ALD").GetIndex();
        // The derived lists and counts of the countries are brought up to date before a text is
        // asked for; the loop covers all of them, since several tests change who views.
        for (int32_t i = 0; i < GetCountryDatabase().GetCount(); ++i)
            GetCountryDatabase().GetCountry(i)->Refresh();
    }
    void TearDown() override
    {
        // The map was given the address of a member of this fixture, so it must let go of the
        // screen before the fixture ends.
        GetMap()->SetScreen(nullptr);
        EconomyTest::TearDown();
    }
    // The province's text in the mode against the stored case.
    void Expect(const char* name, int32_t id, int32_t mode)
    {
        // The mode stays set after the call, and the selection, named country and short form are
        // left alone: a test sets those itself and puts them back.
        m_screen.mode = mode;
        const CTooltipText text = Province(id).GetMapText();
        EXPECT_TRUE(text.GetBody().empty()) << name;
        // Without a stored case this leaves Expect but not the test, so the next cases still run.
        // The text is printed, and the lookup below cannot add an empty entry under the name.
        ASSERT_EQ(m_fixtures.count(name), 1u) << name << "\n" << text.GetHeader();
        EXPECT_EQ(text.GetHeader(), m_fixtures[name]) << name;
    }
    static void SetWinter(int32_t id, int32_t winter)
    {
        countrytest::CTextReader reader("winter = " + std::to_string(winter));
        reader.Get().Read(Province(id));
    }

    CTestScreen m_screen;
    std::map<std::string, std::string> m_fixtures;
};

TEST_F(MapTextTest, FlagsWinterAndFort)
{
    SetWinter(2, 2);
    Expect("owned", 1, 0);
    TakeControl(2, "EAS");
    Expect("occupied in winter", 2, 0);
    Expect("occupied, fort mode", 2, 1);
    m_screen.shortText = true;
    Expect("short form", 1, 0);
    m_screen.shortText = false;
    // Owner and controller are separate, so both have to be cleared before the province counts as
    // unowned.
    Province(11).SetOwner(CCountryTag(), CDate(), false, false);
    Province(11).SetController(CCountryTag(), CDate(), false);
    Expect("unowned", 11, 0);
    SetWinter(33, 3);
    Expect("sea in winter", 33, 0);
    Expect("sea, fort mode", 33, 1);
    Expect("sea, religion mode", 33, 2);
    Expect("no content", 1, 3);
    Expect("unknown mode", 1, 9);
}

TEST_F(MapTextTest, ReligionAndTradeSlots)
{
    Province(1).SetReligion(Country("ALD").GetReligion());
    Expect("state religion", 1, 2);
    Province(11).SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
    Expect("other religion", 11, 2);
    Expect("no goods", 1, 4);
    Province(1).SetTradeGoods(*GetTradeGoodsDatabase().GetElements()[1]);
    AddModifier(Province(1), "local_trade_routes = 2");
    Expect("goods", 1, 4);
}

TEST_F(MapTextTest, RelationsAndStandingAsTheViewerSeesThem)
{
    Record("ALD", "EAS").SetValue(Fixed(-100000));
    Expect("player views a neutral", 6, 5);
    Expect("own province", 1, 5);
    Make<CAllianceRelation>("ALD", "NOR", Date("470.1.1"));
    Record("ALD", "NOR").SetValue(Fixed(100000));
    Expect("player views an ally", 11, 5);
    // A selected province's owner views.
    m_screen.selected = 6;
    Record("EAS", "NOR").SetValue(Fixed(100001));
    Expect("another views", 11, 5);
    // The selection goes back to 0 before the mode's country is named, so that the next viewer can
    // come from the country alone.
    m_screen.selected = 0;
    m_screen.country = Tag("NOR");
    Expect("the mode's country views its ally", 1, 5);
    Expect("sea, diplomatic mode", 33, 5);
}

TEST_F(MapTextTest, RegionsAndContinent)
{
    Expect("regions", 1, 6);
    Expect("no region", 11, 6);
}

struct SColourCase
{
    int32_t value;
    const char* shown;
};

TEST_F(MapTextTest, TheRelationsColourFollowsItsBounds)
{
    // Values are in thousandths. Both bounds belong to the middle colour's side or the red one as
    // shown: -100.000 is still R and -99.999 is Y, 100.000 is still Y and 100.001 is G. The last
    // case shows the cap, 250.000 coming out as +200.000.
    const std::vector<SColourCase> cases = {{-200000, "\xA7R-200.000"}, {-100000, "\xA7R-100.000"},
                                            {-99999, "\xA7Y-99.999"},   {0, "\xA7Y" "0.000"},
                                            {100000, "\xA7Y+100.000"},  {100001, "\xA7G+100.001"},
                                            {250000, "\xA7G+200.000"}};
    m_screen.mode = 5;
    for (const SColourCase& c : cases) {
        Record("ALD", "EAS").SetValue(Fixed(c.value));
        // The ": " before and the change back to W after the number pin it down whole, so a longer
        // number or another colour cannot match.
        EXPECT_NE(Province(6).GetMapText().GetHeader().find(std::string(": ") + c.shown + "\xA7W"), std::string::npos)
            << c.value << "\n" << Province(6).GetMapText().GetHeader();
    }
}
} // namespace

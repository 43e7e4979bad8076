/*
 * Checks a province through its script block, its recorded history and the values derived from its
 * population, modifiers and owner. The fixture loads the sample definitions, then registers itself
 * as the finder of country tags and as the game link, so a test sets today's date through one
 * field. Most tests read statements into a province or call its setters and compare the answers,
 * the logged lines or the block written back. Round trips in text and binary compare whole blocks,
 * which holds the order of the statements fixed too.
 */
#include "game/map/province.h"

#include "engine/script/keywordids.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/religion.h"
#include "game/definitions/tests/typessupport.h"
#include "game/definitions/tradegoods.h"
#include "game/history/provincehistory.h"
#include "game/map/gamelink.h"
#include "game/map/port.h"
#include "game/military/combat.h"
#include "game/history/tests/historysupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Amounts here are thousandths: Fixed(4500) is 4.500, and Fixed(-1) is -0.001.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// Tags "ALD" (1) and "EAS" (2); today's date as the test sets it.
class ProvinceTest : public typestest::TypeDatabaseTest, public CCountryTagFinder, public CGameLink
{
protected:
    void SetUp() override
    {
        TypeDatabaseTest::SetUp();
        LoadSampleFolder();
        SetCountryTagFinder(this);
        SetGameLink(this);
        // Drops what loading the samples may have logged, so that ErrorLines holds the lines of
        // the test alone.
        ClearLog();
    }
    void TearDown() override
    {
        // The registrations go before the base class tears down, in the reverse of the order they
        // were made, so that nothing can reach this fixture through them once it is gone.
        SetGameLink(nullptr);
        SetCountryTagFinder(nullptr);
        TypeDatabaseTest::TearDown();
    }

    CCountryTag FindTag(std::string_view letters) const override
    {
        if (letters == "ALD")
            return CCountryTag("ALD", 1);
        if (letters == "EAS")
            return CCountryTag("EAS", 2);
        // Three outcomes for a tag: a country, the null country XXX with index 0, or an invalid
        // tag for letters nobody has. Reading a province tells the last two apart, as unknown
        // letters are logged.
        return letters == "XXX" ? CCountryTag("XXX", 0) : CCountryTag();
    }
    CDate GetDate() const override { return m_today; }
    bool IsInGame() const override { return false; }

    static std::string Written(const CProvince& province, bool binary)
    {
        // The binary form may hold zero bytes, so the string is built from the range of bytes and
        // not from a character pointer, which would stop at the first of them.
        const CByteBuffer buffer = scripttest::WriteStatements(province, binary);
        return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
    }

    CDate m_today = CDate("480.1.1");
};

TEST_F(ProvinceTest, AProvinceBlockReadsBackToTheSameBlock)
{
    CProvince province(1, "Aldmoor");
    // The statements come in another order than the block is written in, so the expected text also
    // proves the writer's own order. The second forum statement undoes the first. The last control
    // change and the unknown key are read without a logged line, and neither is written back.
    scripttest::ReadText(province, "flags = { walled = yes }\n"
                                   "owner = \"ALD\"\n controller = \"EAS\"\n core = \"ALD\"\n core = \"EAS\"\n"
                                   "culture = roman\n religion = roman_pantheon\n capital = \"Ald\"\n"
                                   "citizens = 4.5\n freedmen = 3\n slaves = 2.5\n garrison = 1.25\n"
                                   "civilization_value = 250\n barbarian_power = 0.5\n revolt_risk = 2\n"
                                   "trade_goods = wine\n mercenary = 0.3\n temple = yes\n forum = yes\n forum = no\n"
                                   "looted = \"479.12.1\"\n colony = yes\n winter = 2\n"
                                   "modifier = { modifier = \"great_harvest\" date = \"481.1.1\" }\n"
                                   "last_control_change = \"470.1.1\"\n unknown_key = { 1 2 }\n"
                                   "history = { 470.1.1 = { owner = \"ALD\" culture = roman } }\n");
    // The civilization value read into its range is the one line.
    EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("civilization value 250.000 is out of range; read as 100.000")));
    ClearLog();
    EXPECT_TRUE(province.IsOccupied());
    EXPECT_EQ(province.GetCivilizationValue(), Fixed(100000));
    EXPECT_FALSE(province.HasBuilding(*GetBuildingDatabase().GetBuilding("forum")));
    // Of 4.5 + 3 + 2.5 = 10 people, 45 per cent are citizens, 30 freedmen and 25 slaves.
    EXPECT_EQ(province.GetPopulationText(), "45.30.25");
    // Looted 31 days ago: it still shows, so that the block reads back whole.
    EXPECT_TRUE(province.IsLooted());
    m_today = CDate("480.6.30");
    // From 1 January to 30 June are 31 + 28 + 31 + 30 + 31 + 29 = 180 days, by which time the
    // looting no longer shows.
    scripttest::ReadText(province, "looted = \"480.1.1\"");
    EXPECT_FALSE(province.IsLooted()); // 180 days
    // The date goes back before the province is looted again, as the expected block and the check
    // on the copies both want the looting on 480.1.1.
    m_today = CDate("480.1.1");
    province.SetLooted();
    EXPECT_EQ(Written(province, false), "flags={\n"
                                        "walled=yes\n"
                                        "}\n"
                                        "variables={\n"
                                        "}\n"
                                        "owner=\"ALD\"\n"
                                        "controller=\"EAS\"\n"
                                        "core=\"ALD\"\n"
                                        "core=\"EAS\"\n"
                                        "culture=roman\n"
                                        "religion=roman_pantheon\n"
                                        "capital=\"Ald\"\n"
                                        "slaves=2.500\n"
                                        "freedmen=3.000\n"
                                        "citizens=4.500\n"
                                        "garrison=1.250\n"
                                        "civilization_value=100.000\n"
                                        "barbarian_power=0.500\n"
                                        "revolt_risk=2.000\n"
                                        "trade_goods=wine\n"
                                        "mercenary=0.300\n"
                                        "temple=yes\n"
                                        "history={\n"
                                        "470.1.1={\n"
                                        "    owner=\"ALD\"\n"
                                        "    culture=roman\n"
                                        "}\n"
                                        "}\n"
                                        "looted=\"480.1.1\"\n"
                                        "colony=yes\n"
                                        "winter=2\n"
                                        "modifier={\n"
                                        "modifier=\"great_harvest\"\n"
                                        "date=\"481.1.1\"\n"
                                        "}\n"
                                        "summed_modifier={\n"
                                        "3 -990 6 -320 10 15 14 100 16 -1000 22 2000 24 10000 36 100 38 250 }\n");
    for (const bool binary : {false, true}) {
        CProvince copy(1, "Aldmoor");
        // Taken before the round trip, so the copy is compared with what the province wrote at
        // first.
        const std::string first = Written(province, binary);
        scripttest::RoundTrip(province, copy, binary);
        // The sum its block held, as a load takes it back.
        copy.RestoreSavedModifierSum();
        EXPECT_EQ(Written(copy, binary), first) << binary;
        EXPECT_EQ(copy.GetLootedDate(), CDate("480.1.1"));
    }
    // Reading the written blocks logs nothing: the civilization value was brought down to 100 on
    // the first reading, so it is within its range from then on.
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(ProvinceTest, AnEmptyProvinceWritesOnlyWhatAlwaysGoes)
{
    CProvince province(3, "Colvane");
    // The null country is a known tag but owns nothing, so neither an owner nor a controller line
    // shows up in the block below.
    scripttest::ReadText(province, "owner = \"XXX\"\ncontroller = \"XXX\"\n");
    EXPECT_FALSE(province.HasOwner());
    EXPECT_EQ(Written(province, false),
              "flags={\n}\nvariables={\n}\nmercenary=10.000\nsummed_modifier={\n3 2000 6 -140 10 10 24 10000 36 100 }\n");
    // Unknown names leave the values as they were; mercenary is always
    // written (defines country value 21 after a reset).
    scripttest::ReadText(province, "culture = nobody\nreligion = none\ntrade_goods = sand\n");
    EXPECT_FALSE(province.GetCulture().IsValid());
    EXPECT_FALSE(province.GetTradeGoods().IsValid());
}

// A fleet of the given number of ships.
class CShips final : public CPortFleet
{
public:
    explicit CShips(int32_t ships) : m_ships(ships) {}
    const CCountryTag& GetCountryTag() const override { return m_tag; }
    int32_t GetSubunitCount() const override { return m_ships; }
    int32_t GetItemKind() const override { return 5; }
    bool Test() const override { return true; }
    std::string GetTooltipText() const override { return {}; }
    void Select(CMapSelection&) override {}
    std::string GetItemName() const override { return {}; }

private:
    CCountryTag m_tag{"ALD", 1};
    int32_t m_ships;
};

TEST_F(ProvinceTest, ShipsInPortNeedAnOwnerAPortAndAShip)
{
    CProvince province(3, "Colvane");
    // A province starts without a port, and asking for it then gives null; callers have to check
    // before they use it.
    EXPECT_EQ(province.GetPort(), nullptr);
    EXPECT_FALSE(province.HasShipsInPort());
    province.CreatePort(20);
    CShips empty(0);
    CShips two(2);
    province.GetPort()->AddFleet(empty);
    EXPECT_FALSE(province.HasShipsInPort()) << "no owner";
    scripttest::ReadText(province, "owner = \"ALD\"\n");
    EXPECT_FALSE(province.HasShipsInPort()) << "a fleet without ships";
    // The fleet without ships stays in the port: one fleet with a ship is enough, whatever lies
    // beside it.
    province.GetPort()->AddFleet(two);
    EXPECT_TRUE(province.HasShipsInPort());
    EXPECT_TRUE(province.HasOwnedPort());
}

// The province watches a battle without owning it: the shared pointers held by the test decide how
// long a battle lasts. A caller that drops its pointer ends the battle for the province as well.
TEST_F(ProvinceTest, ABattleIsHeldWhileItLastsAndNotReplacedBefore)
{
    CProvince province(3, "Colvane");
    EXPECT_FALSE(province.HasCombat());
    auto first = std::make_shared<CLandCombat>();
    auto second = std::make_shared<CLandCombat>();
    province.SetBattle(first);
    EXPECT_TRUE(province.HasCombat());
    // The earlier battle goes on: the new one is not taken.
    province.SetBattle(second);
    // Had the second battle taken the place of the first, the province would now be left without
    // one.
    second.reset();
    EXPECT_TRUE(province.HasCombat());
    // Ended elsewhere, without the province being told.
    first.reset();
    EXPECT_FALSE(province.HasCombat());
    // With the first battle gone the place is free, so this one is taken although ClearBattle was
    // not called in between.
    auto third = std::make_shared<CLandCombat>();
    province.SetBattle(third);
    EXPECT_TRUE(province.HasCombat());
    // The third battle is still alive, held by the test, so the answer turns false because the
    // province lets go of it. The same goes for Reset below.
    province.ClearBattle();
    EXPECT_FALSE(province.HasCombat());
    province.SetBattle(third);
    province.Reset();
    EXPECT_FALSE(province.HasCombat());
}

TEST_F(ProvinceTest, PopulationIsClampedAndItsTextFollowsTheShares)
{
    CProvince province(2, "Brackwood");
    // Without any people there is no total to divide by; the share is then -0.001, which no real
    // share can be, so callers can tell it from a class that is merely empty.
    EXPECT_EQ(province.GetPopulationShare(0), Fixed(-1));
    province.RefreshPopulationText();
    EXPECT_EQ(province.GetPopulationText(), "40.40.20"); // kept without population
    province.SetPopulation(0, Fixed(-5000));
    EXPECT_EQ(province.GetPopulation(0), Fixed(0));
    // A class holds at most 99999.000 people: the 100000.000 asked for is cut to that bound, and a
    // negative number above became 0.
    province.SetPopulation(1, Fixed(100000000));
    EXPECT_EQ(province.GetPopulation(1), Fixed(99999000));
    // Slaves rise from 0 to the bound and equal the freedmen, so the shares are 0, 0.500 and
    // 0.500. The text follows without a call to RefreshPopulationText.
    province.AddPopulation(2, Fixed(99999000));
    EXPECT_EQ(province.GetPopulationText(), "0.50.50");
    EXPECT_EQ(province.GetPopulationShare(1), Fixed(500));
    // The classes are 0 for citizens, 1 for freedmen and 2 for slaves. An index outside them
    // throws, on reading and on writing, and is not clamped as the amounts are.
    EXPECT_THROW(province.GetPopulation(3), std::out_of_range);
    EXPECT_THROW(province.SetPopulation(-1, Fixed(1)), std::out_of_range);
}

// Every share of a population of 1.000 (so each class's share in thousandths
// is its people), halves included: each per cent is the share written with no
// decimals from single precision, as printf writes it.
TEST_F(ProvinceTest, ThePopulationTextRoundsEachShareAsPrintfWritesIt)
{
    // Goes through single precision on purpose, since the result near a half depends on it. A
    // share of 450 gives 45.0 and so "45", while 5 gives 0.5, a tie.
    auto written = [](int32_t share) {
        char text[16];
        std::snprintf(text, sizeof(text), "%.0f", static_cast<double>(static_cast<float>(share * 100) / 1000.0f));
        return std::string(text);
    };
    CProvince province(2, "Brackwood");
    for (int32_t citizens = 0; citizens <= 1000; ++citizens) {
        const int32_t freedmen = (1000 - citizens) / 2;
        // The slaves take the remainder, so the three add up to 1000 even when the rest is odd:
        // 995 citizens leave 2 freedmen and 3 slaves.
        const int32_t slaves = 1000 - citizens - freedmen;
        province.SetPopulation(0, Fixed(citizens));
        province.SetPopulation(1, Fixed(freedmen));
        province.SetPopulation(2, Fixed(slaves));
        province.RefreshPopulationText();
        // An assertion that stops at the first wrong share, as one fault in rounding would
        // otherwise be reported for many of the 1001 populations.
        ASSERT_EQ(province.GetPopulationText(), written(citizens) + "." + written(freedmen) + "." + written(slaves))
            << citizens << " citizens";
    }
    EXPECT_EQ(written(5), "0"); // the halves go to the even number
    EXPECT_EQ(written(15), "2");
}

TEST_F(ProvinceTest, ABlockSetsEachPopulationClassWithinItsRange)
{
    struct Case
    {
        const char* block;
        int32_t citizens;
        const char* logged; // empty when the value is taken as given
    };
    // Both bounds are tried on the value itself and beyond it: a value on the bound is taken
    // without a line, one beyond it is clamped and logged. 2147483 is the largest whole number
    // whose thousandths still fit in 32 bits.
    for (const Case& c : std::vector<Case>{
             {"citizens = 99999", 99999000, ""},
             {"citizens = 0", 0, ""},
             {"citizens = 100000", 99999000, "citizens 100000.000 is out of range; read as 99999.000\n"},
             {"citizens = 2147483", 99999000, "citizens 2147483.000 is out of range; read as 99999.000\n"},
             {"citizens = -5", 0, "citizens -5.000 is out of range; read as 0.000\n"},
         }) {
        SCOPED_TRACE(c.block);
        ClearLog();
        CProvince province(1, "Aldmoor");
        scripttest::ReadText(province, c.block);
        EXPECT_EQ(province.GetPopulation(0), Fixed(c.citizens));
        if (*c.logged == 0)
            EXPECT_THAT(ErrorLines(), IsEmpty());
        else
            EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr(c.logged)));
    }
    // Each class is held on its own: the most a block sets is three times
    // the bound.
    CProvince province(1, "Aldmoor");
    scripttest::ReadText(province, "citizens = 1000000 freedmen = 200000 slaves = 300000");
    // All three are beyond the bound and become 99999 each, 299997 together. In thousandths that
    // is 299997000, which still fits in 32 bits.
    EXPECT_EQ(province.GetTotalPopulation(), Fixed(3 * CProvince::MAX_POPULATION));
}

// The flag given to a setter decides whether the change goes into the history under today's date.
// Changes of the same day are not merged: each has its own block, so the count of blocks is the
// count of recorded changes.
TEST_F(ProvinceTest, EachRecordedChangeTakesABlockOfItsDay)
{
    CProvince province(5, "Eastfold");
    province.SetCulture(GetCultureDatabase().GetCulture("samnite"), true);
    province.SetRevoltRisk(Fixed(-2000), true);
    province.AddCore(CCountryTag("EAS", 2), true);
    m_today = CDate("480.1.2");
    province.SetCapital("Foldmarket", true);
    province.SetTradeGoods(*GetTradeGoodsDatabase().GetTradeGoods("iron"), true);
    // Set without the flag, so the religion changes but leaves no entry. That is why the history
    // has 3 blocks of the first day and 2 of the second, five and not six.
    province.SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
    using historytest::SStatement;
    const CProvinceHistoryRoot& history = province.GetHistory();
    ASSERT_EQ(history.GetChildCount(), 5u);
    const std::vector<SStatement> first = historytest::StatementsOf(history, CDate("480.1.1"));
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], (SStatement{KEYWORD_CULTURE, "samnite"}));
    EXPECT_EQ(first[1].key, KEYWORD_REVOLT_RISK);
    EXPECT_EQ(first[2], (SStatement{KEYWORD_ADD_CORE, "EAS"}));
    EXPECT_EQ(historytest::StatementsOf(history, CDate("480.1.2")),
              (std::vector<SStatement>{{KEYWORD_CAPITAL, "Foldmarket"}, {KEYWORD_TRADE_GOODS, "iron"}}));
    // The risk was set to -2, yet the value asked for does not fall below 0.
    EXPECT_EQ(province.GetRevoltRiskValue(), Fixed(0));
    for (const bool binary : {false, true}) {
        CProvince copy(5, "Eastfold");
        const std::string first = Written(province, binary);
        scripttest::RoundTrip(province, copy, binary);
        copy.RestoreSavedModifierSum();
        EXPECT_EQ(Written(copy, binary), first) << binary;
        // Blocks of the same date must stay apart on reading too; merging them would leave 2
        // instead of 5.
        ASSERT_EQ(copy.GetHistory().GetChildCount(), 5u);
        EXPECT_EQ(historytest::Statements(copy.GetHistory()), historytest::Statements(history));
    }
}

TEST_F(ProvinceTest, AReligionChangeMovesTheProvinceCount)
{
    CReligion& roman = *GetReligionDatabase().GetReligion("roman_pantheon");
    CReligion& hellenic = *GetReligionDatabase().GetReligion("hellenic_pantheon");
    // The count belongs to the religion and is shared by its provinces, so the test compares with
    // the number found at the start and does not assume 0.
    const int32_t romans = roman.GetProvinceCount();
    CProvince province(6, "Fernlea");
    province.SetReligion(roman);
    province.SetReligion(hellenic);
    EXPECT_EQ(roman.GetProvinceCount(), romans);
    EXPECT_EQ(hellenic.GetProvinceCount(), 1);
    // The province has raised this shared count, so it is put back by hand and does not carry
    // over.
    hellenic.SetProvinceCount(0);
}
// Reads modifier statements into the province's summed modifiers.
void SetModifiers(CProvince& province, const std::string& statements)
{
    // Clears the sum first, so the statements replace what was there. This lasts until the
    // province works out its modifiers again, which overwrites them.
    province.GetModifiers().Reset();
    scripttest::ReadText(province.GetModifiers(), statements);
}

TEST_F(ProvinceTest, DerivedValuesFollowPopulationModifiersAndOwner)
{
    CProvince province(7, "Greyhill");
    EXPECT_EQ(province.GetFortLevel(), 0); // no owner
    // An owner alone changes the fort level but not the value: the single point it would give is
    // raised to the minimum of 2.
    EXPECT_EQ(province.GetValue(), 2);
    province.SetOwner(CCountryTag("ALD", 1), CDate(), false, false);
    EXPECT_EQ(province.GetFortLevel(), 1);
    EXPECT_EQ(province.GetValue(), 2);
    province.SetPopulation(1, Fixed(200000));
    // 200 people give 200 / 8 = 25 points and one more, which the cap brings down to 21.
    EXPECT_EQ(province.GetValue(), 21);
    province.SetCivilizationValue(Fixed(50000));
    province.SetBuilding(*GetBuildingDatabase().GetBuilding("temple"), false);
    province.SetBuilding(*GetBuildingDatabase().GetBuilding("forum"), false);
    // A civilization value of 50 adds 50 / 10 = 5, and the two buildings together add 1, which
    // makes 27.
    EXPECT_EQ(province.GetValue(), 21 + 5 + 1);
    EXPECT_EQ(province.GetValueShare(54), Fixed(50000)); // half of it, in per cent
    // A total of 0 cannot be divided by; the share is then 1.000.
    EXPECT_EQ(province.GetValueShare(0), Fixed(1000));

    // Manpower never goes below 0.
    SetModifiers(province, "local_manpower_modifier = -2\n");
    EXPECT_EQ(province.GetManpower(), Fixed(0));
    SetModifiers(province, "local_manpower = 1\nfort_level = 2\nmax_attrition = 3.9\n");
    EXPECT_EQ(province.GetManpower().GetThousandths(),
              province.GetBaseManpower().GetThousandths() + 1000);
    // The 1 that comes with an owner and the 2 of the modifier. The attrition below loses its
    // fraction: 3.9 counts as 3.
    EXPECT_EQ(province.GetFortLevel(), 3);
    EXPECT_EQ(province.GetMaxAttrition(), 3);
    province.SetGarrison(Fixed(-1));
    EXPECT_EQ(province.GetGarrison(), Fixed(0));
    province.SetGarrison(Fixed(1000000000));
    EXPECT_EQ(province.GetGarrison(), province.GetMaxGarrison());
}

// Manpower is kept between calls: each of its inputs (the freedmen, the
// summed modifiers, the manpower define) changes the answer at once.
TEST_F(ProvinceTest, ManpowerFollowsEachOfItsInputsAtOnce)
{
    CProvince province(7, "Greyhill");
    province.SetPopulation(1, Fixed(200000));
    // Kept as a number and not as a reference, as the defines are changed and then destroyed
    // further down.
    const int64_t perFreedman = GetDefines().GetCountry(14).GetThousandths();
    // Works in thousandths and divides after each product, in the same order for all checks, as
    // the rounding depends on it. The 64 bits leave room for the products. With 300000 freedmen, a
    // define of 100, a local 1000 and a factor of 500: 30000 + 1000 = 31000, times 1500 / 1000
    // gives 46500.
    const auto expected = [&](int64_t freedmen, int64_t define, int64_t local, int64_t factor) {
        return static_cast<int32_t>(std::max<int64_t>(0, (freedmen * define / 1000 + local) * (1000 + factor) / 1000));
    };
    ASSERT_EQ(province.GetManpower().GetThousandths(), expected(200000, perFreedman, 0, 0));

    // The check above has already asked for the manpower once, so an answer kept from then would
    // show here as the one for 200 freedmen.
    province.SetPopulation(1, Fixed(300000));
    EXPECT_EQ(province.GetManpower().GetThousandths(), expected(300000, perFreedman, 0, 0));

    SetModifiers(province, "local_manpower = 1\nlocal_manpower_modifier = 0.5\n");
    EXPECT_EQ(province.GetManpower().GetThousandths(), expected(300000, perFreedman, 1000, 500));
    // Replaces the statements set by hand with the province's own sum. Its values depend on the
    // sample data, so the check reads them from the sum.
    province.RecalculateModifiers();
    // Picks the const form of GetModifiers, so that this reading does not use the changeable
    // access through which SetModifiers works.
    const CModifier& sum = std::as_const(province).GetModifiers();
    EXPECT_EQ(province.GetManpower().GetThousandths(),
              expected(300000, perFreedman, sum.GetKeywordValue(KEYWORD_LOCAL_MANPOWER).GetThousandths(),
                       sum.GetKeywordValue(KEYWORD_LOCAL_MANPOWER_MODIFIER).GetThousandths()));
    SetModifiers(province, "");

    // The defines as a new data set reads them: country value 14 doubled.
    std::string values = "country = {";
    // The values stand in a list without names, so the fourteen before number 14 have to be
    // written out unchanged to reach it.
    for (int32_t i = 0; i < 15; ++i)
    {
        const int32_t value = GetDefines().GetCountry(i).GetThousandths() * (i == 14 ? 2 : 1);
        // Adding 1000 and dropping the first digit keeps the leading zeros: 50 becomes 1050 and
        // then "050". The sign is written on its own, since -500 has a whole part of 0 and would
        // lose it.
        const std::string fraction = std::to_string(1000 + std::abs(value) % 1000).substr(1);
        values += std::string(value < 0 ? " -" : " ") + std::to_string(std::abs(value) / 1000) + "." + fraction;
    }
    scripttest::ReadText(GetDefines(), values + " }\n");
    ASSERT_EQ(GetDefines().GetCountry(14).GetThousandths(), 2 * perFreedman);
    EXPECT_EQ(province.GetManpower().GetThousandths(), expected(300000, 2 * perFreedman, 0, 0));
    // Throws the doubled value away. The manpower must return to the former define, and later
    // tests must not see the changed one.
    DestroyDefines();
    EXPECT_EQ(province.GetManpower().GetThousandths(), expected(300000, perFreedman, 0, 0));
}

// The war value: 2 without an owner; else a point per 8 of population and
// one (at most 21 together), a point per 10 of civilization and per two
// buildings, and at least 2.
TEST_F(ProvinceTest, TheWarValueTable)
{
    struct SCase
    {
        const char* owner;
        int32_t population;
        int32_t civilization;
        int32_t buildings;
        int32_t value;
    };
    // Amounts are thousandths, and the rows sit on both sides of a step: 15.999 people give 15.999
    // / 8, one whole point, while 16.000 give two. Likewise 9.999 of civilization gives nothing
    // and 29.999 gives 2.
    const SCase cases[] = {
        {"---", 400000, 50000, 2, 2},  // no owner
        {"XXX", 400000, 50000, 2, 2},  // the null country owns nothing
        {"ALD", 0, 0, 0, 2},           // 1 is raised to 2
        {"ALD", 15999, 0, 1, 2},       // 1 + 0 + 0
        {"ALD", 16000, 0, 0, 3},       // 2 + 1
        {"ALD", 159999, 0, 0, 20},     // 19 + 1
        {"ALD", 160000, 0, 0, 21},     // 20 + 1
        {"ALD", 1000000, 0, 0, 21},    // the cap
        {"ALD", 1000000, 9999, 0, 21}, // civilization below 10
        {"ALD", 1000000, 29999, 3, 24}, // 21 + 2 + 1
    };
    const char* names[] = {"temple", "forum", "granary"};
    for (const SCase& entry : cases) {
        CProvince province(7, "Greyhill");
        // The null country's letters alone make it no owner.
        const int32_t index = std::string(entry.owner) == "ALD" ? 1 : 2;
        // A province with the letters "---" is left as it was made, without a call to SetOwner,
        // unlike the null country, which is set and still counts as no owner.
        if (std::string(entry.owner) != "---")
            province.SetOwner(CCountryTag(entry.owner, index), CDate(), false, false);
        province.SetPopulation(1, Fixed(entry.population));
        province.SetCivilizationValue(Fixed(entry.civilization));
        for (int32_t i = 0; i < entry.buildings; ++i)
            province.SetBuilding(*GetBuildingDatabase().GetBuilding(names[i]), false);
        EXPECT_EQ(province.GetValue(), entry.value)
            << entry.owner << " " << entry.population << " " << entry.civilization << " " << entry.buildings;
    }
}

TEST_F(ProvinceTest, YearsToCoreCountFromTheFirstOwnerEntry)
{
    CProvince province(8, "Highcrag");
    province.SetOwner(CCountryTag("ALD", 1), CDate(), false, false);
    scripttest::ReadText(province, "history = { 470.1.1 = { owner = \"EAS\" } 475.1.1 = { owner = \"ALD\" } }");
    // The entry of 470 names another owner and is passed over. An invalid tag, as in the next
    // check, takes any owner and so finds 470.
    EXPECT_EQ(province.FindOwnerSince(CCountryTag("ALD", 1)), CDate("475.1.1"));
    EXPECT_EQ(province.FindOwnerSince(CCountryTag()), CDate("470.1.1"));
    // The wait runs down from 30 years: 5 have passed since 475, which leaves 25. Once the owner
    // has a core nothing is left to wait for.
    EXPECT_EQ(province.GetYearsToCore(), 25); // 480 - 475
    province.AddCore(CCountryTag("ALD", 1));
    EXPECT_EQ(province.GetYearsToCore(), 0);

    // One owner entry alone gives no wait, however recent.
    CProvince single(9, "Ironbay");
    single.SetOwner(CCountryTag("EAS", 2), CDate(), false, false);
    scripttest::ReadText(single, "history = { 479.1.1 = { owner = \"EAS\" } }");
    EXPECT_EQ(single.GetYearsToCore(), 0);
}
TEST_F(ProvinceTest, HistorySearchesFindTheFirstEntryOfTheirKind)
{
    CProvince province(8, "Highcrag");
    // Each kind has a decoy: the controller and the core first name another country, and the
    // culture changes twice, so a search that takes the wrong entry gives another date or name.
    scripttest::ReadText(province, "culture = roman\n religion = roman_pantheon\n"
                                   "history = { 470.1.1 = { controller = \"EAS\" add_core = \"EAS\" }\n"
                                   "            472.1.1 = { controller = \"ALD\" culture = greek religion = nothing }\n"
                                   "            474.1.1 = { add_core = \"ALD\" culture = roman } }");
    EXPECT_EQ(province.FindControllerSince(CCountryTag("ALD", 1)), CDate("472.1.1"));
    EXPECT_EQ(province.FindControllerSince(CCountryTag("EAS", 2)), CDate("470.1.1"));
    EXPECT_EQ(province.FindCoreSince(CCountryTag("ALD", 1)), CDate("474.1.1"));
    // Only owner searches take an invalid tag for any entry.
    EXPECT_EQ(province.FindCoreSince(CCountryTag()), CDate());
    // The earliest culture in the history counts, greek in 472, although the province is roman now
    // and the last entry says so as well.
    EXPECT_EQ(province.GetHistoricalCulture().GetName(), "greek");
    // A religion the database does not hold leaves the present one.
    EXPECT_EQ(province.GetHistoricalReligion().GetName(), "roman_pantheon");

    CProvince fresh(9, "Ironbay");
    // Compares addresses: without a culture in the history the very same object comes back, not an
    // equal one.
    EXPECT_EQ(&fresh.GetHistoricalCulture(), &fresh.GetCulture());
    EXPECT_EQ(fresh.GetFirstRegion(), nullptr);
    EXPECT_TRUE(fresh.GetSeaLinks().empty()) << "no map";
    EXPECT_EQ(fresh.GetDistanceTo(8), CFixedPoint());
}

// No country database exists here: the tags reach no country, no territory
// follows the holder, and no database is made for them.
TEST_F(ProvinceTest, WithoutACountryDatabaseTheTagsReachNoCountry)
{
    CProvince province(6, "Westmarch");
    province.AddCore(CCountryTag("ALD", 1), true);
    province.ChangeOwner(CCountryTag("ALD", 1), m_today, true, true);
    EXPECT_EQ(province.GetOwner().GetLetters(), "ALD");
    EXPECT_EQ(province.GetController().GetLetters(), "ALD");
    EXPECT_EQ(province.GetOwnerCountry(), nullptr);
    EXPECT_FALSE(province.IsOwnerCapital());
    EXPECT_EQ(province.GetTerritory(), nullptr);
    // The capture is asked for by a country that cannot be looked up, so the controller must stay
    // as it was.
    province.ResolveCapture(CCountryTag("EAS", 2));
    EXPECT_EQ(province.GetController().GetLetters(), "ALD"); // no country is at war
    EXPECT_EQ(province.GetTerritory(), nullptr);
    // Asked last, after all the calls above, so that a database made by one of them on the way
    // would be noticed.
    EXPECT_EQ(PeekCountryDatabase(), nullptr);
}

TEST_F(ProvinceTest, TagsOfNoCountryAreLoggedAndSkipped)
{
    CProvince province(4, "Dunharrow");
    // The unknown second owner must not wipe out the first. The letters "---" stand for no country
    // and are accepted without a line, so there are two lines for three tags without a country.
    scripttest::ReadText(province, "owner = \"ALD\"\nowner = \"QQQ\"\ncore = \"ZZZ\"\ncontroller = \"---\"\n");
    EXPECT_EQ(province.GetOwner().GetLetters(), "ALD");
    EXPECT_TRUE(province.GetCores().empty());
    EXPECT_EQ(province.GetController().GetLetters(), "---");
    EXPECT_EQ(ErrorLines(), (std::vector<std::string>{"Province 4 names no country QQQ as its owner; skipped\n",
                                                      "Province 4 names no country ZZZ as its core; skipped\n"}));
}
} // namespace

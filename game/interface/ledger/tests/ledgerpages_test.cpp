// The ledger's table pages on the sample world (ALD holds provinces 1-5 and
// 16-20): which rows they hold, under which keys, in which first order, and
// what their cells say.

#include "game/country/tests/economysupport.h"

#include "game/character/character.h"
#include "game/character/family.h"
#include "game/country/ledger.h"
#include "game/definitions/building.h"
#include "game/interface/ledger/ledgerpages.h"
#include "engine/script/idtables.h"
#include "game/map/map.h"

#include "game/economy/traderoute.h"
#include "game/map/province.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace
{
using countrytest::Date;
using economytest::Fixed;

// The row keys in the table's order.
std::vector<std::string> RowKeys(const SLedgerTablePage& page, size_t column = 0)
{
    // A row too short for the column gives "?", so a missing cell shows up as a mismatch in the
    // compared list instead of an index past the row's end.
    std::vector<std::string> keys;
    for (const CTableData::Row& row : page.data->GetSortedRows())
        keys.push_back(row.size() > column ? row[column].GetRowKey() : "?");
    return keys;
}

// The shown texts of one column, in the same row order as RowKeys, so entry n of both lists
// belongs to the same row.
std::vector<std::string> Column(const SLedgerTablePage& page, size_t column)
{
    std::vector<std::string> texts;
    for (const CTableData::Row& row : page.data->GetSortedRows())
        texts.push_back(row.size() > column ? row[column].GetText() : "?");
    return texts;
}

// Runs each test on the sample world with the id tables set up and owns the characters a test
// makes. Characters may live only between SetUp and TearDown, since they are created under ids
// while the tables exist.
class LedgerPagesTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
    }
    void TearDown() override
    {
        // The characters go first, while the id tables and the sample world still stand. Left to
        // the member's own destructor they would outlive both, because the fixture object is
        // destroyed only after TearDown.
        m_characters.clear();
        FreeIdTables();
        EconomyTest::TearDown();
    }

    // A character at ALD's court, born well before today.
    CCharacter& MakeCharacter(const std::string& name)
    {
        // The vector only grows during a test, so its size gives each character a number of its
        // own: 900000 for the first, 900001 for the second.
        const auto number = static_cast<uint32_t>(900000 + m_characters.size());
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        // The reference points at the character and not into the vector, so it stays valid when
        // later calls make the vector grow, until TearDown clears it.
        CCharacter& character = *m_characters.back();
        character.SetName(name);
        character.SetBirthDate(Date("440.1.1"));
        character.SetCountry(Tag("ALD"), false);
        return character;
    }

    std::vector<std::unique_ptr<CCharacter>> m_characters;
};
} // namespace

// Walks one ledger through a year's end: nothing booked, then only this year's sums, then last
// year's sums beside new ones. The flag of BuildBudgetTable picks the costs when true and the
// income when false.
TEST_F(LedgerPagesTest, TheBudgetSharesComeFromLastYearUnlessItHadNoTotal)
{
    CCountry& ald = Country("ALD");
    // Nothing booked: four income rows and eight cost rows, all at 0%.
    const SLedgerTablePage income = BuildBudgetTable(ald, false);
    const SLedgerTablePage costs = BuildBudgetTable(ald, true);
    EXPECT_EQ(income.data->GetRowCount(), 4u);
    EXPECT_EQ(costs.data->GetRowCount(), 8u);
    for (const std::string& share : Column(costs, 3))
        EXPECT_EQ(share, "0%");

    // This year's shares while last year's total is 0.
    CLedger& ledger = ald.GetLedger();
    // 3.0 and 1.0 make a total of 4.0, hence the 75% and 25% expected below.
    ledger.AddIncome(0, Fixed(3000));
    ledger.AddIncome(1, Fixed(1000));
    // Builds the page anew on each call, so that it reflects what the ledger holds at that moment.
    // The row is found by the category's name, and column 3 is the share.
    const auto shareOf = [&ald](int32_t category) {
        const SLedgerTablePage page = BuildBudgetTable(ald, false);
        return page.data->GetRow(GetIncomeCategoryName(category))[3].GetText();
    };
    EXPECT_EQ(shareOf(0), "75%");
    EXPECT_EQ(shareOf(1), "25%");
    // After the year's end last year's, whatever this year books.
    ledger.NewYear();
    // Shares taken from this year would now be 0% and 100%, so the unchanged 75% and 25% show that
    // last year's total of 4.0 is the one used.
    ledger.AddIncome(1, Fixed(9000));
    EXPECT_EQ(shareOf(0), "75%");
    EXPECT_EQ(shareOf(1), "25%");
    // The row is kept by value because the page is a temporary that ends with this statement.
    // Column 1 holds last year's sum and column 2 this year's.
    const CTableData::Row row = BuildBudgetTable(ald, false).data->GetRow(GetIncomeCategoryName(1));
    EXPECT_EQ(row[1].GetText(), "\xA4" "1.0");
    EXPECT_EQ(row[2].GetText(), "\xA4" "9.0");
    EXPECT_EQ(row[2].GetRowKey(), GetIncomeCategoryName(1)) << "every cell carries the category";
}

TEST_F(LedgerPagesTest, TheProvinceOverviewStartsInTheOrderOfTheIdsAsText)
{
    const SLedgerTablePage page = BuildProvinceOverviewTable(Country("ALD"));
    // No column has been sorted yet, so the keys decide, compared character by character: "19"
    // comes before "2" because '1' is less than '2'.
    EXPECT_EQ(RowKeys(page), (std::vector<std::string>{"1", "16", "17", "18", "19", "2", "20", "3", "4", "5"}));
    EXPECT_EQ(RowKeys(page, 4), RowKeys(page)) << "every cell carries the province's id";
    const CTableData::Row row = page.data->GetRow("16");
    ASSERT_EQ(row.size(), 9u);
    EXPECT_TRUE(row[0].IsPortrait());
    EXPECT_EQ(row[0].GetGraphic(), "ledger_gov_portrait");
    EXPECT_EQ(row[1].GetText(), Province(16).GetName());
    EXPECT_EQ(page.extraWidth, 30);
    EXPECT_EQ(page.headerRects.size(), 9u);
    EXPECT_EQ(page.cellRects[0].top, 30);
    EXPECT_EQ(page.cellRects[1].top, 60);

    // A country without provinces: the header alone.
    EXPECT_EQ(BuildProvinceOverviewTable(Country("NOR")).data->GetRowCount() > 0, true);
    // These ten provinces are all that NOR holds. Once ALD has them the same call must give a
    // table without rows, not a missing table.
    for (int32_t id = 11; id <= 15; ++id)
        Hold(id, "ALD");
    for (int32_t id = 26; id <= 30; ++id)
        Hold(id, "ALD");
    EXPECT_EQ(BuildProvinceOverviewTable(Country("NOR")).data->GetRowCount(), 0u);
}

// Takes the first building type ALD may build in province 1 and looks at its cell with the
// treasury exactly at the cost and then just above it.
TEST_F(LedgerPagesTest, ABuildingIsOfferedOnlyBelowTheTreasury)
{
    CCountry& ald = Country("ALD");
    const CProvince& province = Province(1);
    const CBuilding* offered = nullptr;
    // Index 0 is the null building, which has no column, so the search skips it.
    for (const CBuilding* type : GetBuildingDatabase().GetElements())
        if (type->GetIndex() > 0 && ald.CanBuildInProvince(*type, province)) {
            offered = type;
            break;
        }
    ASSERT_NE(offered, nullptr) << "the sample lets ALD build something in province 1";
    // Rebuilds the page on each call to pick up the treasury set just before. Three columns
    // precede the buildings and the null one is left out, so building index 1 sits in column 2 + 1
    // = 3.
    const auto cell = [&ald, offered]() {
        const SLedgerTablePage page = BuildBuildingsOverviewTable(ald);
        EXPECT_EQ(page.data->GetColumns().size(), GetBuildingDatabase().GetElements().size() + 2)
            << "three columns and one a building type but the null one";
        EXPECT_EQ(page.data->GetKind(), "Buildings");
        return page.data->GetRow("1")[static_cast<size_t>(2 + offered->GetIndex())];
    };
    const CFixedPoint cost = ald.GetBuildingCost(*offered);
    ald.SetTreasury(cost);
    EXPECT_EQ(cell().GetGraphic(), "") << "a cost equal to the treasury";
    EXPECT_EQ(cell().GetRowKey(), "0");
    // One thousandth more is the smallest step a fixed point can take, which pins the comparison
    // as strict: the cost must be less than the treasury. The cell's key then changes from "0" to
    // the building's index.
    ald.SetTreasury(Fixed(cost.GetThousandths() + 1));
    EXPECT_EQ(cell().GetGraphic(), "ledger_no_building");
    EXPECT_EQ(cell().GetRowKey(), std::to_string(offered->GetIndex()));

    const SLedgerTablePage page = BuildBuildingsOverviewTable(ald);
    EXPECT_EQ(page.data->GetRow("1")[0].GetRowKey(), "1");
    EXPECT_EQ(page.data->GetRow("1")[1].GetRowKey(), "") << "only the name and the buildings carry keys";
    EXPECT_EQ(page.headerRects.back().right - page.headerRects.back().left, 30);
    EXPECT_EQ(page.cellRects[2].top, 90);
}

// Uses an army with one regiment, an army with none and a navy with none, so that each page must
// both pick the right kind of unit and cope with an empty one.
TEST_F(LedgerPagesTest, TheUnitPagesListArmiesNaviesAndTheirSubunits)
{
    CUnit& army = MakeUnit("ALD", false, 2, {"hoplites"});
    CUnit& empty = MakeUnit("ALD", false, 3, {});
    MakeUnit("ALD", true, 2, {});
    CSubunit& regiment = *army.GetSubunits().front();
    // 0.999 of full strength tells the two pages apart: 99.9% is cut to 99% in the army's row and
    // rounded to 100% in the regiment's own row.
    regiment.SetStrength(Fixed(999));
    regiment.SetHome(0);
    regiment.SetName("First");

    const SLedgerTablePage armies = BuildUnitsTable(Country("ALD"), false);
    ASSERT_EQ(armies.data->GetRowCount(), 2u) << "the navy is not an army";
    EXPECT_EQ(armies.data->GetKind(), "National_armies");
    const CTableData::Row full = armies.data->GetRow(std::to_string(army.GetId().GetNumber()));
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(full[2].GetText(), "1");
    EXPECT_EQ(full[3].GetText(), "99%") << "the mean strength truncates";
    const CTableData::Row none = armies.data->GetRow(std::to_string(empty.GetId().GetNumber()));
    // An army without subunits has no mean to take; its row stays in the table and shows 0%.
    EXPECT_EQ(none[2].GetText(), "0");
    EXPECT_EQ(none[3].GetText(), "0%");
    EXPECT_EQ(BuildUnitsTable(Country("ALD"), true).data->GetRowCount(), 1u);
    EXPECT_EQ(BuildUnitsTable(Country("ALD"), true).headerRects.size(), 5u);

    const SLedgerTablePage regiments = BuildSubunitsTable(Country("ALD"), false);
    const std::string key = std::to_string(regiment.GetId().GetNumber());
    const CTableData::Row row = regiments.data->GetRow(key);
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[0].GetText(), "First");
    EXPECT_EQ(row[2].GetText(), "") << "no home: an empty home";
    EXPECT_EQ(row[7].GetText(), "100%") << "a subunit's strength rounds";
    // The page keeps a map beside the table from a subunit's row key to the number of its unit, so
    // that a row can be traced back to the army it belongs to.
    ASSERT_EQ(regiments.subunitUnits.count(key), 1u);
    EXPECT_EQ(regiments.subunitUnits.at(key), army.GetId().GetNumber());
    EXPECT_EQ(regiments.headerRects[0].right, 145);
    // The navy was made without ships, so its subunit table has no rows, yet its header is still
    // laid out, with a first column ending at 150 instead of 145.
    EXPECT_EQ(BuildSubunitsTable(Country("ALD"), true).data->GetRowCount(), 0u);
    EXPECT_EQ(BuildSubunitsTable(Country("ALD"), true).headerRects[0].right, 150);
}

// Each character left out differs from the listed one in a single respect that matters here: a
// death in the past, a birth in the future, or imprisonment.
TEST_F(LedgerPagesTest, TheCourtListsTheBornFreeAndLivingWhoServeAtHome)
{
    CCharacter& listed = MakeCharacter("Marcus Aldus");
    // Loyalty counts in whole percent points, so 33.001 shows as 33%, unlike a subunit's strength,
    // where 1.000 is the full 100%.
    listed.SetLoyalty(Fixed(33001));
    CCharacter& dead = MakeCharacter("Dead Man");
    dead.SetDeathDate(Date("470.1.1"));
    CCharacter& unborn = MakeCharacter("Late Child");
    unborn.SetBirthDate(Date("490.1.1"));
    CCharacter& prisoner = MakeCharacter("Caught Man");
    prisoner.Imprison(Tag("ALD"));
    // Checks that the imprisonment took effect, since otherwise the missing row below would say
    // nothing about prisoners. The captor is his own country, and he is left out all the same.
    ASSERT_TRUE(prisoner.IsPrisoner());

    const SLedgerTablePage page = BuildCharacterOverviewTable(Country("ALD"));
    const std::string key = std::to_string(listed.GetId().GetNumber());
    const CTableData::Row row = page.data->GetRow(key);
    ASSERT_EQ(row.size(), 11u);
    EXPECT_EQ(row[1].GetText(), "Aldus, Marcus");
    EXPECT_EQ(row[0].GetRowKey(), key);
    EXPECT_TRUE(row[0].IsPortrait());
    EXPECT_EQ(row[1].GetRowKey(), key);
    EXPECT_EQ(row[2].GetRowKey(), "") << "only the portrait and the name carry the key";
    EXPECT_EQ(row[7].GetText(), "33%");
    // GetRow gives an empty row for a key the table does not hold, which is how absence is tested.
    for (const CCharacter* left : {&dead, &unborn, &prisoner})
        EXPECT_TRUE(page.data->GetRow(std::to_string(left->GetId().GetNumber())).empty()) << left->GetName();
}

// Two living members spell the family name in different case and a third is not born yet. The list
// of names ignores birth dates, while the member count in the table does not.
TEST_F(LedgerPagesTest, FamiliesDifferingInCaseAreOneRowUnderItsHead)
{
    CFamily& family = CFamilyDatabase::GetInstance().AddFamily("abc");
    CCharacter& first = MakeCharacter("Gaius");
    first.SetFamilyName("abc");
    CCharacter& second = MakeCharacter("Titus");
    second.SetFamilyName("ABC");
    CCharacter& child = MakeCharacter("Quintus");
    child.SetFamilyName("abc");
    child.SetBirthDate(Date("490.1.1"));

    EXPECT_EQ(GatherFamilyNames(Country("ALD")), std::vector<std::string>{"abc"})
        << "the unborn child's family counts too";
    const SLedgerTablePage page = BuildFamiliesTable(Country("ALD"));
    // Must stop the test on failure, because front() below needs at least one row.
    ASSERT_EQ(page.data->GetRowCount(), 1u);
    const CTableData::Row& row = page.data->GetSortedRows().front();
    // The expected head is asked of the family itself, as of today, so the test does not depend on
    // which of the two men leads.
    const CCharacter* head = family.GetLeadingMember(GetToday());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(row[0].GetRowKey(), std::to_string(head->GetId().GetNumber()));
    EXPECT_EQ(row[1].GetText(), "Abc");
    EXPECT_EQ(row[3].GetText(), "2") << "the unborn child is no member yet";
    EXPECT_EQ(row[4].GetText(), "2");
}

TEST_F(LedgerPagesTest, TradeRoutesAreListedOnceUnderKeysThatKeepTheirNamesApart)
{
    // Simply joined, both pairs would read "ABC". Two routes would then share a key, and the later
    // row would replace the earlier one in the table.
    EXPECT_NE(TradeRouteRowKey("AB", "C"), TradeRouteRowKey("A", "BC"));
    // Whatever routes the sample holds: each once, sorted by the player's
    // province, the goods cells keyed by the goods' index.
    const SLedgerTablePage page = BuildTradeRoutesTable(Country("ALD"));
    size_t routes = 0;
    std::vector<const CTradeRoute*> seen;
    // A route can turn up in more than one owned province, so routes are told apart by their
    // address and counted at the first meeting only. The table must hold exactly as many rows,
    // which also fails if two routes share a key.
    for (const int32_t id : Country("ALD").GetOwnedProvinces())
        for (const CTradeRoute* route : Province(id).GetTradeRoutes())
            if (std::find(seen.begin(), seen.end(), route) == seen.end()) {
                seen.push_back(route);
                ++routes;
            }
    EXPECT_EQ(page.data->GetRowCount(), routes);
    const std::vector<std::string> names = Column(page, 0);
    // Equal neighbours pass this check, so several routes from one province may follow each other.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const CTableData::Row& row : page.data->GetSortedRows()) {
        ASSERT_EQ(row.size(), 5u);
        EXPECT_EQ(row[1].GetGraphic(), "ledger_trade_goods");
        EXPECT_FALSE(row[1].GetRowKey().empty());
        EXPECT_TRUE(row[0].GetRowKey().empty());
    }
    EXPECT_EQ(page.extraWidth, 30);
}

// The conditions on time: the year and the month at their edges, the days
// since a province's controller took it as its history records them, and
// the constant condition under "not", with their tooltip lines.
#include "game/country/tests/countrysupport.h"

#include "game/map/province.h"
#include "game/script/calendartriggers.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"
#include "game/script/triggerfactory.h"
#include "game/script/tests/triggersupport.h"
#include "game/history/provincehistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// Years have a fixed length here, without leap days, so dates can be worked out by plain
// multiplication.
constexpr int32_t kHoursPerYear = CDate::kDaysPerYear * CDate::kHoursPerDay;

// Shared ground for the tests on time: sample countries, the trigger factory and helpers that
// build a scope at a chosen date.
class CalendarTriggersTest : public countrytest::CountryTest
{
protected:
    // The base is set up first, as the later steps build on it. The log is cleared last, so that
    // ErrorLines reports only what the test itself causes and not messages from loading.
    void SetUp() override
    {
        CountryTest::SetUp();
        LoadSampleCountries();
        InstallTriggerFactory();
        ClearLog();
    }

    // A scope without a province is the default, which suits the year, month and constant
    // conditions; the tests on control pass one.
    static CScope ScopeAt(const CDate& date, CProvince* province = nullptr)
    {
        CScope scope(1);
        scope.SetDate(date);
        scope.SetProvince(province);
        return scope;
    }
    // Finds tags only after the sample countries are loaded, so it is for use after SetUp.
    static CCountryTag Tag(const char* letters) { return GetCountryDatabase().FindTag(letters); }
};

// One condition at one date: whether it holds, and its own line.
struct SAtDate
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* block;
    // An absolute hour count rather than a date text, so that a row can sit one hour to either
    // side of an edge.
    int32_t hours;
    bool holds;
    // Expected whether or not the condition holds: the wording depends on the negation and not on
    // the result.
    const char* line;
    const char* negatedLine;
};

class CalendarDateTest : public CalendarTriggersTest, public ::testing::WithParamInterface<SAtDate>
{
};

TEST_P(CalendarDateTest, HoldsFromTheValueOn)
{
    const SAtDate& c = GetParam();
    // The block owns the node that the next line refers to, so it has to stay in a variable for
    // the whole test.
    const auto block = ReadConditions(c.block);
    const CTrigger& node = OnlyCondition(*block);
    const CScope scope = ScopeAt(CDate::FromHours(c.hours));
    EXPECT_EQ(node.Evaluate(scope), c.holds);
    EXPECT_EQ(node.GetTooltip(scope, false, 0), c.line);
    EXPECT_EQ(node.GetTooltip(scope, true, 0), c.negatedLine);
    // Applies to each row, so a month outside the calendar, such as 12 or -1, must also be read
    // without an error being logged.
    EXPECT_TRUE(ErrorLines().empty());
}

// The first hour of the year 480; one hour less still belongs to 479, which the first two rows
// check.
constexpr int32_t kYear480 = CDate::kYearZeroHours + 480 * kHoursPerYear;
// 480.12.1 and 480.11.30, the last hour of the year, and 480.1.1.
constexpr int32_t kDecember480 = kYear480 + 334 * CDate::kHoursPerDay;
// One hour short of the next year, so it still lies in December, the month with index 11.
constexpr int32_t kLastHourOf480 = kYear480 + kHoursPerYear - 1;

// Rows come mostly in pairs around an edge. Months count from 0, so "month = 11" fails one hour
// before December begins and holds from its first hour, while 12 is past the end and has no name.
// The rows with "this" show that the mark is not replaced by anything from the scope: it reads as
// 0 for a year and as no for "always".
INSTANTIATE_TEST_SUITE_P(
    Edges, CalendarDateTest,
    ::testing::Values(
        SAtDate{"year_first_hour", "year = 480", kYear480, true, "The year is at least 480\n",
                "The year is before 480\n"},
        SAtDate{"year_last_hour_before", "year = 480", kYear480 - 1, false, "The year is at least 480\n",
                "The year is before 480\n"},
        // Less than a year before the calendar's start is still year 0.
        SAtDate{"year_zero_before_start", "year = 0", CDate::kYearZeroHours - 100, true, "The year is at least 0\n",
                "The year is before 0\n"},
        SAtDate{"year_one_before_start", "year = 1", CDate::kYearZeroHours - 100, false,
                "The year is at least 1\n", "The year is before 1\n"},
        SAtDate{"year_this_is_zero", "year = this", CDate::kYearZeroHours, true, "The year is at least 0\n",
                "The year is before 0\n"},
        SAtDate{"month_0_first_day", "month = 0", kYear480, true, "The month is at least \xA7YJanuary\xA7W\n",
                "The month is before \xA7YJanuary\xA7W\n"},
        SAtDate{"month_0_last_hour", "month = 0", kLastHourOf480, true, "The month is at least \xA7YJanuary\xA7W\n",
                "The month is before \xA7YJanuary\xA7W\n"},
        SAtDate{"month_11_in_november", "month = 11", kDecember480 - 1, false,
                "The month is at least \xA7YDecember\xA7W\n", "The month is before \xA7YDecember\xA7W\n"},
        SAtDate{"month_11_in_december", "month = 11", kDecember480, true,
                "The month is at least \xA7YDecember\xA7W\n", "The month is before \xA7YDecember\xA7W\n"},
        SAtDate{"month_5_names_june", "month = 5", kDecember480, true, "The month is at least \xA7YJune\xA7W\n",
                "The month is before \xA7YJune\xA7W\n"},
        // No month of that index: never, and no name.
        SAtDate{"month_12", "month = 12", kLastHourOf480, false, "The month is at least \xA7Y?\xA7W\n",
                "The month is before \xA7Y?\xA7W\n"},
        SAtDate{"month_negative", "month = -1", kYear480, false, "The month is at least \xA7Y?\xA7W\n",
                "The month is before \xA7Y?\xA7W\n"},
        SAtDate{"always_yes", "always = yes", kYear480, true, "Always\n", "Never\n"},
        SAtDate{"always_no", "always = no", kYear480, false, "Never\n", "Always\n"},
        SAtDate{"always_this", "always = this", kYear480, false, "Never\n", "Always\n"}),
    [](const ::testing::TestParamInfo<SAtDate>& info) { return std::string(info.param.name); });

TEST_F(CalendarTriggersTest, TheConstantConditionUnderNotShowsTheOppositeWord)
{
    const auto block = ReadConditions("not = { always = yes } not = { always = no }");
    // Word and mark come from different facts. The word is the child's negated line, while the
    // mark's colour tells whether the negated condition holds: "always = yes" under "not" fails
    // and is red, "always = no" passes and is green. The constant conditions do not look at the
    // date, so a default one will do.
    EXPECT_EQ(block->GetChildrenTooltip(ScopeAt(CDate()), false, 0), "(\xA7R*\xA7W)Never\n"
                                                                     "(\xA7G*\xA7W)Always\n");
}

class LastControlChangeTest : public CalendarTriggersTest
{
protected:
    void SetUp() override
    {
        CalendarTriggersTest::SetUp();
        // The game takes ownership of the province; the fixture keeps only a plain pointer to it.
        m_province = &m_game.AddProvince(std::make_unique<CProvince>(5, "Ironbay"));
        m_game.date = countrytest::Date("10.1.1");
    }
    // The province changes hands as the game records it.
    void TakenBy(const char* letters, const char* date)
    {
        // The third argument is true here, and the change then appears in the province's history.
        // The test of a missing record passes false instead.
        m_province->SetController(Tag(letters), countrytest::Date(date), true, true);
    }

    CProvince* m_province = nullptr;
};

TEST_F(LastControlChangeTest, CountsFromTheFirstEntryOfThePresentController)
{
    // The first country loses the province and wins it back. Its return on 30.1.1 must not restart
    // the count: counted from there the days would be 0, and the check for 7300 would fail.
    TakenBy("ALD", "10.1.1");
    TakenBy("EAS", "20.1.1");
    TakenBy("ALD", "30.1.1");
    // Three controller entries; the first brings the owner's along.
    ASSERT_EQ(m_province->GetHistory().GetChildCount(), 4u);
    // From 10.1.1 to 30.1.1: twenty years of 365 days.
    const CScope scope = ScopeAt(countrytest::Date("30.1.1"), m_province);
    EXPECT_TRUE(ReadConditions("last_control_change = 7300")->Evaluate(scope));
    EXPECT_FALSE(ReadConditions("last_control_change = 7301")->Evaluate(scope));
    // One day later the count reaches 7301, which shows that the bound itself is included.
    EXPECT_TRUE(
        ReadConditions("last_control_change = 7301")->Evaluate(ScopeAt(countrytest::Date("30.1.2"), m_province)));
    // The temporary block lives until the end of the whole statement, so the node inside it is
    // still valid when GetTooltip runs.
    EXPECT_EQ(OnlyCondition(*ReadConditions("last_control_change = 7300")).GetTooltip(scope, false, 0),
                                            "Days under the present controller at least 7300\n");
    EXPECT_EQ(OnlyCondition(*ReadConditions("last_control_change = 7300")).GetTooltip(scope, true, 0),
                                            "Days under the present controller fewer than 7300\n");
}

TEST_F(LastControlChangeTest, TheOtherControllerCountsFromItsOwnEntry)
{
    TakenBy("ALD", "10.1.1");
    TakenBy("EAS", "20.1.1");
    const CScope scope = ScopeAt(countrytest::Date("21.1.1"), m_province);
    EXPECT_TRUE(ReadConditions("last_control_change = 365")->Evaluate(scope));
    // Counted from the earlier controller's entry the days would be 730 and this would hold; its
    // failure shows that only the present controller's entry is used.
    EXPECT_FALSE(ReadConditions("last_control_change = 366")->Evaluate(scope));
}

TEST_F(LastControlChangeTest, WithoutAProvinceOrARecordOfTheControllerNothingHolds)
{
    // Zero is the lowest useful bound: a count of even 0 days would meet it, so a failure below
    // means that there was no count at all.
    const auto block = ReadConditions("last_control_change = 0");
    const CDate today = countrytest::Date("30.1.1");
    EXPECT_FALSE(block->Evaluate(ScopeAt(today)));
    // Controlled, but the history names another country only.
    m_province->AddHistoryEntry(std::make_shared<CProvinceHistoryOwner>(m_province, KEYWORD_CONTROLLER, Tag("EAS")),
                                countrytest::Date("10.1.1"));
    // With false as third argument the change leaves no entry, so the present controller is absent
    // from the history although it holds the province.
    m_province->SetController(Tag("ALD"), countrytest::Date("20.1.1"), false, true);
    EXPECT_FALSE(block->Evaluate(ScopeAt(today, m_province)));
    // Province 0 is no province.
    CProvince& none = m_game.AddProvince(std::make_unique<CProvince>(0, "none"));
    // This change is recorded and lies twenty years before the tested date, so the id 0 alone
    // makes the condition fail.
    none.SetController(Tag("ALD"), countrytest::Date("10.1.1"), true, true);
    EXPECT_FALSE(block->Evaluate(ScopeAt(today, &none)));
}
} // namespace

// The ledger's statistics in a running game: every country's first point
// when the in-game screen is first entered, one more per country at each
// change of year, and a yearly income cut to whole gold before it is
// multiplied by twelve.
#include "game/state/tests/worldsupport.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/state/gamestate.h"

namespace
{
using statetest::Tag;
using statetest::WorldTest;
using Values = std::vector<int32_t>;

// Holds a world with a game started but not yet entered, so a test decides when the first points
// are taken and can set a country's income before that.
class GameStatisticsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The world has to be loaded before the start: the start date comes from the defines, and
        // the tests look up countries by tag.
        LoadWorld();
        // Started but not entered: each test enters it.
        GetGameState()->StartNewGame(GetDefines().GetStartDate());
    }
    static CGameState& Game() { return *GetGameState(); }
};

TEST_F(GameStatisticsTest, EnteringTheGameGivesEveryCountryItsFirstPointOnce)
{
    CGameState& game = Game();
    CCountry& aldmoor = *Tag("ALD").GetCountry();
    // 10.999 gold a month is cut to 10, and 10 times 12 gives the 120 expected below. Multiplying
    // first would give 131.988, so the value shows which step comes first.
    aldmoor.SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(10999));
    // Starting the game takes no point; the entry below does.
    EXPECT_FALSE(game.GetIncomeStatistics().HasSeries());
    game.SetInGame(true);
    EXPECT_TRUE(game.IsInGame());

    const int32_t year = GetDefines().GetStartDate().GetYear();
    const int32_t countries = GetCountryDatabase().GetCount();
    // An assertion that stops the test, since the first series is indexed below.
    ASSERT_EQ(game.GetIncomeStatistics().GetSeries().size(), static_cast<size_t>(countries));
    ASSERT_EQ(game.GetNationSizeStatistics().GetSeries().size(), static_cast<size_t>(countries));
    // The null country's series leads, in table order.
    EXPECT_EQ(game.GetIncomeStatistics().GetSeries()[0].GetName(),
              GetCountryDatabase().GetCountry(0)->GetTag().GetLetters());
    EXPECT_EQ(game.GetIncomeStatistics().GetYValues("ALD"), Values{120});
    EXPECT_EQ(game.GetIncomeStatistics().GetXValues("ALD"), Values{year});
    EXPECT_EQ(game.GetNationSizeStatistics().GetYValues("ALD"), Values{aldmoor.GetOwnedProvinces().GetCount()});

    // Leaving and entering again add nothing while both sets hold series.
    game.SetInGame(false);
    EXPECT_FALSE(game.IsInGame());
    game.SetInGame(true);
    EXPECT_EQ(game.GetIncomeStatistics().GetYValues("ALD").size(), 1u);
    EXPECT_EQ(game.GetNationSizeStatistics().GetYValues("ALD").size(), 1u);
    // A set that was emptied gets its point again, the other does not.
    game.GetNationSizeStatistics().Clear();
    // The game is already entered here, so the call must look at each set even when the in-game
    // state does not change.
    game.SetInGame(true);
    EXPECT_EQ(game.GetNationSizeStatistics().GetYValues("ALD").size(), 1u);
    EXPECT_EQ(game.GetIncomeStatistics().GetYValues("ALD").size(), 1u);
}

TEST_F(GameStatisticsTest, EnteringANewGameTakesTheFirstPoints)
{
    // No SetInGame call is made here: EnterNewGame has to enter the game and take the points by
    // itself.
    Game().EnterNewGame();
    EXPECT_TRUE(Game().IsInGame());
    EXPECT_EQ(Game().GetNationSizeStatistics().GetYValues("ALD").size(), 1u);
    EXPECT_EQ(Game().GetIncomeStatistics().GetYValues("ALD").size(), 1u);
}

TEST_F(GameStatisticsTest, TheIncomeIsCutToWholeGoldBeforeItCountsForTheYear)
{
    // Thousandths of gold a month against whole gold a year. The cut goes toward zero: -25500 is
    // -25.5, cut to -25, which gives -300, where rounding down would give -312. Likewise -999
    // gives 0, not -12.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {10999, 120}, {1000, 12}, {999, 0}, {-999, 0}, {-1000, -12}, {-25500, -300}, {0, 0}};
    CCountry& aldmoor = *Tag("ALD").GetCountry();
    for (const auto& [monthly, yearly] : cases) {
        aldmoor.SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(monthly));
        // Without this the set would still hold its series, the next entry would add nothing, and
        // every case after the first would compare against 120.
        Game().GetIncomeStatistics().Clear();
        Game().SetInGame(true);
        EXPECT_EQ(Game().GetIncomeStatistics().GetYValues("ALD"), Values{yearly}) << monthly;
    }
}

TEST_F(GameStatisticsTest, EachChangeOfYearAddsOnePointPerCountryAndNoOtherDay)
{
    CGameState& game = Game();
    const CDate start = game.GetDate();
    // Months and days count from 0, so this is 1 January. From any later day the loop below would
    // cross into the next year too early.
    ASSERT_EQ(start.GetMonth(), 0);
    ASSERT_EQ(start.GetDay(), 0);
    game.SetInGame(true);
    const int32_t year = CGameState::GetStatisticsYear(start);
    // 364 steps, from 1 January to 31 December, the last day of the same year.
    for (int32_t day = 1; day < 365; ++day)
        game.AdvanceDay();
    EXPECT_EQ(game.GetNationSizeStatistics().GetXValues("EAS"), Values{year});
    // The 365th step reaches 1 January and is the one that adds the second point.
    game.AdvanceDay();
    EXPECT_EQ(game.GetDate().GetYear(), start.GetYear() + 1);
    for (const auto* set : {&game.GetNationSizeStatistics(), &game.GetIncomeStatistics()})
        for (const CStatisticsSeries& series : set->GetSeries()) {
            EXPECT_EQ(series.GetYears(), (Values{year, year + 1})) << series.GetName();
            EXPECT_EQ(series.GetValues().size(), 2u) << series.GetName();
        }
    EXPECT_EQ(game.GetNationSizeStatistics().GetYValues("EAS").back(),
              Tag("EAS").GetCountry()->GetOwnedProvinces().GetCount());
}

TEST_F(GameStatisticsTest, TheStatisticsYearCountsWholeYearsOf365Days)
{
    // Year 0 lasts through hour 23 of its day 364, and day 365 opens year 1. One day before year 0
    // is -1 / 365, which is 0; 366 days before is -366 / 365, which is -1.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {CDate::kYearZeroHours, 0},
        {CDate::kYearZeroHours + 364 * 24 + 23, 0},
        {CDate::kYearZeroHours + 365 * 24, 1},
        {CDate("474.1.1").GetHours(), 474},
        {CDate("474.12.31").GetHours(), 474},
        // Before year 0 the days are cut toward zero, then the years.
        {CDate::kYearZeroHours - 24, 0},
        {CDate::kYearZeroHours - 366 * 24, -1}};
    for (const auto& [hours, year] : cases)
        EXPECT_EQ(CGameState::GetStatisticsYear(CDate::FromHours(hours)), year) << hours;
}

TEST_F(GameStatisticsTest, AResetEmptiesBothSets)
{
    // Both sets must hold series first, or the checks after the reset would pass without it doing
    // anything.
    Game().SetInGame(true);
    Game().Reset();
    EXPECT_FALSE(Game().GetIncomeStatistics().HasSeries());
    EXPECT_FALSE(Game().GetNationSizeStatistics().HasSeries());
}
} // namespace

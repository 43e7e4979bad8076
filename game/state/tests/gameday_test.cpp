// The day, month and year of a running game on the sample world: the
// religions' shares of the world, the entry into a new game, and the order
// of the processing at a year's end.
#include "game/state/tests/worldsupport.h"

#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/ledger.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifier.h"
#include "game/definitions/religion.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <numeric>

namespace
{
using statetest::WorldTest;

constexpr int32_t kSeed = 11;

std::vector<int32_t> Shares()
{
    std::vector<int32_t> shares;
    const CReligionDatabase& religions = GetReligionDatabase();
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index)
        shares.push_back(religions.GetReligionByIndex(index).GetShare().GetThousandths());
    return shares;
}

void SetShare(int32_t index, int32_t share)
{
    GetReligionDatabase().GetReligionByIndex(index).SetShare(CFixedPoint::FromThousandths(share));
}

TEST_F(WorldTest, EnteringANewGameGivesEveryReligionItsShareAndSumsTheModifiers)
{
    LoadWorld();
    GetGameState()->StartNewGame(GetDefines().GetStartDate());
    CGameState* game = GetGameState();
    const CProvince& aldmoor = *game->GetProvince(1);
    // Before the first month nothing has summed the provinces' modifiers.
    ASSERT_TRUE(aldmoor.GetModifiers().IsEmpty());
    for (const int32_t share : Shares())
        ASSERT_EQ(share, 0);

    game->EnterNewGame();

    EXPECT_FALSE(aldmoor.GetModifiers().IsEmpty());
    EXPECT_EQ(game->GetDate(), GetDefines().GetStartDate());
    const std::vector<int32_t> shares = Shares();
    // Every religion has a part, a religion without provinces too, and the
    // parts add up to the world less what the truncation drops.
    for (const int32_t share : shares)
        EXPECT_GT(share, 0);
    const int32_t total = std::accumulate(shares.begin(), shares.end(), 0);
    EXPECT_LE(total, 1000);
    EXPECT_GT(total, 1000 - static_cast<int32_t>(shares.size()));
    // The shares stand at their targets: another pass moves none of them.
    game->UpdateReligionShares();
    EXPECT_EQ(Shares(), shares);
}

TEST_F(WorldTest, WhileTheGameRunsAShareMovesOneThousandthTowardItsTarget)
{
    LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    CGameState* game = GetGameState();
    // Entering the game put every share at its target.
    const std::vector<int32_t> targets = Shares();
    ASSERT_GE(targets.size(), 3u);
    struct SCase
    {
        int32_t religion;
        int32_t share;
        int32_t expected;
    };
    const std::vector<SCase> cases = {
        {1, targets[1] + 40, targets[1] + 39},
        {2, targets[2] - 7, targets[2] - 6},
    };
    for (const SCase& test : cases)
        SetShare(test.religion, test.share);
    game->UpdateReligionShares();
    for (const SCase& test : cases)
        EXPECT_EQ(Shares()[static_cast<size_t>(test.religion)], test.expected) << "religion " << test.religion;
    for (size_t index = 3; index < targets.size(); ++index)
        EXPECT_EQ(Shares()[index], targets[index]) << "religion " << index;
}

// One province of a religion no other owned province holds, at the most
// prestige a province counts (2.000), weighs 3000 against at most 1000 for
// each other religion: its target lies well above 300.
TEST_F(WorldTest, AShareOf300BelowItsTargetBecomes301)
{
    LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    CGameState* game = GetGameState();
    const CReligionDatabase& religions = GetReligionDatabase();
    ASSERT_LE(religions.GetReligionCount(), 7);
    std::vector<bool> held(static_cast<size_t>(religions.GetReligionCount()), false);
    for (int32_t id = 0; id < game->GetProvinceCount(); ++id)
        if (const CProvince* province = game->GetProvince(id); province->GetOwner().IsValid())
            held[static_cast<size_t>(province->GetReligion().GetIndex())] = true;
    const auto free = std::find(held.begin() + 1, held.end(), false);
    ASSERT_NE(free, held.end());
    const auto religion = static_cast<int32_t>(free - held.begin());
    CProvince& aldmoor = *game->GetProvince(1);
    ASSERT_TRUE(aldmoor.GetOwner().IsValid());
    aldmoor.SetReligion(religions.GetReligionByIndex(religion));
    aldmoor.GetModifiers().SetValue(FindModifierKindIndex(KEYWORD_LOCAL_RELIGIOUS_PRESTIGE),
                                    CFixedPoint::FromThousandths(50000));
    SetShare(religion, 300);

    game->UpdateReligionShares();

    EXPECT_EQ(Shares()[static_cast<size_t>(religion)], 301);
    // The omen chance follows the share.
    const CReligion& moved = religions.GetReligionByIndex(religion);
    EXPECT_EQ(moved.GetCountryModifier().GetValue(FindModifierKindIndex(KEYWORD_OMEN_CHANCE)).GetThousandths(),
              int64_t{301} * GetDefines().GetCountry(27).GetThousandths() / 1000);
    EXPECT_FALSE(moved.GetCountryModifier().IsEmpty());
}

TEST_F(WorldTest, SharesStayWhenTheWeightsAddUpToNothingOrLess)
{
    LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    CGameState* game = GetGameState();
    const std::vector<int32_t> before = Shares();
    for (size_t index = 0; index < before.size(); ++index)
        SetShare(static_cast<int32_t>(index), 100 + static_cast<int32_t>(index));
    const std::vector<int32_t> set = Shares();
    // Prestige far below nothing in every country outweighs every base.
    const int32_t prestige = FindModifierKindIndex(KEYWORD_GLOBAL_RELIGIOUS_PRESTIGE);
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        countries.GetCountry(index)->GetModifier().SetValue(prestige, CFixedPoint::FromThousandths(-10000000));
    m_log->lines.clear();

    game->UpdateReligionShares();

    EXPECT_EQ(Shares(), set);
    EXPECT_TRUE(m_log->ErrorLines().empty());
}

// The tick from a year's last day to the next year's first runs the day,
// then the month, then the year: the month's income is booked in the year
// that ends, and the new year's ledger starts empty.
TEST_F(WorldTest, TheLastDayOfAYearRunsTheMonthBeforeTheYear)
{
    LoadWorld();
    StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
    CGameState* game = GetGameState();
    const CCountry& aldmoor = *GetCountryDatabase().GetCountry(GetCountryDatabase().FindTag("ALD"));
    const int32_t year = game->GetDate().GetYear();
    int32_t days = 0;
    while (game->GetDate().GetYear() == year && days < 400) {
        const CDate before = game->GetDate();
        game->AdvanceDay();
        ++days;
        if (game->GetDate().GetYear() == year)
            continue;
        EXPECT_EQ(before.GetMonth(), 11);
        EXPECT_EQ(game->GetDate().GetMonth(), 0);
    }
    ASSERT_EQ(game->GetDate().GetYear(), year + 1);
    const CLedger& ledger = aldmoor.GetLedger();
    EXPECT_GT(ledger.GetLastYearIncomeTotal().GetThousandths(), 0);
    EXPECT_GT(ledger.GetLastMonthIncomeTotal().GetThousandths(), 0);
    for (const CFixedPoint income : ledger.GetIncome())
        EXPECT_EQ(income.GetThousandths(), 0);
}
} // namespace

// The running game as the world reads it: the province table FindProvince
// reads, and the redraw requests that reach the in-game screen only while
// the game runs and a screen is installed.
#include "game/map/gamelink.h"

#include "game/map/province.h"

#include <gmock/gmock.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A game that runs or not as the test sets.
class CRunningGame final : public CGameLink
{
public:
    CRunningGame() { SetGameLink(this); }
    ~CRunningGame() override { SetGameLink(nullptr); }

    CDate GetDate() const override { return CDate(); }
    bool IsInGame() const override { return inGame; }

    bool inGame = true;
};

// A screen recording what it is asked.
class CRecordingScreen final : public IGameScreen
{
public:
    CRecordingScreen() { SetGameScreen(this); }
    ~CRecordingScreen() override { SetGameScreen(nullptr); }

    void RequestUpdate(int32_t flags) override { requests.push_back("all " + std::to_string(flags)); }
    void RequestProvinceUpdate(int32_t flags, int32_t provinceId) override
    {
        requests.push_back("province " + std::to_string(provinceId) + " " + std::to_string(flags));
    }
    void OnUnitLeavesOwner(const CUnit&) override {}

    std::vector<std::string> requests;
};

TEST(GameLinkTest, FindProvinceGivesTheTablesEntryAndNullOutsideIt)
{
    EXPECT_EQ(FindProvince(0), nullptr);
    EXPECT_EQ(FindProvince(-1), nullptr);

    CProvince first(1, "First");
    CProvince third(3, "Third");
    const std::vector<CProvince*> table = {nullptr, &first, nullptr, &third};
    SetProvinceTable(table);
    EXPECT_EQ(FindProvince(0), nullptr);
    EXPECT_EQ(FindProvince(1), &first);
    EXPECT_EQ(FindProvince(2), nullptr);
    EXPECT_EQ(FindProvince(3), &third);
    EXPECT_EQ(FindProvince(4), nullptr);
    EXPECT_EQ(FindProvince(-1), nullptr);
    EXPECT_EQ(FindProvince(std::numeric_limits<int32_t>::min()), nullptr);

    SetProvinceTable({});
    EXPECT_EQ(FindProvince(1), nullptr);
}

TEST(GameLinkTest, RedrawRequestsReachAnInstalledScreenWhileTheGameRuns)
{
    // Neither game nor screen: nothing to ask.
    RequestInGameUpdate(UPDATE_MAP_COLORS);
    {
        CRecordingScreen screen;
        RequestInGameUpdate(1);
        EXPECT_THAT(screen.requests, IsEmpty());

        CRunningGame game;
        RequestInGameUpdate(UPDATE_MAP_COLORS);
        RequestInGameUpdate(2, 17);
        game.inGame = false;
        RequestInGameUpdate(4);
        RequestInGameUpdate(8, 18);
        EXPECT_THAT(screen.requests, ElementsAre("all 256", "province 17 2"));
    }
    // A running game without a screen asks nothing.
    CRunningGame game;
    RequestInGameUpdate(UPDATE_MAP_COLORS);
    RequestInGameUpdate(2, 17);
    EXPECT_EQ(GetGameScreen(), nullptr);
}
} // namespace

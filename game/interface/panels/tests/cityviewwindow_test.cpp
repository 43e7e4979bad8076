// The city view window's rules that need no window: the house groups a
// population shows, the walls a fort level shows and the blend of its three
// lights into the scene's.

#include "game/interface/panels/cityviewwindow.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(CityViewWindowRules, HouseGroupsFollowThePopulationInWholeThousands)
{
    struct SCase
    {
        int64_t thousandths;
        int32_t houses;
    };
    // The population in thousandths, cut to whole units: 150.999 is still
    // 150.
    const SCase cases[] = {
        {0, 1}, {150000, 1}, {150999, 1}, {151000, 2}, {250000, 2}, {250999, 2}, {251000, 3}, {9000000000, 3},
    };
    for (const SCase& entry : cases)
        EXPECT_EQ(CCityViewWindow::GetSizeClass(entry.thousandths), entry.houses) << entry.thousandths;
}

TEST(CityViewWindowRules, WallsStandOneBelowTheFortLevel)
{
    // An unowned province has fort level 0; an owned one without a fort
    // modifier 1.
    const int32_t levels[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {-1, 0}};
    for (const auto& entry : levels)
        EXPECT_EQ(CCityViewWindow::GetWallLevel(entry[0]), entry[1]) << entry[0];
}

TEST(CityViewWindowRules, TheSceneLightIsAQuarterOfTheFirstTwoAndHalfTheThird)
{
    SCityLightParts a;
    SCityLightParts b;
    SCityLightParts c;
    a.direction = {1.0f, -1.0f, 0.0f};
    b.direction = {0.0f, -1.0f, 1.0f};
    c.direction = {0.0f, -0.5f, 0.0f};
    a.diffuse = {1.0f, 0.8f, 0.4f, 1.0f};
    b.diffuse = {0.2f, 0.4f, 0.8f, 1.0f};
    c.diffuse = {0.0f, 0.0f, 0.0f, 0.5f};
    a.ambient = {0.4f, 0.4f, 0.4f, 1.0f};
    b.ambient = {0.0f, 0.0f, 0.0f, 0.0f};
    c.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    const SCityLightParts mixed = CCityViewWindow::Blend(a, b, c);
    // a/4 + b/4 + c/2, part by part.
    EXPECT_FLOAT_EQ(mixed.direction[0], 0.25f);
    EXPECT_FLOAT_EQ(mixed.direction[1], -0.75f);
    EXPECT_FLOAT_EQ(mixed.direction[2], 0.25f);
    EXPECT_FLOAT_EQ(mixed.diffuse.r, 0.3f);
    EXPECT_FLOAT_EQ(mixed.diffuse.b, 0.3f);
    EXPECT_FLOAT_EQ(mixed.diffuse.a, 0.75f);
    EXPECT_FLOAT_EQ(mixed.ambient.r, 0.6f);
    EXPECT_FLOAT_EQ(mixed.ambient.a, 0.75f);
    // Three equal lights blend to themselves.
    const SCityLightParts same = CCityViewWindow::Blend(a, a, a);
    EXPECT_EQ(same.direction, a.direction);
    EXPECT_FLOAT_EQ(same.diffuse.g, a.diffuse.g);
}
} // namespace

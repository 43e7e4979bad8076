// The map objects' frame plan (which groups are drawn, in which order, near
// and far, by the rendering flags and the map mode), the extent of the
// models' shadows by the camera's height and the stepping through a stack
// of units by repeated picks.

#include "game/map/mapitem.h"
#include "game/render/mapobjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Step = SMapDrawStep;

// The groups a plan renders, in order.
std::vector<int32_t> Groups(const std::vector<Step>& steps)
{
    std::vector<int32_t> groups;
    for (const Step& step : steps)
        if (step.kind == Step::RENDER_GROUP)
            groups.push_back(step.group);
    return groups;
}

TEST(MapObjectsPlanTest, GroupsFollowHeightFlagsAndMode)
{
    struct Case
    {
        const char* name;
        float height;
        int32_t flags;
        int32_t mode;
        std::vector<int32_t> groups;
    };
    const Case cases[] = {
        {"far: 5 and 2 only", 100000.0f, 0xFFFF, 4, {5, 2}},
        {"far, no flags", 250000.0f, 0, 0, {5, 2}},
        {"near, models and overlay", 310.0f, 0xFFFF, 0, {5, 0, 6, 1, 7, 9}},
        {"near, trade mode: 8 and not 6", 310.0f, 0xFFFF, 4, {5, 0, 1, 7, 8, 9}},
        {"near, trade mode, no models", 310.0f, 0x400, 4, {5, 7, 8, 9}},
        {"near, nothing on", 99999.0f, 0, 2, {5}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Groups(CMapObjects::PlanFrame(test.height, test.flags, test.mode, true)), test.groups);
    }
}

TEST(MapObjectsPlanTest, FarDrawsGroupTwoWithoutDepthTest)
{
    const std::vector<Step> far = CMapObjects::PlanFrame(100000.0f, 0xFFFF, 0, true);
    EXPECT_EQ(far, (std::vector<Step>{{Step::ALPHA_OFF}, {Step::RENDER_GROUP, 5}, {Step::DEPTH_OFF},
                                      {Step::RENDER_GROUP, 2}, {Step::DEPTH_ON}}));
}

TEST(MapObjectsPlanTest, NearStepsBetweenTheGroups)
{
    // Models animate after group 1; shadows need the setting and flag 4;
    // group 9 follows a cleared depth buffer.
    EXPECT_EQ(CMapObjects::PlanFrame(310.0f, 0x424, 0, true),
              (std::vector<Step>{{Step::ALPHA_OFF}, {Step::RENDER_GROUP, 5}, {Step::RENDER_GROUP, 0},
                                 {Step::RENDER_GROUP, 6}, {Step::RENDER_GROUP, 1}, {Step::ANIMATE},
                                 {Step::RENDER_GROUP, 7}, {Step::SHADOWS}, {Step::CLEAR_DEPTH},
                                 {Step::RENDER_GROUP, 9}}));
    const std::vector<Step> noShadows = CMapObjects::PlanFrame(310.0f, 0x424, 0, false);
    EXPECT_EQ(std::count(noShadows.begin(), noShadows.end(), Step{Step::SHADOWS}), 0);
    const std::vector<Step> noFlag = CMapObjects::PlanFrame(310.0f, 0x420, 0, true);
    EXPECT_EQ(std::count(noFlag.begin(), noFlag.end(), Step{Step::SHADOWS}), 0);
}

class CUnitItem final : public CMapItem
{
public:
    explicit CUnitItem(std::string name) : m_name(std::move(name)) {}
    int32_t GetItemKind() const override { return MAP_ITEM_ARMY; }
    bool Test() const override { return true; }
    std::string GetTooltipText() const override { return m_name; }
    void Select(CMapSelection&) override {}
    std::string GetItemName() const override { return m_name; }

private:
    std::string m_name;
};

// The shadow camera covers more of the map the higher the camera stands:
// nothing beyond the lowest height, all of it at the highest, and no more
// outside them.
TEST(MapObjectsShadowTest, TheExtentRunsFromTheLowestToTheHighestHeight)
{
    struct Case
    {
        float height;
        int32_t maxHeight;
        float extent;
    };
    const float lowest = static_cast<float>(CMapCamera::MIN_HEIGHT);
    const Case cases[] = {
        {lowest, 1200, 0.0f},
        {1200.0f, 1200, 1.0f},
        {(lowest + 1200.0f) / 2.0f, 1200, 0.5f},
        {lowest - 50.0f, 1200, 0.0f},
        {5000.0f, 1200, 1.0f},
        // A camera that cannot rise above its lowest height.
        {lowest, CMapCamera::MIN_HEIGHT, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CMapObjects::ShadowExtent(c.height, c.maxHeight), c.extent) << c.height << " of " << c.maxHeight;
}

TEST(MapObjectsPickTest, RepeatedPicksStepBackwardsThroughAStackAndWrap)
{
    CUnitItem first("first");
    CUnitItem second("second");
    CUnitItem third("third");
    const std::vector<CMapItem*> stack{&first, &second, &third};
    // A selection outside the stack: the last one shown answers.
    CUnitItem other("other");
    CMapItem* picked = CMapObjects::CycleStack(stack, &other, &third);
    EXPECT_EQ(picked, &third);
    std::vector<std::string> order;
    for (int32_t click = 0; click < 4; ++click) {
        picked = CMapObjects::CycleStack(stack, picked, &third);
        order.push_back(picked->GetItemName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first", "third", "second"}));
    // A stack of one answers itself.
    EXPECT_EQ(CMapObjects::CycleStack({&first}, &first, &third), &first);
    EXPECT_EQ(CMapObjects::CycleStack({}, nullptr, nullptr), nullptr);
}
} // namespace

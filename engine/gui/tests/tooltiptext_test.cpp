// The tooltip record: its defaults survive copies, and the anchor at an
// element stands below it but in the screen's lowest fifth.

#include "engine/gui/tooltiptext.h"

#include <gtest/gtest.h>

namespace {

TEST(TooltipTextTest, ADefaultTooltipCopiedOrAssignedKeepsItsAnchor)
{
    const CTooltipText original;
    CTooltipText assigned;
    assigned.SetHeader("h");
    assigned.SetFirstValue(5);
    assigned.SetFlag(false);
    assigned = original;
    const CTooltipText copied(original);
    for (const CTooltipText* tooltip : {static_cast<const CTooltipText*>(&assigned), &copied}) {
        EXPECT_TRUE(tooltip->GetHeader().empty());
        EXPECT_EQ(tooltip->GetFirstValue(), 0);
        EXPECT_EQ(tooltip->GetSecondValue(), 0);
        EXPECT_TRUE(tooltip->GetFlag());
    }
    CTooltipText self;
    self.SetBody("b");
    self.SetSecondValue(7);
    CTooltipText& alias = self;
    self = alias;
    EXPECT_EQ(self.GetBody(), "b");
    EXPECT_EQ(self.GetSecondValue(), 7);
}

TEST(TooltipTextTest, AnElementsAnchorStandsBelowItButInTheLowestFifth)
{
    struct SCase
    {
        int32_t y;
        int16_t anchorY;
        bool flag;
    };
    // A screen 1000 high: 800 is exactly 0.8 of it.
    for (const SCase& c : {SCase{0, 64, true}, SCase{799, 863, true}, SCase{800, 864, true},
                           SCase{801, 801, false}, SCase{990, 990, false}}) {
        CTooltipText tooltip;
        tooltip.SetFlag(!c.flag);
        tooltip.AnchorAtElement(30, c.y, 1000);
        EXPECT_EQ(tooltip.GetFirstValue(), 30) << c.y;
        EXPECT_EQ(tooltip.GetSecondValue(), c.anchorY) << c.y;
        EXPECT_EQ(tooltip.GetFlag(), c.flag) << c.y;
    }
}

} // namespace

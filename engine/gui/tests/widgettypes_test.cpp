// The scroll bar and group types: their nested types, what they inherit and
// what they never do, read without graphics.

#include "engine/gui/buttontype.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/scrollbartype.h"
#include "engine/gui/windowtype.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

namespace {

class WidgetTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager.LoadInterfaceFiles({std::string(TARN_DATA_DIR) + "/interface/widgets.gui",
                                      std::string(TARN_TEST_FIXTURES) + "/widgets/boxes.gui"});
    }

    template <typename T>
    T& Type(const std::string& name)
    {
        T* type = dynamic_cast<T*>(m_manager.FindType(name));
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }

    platformtest::CLogCapture m_log;
    CGuiManager m_manager{nullptr};
};

TEST_F(WidgetTypesTest, AScrollBarTypeInheritsOnlyWhatItLeavesUnset)
{
    const CScrollbarType& parent = Type<CScrollbarType>("bar_parent");
    EXPECT_TRUE(parent.IsLockable());
    EXPECT_FALSE(parent.IsDrag());
    const CScrollbarType& child = Type<CScrollbarType>("bar_child");
    // A position with a zero coordinate counts as unset.
    EXPECT_EQ(child.GetPosition(), (CPoint{10, 10}));
    EXPECT_EQ(child.GetSize(), (CPoint{100, 16}));
    EXPECT_FLOAT_EQ(child.GetMaxValue(), 5.0f);
    EXPECT_FLOAT_EQ(child.GetStepSize(), 0.5f);
    EXPECT_EQ(child.GetSlider(), "parent_knob");
    // "horizontal" left out is 0, which counts as set; -10 asks the parent.
    EXPECT_EQ(child.GetHorizontal(), 0);
    EXPECT_EQ(Type<CScrollbarType>("bar_asks_horizontal").GetHorizontal(), 1);
    // "lockable" and "drag" keep their defaults.
    EXPECT_FALSE(child.IsLockable());
    EXPECT_TRUE(child.IsDrag());
    // The slider's button type is the parent's nested one.
    EXPECT_EQ(child.FindButtonType("parent_knob"), parent.FindButtonType("parent_knob"));
    EXPECT_NE(child.FindButtonType("parent_knob"), nullptr);
    EXPECT_EQ(child.FindButtonType("nowhere"), nullptr);
}

TEST_F(WidgetTypesTest, AParentRingStopsTheWalkWithALogLine)
{
    EXPECT_NE(m_manager.FindType("ring_a"), nullptr);
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "go deeper than"));
}

TEST_F(WidgetTypesTest, GroupTypesKeepTheirNamesAndInheritThePriority)
{
    const CRadioButtonGroupType& group = Type<CRadioButtonGroupType>("group_child");
    EXPECT_EQ(group.GetMemberNames(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(group.GetPriority(), 7);
    EXPECT_EQ(group.GetParentName(), "");
    const CScrollbarGroupType& budget = Type<CScrollbarGroupType>("widget_test_budget");
    EXPECT_EQ(budget.GetMemberNames().size(), 2u);
    ASSERT_NE(budget.FindScrollbarType("widget_test_share_a"), nullptr);
    EXPECT_FLOAT_EQ(budget.FindScrollbarType("widget_test_share_a")->GetMaxValue(), 100.0f);
    EXPECT_EQ(budget.FindScrollbarType("widget_test_slider"), nullptr);
}

TEST_F(WidgetTypesTest, OverlappingBoxTypesReadTheirOwnAlignmentNumbers)
{
    const CWindowType& window = Type<CWindowType>("box_test_window");
    struct SCase
    {
        const char* name;
        int32_t format;
        int32_t spacing;
    };
    for (const SCase& c : {SCase{"box_left", 2, 10}, SCase{"box_centre", 0, 10}, SCase{"box_right", 1, 10},
                           SCase{"box_plain", 2, 1}}) {
        const auto* box = dynamic_cast<const COverlappingElementsBoxType*>(window.FindChildType(c.name));
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->GetFormat(), c.format) << c.name;
        EXPECT_EQ(box->GetSpacing(), c.spacing) << c.name;
    }
}

// The engine's sample files read without an error line (the game's dialog
// types of the folder are read by the game's manager).
TEST(WidgetFilesTest, TheSampleInterfaceFilesLoadWithoutAnError)
{
    platformtest::CLogCapture log;
    CGuiManager manager(nullptr);
    const std::string folder = std::string(TARN_DATA_DIR) + "/interface/";
    manager.LoadInterfaceFiles({folder + "sample.gui", folder + "widgets.gui"});
    for (const uint32_t channel : {LOG_ERROR, LOG_KESTROWIND_ERROR})
        for (const std::string& line : log.GetTexts(channel))
            ADD_FAILURE() << line;
    EXPECT_NE(manager.FindType("widget_test_window"), nullptr);
}

} // namespace

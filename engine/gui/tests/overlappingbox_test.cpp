// The overlapping elements box: its row of entries side by side, squeezed
// when they do not fit, aligned, and the one under the mouse on top.

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/tests/widgettest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace guitest;

// SetUp opens a new window from boxes.gui for each test, so a box filled by one test is empty
// again in the next.
class OverlappingBoxTest : public WidgetGuiTest
{
protected:
    void SetUp() override
    {
        WidgetGuiTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before m_gui is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_gui->ReadInterfaceFile(std::string(TARN_TEST_FIXTURES) + "/widgets/boxes.gui");
        m_gui->ResolveTypes();
        m_window = m_gui->CreateWindow("box_test_window");
        ASSERT_NE(m_window, nullptr);
        m_window->Show();
    }

    // The box with the number of chips (40 wide), and the chips' x.
    std::vector<int32_t> Lay(const std::string& name, int32_t count)
    {
        COverlappingElementsBox* box = m_window->GetOverlappingElementsBox(name);
        // A fatal ASSERT cannot stand in a function that returns a value, hence the EXPECT and the
        // early return.
        EXPECT_NE(box, nullptr) << name;
        if (box == nullptr)
            return {};
        std::vector<CListEntry*> chips;
        for (int32_t i = 0; i < count; ++i)
            chips.push_back(Chip());
        box->AddMembers(chips);
        std::vector<int32_t> xs;
        // Read back from the box rather than from chips, so the box's own order of members is
        // checked as well.
        for (const CListEntry* chip : box->GetMembers()) {
            EXPECT_EQ(chip->GetPosition().y, 0);
            xs.push_back(chip->GetPosition().x);
        }
        return xs;
    }

    CFixedWindow* m_window = nullptr;
};

// 200 wide, 40-pixel members, 10 apart while they fit.
TEST_F(OverlappingBoxTest, MembersStandApartWhileTheyFitAndOverlapWhenNot)
{
    struct SCase
    {
        const char* box;
        int32_t count;
        std::vector<int32_t> xs;
    };
    // The spacing after the last member counts too: three members take 3 * (40 + 10) = 150 of 200
    // pixels, which leaves 50. Centred, the row starts at 25, to the right at 50.
    const std::vector<SCase> cases{
        {"box_left", 3, {0, 50, 100}},
        {"box_centre", 3, {25, 75, 125}},
        {"box_right", 3, {50, 100, 150}},
        // A spacing left out is 1, a format that is no keyword is left.
        {"box_plain", 3, {0, 41, 82}},
    };
    // Lay adds to what a box already holds, so each case names a different box.
    for (const SCase& c : cases)
        EXPECT_EQ(Lay(c.box, c.count), c.xs) << c.box;
}

TEST_F(OverlappingBoxTest, EightMembersOverlapInStepsOfTwenty)
{
    // At full spacing eight members would need 400 pixels. The step of 20 is (200 - 40) / 8, so
    // the last member ends at 180, short of the box's edge.
    EXPECT_EQ(Lay("box_left", 8), (std::vector<int32_t>{0, 20, 40, 60, 80, 100, 120, 140}));
}

TEST_F(OverlappingBoxTest, TheMemberUnderTheMouseIsDrawnOnTop)
{
    Lay("box_left", 8);
    COverlappingElementsBox* box = m_window->GetOverlappingElementsBox("box_left");
    const std::vector<CListEntry*>& members = box->GetMembers();
    // Walks the box's children anew on each call; the last child is the one drawn over its
    // siblings.
    const auto lastDrawn = [box] {
        CGraphicalObject* last = nullptr;
        for (CGraphicalObject* child = box->GetDrawObject()->GetFirstChild(); child != nullptr;
             child = child->GetNext())
            last = child;
        return last;
    };
    // The mouse is over an element inside the member's window, not over the member itself, so the
    // box has to find the member it belongs to.
    At({members[3]->GetWindow()->GetBackground()});
    EXPECT_EQ(lastDrawn(), members[3]->GetWindow()->GetVisual());
    EXPECT_TRUE(box->IsSame(members[3]->GetWindow()->GetBackground()));
    At({});
    EXPECT_EQ(lastDrawn(), members[7]->GetWindow()->GetVisual());
}

TEST_F(OverlappingBoxTest, AHiddenOrEmptyBoxLaysNothingOutAndDestroysItsMembers)
{
    COverlappingElementsBox* box = m_window->GetOverlappingElementsBox("box_left");
    box->Hide();
    CListEntry* chip = Chip();
    // A place the layout would not give, so that a layout made while the box is hidden would show.
    chip->SetPosition({99, 99});
    box->AddMember(chip);
    EXPECT_EQ(chip->GetPosition(), (CPoint{99, 99}));
    box->Show();
    EXPECT_EQ(chip->GetPosition(), (CPoint{0, 0}));
    // Taken before the box destroys the chip, which must not be asked for its window afterwards.
    CFixedWindow* window = chip->GetWindow();
    box->ClearAndDestroy();
    EXPECT_EQ(box->GetCount(), 0);
    EXPECT_TRUE(window->IsClosed());
}

} // namespace

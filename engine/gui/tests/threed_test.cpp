// 3D buttons (their types' inheritance, their model, frames and timed
// tooltips) and 3D GUI elements (placement, hits and their listeners).

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttype.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/textbox.h"
#include "engine/gui/threedbutton.h"
#include "engine/gui/threedgui.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include "engine/gui/tests/samplegui.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using platformtest::CLogCapture;

// Reads a type's block from text; "3dposition", which begins with a digit,
// is read as the keyword it is.
template <typename TType>
void ReadBlock(TType& type, const std::string& text)
{
    // The memory file is handed the address of these bytes, so they are declared before the
    // reader: locals are destroyed in reverse order, and the reader with its file goes first.
    CByteBuffer bytes;
    bytes.AppendData(text.data(), static_cast<int>(text.size()));
    CScriptReader reader(
        std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&bytes, false, FILE_KIND_TEXT)), "test");
    while (reader.NextStatement()) {
        // The id is taken before HandleToken, which gets the same reader and reads the key's value
        // on from it.
        const int32_t key = reader.GetKey().GetId();
        type.HandleToken(reader, key);
    }
}

// A table of 3D button types read from text blocks, resolved in order.
class CButtonTypes
{
public:
    // The returned reference stays good while more types are added: each type lives on the heap,
    // and a growing vector moves the owning pointers but not the types.
    C3dButtonType& Add(const std::string& text)
    {
        auto type = std::make_unique<C3dButtonType>(nullptr, nullptr);
        ReadBlock(*type, text);
        C3dButtonType& kept = *type;
        // The name comes out of the text, so the block has to be read before the type can be
        // entered under it.
        m_table.Insert(kept.GetName(), &kept);
        m_types.push_back(std::move(type));
        return kept;
    }
    // Call this after the last Add. Parents are looked up by name in the table, so a parent added
    // later would count as unknown, even though the order of the blocks themselves is free.
    void ResolveAll()
    {
        for (const auto& type : m_types)
            type->Resolve(m_table);
    }

private:
    // Holds plain pointers to types that m_types owns.
    CGuiTypeTable m_table;
    std::vector<std::unique_ptr<C3dButtonType>> m_types;
};

TEST(ThreeDButtonType, UnsetValuesComeFromTheParentChain)
{
    // Made before the types so that it hears errors from reading the blocks as well as from
    // resolving them; the check at the end of the test covers both.
    CLogCapture log;
    CButtonTypes types;
    types.Add("name = root buttonMesh = GFX_crate tooltipText = ROOT_TIP delayedTooltipText = ROOT_LATE "
              "buttonText = ROOT_TEXT buttonFont = sans_14 position = { x = 7 y = 8 } 3dposition = { 1 2 3 }");
    // Names one text and leaves the rest open, so that a walk from below has to stop here for the
    // tooltip text and go on to the root for the others.
    types.Add("name = middle parent = root tooltipText = MIDDLE_TIP");
    // With x = -1 the leaf asks its parent for a position. The middle type has (0, 0), which
    // counts as set, so the walk stops there and the root's (7, 8) is not reached. The child below
    // has the same text but the root as its direct parent, and so gets (7, 8).
    C3dButtonType& leaf = types.Add("name = leaf parent = middle position = { x = -1 y = 5 }");
    C3dButtonType& child = types.Add("name = child parent = root position = { x = -1 y = 5 }");
    C3dButtonType& kept = types.Add("name = kept parent = root position = { x = 0 y = 0 } tooltip = tooltip_box");
    C3dButtonType& orphan = types.Add("name = orphan buttonMesh = GFX_crate");
    types.ResolveAll();

    // Everything but "tooltip" is found: it ends as "NOTOOLTIP".
    EXPECT_EQ(leaf.GetButtonMesh(), "GFX_crate");
    // The nearest type with a value wins: MIDDLE_TIP hides ROOT_TIP.
    EXPECT_EQ(leaf.GetTooltipTextKey(), "MIDDLE_TIP");
    EXPECT_EQ(leaf.GetDelayedTooltipTextKey(), "ROOT_LATE");
    EXPECT_EQ(leaf.GetButtonTextKey(), "ROOT_TEXT");
    EXPECT_EQ(leaf.GetButtonFont(), "sans_14");
    EXPECT_EQ(leaf.GetTooltip(), "NOTOOLTIP");
    // A negative coordinate leaves the position unset; (0, 0) is a position,
    // also the one the middle type never named.
    EXPECT_EQ(child.GetPosition(), (CPoint{7, 8}));
    EXPECT_EQ(leaf.GetPosition(), (CPoint{0, 0}));
    EXPECT_EQ(kept.GetPosition(), (CPoint{0, 0}));
    EXPECT_EQ(kept.GetTooltip(), "tooltip_box");
    // The 3D position always counts as set.
    EXPECT_EQ(leaf.Get3DPosition(), (std::array<float, 3>{0, 0, 0}));
    // Without a parent the tooltip texts stay empty.
    EXPECT_EQ(orphan.GetTooltip(), "");
    EXPECT_EQ(orphan.GetTooltipTextKey(), "");
    EXPECT_TRUE(log.GetTexts(LOG_ERROR).empty());
}

// Three ways in which a walk finds nothing: a parent that is not in the table, a cycle further up
// the chain, and a cycle through the starting type. Each must come to an end and leave the first
// type with the default texts.
TEST(ThreeDButtonType, WalksEndAtUnknownNamesAndCyclesWithALogLine)
{
    const struct
    {
        std::vector<std::string> blocks;
        // Null means that no error at all may be logged.
        const char* logged;
    } cases[] = {
        {{"name = a parent = nowhere"}, "\"nowhere\" as a parent"},
        {{"name = a parent = b", "name = b parent = c", "name = c parent = b"}, "come back to \"b\""},
        // A chain back to the type itself ends quietly.
        {{"name = a parent = b", "name = b parent = a"}, nullptr},
    };
    for (const auto& c : cases) {
        CLogCapture log;
        // A fresh table for each case, since the cases use the same type names again.
        CButtonTypes types;
        // The type whose walk is checked; the blocks after it are there to form its chain.
        C3dButtonType* first = nullptr;
        for (const std::string& block : c.blocks) {
            C3dButtonType& type = types.Add(block);
            if (first == nullptr)
                first = &type;
        }
        // In the second case the walk from "a" goes to "b", "c" and again "b", and the log line
        // names that repeated type. The walks that start at "b" and "c" come back to their own
        // start, which is the quiet kind of cycle.
        types.ResolveAll();
        EXPECT_EQ(first->GetTooltip(), "NOTOOLTIP") << c.blocks.front();
        EXPECT_EQ(first->GetTooltipTextKey(), C3dButtonType::DEFAULT_TOOLTIP_TEXT);
        EXPECT_EQ(first->GetDelayedTooltipTextKey(), C3dButtonType::DEFAULT_DELAYED_TOOLTIP_TEXT);
        if (c.logged != nullptr)
            EXPECT_TRUE(log.Contains(LOG_ERROR, c.logged)) << ::testing::PrintToString(log.GetLines());
        else
            EXPECT_TRUE(log.GetTexts(LOG_ERROR).empty());
    }
}

class ThreeDTest : public SampleGuiTest
{
protected:
    // Reads the text into the caller's type and makes a button from it. The result may be null, so
    // tests check it before use. Reading into a type that was used before changes the keys named
    // in the new text.
    std::unique_ptr<C3dButton> MakeButton(C3dButtonType& type, const std::string& text)
    {
        ReadBlock(type, text);
        return type.Create3dButton(m_gui.get());
    }
};

TEST_F(ThreeDTest, AButtonIsAModelOfItsMeshInTheInterfacesGroup)
{
    C3dButtonType type(m_graphics.get(), m_gui.get());
    std::unique_ptr<C3dButton> button =
        MakeButton(type, "name = model buttonMesh = GFX_crate position = { x = 100 y = 50 } 3dposition = { 1 2 3 } "
                         "textureFile = gfx/interface/tile.tga");
    ASSERT_NE(button, nullptr);
    CGraphicalObject* model = button->GetVisual();
    ASSERT_NE(model, nullptr);
    // The button's model shares the object type that the graphics engine finds under the mesh
    // name.
    EXPECT_EQ(model->GetType(), static_cast<CObjectType*>(m_graphics->FindMapObjectType("GFX_crate")));
    EXPECT_EQ(m_gui->GetRootGroup().GetMembers().count(model), 1u);
    // Row 3 of the matrix holds the translation, so column 2 is the z of { 1 2 3 }.
    EXPECT_FLOAT_EQ(model->GetLocalTransform().m[3][2], 3.0f);
    EXPECT_EQ(button->GetPosition(), (CPoint{100, 50}));
    EXPECT_EQ(button->GetTooltip().GetBox(), nullptr) << "an empty tooltip is none";
    // Moving the button takes a packed 2D point, which becomes x and y of the 3D position with z
    // back at 0: { 1 2 3 } turns into { 4 6 0 }. The model follows at once, without a frame in
    // between.
    button->SetPosition(PackPoint(4, 6));
    EXPECT_EQ(button->Get3DPosition(), (std::array<float, 3>{4, 6, 0}));
    EXPECT_FLOAT_EQ(model->GetLocalTransform().m[3][0], 4.0f);
    button->Hide();
    EXPECT_FALSE(model->IsShown());
    button->Show();
    EXPECT_TRUE(model->IsShown());

    // The state last shown follows the state.
    for (const int32_t state : {CButton::STATE_DOWN, CButton::STATE_DISABLED, CButton::STATE_UP}) {
        button->SetState(state);
        button->UpdateVisual(nullptr);
        EXPECT_EQ(button->GetShownState(), state);
    }
    // Counted while the button still lives, so the drop by one is its model, whatever else is in
    // the group.
    const size_t members = m_gui->GetRootGroup().GetMembers().size();
    button.reset();
    EXPECT_EQ(m_gui->GetRootGroup().GetMembers().size(), members - 1) << "the model goes with its button";
}

TEST_F(ThreeDTest, AnUnknownMeshGivesNoButton)
{
    CLogCapture log;
    C3dButtonType type(m_graphics.get(), m_gui.get());
    // The caller gets null and not a button without a model; the log line names the mesh that was
    // looked for.
    EXPECT_EQ(MakeButton(type, "name = lost buttonMesh = GFX_nothing"), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "\"GFX_nothing\", which is no 3D object type"));
}

TEST_F(ThreeDTest, HoveringShowsTheTooltipThenTheDelayedOneAndLeavingStartsAgain)
{
    C3dButtonType type(m_graphics.get(), m_gui.get());
    std::unique_ptr<C3dButton> button =
        MakeButton(type, "name = tipped buttonMesh = GFX_crate position = { x = 100 y = 50 } tooltip = tooltip_box "
                         "tooltipText = SAMPLE_BUTTON_TIP delayedTooltipText = SAMPLE_BUTTON_DELAYED_TIP");
    ASSERT_NE(button, nullptr);
    CTextBox* tooltip = button->GetTooltip().GetBox();
    ASSERT_NE(tooltip, nullptr);
    // The clock is set before UpdateVisual, which compares it with the time the hover began.
    // Setting STATE_OVER again does not restart that time, so successive calls make one long
    // hover.
    const auto hover = [&](double now) {
        m_gui->now = now;
        button->SetState(CButton::STATE_OVER);
        button->UpdateVisual(nullptr);
    };
    // The first hovered update starts the clock, so nothing is due yet.
    hover(0.0);
    EXPECT_EQ(button->GetShownState(), CButton::STATE_OVER);
    EXPECT_FALSE(tooltip->IsTooltipShown());
    hover(1.0);
    EXPECT_TRUE(tooltip->IsTooltipShown());
    EXPECT_EQ(tooltip->GetText(), "SAMPLE_BUTTON_TIP");
    // The button's position (100, 50) moved 30 right and 10 down.
    EXPECT_EQ(tooltip->GetPosition(), (CPoint{130, 60}));
    // Still the hover that began at 0.0: the delayed text now replaces the first one in the same
    // box.
    hover(2.5);
    EXPECT_EQ(tooltip->GetText(), "SAMPLE_BUTTON_DELAYED_TIP");
    EXPECT_TRUE(tooltip->IsTooltipShown());
    // Up: hidden, and the clock stopped, so the next hover starts from 0.
    button->SetState(CButton::STATE_UP);
    button->UpdateVisual(nullptr);
    EXPECT_FALSE(tooltip->IsTooltipShown());
    hover(2.7);
    EXPECT_FALSE(tooltip->IsTooltipShown());
    // 0.8 after the new start at 2.7, which is enough for the first text. Had the clock run on
    // from 0.0, the delayed text would be due by now, as it was at 2.5.
    hover(3.5);
    EXPECT_TRUE(tooltip->IsTooltipShown());
    EXPECT_EQ(tooltip->GetText(), "SAMPLE_BUTTON_TIP");
    // Disabled hides it too.
    button->SetState(CButton::STATE_DISABLED);
    button->UpdateVisual(nullptr);
    EXPECT_FALSE(tooltip->IsTooltipShown());
    EXPECT_EQ(button->GetShownState(), CButton::STATE_DISABLED);
}

// A button with a tooltip box and no text for it never shows the empty
// frame; with only a delayed text it shows that one once it is due.
TEST_F(ThreeDTest, ATooltipBoxWithoutTextStaysHidden)
{
    C3dButtonType type(m_graphics.get(), m_gui.get());
    // Both rounds read into the same type, so the round without a delayed text comes first: a text
    // read earlier would still be there.
    for (const bool withDelayed : {false, true}) {
        std::unique_ptr<C3dButton> button = MakeButton(
            type, std::string("name = tipped buttonMesh = GFX_crate position = { x = 100 y = 50 } tooltip = tooltip_box") +
                      (withDelayed ? " delayedTooltipText = SAMPLE_BUTTON_DELAYED_TIP" : ""));
        ASSERT_NE(button, nullptr);
        CTextBox* tooltip = button->GetTooltip().GetBox();
        ASSERT_NE(tooltip, nullptr);
        // The first update starts the hover, at 1.0 the missing text would be due, and at 2.5 the
        // delayed one is.
        for (const double now : {0.0, 1.0, 2.5}) {
            m_gui->now = now;
            button->SetState(CButton::STATE_OVER);
            button->UpdateVisual(nullptr);
        }
        EXPECT_EQ(tooltip->IsTooltipShown(), withDelayed);
        if (withDelayed)
            EXPECT_EQ(tooltip->GetText(), "SAMPLE_BUTTON_DELAYED_TIP");
    }
}

// 3D GUI elements -----------------------------------------------------------------------

TEST(ThreeDGuiPlacement, TheOrientationTextsAreTheElementsOwn)
{
    // For LOWER_LEFT, x is 10 + 1024 / 2 = 522 and y is 20 - 768 / 2 = -364. CENTRE keeps x, and
    // its y is 2 * 768 = 1536. The match is exact, case included, and a text that does not match
    // gives (0, 0) whatever the position.
    const struct
    {
        const char* orientation;
        CPoint placement;
    } cases[] = {
        {"LOWER_LEFT", {522, -364}},
        {"CENTRE", {10, 1536}},
        {"CENTER", {0, 0}},
        {"", {0, 0}},
        {"lower_left", {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CThreeDGuiType::ComputePlacement(c.orientation, {10, 20}, 1024, 768), c.placement)
            << c.orientation;
    // Halves round toward zero.
    EXPECT_EQ(CThreeDGuiType::ComputePlacement("LOWER_LEFT", {0, 0}, 801, 601), (CPoint{400, -301}));
}

// Counts what reaches it.
class CInputCounter final : public CThreeDGuiListener
{
public:
    void OnInput(CGuiEvent&, CInputHandler*) override { ++events; }
    int events = 0;
};

TEST_F(ThreeDTest, AnElementIsHitOnItsRectangleAndTellsItsListenersWhileHovered)
{
    CThreeDGuiType type(m_graphics.get(), m_gui.get());
    ReadBlock(type, "name = view position = { x = 0 y = 0 } size = { x = 100 y = 50 } orientation = nothing");
    // The count is shared by all elements, so the test compares it with its value from before and
    // not with a fixed number.
    const int32_t before = CThreeDGuiElement::GetInstanceCount();
    std::unique_ptr<CThreeDGuiElement> element = type.CreateElement(m_gui.get(), &m_graphics->GetGuiTree());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(CThreeDGuiElement::GetInstanceCount(), before + 1);
    EXPECT_EQ(element->GetPosition(), (CPoint{0, 0}));
    CThreeDGuiSurface& surface = element->GetSurface();
    EXPECT_TRUE(surface.IsShown());
    EXPECT_EQ(surface.GetParent(), &m_graphics->GetGuiTree());
    // The drawing pass places it; then its rectangle at its world
    // translation, edges included, is hit.
    Frame();
    const CMatrix4 none;
    const CVector3 ray;
    // The cast cuts the translation to whole pixels. For the top the sign is turned as well,
    // because y grows upward in the world and downward on the screen.
    const auto left = static_cast<float>(static_cast<int32_t>(surface.GetWorldTransform().m[3][0]));
    const auto top = static_cast<float>(static_cast<int32_t>(-surface.GetWorldTransform().m[3][1]));
    EXPECT_EQ(surface.HitTest(left + 50, top + 25, none, ray, nullptr, false), 1.0f);
    EXPECT_EQ(surface.HitTest(left + 100, top + 50, none, ray, nullptr, false), 1.0f);
    EXPECT_EQ(surface.HitTest(left, top, none, ray, nullptr, false), 1.0f);
    // One pixel past the right edge, which lies at left + 100 and still counts as inside.
    EXPECT_EQ(surface.HitTest(left + 101, top + 25, none, ray, nullptr, false), 0.0f);

    CInputCounter first;
    CInputCounter second;
    // The element is given plain pointers to these locals. The second counter is not removed, so
    // the element is reset further down while both counters still exist.
    element->AddListener(&first);
    element->AddListener(&second);
    CGuiEvent event = guitest::Mouse(m_mouse, MOUSE_ACTION_PRESS);
    element->HandleInput(event, &m_mouse);
    EXPECT_EQ(first.events, 0) << "not hovered";
    element->SetHovered();
    element->HandleInput(event, &m_mouse);
    element->RemoveListener(&first);
    // The first counter saw just the event between SetHovered and its removal, the second saw that
    // one and this one: 1 and 2.
    element->HandleInput(event, &m_mouse);
    EXPECT_EQ(first.events, 1);
    EXPECT_EQ(second.events, 2);

    element->Hide();
    EXPECT_FALSE(surface.IsShown());
    EXPECT_FALSE(element->IsVisible());
    element->Show();
    EXPECT_TRUE(surface.IsShown());
    // The surface leaves the gui tree with its element. The tree is then empty, since this test
    // opens no window.
    element.reset();
    EXPECT_EQ(CThreeDGuiElement::GetInstanceCount(), before);
    EXPECT_EQ(m_graphics->GetGuiTree().GetFirstChild(), nullptr);
}

TEST_F(ThreeDTest, TheSampleWindowBuildsItsThreeDGuiElement)
{
    // The window and the element found in it by name are plain pointers, and the test deletes
    // neither.
    CFixedWindow* window = m_gui->CreateWindow("sample_window", nullptr);
    ASSERT_NE(window, nullptr);
    CThreeDGuiElement* element = window->GetThreeDGui("sample_3d_gui");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetPosition(), (CPoint{0, 0}));
}

} // namespace

// Windows built from the sample window type, their elements, dragging, the
// quad button's held state and the buttons' tooltips.

#include "engine/graphics/font.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/textsprite.h"
#include "engine/graphics/textspritetype.h"
#include "engine/gui/buttontooltip.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/tests/samplegui.h"
#include "engine/gui/textbox.h"
#include "engine/gui/threedbutton.h"
#include "engine/gui/threedgui.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace guitest;

// Runs the sample interface through simulated input and checks what its windows, buttons, icons
// and text boxes then report. The tests make widgets by type name, either through Open() or
// straight from the manager, and steer them with shared state: m_gui->picked stands for what lies
// under the mouse, m_gui->now is the clock, and m_mouse holds the cursor and buttons. None of
// these acts until Input() runs a step, so the order of assignments and Input() calls is the
// substance of a test. Places on the screen are read only after Frame().
class WindowTest : public SampleGuiTest
{
protected:
    // Uses EXPECT because ASSERT returns without a value and so can't stand in a function that
    // returns a pointer. A missing window is recorded as a failure and still comes back as null,
    // so a caller that wants to stop there needs its own ASSERT.
    CFixedWindow* Open(const std::string& name = "sample_window")
    {
        CFixedWindow* window = m_gui->CreateWindow(name);
        EXPECT_NE(window, nullptr);
        if (window != nullptr)
            window->Show();
        return window;
    }
};

TEST_F(WindowTest, TheSampleWindowHasItsElementsPlacedByTheirOrientations)
{
    CFixedWindow* window = Open();
    ASSERT_NE(window, nullptr);
    Frame(); // places everything on the screen
    EXPECT_EQ(window->GetPosition(), (CPoint{40, 30}));
    ASSERT_NE(window->GetBackground(), nullptr);
    EXPECT_EQ(window->GetSize(), (CPoint{360, 220}));
    EXPECT_EQ(window->GetButton("sample_background"), nullptr);
    // The same button is asked for as "AgreeButton" in a later test, and both spellings have to
    // find it: the lookup pays no heed to case.
    CButton* agree = window->GetButton("agreebutton");
    ASSERT_NE(agree, nullptr);
    // Lower left of 360 x 220 at (30, -40), inside a window at (40, 30).
    EXPECT_EQ(agree->GetScreenPosition(), (CPoint{70, 210}));
    CIcon* icon = window->GetIcon("sample_icon");
    ASSERT_NE(icon, nullptr);
    // With the window's corner at (40, 30), this puts the icon 300 to the right and 40 down inside
    // the window.
    EXPECT_EQ(icon->GetScreenPosition(), (CPoint{340, 70}));
    EXPECT_EQ(icon->GetVisual()->GetFrame(), 3);
    EXPECT_EQ(window->GetTextBox("Title")->GetText(), "SAMPLE_TITLE");
    CFixedWindow* inner = window->GetWindow("inner_window");
    ASSERT_NE(inner, nullptr);
    // Offsets add up through the nesting: the window at (40, 30), the inner window at (220, 100)
    // in it and the icon at (8, 12) in that, which makes (268, 142).
    EXPECT_EQ(inner->GetIcon("inner_icon")->GetScreenPosition(), (CPoint{40 + 220 + 8, 30 + 100 + 12}));
    EXPECT_TRUE(inner->IsShown());
    // IsSame() is wider than equality: it holds for the window's own elements and also for those
    // of a window nested in it.
    EXPECT_TRUE(window->IsSame(agree));
    EXPECT_TRUE(window->IsSame(inner->GetIcon("inner_icon")));

    // Capturing starts only now, so the count below covers just the two failed lookups that
    // follow.
    platformtest::CLogCapture log;
    EXPECT_EQ(window->GetWindow("nowhere"), nullptr);
    EXPECT_EQ(window->GetTextBox("nowhere"), nullptr);
    // Two lookups fail but one line is logged: a missing subwindow is worth a warning, a missing
    // text box is passed over in silence.
    EXPECT_EQ(log.GetLines().size(), 1u);
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE,
                             "Warning: Atempt to access nonexistant subwindow nowhere in window 2 sample_window"));
}

TEST_F(WindowTest, ChildrenOfEveryKindAreBuiltFoundShownAndClosedWithTheWindow)
{
    CFixedWindow* window = Open();
    CCheckbox* checkbox = window->GetCheckbox("sample_checkbox");
    ASSERT_NE(checkbox, nullptr);
    Frame();
    EXPECT_EQ(checkbox->GetScreenPosition(), (CPoint{40 + 20, 30 + 150}));
    EXPECT_TRUE(checkbox->GetVisual()->IsShown());
    CListBox* rows = window->GetListBox("sample_rows");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetPosition(), (CPoint{200, 150}));
    // Gathered as plain widgets so that the loops below can put every kind through the same
    // checks. A finder that failed leaves a null here, which the first loop catches before
    // anything is called on it.
    const std::vector<CWidget*> elements{checkbox,
                                         rows,
                                         window->GetScrollbar("sample_scrollbar"),
                                         window->GetEditBox("sample_edit"),
                                         window->GetInstantTextBox("sample_instant_text"),
                                         window->GetThreeDGui("sample_3d_gui"),
                                         window->GetOverlappingElementsBox("sample_overlapping")};
    for (CWidget* element : elements) {
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->IsShown()) << element->GetTypeName();
        EXPECT_TRUE(window->IsSame(element)) << element->GetTypeName();
        // The children are known to the manager as well as to their window, not just reachable
        // through the window.
        EXPECT_TRUE(m_gui->Contains(element));
        EXPECT_NE(std::find(window->GetOrderedChildren().begin(), window->GetOrderedChildren().end(), element),
                  window->GetOrderedChildren().end());
    }
    // Each kind is found by its own finder only; edit boxes are elements
    // too.
    EXPECT_EQ(window->GetScrollbar("sample_edit"), nullptr);
    EXPECT_EQ(window->GetCheckbox("AgreeButton"), nullptr);
    // FindElement() looks by name whatever the kind, so it has to give the very object the edit
    // box's own finder gives.
    EXPECT_EQ(window->FindElement("sample_edit"), window->GetEditBox("sample_edit"));
    window->Hide();
    for (CWidget* element : elements)
        EXPECT_FALSE(element->IsShown()) << element->GetTypeName();
    EXPECT_FALSE(checkbox->GetVisual()->IsShown());
    window->Close();
    // Closing only marks the elements, so their pointers can still be read here. The Input() after
    // this loop deletes them, and nothing may touch the list from then on.
    for (CWidget* element : elements)
        EXPECT_TRUE(element->IsClosed()) << element->GetTypeName();
    Input();
    EXPECT_TRUE(m_gui->GetObjects().empty());
}

TEST_F(WindowTest, AButtonOfATextSpriteTypeRendersItsTextIntoTheSprite)
{
    CGuiButton* button = m_gui->CreateButton("framed_text_button");
    ASSERT_NE(button, nullptr);
    // The button hands out its visual as a general graphical object; the cast proves that this
    // type made a text sprite of it.
    const auto* sprite = dynamic_cast<const CTextSprite*>(button->GetVisual());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetText(), "SAMPLE_TEXT_BUTTON");
    button->Show();
    // Checked after Show() because a hidden sprite lays its text out only when it is shown.
    EXPECT_NE(sprite->GetTextTexture(), nullptr);
    button->SetText("Other", nullptr);
    EXPECT_EQ(sprite->GetText(), "Other");
    // The state picks the sprite's look.
    button->Disable();
    EXPECT_EQ(sprite->GetFrame(), 4);
}

TEST_F(WindowTest, TheManagerBuildsTheOtherKindsByName)
{
    // Braced initialisers are evaluated from left to right, so the instant text box is certain to
    // be made last. The check on the front of the manager's list depends on that.
    const std::vector<CWidget*> made{m_gui->CreateCheckbox("standard_button"), m_gui->CreateScrollbar("sample_scrollbar"),
                                     m_gui->CreateEditField("sample_edit_field"),
                                     m_gui->CreateInstantTextBox("sample_label")};
    for (CWidget* widget : made) {
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(m_gui->Contains(widget));
    }
    // The newest widget goes to the front of the list, ahead of those made earlier.
    EXPECT_EQ(m_gui->GetObjects().front(), made.back());
    platformtest::CLogCapture log;
    // Both names exist, but as types of another kind. Asking for the wrong kind gives null and an
    // error in the log, not a widget of the type found.
    EXPECT_EQ(m_gui->CreateScrollbar("standard_button"), nullptr);
    EXPECT_EQ(m_gui->Create3dButton("sample_scrollbar"), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "No scroll bar type named \"standard_button\""));
}

TEST_F(WindowTest, HidingAndClosingReachEveryElementAndTheManagerDeletesThemNextFrame)
{
    CFixedWindow* window = Open();
    // Counted with the window open, so that the comparison at the end sees the widgets really
    // destroyed and not merely taken off the manager's list.
    const int32_t widgets = CWidget::GetLiveCount();
    window->Hide();
    // These lookups must come before Close() and Input(), after which the window they go through
    // no longer exists.
    EXPECT_FALSE(window->GetButton("AgreeButton")->IsShown());
    EXPECT_FALSE(window->GetWindow("inner_window")->IsShown());
    window->Close();
    Input();
    EXPECT_TRUE(m_gui->GetObjects().empty());
    EXPECT_LT(CWidget::GetLiveCount(), widgets);
}

TEST_F(WindowTest, DraggingTheBackgroundMovesTheWindowButNotPastTheTopLeft)
{
    CFixedWindow* window = Open();
    CQuadButton* background = window->GetBackground();
    // The background is what the mouse grabs; the window follows it.
    m_gui->picked = std::vector<CWidget*>{background};
    m_mouse.cursor = {100, 100};
    m_mouse.left = true;
    Input({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    EXPECT_EQ(background->GetState(), CQuadButton::STATE_HELD);
    m_mouse.cursor = {110, 95};
    // No event is passed from here on: the drag is followed from the cursor in m_mouse while the
    // left button stays down.
    Input();
    // The cursor went from (100, 100) to (110, 95), a step of (10, -5), which takes the window
    // from (40, 30) to (50, 25).
    EXPECT_EQ(window->GetPosition(), (CPoint{50, 25}));
    m_mouse.cursor = {0, 0};
    Input();
    // The cursor is now (-100, -100) from where it was pressed, or (-110, -95) from its last
    // place. Either way the window would land at negative coordinates, so it stops at (0, 0).
    EXPECT_EQ(window->GetPosition(), (CPoint{0, 0}));
    m_mouse.left = false;
    Input({Mouse(m_mouse, MOUSE_ACTION_RELEASE)});
    EXPECT_EQ(background->GetState(), CButton::STATE_UP);

    // The same press and drag once more, now by (40, 40). That would be plain to see in the
    // position if the window still followed.
    window->SetMoveable(0);
    m_mouse.left = true;
    m_mouse.cursor = {10, 10};
    Input({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    m_mouse.cursor = {50, 50};
    Input();
    EXPECT_EQ(window->GetPosition(), (CPoint{0, 0}));
}

TEST_F(WindowTest, AHeldQuadButtonClicksOncePerMovement)
{
    CQuadButton* button = m_gui->CreateQuadButton("standard_button");
    ASSERT_NE(button, nullptr);
    button->Show();
    CCountingListener listener;
    button->AddListener(&listener);
    m_gui->picked = std::vector<CWidget*>{button};
    m_mouse.left = true;
    Input({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    // Each pass moves the cursor by one and runs one step, which gives three clicks for three
    // movements. The press before the loop counts as a press and not as a click.
    for (int32_t step = 1; step <= 3; ++step) {
        m_mouse.cursor = {step, step};
        Input();
    }
    // Holding still adds no click, so the total stays at three.
    Input(); // no movement
    m_mouse.left = false;
    // The button is let go with the mouse off it and without a release event. The listener still
    // has to hear one release, or the button would stay held.
    m_gui->picked = std::vector<CWidget*>{};
    Input();
    EXPECT_EQ(listener.presses, 1);
    EXPECT_EQ(listener.clicks, 3);
    EXPECT_EQ(listener.releases, 1);
    EXPECT_EQ(button->GetState(), CButton::STATE_UP);
    // A double click changes no state.
    m_gui->picked = std::vector<CWidget*>{button};
    // Passed as an event, since a double click can't be read from the buttons' state the way a
    // press or release can.
    Input({Mouse(m_mouse, MOUSE_ACTION_DOUBLE_CLICK)});
    EXPECT_EQ(listener.doubleClicks, 1);
}

TEST_F(WindowTest, TooltipsShowAfterHalfASecondAndSwitchAfterTwo)
{
    CGuiButton* button = m_gui->CreateButton("standard_button");
    ASSERT_NE(button, nullptr);
    button->Show();
    CTextBox* tooltip = button->GetTooltip().GetBox();
    ASSERT_NE(tooltip, nullptr);
    // Drawn before the mouse finds it: the tooltip goes beside the button's
    // place on the screen.
    Frame();
    m_gui->picked = std::vector<CWidget*>{button};
    // The first step with the mouse on the button starts the waiting time.
    Input();
    EXPECT_FALSE(tooltip->IsTooltipShown());
    // 0.4 is still short of the half second.
    m_gui->now = 0.4;
    Input();
    EXPECT_FALSE(tooltip->IsTooltipShown());
    // 1.0 lies past the half second but before the two seconds, so the first of the two texts is
    // due.
    m_gui->now = 1.0;
    Input();
    EXPECT_TRUE(tooltip->IsTooltipShown());
    EXPECT_EQ(tooltip->GetText(), "SAMPLE_BUTTON_TIP");
    EXPECT_EQ(tooltip->GetPosition(), (CPoint{30, 10}));
    // A text sprite of a type named after the box's texture, rendered over
    // that texture once shown.
    const auto* sprite = dynamic_cast<const CTextSprite*>(tooltip->GetVisual());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTextSpriteType().GetName(), "gfx\\interface\\frame.tga");
    EXPECT_EQ(sprite->GetBackgroundName(), "gfx\\interface\\frame.tga");
    EXPECT_NE(sprite->GetTextTexture(), nullptr);
    EXPECT_EQ(tooltip->GetSize(), (CPoint{200, 20}));
    // Past two seconds the box stays up and only its text changes to the delayed one.
    m_gui->now = 3.0;
    Input();
    EXPECT_EQ(tooltip->GetText(), "SAMPLE_BUTTON_DELAYED_TIP");
    EXPECT_TRUE(tooltip->IsTooltipShown());
    // Leaving hides it; coming back starts the clock again.
    m_gui->picked = std::vector<CWidget*>{};
    Input();
    EXPECT_FALSE(tooltip->IsTooltipShown());
    m_gui->picked = std::vector<CWidget*>{button};
    // The mouse is back for the first time at 3.2, so no time has passed on the new clock. Had the
    // old one run on, the tooltip would be up at once.
    m_gui->now = 3.2;
    Input();
    EXPECT_FALSE(tooltip->IsTooltipShown());
}

// While the screen shows its own tooltip for the element under the mouse,
// or holds the tooltips back after a click, the button's box stays hidden,
// and it comes back once the screen lets go.
TEST_F(WindowTest, AButtonShowsNoBoxOfItsOwnBesideTheScreensTooltip)
{
    CGuiButton* button = m_gui->CreateButton("standard_button");
    ASSERT_NE(button, nullptr);
    button->Show();
    CTextBox* tooltip = button->GetTooltip().GetBox();
    ASSERT_NE(tooltip, nullptr);
    Frame();
    m_gui->picked = std::vector<CWidget*>{button};
    Input();
    m_gui->now = 1.0;
    Input();
    // An ASSERT, because the cases below prove nothing unless the box was showing before the
    // screen stepped in.
    ASSERT_TRUE(tooltip->IsTooltipShown());
    // One row for each of the manager's two switches. They share a signature, so a pointer to the
    // member function lets one loop body test both.
    struct SCase
    {
        const char* what;
        void (CGuiManager::*set)(bool);
    };
    const SCase cases[] = {{"the screen's tooltip shown", &CGuiManager::SetScreenTooltipShown},
                           {"the tooltips held", &CGuiManager::SetWidgetTooltipsHeld}};
    for (const SCase& c : cases) {
        (m_gui.get()->*c.set)(true);
        // One wait shorter than the half second and one much longer: the box goes at the next step
        // and doesn't return however long the mouse rests. Starting at 1.0, the first case looks
        // at 1.2 and 3.2, the second at 3.9 and 5.9.
        for (const double wait : {0.2, 2.0}) {
            m_gui->now += wait;
            Input();
            EXPECT_FALSE(tooltip->IsTooltipShown()) << c.what << " " << m_gui->now;
        }
        (m_gui.get()->*c.set)(false);
        // Half a second after the last held step, at 3.7 in the first case and 6.4 in the second,
        // one step is enough to bring the box back. The second case relies on this, as it starts
        // from a box that is showing.
        m_gui->now += 0.5;
        Input();
        EXPECT_TRUE(tooltip->IsTooltipShown()) << c.what;
    }
}

// A sticky button its owner holds in the over state (a folded toolpane's
// button) shows its tooltip only while the mouse is on it.
TEST_F(WindowTest, AStickyButtonHeldOverShowsItsTooltipOnlyUnderTheMouse)
{
    CGuiButton* button = m_gui->CreateButton("standard_button");
    ASSERT_NE(button, nullptr);
    button->Show();
    CTextBox* tooltip = button->GetTooltip().GetBox();
    ASSERT_NE(tooltip, nullptr);
    // Sticky comes first, so that the over state set next isn't taken back by steps in which the
    // mouse is elsewhere.
    button->SetSticky(true);
    button->SetState(CButton::STATE_OVER);
    m_gui->picked = std::vector<CWidget*>{};
    // The times lie before the first delay, between the two and after both, so neither of the
    // tooltip's texts may appear.
    for (const double now : {0.0, 1.0, 3.0}) {
        m_gui->now = now;
        Input();
        EXPECT_FALSE(tooltip->IsTooltipShown()) << now;
    }
    // The state outlasted three steps without the mouse, so the tooltip can't have stayed hidden
    // just because the button dropped back to up.
    EXPECT_EQ(button->GetState(), CButton::STATE_OVER);
    m_gui->picked = std::vector<CWidget*>{button};
    // The waiting time starts here and not at the earlier SetState(): 3.1 to 4.0 is 0.9 seconds,
    // enough for the tooltip.
    m_gui->now = 3.1;
    Input();
    m_gui->now = 4.0;
    Input();
    EXPECT_TRUE(tooltip->IsTooltipShown());
}

TEST_F(WindowTest, AHoverButtonHeldDownTellsItsListenersEveryFrame)
{
    auto* type = dynamic_cast<CGuiButtonType*>(m_gui->FindType("standard_button"));
    ASSERT_NE(type, nullptr);
    // Made by the type itself, then given to the manager through Adopt(), which returns the plain
    // pointer used from here on.
    CHoverButton* button = m_gui->Adopt(type->CreateHoverButton(m_graphics.get(), m_gui.get(), nullptr));
    CCountingListener listener;
    button->AddListener(&listener);
    m_mouse.left = true;
    // The button is driven directly, without Input(), so each pass has to say that the mouse is
    // over it before handing on the mouse state.
    for (int frame = 0; frame < 3; ++frame) {
        button->SetHovered();
        button->HandleMouseState(&m_mouse);
    }
    EXPECT_EQ(button->GetState(), CHoverButton::STATE_HELD);
    // One call for each of the three frames, in contrast to the quad button, which reports only
    // when the cursor moves.
    EXPECT_EQ(listener.held, 3);
    EXPECT_EQ(button->GetVisual()->GetFrame(), 1);
    m_mouse.left = false;
    button->HandleMouseState(&m_mouse);
    EXPECT_EQ(button->GetState(), CButton::STATE_UP);
    EXPECT_EQ(listener.held, 4); // the release over it
    EXPECT_EQ(listener.releases, 1);
    // Sizes and positions are handed over as two coordinates packed into one number;
    // GetVisualSize() gives them back unpacked.
    button->SetVisualSize(PackPoint(50, 20));
    EXPECT_EQ(button->GetVisualSize(), (CPoint{50, 20}));
}

TEST_F(WindowTest, AMultiSpriteButtonLaysItsSpritesOutInColumns)
{
    m_graphics->ReadDefinitionFile("interface\\portraits.gfx");
    m_graphics->LoadAllObjectTypes();
    CFixedWindow* window = Open();
    auto* button = dynamic_cast<CMultiSpriteButton*>(window->GetButton("unit_sprites"));
    ASSERT_NE(button, nullptr);
    // Showing the window left this button hidden, so it needs a Show() of its own.
    EXPECT_FALSE(button->IsShown());
    button->Show();
    button->SetVisualSize(PackPoint(96, 64));
    // The set-up names the sprites in its property "sprites"; without it the
    // list gains an empty entry and the button shows none.
    CPropertyList properties;
    button->ApplyProperties(properties);
    EXPECT_TRUE(button->GetSprites().empty());
    ASSERT_EQ(properties.GetCount(), 1u);
    EXPECT_EQ(properties.GetEntry("sprites").GetText(), "");
    // 32 x 32 sprites over 96 x 64: two rows, two columns 64 apart.
    properties.GetEntry("sprites") =
        CPropertyEntry("GFX_sample_tile;GFX_sample_tile;GFX_sample_tile");
    // Applying the list a second time reads the entry afresh. The names are split at the
    // semicolons, and the same name three times makes three separate sprites.
    button->ApplyProperties(properties);
    const std::vector<CGraphicalObject*>& sprites = button->GetSprites();
    ASSERT_EQ(sprites.size(), 3u);
    Frame();
    // The sprites report places on the screen, so the button's corner is taken off to compare them
    // with the layout inside the button.
    const CPoint corner = button->GetScreenPosition();
    EXPECT_EQ(corner.x, 600);
    const auto at = [&corner](const CGraphicalObject* sprite) {
        const CVector2 position = sprite->GetScreenPosition();
        return CPoint{static_cast<int32_t>(position.x) - corner.x, static_cast<int32_t>(position.y) - corner.y};
    };
    EXPECT_EQ(at(sprites[0]), (CPoint{0, 0}));
    // A column is filled downwards before the next begins: the second sprite goes below the first,
    // and the third opens the column at x = 64.
    EXPECT_EQ(at(sprites[1]), (CPoint{0, 32}));
    EXPECT_EQ(at(sprites[2]), (CPoint{64, 0}));
    button->Disable();
    // The button's state reaches its sprites as well; the last of them is looked at, so stopping
    // after the first would show.
    EXPECT_EQ(sprites[2]->GetFrame(), 4);
}

TEST_F(WindowTest, LeavingAndComingBackTellsTheListenersOfTheMouseAgain)
{
    CGuiButton* button = m_gui->CreateButton("standard_button");
    button->Show();
    CCountingListener listener;
    button->AddListener(&listener);
    m_gui->picked = std::vector<CWidget*>{button};
    Input();
    // The mouse is still on the button in this second step, which must not count as entering
    // again. Only the return after leaving brings the count to 2.
    Input();
    m_gui->picked = std::vector<CWidget*>{};
    Input();
    m_gui->picked = std::vector<CWidget*>{button};
    Input();
    EXPECT_EQ(listener.entered, 2);
}

TEST_F(WindowTest, CreatingUnknownTypesGivesNullOrTheDefaultTextBox)
{
    platformtest::CLogCapture log;
    EXPECT_EQ(m_gui->CreateWindow("nope"), nullptr);
    EXPECT_EQ(m_gui->CreateButton("sample_window"), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "No button type named \"sample_window\""));
    // Text boxes differ from the other kinds here: an unknown name gives a usable box whose text
    // ends in the name that was asked for.
    CTextBox* box = m_gui->CreateTextBox("nope");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "ERROR: The textbox didn't existnope");
    // 0 means that the text was the same and nothing was rendered, 1 that it was taken over.
    EXPECT_EQ(box->SetText(box->GetText()), 0);
    EXPECT_EQ(box->SetText("other"), 1);
    // Rendered in the text colour, the font's at first; the font keeps its
    // own colour.
    const CFont* font = dynamic_cast<const CFont*>(m_graphics->FindObjectType("sans_14"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(box->GetTextColour(), font->GetColor());
    box->SetTextColour(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(box->GetTextColour(), CColor(1.0f, 0.0f, 0.0f, 1.0f));
    // The box lends its colour to the font only while it renders, so other users of the font are
    // not affected.
    EXPECT_EQ(font->GetColor(), CColor());
}

TEST_F(WindowTest, IconsKeepTheirWidthFlagsAndHighlight)
{
    CFixedWindow* window = Open();
    CIcon* icon = window->GetIcon("sample_icon");
    // Outranks later calls: the Show() that follows has no effect.
    icon->HideForGood();
    icon->Show();
    EXPECT_FALSE(icon->IsShown());
    // An unknown sprite name leaves the old visual in place, still on frame 3.
    icon->SetSprite("no_such_sprite");
    EXPECT_EQ(icon->GetVisual()->GetFrame(), 3);
    CIcon* highlighted = window->GetWindow("inner_window")->GetIcon("inner_icon");
    // Pure red has no green in it, so the green channel alone tells whether the highlight is on: 1
    // when lit, 0 with the icon's own colour.
    highlighted->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    m_gui->picked = std::vector<CWidget*>{highlighted};
    Input();
    EXPECT_EQ(highlighted->GetVisual()->GetColor().GetGreen(), 1.0f);
    m_gui->picked = std::vector<CWidget*>{};
    Input();
    EXPECT_EQ(highlighted->GetVisual()->GetColor().GetGreen(), 0.0f);
    // Disabled, it keeps its colour under the mouse; enabled again, it
    // lights up once more.
    highlighted->Disable();
    m_gui->picked = std::vector<CWidget*>{highlighted};
    Input();
    EXPECT_EQ(highlighted->GetVisual()->GetColor().GetGreen(), 0.0f);
    // Red is checked too, to tell the icon's own colour from a plain black that would also have no
    // green.
    EXPECT_EQ(highlighted->GetVisual()->GetColor().GetRGBA()[0], 1.0f);
    highlighted->Enable();
    // The mouse never left, yet the highlight returns only with the next step, not from Enable()
    // itself.
    Input();
    EXPECT_EQ(highlighted->GetVisual()->GetColor().GetGreen(), 1.0f);
}

TEST_F(WindowTest, AThreeDimensionalIconIsAModelInTheInterfacesGroup)
{
    // "3dposition" begins with a digit and so comes only in the script's
    // binary form: the text here gives the values and the key is handed
    // over as the binary reader would.
    CByteBuffer bytes;
    const std::string text = "name = model_icon spriteType = GFX_panel position = { x = 5 y = 6 } "
                             "at = { 1.0 2.0 3.0 } scale = 2.0 rotation = 0.5";
    bytes.AppendData(text.data(), static_cast<int>(text.size()));
    CScriptReader reader(
        std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&bytes, false, FILE_KIND_TEXT)), "test");
    CIconType type(m_graphics.get(), m_gui.get());
    while (reader.NextStatement()) {
        // The key is taken before HandleToken() runs, since handling it reads on through the
        // value.
        const int32_t key = reader.GetKey().GetId();
        type.HandleToken(reader, reader.GetKey().GetText() == std::string("at") ? KEYWORD_3DPOSITION : key);
    }
    // Having a 3D position is what makes the type three-dimensional.
    ASSERT_FALSE(type.Is2D());
    CIcon* icon = m_gui->Adopt(type.CreateIcon(m_graphics.get(), m_gui.get(), nullptr, 100, 100));
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->Is3D());
    CGraphicalObject* model = icon->GetVisual();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(m_gui->GetRootGroup().GetMembers().count(model), 1u);
    // Scaled by 2 and turned by 0.5 about the upright axis, at (1, 2, 3).
    const CMatrix4& local = model->GetLocalTransform();
    // Turning about the upright axis mixes x and z only: the x entry is 2 * cos(0.5), about 1.755,
    // while the y entry keeps the bare scale of 2. The place sits in the fourth row.
    EXPECT_FLOAT_EQ(local.m[0][0], 2.0f * std::cos(0.5f));
    EXPECT_FLOAT_EQ(local.m[1][1], 2.0f);
    EXPECT_FLOAT_EQ(local.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(local.m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(local.m[3][2], 3.0f);
    icon->SetPosition3D(4.0f, 5.0f, 6.0f);
    EXPECT_FLOAT_EQ(model->GetLocalTransform().m[3][0], 4.0f);
    // Moving the icon replaces the place alone; scale and rotation stay in the matrix.
    EXPECT_FLOAT_EQ(model->GetLocalTransform().m[0][0], 2.0f * std::cos(0.5f));
    icon->Show();
    EXPECT_TRUE(model->IsShown());
    // A window's visual as its parent leaves the model in its group.
    icon->SetDrawParent(Open()->GetVisual());
    EXPECT_EQ(m_gui->GetRootGroup().GetMembers().count(model), 1u);
    EXPECT_EQ(model->GetParent(), &m_gui->GetRootGroup().GetRoot());
    // Closed and deleted, it gives its model back to the group.
    icon->Close();
    Input();
    // The window opened above is still there, so the empty group also shows that its visuals are
    // not members.
    EXPECT_TRUE(m_gui->GetRootGroup().GetMembers().empty());
}

TEST_F(WindowTest, AnElementOutsideTheBackgroundIsLogged)
{
    CFixedWindow* window = Open();
    platformtest::CLogCapture log;
    CIcon* icon = m_gui->CreateIcon("standard_button");
    EXPECT_EQ(icon, nullptr);
    CGuiButton* far = m_gui->CreateButton("standard_button");
    // x = 400 lies beyond the width of 360, while y = 10 is well inside the height of 220: one
    // coordinate is enough for the message.
    far->SetPosition(PackPoint(400, 10));
    window->CheckBounds(far);
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE,
                             " Illegal object boundaries with x: 400 and y: 10 in a window with size x: 360 and y: 220"));
}

TEST_F(WindowTest, AWindowOfTheDeepestNestingTheReaderFollowsIsBuilt)
{
    // The interface file's block and "guiTypes" take the first level.
    const int32_t levels = CScriptReader::MaxBlockDepth - 1;
    // Every pass of the loop opens a window block and leaves it open, so each window lands inside
    // the one before. The closing braces follow in one run, and the last one ends "guiTypes".
    std::string text = "guiTypes = {\n";
    for (int32_t i = 0; i < levels; ++i)
        text += "windowType = { name = \"level\" position = { x = 1 y = 1 } size = { x = 10 y = 10 }\n";
    text.append(static_cast<size_t>(levels), '}');
    text += "\n}\n";
    const std::string path = ProcessTempPath("deep_windows.gui");
    // The stream is a temporary that is closed at the end of this statement, so the whole text is
    // on disk before the manager loads it.
    std::ofstream(path, std::ios::binary) << text;
    m_gui->LoadInterfaceFiles({path});
    std::filesystem::remove(path);

    CFixedWindow* window = Open("level");
    ASSERT_NE(window, nullptr);
    int32_t depth = 1;
    // All the windows share one name, so each lookup has to give the next one in and none further
    // down. The innermost has no child, and its null ends the loop.
    for (CFixedWindow* inner = window; (inner = inner->GetWindow("level")) != nullptr;)
        ++depth;
    EXPECT_EQ(depth, levels);
    // Placing the elements walks the full depth as well, so it has to cope with the deepest
    // nesting too.
    Frame();
}

} // namespace

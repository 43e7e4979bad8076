// Edit fields and instant text boxes on the sample graphics: the focus, the
// keys a field takes and leaves, its length and display line, the blinking
// cursor on the injected clock, password entry and orientation; the instant
// text's placing and hit test; and the widget test window built from the
// interface files without an error line.

#include "engine/graphics/font.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/tests/samplegui.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace guitest;

CGuiEvent Typed(char c)
{
    return Key(static_cast<uint8_t>(c), WM_CHAR);
}

class TextWidgetsTest : public SampleGuiTest
{
protected:
    void SetUp() override
    {
        SampleGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // What the interface files log, alone.
        m_log.Clear();
        m_gui->LoadInterfaceFiles({"interface\\sample.gui", "interface\\widgets.gui",
                                   std::string(TARN_TEST_FIXTURES) + "/text/textwidgets.gui"});
    }

    // A shown field of the type with the focus.
    CEditField* FocusedField(const std::string& type)
    {
        CEditField* field = m_gui->CreateEditField(type);
        EXPECT_NE(field, nullptr) << type;
        if (field == nullptr)
            return nullptr;
        field->Show();
        m_gui->SetFocus(field);
        return field;
    }

    int32_t Width(const CEditField& field, const std::string& text) const
    {
        return field.GetFont()->GetTextWidth(text);
    }

    // The error lines logged since the interface files were read.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> lines = m_log.GetTexts(LOG_ERROR);
        for (const std::string& line : m_log.GetTexts(LOG_KESTROWIND_ERROR))
            lines.push_back(line);
        return lines;
    }

    platformtest::CLogCapture m_log;
};

TEST_F(TextWidgetsTest, TheWidgetWindowIsBuiltWithItsTextElementsAndNoErrorLine)
{
    LoadSampleSounds();
    CFixedWindow* window = m_gui->CreateWindow("widget_test_window");
    ASSERT_NE(window, nullptr);
    window->Show();
    CEditField* field = window->GetEditBox("widget_test_edit");
    CInstantTextBox* label = window->GetInstantTextBox("widget_test_label");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(field->IsShown());
    EXPECT_NE(field->GetFont(), nullptr);
    EXPECT_NE(field->GetCursorObject(), nullptr);
    EXPECT_EQ(field->GetMaxCharacters(), CEditField::MAX_CHARACTERS);
    EXPECT_EQ(field->GetMaxSize(), PackPoint(200 - 2 * 6, 24 - 2 * 4));
    EXPECT_EQ(label->GetWidth(), 200);
    EXPECT_NE(dynamic_cast<CPositionType*>(m_gui->FindType("widget_test_point")), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(TextWidgetsTest, AClickFocusesTheFieldAndTypedCharactersEditIt)
{
    CFixedWindow* window = m_gui->CreateWindow("widget_test_window");
    window->Show();
    CEditField* field = window->GetEditBox("widget_test_edit");
    m_gui->picked = std::vector<CWidget*>{field};
    m_mouse.left = true;
    Input({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    EXPECT_TRUE(m_gui->left.empty());
    EXPECT_EQ(m_gui->GetFocus(), field);
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(field->GetCursorObject()->IsShown());

    m_mouse.left = false;
    m_gui->picked = std::vector<CWidget*>{};
    Input({Typed('h'), Typed('i'), Key(VK_LEFT), Typed('!')});
    EXPECT_TRUE(m_gui->left.empty());
    EXPECT_EQ(field->GetRawText(), "h!i");
    EXPECT_EQ(field->GetShownText(), "h!i");
}

// An offered text (the last address of a join) goes with the first
// character typed, as in an address bar, and stays when the player moves in
// it first, clicks into it, or takes it with Enter; Shift alone changes
// nothing.
TEST_F(TextWidgetsTest, AnOfferedTextIsReplacedByTypingAndKeptForEditing)
{
    struct SCase
    {
        const char* name;
        std::vector<CGuiEvent> keys;
        const char* text;
    };
    const SCase cases[] = {
        {"typed", {Typed('1'), Typed('0')}, "10"},
        {"shift first", {Key(VK_SHIFT), Typed('H')}, "H"},
        {"backspace", {Typed('\b')}, ""},
        {"delete", {Key(VK_DELETE)}, ""},
        {"moved first", {Key(VK_END), Typed('9')}, "127.0.0.19"},
        {"moved home", {Key(VK_HOME), Typed('1')}, "1127.0.0.1"},
        {"enter", {Typed('\r')}, "127.0.0.1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CEditField* field = FocusedField("tall_entry");
        ASSERT_NE(field, nullptr);
        field->OfferText("127.0.0.1");
        EXPECT_TRUE(field->IsOffered());
        EXPECT_EQ(field->GetShownText(), "127.0.0.1");
        Input(c.keys);
        EXPECT_EQ(field->GetRawText(), c.text);
        // Once answered, the field edits as any other.
        EXPECT_FALSE(field->IsOffered());
        field->Close();
    }

    // A click into the field keeps the offer for editing.
    CFixedWindow* window = m_gui->CreateWindow("widget_test_window");
    window->Show();
    CEditField* field = window->GetEditBox("widget_test_edit");
    field->OfferText("host");
    m_gui->picked = std::vector<CWidget*>{field};
    m_mouse.left = true;
    Input({Mouse(m_mouse, MOUSE_ACTION_PRESS)});
    m_mouse.left = false;
    m_gui->picked = std::vector<CWidget*>{};
    EXPECT_FALSE(field->IsOffered());
    Input({Key(VK_END), Typed('s')});
    EXPECT_EQ(field->GetRawText(), "hosts");
}

// The mouse's state is read after all of a frame's messages: a press released
// within the same frame (a fast click) must focus the field as well as one
// whose button is still held, while other buttons and a lone release do not.
TEST_F(TextWidgetsTest, ALeftPressFocusesTheFieldHoweverFastItIsReleased)
{
    struct SCase
    {
        const char* name;
        bool leftHeld;
        std::vector<std::pair<int32_t, int32_t>> events; // action, button
        bool focused;
    };
    const std::vector<SCase> cases = {
        {"press held", true, {{MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT}}, true},
        {"press and release in one frame",
         false,
         {{MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT}, {MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT}},
         true},
        {"release alone", false, {{MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT}}, false},
        {"right click in one frame",
         false,
         {{MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT}, {MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT}},
         false},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        CEditField* field = m_gui->CreateEditField("tall_entry");
        ASSERT_NE(field, nullptr);
        field->Show();
        m_gui->SetFocus(nullptr);
        m_gui->picked = std::vector<CWidget*>{field};
        m_mouse.left = test.leftHeld;
        std::vector<CGuiEvent> events;
        for (const auto& [action, button] : test.events)
            events.push_back(Mouse(m_mouse, action, button));
        Input(std::move(events));
        EXPECT_EQ(m_gui->GetFocus() == field, test.focused);
        EXPECT_EQ(field->IsFocused(), test.focused);
        EXPECT_EQ(field->GetCursorObject()->IsShown(), test.focused);
        field->Close();
        m_gui->picked = std::vector<CWidget*>{};
        m_mouse.left = false;
        Input();
    }
}

TEST_F(TextWidgetsTest, KeysTheFieldDoesNotTakeAreLeftForOthers)
{
    CEditField* field = FocusedField("tall_entry");
    field->RefuseCharacter('x');
    struct SCase
    {
        const char* label;
        CGuiEvent event;
    };
    // sans_14 reads formatting codes, so their first characters are left.
    const std::vector<SCase> cases = {
        {"a refused character", Typed('x')},
        {"an at sign", Typed('@')},
        {"a quotation mark", Typed('"')},
        {"a section sign", Typed('\xA7')},
        {"Up", Key(VK_UP)},
        {"Page Down", Key(VK_NEXT)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        Input({c.event});
        EXPECT_EQ(m_gui->left.size(), 1u);
        EXPECT_EQ(field->GetRawText(), "");
    }
    // Tab moves the focus on and leaves the text as it was.
    auto* other = m_gui->Adopt(std::make_unique<CCountingWidget>(m_gui.get()));
    Input({Typed('a'), Key(VK_TAB)});
    EXPECT_EQ(field->GetRawText(), "a");
    EXPECT_EQ(m_gui->GetFocus(), other);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(field->GetCursorObject()->IsShown());
    // Keys no longer reach a field without the focus.
    Input({Typed('b')});
    EXPECT_EQ(field->GetRawText(), "a");
}

TEST_F(TextWidgetsTest, TheTwoHundredAndFiftyFirstCharacterIsIgnoredAndAPasteIsCut)
{
    CEditField* field = FocusedField("tall_entry");
    std::vector<CGuiEvent> keys;
    for (int i = 0; i < 251; ++i)
        keys.push_back(Typed(static_cast<char>('a' + i % 26)));
    Input(keys);
    ASSERT_EQ(field->GetRawText().size(), 250u);
    EXPECT_EQ(field->GetRawText().back(), static_cast<char>('a' + 249 % 26));

    field->SetText("short");
    m_gui->SetClipboard(std::string(300, 'p'));
    field->Paste();
    EXPECT_EQ(field->GetRawText(), "short" + std::string(245, 'p'));
}

TEST_F(TextWidgetsTest, OnlyTheLineOfTheCursorIsShown)
{
    CEditField* field = FocusedField("tall_entry");
    field->SetText("first\nsecond");
    field->RefreshText();
    EXPECT_EQ(field->GetShownText(), "second");
    field->MoveToTextStart();
    field->RefreshText();
    EXPECT_EQ(field->GetShownText(), "first\n");
    EXPECT_EQ(field->GetTextObject()->GetText(), "first\n");
}

// A field one line high never wraps: a name longer than the field shows
// its part around the cursor, the cursor stays on the field's line and
// inside it, and Home brings the start back.
TEST_F(TextWidgetsTest, AOneLineFieldScrollsToItsCursorAndNeverWraps)
{
    CEditField* field = FocusedField("short_entry");
    ASSERT_TRUE(field->IsOneLine());
    EXPECT_FALSE(FocusedField("tall_entry")->IsOneLine());
    m_gui->SetFocus(field);
    const std::string name = "Aldmoor 11 January 474 multiplayer 16";
    ASSERT_GT(Width(*field, name), 180);
    const int32_t left = 10 + 4;
    const int32_t right = 10 + 180 - 4;
    const auto expectInside = [&](const char* what) {
        const CPoint at = field->GetCursorObject()->GetPosition();
        EXPECT_EQ(at.y, 10 + 3) << what << ": on the field's line";
        EXPECT_GE(at.x, left) << what;
        EXPECT_LE(at.x, right) << what;
        EXPECT_EQ(field->GetShownText().find('\n'), std::string::npos) << what;
        EXPECT_LE(Width(*field, field->GetShownText()), 180 - 2 * 4) << what;
    };
    // Offered whole, the cursor at its end: the end shows, and the text
    // before the cursor.
    field->OfferText(name);
    field->MoveToTextEnd();
    field->RefreshText();
    Input();
    EXPECT_EQ(field->GetRawText(), name);
    EXPECT_GT(field->GetFirstShownColumn(), 0);
    EXPECT_EQ(field->GetShownText(), name.substr(static_cast<size_t>(field->GetFirstShownColumn())));
    EXPECT_GT(field->GetShownText().size(), 10u);
    expectInside("at the end");
    // Home: the start.
    field->MoveToTextStart();
    field->RefreshText();
    Input();
    EXPECT_EQ(field->GetFirstShownColumn(), 0);
    EXPECT_EQ(name.rfind(field->GetShownText(), 0), 0u);
    expectInside("at the start");
    // Typed at the end, character by character.
    field->SetText("");
    field->RefreshText();
    for (char c : name)
        Input({Typed(c)});
    EXPECT_EQ(field->GetRawText(), name);
    expectInside("typed");
    EXPECT_EQ(field->GetShownText().back(), '6');
    // Deleted back to a short text: all of it shows again.
    for (int32_t i = 0; i < 30; ++i)
        Input({Typed('\b')});
    EXPECT_EQ(field->GetRawText(), name.substr(0, name.size() - 30));
    EXPECT_EQ(field->GetShownText(), field->GetRawText());
    expectInside("deleted");
}

TEST_F(TextWidgetsTest, TheCursorBlinksEachHalfSecondAndHidesWhileTyping)
{
    CEditField* field = FocusedField("tall_entry");
    const CGraphicalObject& cursor = *field->GetCursorObject();
    struct SStep
    {
        double now;
        bool typed;
        bool shown;
    };
    const std::vector<SStep> steps = {
        {0.1, false, true},  {0.6, false, false}, {1.2, false, false}, {1.3, false, true},
        {1.4, true, false},  {1.6, false, false}, {1.9, false, false}, {2.3, false, false},
        {2.35, false, true},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.now);
        m_gui->now = step.now;
        if (step.typed)
            Input({Typed('a')});
        else
            Input();
        EXPECT_EQ(cursor.IsShown(), step.shown);
    }
    // At the cursor's pixel position on the field's anchor and border.
    const CPoint at = cursor.GetPosition();
    EXPECT_EQ(at.x, 10 + 5 + Width(*field, "a") + CEditBox::CURSOR_OFFSET);
    EXPECT_EQ(at.y, 10 + 3);
}

TEST_F(TextWidgetsTest, APasswordFieldShowsAStarForEachCharacter)
{
    CEditField* field = FocusedField("tall_entry");
    field->SetPasswordEntry(true);
    Input({Typed('p'), Typed('W'), Typed('1')});
    EXPECT_EQ(field->GetRawText(), "pW1");
    EXPECT_EQ(field->GetShownText(), "***");
    EXPECT_EQ(field->GetTextObject()->GetText(), "***");
    EXPECT_EQ(field->GetCursorObject()->GetPosition().x,
              10 + 5 + Width(*field, "***") + CEditBox::CURSOR_OFFSET);
}

TEST_F(TextWidgetsTest, ACentredFieldKeepsItsCursorOnItsText)
{
    CEditField* field = FocusedField("centred_entry");
    Input();
    const auto [width, height] = m_graphics->GetResolution();
    const CPoint anchor = ApplyOrientation(5, {-100, 10}, width, height);
    EXPECT_EQ(field->GetTextObject()->GetPosition(), anchor);
    EXPECT_EQ(field->GetCursorObject()->GetPosition(), (CPoint{anchor.x + 6 + 3, anchor.y + 4}));
}

TEST_F(TextWidgetsTest, ALockedFieldTakesNoFocus)
{
    CEditField* field = m_gui->CreateEditField("tall_entry");
    field->Show();
    field->SetLocked(true);
    EXPECT_FALSE(field->CanTakeFocus());
    field->OnGainFocus();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(field->GetCursorObject()->IsShown());
}

TEST_F(TextWidgetsTest, AnInstantTextBoxIsPlacedAndHitInsideItsBox)
{
    CInstantTextBox* right = m_gui->CreateInstantTextBox("right_label");
    ASSERT_NE(right, nullptr);
    right->SetText("Income");
    right->Show();
    // Drawing places the text on the screen.
    Frame();
    const CPoint corner = TruncatedScreenPosition(right->GetVisual());
    EXPECT_EQ(corner, (CPoint{50, 40}));
    EXPECT_EQ(right->GetScreenPosition(), (CPoint{50 + 120, 40}));

    CInstantText& text = *right->GetVisual();
    const CMatrix4 identity;
    struct SPoint
    {
        float x, y;
        bool hit;
    };
    const std::vector<SPoint> points = {
        {50.0f, 45.0f, false}, {51.0f, 41.0f, true}, {169.0f, 59.0f, true}, {170.0f, 50.0f, false},
        {60.0f, 40.0f, false}, {60.0f, 60.0f, false},
    };
    for (const SPoint& p : points)
        EXPECT_EQ(text.HitTest(p.x, p.y, identity, {}, nullptr, true) == 1.0f, p.hit) << p.x << ", " << p.y;

    CInstantTextBox* seeThrough = m_gui->CreateInstantTextBox("see_through_label");
    EXPECT_EQ(seeThrough->GetVisual()->HitTest(60.0f, 130.0f, identity, {}, nullptr, true), 0.0f);
}

TEST_F(TextWidgetsTest, AnInstantTextWithoutABoxTakesTwoHundredPixelsSquare)
{
    CInstantTextBox* plain = m_gui->CreateInstantTextBox("plain_label");
    ASSERT_NE(plain, nullptr);
    plain->SetText("Hi");
    EXPECT_EQ(plain->GetSize(), (CPoint{200, 200}));
    EXPECT_EQ(plain->GetVisual()->GetFormat(), 0);
    plain->SetWidth(60);
    plain->SetHeight(30);
    EXPECT_EQ(plain->GetVisual()->GetBoxWidth(), 60);
    EXPECT_EQ(plain->GetVisual()->GetBoxHeight(), 30);
}

} // namespace

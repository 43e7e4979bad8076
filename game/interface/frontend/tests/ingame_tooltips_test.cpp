// The in-game screen's tooltips and what its toolpane draws, on the sample
// world: the tooltip window as large as its text (and no higher than its
// maximum), placed inside the screen; the top bar's figures explained; the
// toolpane's shield, name, message log and chat line drawn over its band,
// with stored pictures of a tooltip and of the open message log.
#include "ingamescreentest.h"

#include "game/definitions/gamesettings.h"

#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/textbox.h"
#include "engine/platform/strings.h"
#include "game/country/country.h"
#include "game/definitions/technologydatabase.h"
#include "game/military/unit.h"
#include "game/interface/ingame/chat.h"
#include "game/interface/minimap.h"
#include "game/interface/ingame/messagelog.h"
#include "game/state/messagehandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ingametest;

namespace
{
std::string Lines(int32_t count)
{
    std::string text;
    for (int32_t i = 1; i <= count; ++i)
        text += (i > 1 ? "\n" : "") + std::string("Line ") + std::to_string(i);
    return text;
}

std::string Localised(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// The place of the object among its parent's children: the later, the
// later it is drawn, over the earlier ones. -1 when it is no child.
int32_t DrawIndex(const CGraphicalObject* parent, const CGraphicalObject* object)
{
    int32_t index = 0;
    for (const CGraphicalObject* child = parent->GetFirstChild(); child != nullptr; child = child->GetNext(), ++index)
        if (child == object)
            return index;
    return -1;
}

CMessage ChatMessage(const std::string& text)
{
    CTextVariables variables;
    variables.Add("TEXT", text);
    return CMessage("CHATMESSAGE", std::move(variables), CCountryTag(), CCountryTag(), 0, text);
}
} // namespace

TEST_F(InGameScreenTest, TheTooltipWindowIsAsHighAsItsLinesUpToItsMaximum)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CTextBox* box = screen.GetTooltipWindow();
    ASSERT_NE(box, nullptr);
    const auto* font = dynamic_cast<CBitmapFont*>(m_application->GetGraphics()->FindObjectType(box->GetFontName()));
    ASSERT_NE(font, nullptr);
    const int32_t line = font->GetLineHeight();
    const CPoint border = box->GetBorderSize();
    const int32_t maxHeight = 600;
    ASSERT_GT(20 * line + 2 * border.y, 0);
    ASSERT_LT(20 * line + 2 * border.y, maxHeight) << "twenty lines fit the sample's tooltip";

    box->Show();
    struct SCase
    {
        int32_t lines;
        int32_t height;
    };
    for (const SCase& c : {SCase{1, line + 2 * border.y}, SCase{3, 3 * line + 2 * border.y},
                           SCase{20, 20 * line + 2 * border.y}}) {
        box->SetTooltipText(Lines(c.lines));
        EXPECT_EQ(box->GetSize().y, c.height) << c.lines << " lines";
        EXPECT_GT(box->GetSize().x, 0) << c.lines << " lines";
        EXPECT_LE(box->GetSize().x, box->GetMaxWidth()) << c.lines << " lines";
    }
    // The widest line keeps its padding from both side borders, also when
    // it ends in a tall glyph.
    for (const char* text : {"Gold", "Aldmoor (Aldmoor)", "Fort level: 1|"}) {
        box->SetTooltipText(text);
        EXPECT_EQ(box->GetSize().x,
                  const_cast<CBitmapFont*>(font)->GetTextWidth(text) + 2 * (border.x + CTextBox::TOOLTIP_PADDING_X))
            << text;
    }
    // A short line gives a narrow box; a long text wraps inside the width.
    box->SetTooltipText("Gold");
    const int32_t narrow = box->GetSize().x;
    EXPECT_LT(narrow, box->GetMaxWidth() / 2);
    std::string words;
    for (int32_t i = 0; i < 30; ++i)
        words += "gold and manpower ";
    box->SetTooltipText(words);
    EXPECT_GT(box->GetSize().y, line + 2 * border.y);
    EXPECT_LE(box->GetSize().x, box->GetMaxWidth());

    // Forty lines pass the maximum: the box stops there.
    box->SetTooltipText(Lines(40));
    EXPECT_LE(box->GetSize().y, maxHeight);
    EXPECT_GT(box->GetSize().y, maxHeight - 2 * line);

    // A hidden box lays its text out when it is shown.
    box->Hide();
    box->SetTooltipText(Lines(3));
    box->Show();
    EXPECT_EQ(box->GetSize().y, 3 * line + 2 * border.y);
}

TEST_F(InGameScreenTest, TheTechnologyTooltipKeepsItsDateOnOneLine)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CTextBox* box = screen.GetTooltipWindow();
    ASSERT_NE(box, nullptr);
    auto* font = dynamic_cast<CBitmapFont*>(m_application->GetGraphics()->FindObjectType(box->GetFontName()));
    ASSERT_NE(font, nullptr);
    ASSERT_GT(GetTechnologyDatabase().GetTechnologyCount(), 0);
    const std::string header =
        Player().GetTechnology().GetTooltip(*GetTechnologyDatabase().GetTechnologyByIndex(0)).GetHeader();
    const std::string first = header.substr(0, header.find('\n'));
    // "... expected in <month> <year>": the month and the year.
    const size_t in = first.rfind(" in ");
    ASSERT_NE(in, std::string::npos) << first;
    const std::string date = first.substr(in + 4);
    const size_t join = date.find('\xA0');
    ASSERT_NE(join, std::string::npos) << date;
    const std::string month = date.substr(0, join);

    // A line as long as the window holds with the month but not with the
    // year: the date goes to the next line whole.
    const CPoint border = box->GetBorderSize();
    const int32_t margins = 2 * (border.x + CTextBox::TOOLTIP_PADDING_X);
    const int32_t wrap = box->GetMaxWidth() - 3 * border.x;
    std::string lead;
    for (std::string word = "i"; lead.empty() && word.size() < 200; word += "i") {
        const std::string candidate = word + first.substr(in, 4);
        if (font->GetTextWidth(candidate + month) + margins < wrap - 4 &&
            font->GetTextWidth(candidate + date) + margins > wrap + 4)
            lead = candidate;
    }
    ASSERT_FALSE(lead.empty());
    box->Show();
    box->SetTooltipText(lead + date);
    EXPECT_EQ(box->GetSize().y, 2 * font->GetLineHeight() + 2 * border.y);
    // The first line ends before the month; the second holds the date.
    EXPECT_LT(box->GetSize().x, font->GetTextWidth(lead + month) + margins);
    EXPECT_GE(box->GetSize().x, font->GetTextWidth(date) + margins);
    box->Hide();
}

TEST_F(InGameScreenTest, TheTooltipStaysInsideTheScreen)
{
    const CPoint screen{1024, 768};
    const CPoint size{200, 100};
    struct SCase
    {
        const char* what;
        int32_t x;
        int32_t y;
        bool flag;
        CPoint at;
    };
    const SCase cases[] = {
        {"below the anchor", 300, 200, true, {300, 200}},
        {"above the anchor", 300, 200, false, {300, 100}},
        {"above, turned below at the top edge", 300, 40, false, {300, 40}},
        {"below, turned above at the bottom edge", 300, 700, true, {300, 600}},
        {"at the right edge", 900, 200, true, {824, 200}},
        {"left of the screen", -50, 200, true, {0, 200}},
        {"above, in the lower right corner", 1020, 766, false, {824, 666}},
    };
    for (const SCase& c : cases) {
        CTooltipText tip;
        tip.SetFirstValue(static_cast<int16_t>(c.x));
        tip.SetSecondValue(static_cast<int16_t>(c.y));
        tip.SetFlag(c.flag);
        const CPoint at = CIdler::PlaceTooltip(tip, size, screen);
        EXPECT_EQ(at.x, c.at.x) << c.what;
        EXPECT_EQ(at.y, c.at.y) << c.what;
    }
    // A box higher than the screen starts at its top.
    CTooltipText tip;
    tip.SetSecondValue(300);
    EXPECT_EQ(CIdler::PlaceTooltip(tip, {200, 900}, screen).y, 0);
    // A box beside a window: right of it where it fits, else left of it.
    CTooltipText beside;
    beside.SetFirstValue(1026);
    beside.SetSecondValue(300);
    beside.SetLeftAlternative(710);
    EXPECT_EQ(CIdler::PlaceTooltip(beside, size, screen).x, 510);
    beside.SetFirstValue(600);
    EXPECT_EQ(CIdler::PlaceTooltip(beside, size, screen).x, 600);
    // No room on the left either: kept at the right edge.
    beside.SetFirstValue(1026);
    beside.SetLeftAlternative(150);
    EXPECT_EQ(CIdler::PlaceTooltip(beside, size, screen).x, 824);
}

TEST_F(InGameScreenTest, TheTopBarFiguresHaveTheirTooltips)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    CFixedWindow* main = screen.GetHudWindow();
    ASSERT_NE(main, nullptr);

    struct SIcon
    {
        const char* name;
        const char* header;
        const char* body;
    };
    for (const SIcon& c : {SIcon{"icon_topbar_stability", "STABILITY", "STABILITY_DESC"},
                           SIcon{"icon_topbar_research", "RESEARCH_MONTHLY", "RESEARCH_DESC"},
                           SIcon{"icon_topbar_manpower", "MANPOWER", "MANPOWER_DESC"},
                           SIcon{"icon_topbar_gold", "GOLD", "GOLD_DESC"},
                           SIcon{"icon_topbar_tyranny", "TYRANNY", "TYRANNY_DESC"},
                           SIcon{"icon_topbar_badboy", "BADBOY", "BADBOY_DESC"}}) {
        CIcon* icon = main->GetIcon(c.name);
        ASSERT_NE(icon, nullptr) << c.name;
        const CTooltipText tooltip = screen.GetTooltip(*icon);
        EXPECT_EQ(tooltip.GetHeader(), Localised(c.header)) << c.name;
        EXPECT_EQ(tooltip.GetBody(), Localised(c.body)) << c.name;
        // Every key has its text.
        EXPECT_NE(tooltip.GetHeader(), c.header) << c.name;
        EXPECT_NE(tooltip.GetBody(), c.body) << c.name;
        // The whole sentence, not cut at a column's end.
        EXPECT_EQ(tooltip.GetBody().back(), '.') << c.name << ": " << tooltip.GetBody();
        // Below the icon, at its left edge.
        EXPECT_EQ(tooltip.GetFirstValue(), icon->GetScreenPosition().x) << c.name;
        EXPECT_EQ(tooltip.GetSecondValue(), icon->GetScreenPosition().y + 64) << c.name;
        EXPECT_TRUE(tooltip.GetFlag()) << c.name;
    }

    // The figures explain their values; no variable is left unfilled.
    const CCountry& country = *GetCountryDatabase().GetCountry(PlayerTag().GetIndex());
    const auto figure = [&](const char* name) {
        CTextBox* box = main->GetTextBox(name);
        EXPECT_NE(box, nullptr) << name;
        return box != nullptr ? screen.GetTooltip(*box) : CTooltipText();
    };
    for (const char* name : {"stability", "research", "manpower", "gold", "tyranny", "badboy", "topbar_date"}) {
        const CTooltipText tooltip = figure(name);
        EXPECT_FALSE(tooltip.GetHeader().empty()) << name;
        EXPECT_EQ(tooltip.GetHeader().find('$'), std::string::npos) << name << ": " << tooltip.GetHeader();
        EXPECT_NE(tooltip.GetHeader().back(), '\n') << name;
    }
    EXPECT_NE(figure("stability").GetHeader().find(
                  FixedPointToStringFixed(country.GetStabilityCost().GetThousandths(), 1)),
              std::string::npos);
    EXPECT_EQ(figure("gold").GetHeader().rfind(Localised("MONTHLY_BALANCE") + ": ", 0), 0u)
        << figure("gold").GetHeader();
    EXPECT_NE(figure("manpower").GetHeader().find(FormatAmount(country.GetManpower())), std::string::npos);
    EXPECT_EQ(figure("tyranny").GetHeader(), CInGameIdler::TrimTooltip(country.GetTyrannyText()));
    EXPECT_EQ(figure("badboy").GetHeader(), CInGameIdler::TrimTooltip(country.GetBadboyText()));
    EXPECT_FALSE(figure("topbar_date").GetFlag());
    // An element nothing explains has none.
    ASSERT_NE(main->GetIcon("topbar_1"), nullptr);
    EXPECT_TRUE(screen.GetTooltip(*main->GetIcon("topbar_1")).GetHeader().empty());
}

TEST_F(InGameScreenTest, AnElementTooltipInTheWindowNearTheBottomStandsAboveIt)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    CFixedWindow* main = screen.GetHudWindow();
    ASSERT_NE(main, nullptr);
    CIcon* icon = main->GetIcon("icon_topbar_gold");
    ASSERT_NE(icon, nullptr);
    // The anchor rule by itself, at a low place.
    CTooltipText tooltip;
    tooltip.SetHeader("x");
    tooltip.SetSecondValue(static_cast<int16_t>(700 - icon->GetScreenPosition().y));
    screen.AnchorTooltip(tooltip, *icon);
    EXPECT_EQ(tooltip.GetSecondValue(), 700);
    EXPECT_FALSE(tooltip.GetFlag());
}

TEST_F(InGameScreenTest, TheMapTooltipShowsItsTextSizedAndInsideTheScreen)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    // Plain copies: the frame's lambda below captures them.
    const auto resolution = m_application->GetGuiManager()->GetResolution();
    const int32_t width = resolution.first;
    const int32_t height = resolution.second;
    guitest::CFakeMouse mouse;
    CPoint over{-1, -1};
    CTooltipText expected;
    screen.beforeFrame = [&](int32_t frame) {
        if (frame < 2)
            return;
        if (frame == 2) {
            // A point over a province that has an owner.
            for (int32_t y = height / 8; y < height && over.x < 0; y += height / 24)
                for (int32_t x = width / 8; x < width && over.x < 0; x += width / 32) {
                    const CTooltipText tip = screen.BuildMapTooltip({x, y}, nullptr);
                    if (tip.GetHeader().find(" (") != std::string::npos) {
                        over = {x, y};
                        expected = tip;
                    }
                }
            mouse.cursor = over;
        }
        // The mouse rests there.
        screen.SetContext(&mouse, nullptr);
    };
    RunFrames(5);
    ASSERT_GE(over.x, 0) << "no owned province on the screen";
    CTextBox* box = screen.GetTooltipWindow();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(screen.GetTooltipText(), expected.GetHeader());
    EXPECT_TRUE(box->IsShown());
    const CPoint size = box->GetSize();
    EXPECT_GT(size.y, 0);
    EXPECT_LT(size.y, height / 4);
    const CPoint corner = box->GetScreenPosition();
    EXPECT_EQ(corner, CIdler::PlaceTooltip(expected, size, {width, height}));
    EXPECT_GE(corner.x, 0);
    EXPECT_LE(corner.x + size.x, width);
    EXPECT_GE(corner.y, 0);
    EXPECT_LE(corner.y + size.y, height);

    // The picture of a fixed text (the province under the mouse depends on
    // where the camera came to rest): the framed lines over a black screen.
    box->SetTooltipText("Aldmoor (Aldmoor)\nNormal winter\nFort level: 1");
    box->SetPosition(PackPoint(100, 100));
    const CPoint fixed = box->GetSize();
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width),
                     {90, 90, static_cast<uint32_t>(fixed.x) + 20, static_cast<uint32_t>(fixed.y) + 20},
                     "ingame_tooltip", 8, 40);
}

// The map's tooltip stands clear of the minimap's buttons: a pointer on
// its way from the map to the zoom buttons finds them free.
TEST_F(InGameScreenTest, TheMapTooltipLeavesTheMinimapsButtonsFree)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    const auto [width, height] = m_application->GetGuiManager()->GetResolution();
    CFixedWindow* minimap = screen.GetHudWindow()->GetWindow("minimap");
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(screen.GetMinimap(), nullptr);
    CTextBox* box = screen.GetTooltipWindow();
    ASSERT_NE(box, nullptr);
    // A province's three lines, and one line.
    for (const char* text : {"Aldmoor (Aldmoor)\nNormal winter\nFort level: 1", "Terra incognita"}) {
        box->SetTooltipText(text);
        const CPoint size = box->GetSize();
        // Just left of the minimap, beside its buttons, and far from it.
        for (const CPoint& mouse : {CPoint{screen.GetMinimap()->GetScreenPosition().x - 8, height - 200},
                                    CPoint{width / 2, height / 2}}) {
            const CTooltipText tip = screen.BuildMapTooltip(mouse, nullptr);
            ASSERT_FALSE(tip.GetHeader().empty());
            const CPoint at = CIdler::PlaceTooltip(tip, size, {width, height});
            int32_t buttons = 0;
            for (const CWidget* child : minimap->GetOrderedChildren()) {
                const auto* button = dynamic_cast<const CButton*>(child);
                if (button == nullptr || !button->IsShown() || button->GetVisual() == nullptr)
                    continue;
                ++buttons;
                const CPoint corner = button->GetScreenPosition();
                const SObjectSize extent = button->GetVisual()->GetSize();
                EXPECT_FALSE(at.x < corner.x + extent.width && corner.x < at.x + size.x &&
                             at.y < corner.y + extent.height && corner.y < at.y + size.y)
                    << text << ": the tooltip at " << at.x << "," << at.y << " covers " << button->GetName();
            }
            EXPECT_GE(buttons, 12);
        }
    }
}

namespace
{
// The left button goes down (or up) where the mouse stands.
void LeftButton(CTestInGameIdler& screen, guitest::CFakeMouse& mouse, bool down)
{
    mouse.left = down;
    CGuiEvent event(&mouse, down ? MOUSE_ACTION_PRESS : MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
    screen.HandleInput(event);
}
} // namespace

TEST_F(InGameScreenTest, AClickedButtonsTooltipGoesUntilTheMouseMovesAndAHiddenOnesAtOnce)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    CWidget* button = nullptr;
    std::string header;
    // What the tooltip says at the start of the frames 4 (resting on the
    // button), 8 (clicked, resting), 11 (moved a pixel) and 14 (the button
    // hidden).
    std::vector<std::string> shown;
    bool viewShown = false;
    screen.beforeFrame = [&](int32_t frame) {
        mouse.moved = false;
        if (frame == 1) {
            button = screen.GetHudWindow()->FindElement("icon_topbar_characters");
            ASSERT_NE(button, nullptr);
            header = screen.GetTooltip(*button).GetHeader();
            const CPoint at = button->GetScreenPosition();
            mouse.cursor = {at.x + 8, at.y + 8};
            mouse.moved = true;
        }
        if (frame == 4 || frame == 8 || frame == 11 || frame == 14)
            shown.push_back(screen.GetTooltipWindow() != nullptr && screen.GetTooltipWindow()->IsShown()
                                ? screen.GetTooltipText()
                                : std::string("<hidden>"));
        if (frame == 4)
            LeftButton(screen, mouse, true);
        if (frame == 5)
            LeftButton(screen, mouse, false);
        if (frame == 8) {
            viewShown = screen.IsDomesticViewShown();
            mouse.cursor.x += 1;
            mouse.moved = true;
        }
        if (frame == 11)
            button->Hide();
        screen.SetContext(&mouse, nullptr);
    };
    RunFrames(15);
    ASSERT_FALSE(header.empty());
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], header) << "resting on the button";
    EXPECT_TRUE(viewShown) << "the click opened the view";
    EXPECT_EQ(shown[1], "<hidden>") << "clicked: the tooltip leaves the opened view free";
    EXPECT_EQ(shown[2], header) << "the mouse moved on the button";
    EXPECT_NE(shown[3], header) << "the button was hidden";
}

// After a click no tooltip comes up over what it opened, neither the
// screen's nor the button's own box a moment later, until the mouse moves.
// The GUI is told that the tooltips are held, not that the screen shows one.
TEST_F(InGameScreenTest, NoTooltipComesUpAfterAClickUntilTheMouseMoves)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    CWidget* button = nullptr;
    // The boxes shown after the click, and whether the screen's came back
    // once the mouse moved.
    std::vector<std::string> shownAfterClick;
    bool backAfterMove = false;
    // The frames after the click in which the GUI was told otherwise than
    // that the tooltips are held and that the screen shows none.
    std::vector<int32_t> toldOtherwise;
    const auto shownBoxes = [&] {
        std::vector<std::string> shown;
        for (CWidget* widget : screen.GetGui().GetObjects())
            if (auto* box = dynamic_cast<CTextBox*>(widget);
                box != nullptr && (box->IsShown() || box->IsTooltipShown()) && box->GetTypeName() == "ToolTip")
                shown.push_back(box->GetText());
        return shown;
    };
    screen.beforeFrame = [&](int32_t frame) {
        mouse.moved = false;
        m_now += 0.1;
        if (frame == 1) {
            button = screen.GetHudWindow()->FindElement("icon_topbar_characters");
            ASSERT_NE(button, nullptr);
            const CPoint at = button->GetScreenPosition();
            mouse.cursor = {at.x + 8, at.y + 8};
            mouse.moved = true;
            // Pressed as the pointer arrives: no tooltip was up yet.
            LeftButton(screen, mouse, true);
        }
        if (frame == 2)
            LeftButton(screen, mouse, false);
        // Resting for two seconds: any box would be up by now.
        if (frame >= 3 && frame <= 24) {
            for (const std::string& text : shownBoxes())
                shownAfterClick.push_back(std::to_string(frame) + ": " + text);
            if (screen.GetGui().IsScreenTooltipShown() || !screen.GetGui().AreWidgetTooltipsHeld())
                toldOtherwise.push_back(frame);
        }
        if (frame == 25) {
            mouse.cursor.x += 1;
            mouse.moved = true;
        }
        if (frame == 29) {
            backAfterMove = screen.GetTooltipWindow() != nullptr && screen.GetTooltipWindow()->IsShown();
            if (!screen.GetGui().IsScreenTooltipShown() || screen.GetGui().AreWidgetTooltipsHeld())
                toldOtherwise.push_back(frame);
        }
        screen.SetContext(&mouse, nullptr);
    };
    RunFrames(30);
    EXPECT_TRUE(screen.IsDomesticViewShown()) << "the click opened the view";
    EXPECT_EQ(shownAfterClick, std::vector<std::string>());
    EXPECT_TRUE(backAfterMove);
    EXPECT_EQ(toldOtherwise, std::vector<int32_t>());
}

TEST_F(InGameScreenTest, ThePointerRestingOnTheTopBarShowsWhatItRestsOn)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    struct SCase
    {
        const char* what;
        const char* element;
        // Where the pointer rests, from the element's corner.
        CPoint offset;
    };
    // The figures lie over the bar's band, the date beside the view buttons;
    // the gold comes last, for the picture.
    const SCase cases[] = {
        {"a view button beside the date", "icon_topbar_diplomacy", {12, 10}},
        {"the date's text", "topbar_date", {150, 8}},
        {"the manpower figure", "manpower", {12, 8}},
        {"the gold figure", "gold", {12, 8}},
    };
    constexpr int32_t FRAMES_PER_CASE = 3;
    const int32_t count = static_cast<int32_t>(std::size(cases));
    guitest::CFakeMouse mouse;
    std::vector<std::string> shown(static_cast<size_t>(count));
    screen.beforeFrame = [&](int32_t frame) {
        const int32_t step = frame - 1;
        mouse.moved = false;
        if (step >= 0 && step % FRAMES_PER_CASE == 0) {
            // What the last case left on the screen, then the next case.
            if (step > 0)
                shown[static_cast<size_t>(step / FRAMES_PER_CASE - 1)] = screen.GetTooltipText();
            if (step / FRAMES_PER_CASE < count) {
                const SCase& c = cases[step / FRAMES_PER_CASE];
                CWidget* element = screen.GetHudWindow()->FindElement(c.element);
                ASSERT_NE(element, nullptr) << c.element;
                const CPoint at = element->GetScreenPosition();
                mouse.cursor = {at.x + c.offset.x, at.y + c.offset.y};
                mouse.moved = true;
            }
        }
        // The mouse rests there.
        screen.SetContext(&mouse, nullptr);
    };
    RunFrames(1 + count * FRAMES_PER_CASE + 1);
    CTextBox* box = screen.GetTooltipWindow();
    ASSERT_NE(box, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        const SCase& c = cases[i];
        const CTooltipText expected = screen.GetTooltip(*screen.GetHudWindow()->FindElement(c.element));
        EXPECT_FALSE(expected.GetHeader().empty()) << c.what;
        EXPECT_EQ(shown[static_cast<size_t>(i)], expected.GetHeader()) << c.what;
    }

    // The last: the gold's explanation, in the box below the figure.
    CTextBox* gold = screen.GetHudWindow()->GetTextBox("gold");
    const CTooltipText expected = screen.GetTooltip(*gold);
    ASSERT_EQ(expected.GetHeader().rfind(Localised("MONTHLY_BALANCE") + ": ", 0), 0u) << expected.GetHeader();
    EXPECT_EQ(screen.GetTooltipText(), expected.GetHeader());
    EXPECT_TRUE(box->IsShown());
    const auto [width, height] = m_application->GetGuiManager()->GetResolution();
    EXPECT_EQ(box->GetScreenPosition(), CIdler::PlaceTooltip(expected, box->GetSize(), {width, height}));
    EXPECT_GT(box->GetScreenPosition().y, gold->GetScreenPosition().y);
    // The top bar's left end with the box below the gold.
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, 0, 360, 240}, "ingame_gold_tooltip", 8, 60);
}

// The speed strip tells the game's speed, or that the game is paused.
TEST_F(InGameScreenTest, TheSpeedStripTellsTheSpeedOrThePause)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    CIcon* strip = screen.GetHudWindow()->GetIcon("strip_gamespeed");
    ASSERT_NE(strip, nullptr);
    for (const bool paused : {false, true}) {
        if (screen.IsPaused() != paused)
            screen.TogglePause(false, "Tester");
        ASSERT_EQ(screen.IsPaused(), paused);
        const std::string header = screen.GetTooltip(*strip).GetHeader();
        if (paused) {
            EXPECT_EQ(header, Localised("GAME_SPEED_PAUSED"));
        } else {
            const std::string speed = std::to_string(GetGameState()->GetSpeed());
            EXPECT_NE(header.find(speed), std::string::npos) << header;
            EXPECT_EQ(header.find('$'), std::string::npos) << header;
        }
    }
}

TEST_F(InGameScreenTest, TheToolpaneDrawsItsContentOverItsBand)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    CFixedWindow* toolpane = screen.GetHudWindow()->GetWindow("toolpane");
    ASSERT_NE(toolpane, nullptr);
    const CGraphicalObject* parent = toolpane->GetVisual();
    int32_t band = -1;
    for (const char* name : {"toolpane_1", "toolpane_2", "toolpane_3", "toolpane_4"}) {
        ASSERT_NE(toolpane->GetIcon(name), nullptr) << name;
        band = std::max(band, DrawIndex(parent, toolpane->GetIcon(name)->GetVisual()));
    }
    ASSERT_GE(band, 0);
    ASSERT_NE(toolpane->GetIcon("shield"), nullptr);
    ASSERT_NE(toolpane->GetTextBox("nation"), nullptr);
    ASSERT_NE(toolpane->GetWindow("messagelog_window"), nullptr);
    ASSERT_NE(toolpane->GetWindow("chat_window"), nullptr);
    EXPECT_GT(DrawIndex(parent, toolpane->GetIcon("shield")->GetVisual()), band);
    EXPECT_GT(DrawIndex(parent, toolpane->GetTextBox("nation")->GetVisual()), band);
    EXPECT_GT(DrawIndex(parent, toolpane->GetWindow("messagelog_window")->GetVisual()), band);
    EXPECT_GT(DrawIndex(parent, toolpane->GetWindow("chat_window")->GetVisual()), band);
    // The top bar's band lies under its figures too.
    CFixedWindow* main = screen.GetHudWindow();
    const int32_t topBand = DrawIndex(main->GetVisual(), main->GetIcon("topbar_4")->GetVisual());
    ASSERT_GE(topBand, 0);
    EXPECT_GT(DrawIndex(main->GetVisual(), main->GetIcon("icon_topbar_gold")->GetVisual()), topBand);
    EXPECT_GT(DrawIndex(main->GetVisual(), main->GetTextBox("topbar_date")->GetVisual()), topBand);
    EXPECT_GT(DrawIndex(main->GetVisual(), toolpane->GetVisual()), topBand);
    // The name is the player's country's.
    EXPECT_EQ(toolpane->GetTextBox("nation")->GetText(), PlayerTag().GetName());
}

TEST_F(InGameScreenTest, TheOpenMessageLogShowsItsRowsWithTheBarBeside)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    screen.beforeFrame = [&](int32_t frame) {
        if (frame == 0) {
            for (CMessageType* type : CMessageHandler::GetInstance().GetMessageTypes())
                type->SetLog(type->GetName() == "CHATMESSAGE");
            for (int32_t i = 1; i <= 6; ++i)
                screen.AddMessageLogEntry(ChatMessage("Message " + std::to_string(i)));
        } else if (frame == 1) {
            screen.ToggleToolpane();
        }
    };
    RunFrames(3);
    // Rows made while the log was folded in and rows made while it is open;
    // the last after the frames, so that nothing the world logs follows them.
    for (int32_t i = 7; i <= 12; ++i)
        screen.AddMessageLogEntry(ChatMessage("Message " + std::to_string(i)));
    CMessageLog& log = *screen.GetMessageLog();
    ASSERT_NE(log.GetList(), nullptr);
    const std::string date = GetGameState()->GetDate().ToLongText(false, GetSettings().GetTextFormat());
    // The rows hold the messages, in order (among what the world logs).
    std::vector<std::string> ours;
    for (const std::string& text : log.GetRowTexts())
        if (text.find(" Message ") != std::string::npos)
            ours.push_back(text);
    ASSERT_EQ(ours.size(), 12u);
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], date + " Message " + std::to_string(i + 1));
    CFixedWindow* window = screen.GetHudWindow()->GetWindow("toolpane")->GetWindow("messagelog_window");
    ASSERT_TRUE(window->IsShown());
    // The list follows its newest row; the bar stands at the list's right.
    CListBox* list = log.GetList();
    const CScrollbar* bar = list->GetScrollbar();
    ASSERT_NE(bar, nullptr);
    const CPoint listAt = list->GetPosition();
    EXPECT_TRUE(bar->IsShown());
    const auto [width, height] = m_application->GetGuiManager()->GetResolution();

    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    const CPoint windowAt = window->GetScreenPosition();
    // The lower left corner: the rows under the toolpane's band, the bar
    // beside them.
    (void)windowAt;
    (void)listAt;
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, static_cast<uint32_t>(height) - 176, 300, 176},
                     "ingame_messagelog", 8, 60);
}

TEST_F(InGameScreenTest, TabShowsTheChatLineOverTheToolpane)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    screen.beforeFrame = [&](int32_t frame) {
        // A game of two players, once the screen is entered.
        if (frame == 1) {
            screen.SetMultiplayer(true);
            GetGameState()->AddPlayer({"Cato", 2, GetCountryDatabase().FindTag("EAS")});
        } else if (frame == 2) {
            m_application->GetMessageQueue().PostMessage({WM_KEYDOWN, VK_TAB, 0});
        }
    };
    RunFrames(5);
    CInGameChat* chat = screen.GetChat();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->IsChatOpen());
    CFixedWindow* window = chat->GetChatWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    // Inside the screen, over the toolpane's band.
    const auto [width, height] = m_application->GetGuiManager()->GetResolution();
    CFixedWindow* toolpane = screen.GetHudWindow()->GetWindow("toolpane");
    EXPECT_GT(DrawIndex(toolpane->GetVisual(), window->GetVisual()),
              DrawIndex(toolpane->GetVisual(), toolpane->GetIcon("toolpane_4")->GetVisual()));

    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    // The lower edge: the line being typed, the players' entries and the
    // toolpane with the country's shield and name.
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, static_cast<uint32_t>(height) - 180, 700, 180},
                     "ingame_chat_line", 8, 60);
}

namespace
{
TEST_F(InGameScreenTest, TheTopBarsDateRunsIntoNoButtonOnTheSmallestScreen)
{
    // Every figure and button of the top bar stands at its place from the
    // left edge; the date is written right-aligned in its box. Its longest
    // text (each month's last days) starts after the last button, ends
    // inside the smallest screen's width and fits the box on one line.
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CFixedWindow* main = screen.GetHudWindow();
    ASSERT_NE(main, nullptr);
    CTextBox* date = main->GetTextBox("topbar_date");
    ASSERT_NE(date, nullptr);
    auto* font = dynamic_cast<CFont*>(m_application->GetGraphics()->FindObjectType(date->GetFontName()));
    ASSERT_NE(font, nullptr);
    int32_t widest = 0;
    std::string widestText;
    CDate day = GetGameState()->GetDate();
    for (int month = 1; month <= 12; ++month) {
        day.SetDay(1);
        day.SetMonth(month);
        day.SetDay(28);
        const std::string text = day.Format("d w mw , w y w AVC", GetSettings().GetTextFormat());
        if (const int32_t width = font->GetTextWidth(text); width > widest) {
            widest = width;
            widestText = text;
        }
    }
    const CPoint box = date->GetScreenPosition();
    const int32_t textLeft = box.x + date->GetMaxWidth() - widest;
    EXPECT_LE(box.x + date->GetMaxWidth(), 1024) << widestText;
    // A line as wide as its box wraps, and the box holds one line: the era
    // would be cut.
    EXPECT_LT(widest, date->GetMaxWidth()) << widestText;
    for (const char* name : {"icon_topbar_characters", "icon_topbar_outliner", "icon_topbar_outliner_configuration",
                             "icon_topbar_pause", "icon_topbar_speeddown", "icon_topbar_speedup",
                             "icon_topbar_decisions", "icon_topbar_government", "icon_topbar_dynastic",
                             "icon_topbar_economy", "icon_topbar_diplomacy"}) {
        const CButton* button = main->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->GetVisual(), nullptr) << name;
        const int32_t right = button->GetScreenPosition().x + button->GetVisual()->GetSize().width;
        EXPECT_GT(right, button->GetScreenPosition().x) << name;
        EXPECT_LT(right, textLeft)
            << name << " under \"" << widestText << "\"";
    }
}
} // namespace

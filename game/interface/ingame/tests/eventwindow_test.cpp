// The event window: what it builds from the event and the interface files,
// when its buttons answer, the one choice it posts (by a click or at the
// deadline), and what it does when the interface files lack its parts.

#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/icon.h"
#include "engine/gui/textbox.h"
#include "engine/gui/windowtype.h"
#include "game/events/tests/eventsupport.h"
#include "game/interface/ingame/tests/eventwindowtest.h"
#include "game/script/eventtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using eventtest::ReadEvent;
using eventwindowtest::EventWindowTest;

std::string TextOf(const CFixedWindow& window, const char* name)
{
    const CTextBox* box = window.GetTextBox(name);
    return box != nullptr ? box->GetText() : "<no " + std::string(name) + ">";
}

CPoint PositionOf(const CGuiManager& gui, const char* name)
{
    const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
    return type != nullptr ? type->GetPosition() : CPoint{-1, -1};
}

// The buttons are named "<id>_<i>" and added as "event_option<i>", one step
// apart from the start; past two options the window grows by a step per
// option. Without characters the plain template is taken.
TEST_F(EventWindowTest, OneButtonPerOptionNamedAfterTheEventAndPlacedStepByStep)
{
    const auto event = ReadEvent("id = 1042 title = T desc = D"
                                 " option = { name = A } option = { name = B } option = { name = C }"
                                 " option = { name = D } option = { name = E }");
    const CPoint plainSize = m_gui->CreateWindow(CEventWindow::WINDOW)->GetSize();
    CEventWindow& window = Show(*event, ScopeOf("ALD"));
    ASSERT_NE(window.GetWindow(), nullptr);
    EXPECT_EQ(window.GetWindow()->GetWindowType()->GetName(), "EventWindow");
    ASSERT_EQ(window.GetButtons().size(), 5u);
    const CPoint start = PositionOf(*m_gui, "event_option_start");
    const CPoint step = PositionOf(*m_gui, "event_option_offset");
    ASSERT_NE(step.y, 0);
    for (int32_t i = 0; i < 5; ++i) {
        CButton* button = window.GetButtons()[static_cast<size_t>(i)];
        EXPECT_EQ(button->GetName(), "1042_" + std::to_string(i));
        EXPECT_EQ(window.GetWindow()->FindElement("event_option" + std::to_string(i)), button);
        EXPECT_EQ(button->GetPosition(), (CPoint{start.x + i * step.x, start.y + i * step.y})) << i;
        EXPECT_TRUE(button->IsShown());
    }
    EXPECT_EQ(window.GetButtons()[3]->GetText(), "D");
    EXPECT_EQ(window.GetWindow()->GetSize(), (CPoint{plainSize.x, plainSize.y + 3 * step.y}));

    // Two options keep the template's size.
    const auto pair = ReadEvent("id = 1043 title = T desc = D option = { name = A } option = { name = B }");
    EXPECT_EQ(Show(*pair, ScopeOf("ALD")).GetWindow()->GetSize(), plainSize);
}

// The title and description through the text tables; an immediate block that
// did something is told after the description, one that did nothing is not.
TEST_F(EventWindowTest, TheDescriptionTellsWhatTheImmediateBlockDid)
{
    const CEvent& harvest = *FindEvent(6001); // immediate: treasury
    CEventWindow& told = Show(harvest, ScopeOf("ALD"));
    const CScope scope = ScopeOf("ALD");
    CScope describing = scope;
    const std::string immediate = harvest.GetOptionDescription(describing, -1);
    ASSERT_GT(immediate.size(), 1u);
    EXPECT_EQ(TextOf(*told.GetWindow(), "Title"), FormatEventText(scope, "EVT6001T", CCountryTag()));
    EXPECT_EQ(TextOf(*told.GetWindow(), "Description"),
              FormatEventText(scope, "EVT6001D", CCountryTag()) + "\n\n\xA7W" + immediate);

    const auto quiet = ReadEvent("id = 1044 title = T desc = D option = { name = A }");
    EXPECT_EQ(TextOf(*Show(*quiet, scope).GetWindow(), "Description"), "D");
}

// A character of two options is shown once, in the template with portraits,
// whose buttons start at the "char_" position; the row is named after him.
TEST_F(EventWindowTest, ConcernedCharactersAreShownOnceInThePortraitTemplate)
{
    CCharacter& hero = MakeCharacter("ALD");
    const auto event = ReadEvent("id = 1045 title = T desc = D"
                                 " option = { name = A set_character_flag = brave }"
                                 " option = { name = B set_character_flag = wise }");
    CEventWindow& window = Show(*event, ScopeOf(nullptr, 0, &hero));
    ASSERT_NE(window.GetWindow(), nullptr);
    EXPECT_EQ(window.GetWindow()->GetWindowType()->GetName(), "EventWindowChars");
    const CListBox* list = window.GetWindow()->GetWindow("portrait_container")->GetListBox("portraits");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRowCount(), 1);
    const auto* row = dynamic_cast<const CEventPortraitEntry*>(list->GetRows()[0]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(&row->GetCharacter(), &hero);
    EXPECT_EQ(row->GetName(), "EVENTPORTRAIT_" + std::to_string(hero.GetId().GetNumber()));
    EXPECT_FALSE(row->GetWindow()->GetIcon("character_dead")->IsShown());
    EXPECT_EQ(window.GetButtons()[0]->GetPosition(), PositionOf(*m_gui, "char_event_option_start"));
}

// During the first second the buttons are disabled and a click does
// nothing; afterwards the clicked option is posted once, and the window
// finishes.
TEST_F(EventWindowTest, ButtonsAnswerOnlyAfterTheFirstSecondAndOnlyOnce)
{
    const CEvent& harvest = *FindEvent(6001);
    m_gui->now = 10.0;
    CEventWindow& window = Show(harvest, ScopeOf("ALD"));
    CButton* second = window.GetButtons()[1];
    const int32_t before = Treasury("ALD");

    m_gui->now = 10.9;
    m_screen->UpdatePopups();
    EXPECT_TRUE(std::all_of(window.GetButtons().begin(), window.GetButtons().end(),
                            [](CButton* button) { return button->IsDisabled(); }));
    Click(second);
    RunCommands();
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(Treasury("ALD"), before);

    m_gui->now = 11.0;
    m_screen->UpdatePopups();
    EXPECT_FALSE(second->IsDisabled());
    Click(second);
    EXPECT_FALSE(window.IsOpen());
    // A second click and the deadline passing post nothing more.
    window.OnOptionClicked();
    CDate late = window.GetDeadline();
    late.SetDay(late.GetDay() + 1);
    GetGameState()->SetDate(late);
    EXPECT_FALSE(window.Update());
    RunCommands();
    EXPECT_EQ(Treasury("ALD") - before, -10000); // option B, once
    EXPECT_TRUE(m_screen->IsEventOpen(harvest));
    m_screen->UpdatePopups();
    EXPECT_EQ(m_screen->GetPopupCount(), 0u);
    EXPECT_FALSE(m_screen->IsEventOpen(harvest));
}

// Left open, the window keeps waiting on the deadline's day and answers
// with option 0 on the first update after it; an event without options has
// no buttons and is answered the same way (its option 0 runs nothing).
TEST_F(EventWindowTest, AWindowLeftOpenTakesTheFirstOptionAfterFourMonths)
{
    const CDate opening = GetGameState()->GetDate();
    CEventWindow& harvest = Show(*FindEvent(6001), ScopeOf("ALD"));
    CEventWindow& festival = Show(*FindEvent(6004), ScopeOf("ALD"));
    EXPECT_TRUE(festival.GetButtons().empty());
    CDate deadline = opening;
    deadline.SetMonth(deadline.GetMonth() + 4);
    EXPECT_EQ(harvest.GetDeadline(), deadline);
    const int32_t before = Treasury("ALD");
    m_gui->now = 5.0;

    GetGameState()->SetDate(deadline);
    m_screen->UpdatePopups();
    RunCommands();
    EXPECT_EQ(m_screen->GetPopupCount(), 2u);
    EXPECT_EQ(Treasury("ALD"), before);

    CDate dayAfter = deadline;
    dayAfter.SetDay(dayAfter.GetDay() + 1);
    GetGameState()->SetDate(dayAfter);
    m_screen->UpdatePopups();
    RunCommands();
    EXPECT_EQ(m_screen->GetPopupCount(), 0u);
    EXPECT_EQ(Treasury("ALD") - before, 20000); // harvest's option A; the festival ran nothing
    EXPECT_FALSE(m_screen->IsEventOpen(*FindEvent(6001)));
}

// Fired for the local player, the event opens the window through the game
// state's screen; firing it again while it is open opens no second one,
// and after it closed it opens again.
TEST_F(EventWindowTest, FiringThePlayersEventOpensOneWindowAtATime)
{
    GetGameState()->AddPlayer({"Livia", 1, CCountryTag()});
    ASSERT_TRUE(GetGameState()->SetPlayerCountry(1, Tag("ALD"), true));
    const CEvent& harvest = *FindEvent(6001);
    CScope scope = ScopeOf("ALD");
    GetEventManager().FireEvent(harvest, scope);
    GetEventManager().FireEvent(harvest, scope);
    ASSERT_EQ(m_screen->GetPopupCount(), 1u);
    ASSERT_NE(m_screen->FindOpenEvent(harvest), nullptr);
    EXPECT_EQ(m_screen->FindOpenEvent(harvest)->GetThis(), Tag("ALD"));

    m_gui->now = 2.0;
    m_screen->UpdatePopups();
    Click(dynamic_cast<CEventWindow&>(*m_screen->GetPopups()[0]).GetButtons()[0]);
    m_screen->UpdatePopups();
    EXPECT_EQ(m_screen->GetPopupCount(), 0u);
    GetEventManager().FireEvent(harvest, scope);
    EXPECT_EQ(m_screen->GetPopupCount(), 1u);
}

// Interface files without the character template, without the list box or
// without the position types: each lack is logged, and the window still
// shows the event and answers.
TEST_F(EventWindowTest, MissingInterfacePartsAreLoggedAndLeftOut)
{
    struct SCase
    {
        const char* file;
        const char* template_;
        std::vector<std::string> lines;
    };
    const SCase cases[] = {
        {"no_portraits.gui", "EventWindowChars",
         {"Event window: \"EventWindowChars\" has no list box \"portraits\" in \"portrait_container\"; no portraits "
          "are shown.\n",
          "Event window: no position type \"char_event_option_start\"; the buttons start at (0, 0).\n",
          "Event window: no position type \"event_option_offset\"; the buttons start at (0, 0).\n"}},
        {"plain_only.gui", "EventWindow",
         {"Event window: no template \"EventWindowChars\"; \"EventWindow\" shows the event without portraits.\n",
          "Event window: no position type \"event_option_start\"; the buttons start at (0, 0).\n",
          "Event window: no position type \"event_option_offset\"; the buttons start at (0, 0).\n"}},
    };
    CCharacter& hero = MakeCharacter("ALD");
    const auto event = ReadEvent("id = 1046 title = T desc = D"
                                 " option = { name = A set_character_flag = brave } option = { name = B }");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.file);
        m_screen.reset();
        m_gui = std::make_unique<eventwindowtest::CTestGameGuiManager>(m_graphics.get());
        m_gui->LoadInterfaceFiles({std::string(TARN_TEST_FIXTURES) + "/interface/" + c.file});
        m_screen = std::make_unique<CInGameIdler>(*m_graphics, *m_gui, m_session.get());
        GetGameState()->SetIdler(m_screen.get());
        m_log->lines.clear();

        CEventWindow& window = Show(*event, ScopeOf(nullptr, 0, &hero));
        ASSERT_NE(window.GetWindow(), nullptr);
        EXPECT_EQ(window.GetWindow()->GetWindowType()->GetName(), c.template_);
        std::vector<std::string> own;
        for (const std::string& line : Lines(LOG_ERROR))
            if (line.rfind("Event window: ", 0) == 0)
                own.push_back(line);
        EXPECT_EQ(own, c.lines);
        ASSERT_EQ(window.GetButtons().size(), 2u);
        for (CButton* button : window.GetButtons())
            EXPECT_EQ(button->GetPosition(), (CPoint{0, 0}));
        EXPECT_EQ(TextOf(*window.GetWindow(), "Title"), "T");
    }

    // Without any template the window is empty and still answers.
    m_screen.reset();
    m_gui = std::make_unique<eventwindowtest::CTestGameGuiManager>(m_graphics.get());
    m_screen = std::make_unique<CInGameIdler>(*m_graphics, *m_gui, m_session.get());
    GetGameState()->SetIdler(m_screen.get());
    const int32_t before = Treasury("ALD");
    CEventWindow& bare = Show(*FindEvent(6001), ScopeOf("ALD"));
    EXPECT_EQ(bare.GetWindow(), nullptr);
    CDate late = bare.GetDeadline();
    late.SetDay(late.GetDay() + 1);
    GetGameState()->SetDate(late);
    EXPECT_FALSE(bare.Update());
    RunCommands();
    EXPECT_EQ(Treasury("ALD") - before, 20000);
}
} // namespace

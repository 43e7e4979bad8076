// The console in a single-player game of the sample world, on the game's own
// screens under a display: its key, its list and history, and the answers
// of its commands.
#include "game/tools/console.h"

#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/textbox.h"
#include "engine/platform/os/keys.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/tools/consolelist.h"
#include "game/tools/luainterface.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace
{
using ingametest::CTestInGameIdler;

class ConsoleTest : public ingametest::InGameScreenTest
{
protected:
    void SetUp() override
    {
        InGameScreenTest::SetUp();
        if (IsSkipped())
            return;
        InstallConsole();
    }

    void TearDown() override
    {
        CInGameIdler::SetConsoleMaker(nullptr);
        InGameScreenTest::TearDown();
    }

    // A single-player game entered on the screen, its console hidden. The
    // main loop runs once in a test: a test that types lets the script run
    // in the frames of that run instead.
    CConsole& EnterGame()
    {
        PrepareGame();
        InstallScreen();
        RunFrames(1);
        return Console();
    }

    CConsole& Console()
    {
        auto* console = dynamic_cast<CConsole*>(m_screen->GetConsole());
        EXPECT_NE(console, nullptr);
        return *console;
    }

    // The steps run before the frames of their numbers (the first frame
    // enters the screen); what a step posts reaches the screen in the next
    // frame, so a step looks at the one before it two frames on.
    void RunScript(const std::vector<std::pair<int32_t, std::function<void()>>>& steps)
    {
        m_screen->beforeFrame = [&steps](int32_t frame) {
            for (const auto& step : steps)
                if (step.first == frame)
                    step.second();
        };
        int32_t last = 0;
        for (const auto& step : steps)
            last = std::max(last, step.first);
        RunFrames(last + 1);
        m_screen->beforeFrame = nullptr;
    }

    void PostText(const std::string& text)
    {
        for (const char c : text)
            PostCharacter(c);
    }

    void PostKey(uint32_t key)
    {
        m_application->GetMessageQueue().PostMessage({WM_KEYDOWN, key, 1});
    }

    CCountry& Player() { return *PlayerTag().GetCountry(); }

    // What the line printed: the list is filled with markers first, so
    // that the answer is what follows the last one.
    static std::vector<std::string> Answer(CConsole& console, const std::string& line)
    {
        static const std::string MARKER = "\x01";
        for (int32_t i = 0; i < CConsole::MAX_LINES; ++i)
            console.Print(MARKER);
        console.ExecuteLine(line);
        const std::vector<std::string> lines = console.GetLines();
        const auto last = std::find(lines.rbegin(), lines.rend(), MARKER);
        return std::vector<std::string>(last.base(), lines.end());
    }
};

TEST_F(ConsoleTest, TheSectionKeyShowsTheConsoleWhoseLineGivesCash)
{
    PrepareGame();
    InstallScreen();
    CFixedPoint treasury;
    RunScript({
        {1,
         [&] {
             EXPECT_FALSE(Console().IsShown());
             treasury = Player().GetTreasury();
             PostCharacter('\xA7');
         }},
        {3,
         [&] {
             ASSERT_TRUE(Console().IsShown());
             EXPECT_EQ(m_application->GetGuiManager()->GetFocus(), Console().GetEditField());
             PostText("cash\r");
         }},
        {5,
         [&] {
             EXPECT_EQ(Player().GetTreasury().GetThousandths() - treasury.GetThousandths(), 5000000);
             ASSERT_FALSE(Console().GetLines().empty());
             EXPECT_EQ(Console().GetLines().back(), "Now we have cash!");
             EXPECT_EQ(Console().GetHistory().front(), "cash");
             EXPECT_EQ(Console().GetEditField()->GetText(), "");
             // Typed into the line, the key hides the console and is not
             // typed.
             PostText("ca\xA7");
         }},
        {7,
         [&] {
             EXPECT_FALSE(Console().IsShown());
             EXPECT_EQ(Console().GetEditField()->GetText(), "ca");
             // The key left of "1" on a keyboard without the sign types it
             // and its own "`", which the line refuses.
             PostText("\xA7`");
         }},
        {9,
         [&] {
             EXPECT_TRUE(Console().IsShown());
             EXPECT_EQ(Console().GetEditField()->GetText(), "ca");
         }},
    });
}

TEST_F(ConsoleTest, TheListKeepsTheNewestLinesAndTheHistoryItsTenNewest)
{
    PrepareGame();
    InstallScreen();
    // Up, Up, Down, Down through the screen's keys: the newest, the second
    // newest, the newest, an empty line; one more Down changes nothing.
    const std::vector<std::pair<uint32_t, std::string>> walk = {
        {VK_UP, "pirate"}, {VK_UP, "help 10"}, {VK_DOWN, "pirate"}, {VK_DOWN, ""}, {VK_DOWN, ""}};
    std::vector<std::pair<int32_t, std::function<void()>>> steps;
    steps.emplace_back(1, [this] {
        CConsole& console = Console();
        for (int32_t i = 0; i < 33; ++i)
            console.Print("line " + std::to_string(i));
        const std::vector<std::string> lines = console.GetLines();
        ASSERT_EQ(lines.size(), 32u);
        EXPECT_EQ(lines.front(), "line 1");
        EXPECT_EQ(lines.back(), "line 32");
        // Printed while hidden, a line waits for the console to show.
        CTextBox* last = console.GetList()->GetEntries().back()->GetTextBox();
        ASSERT_NE(last, nullptr);
        EXPECT_FALSE(last->IsShown());
        console.Show();
        EXPECT_TRUE(last->IsShown());
        // The lines stand one under the other.
        const std::vector<CConsoleTextEntry*>& entries = console.GetList()->GetEntries();
        EXPECT_GT(entries[0]->GetSize().y, 0);
        EXPECT_EQ(entries[1]->GetPosition().y - entries[0]->GetPosition().y, entries[0]->GetSize().y);

        for (int32_t i = 0; i <= 10; ++i)
            console.ExecuteLine("help " + std::to_string(i));
        ASSERT_EQ(console.GetHistory().size(), 10u);
        EXPECT_EQ(console.GetHistory().front(), "help 10");
        EXPECT_EQ(console.GetHistory().back(), "help 1");
        EXPECT_EQ(console.GetLines().back(), "No help for you!");

        // Up ten times walks from the newest to the oldest; an eleventh
        // changes nothing.
        CEditField& edit = *console.GetEditField();
        for (int32_t i = 10; i >= 1; --i) {
            console.RecallOlder();
            EXPECT_EQ(edit.GetText(), "help " + std::to_string(i));
        }
        console.RecallOlder();
        EXPECT_EQ(edit.GetText(), "help 1");
        EXPECT_EQ(console.GetHistoryIndex(), 9);
        console.ExecuteLine("pirate");
        EXPECT_EQ(console.GetHistoryIndex(), -1);
    });
    for (size_t i = 0; i < walk.size(); ++i) {
        const int32_t frame = 2 + 2 * static_cast<int32_t>(i);
        steps.emplace_back(frame, [this, key = walk[i].first] { PostKey(key); });
        steps.emplace_back(frame + 2, [this, i, &walk] {
            EXPECT_EQ(Console().GetEditField()->GetText(), walk[i].second) << "step " << i;
        });
    }
    RunScript(steps);
    EXPECT_EQ(Console().GetHistoryIndex(), -1);
}

TEST_F(ConsoleTest, EveryCommandAnswersWithItsOwnText)
{
    CConsole& console = EnterGame();
    struct SCase
    {
        const char* line;
        std::vector<std::string> printed;
    };
    const SCase cases[] = {
        {"help", {"No help for you!"}},
        {"help ", {"No help for you!"}},
        {" help", {"No help for you!"}},
        {"help  x", {"No help for you!"}},
        {"HELP", {"Unknown command."}},
        {"", {"Unknown command."}},
        {"pirate", {"No pirates here, only ninjas"}},
        {"window", {"Valid commands are: open  close"}},
        {"window open", {"Valid commands are: open <windowName> close"}},
        {"window shut", {"Valid commands are: open <windowName> close"}},
        {"window close", {}},
        {"window open nosuchwindow", {"Couldn't find that window."}},
        {"event", {"You must type an event number!"}},
        {"event 999999", {"There is no event with ID #999999"}},
        {"event QQQ", {"There is no event with ID #0"}},
        {"event 6001 QQQ", {"Target tag is invalid."}},
        {"event 6001 XXX", {"Target tag is invalid."}},
        {"loyalty 12 5", {"Character Loyalty Changed!"}},
        {"loyalty 12", {}},
        {"tag XXX", {}},
        {"tag QQQ", {}},
        {"revolt", {}},
        {"revolt 99999", {"Invalid Province"}},
        {"revolt -1", {"Invalid Province"}},
        {"fow 99999", {"Invalid Province"}},
        {"fow 1", {"Fog Of War turned on."}},
        {"fow 1", {"Fog Of War turned off."}},
        {"revolt 5", {"Revolt created."}},
        {"horde 5", {"Horde created."}},
        {"horde -3", {"Invalid Province"}},
        {"govrevolt 99999", {"Invalid Province"}},
        {"kill 999999", {"Invalid Character"}},
        {"reload", {"Valid arguments are: file.gui"}},
        {"reload ..\\settings.gui", {"Valid arguments are: file.gui"}},
        {"reload ../settings.gui", {"Valid arguments are: file.gui"}},
        {"reload /etc/passwd", {"Valid arguments are: file.gui"}},
        {"reload nosuch.gui", {"File interface\\nosuch.gui doesn't exist."}},
        {"reload console.gui", {}},
        {"reloadfx", {"Valid arguments are: effect_name"}},
        {"reloadfx nosucheffect", {"Reload failed"}},
        {"courtrevolt XXX", {}},
        {"poprevolt REB", {}},
        {"luado print(1)", {}},
        {"luarun", {}},
        {"rbord", {}},
        {"rcorn", {}},
        {"stability", {"Stability for the people!"}},
        {"morehumans", {}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Answer(console, c.line), c.printed) << '"' << c.line << '"';
    EXPECT_FALSE(CConsole::GetRbord());
    EXPECT_FALSE(CConsole::GetRcorn());
    console.ExecuteLine("rbord");
    EXPECT_TRUE(CConsole::GetRbord());
    EXPECT_FALSE(CConsole::GetRcorn()) << "each word its own flag";
    console.ExecuteLine("rcorn");
    EXPECT_TRUE(CConsole::GetRcorn());
    // A reloaded interface file keeps the console's types.
    EXPECT_NE(m_application->GetGuiManager()->FindType(CConsole::LIST_TYPE), nullptr);
}

TEST_F(ConsoleTest, FullscreenFlipsTheDisplayFlagAndResetsTheDeviceAtTheSameResolution)
{
    CConsole& console = EnterGame();
    CGraphics& graphics = *m_application->GetGraphics();
    CGraphicsSettings& settings = GetSettings().GetGraphicsSettings();
    const bool before = settings.IsFullScreen();
    const auto resolution = graphics.GetResolution();
    for (const bool expected : {!before, before}) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(Answer(console, "fullscreen"), std::vector<std::string>{});
        EXPECT_EQ(settings.IsFullScreen(), expected);
        EXPECT_EQ(graphics.GetResolution(), resolution);
        EXPECT_TRUE(graphics.IsDeviceUsable());
    }
}

TEST_F(ConsoleTest, FowFlipsTheProvincesFogFlagAndTheMapsMarkTogether)
{
    CConsole& console = EnterGame();
    CProvince& province = *GetMap()->GetProvince(3);
    const CProvinceTemplate& shape = *GetMap()->GetProvinceTemplate(3);
    ASSERT_FALSE(province.HasHiddenFlag());
    for (const bool fogged : {true, false, true}) {
        SCOPED_TRACE(fogged);
        EXPECT_EQ(Answer(console, "fow 3"),
                  std::vector<std::string>{fogged ? "Fog Of War turned on." : "Fog Of War turned off."});
        EXPECT_EQ(province.HasHiddenFlag(), fogged);
        EXPECT_EQ(shape.IsFogged(), fogged);
    }
    // Another province is not touched.
    EXPECT_FALSE(GetMap()->GetProvince(4)->HasHiddenFlag());
    EXPECT_FALSE(GetMap()->GetProvinceTemplate(4)->IsFogged());
}

TEST_F(ConsoleTest, CheatsReachTheWorldThroughItsOwnRoutines)
{
    CConsole& console = EnterGame();
    CTestInGameIdler& screen = *m_screen;

    // "morehumans" adds players, at most 64 in one line.
    const size_t players = GetGameState()->GetPlayers().size();
    console.ExecuteLine("morehumans 100000");
    ASSERT_EQ(GetGameState()->GetPlayers().size(), players + 64);
    EXPECT_EQ(GetGameState()->GetPlayers()[players].name, "0");
    EXPECT_EQ(GetGameState()->GetPlayers()[players].playerId, 10);
    EXPECT_EQ(GetGameState()->GetPlayers().back().playerId, 73);

    // "tag" goes through the session, the tag looked up in any case.
    screen.posted.clear();
    const CCountryTag eastfold = GetCountryDatabase().FindTag("EAS");
    EXPECT_EQ(Answer(console, "tag eas"), (std::vector<std::string>{"Now Playing - " + eastfold.GetName()}));
    ASSERT_EQ(screen.posted.size(), 1u);
    const auto* command = dynamic_cast<const CSetControllerCommand*>(screen.posted.front().get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetCountry(), eastfold);
    // Nothing changed before the session executes the command.
    EXPECT_EQ(GetPlayerTagIndex(), PlayerTag().GetIndex());

    // "event" shows the event's window and names its conditions first.
    const size_t popups = screen.GetPopupCount();
    const std::vector<std::string> answer = Answer(console, "event 6001");
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer.back(), "Executed #6001");
    EXPECT_EQ(screen.GetPopupCount(), popups + 1);
    EXPECT_TRUE(m_log->Contains(LOG_APPLICATION_DEBUG, "Debug Log for event 6001:\n  "));

    // "kill" takes only a character's id, and a living one.
    CCharacter* ruler = FindObjectById<CCharacter>(Player().GetRulerId());
    ASSERT_NE(ruler, nullptr);
    const std::string name = ruler->GetName();
    const std::string kill = "kill " + std::to_string(ruler->GetId().GetNumber());
    EXPECT_EQ(Answer(console, kill), (std::vector<std::string>{name + " DIES!"}));
    EXPECT_FALSE(ruler->IsAlive(GetGameState()->GetDate()));
    EXPECT_EQ(Answer(console, kill), (std::vector<std::string>{"Invalid Character"}));

    // "luado" joins its words without blanks: "local y = 2" runs as
    // "localy=2", a global's assignment.
    EXPECT_EQ(Answer(console, "luado local y = 2"), std::vector<std::string>{});
    lua_State* state = GetLuaInterface(0)->GetState();
    lua_getglobal(state, "localy");
    EXPECT_EQ(lua_tointeger(state, -1), 2);
    lua_pop(state, 1);
    // An unknown function's error is logged only.
    EXPECT_EQ(Answer(console, "luarun nosuchfunction"), std::vector<std::string>{});
    int32_t errors = 0;
    for (const std::string& text : m_log->GetTexts(LOG_KERNEL_DEBUG))
        if (text.rfind("LUA Error: ", 0) == 0 && text.find(" - no script source to reload") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);
    // A chunk that never ends, or takes a gibibyte, is stopped and named;
    // the console goes on.
    EXPECT_EQ(Answer(console, "luado while(1)do(type)(1)end"),
              (std::vector<std::string>{"The Lua chunk was stopped: it ran more than " +
                                        std::to_string(LUA_INSTRUCTION_LIMIT) + " instructions"}));
    EXPECT_EQ(Answer(console, "luado x=string.rep('x',2^30)"),
              (std::vector<std::string>{"The Lua chunk was stopped: it needed more than 64 MB of memory"}));
    EXPECT_EQ(Answer(console, "luado x = 3"), std::vector<std::string>{});
    lua_getglobal(state, "x");
    EXPECT_EQ(lua_tointeger(state, -1), 3);
    lua_pop(state, 1);
}

TEST_F(ConsoleTest, AWindowOpenedFromTheConsoleIsReleasedBeforeTheNext)
{
    CConsole& console = EnterGame();
    console.ExecuteLine("window open menu");
    CFixedWindow* first = console.GetOpenWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsShown());
    console.ExecuteLine("window open menu");
    CFixedWindow* second = console.GetOpenWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->IsClosed());
    console.ExecuteLine("window close");
    EXPECT_EQ(console.GetOpenWindow(), nullptr);
    EXPECT_TRUE(second->IsClosed());
}

TEST_F(ConsoleTest, InAGameOfSeveralMachinesEveryLineIsRefused)
{
    PrepareGame();
    const CGameVersion version("Tarn 1.0");
    int32_t port = 0;
    CTestInGameIdler& screen = HostGame(version, port);
    auto* console = dynamic_cast<CConsole*>(screen.GetConsole());
    ASSERT_NE(console, nullptr);
    const CFixedPoint treasury = Player().GetTreasury();
    for (const char* line : {"help", "fullscreen", "cash", "reload console.gui"})
        EXPECT_EQ(Answer(*console, line), (std::vector<std::string>{"No cheats in MP"})) << line;
    EXPECT_EQ(Player().GetTreasury(), treasury);
    EXPECT_EQ(console->GetHistory().size(), 4u);
}
} // namespace

namespace
{
TEST_F(ConsoleTest, TheShownConsoleBelowTheTopBar)
{
    CConsole& console = EnterGame();
    console.Show();
    console.Print("\xA7YA yellow line");
    for (const char* line : {"help", "pirate", "window"})
        console.ExecuteLine(line);
    console.GetEditField()->SetText("cash");
    console.GetEditField()->RefreshText();
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(false);
    // The list's panel with its lines and the input line under it.
    ExpectScreenshot(pixels, static_cast<uint32_t>(width), {0, 96, 640, 600}, "console_shown", 8, 40);
}
} // namespace

// The in-game screen's message log on the sample world: posted messages
// become rows, the log keeps its last hundred rows, and a message of several
// rows shrinks an overfull log back one row a frame; on screens of 1280 x
// 1024 and 1920 x 1080 the expanded toolpane shows its rows (stored
// pictures).
#include "ingamescreentest.h"

#include "game/definitions/gamesettings.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/listbox.h"
#include "engine/gui/widget.h"
#include "engine/graphics/tests/screenshot.h"
#include "game/character/character.h"
#include "game/character/charactermessage.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/interface/ingame/messagelog.h"
#include "game/map/gamelink.h"
#include "game/state/messagehandler.h"

#include <fstream>
#include <string>

using namespace ingametest;

namespace
{
CMessage ChatMessage(const std::string& text)
{
    CTextVariables variables;
    variables.Add("TEXT", text);
    return CMessage("CHATMESSAGE", std::move(variables), CCountryTag(), CCountryTag(), 0, text);
}
} // namespace

TEST_F(InGameScreenTest, TheMessageLogKeepsItsLastHundredRows)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    std::vector<int32_t> rows;
    std::string date;
    screen.beforeFrame = [&](int32_t frame) {
        CMessageLog& log = *screen.GetMessageLog();
        date = GetGameState()->GetDate().ToLongText(false, GetSettings().GetTextFormat());
        if (frame == 0) {
            ASSERT_NE(log.GetList(), nullptr);
            // Only the test's chat lines enter the log, not the messages the
            // world posts meanwhile.
            for (CMessageType* type : CMessageHandler::GetInstance().GetMessageTypes())
                type->SetLog(type->GetName() == "CHATMESSAGE");
            for (int i = 0; i < MESSAGE_LOG_ROWS; ++i)
                screen.AddMessageLogEntry(ChatMessage(std::to_string(i)));
            EXPECT_EQ(log.GetRowCount(), MESSAGE_LOG_ROWS);
            // The 101st row makes the oldest go at once.
            screen.AddMessageLogEntry(ChatMessage("100"));
            EXPECT_EQ(log.GetRowCount(), MESSAGE_LOG_ROWS);
            EXPECT_EQ(log.GetRowTexts().front(), date + " 1");
            EXPECT_EQ(log.GetRowTexts().back(), date + " 100");
            // Three rows of one message: 102 after the call.
            screen.AddMessageLogEntry(ChatMessage("one\ntwo\nthree"));
            EXPECT_EQ(log.GetRowCount(), MESSAGE_LOG_ROWS + 2);
            const std::vector<std::string> texts = log.GetRowTexts();
            EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
                      (std::vector<std::string>{date + " one", "two", "three"}));
            // Every row holds the message.
            EXPECT_EQ(log.FindRow(nullptr), nullptr);
            return;
        }
        rows.push_back(log.GetRowCount());
        if (frame == 2)
            // A message posted by the game reaches the log in the frame.
            CMessageHandler::GetInstance().PostMessage(ChatMessage("posted"));
    };
    RunFrames(4);
    // Frames 1 to 3: 101 and 100 as the frames trim, then the posted one
    // trimmed at once.
    EXPECT_EQ(rows, (std::vector<int32_t>{MESSAGE_LOG_ROWS + 1, MESSAGE_LOG_ROWS, MESSAGE_LOG_ROWS}));
    EXPECT_EQ(screen.GetMessageLog()->GetRowTexts().back(), date + " posted");
}

// A reader who has scrolled up keeps his place when rows arrive, and keeps
// seeing the same rows when the oldest goes; a reader at the end follows.
TEST_F(InGameScreenTest, TheDateAloneMakesNoMessageTakeAnotherRow)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CMessageLog& log = *screen.GetMessageLog();
    ASSERT_NE(log.GetList(), nullptr);
    for (CMessageType* type : CMessageHandler::GetInstance().GetMessageTypes())
        type->SetLog(type->GetName() == "CHATMESSAGE");
    screen.AddMessageLogEntry(ChatMessage("x"));
    CListEntry* first = log.GetList()->GetRows().back();
    auto* button = dynamic_cast<CGuiButton*>(first->GetWindow()->GetButton("messagelogbutton"));
    ASSERT_NE(button, nullptr);
    auto* font = dynamic_cast<CFont*>(m_application->GetGraphics()->FindObjectType(button->GetFontName()));
    ASSERT_NE(font, nullptr);
    const int32_t width = first->GetSize().x;
    const CDate today = GetGameState()->GetDate();
    const std::string longDate = today.ToLongText(false, GetSettings().GetTextFormat());
    const std::string shortDate = today.ToLongText(true, GetSettings().GetTextFormat());
    ASSERT_LT(shortDate.size(), longDate.size());
    // A text that fits a row after the short date but not after the long
    // one: a line holds what leaves a character's width free of the row's
    // width less its margin of 10.
    const auto fits = [&](const std::string& line) {
        return font->GetTextWidth(line) + font->GetCharWidth() <= width - 10 - 2;
    };
    std::string text;
    for (std::string next = "a"; fits(shortDate + " " + next); next += "a")
        text = next;
    ASSERT_FALSE(fits(longDate + " " + text)) << "the sample's dates differ too little";
    const int32_t before = log.GetRowCount();
    screen.AddMessageLogEntry(ChatMessage(text));
    EXPECT_EQ(log.GetRowCount(), before + 1);
    EXPECT_EQ(log.GetRowTexts().back(), shortDate + " " + text);
    // A short text keeps the long date.
    screen.AddMessageLogEntry(ChatMessage("short"));
    EXPECT_EQ(log.GetRowTexts().back(), longDate + " short");
}

TEST_F(InGameScreenTest, AScrolledReaderKeepsHisPlaceInTheMessageLog)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    screen.beforeFrame = [&](int32_t frame) {
        if (frame != 0)
            return;
        CMessageLog& log = *screen.GetMessageLog();
        ASSERT_NE(log.GetList()->GetScrollbar(), nullptr);
        constexpr int32_t FIRST = 30;
        for (int i = 0; i < FIRST; ++i)
            screen.AddMessageLogEntry(ChatMessage(std::to_string(i)));
        // The rows the list shows at once, known from its first row on.
        const int32_t shown = log.GetList()->GetVisibleRows();
        ASSERT_GT(shown, 0);
        ASSERT_LT(shown + 6, FIRST);
        // At the end: the new rows are followed.
        EXPECT_EQ(log.GetScrollValue(), FIRST - shown);
        screen.AddMessageLogEntry(ChatMessage("more"));
        EXPECT_EQ(log.GetScrollValue(), FIRST + 1 - shown);

        // Scrolled up: the place stays, also for a message of two rows.
        log.SetScrollValue(5);
        screen.AddMessageLogEntry(ChatMessage("late"));
        screen.AddMessageLogEntry(ChatMessage("one\ntwo"));
        EXPECT_EQ(log.GetScrollValue(), 5);

        // The oldest rows go: the reader's rows move up under him.
        while (log.GetRowCount() < MESSAGE_LOG_ROWS)
            screen.AddMessageLogEntry(ChatMessage("filler"));
        EXPECT_EQ(log.GetScrollValue(), 5);
        screen.AddMessageLogEntry(ChatMessage("pushes"));
        EXPECT_EQ(log.GetRowCount(), MESSAGE_LOG_ROWS);
        EXPECT_EQ(log.GetScrollValue(), 4);

        // Back at the end, the trimmed log is followed still.
        log.GetList()->ScrollToEnd();
        screen.AddMessageLogEntry(ChatMessage("last"));
        EXPECT_EQ(log.GetScrollValue() + shown, log.GetRowCount());
        EXPECT_EQ(log.GetRowTexts().back(), GetGameState()->GetDate().ToLongText(false, GetSettings().GetTextFormat()) + " last");
    };
    RunFrames(1);
}

// The wheel over the open log's rows scrolls it, and a message of the
// world (the date and a short sentence) takes a single row.
TEST_F(InGameScreenTest, TheWheelScrollsTheMessageLogWhoseMessagesTakeOneRowEach)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    guitest::CFakeMouse mouse;
    RunFrames(1);
    screen.SetContext(&mouse, m_application->GetKeyboard());
    CMessageLog& log = *screen.GetMessageLog();
    ASSERT_NE(log.GetList(), nullptr);
    for (CMessageType* type : CMessageHandler::GetInstance().GetMessageTypes())
        type->SetLog(type->GetName() == "CHATMESSAGE");
    if (!screen.IsToolpaneExpanded())
        screen.ToggleToolpane();
    const int32_t before = log.GetRowCount();
    for (int32_t i = 0; i < 30; ++i)
        screen.AddMessageLogEntry(ChatMessage("Danthal passed the law Lex mercatoria " + std::to_string(i)));
    EXPECT_EQ(log.GetRowCount(), before + 30) << "one row a message";
    // At least six rows in sight.
    EXPECT_GE(log.GetList()->GetVisibleRows(), 6);
    const int32_t end = log.GetScrollValue();
    ASSERT_GT(end, 0);
    // Over a row in sight.
    const CListEntry* row = log.GetList()->GetRows().back();
    ASSERT_TRUE(row->IsShown());
    const CButton* button = row->GetWindow()->GetButton("messagelogbutton");
    ASSERT_NE(button, nullptr);
    mouse.cursor = {button->GetScreenPosition().x + 20, button->GetScreenPosition().y + 4};
    screen.CInGameIdler::Update();
    const CMapCamera& camera = screen.GetMapCamera();
    const float height = Length(camera.GetEyePoint() - camera.GetTargetPoint());
    const auto turn = [&](int32_t notches) {
        mouse.wheel = notches;
        screen.GetInputEvents().PushBack(CGuiEvent(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL));
        screen.CInGameIdler::Update();
        mouse.wheel = 0;
    };
    turn(2);
    EXPECT_LT(log.GetScrollValue(), end) << "away from the user: the older rows";
    turn(-2);
    EXPECT_EQ(log.GetScrollValue(), end);
    EXPECT_EQ(Length(camera.GetEyePoint() - camera.GetTargetPoint()), height);
    screen.SetContext(nullptr, nullptr);
}

// A click on any row of a message answers that message; a click elsewhere
// answers nothing. A country's answer looks at the capital through the
// screen.
TEST_F(InGameScreenTest, AClickOnALogRowAnswersItsMessage)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    static std::vector<int32_t> answered;
    answered.clear();
    screen.beforeFrame = [&](int32_t frame) {
        if (frame != 0)
            return;
        CMessageLog& log = *screen.GetMessageLog();
        CMessage message = ChatMessage("one\ntwo");
        message.SetAnswer(7, [](int32_t owner, const CMessage& m) {
            answered.push_back(owner);
            EXPECT_EQ(m.GetType(), "CHATMESSAGE");
        });
        screen.AddMessageLogEntry(message);
        screen.AddMessageLogEntry(ChatMessage("plain"));
        const std::vector<CListEntry*>& rows = log.GetList()->GetRows();
        ASSERT_EQ(rows.size(), 3u);
        const auto click = [](CListEntry* row) {
            CButton* button = row->GetWindow()->GetButton("messagelogbutton");
            ASSERT_NE(button, nullptr);
            button->GetListeners().NotifyClicked(button);
        };
        click(rows[1]);
        click(rows[0]);
        click(rows[2]);
        log.OnMessageLogClick(nullptr);
        EXPECT_EQ(answered, (std::vector<int32_t>{7, 7}));

        // The world's answers reach this screen; an id that names no
        // province leaves the camera.
        EXPECT_EQ(GetGameScreen(), static_cast<IGameScreen*>(&screen));
        const CVector3 before = screen.GetMapCamera().GetTargetPoint();
        for (const int32_t id : {0, -1, 1 << 30})
            screen.CenterOnProvince(id);
        EXPECT_EQ(screen.GetMapCamera().GetTargetPoint().x, before.x);
        EXPECT_EQ(screen.GetMapCamera().GetTargetPoint().z, before.z);
    };
    RunFrames(1);
}

// While the screen runs, a character message answers by opening the family
// view of its character, and the copies kept for the screen do not pile up.
TEST_F(InGameScreenTest, ACharacterMessageOpensTheFamilyViewOfItsCharacter)
{
    PrepareGame();
    CTestInGameIdler* screen = &InstallScreen();
    const CCharacter* ruler = nullptr;
    int32_t passes = 0;
    screen->beforeFrame = [&](int32_t) {
        if (passes++ == 0) {
            const CCountry* country = GetCountryDatabase().GetCountry(GetPlayerTagIndex());
            ASSERT_NE(country, nullptr);
            ruler = country->GetMonarch().Get<CCharacter>();
            ASSERT_NE(ruler, nullptr);
            ASSERT_NE(GetCharacterMessageHandler(), nullptr);
            PostCharacterMessage(CCallbackMessage(static_cast<int32_t>(ruler->GetId().GetNumber()),
                                                  GetCharacterMessageHandler(), "OBJECTIVEACQUIRED", CTextVariables(),
                                                  country->GetTag(), CCountryTag(), 0));
            return;
        }
        EXPECT_TRUE(TakeCharacterPopups().empty());
        CMessageLog& log = *screen->GetMessageLog();
        CButton* button = nullptr;
        for (CListEntry* row : log.GetList()->GetRows())
            if (CButton* own = row->GetWindow()->GetButton("messagelogbutton");
                own != nullptr && log.FindRow(own) != nullptr &&
                log.FindRow(own)->GetMessage().GetType() == "OBJECTIVEACQUIRED")
                button = own;
        ASSERT_NE(button, nullptr);
        button->GetListeners().NotifyClicked(button);
        EXPECT_EQ(screen->dynasticViews, std::vector<CId>{ruler->GetId()});
    };
    RunFrames(2);
    EXPECT_EQ(passes, 2);
}

namespace
{
// The screen in a window of the size: the message log as the toolpane's
// button shows it, with the rows of a few messages.
class MessageLogWindowTest : public InGameScreenTest, public ::testing::WithParamInterface<CPoint>
{
protected:
    MessageLogWindowTest() { m_delayStart = true; }
};

TEST_P(MessageLogWindowTest, TheExpandedToolpaneShowsTheLogsRowsInsideTheScreen)
{
    const CPoint size = GetParam();
    std::ofstream("settings.txt") << "master_volume = -1\ngraphics = { fullScreen = no size = { x = " << size.x
                                  << " y = " << size.y << " } }\n";
    m_settings->Load("settings.txt");
    StartApplication();
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(2);
    const auto [width, height] = m_application->GetGraphics()->GetResolution();
    ASSERT_EQ(width, size.x);
    ASSERT_EQ(height, size.y);
    for (const char* text : {"The harvest is in.", "A fleet was sighted off the coast.", "The senate meets."})
        screen.AddMessageLogEntry(ChatMessage(text));
    screen.ToggleToolpane();
    RunFrames(1);
    CFixedWindow* log = screen.GetHudWindow()->GetWindow("toolpane")->GetWindow("messagelog_window");
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->IsShown());
    // The newest rows last: the three messages, after those of the start.
    const std::vector<std::string> rows = screen.GetMessageLog()->GetRowTexts();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_NE(rows.back().find("The senate meets."), std::string::npos) << rows.back();
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(true);
    ExpectScreenshot(pixels, static_cast<uint32_t>(size.x),
                     {0, static_cast<uint32_t>(size.y - 176), 420, 176},
                     "ingame_message_log_" + std::to_string(size.x) + "x" + std::to_string(size.y), 8, 40);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MessageLogWindowTest, ::testing::Values(CPoint{1280, 1024}, CPoint{1920, 1080}),
                         [](const ::testing::TestParamInfo<CPoint>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });
} // namespace

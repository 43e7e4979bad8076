// The in-game screen's message log on the sample world: posted messages
// become rows, the log keeps its last hundred rows, and a message of several
// rows shrinks an overfull log back one row a frame.
#include "ingamescreentest.h"

#include "game/interface/ingame/messagelog.h"
#include "game/state/messagehandler.h"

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
        date = GetGameState()->GetDate().ToString();
        if (frame == 0) {
            ASSERT_NE(log.GetList(), nullptr);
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

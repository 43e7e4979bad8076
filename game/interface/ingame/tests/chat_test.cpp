#include "game/interface/ingame/chat.h"

#include "engine/session/chatmessage.h"

#include <gtest/gtest.h>

TEST(ChatRulesTest, WhoSeesALine)
{
    struct SCase
    {
        const char* what;
        CCountryChatMessage line;
        const char* local;
        bool shown;
    };
    const SCase cases[] = {
        {"a line to all", CCountryChatMessage("hi", "Cato", true, {}, 1, "Aldmoor"), "Scipio", true},
        {"a recipient", CCountryChatMessage("hi", "Cato", false, {"Scipio"}, 1, "Aldmoor"), "Scipio", true},
        {"someone left out", CCountryChatMessage("hi", "Cato", false, {"Brutus"}, 1, "Aldmoor"), "Scipio", false},
        // The sender sees his own line even when he addressed nobody.
        {"the sender", CCountryChatMessage("hi", "Cato", false, {}, 1, "Aldmoor"), "Cato", true},
        {"a name differing in case", CCountryChatMessage("hi", "Cato", false, {"scipio"}, 1, "Aldmoor"), "Scipio",
         false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsChatLineForPlayer(c.line, c.local), c.shown) << c.what;
}

TEST(ChatRulesTest, TheShownTextMarksAPrivateLineWithAnAsterisk)
{
    EXPECT_EQ(CCountryChatMessage("Ave", "Cato", true, {}, 1, "Aldmoor").GetLine(), "Cato(Aldmoor): Ave");
    EXPECT_EQ(CCountryChatMessage("Ave", "Cato", false, {"Scipio"}, 1, "Aldmoor").GetLine(), "Cato(Aldmoor)*: Ave");
}

TEST(ChatRulesTest, FourPlayersGetLongEntriesFiveShortOnes)
{
    EXPECT_TRUE(UsesLongChatEntries(1));
    EXPECT_TRUE(UsesLongChatEntries(4));
    EXPECT_FALSE(UsesLongChatEntries(5));
    // A line naming every entry is for all; every shield checked leaves it private.
    EXPECT_TRUE(IsChatToAll(4, 4));
    EXPECT_FALSE(IsChatToAll(3, 4));
    EXPECT_FALSE(IsChatToAll(0, 4));
}

TEST(ChatRulesTest, RowsExpireOneAtATime)
{
    struct SCase
    {
        int32_t rows;
        double now;
        double lastChange;
        EChatExpiry expected;
    };
    const SCase cases[] = {
        // The eleventh row goes at once, whatever the time.
        {11, 100.0, 100.0, EChatExpiry::DROP_OLDEST},
        {10, 100.0, 100.0, EChatExpiry::KEEP},
        // Idle: whole seconds count, and only more than ten of them.
        {3, 110.9, 100.0, EChatExpiry::KEEP},
        {3, 111.0, 100.0, EChatExpiry::DROP_OLDEST},
        {1, 111.5, 100.0, EChatExpiry::DROP_OLDEST},
        // An empty list keeps its last change at now.
        {0, 500.0, 100.0, EChatExpiry::TOUCH},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(DecideChatExpiry(c.rows, CHAT_DISPLAY_LIMIT, c.now, c.lastChange), c.expected)
            << c.rows << " rows at " << c.now;
}

TEST(ChatRulesTest, WithoutAFontLinesBreakOnlyAtLineFeeds)
{
    EXPECT_EQ(WrapChatText(nullptr, 10, "one\ntwo three"), (std::vector<std::string>{"one", "two three"}));
    EXPECT_EQ(WrapChatText(nullptr, 10, ""), std::vector<std::string>{""});
}

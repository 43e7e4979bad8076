// Channels and chat on the lobby server, over the network: joining with and
// without a password, the members' news, lines to every member, commands,
// channels made by "/join" and their end, and the limits on what users send.
#include "game/lobby/server/tests/lobbyservertest.h"

#include "engine/script/token.h"

namespace
{
using namespace lobbytest;

class CChannelTest : public CLobbyServerTest
{
protected:
    void SetUp() override
    {
        CLobbyServerTest::SetUp();
        AddAccount("anna", "rose");
        AddAccount("bert", "oak");
        AddAccount("carl", "elm");
        StartServer();
    }
    void JoinGeneral(CScriptedClient& client)
    {
        client.Send(std::make_unique<CJoinChannelCommand>("GENERAL", client.user, "", client.name, client.password,
                                                          kChannelReceiverId));
        ASSERT_TRUE(PumpUntil([&client] { return client.Count(KEYWORD_CHANNELUSERLIST) > 0; }));
    }
    static std::vector<std::string> Changes(const CScriptedClient& client)
    {
        std::vector<std::string> changes;
        for (const auto* change : client.All<CChatUsersChangeCommand>(KEYWORD_CHATUSERSCHANGE))
            changes.push_back(change->GetUser() + (change->HasJoined() ? "+" : "-") + change->GetChannel());
        return changes;
    }
};

TEST_F(CChannelTest, JoiningTellsEveryMemberAndGivesTheNewcomerTheList)
{
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    JoinGeneral(anna);
    JoinGeneral(bert);
    ASSERT_TRUE(PumpUntil([&anna] { return anna.Count(KEYWORD_CHATUSERSCHANGE) == 2; }));
    EXPECT_EQ(Changes(anna), (std::vector<std::string>{"anna+GENERAL", "bert+GENERAL"}));
    EXPECT_EQ(Changes(bert), (std::vector<std::string>{"bert+GENERAL"}));
    // The newcomer's own news comes before the list, which ends with it.
    EXPECT_EQ(bert.received.back()->GetType(), KEYWORD_CHANNELUSERLIST);
    const auto* list = bert.All<CChannelUserListCommand>(KEYWORD_CHANNELUSERLIST).back();
    EXPECT_EQ(list->GetUsers(), (std::vector<std::string>{"anna", "bert"}));
    EXPECT_EQ(list->GetHandler(), kChannelReceiverId);

    // A second join changes nothing and sends nothing.
    const size_t before = bert.received.size();
    JoinGeneral(bert);
    Settle();
    EXPECT_EQ(bert.received.size(), before);

    // A join naming another user's id is not acted on.
    anna.Send(std::make_unique<CJoinChannelCommand>("Private", bert.user, "pw", "anna", "rose", kChannelReceiverId));
    Settle();
    EXPECT_EQ(App().FindUserByName("bert")->GetChannel()->GetName(), "GENERAL");
}

TEST_F(CChannelTest, ChatReachesEveryMemberAndCommandsOnlyTheirSender)
{
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    CScriptedClient& carl = LoggedIn("carl", "elm");
    JoinGeneral(anna);
    JoinGeneral(bert);
    Say(anna, "hello all");
    Say(anna, "/x");
    Say(carl, "nobody hears me"); // in no channel
    Say(anna, "  ");
    ASSERT_TRUE(PumpUntil([&bert] { return bert.ChatLines().size() == 2; }));
    Settle();
    EXPECT_EQ(anna.ChatLines(),
              (std::vector<std::string>{"\xA7Yanna\xA7W: hello all", "!Illegal Command!", "\xA7Yanna\xA7W: "}));
    EXPECT_EQ(bert.ChatLines(), (std::vector<std::string>{"\xA7Yanna\xA7W: hello all", "\xA7Yanna\xA7W: "}));
    EXPECT_TRUE(carl.ChatLines().empty());
    // Capitals are no join command.
    Say(bert, "/JOIN Private pw");
    ASSERT_TRUE(PumpUntil([&bert] { return bert.ChatLines().size() == 3; }));
    EXPECT_EQ(bert.ChatLines().back(), "!Illegal Command!");

    // A line longer than one token arrives cut: its sender alone is told,
    // and nothing of it reaches the channel. The longest whole line goes on.
    Say(anna, std::string(600, 'x'));
    ASSERT_TRUE(PumpUntil([&anna] { return anna.ChatLines().size() == 4; }));
    EXPECT_EQ(anna.ChatLines().back(), "!Your line is too long: it was not sent.");
    Say(anna, std::string(CToken::MaxTextLength - 1, 'y'));
    ASSERT_TRUE(PumpUntil([&bert] { return bert.ChatLines().size() == 4; }));
    EXPECT_EQ(bert.ChatLines().back().rfind("\xA7Yanna\xA7W: yyy", 0), 0u);
    EXPECT_EQ(anna.ChatLines().size(), 5u);
}

TEST_F(CChannelTest, JoinCommandsWithPasswordsAndMadeChannels)
{
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    JoinGeneral(anna);
    JoinGeneral(bert);

    Say(anna, "/j Private wrong");
    ASSERT_TRUE(PumpUntil([&anna] { return !anna.ChatLines().empty(); }));
    EXPECT_EQ(anna.ChatLines(), (std::vector<std::string>{"!Bad password, very bad."}));
    EXPECT_EQ(App().FindUserByName("anna")->GetChannel()->GetName(), "GENERAL");

    Say(anna, "/j Private pw");
    ASSERT_TRUE(PumpUntil([&bert] { return Changes(bert).size() == 2; }));
    EXPECT_EQ(Changes(bert).back(), "anna-GENERAL");
    EXPECT_EQ(App().FindUserByName("anna")->GetChannel()->GetName(), "Private");
    EXPECT_EQ(App().FindChannel("GENERAL")->GetMembers().size(), 1u);

    // A channel that does not exist is made, without its password.
    Say(bert, "/join Den secret");
    ASSERT_TRUE(PumpUntil([this] { return App().FindChannel("Den") != nullptr; }));
    EXPECT_EQ(App().FindChannel("Den")->GetPassword(), "");
    EXPECT_EQ(App().FindChannel("Den")->GetType(), 0);
    // A made channel goes with its last member; a configured one stays.
    Say(bert, "/join GENERAL");
    ASSERT_TRUE(PumpUntil([this] { return App().FindChannel("Den") == nullptr; }));
    Say(anna, "/join GENERAL");
    ASSERT_TRUE(PumpUntil([this] { return App().FindChannel("GENERAL")->GetMembers().size() == 2; }));
    EXPECT_NE(App().FindChannel("Private"), nullptr);

    // A made channel needs a name of at most 32 bytes, and there are at most 64.
    const size_t lines = anna.ChatLines().size();
    Say(anna, "/join");
    Say(anna, "/join " + std::string(33, 'n'));
    ASSERT_TRUE(PumpUntil([&anna, lines] { return anna.ChatLines().size() == lines + 2; }));
    EXPECT_EQ(anna.ChatLines().back(), "!Illegal Command!");
    for (size_t i = 0; i < CMetaserverApplication::kMaxUserChannels; ++i)
        ASSERT_NE(App().CreateUserChannel("room" + std::to_string(i)), nullptr);
    EXPECT_EQ(App().CreateUserChannel("one more"), nullptr);
}

TEST_F(CChannelTest, ALeavingUserIsTakenOutOfItsChannel)
{
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    JoinGeneral(anna);
    JoinGeneral(bert);
    bert.Disconnect();
    ASSERT_TRUE(PumpUntil([&anna] { return Changes(anna).size() == 3; }));
    EXPECT_EQ(Changes(anna).back(), "bert-GENERAL");
    EXPECT_EQ(App().FindChannel("GENERAL")->GetMembers().size(), 1u);
}
} // namespace

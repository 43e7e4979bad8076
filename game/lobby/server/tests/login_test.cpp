// Logging in to the lobby server over the network: every answer of the
// login check, the stored password form and the old forms' move to it,
// throttling, the sender check, and the ways a login ends.
#include "game/lobby/server/tests/lobbyservertest.h"

namespace
{
using namespace lobbytest;

class CLoginTest : public CLobbyServerTest
{
protected:
    void SetUp() override
    {
        CLobbyServerTest::SetUp();
        AddAccount("anna", "rose");
        AddAccount("chief", "crown", "admin");
        AddAccount("root", "crown", "administrator");
        AddAccount("staff", "quill", "vellmar");
        AddAccount("banned", "gone", "player", "ban");
        AddAccount("online", "here");
        AddAccount("solo", "solo");
        StartServer();
        // Marked logged in by hand after the start, which clears the marks.
        m_database->Query("UPDATE users SET idletime = '1' WHERE username = 'online';");
    }
};

TEST_F(CLoginTest, TheAnswersOfTheLoginCheck)
{
    struct SCase
    {
        const char* name;
        const char* password;
        int32_t result;
        int32_t type;
    };
    const SCase cases[] = {
        {"anna", "rose", LOGIN_SUCCESS, 0},
        {"chief", "crown", LOGIN_SUCCESS, 2},
        {"root", "crown", LOGIN_SUCCESS, 2}, // one test of the rights for every use
        {"staff", "quill", LOGIN_SUCCESS, 1},
        {"anna", "thorn", LOGIN_ALREADY_LOGGED_IN, 0}, // anna is logged in by now
        {"staff", "wrong", LOGIN_ALREADY_LOGGED_IN, 0},
        {"Chief", "crown", LOGIN_UNKNOWN_USER, 0},
        {"nobody", "x", LOGIN_UNKNOWN_USER, 0},
        {"banned", "gone", LOGIN_BANNED, 0},
        {"banned", "wrong", LOGIN_BANNED, 0},
        {"online", "wrong", LOGIN_ALREADY_LOGGED_IN, 0},
        {"", "x", LOGIN_UNKNOWN_USER, 0},
        {"solo", "solo", LOGIN_UNKNOWN_USER, 0}, // the offline word, even as an account
        {"a-name-of-thirty-three-characters", "x", LOGIN_UNKNOWN_USER, 0},
    };
    for (const SCase& test : cases) {
        // The failures of the cases before are not held against this one.
        App().GetThrottle() = CLoginThrottle();
        CScriptedClient& client = Connect();
        EXPECT_EQ(Login(client, test.name, test.password), test.result) << test.name << "/" << test.password;
        const CLoginResponceCommand* answer = client.All<CLoginResponceCommand>(KEYWORD_LOGINRESPONCE).back();
        EXPECT_EQ(answer->GetUserType(), test.type) << test.name;
        EXPECT_EQ(answer->GetLoginClient(), kLoginReceiverId);
        if (test.result == LOGIN_SUCCESS) {
            EXPECT_EQ(answer->GetUser(), static_cast<uint32_t>(std::stoi(Value(
                                             "SELECT id FROM users WHERE username = ?;", {test.name}))));
            // The message of the day follows, lines and all.
            ASSERT_TRUE(PumpUntil([&client] { return client.Count(KEYWORD_MOTD) == 1; }));
            EXPECT_EQ(client.received.back()->GetType(), KEYWORD_MOTD);
            EXPECT_EQ(client.All<CMotdCommand>(KEYWORD_MOTD)[0]->GetText(), "Welcome\nto the lobby");
            EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = ?;", {test.name}), "1");
        } else {
            EXPECT_EQ(answer->GetUser(), 0u);
            Settle(5);
            EXPECT_EQ(client.Count(KEYWORD_MOTD), 0u);
        }
    }
    EXPECT_EQ(App().GetUserCount(), 4u);
    EXPECT_EQ(Value("SELECT loggedin FROM quorvane_users WHERE id = (SELECT id FROM users WHERE username = 'anna');"),
              "1");
    // No digest is kept in the clear.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users WHERE password <> '';"), "0");
    EXPECT_EQ(Value("SELECT hash FROM lobby_credentials WHERE username = 'anna';").rfind("$argon2id$", 0), 0u);
}

TEST_F(CLoginTest, AnAccountInAnOldFormLogsInOnceWithItAndIsRewritten)
{
    AddAccount("plain", "tulip", "player", "normal", true);
    m_database->Query("INSERT INTO users (username, password) VALUES ('hashed', ?);", {MD5HexDigest("daisy")});
    for (const auto& [name, password] : {std::pair{"plain", "tulip"}, std::pair{"hashed", "daisy"}}) {
        CScriptedClient& client = Connect();
        EXPECT_EQ(Login(client, name, password), LOGIN_SUCCESS) << name;
        EXPECT_EQ(Value("SELECT password FROM users WHERE username = ?;", {name}), "");
        EXPECT_TRUE(VerifyPasswordHash(Value("SELECT hash FROM lobby_credentials WHERE username = ?;", {name}),
                                       MD5HexDigest(password)));
        client.Send(std::make_unique<CLogoutCommand>(client.name, client.password));
        ASSERT_TRUE(PumpUntil([this, name = std::string(name)] { return App().FindUserByName(name) == nullptr; }));
        // The emptied column opens nothing: the empty password is wrong.
        EXPECT_EQ(Login(Connect(), name, ""), LOGIN_WRONG_PASSWORD);
        EXPECT_EQ(Login(Connect(), name, password), LOGIN_SUCCESS);
    }
}

TEST_F(CLoginTest, RepeatedFailuresAreHeldOffBeforeAnyHashing)
{
    CScriptedClient& client = Connect();
    for (int i = 0; i < CLoginThrottle::kFailures; ++i)
        EXPECT_EQ(Login(client, "anna", "guess" + std::to_string(i)), LOGIN_WRONG_PASSWORD);
    // Closed for the name, whatever the password, from another connection too.
    EXPECT_EQ(Login(client, "anna", "rose"), LOGIN_LOOKUP_FAILED);
    EXPECT_EQ(Login(Connect(), "anna", "rose"), LOGIN_LOOKUP_FAILED);
    m_time += CLoginThrottle::kFirstClosing + 1.0;
    EXPECT_EQ(Login(client, "anna", "rose"), LOGIN_SUCCESS);

    // Unknown names close the address; the next closing lasts twice as long.
    CLoginThrottle throttle;
    for (int i = 0; i < CLoginThrottle::kFailures; ++i)
        throttle.RecordFailure("", 7, 0.0);
    EXPECT_TRUE(throttle.IsClosed("anyone", 7, 59.0));
    EXPECT_FALSE(throttle.IsClosed("anyone", 8, 59.0));
    EXPECT_FALSE(throttle.IsClosed("anyone", 7, 61.0));
    for (int i = 0; i < CLoginThrottle::kFailures; ++i)
        throttle.RecordFailure("", 7, 70.0);
    EXPECT_TRUE(throttle.IsClosed("anyone", 7, 70.0 + 119.0));
    EXPECT_FALSE(throttle.IsClosed("anyone", 7, 70.0 + 121.0));
}

TEST_F(CLoginTest, ADigestFromAnotherConnectionIsRefused)
{
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& thief = Connect();
    thief.Send(std::make_unique<CKeepAliveCommand>("anna", "rose"));
    thief.Send(std::make_unique<CLogoutCommand>("anna", "rose"));
    ASSERT_TRUE(PumpUntil([&thief] { return thief.Count(KEYWORD_NOTCONNECTED) == 2; }));
    EXPECT_NE(App().FindUserByName("anna"), nullptr);
    // A wrong digest from the right connection is refused the same way.
    anna.Send(std::make_unique<CKeepAliveCommand>("anna", "thorn"));
    ASSERT_TRUE(PumpUntil([&anna] { return anna.Count(KEYWORD_NOTCONNECTED) == 1; }));
    // A name nobody is logged in under gets nothing at all.
    thief.Send(std::make_unique<CKeepAliveCommand>("nobody", "x"));
    Settle();
    EXPECT_EQ(thief.Count(KEYWORD_NOTCONNECTED), 2u);
}

TEST_F(CLoginTest, ALoginEndsWithItsConnectionItsLogoutOrTenIdleMinutes)
{
    // A disconnect.
    CScriptedClient& first = LoggedIn("anna", "rose");
    first.Disconnect();
    ASSERT_TRUE(PumpUntil([this] { return App().FindUserByName("anna") == nullptr; }));
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'anna';"), "0");
    CScriptedClient& second = LoggedIn("anna", "rose");

    // A logout only of oneself.
    second.Send(std::make_unique<CLogoutCommand>("chief", "rose"));
    Settle();
    EXPECT_NE(App().FindUserByName("anna"), nullptr);
    second.Send(std::make_unique<CLogoutCommand>("anna", "rose"));
    ASSERT_TRUE(PumpUntil([this] { return App().FindUserByName("anna") == nullptr; }));

    // Idle time: a keep-alive holds the login, silence ends it.
    CScriptedClient& third = LoggedIn("anna", "rose");
    m_time += 500.0;
    third.Send(std::make_unique<CKeepAliveCommand>("anna", "rose"));
    Settle();
    m_time += 500.0;
    Settle();
    EXPECT_NE(App().FindUserByName("anna"), nullptr);
    m_time += CMetaserverApplication::kIdleTimeout;
    Settle(2);
    EXPECT_EQ(App().FindUserByName("anna"), nullptr);
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'anna';"), "0");
}

TEST_F(CLoginTest, ARestartClearsTheLoggedInMarksAndAFailedLookUpAnswersZero)
{
    LoggedIn("anna", "rose");
    m_clients.clear();
    m_host.reset();
    StartServer();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users WHERE idletime = '1';"), "0");
    EXPECT_EQ(Login(Connect(), "anna", "rose"), LOGIN_SUCCESS);

    m_database->Execute("DROP TABLE users;");
    EXPECT_EQ(Login(Connect(), "chief", "crown"), LOGIN_LOOKUP_FAILED);
}

TEST_F(CLoginTest, DamagedAndForeignMessagesAreDroppedAndTheServerGoesOn)
{
    CScriptedClient& anna = LoggedIn("anna", "rose");
    // Game data that is not Base64, and a server's own answer sent to it.
    CByteBuffer packet;
    packet.AppendString("x");
    anna.Send(std::make_unique<CLaunchCommand>(3, std::make_unique<CByteBuffer>(packet), "anna", "rose"));
    anna.Send(std::make_unique<CNotConnectedCommand>());
    anna.Send(std::make_unique<CKeepAliveCommand>("anna", "rose"));
    Settle();
    EXPECT_EQ(anna.Count(KEYWORD_NOTCONNECTED), 0u);
    EXPECT_EQ(Login(Connect(), "chief", "crown"), LOGIN_SUCCESS);
}
} // namespace

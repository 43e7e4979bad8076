// Logging in to the lobby server over the network: every answer of the
// login check, the stored password form and the old forms' move to it,
// throttling by address, the queue of password checks under a flood, the
// sender check, and the ways a login and a connection end.
#include "game/lobby/server/tests/lobbyservertest.h"

#include "engine/session/lobbyservertransport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>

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
        // The login answer names "admin" an administrator; "administrator",
        // which the listings and the rights know, is an ordinary type here.
        {"root", "crown", LOGIN_SUCCESS, 0},
        {"staff", "quill", LOGIN_SUCCESS, 1},
        // Who is logged in is told only to one who gives the password.
        {"anna", "thorn", LOGIN_WRONG_PASSWORD, 0},
        {"anna", "rose", LOGIN_ALREADY_LOGGED_IN, 0},
        {"staff", "wrong", LOGIN_WRONG_PASSWORD, 0},
        {"Chief", "crown", LOGIN_UNKNOWN_USER, 0},
        {"nobody", "x", LOGIN_UNKNOWN_USER, 0},
        {"banned", "gone", LOGIN_BANNED, 0},
        {"banned", "wrong", LOGIN_BANNED, 0},
        {"online", "wrong", LOGIN_WRONG_PASSWORD, 0},
        {"online", "here", LOGIN_ALREADY_LOGGED_IN, 0},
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

TEST_F(CLoginTest, FailuresCloseTheAddressOrTheNameAtThatAddressButNeverTheNameElsewhere)
{
    struct SStep
    {
        const char* name;
        const char* password;
        const char* from;
        int32_t result;
        double advance = 0.0; // the server's clock moves on before the step
    };
    const auto wrong = [](const char* name, const char* from, int32_t times) {
        return std::vector<SStep>(static_cast<size_t>(times), SStep{name, "guess", from, LOGIN_WRONG_PASSWORD});
    };
    const auto join = [](std::vector<SStep> steps, const std::vector<SStep>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    struct SCase
    {
        const char* what;
        std::vector<SStep> steps;
    };
    const SCase cases[] = {
        {"five wrong passwords close the name at that address only",
         join(wrong("anna", "127.0.0.2", CLoginThrottle::kFailures),
              {{"anna", "rose", "127.0.0.2", LOGIN_LOOKUP_FAILED},
               {"anna", "rose", "127.0.0.3", LOGIN_SUCCESS},
               {"chief", "crown", "127.0.0.2", LOGIN_SUCCESS}})},
        {"the closing ends, and the next one lasts twice as long",
         join(join(wrong("anna", "127.0.0.2", CLoginThrottle::kFailures),
                   {{"anna", "rose", "127.0.0.2", LOGIN_LOOKUP_FAILED, CLoginThrottle::kFirstClosing - 1.0},
                    {"anna", "guess", "127.0.0.2", LOGIN_WRONG_PASSWORD, 2.0}}),
              join(wrong("anna", "127.0.0.2", CLoginThrottle::kFailures - 1),
                   {{"anna", "rose", "127.0.0.2", LOGIN_LOOKUP_FAILED, 2.0 * CLoginThrottle::kFirstClosing - 1.0},
                    {"anna", "rose", "127.0.0.2", LOGIN_SUCCESS, 2.0}}))},
        {"failures over several names keep each name open",
         join(wrong("anna", "127.0.0.2", CLoginThrottle::kFailures - 1),
              join(wrong("chief", "127.0.0.2", CLoginThrottle::kFailures - 1),
                   {{"anna", "rose", "127.0.0.2", LOGIN_SUCCESS}, {"chief", "crown", "127.0.0.2", LOGIN_SUCCESS}}))},
        {"many failures close the address for every name",
         join(std::vector<SStep>(CLoginThrottle::kAddressFailures, SStep{"nobody", "x", "127.0.0.2", LOGIN_UNKNOWN_USER}),
              {{"anna", "rose", "127.0.0.2", LOGIN_LOOKUP_FAILED}, {"anna", "rose", "127.0.0.3", LOGIN_SUCCESS}})},
    };
    // The clock moves on by minutes here: connections keep their slots.
    m_host->SetLoginGrace(1e9);
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        m_clients.clear();
        App().GetThrottle() = CLoginThrottle();
        for (const std::string name : {"anna", "chief"})
            App().Logout(App().FindUserByName(name));
        std::map<std::string, CScriptedClient*> clients;
        for (const SStep& step : test.steps) {
            m_time += step.advance;
            CScriptedClient*& client = clients[step.from];
            if (client == nullptr)
                client = &Connect(step.from);
            EXPECT_EQ(Login(*client, step.name, step.password), step.result) << step.name << " from " << step.from;
        }
        // Each address was told apart.
        for (const auto& [from, client] : clients)
            if (CMetaserverUser* user = App().FindUserByName(client->name))
                EXPECT_EQ(FormatMetaserverAddress(user->GetAddress()), from);
    }

    // Records no longer counted are dropped.
    CFailureThrottle<uint32_t> throttle(2);
    throttle.RecordFailure(7, 0.0);
    throttle.RecordFailure(8, 0.0);
    throttle.RecordFailure(8, 0.0);
    throttle.Prune(CFailureThrottle<uint32_t>::kWindow);
    EXPECT_EQ(throttle.GetRecordCount(), 1u);
    throttle.Prune(CFailureThrottle<uint32_t>::kWindow + CFailureThrottle<uint32_t>::kFirstClosing);
    EXPECT_EQ(throttle.GetRecordCount(), 0u);
}

TEST_F(CLoginTest, UnderAFloodOfLoginsTheServerAnswersEveryoneAndChecksAQuietAddressFirst)
{
    CScriptedClient& chief = LoggedIn("chief", "crown");
    // One check a second of the server's clock, which stands still until
    // the test moves it; this second's goes to root.
    CLoginQueue& queue = App().GetLoginQueue();
    queue.SetRate(1.0);
    EXPECT_EQ(Login(Connect("127.0.0.4"), "root", "crown"), LOGIN_SUCCESS);
    std::vector<CScriptedClient*> flood;
    for (int i = 0; i < 8; ++i)
        flood.push_back(&Connect("127.0.0." + std::to_string(10 + i)));
    // Each flooding address sends three logins at once: one waits for its
    // check, the others are refused at once, before anything is hashed.
    for (CScriptedClient* client : flood)
        for (int i = 0; i < 3; ++i)
            client->Send(std::make_unique<CRequestLoginCommand>("anna", "guess", kLoginReceiverId));
    const auto answers = [](const CScriptedClient& client, int32_t result) {
        const auto all = client.All<CLoginResponceCommand>(KEYWORD_LOGINRESPONCE);
        return std::count_if(all.begin(), all.end(),
                             [result](const CLoginResponceCommand* answer) { return answer->GetResult() == result; });
    };
    const auto floodAnswers = [&flood, &answers](int32_t result) {
        int64_t count = 0;
        for (const CScriptedClient* client : flood)
            count += answers(*client, result);
        return count;
    };
    ASSERT_TRUE(PumpUntil([&] { return floodAnswers(LOGIN_LOOKUP_FAILED) == 16 && queue.GetWaitingCount() == 8; }));
    // The server answers everything else meanwhile.
    chief.Send(std::make_unique<CRequestCommand>(1, "chief", "crown"));
    ASSERT_TRUE(PumpUntil([&chief] { return chief.Count(KEYWORD_CHANNELLISTREPLY) == 1; }));

    // A login from an address that asked once goes before those that asked
    // three times, though they came first.
    CScriptedClient& owner = Connect("127.0.0.3");
    owner.Send(std::make_unique<CRequestLoginCommand>("anna", "rose", kLoginReceiverId));
    ASSERT_TRUE(PumpUntil([&queue] { return queue.GetWaitingCount() == 9; }));
    m_time += 1.0;
    ASSERT_TRUE(PumpUntil([&] { return answers(owner, LOGIN_SUCCESS) == 1; }));
    EXPECT_EQ(queue.GetWaitingCount(), 8u);
    EXPECT_EQ(floodAnswers(LOGIN_WRONG_PASSWORD), 0);

    // The flood has waited too long: each login is answered, refused.
    m_time += CLoginQueue::kMaxWait;
    ASSERT_TRUE(PumpUntil([&] { return floodAnswers(LOGIN_LOOKUP_FAILED) == 24; }));
    EXPECT_EQ(queue.GetWaitingCount(), 0u);
    EXPECT_EQ(floodAnswers(LOGIN_WRONG_PASSWORD), 0);

    // A connection that goes takes its waiting login with it.
    m_time += 1.0;
    CScriptedClient& checked = Connect("127.0.0.6");
    CScriptedClient& waiting = Connect("127.0.0.5");
    checked.Send(std::make_unique<CRequestLoginCommand>("staff", "quill", kLoginReceiverId));
    waiting.Send(std::make_unique<CRequestLoginCommand>("online", "here", kLoginReceiverId));
    ASSERT_TRUE(PumpUntil([&] { return answers(checked, LOGIN_SUCCESS) == 1 && queue.GetWaitingCount() == 1; }));
    waiting.Disconnect();
    ASSERT_TRUE(PumpUntil([&queue] { return queue.GetWaitingCount() == 0; }));
    m_time += 1.0;
    Settle();
    EXPECT_EQ(waiting.Count(KEYWORD_LOGINRESPONCE), 0u);
}

// The flood of a hostile user at the real cost of the hashes and on the real
// clock: 64 addresses send logins with wrong passwords for 6 seconds, and
// the owner of an account logs in 2 seconds into it. Run by hand (it takes
// its seconds); it prints how long the owner waited.
TEST_F(CLoginTest, DISABLED_AFloodFromSixtyFourAddressesAtTheRealCost)
{
    SetPasswordHashCheap(false);
    m_database->Query("UPDATE lobby_credentials SET hash = ? WHERE username = 'anna';",
                      {MakePasswordHash(MD5HexDigest("rose"))});
    m_database->Query("UPDATE lobby_credentials SET hash = ? WHERE username = 'chief';",
                      {MakePasswordHash(MD5HexDigest("crown"))});
    App().GetLoginQueue().SetRate(CLoginQueue::kDefaultRate);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::vector<CScriptedClient*> flood;
    for (int i = 0; i < 64; ++i)
        flood.push_back(&Connect("127.0.0." + std::to_string(10 + i)));
    CScriptedClient& owner = Connect("127.0.0.2");
    const auto begin = std::chrono::steady_clock::now();
    const auto since = [&begin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
    double sent = -1.0;
    double answered = -1.0;
    int64_t floodLogins = 0;
    while (since() < 6.0 || answered < 0.0) {
        if (since() > 60.0)
            break;
        m_time = 1000.0 + elapsed();
        if (since() < 6.0) {
            for (CScriptedClient* client : flood) {
                client->Send(std::make_unique<CRequestLoginCommand>("anna", "guess", kLoginReceiverId));
                ++floodLogins;
            }
        }
        if (sent < 0.0 && since() >= 2.0) {
            owner.Send(std::make_unique<CRequestLoginCommand>("chief", "crown", kLoginReceiverId));
            sent = since();
        }
        Pump();
        if (answered < 0.0 && owner.Count(KEYWORD_LOGINRESPONCE) > 0)
            answered = since();
    }
    size_t floodAnswers = 0;
    for (const CScriptedClient* client : flood)
        floodAnswers += client->Count(KEYWORD_LOGINRESPONCE);
    ASSERT_GE(answered, 0.0);
    std::printf("flood: %lld logins sent, %zu answered; the owner's login answered %s after %.3f s\n",
                static_cast<long long>(floodLogins), floodAnswers,
                owner.All<CLoginResponceCommand>(KEYWORD_LOGINRESPONCE)[0]->GetResult() == LOGIN_SUCCESS ? "(logged in)"
                                                                                                      : "(refused)",
                answered - sent);
    SetPasswordHashCheap(true);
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

TEST_F(CLoginTest, AConnectionWithoutALoginIsDroppedAfterItsGrace)
{
    m_host->SetLoginGrace(30.0);
    auto& transport = dynamic_cast<CMetaserverTransport&>(m_host->GetSession().GetTransport());
    Connect("127.0.0.2");
    CScriptedClient& anna = LoggedIn("anna", "rose");
    Settle(5);
    ASSERT_EQ(transport.GetConnections().size(), 2u);
    m_time += 29.0;
    Settle(5);
    EXPECT_EQ(transport.GetConnections().size(), 2u);
    m_time += 2.0;
    ASSERT_TRUE(PumpUntil([&transport] { return transport.GetConnections().size() == 1; }));
    EXPECT_NE(App().FindUserByName("anna"), nullptr);
    // After a logout the grace starts again.
    anna.Send(std::make_unique<CLogoutCommand>("anna", "rose"));
    ASSERT_TRUE(PumpUntil([this] { return App().FindUserByName("anna") == nullptr; }));
    Settle(5);
    m_time += 29.0;
    Settle(5);
    EXPECT_EQ(transport.GetConnections().size(), 1u);
    m_time += 2.0;
    ASSERT_TRUE(PumpUntil([&transport] { return transport.GetConnections().empty(); }));
}

TEST_F(CLoginTest, ASecondServerOnATakenPortRefusesToStart)
{
    CMetaserverSettings taken;
    taken.Load(std::string(TARN_DATA_DIR) + "/lobby/settings.txt");
    taken.SetPort(m_host->GetPort());
    try {
        CMetaserverHost second(taken, *m_database, "");
        ADD_FAILURE() << "a second server started on port " << second.GetPort();
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("port " + std::to_string(m_host->GetPort())), std::string::npos)
            << error.what();
    }
    // The first one serves on.
    EXPECT_EQ(Login(Connect(), "anna", "rose"), LOGIN_SUCCESS);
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

// The lobby server's list requests, the rights they need, names that look
// like SQL, and the server's other configuration (the service's own account
// table with a salt).
#include "game/lobby/server/tests/lobbyservertest.h"

namespace
{
using namespace lobbytest;

// Adds one helper to the lobby fixture that turns the exchange of a request and its reply into a
// plain call, so a test can check the reply as a typed command.
class CRequestTest : public CLobbyServerTest
{
protected:
    // Sends a list request under the client's own name and password and pumps until one more
    // answer of the given type has arrived. The result is null when the pump gives up first, so
    // callers assert on it before reading it.
    template <typename T>
    const T* Ask(CScriptedClient& client, int32_t kind, int32_t answerType)
    {
        // Counted before sending, so that an older answer of the same type cannot pass for the new
        // one. A client that already holds one game list waits here until it has two.
        const size_t before = client.Count(answerType);
        client.Send(std::make_unique<CRequestCommand>(kind, client.name, client.password));
        if (!PumpUntil([&client, before, answerType] { return client.Count(answerType) > before; }))
            return nullptr;
        return client.All<T>(answerType).back();
    }
};

TEST_F(CRequestTest, ChannelsAndAnnouncedGames)
{
    AddAccount("anna", "rose");
    AddAccount("bert", "oak");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");

    const auto* channels = Ask<CChannelListReplyCommand>(anna, 1, KEYWORD_CHANNELLISTREPLY);
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(channels->GetChannels().size(), 2u);
    EXPECT_EQ(channels->GetChannels()[1]->GetName(), "Private");
    EXPECT_EQ(channels->GetChannels()[1]->GetPassword(), "");

    auto open = std::make_unique<CMetaserverGame>(1, 0, 1638, "open", "bert", true, "", CMetaserverDate());
    auto locked = std::make_unique<CMetaserverGame>(1, 0, 1638, "locked", "anna", true, "key", CMetaserverDate());
    App().AddGame(std::move(open));
    App().AddGame(std::move(locked));
    // Clients see only that a game has a password, its creator too.
    for (auto [client, password] : {std::pair{&anna, "*"}, std::pair{&bert, "*"}}) {
        // Both clients expect the same masked list: anna made "locked" and still gets "*" for it,
        // while an open game shows an empty password.
        const auto* list = Ask<CGameListCommand>(*client, 2, KEYWORD_GAMELIST);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetGames().size(), 2u);
        // Announced games come with list type 1; the sender's stored games, request 4, come with 0
        // in the same command.
        EXPECT_EQ(list->GetListType(), 1);
        EXPECT_EQ(list->GetGames()[0]->GetPassword(), "");
        EXPECT_EQ(list->GetGames()[1]->GetPassword(), password);
    }
    // The mask belongs to the list that is sent. The server's own game must keep the real
    // password.
    EXPECT_EQ(App().FindGameByCreator("anna")->GetPassword(), "key");

    // Kinds outside 1 to 6 get nothing.
    const size_t before = anna.received.size();
    // 7 and 0 lie just past either end of the valid range.
    anna.Send(std::make_unique<CRequestCommand>(7, "anna", "rose"));
    anna.Send(std::make_unique<CRequestCommand>(0, "anna", "rose"));
    // There is no answer to wait for, so the server is given time to work. Comparing the count of
    // everything received then catches a reply of any type.
    Settle();
    EXPECT_EQ(anna.received.size(), before);
}

TEST_F(CRequestTest, TheUserListIsForAdministratorsOnly)
{
    AddAccount("anna", "rose");
    // Only the exact word "administrator" gives type 2 in this configuration. "Administrator" and
    // "admin" below are both expected to come out as 0.
    AddAccount("root", "crown", "administrator");
    AddAccount("Boss", "x", "Administrator");
    AddAccount("chief", "x", "admin");
    AddAccount("banned", "x", "player", "ban");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    anna.Send(std::make_unique<CRequestCommand>(3, "anna", "rose"));
    Settle();
    EXPECT_EQ(anna.Count(KEYWORD_ALLUSERLIST), 0u);

    CScriptedClient& root = LoggedIn("root", "crown");
    const auto* list = Ask<CAllUserListCommand>(root, 3, KEYWORD_ALLUSERLIST);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetListType(), 0);
    std::vector<std::string> rows;
    // Each user becomes one line of text: name, type, then a mark for each state that applies. A
    // score of -1 means the user has no ladder entry, so "banned 0 ban" is a banned player who is
    // offline and off the ladder.
    for (const auto& user : list->GetUsers())
        rows.push_back(user->GetName() + " " + std::to_string(user->GetType()) + (user->IsLoggedIn() ? " in" : "") +
                       (user->GetStatus() == 1 ? " ban" : "") + (user->GetScore() == -1 ? "" : " ladder"));
    EXPECT_EQ(rows, (std::vector<std::string>{"anna 0 in", "root 2 in", "Boss 0", "chief 0", "banned 0 ban"}));
}

TEST_F(CRequestTest, TheLadderAnswersTheTwentyBest)
{
    AddAccount("anna", "rose");
    // With anna these make 35 accounts, one for each ladder row inserted below.
    for (int i = 0; i < 34; ++i)
        AddAccount("p" + std::to_string(i), "x");
    StartServer();
    // Row 1 goes with anna, the first account added, and gets the top score. The others get 900 +
    // i, so they run from 902 to 935 and the best rows after hers are the last ones inserted.
    for (int i = 1; i <= 35; ++i)
        m_database->Query("INSERT INTO quorvane_ladder VALUES (?, 3, 2, 1, 1, 0, ?);",
                          {std::to_string(i), i == 1 ? "1012.9" : std::to_string(900 + i)});
    CScriptedClient& anna = LoggedIn("anna", "rose");
    const auto* ladder = Ask<CAllUserListCommand>(anna, 6, KEYWORD_ALLUSERLIST);
    ASSERT_NE(ladder, nullptr);
    // The ladder travels in the same command as the full user list; list type 1 tells it from that
    // list's 0.
    EXPECT_EQ(ladder->GetListType(), 1);
    ASSERT_EQ(ladder->GetUsers().size(), 20u);
    const CMetaserverUserInfo& best = *ladder->GetUsers()[0];
    EXPECT_EQ(best.GetName(), "anna");
    // The stored 1012.9 is cut to 1012, not rounded to 1013.
    EXPECT_EQ(best.GetScore(), 1012);
    EXPECT_EQ(best.GetRank(), 1);
    EXPECT_EQ(best.GetStarted(), 3);
    EXPECT_EQ(best.GetFinished(), 2);
    EXPECT_EQ(best.GetWon(), 1);
    EXPECT_EQ(best.GetLost(), 1);
    // Second place is row 35, with 900 + 35.
    EXPECT_EQ(ladder->GetUsers()[1]->GetScore(), 935);
    EXPECT_EQ(ladder->GetUsers()[19]->GetRank(), 20);
}

TEST_F(CRequestTest, OwnStoredGamesAndGamesTheSenderIsIn)
{
    AddAccount("anna", "rose");
    StartServer();
    // The columns are name, status, type and date. The insert below takes the date before the
    // type, which is why it binds row[3] ahead of row[2].
    const char* rows[][4] = {{"first", "SAVED", "QUORVANE_NORMAL", "2001-02-03 04:05"},
                             {"cup", "FINNISHED", "QUORVANE_TOURNY", "2002-02-03 04:05"},
                             {"second", "SAVED", "QUORVANE_NORMAL", "2003-02-03 04:05"},
                             {"done", "FINNISHED", "QUORVANE_NORMAL", "2004-02-03 04:05"}};
    for (const auto& row : rows)
        m_database->Query("INSERT INTO created_quorvane_games (name, creator, status, ladder, password, datetime, type) "
                          "VALUES (?, 'anna', ?, 1, '', ?, ?);",
                          {row[0], row[1], row[3], row[2]});
    CScriptedClient& anna = LoggedIn("anna", "rose");
    const auto* own = Ask<CGameListCommand>(anna, 4, KEYWORD_GAMELIST);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetListType(), 0);
    std::vector<std::string> games;
    for (const auto& game : own->GetGames())
        games.push_back(game->GetName() + " " + std::to_string(game->GetStatus()) + " " + game->GetDateText());
    // Saved games come first with status 3, then the finished tournament with status 2. "cup"
    // stands last although its date falls between the other two, so the list is not in date order
    // as a whole. "done", a finished normal game, is left out.
    EXPECT_EQ(games, (std::vector<std::string>{"first 3 2001-02-03 04:05", "second 3 2003-02-03 04:05",
                                               "cup 2 2002-02-03 04:05"}));

    // Entered in game 2, whose creator has it announced under that identity.
    m_database->Query("INSERT INTO users_in_quorvanegames VALUES (?, 2);", {std::to_string(anna.user)});
    auto announced = std::make_unique<CMetaserverGame>(1, 0, 1638, "cup", "anna", true, "", CMetaserverDate());
    // This number ties the announced game to the row just inserted for anna; it is also the place
    // of "cup" among the stored games.
    announced->SetIdentity(2);
    App().AddGame(std::move(announced));
    const auto* entered = Ask<CGameListCommand>(anna, 5, KEYWORD_GAMELIST);
    ASSERT_NE(entered, nullptr);
    ASSERT_EQ(entered->GetGames().size(), 1u);
    EXPECT_EQ(entered->GetGames()[0]->GetIdentity(), 2);
}

TEST_F(CRequestTest, NamesThatLookLikeStatementsAreStoredAsTheyAre)
{
    // The quotes would end a string literal if the name were pasted into a statement, and the rest
    // would then run as SQL.
    const std::string name = "o'k\"; DROP TABLE users;--";
    AddAccount(name, "pw");
    StartServer();
    CScriptedClient& odd = LoggedIn(name, "pw");
    // The row is found by the idletime value expected of a logged-in user, so the test's own
    // statement need not contain the name.
    EXPECT_EQ(Value("SELECT username FROM users WHERE idletime = '1';"), name);
    Say(odd, "/join a'b");
    ASSERT_TRUE(PumpUntil([this] { return App().FindChannel("a'b") != nullptr; }));
    odd.Send(std::make_unique<CLogoutCommand>(name, "pw"));
    ASSERT_TRUE(PumpUntil([this, name] { return App().FindUserByName(name) == nullptr; }));
    // A count of 1 shows that the table still exists and the account outlived login, joining a
    // channel and logout.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users;"), "1");
}

TEST_F(CRequestTest, TheOtherConfigurationReadsTheServicesOwnAccounts)
{
    // The game word becomes part of the table names, here tarn_users and created_tarn_games, so it
    // is set and both tables are created before the server starts.
    m_settings.SetGameName("tarn");
    m_database->Execute("CREATE TABLE tarn_users (id INTEGER PRIMARY KEY, a, b, c, d, username TEXT, password TEXT, "
                        "type TEXT, status TEXT, idletime TEXT, salt TEXT, loggedin INTEGER DEFAULT 0, "
                        "joined_games INTEGER DEFAULT 0, started_games INTEGER DEFAULT 0);"
                        "CREATE TABLE created_tarn_games (id INTEGER PRIMARY KEY, name, creator, status, password, "
                        "datetime);");
    const std::string digest = MD5HexDigest("rose");
    // The stored form is the digest of the password's digest with the salt appended, so the inner
    // digest has to be made first.
    m_database->Query("INSERT INTO tarn_users (username, password, type, status, idletime, salt) "
                      "VALUES ('anna', ?, 'admin', 'normal', '1', 'pepper');",
                      {MD5HexDigest(digest + "pepper")});
    m_database->Query("INSERT INTO tarn_users (username, password, type, status, idletime, salt) "
                      "VALUES ('bert', ?, 'player', 'normal', '0', 'pepper');",
                      {MD5HexDigest(digest)}); // unsalted: the wrong form here
    m_database->Query("INSERT INTO created_tarn_games (name, creator, status, password, datetime) "
                      "VALUES ('saved', 'anna', 'SAVED', 'pw', '2001-02-03 04:05');");
    StartServer();
    // The row was inserted with '1'; starting the server must reset it.
    EXPECT_EQ(Value("SELECT idletime FROM tarn_users WHERE username = 'anna';"), "0");
    EXPECT_EQ(Login(Connect(), "bert", "rose"), LOGIN_WRONG_PASSWORD);
    CScriptedClient& anna = Connect();
    EXPECT_EQ(Login(anna, "anna", "rose"), LOGIN_SUCCESS);
    // "admin" gives type 2 here, whereas the default configuration gives it 0.
    EXPECT_EQ(anna.All<CLoginResponceCommand>(KEYWORD_LOGINRESPONCE).back()->GetUserType(), 2);
    EXPECT_EQ(Value("SELECT loggedin FROM tarn_users WHERE username = 'anna';"), "1");
    // A successful login empties the stored password. The requests below must still be answered
    // after that.
    EXPECT_EQ(Value("SELECT password FROM tarn_users WHERE username = 'anna';"), "");
    const auto* own = Ask<CGameListCommand>(anna, 4, KEYWORD_GAMELIST);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->GetGames().size(), 1u);
    EXPECT_EQ(own->GetGames()[0]->GetPassword(), "*");
    // This games table has no ladder column, so its games are reported as not being ladder games.
    EXPECT_FALSE(own->GetGames()[0]->IsLadder());
    const auto* users = Ask<CAllUserListCommand>(anna, 3, KEYWORD_ALLUSERLIST);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->GetUsers().size(), 2u);
}

TEST(CMetaserverSettingsTest, TheGameWordMustBeAPlainName)
{
    for (const char* good : {"quorvane", "tarn_2", "A"})
        EXPECT_TRUE(CMetaserverSettings::IsValidGameName(good)) << good;
    // Table names cannot be bound as statement parameters, so the word itself is restricted: not
    // empty, no leading digit, no punctuation but the underscore, and a limited length, which the
    // last entry exceeds with 34 characters.
    for (const char* bad : {"", "2tarn", "x; DROP TABLE users", "tarn-games", "a123456789012345678901234567890123"})
        EXPECT_FALSE(CMetaserverSettings::IsValidGameName(bad)) << bad;
    CMetaserverSettings defaults;
    EXPECT_EQ(defaults.GetPort(), 1635);
    EXPECT_TRUE(defaults.IsDefaultConfiguration());
}

TEST(CQueryResultTest, ValuesOutsideTheRowsAreEmptyAndAnEmptyStatementRunsNothing)
{
    CDatabase database(":memory:");
    // A blank statement gives an empty result instead of an exception.
    EXPECT_TRUE(database.Query("   ").IsEmpty());
    database.Execute("CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (1, NULL);");
    const CQueryResult result = database.Query("SELECT * FROM t WHERE a = ?;", {"1"});
    EXPECT_EQ(result.GetValue(0, 0), "1");
    // Column 1 holds NULL, which reads as the same empty text as a column or row out of range.
    // Callers cannot tell these cases apart by the value.
    EXPECT_EQ(result.GetValue(0, 1), "");
    EXPECT_EQ(result.GetValue(0, 2), "");
    EXPECT_EQ(result.GetValue(-1, 0), "");
    EXPECT_EQ(result.GetValue(1, 0), "");
    EXPECT_TRUE(result.GetRow(3).empty());
    EXPECT_THROW(database.Query("SELECT * FROM missing;"), CDatabaseException);
    // A placeholder without a value must throw; SQLite by itself would treat it as NULL and simply
    // match no row.
    EXPECT_THROW(database.Query("SELECT * FROM t WHERE a = ?;"), CDatabaseException);
    // A handler's statements stand or fall together.
    try {
        // The second insert throws before Commit is reached, so the transaction is destroyed on
        // leaving the block and must take the row (2, 2) back. Only the first row is left to
        // count.
        CDatabaseTransaction transaction(database);
        database.Query("INSERT INTO t VALUES (2, 2);");
        database.Query("INSERT INTO missing VALUES (3);");
        transaction.Commit();
    } catch (const CDatabaseException&) {
    }
    EXPECT_EQ(database.Query("SELECT COUNT(*) FROM t;").GetValue(0, 0), "1");
}
} // namespace

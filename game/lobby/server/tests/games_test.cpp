// The lobby server's games: announcing and joining, the launch, status
// reports and the ladder, stored games, the owner change, the user search
// and the ban, the in-game login, and who may do each.
#include "game/lobby/server/laddercalculator.h"
#include "game/lobby/server/tests/lobbyservertest.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace lobbytest;

// Drives the server through scripted clients: a helper sends a command, then pumps until the
// expected answer or state appears, or settles for a while when there is no answer to wait for.
// The tests then compare the server's registry, read through App(), with the database rows, read
// through Value() and Ladder().
class CGameServerTest : public CLobbyServerTest
{
protected:
    // Announces a new game of the client's; the identity the server gave it
    // (0 when no answer came). The answer's copy in the inbox is a default
    // one, so the record is read where the server registered it.
    int32_t Announce(CScriptedClient& host, const std::string& name, const std::string& password = "",
                     bool ladder = true)
    {
        // The count taken before sending tells this answer from earlier ones: a client that has
        // announced once already holds 1, so the wait ends at 2.
        const size_t before = host.Count(KEYWORD_ANNOUNCEDONE);
        CMetaserverGame game(1, 0, 4000, name, host.name, ladder, password, CMetaserverDate{1999, 1, 1, 0, 0});
        host.Send(std::make_unique<CAnnounceCommand>(game, host.name, host.password));
        if (!PumpUntil([&host, before] { return host.Count(KEYWORD_ANNOUNCEDONE) > before; }))
            return 0;
        // A creator has one registered game, the latest announced, so after a second announcement
        // this gives the second identity.
        const CMetaserverGame* registered = App().FindGameByCreator(host.name);
        return registered != nullptr ? registered->GetIdentity() : 0;
    }
    // The same command joins or, with joined false, leaves. Nothing is awaited here, so callers
    // pump until the player list shows the change or settle when they expect none.
    void Join(CScriptedClient& player, const std::string& creator, const std::string& gamePassword = "",
              bool joined = true)
    {
        player.Send(std::make_unique<CJoinGameCommand>(creator, player.name, joined, gamePassword, player.password));
    }
    // The registered players, the host included. A creator without a game gives an empty list, so
    // a wait on the size simply goes on instead of failing on a null pointer.
    std::vector<std::string> Players(const std::string& creator)
    {
        const CMetaserverGame* game = App().FindGameByCreator(creator);
        return game != nullptr ? game->GetPlayers() : std::vector<std::string>{};
    }
    // Returns false when no further launch answer arrives within the wait, which is how a test
    // sees a refused launch. The limit is given explicitly because the refused case always uses it
    // up.
    bool Launch(CScriptedClient& host, int32_t identity, std::unique_ptr<CByteBuffer> data = nullptr)
    {
        const size_t before = host.Count(KEYWORD_GAMELAUNCHED);
        host.Send(std::make_unique<CLaunchCommand>(identity, std::move(data), host.name, host.password));
        return PumpUntil([&host, before] { return host.Count(KEYWORD_GAMELAUNCHED) > before; }, 1500);
    }
    void Report(CScriptedClient& host, int32_t identity, int32_t status, const std::string& winner = "",
                std::vector<std::string> drawers = {})
    {
        host.Send(std::make_unique<CUpdateGameStatusCommand>(identity, status, winner, std::move(drawers), host.name,
                                                             host.password));
        // A status report is not awaited through an answer, so the server gets a short while to
        // work it off before the caller reads the database.
        Settle(20);
    }
    // One user's ladder row as text, the values parted by spaces: 5 started games and nothing else
    // read "5 0 0 0 0". The tests expect an empty text for a user without a row. The column list
    // is pasted into the statement, since names of columns cannot be bound, while the user name is
    // bound.
    std::string Ladder(const std::string& name, const char* columns = "started, finnished, won, lost, draw")
    {
        const CQueryResult row = m_database->Query(std::string("SELECT ") + columns +
                                                       " FROM quorvane_ladder, users WHERE user = users.id AND "
                                                       "username = ?;",
                                                   {name});
        std::string text;
        for (const std::string& value : row.GetRow(0))
            text += (text.empty() ? "" : " ") + value;
        return text;
    }
    // Anna hosts a ladder game that Bert and Carl join; its identity.
    int32_t GameOfThree(CScriptedClient& anna, CScriptedClient& bert, CScriptedClient& carl)
    {
        const int32_t identity = Announce(anna, "A's Game");
        Join(bert, "anna");
        Join(carl, "anna");
        // The host counts as a player from the announcement on, so two joins make three. Waiting
        // here matters because a launch right after it must find both guests in the game.
        EXPECT_TRUE(PumpUntil([this] { return Players("anna").size() == 3; }));
        return identity;
    }
};

TEST_F(CGameServerTest, AnnouncementsAreStoredAndRegisteredInTheCreatorsOwnName)
{
    AddAccount("anna", "rose");
    AddAccount("bert", "oak");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");

    // Players named in an announcement are not taken over: they join.
    CMetaserverGame offered(1, 0, 4000, "A's Game", "anna", true, "", CMetaserverDate{1999, 1, 1, 0, 0});
    offered.AddPlayer("bert");
    anna.Send(std::make_unique<CAnnounceCommand>(offered, "anna", "rose"));
    ASSERT_TRUE(PumpUntil([&anna] { return anna.Count(KEYWORD_ANNOUNCEDONE) == 1; }));
    const CMetaserverGame& done = *App().FindGameByCreator("anna");
    // Copied out, because the second announcement below replaces the registered game that the
    // reference points to.
    const int32_t first = done.GetIdentity();
    // The doubled quote is SQL's way to write the apostrophe in the name.
    EXPECT_EQ(std::to_string(first), Value("SELECT id FROM created_quorvane_games WHERE name = 'A''s Game';"));
    EXPECT_EQ(done.GetPort(), 1638);
    // The announcement's own address is not taken over: the registered game has the one the server
    // knows for Anna's connection.
    EXPECT_EQ(done.GetAddress(), App().FindUserByName("anna")->GetAddress());
    // The date sent was 1999, so a year this late shows that the server stamps the game with its
    // own clock.
    EXPECT_GE(done.GetDate().year, 2024);
    EXPECT_EQ(Players("anna"), std::vector<std::string>{"anna"});
    // Three columns run together: the status "created", the ladder flag 1 and the type.
    EXPECT_EQ(Value("SELECT status || ladder || type FROM created_quorvane_games;"), "created1QUORVANE_NORMAL");

    // A second announcement: a row of its own, one registered game.
    const int32_t second = Announce(anna, "Second");
    // Taken by value, so that it can be compared after the update has changed the registered game.
    const CMetaserverDate secondDate = App().FindGameByCreator("anna")->GetDate();
    EXPECT_NE(second, first);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM created_quorvane_games;"), "2");
    ASSERT_EQ(App().GetGames().size(), 1u);
    EXPECT_EQ(App().GetGames()[0]->GetIdentity(), second);

    // An update changes the name; the identity, date and address the server gave stay.
    CMetaserverGame update(1, 0, 9, "Renamed", "anna", true, "", CMetaserverDate{1980, 2, 2, 2, 2});
    // The update names the first game's identity although the second is registered now. The checks
    // below expect the registered game to be renamed and to keep the second identity.
    update.SetIdentity(first);
    anna.Send(std::make_unique<CAnnounceCommand>(update, "anna", "rose", false));
    ASSERT_TRUE(PumpUntil([this] { return App().FindGameByCreator("anna")->GetName() == "Renamed"; }));
    const CMetaserverGame* registered = App().FindGameByCreator("anna");
    EXPECT_EQ(registered->GetIdentity(), second);
    EXPECT_EQ(registered->GetPort(), 1638);
    EXPECT_EQ(registered->GetDate(), secondDate);
    // Still the two answers to the two real announcements: an update is not answered.
    EXPECT_EQ(anna.Count(KEYWORD_ANNOUNCEDONE), 2u);

    // Nobody announces or removes a game in another's name.
    bert.Send(std::make_unique<CAnnounceCommand>(offered, "bert", "oak"));
    bert.Send(std::make_unique<CRemoveGameCommand>("anna", "bert", "oak"));
    // Refused commands bring no answer to wait for, so the server gets time to act on them before
    // the test checks that nothing changed.
    Settle();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM created_quorvane_games;"), "2");
    EXPECT_NE(App().FindGameByCreator("anna"), nullptr);
    EXPECT_EQ(App().FindGameByCreator("bert"), nullptr);

    // The creator's removal deletes the rows still "created".
    anna.Send(std::make_unique<CRemoveGameCommand>("anna", "anna", "rose"));
    ASSERT_TRUE(PumpUntil([this] { return App().GetGames().empty(); }));
    // Neither of the two games was launched, so both rows still had the status "created" and both
    // go.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM created_quorvane_games;"), "0");
}

TEST_F(CGameServerTest, JoiningNeedsTheGamesPasswordAndCountsEachPlayerOnce)
{
    AddAccount("anna", "rose");
    AddAccount("bert", "oak");
    AddAccount("carl", "elm");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    CScriptedClient& carl = LoggedIn("carl", "elm");
    const int32_t identity = Announce(anna, "Locked", "key");
    ASSERT_NE(identity, 0);
    // The answers to the joins, as the clients of this process take them.
    struct CAnswers final : CJoinAdmittedReceiver
    {
        // Collects the token of each admission answer; an empty one stands for a refused join.
        void OnJoinAdmitted(const std::string& token) override { tokens.push_back(token); }
        std::vector<std::string> tokens;
    } answers;

    // Others see only that the game has a password.
    bert.Send(std::make_unique<CRequestCommand>(2, "bert", "oak"));
    ASSERT_TRUE(PumpUntil([&bert] { return bert.Count(KEYWORD_GAMELIST) == 1; }));
    // The star is a mark in place of the stored text, so a listing gives away neither the password
    // nor its hash.
    EXPECT_EQ(bert.All<CGameListCommand>(KEYWORD_GAMELIST)[0]->GetGames()[0]->GetPassword(), "*");

    // The star from the listing must not work as a password itself.
    Join(bert, "anna", "*");
    Join(bert, "anna", "wrong");
    Settle();
    EXPECT_EQ(Players("anna"), std::vector<std::string>{"anna"});
    Join(bert, "anna", "key");
    Join(bert, "anna", "key");
    Join(carl, "anna", "key");
    ASSERT_TRUE(PumpUntil([this] { return Players("anna").size() == 3; }));
    // The wait above can end before the remaining answers are in, so this lets all five arrive
    // before the tokens are compared.
    Settle();
    EXPECT_EQ(Players("anna"), (std::vector<std::string>{"anna", "bert", "carl"}));
    // Each join has its answer: no token for a wrong password, else the one
    // for the player's name that the host checks with the game's key.
    const std::string key = App().GetAdmissionKey(identity);
    // The token depends on the game's key and the player's name alone, so Bert's repeated join
    // gets the same token again although it adds no player.
    const std::string bertsToken = JoinAdmissionToken(key, "bert");
    std::vector<std::string> expected = {"", "", bertsToken, bertsToken, JoinAdmissionToken(key, "carl")};
    // Both sides are sorted so that the comparison is about which tokens came and how often, not
    // about their order.
    std::sort(expected.begin(), expected.end());
    std::sort(answers.tokens.begin(), answers.tokens.end());
    EXPECT_EQ(answers.tokens, expected);
    EXPECT_NE(bertsToken, JoinAdmissionToken(key, "carl"));
    // Another identity gives another key, so a token made for one game does not fit the next.
    EXPECT_NE(key, App().GetAdmissionKey(identity + 1));
    EXPECT_EQ(key.size(), 32u);
    // The password is kept as a keyed hash, in the registry and the database.
    for (const std::string& stored : {App().FindGameByCreator("anna")->GetPassword(),
                                      Value("SELECT password FROM created_quorvane_games WHERE id = ?;",
                                            {std::to_string(identity)})}) {
        // The plain password must not appear anywhere in the stored text, and the prefix checked
        // next shows that it is in the keyed form.
        EXPECT_EQ(stored.find("key"), std::string::npos) << stored;
        EXPECT_EQ(stored.rfind("$game$", 0), 0u) << stored;
    }
    // The joins did not lead to another announcement answer for the host.
    EXPECT_EQ(anna.Count(KEYWORD_ANNOUNCEDONE), 1u);
    // Leaving takes no password; a leave of someone not in it changes nothing.
    Join(bert, "anna", "", false);
    Join(bert, "anna", "", false);
    ASSERT_TRUE(PumpUntil([this] { return Players("anna").size() == 2; }));
    EXPECT_EQ(Players("anna"), (std::vector<std::string>{"anna", "carl"}));
}

TEST_F(CGameServerTest, WrongJoinPasswordsAreHeldOffPerAddressAndGame)
{
    AddAccount("anna", "rose");
    AddAccount("bert", "oak");
    AddAccount("carl", "elm");
    AddAccount("dora", "ash");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& dora = LoggedIn("dora", "ash");
    // Bert and Carl connect from loopback addresses of their own, because failures are counted per
    // address; from a shared one, Bert's wrong guesses would shut Carl out as well.
    CScriptedClient& bert = Connect("127.0.0.2");
    ASSERT_EQ(Login(bert, "bert", "oak"), LOGIN_SUCCESS);
    CScriptedClient& carl = Connect("127.0.0.3");
    ASSERT_EQ(Login(carl, "carl", "elm"), LOGIN_SUCCESS);
    Announce(anna, "Locked", "key");
    Announce(dora, "Other", "key");
    // Exactly as many wrong guesses as the limit allows, so the next try from this address at this
    // game meets the closing.
    for (int i = 0; i < CMetaserverApplication::kJoinPasswordFailures; ++i)
        Join(bert, "anna", "guess" + std::to_string(i));
    Settle();
    // Held off at that game from that address: the right password too.
    Join(bert, "anna", "key");
    Settle();
    // The right password was refused too, so the player list still holds the host alone.
    EXPECT_EQ(Players("anna"), std::vector<std::string>{"anna"});
    // Another address, and another game from the same address, are open.
    Join(carl, "anna", "key");
    Join(bert, "dora", "key");
    // Carl's join shows that the closing belongs to Bert's address, and Bert's join at Dora's game
    // shows that it belongs to Anna's game.
    ASSERT_TRUE(PumpUntil([this] { return Players("anna").size() == 2 && Players("dora").size() == 2; }));
    EXPECT_EQ(Players("anna"), (std::vector<std::string>{"anna", "carl"}));
    // The closing ends.
    m_time += CFailureThrottle<uint32_t>::kFirstClosing + 1.0;
    // The test's clock was moved one second past the first closing, so the same join that failed
    // before now goes through without any real waiting.
    Join(bert, "anna", "key");
    ASSERT_TRUE(PumpUntil([this] { return Players("anna").size() == 3; }));
}

TEST_F(CGameServerTest, ALaunchStoresTheGameRecordsItsPlayersAndCountsThemOnTheLadder)
{
    AddAccount("anna", "rose");
    AddAccount("bert", "oak");
    AddAccount("carl", "elm");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    CScriptedClient& carl = LoggedIn("carl", "elm");
    // A row with id 16 makes 17 the identity of the next game, which the queries below rely on.
    m_database->Query("INSERT INTO created_quorvane_games (id, name, creator, status) VALUES (16, 'old', 'x', 'SAVED');");
    // Bert starts with 4 started games and a score of 1000, so the launch has an existing row to
    // count up, while Anna has none and needs a new one.
    m_database->Query("INSERT INTO quorvane_ladder SELECT id, 4, 0, 0, 0, 0, 1000 FROM users WHERE username = 'bert';");
    const int32_t identity = Announce(anna, "A's Game");
    ASSERT_EQ(identity, 17);
    Join(bert, "anna");
    ASSERT_TRUE(PumpUntil([this] { return Players("anna").size() == 2; }));

    // Only the creator launches.
    EXPECT_FALSE(Launch(bert, identity));
    // The refused launch left the row's status alone and recorded no players.
    EXPECT_EQ(Value("SELECT status FROM created_quorvane_games WHERE id = 17;"), "created");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users_in_quorvanegames;"), "0");

    auto data = std::make_unique<CByteBuffer>();
    data->AppendString("first state of the game");
    ASSERT_TRUE(Launch(anna, identity, std::move(data)));
    EXPECT_EQ(Value("SELECT status FROM created_quorvane_games WHERE id = 17;"), "RUNNING_LOBBY");
    // Anna had no ladder row: the launch made one with 1 started game and the starting score of
    // 1000.
    EXPECT_EQ(Ladder("anna"), "1 0 0 0 0");
    EXPECT_EQ(Ladder("anna", "score"), "1000.0");
    // Bert's existing row went from 4 to 5 started games instead of being replaced.
    EXPECT_EQ(Ladder("bert"), "5 0 0 0 0");
    // Carl is logged in but not in the game, so the launch gives him no row.
    EXPECT_EQ(Ladder("carl"), "");
    EXPECT_EQ(Value("SELECT group_concat(username) FROM users, users_in_quorvanegames WHERE user = users.id AND "
                    "game = 17;"),
              "anna,bert");
    // Kept so that the second launch can be seen to change the stored data.
    const std::string firstText = Value("SELECT games FROM quorvane_stored_games WHERE id = 17;");
    EXPECT_FALSE(firstText.empty());

    // A second launch of the game replaces its stored data.
    data = std::make_unique<CByteBuffer>();
    data->AppendString("second state");
    ASSERT_TRUE(Launch(anna, identity, std::move(data)));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM quorvane_stored_games;"), "1");
    EXPECT_NE(Value("SELECT games FROM quorvane_stored_games WHERE id = 17;"), firstText);
    // The second launch does not record the same two players again, though it does count as
    // another start on the ladder: Bert goes from 5 to 6.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users_in_quorvanegames;"), "2");
    EXPECT_EQ(Ladder("bert"), "6 0 0 0 0");

    // A game off the ladder records its players and leaves the ladder alone;
    // a launch without data stores nothing.
    const int32_t casual = Announce(carl, "Casual", "", false);
    Join(bert, "carl");
    ASSERT_TRUE(PumpUntil([this] { return Players("carl").size() == 2; }));
    ASSERT_TRUE(Launch(carl, casual));
    EXPECT_EQ(Ladder("carl"), "");
    EXPECT_EQ(Ladder("bert"), "6 0 0 0 0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users_in_quorvanegames WHERE game = ?;", {std::to_string(casual)}), "2");
    // Still the one row of Anna's game, as Carl's launch carried no data.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM quorvane_stored_games;"), "1");
}

TEST_F(CGameServerTest, AFinishedGameBooksItsResultsOnceFromItsCreatorAlone)
{
    struct SCase
    {
        const char* what;
        std::string winner;
        std::vector<std::string> drawers;
        // finnished won lost draw, of anna, bert and carl
        const char* anna;
        const char* bert;
        const char* carl;
        int32_t losers, drawn;
    };
    // A player named neither as winner nor as drawer is booked as lost. With no winner and Bert
    // and Carl as drawers, Anna gets "1 0 1 0": finished once, lost once. When someone is both
    // winner and drawer the win counts, so Anna in the last case has one win and no draw.
    const SCase cases[] = {
        {"anna wins", "anna", {}, "1 1 0 0", "1 0 1 0", "1 0 1 0", 2, 0},
        {"bert and carl draw", "", {"bert", "carl"}, "1 0 1 0", "1 0 0 1", "1 0 0 1", 1, 2},
        // Each player counts once: named twice, or as the winner and a drawer.
        {"bert named twice", "", {"bert", "bert"}, "1 0 1 0", "1 0 0 1", "1 0 1 0", 2, 1},
        {"anna wins and draws", "anna", {"anna", "carl"}, "1 1 0 0", "1 0 1 0", "1 0 0 1", 1, 1},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case needs an empty database and a new server, since the ladder counts would add up
        // from case to case. The framework has already run SetUp before the body, so TearDown
        // comes first, and the framework's own TearDown ends the last round.
        TearDown();
        SetUp();
        AddAccount("anna", "rose");
        AddAccount("bert", "oak");
        AddAccount("carl", "elm");
        StartServer();
        CScriptedClient& anna = LoggedIn("anna", "rose");
        CScriptedClient& bert = LoggedIn("bert", "oak");
        CScriptedClient& carl = LoggedIn("carl", "elm");
        const int32_t identity = GameOfThree(anna, bert, carl);
        // The launch records the players and makes their ladder rows, which the results are then
        // booked in.
        ASSERT_TRUE(Launch(anna, identity));

        // Only the creator reports.
        Report(bert, identity, 2, "bert");
        EXPECT_EQ(Value("SELECT status FROM created_quorvane_games WHERE id = ?;", {std::to_string(identity)}),
                  "RUNNING_LOBBY");
        // Bert's claim to have won is ignored as a whole: neither the status nor his counts move.
        EXPECT_EQ(Ladder("bert", "finnished, won, lost, draw"), "0 0 0 0");

        Report(anna, identity, 2, test.winner, test.drawers);
        EXPECT_EQ(Value("SELECT status FROM created_quorvane_games WHERE id = ?;", {std::to_string(identity)}),
                  "FINNISHED");
        // The registry keeps the number that was reported, 2, while the database holds its text.
        EXPECT_EQ(App().FindGameByIdentity(identity)->GetStatus(), 2);
        EXPECT_EQ(Ladder("anna", "finnished, won, lost, draw"), test.anna);
        EXPECT_EQ(Ladder("bert", "finnished, won, lost, draw"), test.bert);
        EXPECT_EQ(Ladder("carl", "finnished, won, lost, draw"), test.carl);
        // A second report books nothing, nor one after a report of it running.
        Report(anna, identity, 2, test.winner, test.drawers);
        Report(anna, identity, 1);
        // The status itself may go back from finished to running. That the counts below stay the
        // same shows that the booking does not hang on the current status text alone.
        EXPECT_EQ(Value("SELECT status FROM created_quorvane_games WHERE id = ?;", {std::to_string(identity)}),
                  "RUNNING");
        Report(anna, identity, 2, test.winner, test.drawers);
        EXPECT_EQ(Ladder("anna", "finnished, won, lost, draw"), test.anna);
        EXPECT_EQ(Ladder("bert", "finnished, won, lost, draw"), test.bert);
        // No score calculation is left waiting once the reports are worked off.
        EXPECT_EQ(App().GetPendingCalculatorCount(), 0u);
    }
}

TEST_F(CGameServerTest, StatusesAreStoredInAnyOrderAndUnknownOnesRefused)
{
    AddAccount("anna", "rose");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    const int32_t identity = Announce(anna, "A's Game");
    const std::string id = std::to_string(identity);
    // The status text is bound: a column named like it changes nothing.
    m_database->Execute("ALTER TABLE created_quorvane_games ADD COLUMN SAVED_LOBBY TEXT DEFAULT 'column';");
    Report(anna, identity, 4);
    // Status 4 is stored as its text, though the game was never launched: the server does not
    // insist on an order of statuses.
    EXPECT_EQ(Value("SELECT status FROM created_quorvane_games WHERE id = ?;", {id}), "SAVED_LOBBY");
    EXPECT_EQ(App().FindGameByCreator("anna")->GetStatus(), 4);
    Report(anna, identity, 7);
    // Number 7 has no status text, so the row keeps the value of the report before it.
    EXPECT_EQ(Value("SELECT status FROM created_quorvane_games WHERE id = ?;", {id}), "SAVED_LOBBY");
    Report(anna, identity, 1);
    EXPECT_EQ(Value("SELECT status FROM created_quorvane_games WHERE id = ?;", {id}), "RUNNING");
}

TEST(CLadderCalculatorTest, TheWinnerGainsFromEachLoserAndDrawersMeetAtTheSecondWeight)
{
    CDatabase database(":memory:");
    // The tables come from the schema file in the data directory, so the calculation runs against
    // the columns the server uses.
    database.Execute(ReadFile(std::string(TARN_DATA_DIR) + "/lobby/schema.sql"));
    // The last value of each row is the score. Users 1, 2 and 4 begin at 1000 and user 3 at 1200,
    // which gives one pairing of equals and one where the weaker side wins.
    database.Execute("INSERT INTO quorvane_ladder VALUES (1, 1, 0, 0, 0, 0, 1000);"
                     "INSERT INTO quorvane_ladder VALUES (2, 1, 0, 0, 0, 0, 1000);"
                     "INSERT INTO quorvane_ladder VALUES (3, 1, 0, 0, 0, 0, 1200);"
                     "INSERT INTO quorvane_ladder VALUES (4, 1, 0, 0, 0, 0, 1000);");
    // Reads the score back from the database, because Apply writes its results there and returns
    // nothing the test could compare.
    const auto score = [&database](int32_t user) {
        return std::atof(
            database.Query("SELECT score FROM quorvane_ladder WHERE user = ?;", {std::to_string(user)})
                .GetValue(0, 0)
                .c_str());
    };
    const CLadderCalculator noWinner(-1, {}, {});
    EXPECT_EQ(noWinner.GetWinner(), -1);
    // The long number is 0.1 in single precision widened to double, so a plain 0.1 would not
    // compare equal.
    EXPECT_DOUBLE_EQ(noWinner.GetSecondWeight(), 0.10000000149011612);

    // 1 beats 2 (equal scores) and 3 (200 above); user 9 has no ladder row.
    CLadderCalculator(1, {2, 3, 9}, {}).Apply(database);
    // The winner's chance against someone 200 points above is about 0.24, so the win brings 32 *
    // 0.76, about 24.3 points. The gap is measured from the winner's score of 1000 before this
    // game, not from the 1016 reached after the first loser.
    const double upset = 32.0 * (1.0 - 1.0 / (1.0 + std::pow(10.0, 200.0 / 400.0)));
    // 16 points come from the equal opponent, 32 * (1 - 0.5), and about 24.3 from the stronger
    // one, which makes about 1040.3. User 9 adds nothing.
    EXPECT_NEAR(score(1), 1000.0 + 16.0 + upset, 1e-4);
    EXPECT_NEAR(score(2), 984.0, 1e-4);
    // A loser gives up exactly what the winner gains from that pairing, so user 3 falls to about
    // 1175.7.
    EXPECT_NEAR(score(3), 1200.0 - upset, 1e-4);
    // Two drawers of equal score stay where they are; a lower one gains a little.
    const double before = score(2);
    CLadderCalculator(-1, {}, {2, 4}).Apply(database);
    // At 16 points below, the chance is about 0.477. A draw counts as 0.5, so user 2 gains 32 *
    // 0.1 * 0.023, about 0.07 points.
    const double expected = 1.0 / (1.0 + std::pow(10.0, (1000.0 - before) / 400.0));
    EXPECT_NEAR(score(2), before + 32.0 * 0.10000000149011612 * (0.5 - expected), 1e-4);
    EXPECT_GT(score(2), before);
}

TEST_F(CGameServerTest, TheServerWorksThroughTheCalculationsAFinishedGameLeaves)
{
    AddAccount("anna", "rose");
    AddAccount("bert", "oak");
    AddAccount("carl", "elm");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    CScriptedClient& carl = LoggedIn("carl", "elm");
    const int32_t identity = GameOfThree(anna, bert, carl);
    ASSERT_TRUE(Launch(anna, identity));
    Report(anna, identity, 2, "anna");
    // The calculation has already been worked off by the time the report has settled, so the
    // scores can be read at once.
    EXPECT_EQ(App().GetPendingCalculatorCount(), 0u);
    // All three began at 1000, so Anna gains 16 from each of the two losers, and each of them
    // drops to 984.
    EXPECT_EQ(Ladder("anna", "score"), "1032.0");
    EXPECT_EQ(Ladder("bert", "score"), "984.0");

    // The ladder listing shows the result.
    anna.Send(std::make_unique<CRequestCommand>(6, "anna", "rose"));
    ASSERT_TRUE(PumpUntil([&anna] { return anna.Count(KEYWORD_ALLUSERLIST) == 1; }));
    const auto& ladder = anna.All<CAllUserListCommand>(KEYWORD_ALLUSERLIST)[0]->GetUsers();
    // The launch gave all three players a ladder row, and the listing puts the highest score
    // first.
    ASSERT_EQ(ladder.size(), 3u);
    EXPECT_EQ(ladder[0]->GetName(), "anna");
    EXPECT_EQ(ladder[0]->GetScore(), 1032);
    EXPECT_EQ(ladder[0]->GetWon(), 1);
}

TEST_F(CGameServerTest, StoredGamesAndGameListsGoOnlyToThoseWithARightToThem)
{
    AddAccount("anna", "rose");
    AddAccount("bert", "oak");
    AddAccount("dora", "ash");
    AddAccount("root", "admin", "administrator");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    CScriptedClient& dora = LoggedIn("dora", "ash");
    CScriptedClient& root = LoggedIn("root", "admin");
    const int32_t identity = Announce(anna, "A's Game", "key");
    Join(bert, "anna", "key");
    ASSERT_TRUE(PumpUntil([this] { return Players("anna").size() == 2; }));
    auto data = std::make_unique<CByteBuffer>();
    data->AppendString("the game");
    ASSERT_TRUE(Launch(anna, identity, std::move(data)));
    // The stored game as the database keeps it, in Base64; the copies sent out are compared with
    // this text.
    const std::string stored = Value("SELECT games FROM quorvane_stored_games;");

    CMetaserverGame record;
    record.SetIdentity(identity);
    // The creator, a recorded player and an administrator get it; another player does not.
    for (CScriptedClient* client : {&anna, &bert, &root, &dora})
        client->Send(std::make_unique<CRequestGameCommand>(record, client->name, client->password));
    // Root's answer is awaited, and the settling after it leaves time for an answer to Dora, whose
    // request went out last, to show up if the server sent one.
    ASSERT_TRUE(PumpUntil([&root] { return root.Count(KEYWORD_SENDGAME) == 1; }));
    Settle();
    for (CScriptedClient* client : {&anna, &bert, &root}) {
        // Exactly one answer for each, and the client's name in the message tells which of the
        // three failed.
        ASSERT_EQ(client->Count(KEYWORD_SENDGAME), 1u) << client->name;
        const CByteBuffer* got = client->All<CSendGameCommand>(KEYWORD_SENDGAME)[0]->GetGame().GetGameData();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->ToBase64(), stored);
    }
    EXPECT_EQ(dora.Count(KEYWORD_SENDGAME), 0u);
    // The creator's request to start the game anew is answered too.
    anna.Send(std::make_unique<CRequestStartOwnCommand>(record, "anna", "rose"));
    ASSERT_TRUE(PumpUntil([&anna] { return anna.Count(KEYWORD_STARTOWN) == 1; }));

    // Only the host replaces it: not another user, not one of its players,
    // not an administrator.
    for (CScriptedClient* client : {&dora, &bert, &root}) {
        auto forged = std::make_unique<CByteBuffer>();
        forged->AppendString("forged by " + client->name);
        client->Send(std::make_unique<CUpdateGameCommand>(identity, std::move(forged), client->name, client->password));
    }
    // Refused updates are not answered, so the server gets time to handle all three before the
    // stored text is compared.
    Settle();
    EXPECT_EQ(Value("SELECT games FROM quorvane_stored_games;"), stored);
    auto update = std::make_unique<CByteBuffer>();
    update->AppendString("later");
    anna.Send(std::make_unique<CUpdateGameCommand>(identity, std::move(update), "anna", "rose"));
    // The accepted update has no answer either, so the wait watches the stored text itself change.
    ASSERT_TRUE(PumpUntil([this, &stored] { return Value("SELECT games FROM quorvane_stored_games;") != stored; }));

    // A user's games go to that user, newest first, or to an administrator without their passwords.
    Announce(anna, "Second");
    anna.Send(std::make_unique<CRequestUsersGamesCommand>("anna", "anna", "rose"));
    root.Send(std::make_unique<CRequestUsersGamesCommand>("anna", "root", "admin"));
    dora.Send(std::make_unique<CRequestUsersGamesCommand>("anna", "dora", "ash"));
    // Anna and Root are the two with a right to the list, so the test waits for both and then
    // settles to see that Dora gets none.
    ASSERT_TRUE(PumpUntil([&] { return anna.Count(KEYWORD_GAMELIST) == 1 && root.Count(KEYWORD_GAMELIST) == 1; }));
    Settle();
    EXPECT_EQ(dora.Count(KEYWORD_GAMELIST), 0u);
    const auto* own = anna.All<CGameListCommand>(KEYWORD_GAMELIST)[0];
    EXPECT_EQ(own->GetListType(), 2);
    // Both games are listed although the registry holds one game for each creator.
    ASSERT_EQ(own->GetGames().size(), 2u);
    EXPECT_EQ(own->GetGames()[0]->GetName(), "Second");
    // Index 1 is the older game, the one with a password. Its creator sees the star as well, not
    // the stored hash.
    EXPECT_EQ(own->GetGames()[1]->GetPassword(), "*");
    EXPECT_EQ(root.All<CGameListCommand>(KEYWORD_GAMELIST)[0]->GetGames()[1]->GetPassword(), "*");
}

TEST_F(CGameServerTest, AGamesOwnerChangesOnlyToAPlayerOrStaffAndOnlyByItsCreatorOrAnAdministrator)
{
    AddAccount("anna", "rose");
    AddAccount("bert", "oak");
    AddAccount("carl", "elm", "administrator");
    AddAccount("dora", "ash");
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "rose");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    CScriptedClient& dora = LoggedIn("dora", "ash");
    const int32_t identity = Announce(anna, "A's Game");
    Join(bert, "anna");
    ASSERT_TRUE(PumpUntil([this] { return Players("anna").size() == 2; }));
    ASSERT_TRUE(Launch(anna, identity));
    // Reads the creator from the database each time, because that is where a change of owner
    // shows.
    const auto creator = [this, identity] {
        return Value("SELECT creator FROM created_quorvane_games WHERE id = ?;", {std::to_string(identity)});
    };
    // Sends the request under the sender's own name and settles, so that accepted and refused
    // changes can be checked in the same way.
    const auto change = [this](CScriptedClient& sender, int32_t game, const std::string& owner) {
        sender.Send(std::make_unique<CChangeOwnerCommand>(static_cast<uint32_t>(game), owner, sender.name,
                                                          sender.password));
        Settle(20);
    };
    // Dora, neither its creator nor an administrator, may not give it away.
    change(dora, identity, "dora");
    EXPECT_EQ(creator(), "anna");
    struct SCase
    {
        const char* owner;
        const char* after;
    };
    // The order matters: an unknown name and a user who is not in the game are refused first, and
    // Bert comes last because Anna loses the right to give the game away once he owns it.
    for (const SCase& test : {SCase{"nobody", "anna"}, SCase{"dora", "anna"}, SCase{"bert", "bert"}}) {
        change(anna, identity, test.owner);
        EXPECT_EQ(creator(), test.after) << test.owner;
    }
    // Bert, its creator now, gives it to the administrator Carl.
    change(bert, identity, "carl");
    // Carl never joined the game and is not even logged in; his account type is enough to receive
    // it.
    EXPECT_EQ(creator(), "carl");
    // The change of owner reaches the database row alone: the registered game is still found under
    // Anna.
    EXPECT_EQ(App().FindGameByCreator("anna")->GetIdentity(), identity);
}

TEST_F(CGameServerTest, TheUserSearchTrimsTheNameAndRanksTheLadder)
{
    AddAccount("Anna", "rose");
    AddAccount("bert", "oak");
    AddAccount("carl", "elm");
    AddAccount("dora", "ash");
    StartServer();
    CScriptedClient& anna = LoggedIn("Anna", "rose");
    // The ids follow the order of the accounts above: 2 is Bert, 3 Carl and 4 Dora. Anna gets no
    // row. The last value is the score, and the equal scores of Bert and Carl test how a tie is
    // ranked.
    m_database->Execute("INSERT INTO quorvane_ladder VALUES (2, 3, 2, 1, 1, 0, 1200);"
                        "INSERT INTO quorvane_ladder VALUES (3, 3, 2, 1, 1, 0, 1200);"
                        "INSERT INTO quorvane_ladder VALUES (4, 9, 8, 5, 2, 1, 1100.9);");
    struct SCase
    {
        std::string name;
        int32_t kind;
        std::string found;
        int32_t rank, score;
    };
    // Bert and Carl share rank 1, so Dora is third, not second, and her 1100.9 is cut to 1100.
    // Anna has no ladder row and is found with -1 for rank and score. An unknown name, or the
    // unknown search kind 5, gives an answer with an empty name.
    const SCase cases[] = {
        {" Anna\t", 0, "Anna", -1, -1}, {"Anna", 1, "Anna", -1, -1}, {"bert", 1, "bert", 1, 1200},
        {"carl", 1, "carl", 1, 1200},   {"dora", 1, "dora", 3, 1100}, {"nobody", 0, "", -1, -1},
        {"nobody", 1, "", -1, -1},      {"Anna", 5, "", -1, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SCase& test = cases[i];
        anna.Send(std::make_unique<CFindUserCommand>(test.name, test.kind, "Anna", "rose"));
        // Every search is answered, also one that finds nobody, so the answer to case i is the one
        // at index i.
        ASSERT_TRUE(PumpUntil([&anna, i] { return anna.Count(KEYWORD_FINDUSERRESPONCE) > i; })) << test.name;
        const auto* answer = anna.All<CFindUserResponceCommand>(KEYWORD_FINDUSERRESPONCE)[i];
        EXPECT_EQ(answer->GetFindType(), test.kind) << test.name;
        EXPECT_EQ(answer->GetUser().GetName(), test.found) << test.name;
        EXPECT_EQ(answer->GetUser().GetRank(), test.rank) << test.name;
        EXPECT_EQ(answer->GetUser().GetScore(), test.score) << test.name;
    }
    // Dora is the fifth case, hence index 4.
    const auto* dora = anna.All<CFindUserResponceCommand>(KEYWORD_FINDUSERRESPONCE)[4];
    EXPECT_EQ(dora->GetUser().GetWon(), 5);
    EXPECT_EQ(dora->GetUser().GetLost(), 2);
    EXPECT_TRUE(anna.All<CFindUserResponceCommand>(KEYWORD_FINDUSERRESPONCE)[0]->GetUser().IsLoggedIn());
}

TEST_F(CGameServerTest, OnlyAnAdministratorBansAndABannedUserIsLoggedOutAtOnce)
{
    AddAccount("root", "admin", "admin");
    AddAccount("staff", "pw", "vellmar");
    AddAccount("bert", "oak");
    StartServer();
    CScriptedClient& root = LoggedIn("root", "admin");
    CScriptedClient& staff = LoggedIn("staff", "pw");
    CScriptedClient& bert = LoggedIn("bert", "oak");
    staff.Send(std::make_unique<CBanUserCommand>("bert", true, "staff", "pw"));
    Settle();
    // The ban from an account that is not an administrator's changes nothing, and the next check
    // shows that its sender gets no answer.
    EXPECT_EQ(Value("SELECT status FROM users WHERE username = 'bert';"), "normal");
    EXPECT_EQ(staff.Count(KEYWORD_FINDUSERRESPONCE), 0u);

    root.Send(std::make_unique<CBanUserCommand>("bert", true, "root", "admin"));
    ASSERT_TRUE(PumpUntil([&root] { return root.Count(KEYWORD_FINDUSERRESPONCE) == 1; }));
    const CMetaserverUserInfo& banned = root.All<CFindUserResponceCommand>(KEYWORD_FINDUSERRESPONCE)[0]->GetUser();
    // The answer carries the user's state after the ban: status 1 and no longer logged in.
    EXPECT_EQ(banned.GetStatus(), 1);
    EXPECT_FALSE(banned.IsLoggedIn());
    EXPECT_EQ(App().FindUserByName("bert"), nullptr);
    // Bert's client can still talk to the server, but a login with the right password is now
    // turned down because of the ban.
    EXPECT_EQ(Login(bert, "bert", "oak"), LOGIN_BANNED);

    root.Send(std::make_unique<CBanUserCommand>("bert", false, "root", "admin"));
    ASSERT_TRUE(PumpUntil([&root] { return root.Count(KEYWORD_FINDUSERRESPONCE) == 2; }));
    EXPECT_EQ(root.All<CFindUserResponceCommand>(KEYWORD_FINDUSERRESPONCE)[1]->GetUser().GetStatus(), 0);
    // Status 0 means the ban is lifted, and the same client gets in again without a new
    // connection.
    EXPECT_EQ(Login(bert, "bert", "oak"), LOGIN_SUCCESS);
}

TEST_F(CGameServerTest, AnInGameLoginRegistersTheUserWithoutAnAnswer)
{
    AddAccount("anna", "rose");
    StartServer();
    CScriptedClient& client = Connect();
    client.Send(std::make_unique<CInGameLoginCommand>("anna", "wrong"));
    // Neither a right nor a wrong login of this kind is answered, so a refused one can be seen
    // just by the user not being there after a while.
    Settle();
    EXPECT_EQ(App().FindUserByName("anna"), nullptr);
    client.Send(std::make_unique<CInGameLoginCommand>("anna", "rose"));
    ASSERT_TRUE(PumpUntil([this] { return App().FindUserByName("anna") != nullptr; }));
    // The accepted login leaves its mark in the user's row as well.
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'anna';"), "1");
    client.Send(std::make_unique<CInGameLoginCommand>("anna", "rose"));
    Settle();
    // Logging in again does not register a second user.
    EXPECT_EQ(App().GetUserCount(), 1u);
    // The inbox is still empty after one wrong and two right logins.
    EXPECT_TRUE(client.received.empty());
}

TEST_F(CGameServerTest, TheOtherConfigurationCountsItsHostsAndGuestsAndForgetsTheLaunchedGame)
{
    // Set before the server starts. With this name it works on tables that carry the name in
    // theirs, which the test therefore makes itself.
    m_settings.SetGameName("tarn");
    m_database->Execute("CREATE TABLE tarn_users (id INTEGER PRIMARY KEY, a, b, c, d, username TEXT, password TEXT, "
                        "type TEXT, status TEXT, idletime TEXT, salt TEXT, loggedin INTEGER DEFAULT 0, "
                        "joined_games INTEGER DEFAULT 0, started_games INTEGER DEFAULT 0);"
                        "CREATE TABLE created_tarn_games (id INTEGER PRIMARY KEY, name, creator, status, password, "
                        "datetime);");
    // Each account's password is its own name. The stored text is the digest of the password with
    // the salt added, hashed once more, and the logins below have to succeed against it.
    for (const char* name : {"anna", "bert", "carl"})
        m_database->Query("INSERT INTO tarn_users (username, password, type, status, idletime, salt) "
                          "VALUES (?, ?, 'player', 'normal', '0', 'salt');",
                          {name, MD5HexDigest(MD5HexDigest(name) + "salt")});
    StartServer();
    CScriptedClient& anna = LoggedIn("anna", "anna");
    CScriptedClient& bert = LoggedIn("bert", "bert");
    CScriptedClient& carl = LoggedIn("carl", "carl");
    const int32_t identity = GameOfThree(anna, bert, carl);
    ASSERT_NE(identity, 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM created_tarn_games WHERE status = 'created';"), "1");
    ASSERT_TRUE(Launch(anna, identity));
    // The two counters run together for each user in the order of ids: Anna started one game and
    // joined none, "10", while Bert and Carl each joined one, "01".
    EXPECT_EQ(Value("SELECT group_concat(counts, ' ') FROM (SELECT started_games || joined_games AS counts FROM "
                    "tarn_users ORDER BY id);"),
              "10 01 01");
    // Here the launch stores "RUNNING", where the launches in the tests above store
    // "RUNNING_LOBBY".
    EXPECT_EQ(Value("SELECT status FROM created_tarn_games;"), "RUNNING");
    // The launched game leaves the registry at once, so later commands cannot find it there; its
    // row stays.
    EXPECT_TRUE(App().GetGames().empty());
}
} // namespace

// Every lobby message written and read back through the command registry,
// in text and in binary form, and the value forms at their edges: the
// login request's own credentials, digits, empty lists, texts with line
// feeds, game data in Base64 parts, and the doubled "identity".
#include "engine/platform/bytebuffer.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/session/chatmessage.h"
#include "engine/session/commandregistry.h"
#include "engine/session/metaservergame.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/lobby/protocol/channelmessages.h"
#include "game/lobby/protocol/gamemessages.h"
#include "game/lobby/protocol/loginmessages.h"
#include "game/lobby/protocol/md5.h"
#include "game/lobby/protocol/metaserverreceivers.h"
#include "game/lobby/protocol/metaserverregistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives each test fresh id tables and a full command registry. Both are global, so anything left
// behind would reach the next test.
class CLobbyMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears whatever an earlier user of the process left. The makers must be installed before
        // RegisterAllCommands, which builds on them.
        FreeIdTables();
        InitIdTables(0, 1);
        InstallMetaserverCommandTypes();
        RegisterAllCommands();
    }
    // Undoes SetUp in reverse order, the registry before the tables it was set up on.
    void TearDown() override
    {
        ClearCommandRegistry();
        FreeIdTables();
    }
};

// A record with every part filled in, so a field lost on the way shows up. The creator "anna" is
// also the first player, which the removal cases rely on, and the one-digit month, day, hour and
// minute show whether the date text is padded.
CMetaserverGame SampleGame()
{
    CMetaserverDate date;
    date.year = 1998;
    date.month = 9;
    date.day = 8;
    date.hour = 7;
    date.minute = 5;
    CMetaserverGame game(3, 0x0100007F, 1638, "Spring war", "anna", false, "secret", date);
    game.AddPlayer("anna");
    game.AddPlayer("bert");
    game.SetStatus(4);
    game.SetIdentity(12);
    return game;
}

// One message of each registered class, 33 in all. Some are built with real values and some by the
// default constructor, so that empty fields make the round trip as well.
std::vector<std::unique_ptr<CCommand>> EveryMessage()
{
    std::vector<std::unique_ptr<CCommand>> messages;
    messages.push_back(std::make_unique<CRequestLoginCommand>("anna", "pw", CId(43, 39)));
    messages.push_back(std::make_unique<CLoginResponceCommand>(CId(43, 39), 6, 77, 2, 1, 2));
    messages.push_back(std::make_unique<CLogoutCommand>("anna", "pw"));
    messages.push_back(std::make_unique<CInGameLoginCommand>());
    messages.push_back(std::make_unique<CKeepAliveCommand>("anna", "pw"));
    messages.push_back(std::make_unique<CNotConnectedCommand>());
    messages.push_back(std::make_unique<CMotdCommand>("Welcome\nto the\nlobby", 1, 2));
    messages.push_back(std::make_unique<CRequestCommand>(6, "anna", "pw"));
    // These channels are locals passed by address, and the messages are used after the function
    // returns, so a list message has to hold its own copies. The same goes for the game record
    // below.
    CMetaserverChannel general("GENERAL", 1);
    CMetaserverChannel hidden("Private", 1);
    hidden.SetPassword("pw");
    messages.push_back(
        std::make_unique<CChannelListReplyCommand>(1, 2, std::vector<const CMetaserverChannel*>{&general, &hidden}));
    messages.push_back(std::make_unique<CJoinChannelCommand>("GENERAL", 77, "", "anna", "pw", CId(28, 29)));
    messages.push_back(std::make_unique<CMessageCommand>("hello all", 77, "anna", "pw"));
    // The hexadecimal escape ends at 'Y' because that is no hexadecimal digit; a letter from a to
    // f in its place would be taken into the escape. The byte lies above the ASCII range and must
    // survive both forms.
    messages.push_back(std::make_unique<CDistributeChatCommand>("\xA7Yanna\xA7W: hello", 1, 2, false));
    messages.push_back(
        std::make_unique<CChannelUserListCommand>("GENERAL", 1, 2, std::vector<std::string>{"anna", "bert"}, CId(28, 29)));
    messages.push_back(std::make_unique<CChatUsersChangeCommand>(true, "bert", "GENERAL", 1, 2));
    std::vector<std::unique_ptr<CMetaserverUserInfo>> users;
    users.push_back(std::make_unique<CMetaserverUserInfo>(5, "anna", 2, true, 0));
    users.back()->SetLadder(4, 3, 1, 2, 0, 1012, 1);
    // A default row next to one with a ladder, so a single list holds both the long and the short
    // form of a user.
    users.push_back(std::make_unique<CMetaserverUserInfo>());
    messages.push_back(std::make_unique<CAllUserListCommand>(1, 2, std::move(users), 1));
    messages.push_back(std::make_unique<CFindUserCommand>());
    messages.push_back(std::make_unique<CFindUserResponceCommand>(CMetaserverUserInfo(5, "anna", 1, false, 1), 1, 2, 1));
    messages.push_back(std::make_unique<CBanUserCommand>());
    const CMetaserverGame game = SampleGame();
    messages.push_back(std::make_unique<CGameListCommand>(1, 2, std::vector<const CMetaserverGame*>{&game, &game}, 1));
    messages.push_back(std::make_unique<CAnnounceCommand>(game, "anna", "pw", false));
    messages.push_back(std::make_unique<CRemoveGameCommand>("anna", "anna", "pw"));
    messages.push_back(std::make_unique<CJoinGameCommand>("anna", "bert", false, "secret", "pw"));
    messages.push_back(std::make_unique<CAnnounceDoneCommand>(game, 1, 2, "key"));
    auto data = std::make_unique<CByteBuffer>();
    data->AppendString("the saved game, the saved game, the saved game");
    messages.push_back(std::make_unique<CLaunchCommand>(17, std::move(data), "anna", "pw"));
    messages.push_back(std::make_unique<CGameLaunchedCommand>(1, 2));
    messages.push_back(std::make_unique<CUpdateGameCommand>());
    messages.push_back(std::make_unique<CUpdateGameStatusCommand>());
    messages.push_back(std::make_unique<CRequestStartOwnCommand>(game, "anna", "pw"));
    messages.push_back(std::make_unique<CStartOwnCommand>(game, 1, 2));
    messages.push_back(std::make_unique<CChangeOwnerCommand>());
    messages.push_back(std::make_unique<CRequestUsersGamesCommand>());
    messages.push_back(std::make_unique<CRequestGameCommand>(game, "anna", "pw"));
    messages.push_back(std::make_unique<CSendGameCommand>(game, 1, 2));
    return messages;
}

// The keys of a command's text, one per statement, in order.
std::vector<std::string> Keys(const std::string& text)
{
    std::vector<std::string> keys;
    size_t at = 0;
    // Each '=' ends a key that starts after the last line feed before it: in "a={\nb=1\n" the
    // first has none before it and gives "a", the second gives "b". Nesting is ignored, so keys
    // inside a block simply follow the key that opens it. It needs one statement per line and no
    // '=' within a value.
    while ((at = text.find('=', at)) != std::string::npos) {
        size_t start = text.rfind('\n', at);
        start = start == std::string::npos ? 0 : start + 1;
        std::string key = text.substr(start, at - start);
        key.erase(0, key.find_first_not_of(' '));
        keys.push_back(key);
        // Steps past the '=' just handled; otherwise find would return the same place forever.
        ++at;
    }
    return keys;
}

// Compares the text form before and after, whichever form was used for the trip. One comparison
// thus covers each written field of each class, but a member that is not written goes unnoticed.
TEST_F(CLobbyMessageTest, EveryMessageReadsBackAsItWasWrittenInBothForms)
{
    const std::vector<std::unique_ptr<CCommand>> messages = EveryMessage();
    // Guards the list itself: a message class dropped from EveryMessage would otherwise go
    // untested without a failure.
    EXPECT_EQ(messages.size(), 33u);
    for (const auto& message : messages) {
        const std::string written = commandtest::Text(*message);
        for (bool binary : {false, true}) {
            const std::unique_ptr<CCommand> read = commandtest::RoundTrip(*message, binary);
            ASSERT_NE(read, nullptr) << written;
            EXPECT_EQ(read->GetType(), message->GetType());
            EXPECT_TRUE(read->IsTargetAsynchronous());
            EXPECT_EQ(commandtest::Text(*read), written) << (binary ? "binary" : "text");
        }
    }
}

// Checks the place of the keys: the message's keyword at 0, the common command keys at 1 to 3 and,
// for requests, the name and digest at 4 and 5.
TEST_F(CLobbyMessageTest, TheVerifiedPairFollowsTheCommandKeysExceptInTheLoginRequest)
{
    for (const auto& message : EveryMessage()) {
        const std::vector<std::string> keys = Keys(commandtest::Text(*message));
        ASSERT_GE(keys.size(), 3u);
        EXPECT_EQ(keys[0], GetTokenText(message->GetType()));
        EXPECT_EQ(std::vector<std::string>(keys.begin() + 1, keys.begin() + 4),
                  (std::vector<std::string>{"tickstamp", "istargetasynchronous", "identity"}));
        // Answers do not derive from CMetaserverCommand, so the cast gives null for them. The
        // login request does derive from it but writes its own keys instead of the pair, and so is
        // taken out by type.
        const bool family = dynamic_cast<const CMetaserverCommand*>(message.get()) != nullptr &&
                            message->GetType() != KEYWORD_REQUESTLOGIN;
        const bool hasPair = keys.size() >= 6 && keys[4] == "verifieduser" && keys[5] == "verifiedpass";
        EXPECT_EQ(hasPair, family) << message->GetType();
        // Counting over all keys also catches a pair written twice or in another place, which the
        // check of positions 4 and 5 would miss.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "verifieduser"), family ? 1 : 0) << message->GetType();
    }
    const CRequestLoginCommand login("anna", "pw", CId(43, 39));
    const std::vector<std::string> keys = Keys(commandtest::Text(login));
    // The last two keys, "id" and "type", belong to the receiver's id.
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 4, keys.end()),
              (std::vector<std::string>{"name", "password", "loginclient", "id", "type"}));
    EXPECT_EQ(login.GetPasswordDigest(), MD5HexDigest("pw"));
    // Searching with the quotes finds the clear password only as a whole value.
    EXPECT_EQ(commandtest::Text(login).find("\"pw\""), std::string::npos);
    EXPECT_EQ(CKeepAliveCommand().GetVerifiedPass(), MD5HexDigest(""));
}

// A message's own keys given as text after the command keys, read through
// the registry.
std::unique_ptr<CCommand> ReadText(int32_t type, const std::string& fields)
{
    // The command keys come first with identity 0, so a second "identity" in the fields is read as
    // the message's own, as in the launch case further down.
    const std::string text = GetTokenText(type) + "={\ntickstamp=0\nistargetasynchronous=yes\nidentity=0\n" +
                             fields + "}\n";
    CByteBuffer buffer;
    buffer.AppendString(text);
    std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
    CCommandFactory factory;
    std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
    // The result is null when nothing could be read, so callers check it before the static casts,
    // which themselves check nothing.
    return std::unique_ptr<CCommand>(dynamic_cast<CCommand*>(object.release()));
}

TEST_F(CLobbyMessageTest, ValueFormsAtTheirEdges)
{
    // A digit keeps the first character only; "%i" reads hexadecimal.
    auto answer = ReadText(KEYWORD_LOGINRESPONCE, "loginresult=6\nuser=0x10\ntype=12\n");
    ASSERT_NE(answer, nullptr);
    const auto& login = static_cast<const CLoginResponceCommand&>(*answer);
    EXPECT_EQ(login.GetResult(), 6);
    EXPECT_EQ(login.GetUserType(), 1);
    // The request type is read as an integer, not as a digit: the digit rule would stop at the
    // first character of 0x6 and give 0.
    auto request = ReadText(KEYWORD_REQUEST, "type=0x6\nhandler={ id=1 type=2 }\n");
    EXPECT_EQ(static_cast<const CRequestCommand&>(*request).GetRequestType(), 6);

    // A chat text with a line feed is unreadable; the message of the day keeps its lines.
    const CMessageCommand chat("two\nlines", 7, "anna", "pw");
    auto chatRead = commandtest::RoundTrip(chat, true);
    EXPECT_EQ(static_cast<const CMessageCommand&>(*chatRead).GetText(), "Unreadable String");
    const CMotdCommand motd("one\ntwo\nthree", 0, 0);
    // The message read back is a temporary that lives until the end of the full expression, so its
    // text can be compared here but must not be kept by reference.
    EXPECT_EQ(static_cast<const CMotdCommand&>(*commandtest::RoundTrip(motd, true)).GetText(), "one\ntwo\nthree");

    // Empty lists write no key and read back empty.
    const CChannelListReplyCommand noChannels(0, 0, {});
    const CGameListCommand noGames(0, 0, {}, 1);
    const CChannelUserListCommand noUsers("GENERAL", 0, 0, {}, CId(28, 29));
    // The list type is spelled out because the three pointers have different classes and no common
    // type would be deduced from them.
    for (const CCommand* message : std::initializer_list<const CCommand*>{&noChannels, &noGames, &noUsers}) {
        std::vector<std::string> keys = Keys(commandtest::Text(*message));
        keys.erase(keys.begin()); // the message's own keyword
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "channellist"), 0);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "gamelist"), 0);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "userslist"), 0);
    }
    EXPECT_TRUE(static_cast<const CGameListCommand&>(*commandtest::RoundTrip(noGames, true)).GetGames().empty());
    // An empty list still carries its type, so the receiver can tell which list turned out empty.
    EXPECT_EQ(static_cast<const CGameListCommand&>(*commandtest::RoundTrip(noGames, true)).GetListType(), 1);
}

// The rule has no range check: '-' is 45 and '0' is 48, so both "-1" and "-7" give -3, while 'A'
// gives 65 - 48 = 17. A quoted text counts from its first character inside the quotes, so "z"
// gives 122 - 48 = 74.
TEST_F(CLobbyMessageTest, ADigitFieldIsItsFirstCharacterMinusZero)
{
    struct SCase
    {
        const char* text;
        int32_t value;
    };
    const SCase cases[] = {
        {"0", 0}, {"9", 9}, {"12", 1}, {"-1", -3}, {"-7", -3}, {"A", 17}, {"\"z\"", 74},
    };
    for (const SCase& test : cases) {
        // The same text goes into both fields, which shows that result and user type follow one
        // rule.
        auto read = ReadText(KEYWORD_LOGINRESPONCE, std::string("loginresult=") + test.text + "\ntype=" + test.text + "\n");
        ASSERT_NE(read, nullptr) << test.text;
        const auto& answer = static_cast<const CLoginResponceCommand&>(*read);
        EXPECT_EQ(answer.GetResult(), test.value) << test.text;
        EXPECT_EQ(answer.GetUserType(), test.value) << test.text;
    }
}

// The password must be missing from the written text and also empty after reading, so it is lost
// on the sending side.
TEST_F(CLobbyMessageTest, TheChannelListNeverCarriesAPassword)
{
    CMetaserverChannel hidden("Private", 1);
    hidden.SetPassword("pw");
    const CChannelListReplyCommand reply(0, 0, {&hidden});
    EXPECT_EQ(commandtest::Text(reply).find("\"pw\""), std::string::npos);
    auto read = commandtest::RoundTrip(reply, true);
    const auto& channels = static_cast<const CChannelListReplyCommand&>(*read).GetChannels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0]->GetName(), "Private");
    EXPECT_EQ(channels[0]->GetPassword(), "");
    // The reply blanks its own copy only; the channel it was made from must keep the password for
    // later joins.
    EXPECT_EQ(hidden.GetPassword(), "pw");
}

TEST_F(CLobbyMessageTest, GameDataTravelsInBase64PartsOf254Characters)
{
    CMetaserverGame game;
    auto data = std::make_unique<CByteBuffer>();
    // Since 7 is odd, the low byte of i * 7 runs through all 256 values within 256 steps, so
    // zeros, quotes and line feeds are among the 600 bytes.
    for (int i = 0; i < 600; ++i)
        data->AppendByte(static_cast<char>(i * 7));
    // Copied before the buffer is handed over, as data is null after the move.
    const std::vector<uint8_t> bytes = data->GetBytes();
    game.SetGameData(std::move(data));
    const CSendGameCommand send(game, 0, 0);
    // The string tokens of the binary form inside the record's "game" block.
    CByteBuffer binary = commandtest::WriteCommand(send, true);
    std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(binary, true);
    CTokenSource& source = reader->GetSource();
    std::vector<size_t> parts;
    // The first "game" keyword names the record and the second, inside it, the data. Only strings
    // after the second one's opening brace are counted, which leaves out the record's names, and
    // the next closing brace ends the search.
    int games = 0;
    bool inData = false;
    while (source.ReadToken()) {
        const CToken& token = source.GetToken();
        if (token.GetId() == KEYWORD_GAME)
            ++games;
        else if (games == 2 && token.Is(TOKEN_OPEN_BRACE))
            inData = true;
        else if (inData && token.Is(TOKEN_CLOSE_BRACE))
            break;
        else if (inData && token.Is(TOKEN_STRING))
            parts.push_back(std::string(token.GetText()).size());
    }
    // 600 bytes make 800 Base64 characters, and 3 * 254 + 38 = 800. As 254 is not a multiple of 4,
    // a group of four can lie across two parts, so the parts must be joined before decoding.
    EXPECT_EQ(parts, (std::vector<size_t>{254, 254, 254, 38}));
    auto read = commandtest::RoundTrip(send, true);
    const CByteBuffer* readData = static_cast<const CSendGameCommand&>(*read).GetGame().GetGameData();
    ASSERT_NE(readData, nullptr);
    EXPECT_EQ(readData->GetBytes(), bytes);
}

// Two keys called "identity" stand in one message, and only their order tells them apart: the
// first is the command's and the second the game's. Without data no "game" key is written.
TEST_F(CLobbyMessageTest, TheLaunchCarriesTheGameIdentityAfterTheCommandsOwn)
{
    const CLaunchCommand launch(17, nullptr, "anna", "pw");
    const std::vector<std::string> keys = Keys(commandtest::Text(launch));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "game"), 0);
    EXPECT_NE(commandtest::Text(launch).find("identity=0\n"), std::string::npos);
    EXPECT_NE(commandtest::Text(launch).find("identity=17\n"), std::string::npos);
    for (bool binary : {false, true}) {
        auto read = commandtest::RoundTrip(launch, binary);
        EXPECT_EQ(static_cast<const CLaunchCommand&>(*read).GetGameIdentity(), 17);
        // The second key must not overwrite the command's own identity, which stays 0.
        EXPECT_EQ(read->GetIdentity(), 0u);
    }
    // The launch's copy is a default message.
    EXPECT_EQ(static_cast<const CLaunchCommand&>(*launch.Clone("")).GetGameIdentity(), 0);

    // Data that is not Base64 marks the message damaged; the server drops it.
    auto damaged = ReadText(KEYWORD_LAUNCH, "game={ \"abc\" }\nidentity=3\n");
    ASSERT_NE(damaged, nullptr);
    EXPECT_TRUE(static_cast<const CMetaserverCommand&>(*damaged).IsDamaged());
    EXPECT_EQ(static_cast<const CLaunchCommand&>(*damaged).GetGameData(), nullptr);
}

TEST_F(CLobbyMessageTest, TheGameRecordsDateAndNames)
{
    const CMetaserverGame game = SampleGame();
    // Month, day, hour and minute are padded to two digits, while the year is written as it is,
    // which is why an empty date starts with a single 0.
    EXPECT_EQ(game.GetDateText(), "1998-09-08 07:05");
    // Parsing takes parts without padding, and a seconds part after the minutes does no harm.
    EXPECT_EQ(ParseMetaserverDate("1998-9-8 7:5"), game.GetDate());
    EXPECT_EQ(ParseMetaserverDate("2001-12-31 23:59:58").minute, 59);
    EXPECT_EQ(CMetaserverGame().GetDateText(), "0-00-00 00:00");
    struct SName
    {
        int32_t status;
        const char* name;
    };
    // Status numbers without a name, here 6 and -1, give an empty text instead of failing.
    for (const SName& row : {SName{0, "NEW"}, SName{2, "FINNISHED"}, SName{5, "PUBL_SAVED_LOBBY"}, SName{6, ""},
                             SName{-1, ""}})
        EXPECT_EQ(GetGameStatusName(row.status), row.name);
    // A name that is not known gives 0, the number of "NEW", so a caller cannot tell the two
    // apart.
    for (const char* name : {"created", "RUNNING_LOBBY", "running"})
        EXPECT_EQ(GetGameStatusFromName(name), 0) << name;
    EXPECT_EQ(GetGameStatusFromName("SAVED_LOBBY"), 4);
    // Three types share one name, so going through the name loses the number: type 2 becomes the
    // name and comes back as 1.
    for (int32_t type : {1, 2, 4})
        EXPECT_EQ(GetGameTypeName(type), "QUORVANE_NORMAL");
    EXPECT_EQ(GetGameTypeFromName("QUORVANE_NORMAL"), 1);
    EXPECT_EQ(GetGameTypeFromName("QUORVANE_TOURNY"), 3);

    CMetaserverGame empty;
    const std::string text = scripttest::WriteText(empty);
    EXPECT_EQ(text.find("userslist"), std::string::npos);
    EXPECT_EQ(text.find("game="), std::string::npos);
    // The creator "anna" is marked gone by her name alone, listed or not;
    // a name listed twice goes once.
    struct SRemoval
    {
        std::vector<std::string> removed;
        std::vector<std::string> left;
        bool creatorLeft;
    };
    // Each row starts from the players anna, bert, bert. Removing "bert" and then "anna" leaves
    // one bert and marks the creator gone; a second "anna" finds nobody and changes nothing, and
    // "Anna" matches no one because case counts.
    const SRemoval removals[] = {
        {{"carl"}, {"anna", "bert", "bert"}, false},
        {{"bert"}, {"anna", "bert"}, false},
        {{"anna"}, {"bert", "bert"}, true},
        {{"anna", "anna"}, {"bert", "bert"}, true},
        {{"bert", "anna"}, {"bert"}, true},
        {{"Anna"}, {"anna", "bert", "bert"}, false},
    };
    for (const SRemoval& removal : removals) {
        CMetaserverGame players = SampleGame();
        players.AddPlayer("bert");
        for (const std::string& name : removal.removed)
            players.RemovePlayer(name);
        EXPECT_EQ(players.GetPlayers(), removal.left) << removal.removed.back();
        EXPECT_EQ(players.HasCreatorLeft(), removal.creatorLeft) << removal.removed.back();
        // A copy in memory keeps the mark, unlike the script form tested next.
        EXPECT_EQ(CMetaserverGame(players).HasCreatorLeft(), removal.creatorLeft);
        // Not exchanged: the read record's creator is still there.
        CMetaserverGame read;
        scripttest::RoundTrip(players, read, true);
        EXPECT_EQ(read.GetCreator(), "anna");
        EXPECT_FALSE(read.HasCreatorLeft());
    }
    // With the player list empty there is nothing to remove, yet the name still matches the
    // creator and sets the mark.
    CMetaserverGame unlisted = SampleGame();
    unlisted.ClearPlayers();
    unlisted.RemovePlayer("anna");
    EXPECT_TRUE(unlisted.HasCreatorLeft());
}

// A default row has score -1 and stops after four keys. The other constructor sets the score to 0,
// which counts as a ladder entry, so the seven figures follow and make 11.
TEST_F(CLobbyMessageTest, TheUserInfoWritesItsLadderOnlyWithAScore)
{
    const std::string without = scripttest::WriteText(CMetaserverUserInfo());
    EXPECT_EQ(Keys(without), (std::vector<std::string>{"name", "type", "loggedin", "status"}));
    CMetaserverUserInfo with(3, "anna", 0, true, 0);
    EXPECT_EQ(Keys(scripttest::WriteText(with)).size(), 11u);
}

// Receivers that record what reaches them.
class CRecordingChannels final : public CChannelReceiver
{
public:
    void OnChannelList(const std::vector<std::unique_ptr<CMetaserverChannel>>& channels) override
    {
        events.push_back("list " + std::to_string(channels.size()));
    }
    void OnChannelUsers(const std::vector<std::string>& users, const std::string& channel) override
    {
        events.push_back("users " + channel + " " + std::to_string(users.size()));
    }
    void OnUserChange(const std::string& user, const std::string& channel, bool joined) override
    {
        events.push_back(user + (joined ? " joined " : " left ") + channel);
    }
    // Holds one short line per call in order of arrival, so one comparison checks which calls
    // came, with what values and in what sequence.
    std::vector<std::string> events;
};

class CRecordingLogin final : public CLoginReceiver
{
public:
    // The login receiver's base takes its id from outside, unlike the channel receiver's, so the
    // fixed one is passed here.
    CRecordingLogin() : CLoginReceiver(kLoginReceiverId) {}
    void OnLoginResponce(int32_t result, uint32_t user, int32_t type) override
    {
        events.push_back(std::to_string(result) + " " + std::to_string(user) + " " + std::to_string(type));
    }
    std::vector<std::string> events;
};

// Execute looks its receiver up by id and calls it before returning, so the events can be checked
// straight after. Three cases must drop the answer: an empty table, an id nobody holds, and an id
// held by an object of another kind.
TEST_F(CLobbyMessageTest, AnswersReachTheirReceiversAndAreDroppedWithoutOne)
{
    // Nobody registered: nothing happens.
    CLoginResponceCommand(kLoginReceiverId, 1, 5, 2, 0, 0).Execute();
    CChatUsersChangeCommand(true, "bert", "GENERAL", 0, 0).Execute();

    // From here on both receivers can be found by id. The answers executed above were dropped and
    // not queued, so they must not show up in the events.
    CRecordingLogin login;
    CRecordingChannels channels;
    CLoginResponceCommand(kLoginReceiverId, 1, 5, 2, 0, 0).Execute();
    CLoginResponceCommand(CId(43, 40), 1, 5, 2, 0, 0).Execute(); // another id: dropped
    EXPECT_EQ(login.events, (std::vector<std::string>{"1 5 2"}));

    CChannelListReplyCommand(0, 0, {}).Execute();
    CChannelUserListCommand("GENERAL", 0, 0, {"anna"}, kChannelReceiverId).Execute();
    CChannelUserListCommand("GENERAL", 0, 0, {"anna"}, kLoginReceiverId).Execute(); // not a channel receiver
    CChatUsersChangeCommand(false, "bert", "GENERAL", 0, 0).Execute();
    // Four channel answers were executed and three arrived: the one addressed to the login
    // receiver's id found an object that is no channel receiver.
    EXPECT_EQ(channels.events, (std::vector<std::string>{"list 0", "users GENERAL 1", "bert left GENERAL"}));
}
} // namespace

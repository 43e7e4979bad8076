// Who may post which command: the rule of each command type, as the host
// applies it to the commands that joined machines send.
#include "engine/session/tests/sessiontest.h"

#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandregistry.h"
#include "engine/session/dailytickcommand.h"
#include "engine/session/decreasegamespeedcommand.h"
#include "engine/session/doautosavecommand.h"
#include "engine/session/increasegamespeedcommand.h"
#include "engine/session/pausegamecommand.h"
#include "engine/session/setrandomcommand.h"
#include "engine/session/transfercommands.h"
#include "engine/session/writetochatbuffercommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace sessiontest;

// A country's order, as the game's country commands will be.
class CCountryOrder final : public CCommand, public CCountryActor
{
public:
    // The keyword decides which rule the command falls under; this one is judged by country, so
    // GetActingCountry is what the sender is checked against.
    explicit CCountryOrder(std::string country) : CCommand(KEYWORD_BUILDUNIT, false), m_country(std::move(country))
    {
    }
    std::string GetActingCountry() const override { return m_country; }
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string&) const override
    {
        // The name asked for is ignored, so the copy has the same country and the same name as the
        // original.
        return std::make_unique<CCountryOrder>(*this);
    }
    bool IsValid() const override { return true; }

private:
    std::string m_country;
};

// A set-up command about one machine's player.
class CMachineOrder final : public CCommand, public CMachineActor
{
public:
    // This keyword is judged by machine: an order about machine 2 is accepted from machine 2 and
    // from the host, and refused from machine 3.
    explicit CMachineOrder(int32_t machine) : CCommand(KEYWORD_SET_CONTROLLER, false), m_machine(machine) {}
    int32_t GetActingMachine() const override { return m_machine; }
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string&) const override
    {
        return std::make_unique<CMachineOrder>(*this);
    }
    bool IsValid() const override { return true; }

private:
    int32_t m_machine;
};

// A player taking or giving up his seat at one machine, with a token.
class CSeatOrder final : public CCommand, public CMachineActor, public CJoiningPlayer
{
public:
    // The order shows two faces to the check: as a CMachineActor it says whose seat it is about,
    // and as a CJoiningPlayer it gives the name and the token that an admission compares.
    CSeatOrder(int32_t machine, bool join, std::string name, std::string token)
        : CCommand(KEYWORD_ADDPLAYER, false), m_machine(machine), m_join(join), m_name(std::move(name)),
          m_token(std::move(token))
    {
    }
    int32_t GetActingMachine() const override { return m_machine; }
    bool TakesSeat() const override { return m_join; }
    // The name and the token are returned by reference, so they stay valid only while the order
    // lives.
    const std::string& GetJoiningName() const override { return m_name; }
    const std::string& GetAdmissionToken() const override { return m_token; }
    bool KeepsCopy() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string&) const override
    {
        return std::make_unique<CSeatOrder>(*this);
    }
    bool IsValid() const override { return true; }

private:
    int32_t m_machine;
    bool m_join;
    std::string m_name;
    std::string m_token;
};

// Lets in Hannibal with "h-token" and Mago with "m-token".
class CTokens final : public CPlayerAdmission
{
public:
    bool Admits(const std::string& name, const std::string& token) const override
    {
        // Name and token must match as a pair: "Hannibal" with "m-token" is refused although each
        // of them is known.
        return (name == "Hannibal" && token == "h-token") || (name == "Mago" && token == "m-token");
    }
};

// The players the host knows of in these tests. Machine 2 is Hannibal's and plays CAR; the others,
// the host's machine 1 included, have neither a name nor a country.
class CPlayers final : public CPlayerDirectory
{
public:
    std::string GetPlayerName(int32_t machineId) const override
    {
        // An empty name means that no player sits at the machine, which is how machine 3 comes to
        // be the one without a player.
        return machineId == 2 ? "Hannibal" : std::string();
    }
    bool PlaysCountry(int32_t machineId, const std::string& countryTag) const override
    {
        // Both parts must hold, so machine 2 asking for "ROM" is refused, and so is machine 3
        // asking for "CAR".
        return machineId == 2 && countryTag == "CAR";
    }
    // A fixed number, not derived from the names above. The chat cases lean on it: a line
    // addressed to two users passes and one addressed to three does not.
    int32_t GetPlayerCount() const override { return 2; }
};

// One command, the machine it comes from and the expected verdict. The command is held as a
// function that makes it, because the parameters must be copyable and a unique_ptr is not.
struct SAuthorityCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::function<std::unique_ptr<CCommand>()> make;
    // 1 is the host, 2 the machine of Hannibal, 3 a machine without a player.
    int32_t sender;
    bool accepted;
};

// Runs each test with the player directory above in place and puts the global rules back
// afterwards, so that no test sees what another one changed.
class CCommandAuthorityTest : public CSessionTest, public ::testing::WithParamInterface<SAuthorityCase>
{
protected:
    void SetUp() override
    {
        CSessionTest::SetUp();
        SetPlayerDirectory(&m_players);
    }
    void TearDown() override
    {
        // The directory is a member of this fixture, so it is withdrawn before the fixture is
        // destroyed.
        SetPlayerDirectory(nullptr);
        // Done here and not only in the tests, because TearDown also runs when a failed assertion
        // ends a test early.
        ResetCommandAuthorities();
        CSessionTest::TearDown();
    }

    CPlayers m_players;
};

TEST_P(CCommandAuthorityTest, TheRuleOfTheTypeDecides)
{
    // The check takes the pointer by reference and may change what it holds, so the command needs
    // a variable of its own.
    std::unique_ptr<CCommand> command = GetParam().make();
    EXPECT_EQ(AuthoriseCommand(command, GetParam().sender), GetParam().accepted);
    // A refusal must leave the caller a command too; only the returned value tells that it was
    // refused.
    EXPECT_NE(command, nullptr);
}

// Where a rule has two sides, both are listed, with the same command sent from different machines
// or for different countries, so that the pair shows what the verdict hangs on. The last argument
// names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Rules, CCommandAuthorityTest,
    ::testing::Values(
        SAuthorityCase{"DailyTickFromAClient", [] { return std::make_unique<CDailyTickCommand>(1, 1); }, 2, false},
        SAuthorityCase{"DailyTickFromTheHost", [] { return std::make_unique<CDailyTickCommand>(1, 1); }, 1, true},
        SAuthorityCase{"ReseedingFromAClient", [] { return std::make_unique<CSetRandomCommand>(1, 1); }, 2, false},
        SAuthorityCase{"AutosaveFromAClient", [] { return std::make_unique<CDoAutosaveCommand>(true); }, 2, false},
        SAuthorityCase{"TransferStartFromAClient", [] { return std::make_unique<CStartFileTransfer>(); }, 2, false},
        SAuthorityCase{"SpeedUpFromAMachineWithoutPlayer",
                       [] { return std::make_unique<CIncreaseGameSpeedCommand>(); }, 3, false},
        SAuthorityCase{"SpeedUpFromAPlayersMachine", [] { return std::make_unique<CIncreaseGameSpeedCommand>(); },
                       2, false},
        SAuthorityCase{"SlowDownFromAPlayersMachine", [] { return std::make_unique<CDecreaseGameSpeedCommand>(); },
                       2, false},
        SAuthorityCase{"SpeedUpFromTheHost", [] { return std::make_unique<CIncreaseGameSpeedCommand>(); }, 1, true},
        SAuthorityCase{"SlowDownFromTheHost", [] { return std::make_unique<CDecreaseGameSpeedCommand>(); }, 1, true},
        // A forced pause is lifted only by another forced one: a joined
        // machine could freeze the game with it.
        SAuthorityCase{"ForcedPauseFromAPlayersMachine",
                       [] { return std::make_unique<CPauseGameCommand>("Hannibal", true, true); }, 2, false},
        SAuthorityCase{"ForcedPauseFromTheHost",
                       [] { return std::make_unique<CPauseGameCommand>("Scipio", true, true); }, 1, true},
        SAuthorityCase{"OwnTransferProgress", [] { return std::make_unique<CChunkReceivedCommand>(2, 0.5f, false); },
                       2, true},
        SAuthorityCase{"AnotherMachinesTransferProgress",
                       [] { return std::make_unique<CChunkReceivedCommand>(2, 0.5f, false); }, 3, false},
        SAuthorityCase{"SetUpOfOwnPlayer", [] { return std::make_unique<CMachineOrder>(2); }, 2, true},
        SAuthorityCase{"SetUpOfAnotherPlayer", [] { return std::make_unique<CMachineOrder>(2); }, 3, false},
        SAuthorityCase{"SetUpOfAPlayerByTheHost", [] { return std::make_unique<CMachineOrder>(2); }, 1, true},
        SAuthorityCase{"OrderForOwnCountry", [] { return std::make_unique<CCountryOrder>("CAR"); }, 2, true},
        SAuthorityCase{"OrderForAnotherCountry", [] { return std::make_unique<CCountryOrder>("ROM"); }, 2, false},
        SAuthorityCase{"OrderOfAMachineWithoutPlayer", [] { return std::make_unique<CCountryOrder>("CAR"); }, 3,
                       false},
        SAuthorityCase{"OrderOfTheHostsComputerPlayer", [] { return std::make_unique<CCountryOrder>("ROM"); }, 1,
                       true},
        SAuthorityCase{"TypeWithoutARule", [] { return std::make_unique<CTestCommand>(1, 0); }, 2, false},
        SAuthorityCase{"ChatOfAMachineWithoutPlayer",
                       [] {
                           // Short and plain, so the missing player alone can be what refuses it:
                           // CSpeakerTest has a line of the same kind accepted from machine 2.
                           return std::make_unique<CChatMessageCommand>(CId(7, 7), CStandardChatMessage("hi", "A"));
                       },
                       3, false},
        // The host bounds what a joined machine's chat line carries.
        SAuthorityCase{"ChatLineOfTheLongestText",
                       [] {
                           // Exactly kMaxChatLineBytes characters still pass. The line goes to all
                           // with an empty user list, so the bound on addressed users cannot
                           // interfere.
                           return std::make_unique<CChatMessageCommand>(
                               CId(7, 7), CCountryChatMessage(std::string(kMaxChatLineBytes, 'a'), "A", true, {}, 3,
                                                              "Carthage"));
                       },
                       2, true},
        SAuthorityCase{"ChatLineOfATooLongText",
                       [] {
                           // Differs from the case before by one character, which makes the length
                           // the only reason for the refusal.
                           return std::make_unique<CChatMessageCommand>(
                               CId(7, 7), CCountryChatMessage(std::string(kMaxChatLineBytes + 1, 'a'), "A", true, {},
                                                              3, "Carthage"));
                       },
                       2, false},
        SAuthorityCase{"ChatLineToAsManyAsThePlayers",
                       [] {
                           // Two addressed users against a player count of 2: the bound itself is
                           // still allowed.
                           return std::make_unique<CChatMessageCommand>(
                               CId(7, 7), CCountryChatMessage("hi", "A", false, {"B", "C"}, 3, "Carthage"));
                       },
                       2, true},
        SAuthorityCase{"ChatLineToMoreThanThePlayers",
                       [] {
                           // Three addressed users against a player count of 2. This one is a
                           // personal message, so the bound is not a matter of country chat alone.
                           return std::make_unique<CChatMessageCommand>(
                               CId(7, 7), CPersonalChatMessage("hi", "A", false, {"B", "C", "D"}));
                       },
                       2, false},
        SAuthorityCase{"ProgramNoticeFromAClient",
                       [] { return std::make_unique<CChatMessageCommand>(CId(7, 7), CSystemChatMessage("hi")); }, 2,
                       false}),
    [](const ::testing::TestParamInfo<SAuthorityCase>& info) { return std::string(info.param.name); });

// Follows commands that the host accepts from machine 2 and looks at what they say afterwards: the
// speaker they claim is replaced by the player of the sending machine, and the rest stays. The
// tests use "Scipio" as the claimed name, so the name "Hannibal" can only come from the directory.
class CSpeakerTest : public CCommandAuthorityTest
{
protected:
    // The command as the host accepts it from machine 2.
    template <typename TCommand>
    const TCommand& Accepted(std::unique_ptr<CCommand>& command)
    {
        // Set before the check and compared after it: if signing puts a new command in place of
        // the old one, the identity and the tickstamp must be carried over.
        command->SetIdentity(4);
        command->SetTickstamp(17);
        // An EXPECT and not an ASSERT, because an ASSERT can only return from a function without a
        // result.
        EXPECT_TRUE(AuthoriseCommand(command, 2));
        EXPECT_EQ(command->GetIdentity(), 4u);
        EXPECT_EQ(command->GetTickstamp(), 17);
        // The reference points into the caller's command, which must therefore outlive it. A
        // command of another type makes the cast throw, which fails the test.
        return dynamic_cast<const TCommand&>(*command);
    }
};

TEST_F(CSpeakerTest, ChatLinesTakeTheSendersPlayerName)
{
    std::unique_ptr<CCommand> standard =
        std::make_unique<CChatMessageCommand>(CId(7, 7), CStandardChatMessage("Ave", "Scipio"));
    // The escape \xA7 ends before Y and W because they are not hexadecimal digits; a letter from A
    // to F there would be read as part of it.
    EXPECT_EQ(Accepted<CChatMessageCommand>(standard).GetMessage()->GetLine(), "\xA7YHannibal\xA7W: Ave");

    std::unique_ptr<CCommand> personal = std::make_unique<CChatMessageCommand>(
        CId(7, 7), CPersonalChatMessage("Ave", "Scipio", false, {"Cato"}));
    // The message is cast to its own kind because the line does not show the addressed users,
    // which the last check needs.
    const auto& signedPersonal = dynamic_cast<const CPersonalChatMessage&>(
        *Accepted<CChatMessageCommand>(personal).GetMessage());
    EXPECT_EQ(signedPersonal.GetLine(), "Hannibal> Ave");
    // Only the speaker is replaced; the users addressed stay as the sender chose them.
    EXPECT_EQ(signedPersonal.GetAddressedUsers(), (std::vector<std::string>{"Cato"}));

    std::unique_ptr<CCommand> country = std::make_unique<CChatMessageCommand>(
        CId(7, 7), CCountryChatMessage("Ave", "Scipio", true, {}, 3, "Carthage"));
    // The country shown is the one in the message: the directory is asked for a name here, and
    // "Carthage" passes through unchanged.
    EXPECT_EQ(Accepted<CChatMessageCommand>(country).GetMessage()->GetLine(), "Hannibal(Carthage): Ave");

    std::unique_ptr<CCommand> line = std::make_unique<CWriteToChatBufferCommand>(CId(7, 7), "Ave", "Scipio");
    const auto& signedLine = Accepted<CWriteToChatBufferCommand>(line);
    EXPECT_EQ(signedLine.GetUser(), "Hannibal");
    EXPECT_EQ(signedLine.GetText(), "Ave");
}

TEST_F(CSpeakerTest, APauseIsInTheSendersName)
{
    // A pause-only toggle keeps its flags; the name is the sender's.
    std::unique_ptr<CCommand> pause = std::make_unique<CPauseGameCommand>("Scipio", false, true);
    const auto& signedPause = Accepted<CPauseGameCommand>(pause);
    // The two flags differ, so exchanging them would show. With the first flag true as well, the
    // same sender is refused in the cases above.
    EXPECT_EQ(signedPause.GetPlayerName(), "Hannibal");
    EXPECT_FALSE(signedPause.GetPause());
    EXPECT_TRUE(signedPause.GetOption());
}

TEST_F(CSpeakerTest, WithoutAPlayerDirectoryNoChatIsTaken)
{
    // Without a directory the host cannot tell who sits at a machine, and both commands are
    // refused although machine 2 has them accepted when the directory is set.
    SetPlayerDirectory(nullptr);
    std::unique_ptr<CCommand> standard =
        std::make_unique<CChatMessageCommand>(CId(7, 7), CStandardChatMessage("Ave", "Scipio"));
    EXPECT_FALSE(AuthoriseCommand(standard, 2));
    std::unique_ptr<CCommand> order = std::make_unique<CCountryOrder>("CAR");
    EXPECT_FALSE(AuthoriseCommand(order, 2));
}

TEST_F(CCommandAuthorityTest, TheSpeedChangesOnlyWhereTheHostOrItsSetUpAllows)
{
    // By default the host alone sets the pace, as its screen does.
    EXPECT_EQ(GetCommandAuthority(KEYWORD_INCREASE_GAME_SPEED), ECommandAuthority::HOST);
    EXPECT_EQ(GetCommandAuthority(KEYWORD_DECREASE_GAME_SPEED), ECommandAuthority::HOST);
    // A set-up that lets every machine change it.
    SetCommandAuthority(KEYWORD_INCREASE_GAME_SPEED, ECommandAuthority::ANY_MACHINE);
    // Sent from machine 3, which has no player: ANY_MACHINE does not ask for one.
    std::unique_ptr<CCommand> faster = std::make_unique<CIncreaseGameSpeedCommand>();
    EXPECT_TRUE(AuthoriseCommand(faster, 3));
    std::unique_ptr<CCommand> slower = std::make_unique<CDecreaseGameSpeedCommand>();
    // The change applied to one keyword, so slowing down is still the host's.
    EXPECT_FALSE(AuthoriseCommand(slower, 3));
    ResetCommandAuthorities();
    faster = std::make_unique<CIncreaseGameSpeedCommand>();
    // The same command from the same machine is refused again once the rules are reset.
    EXPECT_FALSE(AuthoriseCommand(faster, 3));
}

TEST_F(CCommandAuthorityTest, LobbyMessagesAndUnbuiltTypesComeFromTheHostAlone)
{
    const auto table = GetCommandTypeTable();
    // The loop below starts at a fixed row, so a table of another size must stop the test: 105
    // rows less the first 72 leave the 33 lobby messages in rows 72 to 104.
    ASSERT_EQ(table.size(), 105u);
    // The 33 lobby messages close the table.
    for (size_t row = 72; row < table.size(); ++row)
        EXPECT_EQ(GetCommandAuthority(table[row].typeId), ECommandAuthority::HOST) << table[row].typeId;
    EXPECT_EQ(GetCommandAuthority(KEYWORD_QUIT), ECommandAuthority::HOST);
    EXPECT_EQ(GetCommandAuthority(KEYWORD_LOADGAME), ECommandAuthority::HOST);
    EXPECT_EQ(GetCommandAuthority(KEYWORD_CLEAR_ALL_CONTROLLERS), ECommandAuthority::HOST);
    EXPECT_EQ(GetCommandAuthority(KEYWORD_CONQUERCOMMAND), ECommandAuthority::HOST);
    // Not everything outside the lobby belongs to the host: orders go by country and seats by
    // machine.
    EXPECT_EQ(GetCommandAuthority(KEYWORD_MOVE_ORDER), ECommandAuthority::COUNTRY);
    EXPECT_EQ(GetCommandAuthority(KEYWORD_ADDPLAYER), ECommandAuthority::NAMED_MACHINE);

    SetCommandAuthority(KEYWORD_QUIT, ECommandAuthority::ANY_MACHINE);
    EXPECT_EQ(GetCommandAuthority(KEYWORD_QUIT), ECommandAuthority::ANY_MACHINE);
    ResetCommandAuthorities();
    // The reset brings back the default of the type, not the last value set.
    EXPECT_EQ(GetCommandAuthority(KEYWORD_QUIT), ECommandAuthority::HOST);
}

// A lobby game's host seats only a player with the token for his name;
// leaving needs none, and without an admission (a game on the network
// alone) whoever joins is seated.
TEST_F(CCommandAuthorityTest, ALobbyGamesHostSeatsOnlyThePlayersTheLobbyLetIn)
{
    // Registered by pointer in the loop, so it must live until the admission is withdrawn at the
    // end of the test.
    CTokens tokens;
    const struct
    {
        // Printed when a check fails, since all the cases run inside one test and its name does
        // not tell them apart.
        const char* what;
        bool admission;
        bool join;
        const char* name;
        const char* token;
        bool accepted;
    } cases[] = {
        {"his own token", true, true, "Hannibal", "h-token", true},
        {"another's token", true, true, "Hannibal", "m-token", false},
        {"no token", true, true, "Hannibal", "", false},
        {"a name the lobby never let in", true, true, "Hanno", "h-token", false},
        {"leaving", true, false, "Hanno", "", true},
        {"no lobby", false, true, "Hanno", "", true},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so that the last one runs with no admission although those
        // before it had one.
        SetPlayerAdmission(c.admission ? &tokens : nullptr);
        std::unique_ptr<CCommand> command = std::make_unique<CSeatOrder>(2, c.join, c.name, c.token);
        // The seat is machine 2's and so is the sender, which satisfies the machine rule; what is
        // left to decide is the admission.
        EXPECT_EQ(AuthoriseCommand(command, 2), c.accepted) << c.what;
        // The host's own seat is never asked for a token.
        command = std::make_unique<CSeatOrder>(kHostMachineId, true, c.name, "");
        // The host takes a seat in every round, even in the one about leaving, with an empty token
        // and names such as "Hanno" that CTokens does not admit.
        EXPECT_TRUE(AuthoriseCommand(command, kHostMachineId)) << c.what;
    }
    SetPlayerAdmission(nullptr);
}

} // namespace

// The character commands in a network game, host and joined machine in two
// processes on the loopback address: the host numbers a joined machine's
// command for the country its player plays and drops the one it sends for
// another country, and both machines carry out only the first.
#include "game/state/tests/worldsupport.h"

#include "engine/platform/tests/childprocess.h"

#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "engine/session/tests/joinwaits.h"
#include "engine/session/transport.h"
#include "game/character/charactercommands.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/state/headlessgame.h"

#include <chrono>
#include <thread>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

// Registers the character commands on top of the loaded world, before any process is started, so
// that host and joined machine know the same commands.
class CharacterCommandHostTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        InstallCharacterCommandTypes();
        RegisterAllCommands();
    }
    void TearDown() override
    {
        ClearCommandRegistry();
        // The directory of players is reached through a global pointer, which must not outlast the
        // world of this test.
        SetPlayerDirectory(nullptr);
        WorldTest::TearDown();
    }
};

// A living character in the country's service.
CCharacter* ServantOf(const char* letters)
{
    const CDate today = GetGameState()->GetDate();
    // Takes the first match. A country's list can refer to characters who are dead or employed by
    // another country, so both are checked; null means that nobody fits.
    for (const CIdRef& reference : Tag(letters).GetCountry()->GetCharacters())
        if (auto* character = FindObjectById<CCharacter>(reference.GetId()))
            if (character->IsLiving(today) && character->GetEmployerTag() == Tag(letters))
                return character;
    return nullptr;
}

// The leaders of the land technology of both countries, as one line.
std::string Leaders(const CTechnology& technology)
{
    // Gives "ALD 12 EAS 34 " for leaders numbered 12 and 34. As plain text it can be compared
    // within one process and also sent back from the child as its report.
    std::string text;
    for (const char* letters : {"ALD", "EAS"})
        text += std::string(letters) + " " +
                std::to_string(Tag(letters).GetCountry()->GetTechLeader(technology).GetId().GetNumber()) + " ";
    return text;
}

TEST_F(CharacterCommandHostTest, AJoinedMachinesCommandForAnotherCountrysCharacterIsDropped)
{
    CGameState& game = *GetGameState();
    // Machine 1 is the host and machine 2 the joined one. Their countries stay open until
    // SetPlayerCountry is called below, in each process with its own view.
    game.AddPlayer({"Scipio", 1, CCountryTag()});
    game.AddPlayer({"Livia", 2, CCountryTag()});
    StartHeadlessGame(GetDefines().GetStartDate(), 7);
    const CTechnology* technology = GetTechnologyDatabase().GetTechnology("land_tech");
    ASSERT_NE(technology, nullptr);
    CCharacter* own = ServantOf("ALD");
    CCharacter* foreign = ServantOf("EAS");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    // Both appointments are sound where they are judged: only the sender
    // tells them apart.
    ASSERT_TRUE(CAppointToOfficeCommand(Tag("ALD"), own, "land_tech").IsValid());
    ASSERT_TRUE(CAppointToOfficeCommand(Tag("EAS"), foreign, "land_tech").IsValid());
    const std::string before = Leaders(*technology);
    // Aldmark's entry changes to the new appointee, while Eastfold keeps the leader it has now.
    const std::string expected = "ALD " + std::to_string(own->GetId().GetNumber()) + " EAS " +
                                 std::to_string(Tag("EAS").GetCountry()->GetTechLeader(*technology).GetId().GetNumber()) +
                                 " ";
    // If the chosen character already led the technology, nothing would change and the wait in the
    // joined machine could not tell that the command had come back.
    ASSERT_NE(before, expected);

    const CGameVersion version("Tarn 1.0");
    // Port 0 leaves the choice of a free port to the system; the joined machine is given the one
    // reported by GetPort.
    CSession host("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, version);
    host.GetTransport().SetServiceTimeout(1);
    const int32_t port = host.GetPort();
    ASSERT_NE(port, 0);

    // Ids are kept instead of pointers, because the joined machine receives a game state before it
    // posts and has to look the characters up in that.
    const CId ownId = own->GetId();
    const CId foreignId = foreign->GetId();
    // Runs in the child process, on its own copy of the memory, so nothing it changes reaches the
    // host directly. The text it returns is the report compared at the end.
    const auto joinedMachine = [&]() -> std::string {
        // The last argument marks the local player: here it is player 2, while the host sets the
        // same two countries with the flags the other way round.
        game.SetPlayerCountry(1, Tag("EAS"), false);
        game.SetPlayerCountry(2, Tag("ALD"), true);
        CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, version);
        client.GetTransport().SetServiceTimeout(1);
        jointest::SetJoinWaits(client);
        if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED)
            return "not admitted";
        client.Synchronise();
        if (client.GetLocalPlayer() != 2)
            return "machine " + std::to_string(client.GetLocalPlayer());
        // The forged command first: when the own one is back, the host has
        // dealt with it.
        client.PostCommand(std::make_unique<CAppointToOfficeCommand>(Tag("EAS"), FindObjectById<CCharacter>(foreignId),
                                                                     "land_tech"));
        client.PostCommand(
            std::make_unique<CAppointToOfficeCommand>(Tag("ALD"), FindObjectById<CCharacter>(ownId), "land_tech"));
        // Ends as soon as the leaders differ from before, or at the limit, so a lost command leads
        // to a failed comparison and not to an endless wait.
        const auto end = std::chrono::steady_clock::now() + jointest::JOIN_LIMIT;
        while (Leaders(*technology) == before && std::chrono::steady_clock::now() < end) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Fifty further rounds give a command for Eastfold that was wrongly passed on time to
        // arrive and show in the report.
        for (int turn = 0; turn < 50; ++turn) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Leaders(*technology);
    };

    game.SetPlayerCountry(1, Tag("EAS"), true);
    game.SetPlayerCountry(2, Tag("ALD"), false);
    ASSERT_NE(GetPlayerDirectory(), nullptr);
    // The host has to keep executing commands while the child runs, since it admits the joined
    // machine and numbers its commands in those calls.
    const SChildProcessRun run =
        RunChildProcess(joinedMachine, [&] { host.ExecuteCommands(); }, jointest::CHILD_LIMIT);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    // The child may end before the host has worked through everything, so a few more rounds
    // follow.
    for (int turn = 0; turn < 20; ++turn)
        host.ExecuteCommands();

    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(run.report, expected);
    EXPECT_EQ(Leaders(*technology), expected);
    // The unchanged leader alone would also fit a command that got lost; the log line shows that
    // the host received it and refused it because of its sender.
    bool refused = false;
    for (const auto& [channel, text] : m_log->lines)
        refused = refused || text.find("from machine 2: the sender does not play that country") != std::string::npos;
    EXPECT_TRUE(refused);
}
} // namespace

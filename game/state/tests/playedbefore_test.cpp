// A program that played a game and left it, then starts another: the new game
// runs as in a program started afresh, alone (its days and its state) and
// hosted (the machine that joins, started afresh, stays in step). The
// playable world, whose courts and computer players show what the sample's
// do not.
#include "game/state/tests/twosessions.h"

#include "engine/platform/tests/childprocess.h"

#include "engine/platform/system.h"
#include "game/ai/airandom.h"
#include "game/definitions/defines.h"
#include "game/state/gameidler.h"
#include "game/state/headlessgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using statetest::CSessionIdler;
using statetest::Tag;

constexpr int32_t kSeed = 15101;

class PlayedBeforeTest : public statetest::TwoSessionsTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        UsePlayableWorld(TARN_PLAYABLE_WORLD);
        LoadWorld();
        InstallGameCommandTypes();
        RegisterCommandPrototype(std::make_unique<statetest::CHostDoneCommand>());
        statetest::CHostDoneCommand::s_executed = false;
    }

    // The player takes the country (none: every country is the computer's),
    // the game starts at the start date from the seed and is entered, its
    // days tick through a session of this machine alone, the computer
    // players deciding; then the player leaves it, as the in-game screen's
    // "Leave" and the front end's return do. The state's checksum of every
    // day and the saved game at the end.
    static std::pair<std::vector<uint32_t>, std::string> PlayAlone(const char* country, int32_t seed, int32_t days)
    {
        CGameState& game = *GetGameState();
        IGameIdler* idler = game.GetIdler();
        game.ResetControllers();
        if (country != nullptr) {
            game.AddPlayer({"Solo", 1, CCountryTag()});
            game.SetPlayerCountry(1, Tag(country), true);
        }
        std::vector<uint32_t> sums;
        {
            CSession local("LaunchSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion("Tarn 1.0"));
            CSessionIdler alone(local);
            game.SetIdler(&alone);
            game.SetAIReplay(true);
            StartHeadlessPlay(GetDefines().GetStartDate(), seed);
            local.SetStarted(true);
            game.StartAI();
            for (int32_t day = 0; day < days; ++day) {
                const CDate today = game.GetDate();
                // A day is due after a tick or two of the clock.
                for (int32_t tick = 0; tick < 100 && game.GetDate() == today; ++tick) {
                    game.UpdateGameClock(6.0f);
                    local.ExecuteCommands();
                }
                sums.push_back(game.ComputeStateChecksum());
            }
            game.SetInGame(false);
            game.SetIdler(nullptr);
        }
        game.SaveGameFile("alone.tarn");
        std::ifstream in("alone.tarn", std::ios::binary);
        std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        game.ResetControllers();
        game.SetAIReplay(false);
        game.SetIdler(idler);
        return {sums, saved};
    }

    // The date, the state's checksum, the synchronised draws, and whether the
    // game was found out of step.
    static std::string Ending()
    {
        CGameState& game = *GetGameState();
        return game.GetDate().ToString() + " checksum " + std::to_string(game.ComputeStateChecksum()) + " draws " +
               std::to_string(GetSystem()->GetRandomCount()) + (game.WasOutOfSyncShown() ? " out of step" : "");
    }
};

// What the first game left (the prestige of the characters of no family,
// this machine's id counter) changed the heirs and the envoys the computer
// chose in the next one.
TEST_F(PlayedBeforeTest, AGameAloneAfterAnotherRunsAsTheFirstOfTheProgram)
{
    const auto first = PlayAlone(nullptr, kSeed, 70);
    ASSERT_EQ(first.first.size(), 70u);
    for (const char* between : {"ISI", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(between != nullptr ? between : "computer");
        PlayAlone(between, 777, 45);
        const auto again = PlayAlone(nullptr, kSeed, 70);
        const auto parted = static_cast<size_t>(
            std::mismatch(first.first.begin(), first.first.end(), again.first.begin(), again.first.end()).first -
            first.first.begin());
        EXPECT_EQ(parted, first.first.size()) << "the games part on day " << parted + 1;
        const auto at = static_cast<size_t>(
            std::mismatch(first.second.begin(), first.second.end(), again.second.begin(), again.second.end()).first -
            first.second.begin());
        const size_t from = at < 200 ? 0 : at - 200;
        EXPECT_TRUE(first.second == again.second) << "the saves part at byte " << at << ":\n"
                                                  << first.second.substr(from, 400) << "\n----\n"
                                                  << again.second.substr(from, 400);
    }
}

// The program that played Isiaholm alone hosts Aldmoor; the joined machine,
// as started afresh (forked before the game alone), plays Eastfold. Both
// pass the checks of two months and end alike.
TEST_F(PlayedBeforeTest, AProgramThatPlayedAGameAloneHostsTheNextInStep)
{
    constexpr int32_t kDays = 70;
    CGameState& game = *GetGameState();
    const CDate start = GetDefines().GetStartDate();
    const CDate last = CDate::FromHours(start.GetHours() + kDays * CDate::kHoursPerDay);
    const std::unique_ptr<CSession> host = MakeHost();
    const int32_t port = host->GetPort();
    ASSERT_NE(port, 0);
    const auto startGame = [&](int32_t joined, bool hosting) { StartGameOfTwo(joined, hosting, start, kSeed); };
    const auto joinedMachine = [&]() -> std::string {
        const std::unique_ptr<CSession> client = MakeClient(port);
        CSessionIdler idler(*client);
        game.SetIdler(&idler);
        std::string report;
        if (!Join(*client, [&](int32_t joined) { startGame(joined, false); })) {
            report = "not admitted";
        } else {
            if (!FollowTo(*client))
                report = "the host's last word did not come; ";
            report += Ending();
        }
        game.SetIdler(nullptr);
        return report;
    };
    CSessionIdler idler(*host);
    game.SetIdler(&idler);
    host->SetStarted(true);
    game.SetAIReplay(true);
    // The game alone is played once the joined machine came in, before the
    // host starts the game of two.
    const auto hostTurn = HostDays(*host, last, [&] {
        PlayAlone("ISI", 777, 40);
        game.SetAIReplay(true);
        startGame(host->GetMachines().back(), true);
        SeedAIRandom(kSeed);
        game.StartAI();
    });
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, DAYS_LIMIT + jointest::CHILD_LIMIT);
    game.SetIdler(nullptr);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(game.GetDate(), last);
    EXPECT_FALSE(game.WasOutOfSyncShown());
    EXPECT_EQ(run.report, Ending());
}
} // namespace

// The computer players in a network game: a host and a joined machine in two
// processes on the loopback address run the first months of the sample world,
// where every country is the computer's. Only the host runs the computer
// players; the joined machine learns their decisions from the commands they
// post. Both must end with the same world and the same count of synchronised
// draws.
#include "game/state/tests/twosessions.h"

#include "engine/platform/tests/childprocess.h"

#include "game/ai/airandom.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/military/war.h"
#include "game/state/gameidler.h"
#include "game/state/headlessgame.h"

#include <string>

namespace
{
using statetest::CSessionIdler;
using statetest::TwoSessionsTest;

constexpr int32_t kDays = 150;

// What the diplomacy and the day left in the world, with the count of the
// synchronised draws.
std::string Ending()
{
    std::string text;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 1; i < countries.GetCount(); ++i) {
        const CCountry& country = *countries.GetCountry(i);
        text += country.GetTag().GetLetters() + " " + std::to_string(country.GetTreasury().GetThousandths()) + " " +
                std::to_string(country.GetStability().GetThousandths()) + " allies";
        for (const CCountryTag& ally : country.GetAllies())
            text += " " + ally.GetLetters();
        text += " enemies";
        for (const CCountryTag& enemy : country.GetEnemies())
            text += " " + enemy.GetLetters();
        for (int32_t j = 1; j < countries.GetCount(); ++j)
            text += " " + std::to_string(country.GetRelation(j).GetValue().GetThousandths());
        text += "; ";
    }
    text += "wars " + std::to_string(GetActiveWars().GetCount());
    text += " draws " + std::to_string(GetSystem()->GetRandomCount());
    return text;
}

using ComputerTwoMachinesTest = TwoSessionsTest;

TEST_F(ComputerTwoMachinesTest, TheJoinedMachineEndsAsTheHostWhoseComputerPlayersDecide)
{
    CGameState& game = *GetGameState();
    StartHeadlessGame(GetDefines().GetStartDate(), 15101);
    const CDate start = game.GetDate();
    const CDate last = CDate::FromHours(start.GetHours() + kDays * CDate::kHoursPerDay);

    const std::unique_ptr<CSession> host = MakeHost();
    const int32_t port = host->GetPort();
    ASSERT_NE(port, 0);

    // The joined machine follows the host's days and commands to the last
    // day, takes in what came after it up to the host's last word, and
    // reports how the world ended.
    const auto joinedMachine = [&]() -> std::string {
        std::string report;
        const std::unique_ptr<CSession> client = MakeClient(port);
        CSessionIdler idler(*client);
        game.SetIdler(&idler);
        if (!client->Connect(0) || client->GetState() != SESSION_STATE_GAME_STATE_RECEIVED) {
            report = "not admitted";
        } else {
            client->Synchronise();
            client->SetStarted(true);
            game.StartAI();
            report = game.GetCountryAIs().empty() ? "" : "a computer player on the joined machine; ";
            if (!FollowTo(*client))
                report += "the host's last word did not come; ";
            report += Ending();
        }
        game.SetIdler(nullptr);
        return report;
    };

    // The host runs the computer players in replay, each day's jobs inside
    // the day, and posts the next day once the last has run; the days begin
    // a moment after the joined machine came in.
    CSessionIdler idler(*host);
    game.SetIdler(&idler);
    host->SetStarted(true);
    game.SetAIReplay(true);
    SeedAIRandom(15120);
    const auto hostTurn = HostDays(*host, last, [&] { game.StartAI(); });
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, DAYS_LIMIT + jointest::CHILD_LIMIT);
    game.SetIdler(nullptr);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    EXPECT_EQ(game.GetDate(), last);
    EXPECT_FALSE(game.GetCountryAIs().empty());
    EXPECT_GE(GetActiveWars().GetCount(), 1) << "the host's computer players declared no war";
    EXPECT_EQ(run.report, Ending());
}
} // namespace

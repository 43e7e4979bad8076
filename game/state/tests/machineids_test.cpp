// The ids two machines of a network game give out on the same day: the host's
// computer players' and a joined player's own orders, each machine's under its
// own machine id, so that no id one machine gives names another's object.
// The host in the test's process, the joined machine in a forked child, on
// the sample world.
#include "game/state/tests/twosessions.h"

#include "engine/platform/tests/childprocess.h"

#include "engine/script/idtables.h"
#include "game/ai/airandom.h"
#include "game/country/countrycommands.h"
#include "game/definitions/defines.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/state/headlessgame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>

namespace
{
using statetest::CSessionIdler;
using statetest::Tag;
using statetest::TwoSessionsTest;

constexpr int32_t kSeed = 15101;
constexpr int32_t kDays = 12;
// Eastfold's province where its player raises a regiment.
constexpr int32_t kEastfoldProvince = 7;

using MachineIdsTest = TwoSessionsTest;

TEST_F(MachineIdsTest, AJoinedPlayersOrdersGiveNoIdOfTheHostsComputerPlayers)
{
    CGameState& game = *GetGameState();
    const CDate start = GetDefines().GetStartDate();
    const CDate last = CDate::FromHours(start.GetHours() + kDays * CDate::kHoursPerDay);
    const std::unique_ptr<CSession> host = MakeHost();
    // As the program does with the session its game plays through.
    host->MakeThisMachinesIds();
    const int32_t port = host->GetPort();
    ASSERT_NE(port, 0);
    const auto startGame = [&](int32_t joined, bool hosting) { StartGameOfTwo(joined, hosting, start, kSeed); };
    // The joined machine's player raises a regiment on the game's first day,
    // with the ids the build panel gives it, and reports them.
    const auto joinedMachine = [&]() -> std::string {
        const std::unique_ptr<CSession> client = MakeClient(port);
        client->MakeThisMachinesIds();
        CSessionIdler idler(*client);
        game.SetIdler(&idler);
        std::string report;
        if (!Join(*client, [&](int32_t joined) { startGame(joined, false); })) {
            report = "not admitted";
        } else {
            const auto end = std::chrono::steady_clock::now() + DAYS_LIMIT;
            while (!(start < game.GetDate()) && std::chrono::steady_clock::now() < end) {
                client->ExecuteCommands();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const CId regiment = CId::Generate();
            const CId unit = CId::Generate();
            client->PostCommand(std::make_unique<CBuildUnitCommand>(
                Tag("EAS"), kEastfoldProvince, CSubunitTypeDatabase::GetInstance().Find("hoplites"), unit, regiment,
                false));
            if (!FollowTo(*client))
                report = "the host's last word did not come; ";
            std::ostringstream ids;
            ids << client->GetLocalPlayer() << ' ' << unit.GetType() << ' ' << unit.GetNumber() << ' '
                << regiment.GetType() << ' ' << regiment.GetNumber();
            report += ids.str();
        }
        game.SetIdler(nullptr);
        return report;
    };
    CSessionIdler idler(*host);
    game.SetIdler(&idler);
    host->SetStarted(true);
    game.SetAIReplay(true);
    // The host's computer players start with the game, and take their ids.
    const auto hostTurn = HostDays(*host, last, [&] {
        startGame(host->GetMachines().back(), true);
        SeedAIRandom(kSeed);
        game.StartAI();
    });
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, DAYS_LIMIT + jointest::CHILD_LIMIT);
    game.SetIdler(nullptr);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    ASSERT_FALSE(game.GetCountryAIs().empty());
    std::istringstream ids(run.report);
    int32_t machine = 0;
    uint32_t unitType = 0;
    uint32_t unitNumber = 0;
    uint32_t regimentType = 0;
    uint32_t regimentNumber = 0;
    ASSERT_TRUE(ids >> machine >> unitType >> unitNumber >> regimentType >> regimentNumber) << run.report;
    EXPECT_EQ(machine, 2);
    EXPECT_EQ(unitType, kRunTimeIdTypeBase + 2);
    EXPECT_EQ(regimentType, kRunTimeIdTypeBase + 2);
    // On the host, each id names nothing but what the order made of it.
    for (const CId id : {CId(unitType, unitNumber), CId(regimentType, regimentNumber)}) {
        const CIdHolder* holder = FindObjectById(id);
        if (holder == nullptr)
            continue;
        const auto* unit = dynamic_cast<const CUnit*>(holder);
        const auto* subunit = dynamic_cast<const CSubunit*>(holder);
        EXPECT_TRUE((unit != nullptr && unit->GetOwner() == Tag("EAS")) || subunit != nullptr)
            << "the joined player's id " << id.GetType() << " " << id.GetNumber() << " names the host's "
            << typeid(*holder).name();
    }
    // The host's own ids are machine 1's.
    EXPECT_EQ(CId::Generate().GetType(), kRunTimeIdTypeBase + 1);
    EXPECT_FALSE(game.WasOutOfSyncShown());
}
} // namespace

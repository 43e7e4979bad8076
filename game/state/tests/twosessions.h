// Test helpers of the games that two machines play on the loopback address,
// the host in the test's process and the joined machine in a forked child
// (engine/platform/tests/childprocess.h): the sample world loaded with the
// program's commands, the two sessions, the joined machine's run up to a
// date, and the host's turn that posts the days once the joined machine
// came in.
#pragma once

#include "game/state/tests/worldsupport.h"

#include "engine/session/clienttransport.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/ai/aiagent.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace statetest
{
class TwoSessionsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        InstallGameCommandTypes();
    }
    void TearDown() override
    {
        if (PeekGameState() != nullptr) {
            GetGameState()->SetAIReplay(false);
            GetGameState()->SetIdler(nullptr);
        }
        CAIAgentClearSubscriptions();
        ClearCommandRegistry();
        WorldTest::TearDown();
    }

    // The hosting session on a port the system chose (0 when it has none).
    std::unique_ptr<CSession> MakeHost() const
    {
        auto host = std::make_unique<CSession>("Host", "127.0.0.1", SESSION_MODE_HOST, 0, 4, 0, 0, m_version);
        host->GetTransport().SetServiceTimeout(1);
        return host;
    }
    // The joined machine's session, not yet connected.
    std::unique_ptr<CSession> MakeClient(int32_t port) const
    {
        auto client = std::make_unique<CSession>("Client", "127.0.0.1", SESSION_MODE_CLIENT, port, 1, 0, 0, m_version);
        client->GetTransport().SetServiceTimeout(1);
        return client;
    }

    // The joined machine follows the host's commands until the game reaches
    // the date (at most two minutes), then takes in for a moment what came
    // after it.
    static void FollowTo(CSession& client, const CDate& last)
    {
        const CGameState& game = *GetGameState();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (game.GetDate() < last && std::chrono::steady_clock::now() < end) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < settle) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The host's turn, about once a millisecond: its commands, and a moment
    // after the joined machine came in (when `onStart` runs) a day after
    // every day, up to the date.
    static std::function<void()> HostDays(CSession& host, const CDate& last, std::function<void()> onStart = {})
    {
        struct SDays
        {
            bool started = false;
            CDate posted = kNullDate;
            size_t alone = 0;
            int32_t waited = 0;
        };
        auto days = std::make_shared<SDays>();
        days->alone = host.GetMachines().size();
        return [&host, last, onStart = std::move(onStart), days] {
            CGameState& game = *GetGameState();
            host.ExecuteCommands();
            if (!days->started && host.GetMachines().size() > days->alone && ++days->waited > 300) {
                days->started = true;
                if (onStart)
                    onStart();
            }
            if (days->started && game.GetDate() < last && game.GetDate() != days->posted) {
                days->posted = game.GetDate();
                game.UpdateGameClock(6.0f);
            }
        };
    }

private:
    const CGameVersion m_version{"Tarn 1.0"};
};
} // namespace statetest

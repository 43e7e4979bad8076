// Test helpers of the games that two machines play on the loopback address,
// the host in the test's process and the joined machine in a forked child
// (engine/platform/tests/childprocess.h): the sample world loaded with the
// program's commands, the two sessions, the joined machine's run up to a
// date, and the host's turn that posts the days once the joined machine
// came in.
#pragma once

#include "game/state/tests/worldsupport.h"

#include "engine/script/keywordids.h"
#include "engine/session/clienttransport.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/hosttransport.h"
#include "engine/session/session.h"
#include "engine/session/tests/joinwaits.h"
#include "game/ai/aiagent.h"
#include "game/state/controlcommands.h"
#include "game/state/gameidler.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace statetest
{
// The host's last word: posted once the host has nothing more to send (its
// last day has run, and the commands of that day's computer players, and
// whatever they made it post), it comes to the joined machine after all of
// them. Its type is a keyword that names no command type.
class CHostDoneCommand final : public CCommand
{
public:
    static constexpr int32_t TYPE = KEYWORD_NAME;

    CHostDoneCommand() : CCommand(TYPE, false) {}
    void Execute() override { s_executed = true; }
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override
    {
        auto clone = std::make_unique<CHostDoneCommand>(*this);
        clone->SetName(name);
        return clone;
    }
    bool IsValid() const override { return true; }

    static inline bool s_executed = false;
};

// A machine's screen: it only hands the game state its session.
class CSessionIdler final : public IGameIdler
{
public:
    explicit CSessionIdler(CSession& session) : m_session(session) {}
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}

private:
    CSession& m_session;
};

class TwoSessionsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        InstallGameCommandTypes();
        ASSERT_EQ(FindCommandPrototype(CHostDoneCommand::TYPE), nullptr);
        RegisterCommandPrototype(std::make_unique<CHostDoneCommand>());
        CHostDoneCommand::s_executed = false;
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
        jointest::SetJoinWaits(*client);
        return client;
    }

    // The joined machine comes in and takes the host's game state; its own
    // game is started (given its machine id) before the state is replayed,
    // when `startGame` is given. False when it was not admitted.
    static bool Join(CSession& client, const std::function<void(int32_t)>& startGame = {})
    {
        if (!client.Connect(0) || client.GetState() != SESSION_STATE_GAME_STATE_RECEIVED)
            return false;
        if (startGame)
            startGame(client.GetLocalPlayer());
        client.Synchronise();
        client.SetStarted(true);
        return true;
    }

    // The joined machine follows the host's commands up to the host's last
    // word, which comes after the last day and all that followed it (at
    // most DAYS_LIMIT). Answers whether it came.
    static bool FollowTo(CSession& client)
    {
        const auto end = std::chrono::steady_clock::now() + DAYS_LIMIT;
        while (!CHostDoneCommand::s_executed && std::chrono::steady_clock::now() < end) {
            client.ExecuteCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return CHostDoneCommand::s_executed;
    }
    // The host's turn, about once a millisecond: its commands, and a moment
    // after the joined machine came in (when `onStart` runs) a day after
    // every day, up to the date.
    static std::function<void()> HostDays(CSession& host, const CDate& last, std::function<void()> onStart = {})
    {
        struct SDays
        {
            bool started = false;
            bool done = false;
            CDate posted = kNullDate;
            size_t alone = 0;
            int32_t waited = 0;
        };
        auto days = std::make_shared<SDays>();
        days->alone = host.GetMachines().size();
        return [&host, last, onStart = std::move(onStart), days] {
            CGameState& game = *GetGameState();
            const auto& numbering = static_cast<const CHostTransport&>(host.GetTransport());
            const uint32_t numbered = numbering.GetIdentityCounter();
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
            // A turn that ran the last day's commands and posted none:
            // nothing more will come.
            if (!days->done && game.GetDate() == last && numbering.GetIdentityCounter() == numbered &&
                game.GetAIJobCount() == 0) {
                host.PostCommand(std::make_unique<CHostDoneCommand>());
                days->done = true;
            }
        };
    }

    // A machine starts the game of two players itself, as a launched game
    // does: the host plays Aldmoor, the joined machine (of that id)
    // Eastfold; `hosting` says which this machine is.
    static void StartGameOfTwo(int32_t joined, bool hosting, const CDate& start, int32_t seed)
    {
        CGameState& game = *GetGameState();
        game.AddPlayer({"Host", 1, CCountryTag()});
        game.SetPlayerCountry(1, Tag("ALD"), hosting);
        game.AddPlayer({"Client", joined, CCountryTag()});
        game.SetPlayerCountry(joined, Tag("EAS"), !hosting);
        StartHeadlessPlay(start, seed);
    }

    // The joined machine's wait for the host's days, on a loaded machine.
    static constexpr std::chrono::seconds DAYS_LIMIT{600};

private:
    const CGameVersion m_version{"Tarn 1.0"};
};
} // namespace statetest

// Two machines of one game on the loopback address, in two processes: a
// change made on the joined machine only (a treasury) must be found at the
// next monthly check of the game state, told to the players of both machines
// with the date, and each machine must write its state beside its logs.
#include "game/state/tests/twosessions.h"

#include "engine/platform/filesystem.h"
#include "engine/platform/tests/childprocess.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/state/gameidler.h"
#include "game/state/headlessgame.h"

#include <filesystem>
#include <string>

namespace
{
using statetest::TwoSessionsTest;

// Long enough for a month's check and the tick after it.
constexpr int32_t kDays = 45;

// A machine's screen: it hands the game state its session and keeps the
// texts of the warnings it is asked to show.
class CWarnedIdler final : public IGameIdler
{
public:
    explicit CWarnedIdler(CSession& session) : m_session(session) {}
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string& title, const std::string& text) override
    {
        warnings += title + ": " + text + "\n";
    }

    std::string warnings;

private:
    CSession& m_session;
};

// What a machine saw: its warnings, then the state file it wrote and
// whether it is there.
std::string Seen(const CWarnedIdler& idler)
{
    const std::string& file = GetGameState()->GetOutOfSynchFile();
    return idler.warnings + "file " + file + (FileSystem::FileExists(file) ? " written" : " missing");
}

using OutOfSynchTest = TwoSessionsTest;

TEST_F(OutOfSynchTest, AChangeOnOneMachineIsToldToBothPlayersWithinAMonthAndBothWriteTheirState)
{
    CGameState& game = *GetGameState();
    StartHeadlessGame(GetDefines().GetStartDate(), 15101);
    const CDate start = game.GetDate();
    const CDate last = CDate::FromHours(start.GetHours() + kDays * CDate::kHoursPerDay);

    const std::unique_ptr<CSession> host = MakeHost();
    const int32_t port = host->GetPort();
    ASSERT_NE(port, 0);

    // The joined machine plays in a folder of its own, where its logs and
    // state go; its treasury of the first country is not the host's.
    const auto joinedMachine = [&]() -> std::string {
        const std::unique_ptr<CSession> client = MakeClient(port);
        CWarnedIdler idler(*client);
        game.SetIdler(&idler);
        if (!client->Connect(0) || client->GetState() != SESSION_STATE_GAME_STATE_RECEIVED)
            return "not admitted";
        client->Synchronise();
        client->SetStarted(true);
        std::filesystem::create_directory("client");
        std::filesystem::current_path("client");
        CCountry& changed = *GetCountryDatabase().GetCountry(1);
        changed.SetTreasury(CFixedPoint::FromThousandths(changed.GetTreasury().GetThousandths() + 1000));
        if (!FollowTo(*client))
            return "the host's last word did not come";
        std::string seen = Seen(idler);
        game.SetIdler(nullptr);
        return seen;
    };

    // The host posts the days once the joined machine came in, and goes on
    // a moment after the last so that the report comes back to it.
    CWarnedIdler idler(*host);
    game.SetIdler(&idler);
    host->SetStarted(true);
    const auto hostTurn = HostDays(*host, last);
    const SChildProcessRun run = RunChildProcess(joinedMachine, hostTurn, DAYS_LIMIT + jointest::CHILD_LIMIT);
    game.SetIdler(nullptr);
    ASSERT_TRUE(run.ended) << "the joined machine did not end";
    ASSERT_TRUE(run.succeeded);
    ASSERT_EQ(game.GetDate(), last);

    // The first check after the change is the first of the next month.
    CDate check = start;
    while (check.GetMonth() == start.GetMonth())
        check = CDate::FromHours(check.GetHours() + CDate::kHoursPerDay);
    const std::string told = "Games out of synch: Checksum is ";
    const std::string dated = " on " + check.ToString();
    for (const std::string& seen : {run.report, Seen(idler)}) {
        SCOPED_TRACE(seen);
        const size_t line = seen.find(told);
        ASSERT_NE(line, std::string::npos);
        EXPECT_NE(seen.find(dated, line), std::string::npos);
        EXPECT_NE(seen.find(" written"), std::string::npos);
    }
    // Each machine wrote its own file, the joined one in its own folder.
    EXPECT_TRUE(std::filesystem::exists("client/logs"));
}
} // namespace

// What the running game tells the lobby of a game set up through it, on the
// sample world: keep-alives every ten seconds of the screen's clock, the
// host's start report once, and once the calendar ends the result decided
// by the players' province values; a joined machine reports no status.
#include "engine/script/date.h"
#include "game/country/country.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/interface/ingame/lobbyreport.h"

#include <gtest/gtest.h>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

// Kept outside the reporter because the screen takes the reporter over through a unique_ptr, while
// the test still has to read what was recorded. Each ReportStatus call appends to both vectors, so
// an entry in statuses and the one at the same index in results belong to one report.
struct SReports
{
    int32_t keepAlives = 0;
    std::vector<int32_t> statuses;
    std::vector<SLobbyGameResult> results;
};

class CRecordingReporter final : public CLobbyGameReporter
{
public:
    explicit CRecordingReporter(SReports& reports) : m_reports(reports) {}
    void KeepAlive() override { ++m_reports.keepAlives; }
    void ReportStatus(int32_t status, const SLobbyGameResult& result) override
    {
        m_reports.statuses.push_back(status);
        m_reports.results.push_back(result);
    }

private:
    SReports& m_reports;
};

class LobbyReportTest : public InGameScreenTest
{
protected:
    void Frames(int32_t count)
    {
        // The qualified call bypasses virtual dispatch, so an Update override in a derived test
        // screen does not run here. The loop leaves m_now alone: a test moves the clock itself,
        // and all frames of one call see the same time.
        for (int32_t frame = 0; frame < count; ++frame)
            m_screen->CInGameIdler::Update();
    }
    CCountryTag Tag(const char* letters) const { return GetCountryDatabase().FindTag(letters); }
};

TEST_F(LobbyReportTest, TheHostReportsTheStartOnceKeepsAliveAndReportsTheResultOnceAtTheEnd)
{
    CTestInGameIdler& screen = Enter();
    SReports reports;
    screen.SetLobbyReporter(std::make_unique<CRecordingReporter>(reports));
    Frames(3);
    // Three frames have run, so a single entry shows that the start is not reported again on each
    // frame.
    EXPECT_EQ(reports.statuses, std::vector<int32_t>{LOBBY_GAME_RUNNING});
    EXPECT_EQ(reports.keepAlives, 0);

    // A keep-alive every ten seconds of the screen's clock, not every frame.
    m_now += 9.5;
    Frames(2);
    EXPECT_EQ(reports.keepAlives, 0);
    m_now += 0.5;
    // 9.5 and 0.5 make exactly ten seconds, which is already enough; the second frame at the same
    // time adds nothing.
    Frames(2);
    EXPECT_EQ(reports.keepAlives, 1);
    m_now += 25.0;
    Frames(1);
    // The 25 seconds span two whole intervals, yet the frame sends one keep-alive: missed ones are
    // not made up for.
    EXPECT_EQ(reports.keepAlives, 2);

    // The calendar ends: the one player holding a country has won.
    GetGameState()->SetDate(CDate("731.1.1"));
    Frames(3);
    // An ASSERT, since results.back() below needs at least one recorded report.
    ASSERT_EQ(reports.statuses, (std::vector<int32_t>{LOBBY_GAME_RUNNING, LOBBY_GAME_FINISHED}));
    EXPECT_EQ(reports.results.back().winner, "Tester");
    EXPECT_TRUE(reports.results.back().drawers.empty());
}

TEST_F(LobbyReportTest, AJoinedMachineKeepsAliveButReportsNoStatus)
{
    PrepareGame();
    InstallScreen(false);
    RunFrames(1);
    SReports reports;
    m_screen->SetLobbyReporter(std::make_unique<CRecordingReporter>(reports));
    // With the calendar already ended, a host would have a result to send, so the empty status
    // list below covers the end as well as the start.
    GetGameState()->SetDate(CDate("731.1.1"));
    m_now += 10.0;
    Frames(3);
    EXPECT_EQ(reports.keepAlives, 1);
    EXPECT_TRUE(reports.statuses.empty());
}

TEST_F(LobbyReportTest, TheGreatestProvinceValueWinsEqualLeadersDrawAndPlayersWithoutACountryLose)
{
    PrepareGame();
    CGameState* game = GetGameState();
    const CCountryTag ald = Tag("ALD"), eas = Tag("EAS"), nor = Tag("NOR");
    ASSERT_TRUE(ald.IsValid() && eas.IsValid() && nor.IsValid());
    // Equal values would turn the first case into a draw. Which country is larger is worked out at
    // run time, so the table does not depend on the sample world's figures.
    ASSERT_NE(ald.GetCountry()->GetTotalProvinceValue(), eas.GetCountry()->GetTotalProvinceValue());
    const CCountryTag larger =
        ald.GetCountry()->GetTotalProvinceValue() > eas.GetCountry()->GetTotalProvinceValue() ? ald : eas;
    const CCountryTag smaller = larger == ald ? eas : ald;
    // An empty winner with drawers is a draw, and both empty means nobody won. In the third case
    // Anna and Bert share the top value through one country, so both draw and Cato, on the smaller
    // one, is left out.
    const struct
    {
        const char* what;
        std::vector<CPlayerEntry> players;
        std::string winner;
        std::vector<std::string> drawers;
    } cases[] = {
        {"the larger country wins", {{"Anna", 1, smaller}, {"Bert", 2, larger}}, "Bert", {}},
        {"a seat without a country loses", {{"Anna", 1, CCountryTag()}, {"Bert", 2, smaller}}, "Bert", {}},
        {"two on one country draw", {{"Anna", 1, larger}, {"Bert", 2, larger}, {"Cato", 3, smaller}}, "", {"Anna", "Bert"}},
        {"nobody holds a country", {{"Anna", 1, CCountryTag()}}, "", {}},
    };
    for (const auto& c : cases) {
        // Players of the previous case must go first, or they would compete in this one. Taking
        // the front entry each time avoids iterating over a list that is shrinking.
        while (!game->GetPlayers().empty())
            game->RemovePlayer(game->GetPlayers().front().playerId);
        for (const CPlayerEntry& player : c.players)
            game->AddPlayer(player);
        const SLobbyGameResult result = DecideLobbyGameResult(*game);
        EXPECT_EQ(result.winner, c.winner) << c.what;
        // The vectors compare in order, so drawers have to come out in the order the players were
        // added.
        EXPECT_EQ(result.drawers, c.drawers) << c.what;
    }
}
} // namespace

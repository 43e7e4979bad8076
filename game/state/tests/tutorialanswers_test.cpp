// A tutorial on the sample world: no computer player runs, and the day
// accepts every proposal made to a country the computer runs.
#include "game/state/tests/worldsupport.h"

#include "engine/session/command.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/country/countryrelation.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/allianceactions.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/military/unitcommands.h"
#include "game/state/gameidler.h"
#include "game/state/headlessgame.h"

#include <gtest/gtest.h>

namespace
{
using statetest::Country;
using statetest::Tag;
using statetest::WorldTest;

// The host, the machine that answers for the computer: what is posted waits
// for the test to run it.
class CKeptCommands final : public IDiplomacyPoster, public IGameIdler
{
public:
    explicit CKeptCommands(CSession& session) : m_session(session) {}
    bool ChoosesForComputers() const override { return true; }
    // The marks the computer players' plans leave on the armies they take
    // are kept apart: they decide nothing.
    void PostCommand(std::unique_ptr<CCommand> command) override
    {
        if (dynamic_cast<const CArmyPlanCommand*>(command.get()) == nullptr)
            posted.push_back(std::move(command));
    }
    CSession* GetSession() override { return &m_session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}

    std::vector<std::unique_ptr<CCommand>> posted;

private:
    CSession& m_session;
};

class TutorialAnswersTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        SetDiplomacyPoster(&m_commands);
        CGameState& game = *GetGameState();
        game.AddPlayer({"Tester", 1, Tag("EAS")});
        game.SetController(Tag("EAS"), CGameState::CONTROLLER_LOCAL_HUMAN);
        StartHeadlessGame(GetDefines().GetStartDate(), 31);
        // The computer players are made as the host makes them, and their
        // day's jobs would run within the day.
        game.SetIdler(&m_commands);
        game.SetAIReplay(true);
        game.SetTutorial(true);
        game.StartAI();
        ASSERT_FALSE(game.GetCountryAIs().empty());
    }
    void TearDown() override
    {
        if (GetGameState()->GetIdler() == &m_commands)
            GetGameState()->SetIdler(nullptr);
        SetDiplomacyPoster(nullptr);
        WorldTest::TearDown();
    }

    // The player's request, carried out as its command does on every
    // machine.
    template <typename T>
    void Send(const char* recipient)
    {
        const CCountry& player = Country("EAS");
        T action(statetest::FirstEnvoy(player), player.GetTag(), Tag(recipient), GetToday());
        std::unique_ptr<CDiplomaticActionCommand> command = action.CreateCommand();
        ASSERT_TRUE(command->IsValid());
        command->Execute();
    }

    CSession m_session{"InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion()};
    CKeptCommands m_commands{m_session};
};

TEST_F(TutorialAnswersTest, TheComputersCountryAcceptsThePlayersAllianceTheNextDay)
{
    Send<CAllianceAction>("WES");
    // A guarantee asks for no answer: nothing is sent back for it.
    Send<CGuaranteeAction>("NOR");
    ASSERT_EQ(Country("WES").GetProposalInbox().size(), 1u);
    ASSERT_EQ(Country("NOR").GetProposalInbox().size(), 1u);
    EXPECT_FALSE(Country("EAS").GetRelation(Tag("WES")).HasAlliance());

    GetGameState()->AdvanceDay();
    EXPECT_TRUE(Country("WES").GetProposalInbox().empty());
    EXPECT_TRUE(Country("NOR").GetProposalInbox().empty());
    // One answer, the acceptance of the alliance; no computer player posted
    // anything of its own.
    ASSERT_EQ(m_commands.posted.size(), 1u);
    const auto* answer = dynamic_cast<const CDiplomaticActionCommand*>(m_commands.posted.front().get());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->GetAction().GetSaveKeyword(), CAllianceAction().GetSaveKeyword());
    EXPECT_EQ(answer->GetAction().GetType(), ACTION_ACCEPTED);
    EXPECT_EQ(answer->GetAction().GetActor(), Tag("EAS"));
    ASSERT_TRUE(m_commands.posted.front()->IsValid());
    m_commands.posted.front()->Execute();
    EXPECT_TRUE(Country("EAS").GetRelation(Tag("WES")).HasAlliance());
    EXPECT_TRUE(Country("WES").GetRelation(Tag("EAS")).HasAlliance());

    // The answer waits in the player's inbox for the screen, which takes it
    // as it comes; left there, it expires after three days like every
    // country's on every machine. Through a new month no computer player
    // posts anything.
    m_commands.posted.clear();
    EXPECT_EQ(Country("EAS").GetProposalInbox().size(), 1u);
    const int32_t month = GetToday().GetMonth();
    while (GetToday().GetMonth() == month)
        GetGameState()->AdvanceDay();
    GetGameState()->AdvanceDay();
    EXPECT_TRUE(Country("EAS").GetProposalInbox().empty());
    EXPECT_TRUE(m_commands.posted.empty());
}

TEST_F(TutorialAnswersTest, AMachineThatDoesNotAnswerForTheComputerEmptiesTheInboxesAndPostsNothing)
{
    class CJoinedMachine final : public IDiplomacyPoster
    {
    public:
        bool ChoosesForComputers() const override { return false; }
        void PostCommand(std::unique_ptr<CCommand>) override { ++posted; }
        int32_t posted = 0;
    } joined;
    SetDiplomacyPoster(&joined);
    Send<CAllianceAction>("WES");
    GetGameState()->AdvanceDay();
    EXPECT_TRUE(Country("WES").GetProposalInbox().empty());
    EXPECT_EQ(joined.posted, 0);
    EXPECT_FALSE(Country("EAS").GetRelation(Tag("WES")).HasAlliance());
}
} // namespace

// The computer players of a game: made once when the in-game screen starts,
// one per country the computer runs, told of the wars already fought,
// queued every day and updated every month. And the set-up that sizes the
// controller table and colours the regions.
#include "game/state/tests/worldsupport.h"

#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/ai/aiagent.h"
#include "game/ai/aiking.h"
#include "game/ai/aiplan.h"
#include "game/ai/airandom.h"
#include "game/ai/countryai.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/state/gameidler.h"
#include "game/state/headlessgame.h"

#include <algorithm>
#include <fstream>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

// The in-game screen as the game state sees it: its session only.
class CSessionIdler final : public IGameIdler
{
public:
    CSession* GetSession() override { return session; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    // Borrowed, not owned. The fixture points it at its own session, and one test points it at a
    // client on its stack, so it must be put back before that client goes out of scope.
    CSession* session = nullptr;
};

// Keeps the wars it hears of, as "attacker-defender".
class CWarListener final : public CAIAgent
{
public:
    // Made with the null country's tag, so it speaks for no country and hears events only through
    // the subscriptions a test gives it.
    CWarListener() : CAIAgent(CCountryTag()) {}
    CAIAgent* GetKing() override { return nullptr; }
    void OnWarJoined(CCountry& first, CCountry& second) override
    {
        // The pair is kept in the order it was passed, so the tests also check who comes first.
        heard.push_back(first.GetTag().GetLetters() + "-" + second.GetTag().GetLetters());
    }
    void OnWarLeft(CCountry& first, CCountry& second) override
    {
        heard.push_back("left " + first.GetTag().GetLetters() + "-" + second.GetTag().GetLetters());
    }
    std::vector<std::string> heard;
};

class ComputerPlayersTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        // Has to follow LoadWorld: the controller table gets one entry per country of the loaded
        // database.
        GetGameState()->Setup();
        // Several tests call StartAI without SetStarted(true) and still use the computer players
        // it makes, so they rely on a fresh local session already counting as started. A test that
        // needs the opposite calls SetStarted(false) itself.
        m_session = std::make_unique<CSession>("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0,
                                               CGameVersion());
        m_idler.session = m_session.get();
    }
    void TearDown() override
    {
        // Subscriptions hold plain pointers, and the listeners are locals of test bodies that have
        // ended by now. The table is emptied first so that nothing later in the teardown can reach
        // one of them.
        CAIAgentClearSubscriptions();
        if (GetGameState()->GetIdler() == &m_idler)
            GetGameState()->SetIdler(nullptr);
        // The session goes only after the idler has been taken out of the game state, which would
        // otherwise lead to a deleted session.
        m_session.reset();
        WorldTest::TearDown();
    }

    // A new game with the screen's session, as the in-game screen has it.
    void StartGame()
    {
        StartHeadlessGame(GetDefines().GetStartDate(), 11);
        GetGameState()->SetIdler(&m_idler);
    }

    // Counts the log lines that contain the text, whatever their channel; a line holding it twice
    // counts once. The log is not cleared between steps, so counts add up over a test: a start and
    // a restart give 2 for "Starting AI".
    int32_t CountLines(const std::string& text) const
    {
        int32_t count = 0;
        for (const auto& [channel, line] : m_log->lines)
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    std::unique_ptr<CSession> m_session;
    CSessionIdler m_idler;
};

TEST_F(ComputerPlayersTest, EveryCountryTheComputerRunsGetsAComputerPlayerOnceTheSessionHasStarted)
{
    CGameState& game = *GetGameState();
    StartGame();
    game.SetController(Tag("EAS"), CGameState::CONTROLLER_LOCAL_HUMAN);
    const int32_t countries = GetCountryDatabase().GetCount();

    // Not started: no computer player, not a line.
    m_session->SetStarted(false);
    game.StartAI();
    EXPECT_TRUE(game.GetCountryAIs().empty());
    EXPECT_EQ(CountLines("Starting AI"), 0);

    m_session->SetStarted(true);
    // The same call as before, with only the session's started state changed, so that state alone
    // decides whether computer players are made.
    game.StartAI();
    // Every country but the human's, the null country and those that own
    // nothing included, in table order.
    ASSERT_EQ(static_cast<int32_t>(game.GetCountryAIs().size()), countries - 1);
    EXPECT_EQ(game.GetCountryAIs().front()->GetTag().GetIndex(), 0);
    for (int32_t index = 0; index < countries; ++index) {
        const CCountry& country = *GetCountryDatabase().GetCountry(index);
        // The comparison is the expected value: false for EAS, which a human controls, and true
        // for every other tag.
        EXPECT_EQ(country.HasAI(), country.GetTag().GetLetters() != "EAS") << country.GetTag().GetLetters();
        if (country.HasAI()) {
            EXPECT_EQ(country.GetAI()->GetTag().GetIndex(), index);
        }
    }
    EXPECT_EQ(CountLines("Starting AI"), 1);
    EXPECT_EQ(CountLines("Human takes control of "), 1);
    EXPECT_EQ(CountLines("AI takes control of "), countries - 1);
    EXPECT_FALSE(IsInSyncSection());

    // A new game lets go of them, in the countries too.
    game.StartNewGame(GetDefines().GetStartDate());
    EXPECT_TRUE(game.GetCountryAIs().empty());
    EXPECT_FALSE(Tag("ALD").GetCountry()->HasAI());
}

// The players are compared by country index and not by pointer, because the restart replaces the
// objects and the old pointers would dangle.
TEST_F(ComputerPlayersTest, ARestartMakesNewComputerPlayersForTheSameCountriesAndLeavesTheirGeneratorBe)
{
    CGameState& game = *GetGameState();
    StartGame();
    game.SetController(Tag("EAS"), CGameState::CONTROLLER_LOCAL_HUMAN);
    m_session->SetStarted(true);
    game.StartAI();
    std::vector<int32_t> before;
    for (const auto& ai : game.GetCountryAIs())
        before.push_back(ai->GetTag().GetIndex());
    // Taken after the first start, so a restart that seeded the generator again or left it
    // advanced would show as a different state.
    const uint32_t generator = GetAIRandomState();

    game.RestartAI();
    std::vector<int32_t> after;
    for (const auto& ai : game.GetCountryAIs()) {
        after.push_back(ai->GetTag().GetIndex());
        // The country must name the new object; a pointer left from before the restart would not
        // equal the one the game owns now.
        EXPECT_EQ(ai->GetTag().GetCountry()->GetAI(), ai.get());
    }
    EXPECT_EQ(after, before);
    EXPECT_FALSE(Tag("EAS").GetCountry()->HasAI());
    EXPECT_EQ(GetAIRandomState(), generator);
    EXPECT_EQ(CountLines("Starting AI"), 2);

    // A machine without the authority keeps what it has.
    m_session->SetStarted(false);
    // Without a started session the restart has to stop before it lets anything go: the players
    // stay as many as before and the log count stays at 2.
    game.RestartAI();
    EXPECT_EQ(game.GetCountryAIs().size(), before.size());
    EXPECT_EQ(CountLines("Starting AI"), 2);
}

// The war is complete and listed before the listener subscribes, so whatever it hears comes from
// StartAI and not from the joining itself. Two attackers and three defenders give 2 * 3 = 6 pairs,
// with the attacker as the outer loop and both sides in the order they joined.
TEST_F(ComputerPlayersTest, TheComputerPlayersHearOfEveryPairOfTheWarsAlreadyFoughtAttackersFirst)
{
    StartGame();
    auto war = std::make_unique<CWar>();
    for (const char* attacker : {"ALD", "NOR"})
        war->AddAttacker(Tag(attacker));
    for (const char* defender : {"EAS", "RED", "WES"})
        war->AddDefender(Tag(defender));
    GetActiveWars().Add(std::move(war));
    CWarListener listener;
    CAIAgentSubscribe(AI_EVENT_WAR_JOINED, &listener, false);
    m_session->SetStarted(true);
    GetGameState()->StartAI();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"ALD-EAS", "ALD-RED", "ALD-WES", "NOR-EAS", "NOR-RED",
                                                        "NOR-WES"}));
    // The reset of the next game empties the table.
    GetGameState()->Reset();
    // This also drops the listener, a local that is about to go out of scope.
    EXPECT_EQ(CAIAgentCountSubscriptions(AI_EVENT_WAR_JOINED), 0);
}

TEST_F(ComputerPlayersTest, ATagThatChangesHandsIsRunByTheComputerWhenItsControllerIsTheComputers)
{
    StartGame();
    CGameState& game = *GetGameState();
    game.AddPlayer({"Livia", 1, CCountryTag()});
    ASSERT_TRUE(game.SetPlayerCountry(1, Tag("ALD"), true));
    m_session->SetStarted(true);
    game.StartAI();
    // The number must come out the same: EAS loses its computer player to the human, and ALD,
    // which had none, gains one.
    const size_t players = game.GetCountryAIs().size();
    // Queues work for the very computer player the exchange removes; a job left behind would name
    // a deleted object.
    game.QueueAIJob(Tag("EAS").GetCountry()->GetAI());

    game.ChangeTag(Tag("ALD"), Tag("EAS"));
    // The player plays the tag EAS now; the computer runs ALD.
    EXPECT_EQ(game.GetCountryAIs().size(), players);
    EXPECT_FALSE(Tag("EAS").GetCountry()->HasAI());
    ASSERT_TRUE(Tag("ALD").GetCountry()->HasAI());
    EXPECT_EQ(Tag("ALD").GetCountry()->GetAI()->GetTag(), Tag("ALD"));
    // The job of the computer player that went went with it.
    EXPECT_EQ(game.GetAIJobCount(), 0);
    // Each country holds its own computer player, one the game owns.
    for (int32_t index = 0; index < GetCountryDatabase().GetCount(); ++index) {
        const CCountry& country = *GetCountryDatabase().GetCountry(index);
        if (!country.HasAI())
            continue;
        EXPECT_EQ(country.GetAI()->GetTag(), country.GetTag());
        // Compares addresses with the game's own list, so a country still pointing at a removed
        // computer player fails here even if its tag looks right.
        EXPECT_TRUE(std::any_of(game.GetCountryAIs().begin(), game.GetCountryAIs().end(),
                                [&country](const auto& ai) { return ai.get() == country.GetAI(); }));
    }
}

TEST_F(ComputerPlayersTest, TheDayQueuesTheComputerPlayersOfCountriesThatOwnLandAndTheBarbarians)
{
    StartGame();
    m_session->SetStarted(true);
    CGameState& game = *GetGameState();
    game.StartAI();
    // Counted once, before either day runs, so it holds only while no country gains its first
    // province or loses its last during the two days below. A country that meets both conditions
    // still counts once.
    int32_t expected = 0;
    for (const std::unique_ptr<CCountryAI>& ai : game.GetCountryAIs())
        if (ai->GetTag().GetCountry()->Exists() || ai->GetTag().GetLetters() == "BAR")
            ++expected;
    // If the barbarians owned land they would be queued like anyone else, and their exception
    // would go untested.
    ASSERT_FALSE(Tag("BAR").GetCountry()->Exists());
    ASSERT_GT(expected, 1);

    // The mark the day found is the mark it leaves.
    for (const bool marked : {false, true}) {
        SetInSyncSection(marked);
        game.AdvanceDay();
        EXPECT_EQ(IsInSyncSection(), marked);
        EXPECT_EQ(game.GetAIJobCount(), expected);
        // The queue is emptied before the next day, so each count starts from zero and shows what
        // one day added.
        while (game.GetAIJobCount() > 0)
            game.RunAIJobs();
    }
    SetInSyncSection(false);

    // A tutorial plays without them.
    game.SetTutorial(true);
    // The queue was drained above, so a count of zero means this day added nothing.
    game.AdvanceDay();
    EXPECT_EQ(game.GetAIJobCount(), 0);
    game.SetTutorial(false);
    // The month runs their update with the AI-running flag, cleared after.
    game.ProcessMonth();
    EXPECT_FALSE(game.IsAIRunning());
}

TEST_F(ComputerPlayersTest, TheSetUpSizesTheControllersAndAResetKeepsThem)
{
    CGameState& game = *GetGameState();
    const auto countries = static_cast<size_t>(GetCountryDatabase().GetCount());
    ASSERT_EQ(game.GetControllers().size(), countries);
    for (const int32_t controller : game.GetControllers())
        EXPECT_EQ(controller, CGameState::CONTROLLER_COMPUTER);
    // A value other than the starting one, so that a reset which filled the table anew would be
    // noticed.
    game.SetController(Tag("RED"), CGameState::CONTROLLER_REMOTE_HUMAN);
    game.Reset();
    ASSERT_EQ(game.GetControllers().size(), countries);
    EXPECT_EQ(game.GetControllers()[static_cast<size_t>(Tag("RED").GetIndex())], CGameState::CONTROLLER_REMOTE_HUMAN);
}

// The regions take the file's colours in order; those past the end of the
// list keep theirs, colours past the last region colour nothing.
TEST_F(ComputerPlayersTest, RegionsTakeTheColoursOfTheFileInOrder)
{
    // A null text means the sample world's own file. That case has to come first, because the
    // later ones overwrite the file and nothing restores it. The second case has three entries but
    // expects 2 colours, since the one named "other" is not a colour entry; with five regions, the
    // last three then stay untouched.
    const struct
    {
        const char* what;
        const char* text;
        size_t colours;
    } cases[] = {
        {"the sample file", nullptr, 5},
        {"fewer colours than regions", "color = { 255 0 0 }\nother = { 1 2 3 }\ncolor = { 0 0.5 1 }\n", 2},
        {"more colours than regions",
         "color = { 1 1 1 }\ncolor = { 2 2 2 }\ncolor = { 3 3 3 }\ncolor = { 4 4 4 }\ncolor = { 5 5 5 }\n"
         "color = { 6 6 6 }\ncolor = { 7 7 7 }\n",
         7},
    };
    const CMap& map = *GetMap();
    ASSERT_EQ(map.GetRegions().size(), 5u);
    // Painted on every region before each set-up, so a colour left from the case before cannot
    // pass for one just assigned.
    const CColor untouched(0.25f, 0.25f, 0.25f, 1.0f);
    for (const auto& c : cases) {
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before Setup reads it.
        if (c.text != nullptr)
            std::ofstream(m_root / "common" / "region_colors.txt", std::ios::binary) << c.text;
        for (const std::unique_ptr<CRegion>& region : map.GetRegions())
            region->SetColor(untouched);
        GetGameState()->Setup();
        const std::vector<CColor>& colours = GetGameState()->GetRegionColors();
        ASSERT_EQ(colours.size(), c.colours) << c.what;
        for (size_t i = 0; i < map.GetRegions().size(); ++i) {
            const CColor& expected = i < colours.size() ? colours[i] : untouched;
            EXPECT_EQ(map.GetRegions()[i]->GetColor().GetRGBA(), expected.GetRGBA()) << c.what << " region " << i;
        }
    }
    // Components above 1 are on the 0-255 scale.
    const std::array<float, 4> red = GetGameState()->GetRegionColors()[6].GetRGBA();
    EXPECT_FLOAT_EQ(red[0], 7.0f / 255.0f);
}

TEST_F(ComputerPlayersTest, AnExtendingModWithoutTheFileReadsTheBaseGames)
{
    // The mod has the folder but not yet the colour file, so the first set-up must fall back to
    // the base game's five colours. Once the file exists, the mod's single colour replaces the
    // list and is not added to it.
    std::filesystem::create_directories(m_root / "mod" / "m" / "common");
    std::ofstream(m_root / "mod" / "m.mod", std::ios::binary) << "name = \"m\"\nextend = common\n";
    ASSERT_TRUE(GetDirectorySettings().LoadMod("m"));
    GetGameState()->Setup();
    EXPECT_EQ(GetGameState()->GetRegionColors().size(), 5u);

    std::ofstream(m_root / "mod" / "m" / "common" / "region_colors.txt", std::ios::binary) << "color = { 9 9 9 }\n";
    GetGameState()->Setup();
    EXPECT_EQ(GetGameState()->GetRegionColors().size(), 1u);
}
TEST_F(ComputerPlayersTest, AMachineWithoutTheAuthorityRunsNoComputerPlayers)
{
    StartGame();
    // This client never connects; being in client mode is enough to make it no host. It is marked
    // as started so that the missing authority is the only reason left for StartAI to make
    // nothing.
    CSession client("Client", "127.0.0.1", SESSION_MODE_CLIENT, 47999, 1, 0, 0, CGameVersion());
    client.SetStarted(true);
    ASSERT_FALSE(client.IsHost());
    m_idler.session = &client;
    CGameState& game = *GetGameState();
    game.StartAI();
    EXPECT_TRUE(game.GetCountryAIs().empty());
    EXPECT_EQ(CountLines("Starting AI"), 0);
    EXPECT_EQ(CountLines("AI takes control of "), 0);
    game.AdvanceDay();
    EXPECT_EQ(game.GetAIJobCount(), 0);
    // The client is destroyed when this body ends, before TearDown runs, so the idler must not
    // keep pointing at it.
    m_idler.session = m_session.get();
}

TEST_F(ComputerPlayersTest, EachKingHoldsItsCountrysProvincesAndFollowsTheirOwners)
{
    StartGame();
    CGameState& game = *GetGameState();
    game.StartAI();
    for (const std::unique_ptr<CCountryAI>& ai : game.GetCountryAIs()) {
        const CAIKing* king = ai->GetKing();
        ASSERT_NE(king, nullptr);
        EXPECT_TRUE(king->IsStarted());
        const CCountry& country = *ai->GetTag().GetCountry();
        // The cast is there only to call GetProvincePool through a const King; the pool is read,
        // not changed. Equal counts together with the holder check below show that the pool has no
        // province too many and none is missed.
        EXPECT_EQ(const_cast<CAIKing*>(king)->GetProvincePool()->GetCount(), country.GetOwnedProvinces().GetCount())
            << country.GetTag().GetLetters();
        for (const int32_t id : country.GetOwnedProvinces())
            EXPECT_EQ(FindProvince(id)->GetAIHolder(), king);
    }

    // Takes the first province ALD owns, so the test needs ALD to own at least one. The reference
    // is to the province itself and stays good when the owners' lists change.
    CProvince& province = *FindProvince(Tag("ALD").GetCountry()->GetOwnedProvinces().GetHead()->GetValue());
    province.ChangeOwner(Tag("EAS"), game.GetDate(), false, true);
    CAIKing& gainer = *Tag("EAS").GetCountry()->GetAI()->GetKing();
    CAIKing& loser = *Tag("ALD").GetCountry()->GetAI()->GetKing();
    // One change of owner has to update three things together: the province's holder, the gainer's
    // pool and the loser's pool.
    EXPECT_EQ(province.GetAIHolder(), &gainer);
    EXPECT_TRUE(gainer.GetProvincePool()->Contains(&province));
    EXPECT_FALSE(loser.GetProvincePool()->Contains(&province));
}

// Here the war is listed while still empty and the sides join afterwards. ALD joins with nobody to
// face and is not heard; EAS and RED then each make a pair with ALD, and the removal of EAS gives
// the "left" entry.
TEST_F(ComputerPlayersTest, AWarJoinedOrLeftLaterReachesTheAgents)
{
    StartGame();
    GetGameState()->StartAI();
    CWarListener listener;
    CAIAgentSubscribe(AI_EVENT_WAR_JOINED, &listener, false);
    CAIAgentSubscribe(AI_EVENT_WAR_LEFT, &listener, false);
    auto war = std::make_unique<CWar>();
    CWar& fought = *war;
    GetActiveWars().Add(std::move(war));
    fought.AddAttacker(Tag("ALD"));
    fought.AddDefender(Tag("EAS"));
    fought.AddDefender(Tag("RED"));
    fought.RemoveDefender(Tag("EAS"), false);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"ALD-EAS", "ALD-RED", "left ALD-EAS"}));
    // The listener is a local, so it has to leave the table before this body ends.
    CAIAgentUnsubscribe(AI_EVENT_WAR_JOINED, &listener);
    CAIAgentUnsubscribe(AI_EVENT_WAR_LEFT, &listener);
}

TEST_F(ComputerPlayersTest, InReplayTheDayRunsItsComputerPlayersJobsItself)
{
    StartGame();
    CGameState& game = *GetGameState();
    game.StartAI();
    CCountry& country = *Tag("ALD").GetCountry();
    const CAIKing& king = *country.GetAI()->GetKing();

    // Played: the jobs wait for the frames.
    game.AdvanceDay();
    EXPECT_GT(game.GetAIJobCount(), 0);
    while (game.GetAIJobCount() > 0)
        game.RunAIJobs();

    // Replayed: the day runs them, and the money each King and its plans
    // hold follows its treasury at once.
    game.SetAIReplay(true);
    // Adds 50.000 to the treasury outside the King's knowledge, so money divided on an earlier day
    // no longer adds up and only a fresh division passes the check below.
    country.SetTreasury(CFixedPoint::FromThousandths(country.GetTreasury().GetThousandths() + 50000));
    game.AdvanceDay();
    EXPECT_EQ(game.GetAIJobCount(), 0);
    EXPECT_FALSE(game.IsAIRunning());
    // The King's own money plus what each plan holds must make up the whole treasury. The list of
    // holders can have null entries, which count as nothing. The treasury is in thousandths, hence
    // the division by 1000, and the tolerance takes up the rounding of the float sum.
    float held = king.GetMoney();
    for (const CAIPlan* plan : king.GetHolders(AI_RESOURCE_MONEY))
        held += plan != nullptr ? plan->GetMoney() : 0.0f;
    EXPECT_NEAR(held, static_cast<float>(country.GetTreasury().GetThousandths()) / 1000.0f, 0.02f);
    // The flag is kept in the game state and not in the fixture, so it is switched back for
    // whatever runs next.
    game.SetAIReplay(false);
}
TEST_F(ComputerPlayersTest, AnArmyItsKingHeldOutlivesTheKingWhenTheTagChangesHands)
{
    StartGame();
    CGameState& game = *GetGameState();
    game.AddPlayer({"Livia", 1, CCountryTag()});
    ASSERT_TRUE(game.SetPlayerCountry(1, Tag("EAS"), true));
    game.StartAI();
    CCountry& aldmoor = *Tag("ALD").GetCountry();
    auto made = std::make_unique<CArmy>(CId());
    made->SetOwner(Tag("ALD"));
    // Taken before the pointer is moved into the country. The move hands over ownership but leaves
    // the army where it is, so the reference stays valid until the unit is deleted.
    CArmy& army = *made;
    aldmoor.AddUnit(std::move(made));
    army.SetLocation(aldmoor.GetCapital());
    AnnounceNewArmy(army);
    CAIAgent* king = aldmoor.GetAI()->GetKing();
    // Without this the rest would prove nothing: the army must really be held by the King that is
    // about to go.
    ASSERT_EQ(army.GetAgent(), king);

    // The player takes the tag ALD: the computer player that held the army
    // goes, and nothing names it any more.
    game.ChangeTag(Tag("EAS"), Tag("ALD"));
    // True if the army has no agent or one that belongs to a present computer player. The
    // addresses are only compared, never followed, so a leftover pointer makes the check fail
    // without reading freed memory.
    bool living = army.GetAgent() == nullptr;
    for (const std::unique_ptr<CCountryAI>& ai : game.GetCountryAIs())
        living = living || army.GetAgent() == ai->GetKing();
    EXPECT_TRUE(living);
    // Its deletion touches no agent that is gone.
    CGameState::DeleteUnit(&army);
}
} // namespace

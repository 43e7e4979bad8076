// The diplomacy agent of a computer player on the sample world: its envoys,
// its schedule, the best candidate of a wake-up and the war-target candidate.
#include "game/ai/aidiplomacy.h"
#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/ai/aistrategy.h"
#include "game/ai/countryai.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/allianceactions.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/gamelink.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"
#include "game/state/tests/worldsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using statetest::WorldTest;

CCountryTag Tag(const char* letters)
{
    return GetCountryDatabase().FindTag(letters);
}

CCountry& Country(const char* letters)
{
    return *Tag(letters).GetCountry();
}

// Keeps what the computer player posts.
class CKeptPoster final : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CCommand>> posted;
};

class DiplomacyAgentTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        SetDiplomacyPoster(&m_poster);
        SeedAIRandom(11);
    }
    void TearDown() override
    {
        m_ai.reset();
        SetDiplomacyPoster(nullptr);
        CAIAgentClearSubscriptions();
        WorldTest::TearDown();
    }

    CAIDiplomacyAgent& Agent(const char* letters)
    {
        m_ai = std::make_unique<CCountryAI>(Tag(letters));
        CAIDiplomacyAgent* agent = m_ai->GetKing()->GetDiplomacyAgent();
        EXPECT_NE(agent, nullptr);
        return *agent;
    }

    // The men of the country that may go as envoys today.
    std::vector<CCharacter*> Envoys(const char* letters)
    {
        std::vector<CCharacter*> envoys;
        for (const CIdRef& reference : Country(letters).GetCharacters())
            if (CCharacter* character = FindCharacter(reference);
                character != nullptr && !character->HasJob() && CanActAsEnvoy(*character, Tag(letters)))
                envoys.push_back(character);
        return envoys;
    }

    std::unique_ptr<CDiplomaticAction> Alliance(const char* actor, const char* recipient)
    {
        return std::make_unique<CAllianceAction>(CIdRef(), Tag(actor), Tag(recipient), GetToday());
    }

    CKeptPoster m_poster;
    std::unique_ptr<CCountryAI> m_ai;
};

TEST_F(DiplomacyAgentTest, TheKingsDiplomacyChildIsTheAgentAndWakesOneToThreeTicksAfterItsStart)
{
    CAIDiplomacyAgent& agent = Agent("ALD");
    EXPECT_EQ(agent.GetName(), "Diplomacy");
    EXPECT_TRUE(agent.IsStarted());
    EXPECT_EQ(agent.GetKing(), m_ai->GetKing());
    EXPECT_GE(agent.GetCountdown(), 1);
    EXPECT_LE(agent.GetCountdown(), 3);
    // It hears of countries joining wars.
    EXPECT_GE(CAIAgentCountSubscriptions(AI_EVENT_WAR_JOINED), 2);
    EXPECT_EQ(agent.GetEvaluatedYear(), 0);
    EXPECT_FALSE(agent.GetDiplomat().IsValid());
}

TEST_F(DiplomacyAgentTest, AvailableEnvoysAreTheFreeMenWhoMayGoAndNeitherPrisonersNorOfficeHolders)
{
    // A sample court with two men free to go.
    std::string letters;
    for (int32_t index = 1; index < GetCountryDatabase().GetCount() && letters.empty(); ++index) {
        const std::string tag = GetCountryDatabase().GetCountry(index)->GetTag().GetLetters();
        if (Envoys(tag.c_str()).size() >= 2)
            letters = tag;
    }
    ASSERT_FALSE(letters.empty()) << "the sample world has a court of two envoys";
    CAIDiplomacyAgent& agent = Agent(letters.c_str());
    std::vector<CCharacter*> envoys = Envoys(letters.c_str());
    const auto count = static_cast<int32_t>(envoys.size());
    EXPECT_EQ(agent.CountAvailableEnvoys(), count);

    envoys[0]->Imprison(Tag(letters.c_str()));
    EXPECT_EQ(agent.CountAvailableEnvoys(), count - 1);
    envoys[1]->SetJob(std::make_unique<CProvinceJob>(*envoys[1], Tag(letters.c_str()), "north", GetToday()));
    ASSERT_TRUE(envoys[1]->HasJob());
    EXPECT_EQ(agent.CountAvailableEnvoys(), count - 2);
}

TEST_F(DiplomacyAgentTest, TheBestCandidateIsTheFirstOfTheHighestScore)
{
    CAIDiplomacyAgent& agent = Agent("ALD");
    agent.AddCandidate(Alliance("ALD", "EAS"), 0.0f);
    EXPECT_EQ(agent.GetBestAction(), nullptr) << "a score must beat the start of 0";
    agent.AddCandidate(Alliance("ALD", "EAS"), 60.0f);
    agent.AddCandidate(Alliance("ALD", "NOR"), 60.0f);
    ASSERT_NE(agent.GetBestAction(), nullptr);
    EXPECT_EQ(agent.GetBestAction()->GetRecipient(), Tag("EAS"));
    agent.AddCandidate(Alliance("ALD", "NOR"), 60.5f);
    EXPECT_EQ(agent.GetBestAction()->GetRecipient(), Tag("NOR"));
    EXPECT_FLOAT_EQ(agent.GetBestScore(), 60.5f);
}

TEST_F(DiplomacyAgentTest, AWarTargetCandidateIsReplacedOnlyAboveFiftyAndByMoreThanForty)
{
    struct SCase
    {
        float first;
        float second;
        const char* kept;
    };
    for (const SCase& entry : {SCase{70.0f, 111.0f, "NOR"}, SCase{70.0f, 110.0f, "EAS"}, SCase{50.0f, 10.0f, "---"},
                               SCase{50.5f, 20.0f, "EAS"}, SCase{0.0f, 50.0f, "---"}}) {
        CAIDiplomacyAgent& agent = Agent("ALD");
        EXPECT_FLOAT_EQ(agent.SetWarTargetCandidate(Tag("EAS"), entry.first), entry.first);
        EXPECT_FLOAT_EQ(agent.SetWarTargetCandidate(Tag("NOR"), entry.second), entry.second);
        EXPECT_EQ(agent.GetWarTargetCandidate().GetLetters(), std::string(entry.kept))
            << entry.first << " then " << entry.second;
    }
}

TEST(WarDesireTest, TheStrengthRatioSetsTheBaseOfTheWish)
{
    struct SCase
    {
        float ratio;
        bool neighbourAtWar;
        bool humanOverLimit;
        float base;
    };
    for (const SCase& entry :
         {SCase{6.01f, false, false, 120.0f}, SCase{6.0f, false, false, 90.0f}, SCase{5.01f, false, false, 90.0f},
          SCase{5.0f, false, false, 80.0f}, SCase{4.0f, false, false, 70.0f}, SCase{3.0f, false, false, 50.0f},
          SCase{2.0f, false, false, 25.0f}, SCase{1.5f, false, false, 10.0f}, SCase{1.25f, false, false, 5.0f},
          SCase{1.0f, false, false, 0.0f}, SCase{0.75f, false, false, -5.0f}, SCase{0.51f, false, false, -5.0f},
          SCase{0.5f, true, true, -10.0f}, SCase{0.5f, false, true, 0.0f}, SCase{0.5f, false, false, -1.0f},
          SCase{0.1f, true, false, -10.0f}}) {
        EXPECT_FLOAT_EQ(WarDesireForRatio(entry.ratio, entry.neighbourAtWar, entry.humanOverLimit), entry.base)
            << "ratio " << entry.ratio << " neighbour at war " << entry.neighbourAtWar << " human over limit "
            << entry.humanOverLimit;
    }
}

TEST_F(DiplomacyAgentTest, AnUnansweredProposalToAHumanPlayerWaitsOnEveryMachineAndStopsTheNextAlliance)
{
    // Redmarsh, a kingdom whose envoys need no senate, and Aldmoor seek each
    // other as friends.
    const auto befriend = [] {
        Country("RED").GetAIStrategy().AddFriend(Tag("ALD"), 300);
        Country("ALD").GetAIStrategy().AddFriend(Tag("RED"), 300);
    };
    CAIDiplomacyAgent& agent = Agent("RED");
    befriend();
    GetGameState()->SetController(Tag("WES"), CGameState::CONTROLLER_REMOTE_HUMAN);
    EXPECT_FALSE(agent.HasPendingProposal());

    // The proposal as every machine files it: a request the human's country
    // holds open, not a line of the local player's inbox.
    auto proposal = Alliance("RED", "WES");
    ASSERT_FALSE(Envoys("RED").empty());
    proposal->SetCharacter(*Envoys("RED").front());
    CDiplomaticActionCommand command(std::move(proposal), GetToday());
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    EXPECT_TRUE(Country("WES").HasOpenRequestFrom(Tag("RED").GetIndex(), KEYWORD_ALLIANCEACTION));
    Country("WES").ClearProposalInbox();
    EXPECT_TRUE(agent.HasPendingProposal()) << "the local inbox is emptied by the screen; the record stays";

    const auto bestIsAllianceWithAldmoor = [](const CAIDiplomacyAgent& of) {
        const CDiplomaticAction* best = of.GetBestAction();
        return best != nullptr && best->GetSaveKeyword() == KEYWORD_ALLIANCEACTION && best->GetValue() &&
               best->GetRecipient() == Tag("ALD");
    };
    agent.ChooseCharacters();
    agent.EvaluatePeacetimeActions();
    EXPECT_FALSE(bestIsAllianceWithAldmoor(agent));

    // A computer's country answers at once and keeps nothing open.
    GetGameState()->SetController(Tag("WES"), CGameState::CONTROLLER_COMPUTER);
    EXPECT_FALSE(agent.HasPendingProposal());
    CAIDiplomacyAgent& fresh = Agent("RED");
    befriend();
    fresh.ChooseCharacters();
    fresh.EvaluatePeacetimeActions();
    EXPECT_TRUE(bestIsAllianceWithAldmoor(fresh));
}

TEST_F(DiplomacyAgentTest, AGuaranteeForAProtegeIsOfferedWithoutAskingWhetherItCouldGo)
{
    CAIDiplomacyAgent& agent = Agent("ALD");
    Country("ALD").GetAIStrategy().AddProtege(Tag("WES"), 5000);
    // No envoy chosen: the guarantee could not go, and is offered still.
    ASSERT_FALSE(agent.GetDiplomat().IsValid());
    agent.EvaluatePeacetimeActions();
    const CDiplomaticAction* best = agent.GetBestAction();
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetSaveKeyword(), KEYWORD_GUARANTEEACTION);
    EXPECT_EQ(best->GetRecipient(), Tag("WES"));
    EXPECT_FALSE(best->IsPossible());
    EXPECT_FLOAT_EQ(agent.GetBestScore(), 2.0f * 5000.0f + 30.0f);
}

TEST_F(DiplomacyAgentTest, ABegunWarCallsEachAllyOnceAndAJoinedOneCallsNobody)
{
    CAIDiplomacyAgent& agent = Agent("EAS");
    ASSERT_TRUE(agent.IsStarted());
    ASSERT_TRUE(Country("EAS").GetRelation(Tag("ALD")).HasAlliance());
    auto begun = std::make_unique<CWar>();
    CWar& war = *begun;
    GetActiveWars().Add(std::move(begun));
    war.AddAttacker(Tag("EAS"));
    war.AddDefender(Tag("NOR"));
    // One call, to Aldmoor, against Northreach.
    int32_t calls = 0;
    for (const auto& command : m_poster.posted)
        if (const auto* posted = dynamic_cast<const CDiplomaticActionCommand*>(command.get())) {
            const auto* call = dynamic_cast<const CCallAction*>(&posted->GetAction());
            ASSERT_NE(call, nullptr);
            EXPECT_EQ(call->GetRecipient(), Tag("ALD"));
            EXPECT_EQ(call->GetVersus(), (std::vector<CCountryTag>{Tag("NOR")}));
            ++calls;
        }
    EXPECT_EQ(calls, 1);

    // A third country on a side: the war is no longer new.
    m_poster.posted.clear();
    war.AddDefender(Tag("WES"));
    EXPECT_TRUE(m_poster.posted.empty());
}

TEST_F(DiplomacyAgentTest, APrisonerGoesHomeOnlyWhileTheRelationLiesStrictlyBetween110And180)
{
    // A man of Redmarsh's court held by Eastfold.
    CCharacter* captive = nullptr;
    for (const CIdRef& reference : Country("RED").GetCharacters())
        if (CCharacter* character = FindCharacter(reference);
            character != nullptr && character->GetId() != Country("RED").GetMonarch().GetId() &&
            character->GetEmployerTag() == Tag("RED"))
            captive = character;
    ASSERT_NE(captive, nullptr);
    captive->Imprison(Tag("EAS"));
    ASSERT_TRUE(captive->IsPrisoner());
    ASSERT_EQ(captive->GetPrisonerHome(), Tag("RED"));

    struct SCase
    {
        int32_t relation;
        bool released;
    };
    for (const SCase& entry : {SCase{110000, false}, SCase{110001, true}, SCase{179999, true}, SCase{180000, false}}) {
        CAIDiplomacyAgent& agent = Agent("EAS");
        Country("EAS").GetRelation(Tag("RED")).SetValue(CFixedPoint::FromThousandths(entry.relation));
        agent.EvaluateReleases();
        const CDiplomaticAction* best = agent.GetBestAction();
        const bool released = best != nullptr && best->GetSaveKeyword() == KEYWORD_RELEASE &&
                              best->GetRecipient() == Tag("RED") && best->GetCharacterRef().GetId() == captive->GetId();
        EXPECT_EQ(released, entry.released) << entry.relation;
    }
}

TEST_F(DiplomacyAgentTest, AYoungEvenWarSeeksNoPeaceAndAWhitePeaceScoresTheEnemysProvincesPlusFifty)
{
    CAIDiplomacyAgent& agent = Agent("EAS");
    auto begun = std::make_unique<CWar>();
    CWar& war = *begun;
    war.SetStartDate(GetToday());
    war.SetActionDate(GetToday());
    GetActiveWars().Add(std::move(begun));
    war.AddAttacker(Tag("EAS"));
    war.AddDefender(Tag("NOR"));
    ASSERT_EQ(war.GetWarScore(Tag("EAS"), Tag("NOR")), 0);
    agent.ChooseCharacters();
    ASSERT_TRUE(agent.GetDiplomat().IsValid());

    // Begun today: shorter than the least length of an even war.
    agent.ConsiderPeace(Tag("NOR"));
    EXPECT_EQ(agent.GetBestAction(), nullptr);

    agent.OfferWhitePeace(Tag("NOR"));
    const auto* peace = dynamic_cast<const CPeaceAction*>(agent.GetBestAction());
    ASSERT_NE(peace, nullptr);
    EXPECT_EQ(peace->GetRecipient(), Tag("NOR"));
    EXPECT_TRUE(peace->GetTerms().IsWhitePeace());
    EXPECT_FALSE(peace->GetTerms().IsDemand());
    EXPECT_FLOAT_EQ(agent.GetBestScore(), static_cast<float>(Country("NOR").GetOwnedProvinces().GetCount() + 50));
}

TEST_F(DiplomacyAgentTest, AWakeUpWithoutAFreeEnvoyPostsNothingYetReArmsAndHasDoneTheYearsReckoning)
{
    CAIDiplomacyAgent& agent = Agent("EAS");
    for (CCharacter* envoy : Envoys("EAS"))
        envoy->Imprison(Tag("EAS"));
    ASSERT_EQ(agent.CountAvailableEnvoys(), 0);
    m_poster.posted.clear();
    agent.Update();
    EXPECT_TRUE(m_poster.posted.empty());
    EXPECT_FALSE(agent.GetDiplomat().IsValid());
    EXPECT_GE(agent.GetCountdown(), 10);
    EXPECT_LE(agent.GetCountdown(), 24);
    EXPECT_EQ(agent.GetUpdateCount(), 1);
    // The first wake-up reckons the year: whole 365-day years since the
    // calendar's start.
    EXPECT_EQ(agent.GetEvaluatedYear(), GetToday().GetYear());
}

TEST_F(DiplomacyAgentTest, AWakeUpPostsItsBestCandidateOnlyAboveFifty)
{
    // A guarantee scores twice the protégé's value and 30: 50 for 10.
    for (const auto& [protege, posts] : {std::pair{10, false}, std::pair{11, true}}) {
        CAIDiplomacyAgent& agent = Agent("RED");
        Country("RED").GetAIStrategy().AddProtege(Tag("EAS"), protege);
        m_poster.posted.clear();
        agent.Update();
        ASSERT_TRUE(agent.GetDiplomat().IsValid());
        int32_t guarantees = 0;
        for (const auto& command : m_poster.posted)
            if (const auto* posted = dynamic_cast<const CDiplomaticActionCommand*>(command.get()))
                guarantees += posted->GetAction().GetSaveKeyword() == KEYWORD_GUARANTEEACTION ? 1 : 0;
        EXPECT_EQ(guarantees, posts ? 1 : 0) << protege;
        EXPECT_EQ(m_poster.posted.size(), posts ? 1u : 0u) << protege;
    }
}
} // namespace

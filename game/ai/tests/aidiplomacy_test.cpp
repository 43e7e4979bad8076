// The diplomacy agent of a computer player on the sample world: its envoys,
// its schedule, the best candidate of a wake-up and the war-target candidate.
#include "game/ai/aidiplomacy.h"
#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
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
#include "game/map/gamelink.h"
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
    CAIDiplomacyAgent& agent = Agent("ALD");
    std::vector<CCharacter*> envoys = Envoys("ALD");
    ASSERT_GE(envoys.size(), 2u) << "the sample court sends at least two envoys";
    const auto count = static_cast<int32_t>(envoys.size());
    EXPECT_EQ(agent.CountAvailableEnvoys(), count);

    envoys[0]->Imprison(Tag("ALD"));
    EXPECT_EQ(agent.CountAvailableEnvoys(), count - 1);
    envoys[1]->SetJob(std::make_unique<CProvinceJob>(*envoys[1], Tag("ALD"), "north", GetToday()));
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
} // namespace

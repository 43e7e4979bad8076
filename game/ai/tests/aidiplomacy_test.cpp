// The diplomacy agent of a computer player on the sample world: its envoys,
// its schedule, the best candidate of a wake-up and the war-target candidate.
#include "game/ai/tests/aitestsupport.h"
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
#include "engine/script/tests/scriptroundtrip.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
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
using aitest::ComputerPlayerTest;
using aitest::Tag;
using aitest::Country;
using aitest::CKeptPoster;

class DiplomacyAgentTest : public ComputerPlayerTest
{
protected:
    void SetUp() override
    {
        ComputerPlayerTest::SetUp();
        SeedAIRandom(11);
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

// For every pair of countries of the sample world that own land: the pair
// of their province and ours at the least map distance, the first such pair
// kept (theirs in their order, ours in ours).
TEST_F(DiplomacyAgentTest, TheClosestProvincesAreTheFirstPairAtTheLeastMapDistance)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    std::vector<std::string> owners;
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        if (const CCountry* country = countries.GetCountry(index);
            country != nullptr && !country->GetOwnedProvinces().IsEmpty())
            owners.push_back(country->GetTag().GetLetters());
    ASSERT_GE(owners.size(), 3u);
    const CMap& map = *GetMap();
    for (const std::string& us : owners) {
        const CAIDiplomacyAgent& agent = Agent(us.c_str());
        for (const std::string& them : owners) {
            if (them == us)
                continue;
            int32_t theirs = 0;
            int32_t ours = 0;
            float best = 100000.0f;
            for (const int32_t id : Country(them.c_str()).GetOwnedProvinces())
                for (const int32_t own : Country(us.c_str()).GetOwnedProvinces())
                    if (const float distance = static_cast<float>(map.GetDistance(id, own).GetThousandths()) / 1000.0f;
                        distance < best) {
                        best = distance;
                        theirs = id;
                        ours = own;
                    }
            int32_t foundTheirs = -1;
            int32_t foundOurs = -1;
            agent.FindClosestProvinces(Tag(them.c_str()), foundTheirs, foundOurs);
            EXPECT_EQ(foundTheirs, theirs) << us << " to " << them;
            EXPECT_EQ(foundOurs, ours) << us << " to " << them;
        }
    }
}

// The land passage of the distant countries' search, as the agent walks it.
class CTestLandPassage final : public IPathCountry
{
public:
    explicit CTestLandPassage(const CCountry& country) : m_country(country) {}
    bool CanEnterProvince(const CProvince& province) const override { return m_country.CanEnterProvince(province); }
    bool IsAtWarWithOwnerOf(const CProvince& province) const override
    {
        return m_country.IsAtWarWith(province.GetOwner());
    }
    bool Owns(const CProvince& province) const override { return province.GetOwner() == m_country.GetTag(); }
    bool CanTradeThrough(const CProvince&, const CProvince&, const CProvince&) const override { return false; }
    bool HasTradeTransit(const CProvince&) const override { return false; }

private:
    const CCountry& m_country;
};

bool HasPort(const CCountry& country)
{
    for (const int32_t id : country.GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id); province != nullptr && province->GetPort() != nullptr)
            return true;
    return false;
}

// A country out of reach is one whose nearest province to ours has no land
// path of at most two steps to it, whatever shortcut decides that first.
TEST_F(DiplomacyAgentTest, DistantCountriesAreThoseWithoutAShortLandPathBetweenTheNearestPair)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t distant = 0;
    int32_t nearBySearch = 0;
    const auto check = [&](const CCountry& country) {
        CAIDiplomacyAgent& agent = Agent(country.GetTag().GetLetters().c_str());
        agent.RebuildDistantCountries();
        bool triremes = false;
        for (const int32_t id : country.GetOwnedProvinces())
            triremes = triremes || FindProvince(id)->CanRecruitUnitType(6);
        const bool overseasBlind = !HasPort(country) || !triremes;
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            const CCountry& other = *countries.GetCountry(index);
            if (&other == &country || !other.GetTag().IsNormalCountry() || other.GetTag().GetLetters() == "XXX" ||
                !other.Exists() || country.IsNeighbour(other.GetTag()) || (!overseasBlind && HasPort(other)))
                continue;
            int32_t theirs = 0;
            int32_t ours = 0;
            agent.FindClosestProvinces(other.GetTag(), theirs, ours);
            const CProvince* from = FindProvince(theirs);
            const CProvince* to = FindProvince(ours);
            bool expected = false;
            if (from != nullptr && to != nullptr) {
                CPathFinder finder;
                CList<int32_t> path;
                expected = !finder.FindLandPath(CTestLandPassage(country), *from, *to, path, CTestLandPassage(other)) ||
                           path.GetCount() > 2;
                nearBySearch += expected ? 0 : 1;
            }
            distant += expected ? 1 : 0;
            EXPECT_EQ(agent.IsDistant(other.GetTag()), expected)
                << country.GetTag().GetLetters() << " and " << other.GetTag().GetLetters();
        }
    };
    // Then again with military access everywhere, so that a way may lead
    // through a third country's province between the two.
    for (const bool access : {false, true})
        for (int32_t us = 1; us < countries.GetCount(); ++us) {
            CCountry& country = *countries.GetCountry(us);
            if (!country.Exists() || !country.GetTag().IsNormalCountry() || country.GetOwnedProvinces().IsEmpty())
                continue;
            if (access)
                for (int32_t index = 1; index < countries.GetCount(); ++index)
                    if (index != us)
                        country.GetRelation(index).SetMilitaryAccess(true);
            check(country);
        }
    EXPECT_GT(distant, 0);
    EXPECT_GT(nearBySearch, 0);

    // A distant country's list comes to hold a province next to ours that a
    // third country owns: its nearest province is that one now, and the
    // owner's is the only list the province tells of its changes.
    int32_t madeNear = 0;
    for (int32_t us = 1; us < countries.GetCount(); ++us) {
        CCountry& country = *countries.GetCountry(us);
        if (!country.Exists() || !country.GetTag().IsNormalCountry() || country.GetOwnedProvinces().IsEmpty())
            continue;
        const CProvince* border = nullptr;
        for (const int32_t id : country.GetOwnedProvinces())
            for (const CAdjacency& adjacency : GetMap()->GetProvinceTemplate(id)->GetAdjacencies())
                if (const CProvince* next = FindProvince(adjacency.neighbour);
                    border == nullptr && next != nullptr && next->IsLand() && next->HasOwner() &&
                    !(next->GetOwner() == country.GetTag()))
                    border = next;
        CAIDiplomacyAgent& agent = Agent(country.GetTag().GetLetters().c_str());
        agent.RebuildDistantCountries();
        CCountry* far = nullptr;
        for (int32_t index = 1; index < countries.GetCount() && border != nullptr && far == nullptr; ++index)
            if (agent.IsDistant(countries.GetCountry(index)->GetTag()) &&
                !(border->GetOwner() == countries.GetCountry(index)->GetTag()))
                far = countries.GetCountry(index);
        if (far == nullptr)
            continue;
        far->AddOwnedProvince(border->GetId());
        check(country);
        CAIDiplomacyAgent& again = Agent(country.GetTag().GetLetters().c_str());
        again.RebuildDistantCountries();
        madeNear += again.IsDistant(far->GetTag()) ? 0 : 1;
        far->RemoveOwnedProvince(border->GetId());
        check(country);
    }
    EXPECT_GT(madeNear, 0);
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

// The war-time pass weighs peace with each country its record is at war
// with, in the database's order: the same candidate and the same draws as
// weighing each of them by hand, before and after two countries at peace
// are swapped by a civil war.
TEST_F(DiplomacyAgentTest, TheWarTimePassWeighsPeaceWithEachEnemyInTheDatabasesOrder)
{
    // Two old wars, long without action, against the last countries of the
    // database.
    const CCountryDatabase& countries = GetCountryDatabase();
    std::vector<CCountryTag> enemies;
    for (int32_t index = countries.GetCount() - 1; index > 0 && enemies.size() < 2; --index)
        if (const CCountryTag tag = countries.GetTagAt(index); tag.IsNormalCountry() && !(tag == Tag("EAS")) &&
                                                                !(tag == Tag("ALD")) && !(tag == Tag("NOR")) &&
                                                                Country(tag.GetLetters().c_str()).Exists())
            enemies.push_back(tag);
    ASSERT_EQ(enemies.size(), 2u);
    CDate begun = GetToday();
    begun.SetYear(begun.GetYear() - 6);
    for (const CCountryTag& enemy : enemies) {
        auto made = std::make_unique<CWar>();
        CWar& war = *made;
        war.SetStartDate(begun);
        war.SetActionDate(begun);
        GetActiveWars().Add(std::move(made));
        war.AddAttacker(Tag("EAS"));
        war.AddDefender(enemy);
    }
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "after a swap" : "in place");
        if (swapped)
            GetCountryDatabase().SwapCountries(Tag("ALD"), Tag("NOR"));
        std::vector<int32_t> atWar;
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            if (Country("EAS").GetRelation(index).IsAtWar())
                atWar.push_back(index);
        ASSERT_EQ(atWar.size(), 2u);

        CAIDiplomacyAgent& agent = Agent("EAS");
        agent.ChooseCharacters();
        ASSERT_TRUE(agent.GetDiplomat().IsValid());
        SeedAIRandom(5);
        agent.EvaluateWartimeActions();
        const CDiplomaticAction* passed = agent.GetBestAction();
        const bool passedAny = passed != nullptr;
        const CCountryTag passedTo = passedAny ? passed->GetRecipient() : CCountryTag();
        const float passedScore = agent.GetBestScore();
        const uint32_t passedState = GetAIRandomState();

        CAIDiplomacyAgent& byHand = Agent("EAS");
        byHand.ChooseCharacters();
        SeedAIRandom(5);
        for (const int32_t index : atWar)
            byHand.ConsiderPeace(countries.GetCountry(index)->GetTag());
        const CDiplomaticAction* weighed = byHand.GetBestAction();
        EXPECT_EQ(passedAny, weighed != nullptr);
        if (weighed != nullptr)
            EXPECT_EQ(passedTo, weighed->GetRecipient());
        EXPECT_FLOAT_EQ(passedScore, byHand.GetBestScore());
        EXPECT_EQ(passedState, GetAIRandomState());
    }
    GetCountryDatabase().SwapCountries(Tag("ALD"), Tag("NOR"));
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

namespace
{
// Redmarsh (a kingdom: its envoys need no senate) deals with a horde
// standing in one of its provinces, every Redmarsh army gathered in a
// neighbouring province; at peace its readiness is whole, so the ratio of
// strengths is Redmarsh's armies over the horde's.
constexpr const char* kUs = "RED";

class HordeDealingsTest : public DiplomacyAgentTest
{
protected:
    void SetUp() override
    {
        DiplomacyAgentTest::SetUp();
        ASSERT_TRUE(Tag("BAR").IsValid());
        ASSERT_NE(GetHordes(), nullptr);
        const CMap* map = GetMap();
        for (const int32_t id : Country(kUs).GetOwnedProvinces()) {
            const CProvinceTemplate* place = map->GetProvinceTemplate(id);
            if (m_place != 0 || place == nullptr || !Province(id).IsLand())
                continue;
            for (const CAdjacency& adjacency : place->GetAdjacencies())
                if (const CProvince* next = FindProvince(adjacency.neighbour);
                    m_place == 0 && next != nullptr && next->IsLand()) {
                    m_place = id;
                    m_camp = adjacency.neighbour;
                }
        }
        ASSERT_NE(m_place, 0) << "Redmarsh owns a province with a land neighbour";
        for (CUnit* unit : std::vector<CUnit*>(Country(kUs).GetUnits().begin(), Country(kUs).GetUnits().end()))
            if (unit->IsArmy())
                unit->SetLocation(m_camp);
        Raise(kUs, m_camp, {1000, 1000, 1000});
        m_strength = SumArmyStrength(Country(kUs).GetUnits()).GetThousandths();
        m_away = Country("NOR").GetCapital();
        ASSERT_FALSE(Province(m_away).GetOwner() == Tag(kUs));
    }

    // A new computer player for Redmarsh with its envoys chosen, the armies
    // of the hordes so far sent far away.
    CAIDiplomacyAgent& Fresh()
    {
        for (const auto& horde : GetHordes()->GetHordes())
            if (CUnit* army = horde->GetArmy())
                army->SetLocation(m_away);
        CAIDiplomacyAgent& agent = Agent(kUs);
        agent.ChooseCharacters();
        EXPECT_TRUE(agent.GetDiplomat().IsValid());
        EXPECT_TRUE(agent.GetHerald().IsValid());
        agent.GetDiplomat().SetCharisma(8);
        agent.GetHerald().SetCharisma(8);
        return agent;
    }

    static CProvince& Province(int32_t id) { return *FindProvince(id); }

    // An army of the country with one regiment per strength (thousandths).
    static CUnit& Raise(const char* letters, int32_t location, std::initializer_list<int32_t> strengths)
    {
        auto army = std::make_unique<CArmy>(CId());
        for (const int32_t strength : strengths) {
            auto regiment = std::make_unique<CRegiment>(CId());
            regiment->SetStrength(CFixedPoint::FromThousandths(strength));
            army->AddSubunit(std::move(regiment));
        }
        CUnit& raised = *army;
        Country(letters).AddUnit(std::move(army));
        raised.SetLocation(location);
        return raised;
    }

    // A horde whose army of the total strength (thousandths, in full
    // regiments and the rest) stands in the province; the rest of the block
    // follows the army.
    CHorde& Horde(int32_t location, int32_t total, const std::string& extra)
    {
        std::vector<int32_t> strengths(static_cast<size_t>(total / 1000), 1000);
        if (total % 1000 != 0)
            strengths.push_back(total % 1000);
        auto army = std::make_unique<CArmy>(CId());
        for (const int32_t strength : strengths) {
            auto regiment = std::make_unique<CRegiment>(CId());
            regiment->SetStrength(CFixedPoint::FromThousandths(strength));
            army->AddSubunit(std::move(regiment));
        }
        CUnit& raised = *army;
        Country("BAR").AddUnit(std::move(army));
        raised.SetLocation(location);
        return ReadHorde("location = " + std::to_string(location) + " army = { id = " +
                         std::to_string(raised.GetId().GetNumber()) +
                         " type = " + std::to_string(raised.GetId().GetType()) + " } " + extra);
    }
    static CHorde& ReadHorde(const std::string& text)
    {
        auto horde = std::make_unique<CHorde>();
        scripttest::ReadText(*horde, "country = \"BAR\" culture = \"samnite\" treasury = 0.000 " + text);
        CHorde& read = *horde;
        GetHordes()->AddHorde(std::move(horde));
        return read;
    }
    // The horde's own strength: that of our armies.
    std::string Even() const
    {
        const std::string rest = std::to_string(1000 + m_strength % 1000).substr(1);
        return "strength = " + std::to_string(m_strength / 1000) + "." + rest + " ";
    }
    std::string Listed() const { return "provinces = { " + std::to_string(m_place) + " }"; }

    int32_t m_place = 0;
    int32_t m_camp = 0;
    int32_t m_strength = 0;
    int32_t m_away = 0;
};

TEST_F(HordeDealingsTest, TheStrengthRatioDecidesBetweenSurrenderPayoffAndSettlement)
{
    ASSERT_EQ(Country(kUs).GetWarSituation(), 100);
    struct SCase
    {
        const char* what;
        int32_t hordeArmy;
        int32_t treasury;
        bool listed;
        std::string hordeBlock;
        int32_t best; // 0 for none
    };
    const int32_t s = m_strength;
    const std::string strong = Even() + "civilization_value = 1000.000";
    for (const SCase& entry : {
             // An even ratio: no demand, and with land to pay no offer of
             // settlement; the payoff alone, when there is money for it.
             SCase{"even, no money", s, 0, true, strong, 0},
             SCase{"even, money", s, 500000, true, strong, KEYWORD_BARBARIAN_PAYOFF},
             SCase{"barely stronger", s - 1, 0, true, strong, KEYWORD_BARBARIAN_DEMAND_SURRENDER},
             SCase{"twice as strong, money", s / 2, 500000, true, strong, KEYWORD_BARBARIAN_DEMAND_SURRENDER},
             // Outnumbered: settlement on our land it lists.
             SCase{"outnumbered", 2 * s, 0, true, strong, KEYWORD_BARBARIAN_SETTLE},
             SCase{"outnumbered, none of our land listed", 2 * s, 0, false, strong, 0},
             // A horde of no strength is owed nothing for the land: its
             // settlement is offered at an even ratio.
             SCase{"even, nothing owed", s, 0, true, "strength = 0.000 civilization_value = 1000.000",
                   KEYWORD_BARBARIAN_SETTLE},
         }) {
        CAIDiplomacyAgent& agent = Fresh();
        Horde(m_place, entry.hordeArmy, entry.hordeBlock + " " + (entry.listed ? Listed() : ""));
        Country(kUs).SetTreasury(CFixedPoint::FromThousandths(entry.treasury));
        agent.EvaluateHordes();
        const CDiplomaticAction* best = agent.GetBestAction();
        EXPECT_EQ(best != nullptr ? best->GetSaveKeyword() : 0, entry.best) << entry.what;
    }
}

TEST_F(HordeDealingsTest, APayoffIsHalvedWhileTheBarbariansWouldSurelyTakeIt)
{
    const int32_t treasury = 400000000;
    CAIDiplomacyAgent& agent = Fresh();
    CHorde& horde = Horde(m_place, m_strength, Even());
    Country(kUs).SetTreasury(CFixedPoint::FromThousandths(treasury));
    agent.EvaluateHordes();
    const auto* payoff = dynamic_cast<const CBarbarianPayoffAction*>(agent.GetBestAction());
    ASSERT_NE(payoff, nullptr);
    const int32_t amount = payoff->GetAmount().GetThousandths();
    const auto chanceFor = [&](int32_t offered) {
        CBarbarianPayoffAction asked(CIdRef(), Tag(kUs), Tag("BAR"), GetToday(), CFixedPoint::FromThousandths(offered));
        asked.SetHordeArmy(*horde.GetArmy());
        asked.SetCharacter(agent.GetDiplomat());
        return asked.GetAcceptChance();
    };
    ASSERT_GT(chanceFor(treasury), 90) << "the whole treasury is more than enough";
    EXPECT_LT(amount, treasury);
    EXPECT_GT(amount, 0);
    // The offer is the first halving at 90 or below: the amount before it
    // was still above 90.
    EXPECT_LE(payoff->GetAcceptChance(), 90);
    EXPECT_GT(chanceFor(2 * amount + 1), 90);
    EXPECT_FLOAT_EQ(agent.GetBestScore(), 5.0f * static_cast<float>(payoff->GetAcceptChance()));
}

TEST_F(HordeDealingsTest, AnEnvoyLatelySentToTheBarbariansStopsEveryHordeCandidate)
{
    // A second province of ours, held by a horde whose army is gone: it is
    // skipped, and the horde in the first is dealt with all the same.
    int32_t held = 0;
    for (const int32_t id : Country(kUs).GetOwnedProvinces())
        if (held == 0 && id != m_place && id != m_camp)
            held = id;
    ASSERT_NE(held, 0);
    Province(held).SetController(Tag("BAR"), GetToday(), false);
    ReadHorde("strength = 500.000 location = " + std::to_string(held) + " provinces = { " + std::to_string(held) + " }");
    for (const bool lately : {false, true}) {
        CAIDiplomacyAgent& agent = Fresh();
        Horde(m_place, m_strength, Even());
        Country(kUs).SetTreasury(CFixedPoint::FromThousandths(500000));
        Country(kUs).GetRelation(Tag("BAR")).SetLastSendDiplomat(lately ? GetToday() : CDate());
        ASSERT_EQ(Country(kUs).HasDiplomatCooldown(Tag("BAR").GetIndex()), lately);
        agent.EvaluateHordes();
        EXPECT_EQ(agent.GetBestAction() == nullptr, lately) << "sent lately " << lately;
    }
}
} // namespace

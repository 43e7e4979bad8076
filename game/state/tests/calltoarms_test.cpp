// A call to arms on the sample world: Northreach declares war on Eastfold
// by command and calls its ally Redmarsh, who answers and joins the war at
// Northreach's side. Then Northreach asks Redmarsh for military access and
// sells it a province; both answers come back by command.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

namespace
{
using statetest::Tag;
using statetest::Country;
using statetest::WorldTest;
using ::testing::ElementsAre;

// Keeps the answers a player gives.
class CAnswers final : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    // Takes ownership and only stores the answer; nothing changes in the game until Propose
    // executes it.
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CCommand>> posted;
};

// Starts a game without wars and stands in for the poster of diplomatic answers, so that a test
// can send a proposal, choose the reply and carry it out step by step.
class CallToArmsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        // Wars and posted messages are global, so they are emptied once the game has started. The
        // war test counts on finding its own war as the only active one.
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        CMessageHandler::GetInstance().TakePosted();
        SetDiplomacyPoster(&m_answers);
    }
    void TearDown() override
    {
        // The poster is a pointer to a member of this fixture and must be withdrawn before the
        // fixture goes.
        SetDiplomacyPoster(nullptr);
        m_envoys.clear();
        WorldTest::TearDown();
    }

    // Makes a character in the country's service and returns a reference by id. The fixture owns
    // the character for the rest of the test. The ids count up from 990000 by the envoys made so
    // far: the first gets 990000, the second 990001.
    CIdRef Envoy(const char* country)
    {
        m_envoys.push_back(
            std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 990000 + static_cast<uint32_t>(m_envoys.size()))));
        m_envoys.back()->SetCountry(Tag(country), false);
        // Of age, as envoys are.
        m_envoys.back()->SetBirthDate(CDate::FromHours(GetToday().GetHours() - 30 * 8760 - 24));
        m_envoys.back()->UpdateAge(GetToday());
        return CIdRef(m_envoys.back()->GetId(), "envoy");
    }
    // Sends the request, lets the recipient give the answer and carries
    // the answer out.
    void Propose(CDiplomaticAction& action, int32_t answer)
    {
        // Executing the request puts a proposal into the recipient's inbox, answering it posts a
        // reply to m_answers, and executing that reply brings the change about. Each step is
        // checked because the next depends on it.
        const std::unique_ptr<CDiplomaticActionCommand> request = action.CreateCommand();
        ASSERT_TRUE(request->IsValid());
        request->Execute();
        CCountry& recipient = Country(action.GetRecipient().GetLetters().c_str());
        ASSERT_FALSE(recipient.GetProposalInbox().empty());
        recipient.GetProposalInbox().front()->Answer(answer);
        ASSERT_EQ(m_answers.posted.size(), 1u);
        const std::unique_ptr<CCommand> reply = std::move(m_answers.posted.front());
        // Emptied so that the next Propose in the same test again finds exactly one reply.
        m_answers.posted.clear();
        ASSERT_TRUE(reply->IsValid());
        reply->Execute();
    }

    CAnswers m_answers;
    std::vector<std::unique_ptr<CCharacter>> m_envoys;
};

TEST_F(CallToArmsTest, AnAllyAnswersTheCallAndJoinsTheWar)
{
    auto alliance = std::make_unique<CAllianceRelation>();
    alliance->SetParties(Tag("NOR"), Tag("RED"), GetToday());
    alliance->Apply();
    // The relation is handed over to the diplomacy here and the local pointer is empty afterwards,
    // so the parties are set and the alliance applied before.
    GetDiplomacy().AddRelation(std::move(alliance));
    Country("NOR").Refresh();
    Country("RED").Refresh();

    CWarAction declaration(Envoy("NOR"), Tag("NOR"), Tag("EAS"), false, GetToday());
    const std::unique_ptr<CDiplomaticActionCommand> declare = declaration.CreateCommand();
    ASSERT_TRUE(declare->IsValid());
    declare->Execute();
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    CWar& war = *GetActiveWars().GetWars().front();

    CCallAction call(Envoy("NOR"), Tag("NOR"), Tag("RED"), {}, GetToday());
    call.SetRecipient(Tag("RED"));
    // No opponents were passed to the action, so Eastfold must have been found from the war
    // Northreach is in.
    EXPECT_THAT(call.GetVersus(), ElementsAre(Tag("EAS")));
    ASSERT_TRUE(call.CanSend());
    // Drops the messages of the declaration, so that those examined below come from the call
    // alone.
    CMessageHandler::GetInstance().TakePosted();
    const int32_t relation = Country("EAS").GetRelation(Tag("RED")).GetValue().GetThousandths();
    Propose(call, ANSWER_ACCEPT);

    EXPECT_THAT(war.GetAttackers(), ::testing::Contains(Tag("RED")));
    EXPECT_THAT(war.GetDefenders(), ElementsAre(Tag("EAS")));
    EXPECT_EQ(Country("RED").GetRelation(Tag("EAS")).GetWar(), &war);
    EXPECT_TRUE(Country("RED").IsAtWarWith(Tag("EAS")));
    EXPECT_TRUE(Country("EAS").IsAtWarWith(Tag("RED")));
    // Joining costs 100 points of Eastfold's opinion, counted in thousandths, but never takes it
    // below -200. From 0 it falls to -100000; from -150000 it stops at -200000 instead of -250000.
    EXPECT_EQ(Country("EAS").GetRelation(Tag("RED")).GetValue().GetThousandths(), std::max(relation - 100000, -200000));
    // The alliance holds, and every machine heard of the honoured call.
    EXPECT_TRUE(Country("NOR").GetRelation(Tag("RED")).HasAlliance());
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    EXPECT_TRUE(std::any_of(posted.begin(), posted.end(), [](const CMessage& message) {
        return message.GetType() == "MILALLHONOUR" || message.GetType() == "WEMILALLHONOUR" ||
               message.GetType() == "OTHERMILALLHONOUR";
    }));
    // Called once, the ally is not called again.
    CCallAction again(Envoy("NOR"), Tag("NOR"), Tag("RED"), {}, GetToday());
    again.SetRecipient(Tag("RED"));
    EXPECT_FALSE(again.CanSend());
}

TEST_F(CallToArmsTest, AccessAndAProvinceChangeHandsByCommand)
{
    COfferMilitaryAccessAction offer(Envoy("NOR"), Tag("NOR"), Tag("EAS"), GetToday());
    Propose(offer, ANSWER_ACCEPT);
    EXPECT_TRUE(Country("EAS").GetRelation(Tag("NOR")).HasMilitaryAccess());

    // The date is set directly, 40 days on, without running the days between. The sale is then
    // proposed on the new date.
    GetGameState()->SetDate(CDate::FromHours(GetToday().GetHours() + 40 * CDate::kHoursPerDay));
    const CCountry& seller = Country("NOR");
    // Ends as the last owned province that is not the capital, or stays -1 when there is none,
    // which the check after the loop catches.
    int32_t sold = -1;
    for (const int32_t id : seller.GetOwnedProvinces())
        if (id != seller.GetCapital())
            sold = id;
    ASSERT_GT(sold, 0);
    // 300 in thousandths, so the buyer can pay the price of 120.
    Country("EAS").SetTreasury(CFixedPoint::FromThousandths(300000));
    const int32_t treasury = Country("NOR").GetTreasury().GetThousandths();
    // The price is given in whole units while the treasuries are compared in thousandths: 120 here
    // is 120000 there, which leaves Eastfold 180000.
    CSellProvinceAction sale(Envoy("NOR"), Tag("NOR"), Tag("EAS"), GetToday(), 120, sold);
    Propose(sale, ANSWER_ACCEPT);
    EXPECT_EQ(FindProvince(sold)->GetOwner(), Tag("EAS"));
    EXPECT_EQ(FindProvince(sold)->GetController(), Tag("EAS"));
    EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), treasury + 120000);
    EXPECT_EQ(Country("EAS").GetTreasury().GetThousandths(), 300000 - 120000);
}
TEST_F(CallToArmsTest, ARequestForAccessRisksHalfTheEnvoysUsualDanger)
{
    // Eastfold, armed, thinks little of a Northreach of ill repute.
    Country("NOR").SetBadboy(CFixedPoint::FromThousandths(30000));
    Country("EAS").GetRelation(Tag("NOR")).SetValue(CFixedPoint::FromThousandths(-100000));
    const CInsultAction usual(Envoy("NOR"), Tag("NOR"), Tag("EAS"), GetToday());
    const CMilitaryAccessAction request(Envoy("NOR"), Tag("NOR"), Tag("EAS"), GetToday());
    // Both chances must be above 1, or their halves could come out as 0 and the comparison would
    // say little.
    ASSERT_GT(usual.GetImprisonChance(), 1);
    ASSERT_GT(usual.GetKillChance(), 1);
    EXPECT_EQ(request.GetImprisonChance(), usual.GetImprisonChance() / 2);
    EXPECT_EQ(request.GetKillChance(), usual.GetKillChance() / 2);
}
} // namespace

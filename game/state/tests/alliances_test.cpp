// Alliances and tribute on the sample world, by command as the game sends
// them: Northreach offers Westmere an alliance, which is accepted; it
// demands tribute of Westmere, which pays it for ten years and then gives
// up its land to Northreach.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/defines.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

namespace
{
using statetest::Tag;
using statetest::Country;
using statetest::WorldTest;

// Starts each test on a freshly loaded world with no wars and an empty message queue, and owns the
// envoys the actions refer to by id.
class AlliancesTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        // Wars active or past at the start date are dropped, so none of them can bear on what the
        // two countries may offer each other.
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        // The envoys go while the world still stands; left to the fixture's destructor, they would
        // outlive it.
        m_envoys.clear();
        WorldTest::TearDown();
    }

    CIdRef Envoy(const char* country)
    {
        // The id is formed before the envoy is added, so the first gets 991000 and the next
        // 991001.
        m_envoys.push_back(
            std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 991000 + static_cast<uint32_t>(m_envoys.size()))));
        m_envoys.back()->SetCountry(Tag(country), false);
        // Of age, as envoys are.
        m_envoys.back()->SetBirthDate(CDate::FromHours(GetToday().GetHours() - 30 * 8760 - 24));
        // The age is worked out from the birth date, so it comes after it. That date lies 30 years
        // of 8760 hours and one day back, 262824 hours in all.
        m_envoys.back()->UpdateAge(GetToday());
        return CIdRef(m_envoys.back()->GetId(), "envoy");
    }
    static void Run(std::unique_ptr<CDiplomaticActionCommand> command)
    {
        // A failed assertion ends only this helper; the calling test goes on.
        ASSERT_TRUE(command->IsValid());
        command->Execute();
    }
    // The recipient's newest proposal, answered and carried out.
    static void Answer(const char* recipient, int32_t type)
    {
        ASSERT_FALSE(Country(recipient).GetProposalInbox().empty());
        // The filed proposal itself is turned into the answer: its type is changed and the command
        // made from it carries the reply. The reference is not used after the command has run.
        CDiplomaticAction& filed = *Country(recipient).GetProposalInbox().front();
        filed.SetType(type);
        Run(filed.CreateCommand());
    }
    static void Advance(int32_t days)
    {
        // Sets the date directly instead of calling AdvanceDay, so only rules that compare dates
        // see the time pass.
        GetGameState()->SetDate(CDate::FromHours(GetToday().GetHours() + days * CDate::kHoursPerDay));
    }

    std::vector<std::unique_ptr<CCharacter>> m_envoys;
};

TEST_F(AlliancesTest, AnAllianceOfferedIsAcceptedAndMakesTheTwoAllies)
{
    // Kept from before the offer, because acceptance raises it by 15.000 up to a limit of 200.000:
    // 50000 thousandths become 65000, while 190000 stop at 200000.
    const int32_t relation = Country("NOR").GetRelation(Tag("WES")).GetValue().GetThousandths();
    CAllianceAction offer(Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday());
    ASSERT_TRUE(offer.CanSend());
    Run(offer.CreateCommand());
    // The offer only waits.
    EXPECT_FALSE(Country("NOR").GetRelation(Tag("WES")).HasAlliance());
    Answer("WES", ACTION_ACCEPTED);

    const CCountryRelation& record = Country("NOR").GetRelation(Tag("WES"));
    ASSERT_TRUE(record.HasAlliance());
    EXPECT_EQ(record.GetAlliance()->GetFirst(), Tag("NOR"));
    EXPECT_EQ(record.GetValue().GetThousandths(), std::min(relation + 15000, 200000));
    EXPECT_TRUE(Country("WES").GetRelation(Tag("NOR")).HasAlliance());
    const auto& allies = Country("NOR").GetAllies();
    EXPECT_NE(std::find(allies.begin(), allies.end(), Tag("WES")), allies.end());
    // A second offer is no longer possible; a break is.
    CAllianceAction again(Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday());
    EXPECT_FALSE(again.IsPossible());
    // The same action with its value set to false stands for breaking the alliance, which is
    // possible only now that there is one.
    again.SetValue(false);
    EXPECT_TRUE(again.IsPossible());
}

TEST_F(AlliancesTest, ATributaryOfTenYearsIsAnnexed)
{
    ASSERT_TRUE(Country("WES").Exists());
    // Copied, because the annexation takes these provinces from Westmere and its own list could no
    // longer name them.
    const std::vector<int32_t> provinces(Country("WES").GetOwnedProvinces().begin(),
                                         Country("WES").GetOwnedProvinces().end());
    CVassalAction demand(Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday(), CFixedPoint::FromThousandths(1500));
    Run(demand.CreateCommand());
    Answer("WES", ACTION_ACCEPTED);
    // Each side's record describes the other: Northreach sees one who pays, Westmere one who
    // receives.
    ASSERT_TRUE(Country("NOR").GetRelation(Tag("WES")).OtherPaysTribute());
    EXPECT_TRUE(Country("WES").GetRelation(Tag("NOR")).OtherReceivesTribute());
    EXPECT_TRUE(Country("WES").IsSubject());
    EXPECT_EQ(Country("WES").GetOverlord(), Tag("NOR"));

    // A year on, the overlord may not yet ask.
    Advance(365);
    // The relation is raised before the attempt that must fail and not touched directly again, so
    // the test itself changes nothing but the date between this refusal and the later consent.
    Country("NOR").ChangeRelation(Tag("WES"), CFixedPoint::FromThousandths(400000));
    CAnnexAction early(Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday());
    EXPECT_FALSE(early.CanSend());
    EXPECT_EQ(early.GetStatusText(), Localise("ANNEXINVALID"));

    // Ten years and a day after the tribute began, it may.
    Advance(9 * 365 + 1);
    // 365 days and then 9 * 365 + 1 make 3651, one more than ten years of 365 days. A new action
    // is needed because the early one was made with the older date.
    CAnnexAction annex(Envoy("NOR"), Tag("NOR"), Tag("WES"), GetToday());
    EXPECT_EQ(annex.GetStatusText(), Localise("ANNEXDESC"));
    Run(annex.CreateCommand());
    Answer("WES", ACTION_ACCEPTED);

    EXPECT_FALSE(Country("WES").Exists());
    for (const int32_t id : provinces)
        EXPECT_EQ(FindProvince(id)->GetOwner(), Tag("NOR")) << id;
    // The tribute has to end with the annexation, or Northreach would keep a tributary that no
    // longer exists.
    EXPECT_FALSE(Country("NOR").GetRelation(Tag("WES")).HasUnionOrTribute());
}
} // namespace

// A war on the sample world from its declaration to its peace: Northreach
// declares war on Eastfold by command, its army besieges an eastern
// province, and a peace request demanding another, occupied one is
// accepted. The province changes hands, the war joins the previous wars,
// the pair's records point at no war, and the siege ends with the war.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/province.h"
#include "game/military/combatmanager.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

namespace
{
using statetest::Tag;
using statetest::Country;
using statetest::WorldTest;

class WarAndPeaceTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        m_envoys.clear();
        WorldTest::TearDown();
    }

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
    static CUnit& Army(const char* country, int32_t province, int32_t regiments)
    {
        auto army = std::make_unique<CArmy>(CId());
        const CSubunitType* hoplites = CSubunitTypeDatabase::GetInstance().Find("hoplites");
        for (int32_t i = 0; i < regiments; ++i)
            army->AddSubunit(MakeSubunit(*hoplites, CId())).SetType(hoplites);
        CUnit& raised = *army;
        Country(country).AddUnit(std::move(army));
        raised.SetLocation(province);
        CCombatManager::GetInstance().UnitArrived(raised, *FindProvince(province));
        return raised;
    }
    // Eastfold's provinces other than its capital, in its list's order.
    static std::vector<int32_t> EasternProvinces()
    {
        std::vector<int32_t> ids;
        for (const int32_t id : Country("EAS").GetOwnedProvinces())
            if (id != Country("EAS").GetCapital())
                ids.push_back(id);
        return ids;
    }

    std::vector<std::unique_ptr<CCharacter>> m_envoys;
};

TEST_F(WarAndPeaceTest, ADeclaredWarEndsInAPeaceThatCedesAProvince)
{
    const std::vector<int32_t> eastern = EasternProvinces();
    ASSERT_GE(eastern.size(), 2u);
    const int32_t stability = Country("NOR").GetStability().GetThousandths();

    CWarAction declaration(Envoy("NOR"), Tag("NOR"), Tag("EAS"), false, GetToday());
    std::unique_ptr<CDiplomaticActionCommand> declare = declaration.CreateCommand();
    ASSERT_TRUE(declare->IsValid());
    declare->Execute();
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    CWar& war = *GetActiveWars().GetWars().front();
    EXPECT_EQ(Country("NOR").GetRelation(Tag("EAS")).GetWar(), &war);
    EXPECT_FALSE(war.GetName().empty());
    // Without a casus belli the declaration costs 2.000 stability.
    EXPECT_EQ(Country("NOR").GetStability().GetThousandths(), std::max(stability - 2000, -3000));
    // A second declaration finds the two at war.
    CWarAction again(Envoy("NOR"), Tag("NOR"), Tag("EAS"), false, GetToday());
    EXPECT_FALSE(again.CreateCommand()->IsValid());

    // Northreach holds one province and besieges another.
    CProvince& ceded = *FindProvince(eastern[0]);
    ceded.SetController(Tag("NOR"), GetToday(), true);
    CUnit& besiegers = Army("NOR", eastern[1], 4);
    ASSERT_NE(besiegers.GetSiege(), nullptr);
    EXPECT_GT(war.GetWarScore(Tag("NOR"), Tag("EAS")), 0);

    // A month and more later, the peace.
    GetGameState()->SetDate(CDate::FromHours(GetToday().GetHours() + 40 * CDate::kHoursPerDay));
    CPeaceOffer terms;
    terms.SetDemand(true);
    terms.AddProvince(ceded);
    CPeaceAction request(Envoy("NOR"), Tag("NOR"), Tag("EAS"), GetToday(), terms);
    std::unique_ptr<CDiplomaticActionCommand> ask = request.CreateCommand();
    ASSERT_TRUE(ask->IsValid());
    ask->Execute();
    ASSERT_FALSE(Country("EAS").GetProposalInbox().empty());
    CDiplomaticAction& filed = *Country("EAS").GetProposalInbox().front();
    filed.SetType(ACTION_ACCEPTED);
    std::unique_ptr<CDiplomaticActionCommand> accept = filed.CreateCommand();
    ASSERT_TRUE(accept->IsValid());
    accept->Execute();

    EXPECT_EQ(ceded.GetOwner(), Tag("NOR"));
    EXPECT_EQ(ceded.GetController(), Tag("NOR"));
    EXPECT_EQ(GetActiveWars().GetCount(), 0);
    ASSERT_EQ(GetPreviousWars().GetCount(), 1);
    EXPECT_EQ(Country("NOR").GetRelation(Tag("EAS")).GetWar(), nullptr);
    EXPECT_EQ(Country("EAS").GetRelation(Tag("NOR")).GetWar(), nullptr);
    EXPECT_FALSE(Country("NOR").IsAtWarWith(Tag("EAS")));
    // The siege ended with the war.
    EXPECT_EQ(besiegers.GetSiege(), nullptr);
    // The answer was taken once.
    EXPECT_FALSE(accept->Clone("")->IsValid());
}
} // namespace

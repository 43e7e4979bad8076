// Revolts on the sample world: the monthly roll, rebel armies, defection of
// provinces the rebels hold for three years, independence of a vanished
// country, and the break-up of a country the rebels overrun.
#include "hordesupport.h"

#include "game/country/countryrelation.h"
#include "game/state/messagehandler.h"
#include "game/military/revolts.h"
#include "game/military/subunitcategory.h"
#include "game/military/war.h"

#include <gmock/gmock.h>

namespace
{
using hordetest::Fixed;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Eastfold (5) belongs to Aldmoor; its neighbours Fernlea (6) and Highcrag
// (8) to Eastfold, Kestrel (11) to Northreach.
constexpr int32_t UNREST = 5;

class RevoltTest : public hordetest::HordeTest
{
protected:
    void SetUp() override
    {
        hordetest::HordeTest::SetUp();
        CMessageHandler::GetInstance().TakePosted();
        for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
            Settle(id, 9000, 10000);
    }
    void TearDown() override
    {
        m_wars.clear();
        CMessageHandler::GetInstance().TakePosted();
        hordetest::HordeTest::TearDown();
    }

    static std::vector<CUnit*> RebelsIn(int32_t id)
    {
        std::vector<CUnit*> rebels;
        for (CUnit* unit : FindUnitsIn(id))
            if (unit->GetOwner().IsRebel())
                rebels.push_back(unit);
        return rebels;
    }
    static std::vector<std::string> PostedTypes()
    {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }
    // Rebels rise in the province and win their siege of it.
    void RebelsTake(int32_t id)
    {
        GetRevolts().SpawnRebels(Province(id), 2);
        CCombatManager::GetInstance().EndSiege(Province(id), true);
    }
    void LetHoursPass(int32_t hours) { m_game.date = CDate::FromHours(m_game.date.GetHours() + hours); }

    std::vector<std::unique_ptr<CWar>> m_wars;
};

TEST_F(RevoltTest, TheMonthlyRollRaisesRebelsBelowTheRevoltRiskAndBonus)
{
    CCountry& aldmoor = Country("ALD");
    const int32_t controlled = aldmoor.GetControlledProvinces().GetCount();
    // No risk, no bonus: one draw per province, never a revolt.
    int32_t before = GetSystem()->GetRandomCount();
    GetRevolts().CheckRevolts(aldmoor, 0);
    EXPECT_EQ(GetSystem()->GetRandomCount() - before, controlled);
    EXPECT_EQ(Country("REB").GetUnits().GetCount(), 0);

    // A bonus beyond the computer's 4000: every province rises, a quarter
    // of its 9 people strong, at least one regiment.
    GetRevolts().CheckRevolts(aldmoor, 4000);
    EXPECT_EQ(Country("REB").GetUnits().GetCount(), controlled);
    for (const int32_t id : aldmoor.GetControlledProvinces()) {
        const std::vector<CUnit*> rebels = RebelsIn(id);
        ASSERT_EQ(rebels.size(), 1u) << id;
        EXPECT_EQ(rebels[0]->GetSubunitCount(), 2) << id;
        EXPECT_EQ(rebels[0]->GetId().GetType(), REBEL_ID_TYPE);
        EXPECT_TRUE(Province(id).HasSiege()) << id;
    }

    // The player's country rolls out of 1500, and its rebels number half
    // the people.
    m_game.playerTagIndex = Tag("EAS").GetIndex();
    Settle(6, 3000, 10000);
    CCountry& eastfold = Country("EAS");
    before = Country("REB").GetUnits().GetCount();
    GetRevolts().CheckRevolts(eastfold, 1500);
    EXPECT_EQ(Country("REB").GetUnits().GetCount(), before + eastfold.GetControlledProvinces().GetCount());
    ASSERT_EQ(RebelsIn(6).size(), 1u);
    // 3.000 people: 3 / 2, one regiment.
    EXPECT_EQ(RebelsIn(6)[0]->GetSubunitCount(), 1);
    // Each revolt, and the siege its rebels lay to the player's province.
    const auto posted = PostedTypes();
    EXPECT_THAT(posted, ::testing::Each(::testing::AnyOf(std::string("REVOLT"), std::string("SIEGEUS"))));
    EXPECT_THAT(posted, ::testing::Contains(std::string("REVOLT")));
}

TEST_F(RevoltTest, RebelRegimentsComeFromTheProvincesMercenaryTypes)
{
    GetRevolts().SpawnRebels(Province(UNREST), 40);
    const std::vector<CUnit*> rebels = RebelsIn(UNREST);
    ASSERT_EQ(rebels.size(), 1u);
    const CUnit& army = *rebels[0];
    EXPECT_EQ(army.GetSubunitCount(), 40);
    // Without cavalry or archers allowed by the goods, militia alone; with
    // them, some cavalry too.
    const int32_t cavalry = army.CountSubunitsOfCategory(SUBUNIT_CAVALRY);
    EXPECT_EQ(army.CountSubunitsOfCategory(SUBUNIT_MILITIA) + cavalry, 40);
    for (const auto& regiment : army.GetSubunits()) {
        EXPECT_EQ(regiment->GetHome(), UNREST);
        EXPECT_EQ(regiment->GetId().GetType(), REBEL_ID_TYPE);
        EXPECT_EQ(regiment->GetMorale(), Country("REB").GetLandMorale());
    }
    // A size below 1 raises one regiment, one above the bound as many as
    // the bound allows.
    GetRevolts().SpawnRebels(Province(UNREST + 1), 0);
    ASSERT_EQ(RebelsIn(UNREST + 1).size(), 1u);
    EXPECT_EQ(RebelsIn(UNREST + 1)[0]->GetSubunitCount(), 1);
    GetRevolts().SpawnRebels(Province(UNREST + 2), 50000);
    ASSERT_EQ(RebelsIn(UNREST + 2).size(), 1u);
    EXPECT_EQ(RebelsIn(UNREST + 2)[0]->GetSubunitCount(), MAX_RAISED_REGIMENTS);
}

TEST_F(RevoltTest, AProvinceThatRisesEveryMonthKeepsItsRebelsWithinTheBound)
{
    // As a save block may have it: the most people a class holds and a
    // revolt risk beyond every roll.
    CProvince& province = Province(UNREST);
    for (int32_t index = 0; index < CProvince::POPULATION_CLASSES; ++index)
        province.SetPopulation(index, CFixedPoint::FromThousandths(CProvince::MAX_POPULATION));
    province.SetRevoltRisk(CFixedPoint::FromThousandths(2000000000), false);
    CCountry& aldmoor = Country("ALD");
    const auto regiments = [](int32_t id) {
        int32_t count = 0;
        for (const CUnit* unit : RebelsIn(id))
            count += unit->GetSubunitCount();
        return count;
    };
    for (int32_t month = 0; month < 12; ++month)
        GetRevolts().CheckRevolts(aldmoor, 0);
    EXPECT_EQ(regiments(UNREST), MAX_RAISED_REGIMENTS) << "one army at the bound, none after it";
    EXPECT_EQ(RebelsIn(UNREST).size(), 1u);
    const std::vector<std::string> refused = LinesStartingWith(LOG_ERROR, "No rebels rise in ");
    ASSERT_EQ(refused.size(), 11u);
    EXPECT_EQ(refused[0], "No rebels rise in " + province.GetName() + ": 200 regiments of rebels stand there already\n");

    // Rebels below the bound are brought up to it.
    CProvince& other = Province(UNREST + 1);
    GetRevolts().SpawnRebels(other, 150);
    GetRevolts().SpawnRebels(other, 150);
    EXPECT_EQ(regiments(UNREST + 1), MAX_RAISED_REGIMENTS);
    EXPECT_EQ(RebelsIn(UNREST + 1).size(), 2u);
    EXPECT_EQ(RebelsIn(UNREST + 1)[1]->GetSubunitCount(), MAX_RAISED_REGIMENTS - 150);
}

TEST_F(RevoltTest, AProvinceTheRebelsHoldForThreeYearsDefectsToTheNeighbourThatSuitsIt)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    CProvince& province = Province(UNREST);
    province.AddCore(Tag("NOR"));
    RebelsTake(UNREST);
    EXPECT_EQ(province.GetController(), Tag("REB"));
    ASSERT_EQ(RebelsIn(UNREST).size(), 1u);
    CUnit* rebels = RebelsIn(UNREST)[0];
    PostedTypes();

    // Two years are not enough.
    LetHoursPass(2 * 8760);
    GetRevolts().CheckDefection(province);
    EXPECT_EQ(province.GetOwner(), Tag("ALD"));
    // Three are: Northreach, with a core on it, wins over Eastfold.
    LetHoursPass(8760);
    GetRevolts().CheckDefection(province);
    EXPECT_EQ(province.GetOwner(), Tag("NOR"));
    EXPECT_EQ(province.GetController(), Tag("NOR"));
    EXPECT_EQ(rebels->GetOwner(), Tag("NOR"));
    EXPECT_TRUE(Country("ALD").GetRelation(Tag("NOR")).HasCasusBelli());
    EXPECT_THAT(PostedTypes(), ElementsAre("WEDEFECT"));
}

TEST_F(RevoltTest, NoProvinceDefectsToAnEnemyOfItsOwnerOrFromItsCapitalOrUnderSiege)
{
    CProvince& province = Province(UNREST);
    province.AddCore(Tag("NOR"));
    RebelsTake(UNREST);
    LetHoursPass(3 * 8760);
    m_wars.push_back(std::make_unique<CWar>());
    m_wars.back()->AddAttacker(Tag("ALD"));
    m_wars.back()->AddDefender(Tag("NOR"));
    // At war with Northreach: Eastfold takes it.
    GetRevolts().CheckDefection(province);
    EXPECT_EQ(province.GetOwner(), Tag("EAS"));

    // Aldmoor's capital never defects.
    CProvince& capital = Province(Country("ALD").GetCapital());
    RebelsTake(capital.GetId());
    LetHoursPass(3 * 8760);
    GetRevolts().CheckDefection(capital);
    EXPECT_EQ(capital.GetOwner(), Tag("ALD"));
}

TEST_F(RevoltTest, AVanishedCountryRisesAgainWithTheRebelProvincesOfItsCores)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    // Westmere owns nothing; its cores on 4 and 5 are in rebel hands.
    for (const int32_t id : {4, UNREST}) {
        Province(id).AddCore(Tag("WES"));
        RebelsTake(id);
    }
    PostedTypes();
    scripttest::ReadText(Country("WES"), "possible_inventions = { 1 }");
    CCountry& aldmoor = Country("ALD");
    GetRevolts().CheckRebelProvinces(aldmoor, false);
    EXPECT_EQ(Province(UNREST).GetOwner(), Tag("ALD"));

    EXPECT_FALSE(GetRevolts().CheckRebelProvinces(aldmoor, true));
    const CCountry& westmere = Country("WES");
    for (const int32_t id : {4, UNREST}) {
        EXPECT_EQ(Province(id).GetOwner(), Tag("WES")) << id;
        EXPECT_EQ(Province(id).GetController(), Tag("WES")) << id;
        EXPECT_THAT(RebelsIn(id), IsEmpty()) << id;
    }
    EXPECT_EQ(westmere.GetUnits().GetCount(), 2);
    // Its capital is one it owns now.
    EXPECT_THAT(westmere.GetCapital(), ::testing::AnyOf(4, UNREST));
    EXPECT_GE(westmere.GetTreasury().GetThousandths(), 100000);
    EXPECT_EQ(westmere.GetStability(), Fixed(3000));
    // The inventions it may make come at once.
    EXPECT_THAT(westmere.GetInventions(0), ElementsAre(&GetTechnologyDatabase().GetInventionByIndex(1)));
    EXPECT_THAT(PostedTypes(), ElementsAre("INDEPENDANCE"));
}

TEST_F(RevoltTest, ACountryHoldingFewerOfItsCitiesThanTheRebelsBreaksUp)
{
    CCountry& aldmoor = Country("ALD");
    const std::vector<int32_t> owned(aldmoor.GetOwnedProvinces().begin(), aldmoor.GetOwnedProvinces().end());
    const std::vector<int32_t> overrun(owned.begin(), owned.begin() + static_cast<std::ptrdiff_t>(owned.size() / 2 + 1));
    // Rebels stand in each province they hold.
    for (const int32_t id : overrun) {
        GetRevolts().SpawnRebels(Province(id), 1);
        Province(id).SetController(Tag("REB"), m_game.date, false);
    }
    // The refresh counts the overrun cities first.
    GetRevolts().MonthlyUpdate(aldmoor);
    EXPECT_EQ(Province(overrun.front()).GetController(), Tag("REB"));
    aldmoor.Refresh();
    GetRevolts().MonthlyUpdate(aldmoor);
    // Broken up: Aldmoor takes its provinces back from the rebels, whose
    // armies there are gone.
    for (const int32_t id : overrun) {
        EXPECT_EQ(Province(id).GetController(), Tag("ALD")) << id;
        EXPECT_THAT(RebelsIn(id), IsEmpty()) << id;
    }
    EXPECT_EQ(aldmoor.GetNumOfRevolts(), 0);
}
} // namespace

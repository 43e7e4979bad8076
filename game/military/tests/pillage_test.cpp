// The pillage of provinces by barbarian hordes: loot, plunder and the
// building burn, burned colonies, and what a horde does in unowned land.
#include "hordesupport.h"

#include "engine/platform/tests/logcapture.h"
#include "engine/script/keywordids.h"
#include "game/definitions/building.h"
#include "game/state/messagehandler.h"
#include "game/map/construction.h"
#include "game/military/horde.h"
#include "game/military/unit.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using hordetest::Fixed;
using hordetest::STEPPE;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PillageTest : public hordetest::HordeTest
{
protected:
    void SetUp() override
    {
        hordetest::HordeTest::SetUp();
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        CMessageHandler::GetInstance().TakePosted();
        SetSyncTraceEnabled(false);
        m_pillagers.clear();
        hordetest::HordeTest::TearDown();
    }

    // A Samnite horde of the barbarians of the civilization, as a save game
    // gives it, with an army of that many regiments that stands nowhere. The
    // test keeps it, apart from the game's hordes.
    CHorde& Horde(int32_t civilization = 20000, int32_t regiments = 4)
    {
        const CId id(HORDE_ARMY_TYPE, m_nextArmy++);
        auto army = std::make_unique<CArmy>(id);
        army->SetOwner(Tag("BAR"));
        for (int32_t i = 0; i < regiments; ++i)
            army->AddSubunit(std::make_unique<CRegiment>(CId())).SetType(&Type("levy_spearmen"));
        Country("BAR").AddUnit(std::move(army));
        auto horde = std::make_unique<CHorde>();
        scripttest::ReadText(*horde, "country = \"BAR\"\nculture = samnite\ncivilization_value = " +
                                         std::to_string(civilization / 1000) + "." +
                                         std::to_string(civilization % 1000 + 1000).substr(1) + "\narmy = { id = " +
                                         std::to_string(id.GetNumber()) + " type = " + std::to_string(id.GetType()) +
                                         " }\n");
        return *m_pillagers.emplace_back(std::move(horde));
    }

    static const CBuilding& Building(const char* name) { return *GetBuildingDatabase().GetBuilding(name); }
    static int32_t Draws() { return GetSystem()->GetRandomCount(); }
    static std::vector<std::string> PostedTypes()
    {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }

    // The ids of the horde armies the tests make: of the type the game's
    // hordes use, numbered apart from theirs.
    static constexpr uint32_t HORDE_ARMY_TYPE = 45;
    uint32_t m_nextArmy = 7001;
    std::vector<std::unique_ptr<CHorde>> m_pillagers;
};

TEST_F(PillageTest, AnOwnedProvinceIsLootedAndPlunderedUnlessTheHordeIsCivilized)
{
    struct SCase
    {
        int32_t hordeCivilization;
        int32_t civilizationAfter;
    };
    // Four regiments take (50.000 - civilization) / 50 each; from 50.000
    // the horde only loots.
    for (const SCase& test : {SCase{20000, 60000 - 2400}, SCase{0, 60000 - 4000}, SCase{50000, 60000},
                              SCase{70000, 60000}}) {
        CProvince& province = Settle(12, 30000, 60000);
        CHorde& horde = Horde(test.hordeCivilization);
        province.Pillage(horde);
        // Country define 12 (5) x 60.000 x 30.000 / 100.000.
        EXPECT_EQ(horde.GetTreasury(), Fixed(90000)) << test.hordeCivilization;
        EXPECT_EQ(province.GetCivilizationValue(), Fixed(test.civilizationAfter)) << test.hordeCivilization;
        // Listed once, however often it is pillaged.
        province.Pillage(horde);
        EXPECT_THAT(horde.GetProvinces(), ElementsAre(12));
        EXPECT_EQ(province.GetOwner(), Tag("NOR"));
    }
}

TEST_F(PillageTest, TheBuildingBurnDrawsOncePerBuildingInBuildingOrderUntilOneBurns)
{
    CHorde& horde = Horde();
    CProvince& province = Settle(12, 30000, 60000);
    const std::vector<const CBuilding*> standing = {&Building("temple"), &Building("granary"), &Building("barracks"),
                                                    &Building("academy")};
    int32_t burned = 0;
    int32_t spared = 0;
    for (int32_t round = 0; round < 12; ++round) {
        for (const CBuilding* building : standing)
            province.SetBuilding(*building, false);
        // What the generator will answer, replayed: the first building in
        // building order whose draw's remainder modulo 100 is below 10 burns.
        CRandom replay = GetGlobalRandom();
        std::vector<const CBuilding*> inOrder = standing;
        std::sort(inOrder.begin(), inOrder.end(),
                  [](const CBuilding* a, const CBuilding* b) { return a->GetIndex() < b->GetIndex(); });
        const CBuilding* expected = nullptr;
        int32_t expectedDraws = 0;
        for (const CBuilding* building : inOrder) {
            ++expectedDraws;
            if (replay.Next() % 100 < 10) {
                expected = building;
                break;
            }
        }
        platformtest::CLogCapture log;
        SetSyncTraceEnabled(true);
        const int32_t before = Draws();
        province.Pillage(horde);
        SetSyncTraceEnabled(false);
        EXPECT_EQ(Draws() - before, expectedDraws);
        EXPECT_THAT(log.GetTexts(LOG_RANDOM), ::testing::Each(std::string(":60\n")));
        for (const CBuilding* building : standing)
            EXPECT_EQ(province.HasBuilding(*building), building != expected) << building->GetName();
        (expected != nullptr ? burned : spared) += 1;
    }
    // Both outcomes came up.
    EXPECT_GT(burned, 0);
    EXPECT_GT(spared, 0);
}

TEST_F(PillageTest, ThePlayerHearsOfThePlunderOfHisProvince)
{
    CHorde& horde = Horde();
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    CProvince& province = Settle(12, 30000, 60000);
    province.Pillage(horde);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "PLUNDER");
    EXPECT_EQ(posted[0].GetFirstTag(), Tag("BAR"));
    EXPECT_EQ(posted[0].GetProvince(), 12);
    EXPECT_EQ(*posted[0].GetVariables().Find("NAME"), horde.GetCountryName());
    EXPECT_EQ(*posted[0].GetVariables().Find("PROV"), province.GetName());
    EXPECT_EQ(*posted[0].GetVariables().Find("DAMAGE"), "Civilization fell by 2.40");
    // Another country's province is plundered in silence.
    Settle(6, 30000, 60000).Pillage(horde);
    EXPECT_THAT(PostedTypes(), IsEmpty());
}

TEST_F(PillageTest, ASmallColonyIsBurnedDownAndLeftToItsFirstPeople)
{
    CHorde& horde = Horde();
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    CProvince& colony = Settle(12, 6900, 30000);
    // First Samnite and pagan, the colony took its owner's ways.
    colony.SetCulture(GetCultureDatabase().GetCulture("samnite"), true);
    colony.SetCulture(GetCultureDatabase().GetCulture("greek"), true);
    colony.SetBarbarianPower(Fixed(1000));
    colony.SetBuilding(Building("temple"), false);
    auto item = std::make_unique<CBuildingConstruction>(Building("granary"));
    item->SetCountry(Tag("NOR"));
    colony.AddConstruction(std::move(item));
    colony.Pillage(horde);

    EXPECT_THAT(PostedTypes(), ElementsAre("COLONYBURNED"));
    EXPECT_EQ(colony.CountBuildings(), 0);
    EXPECT_FALSE(colony.HasConstruction());
    EXPECT_FALSE(colony.HasOwner());
    EXPECT_FALSE(colony.GetController().IsValid());
    EXPECT_EQ(&colony.GetCulture(), &GetCultureDatabase().GetCulture("samnite"));
    EXPECT_EQ(colony.GetCivilizationValue(), Fixed(24000));
    EXPECT_EQ(colony.GetBarbarianPower(), Fixed(2000));
    // Burned, not plundered: nothing listed; the loot was taken first.
    EXPECT_THAT(horde.GetProvinces(), IsEmpty());
    EXPECT_EQ(horde.GetTreasury(), Fixed(10350));
}

TEST_F(PillageTest, InUnownedLandTheHordeRaisesWarriorsTurnsTheCultureOrWearsDown)
{
    CProvince& steppe = Province(STEPPE);
    // Of the horde's culture: warriors rise above 2.000 barbarian power and
    // below the horde's regiments, and the power falls to 1.000. The
    // warriors join the horde's army; their own army goes after the step.
    struct SCase
    {
        int32_t power;
        bool warriors;
    };
    for (const SCase& test : {SCase{2000, false}, SCase{2001, true}, SCase{9999, true}, SCase{10000, false}}) {
        CHorde& horde = Horde(20000, 10);
        steppe.SetBarbarianPower(Fixed(test.power));
        steppe.Pillage(horde);
        EXPECT_EQ(horde.GetRegimentCount() > 10, test.warriors) << test.power;
        EXPECT_EQ(steppe.GetBarbarianPower(), Fixed(test.warriors ? 1000 : test.power)) << test.power;
        DeleteScheduledUnits();
    }
    CHorde& horde = Horde(20000, 10);

    // Of another culture: above the horde's size the land wears it down, a
    // round per whole point beyond it; below, it may take the horde's
    // culture, by the power against the size in per cent.
    steppe.SetCulture(GetCultureDatabase().GetCulture("greek"));
    steppe.SetBarbarianPower(Fixed(13500));
    // Three rounds of attrition, a draw each; the pillage itself draws none.
    int32_t before = Draws();
    steppe.Pillage(horde);
    EXPECT_EQ(Draws(), before + 3);
    before = Draws();
    steppe.SetBarbarianPower(Fixed(5000));
    CRandom replay = GetGlobalRandom();
    const bool turns = replay.Next() % 100 < 50;
    steppe.Pillage(horde);
    EXPECT_EQ(Draws(), before + 1);
    EXPECT_EQ(&steppe.GetCulture(), turns ? &horde.GetCulture() : &GetCultureDatabase().GetCulture("greek"));
    EXPECT_EQ(steppe.GetBarbarianPower(), Fixed(turns ? 4000 : 5000));
    EXPECT_THAT(horde.GetProvinces(), IsEmpty());
}

TEST_F(PillageTest, ACaptureByTheBarbariansLetsTheirHordesPillageEvenWithoutAChangeOfControl)
{
    Province(STEPPE).SetBarbarianPower(Fixed(4000));
    CHorde& horde = m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    ASSERT_EQ(horde.GetRegimentCount(), 4);
    // Another country's capture of the unowned steppe lets nobody pillage.
    Province(STEPPE).SetBarbarianPower(Fixed(3000));
    Province(STEPPE).ResolveCapture(Tag("NOR"));
    EXPECT_EQ(horde.GetRegimentCount(), 4);
    // The barbarians': the steppe stays unheld, and raises warriors for the
    // horde, which takes them into its army.
    Province(STEPPE).ResolveCapture(Tag("BAR"));
    EXPECT_FALSE(Province(STEPPE).GetController().IsValid());
    EXPECT_EQ(horde.GetRegimentCount(), 7);
    EXPECT_EQ(Province(STEPPE).GetBarbarianPower(), Fixed(1000));
    // The emptied army goes after the step.
    EXPECT_EQ(Country("BAR").GetUnits().GetCount(), 2);
    DeleteScheduledUnits();
    EXPECT_EQ(Country("BAR").GetUnits().GetCount(), 1);
}
} // namespace

// Owners and controllers of provinces: both sides' lists, the history, the
// people under a new owner, and who takes a captured province.
#include "hordesupport.h"

#include "game/character/character.h"
#include "game/country/tests/countrysupport.h"
#include "game/country/tests/territorysupport.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/military/horde.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/military/war.h"
#include "game/history/tests/historysupport.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

namespace
{
using countrytest::Date;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

std::vector<int32_t> Ids(const CList<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

class OwnershipTest : public countrytest::DiplomacyTest
{
protected:
    void TearDown() override
    {
        m_wars.clear();
        DiplomacyTest::TearDown();
    }

    void War(const char* attacker, const char* defender)
    {
        m_wars.push_back(std::make_unique<CWar>());
        m_wars.back()->AddAttacker(Tag(attacker));
        m_wars.back()->AddDefender(Tag(defender));
    }
    // A province of the test game with a culture and people, owned and
    // controlled as given.
    CProvince& Province(const char* owner, const char* controller, const char* culture = "roman")
    {
        const int32_t id = static_cast<int32_t>(m_game.provinces.size()) + 1;
        CProvince& province = m_game.AddProvince(std::make_unique<CProvince>(id, "P" + std::to_string(id)));
        province.SetCulture(GetCultureDatabase().GetCulture(culture));
        province.SetOwner(Tag(owner), CDate(), false, false);
        province.SetController(Tag(controller), CDate(), false);
        for (int32_t i = 0; i < CProvince::POPULATION_CLASSES; ++i)
            province.SetPopulation(i, Fixed(10000));
        return province;
    }
    static std::vector<std::string> History(const CProvince& province)
    {
        std::vector<std::string> lines;
        province.GetHistory().ForEachStatement([&](const CHistoryEntry& entry) {
            lines.push_back(entry.GetDate().ToString() + " " + historytest::ToStatement(entry).value);
        });
        return lines;
    }
    static std::vector<int32_t> People(const CProvince& province)
    {
        return {province.GetPopulation(0).GetThousandths(), province.GetPopulation(1).GetThousandths(),
                province.GetPopulation(2).GetThousandths()};
    }

    std::vector<std::unique_ptr<CWar>> m_wars;
};

TEST_F(OwnershipTest, OwnerAndControllerKeepBothSidesListsInStep)
{
    CProvince& province = Province("---", "---");
    EXPECT_FALSE(province.HasOwner());
    // An owner brings control along, and control an owner.
    province.SetOwner(Tag("ALD"), Date("480.1.1"), true, false);
    EXPECT_EQ(province.GetController(), Tag("ALD"));
    EXPECT_THAT(Ids(Country("ALD").GetOwnedProvinces()), ElementsAre(1));
    EXPECT_THAT(Ids(Country("ALD").GetControlledProvinces()), ElementsAre(1));
    CProvince& other = Province("---", "---");
    other.SetController(Tag("EAS"), Date("480.1.1"), false);
    EXPECT_EQ(other.GetOwner(), Tag("EAS"));

    // The same owner again files nothing and lists the province once.
    province.SetOwner(Tag("ALD"), Date("480.2.1"), true, false);
    EXPECT_THAT(History(province), ElementsAre("480.1.1 ALD"));
    EXPECT_THAT(Ids(Country("ALD").GetOwnedProvinces()), ElementsAre(1));

    province.SetController(Tag("EAS"), Date("480.3.1"), true);
    EXPECT_THAT(Ids(Country("ALD").GetControlledProvinces()), IsEmpty());
    EXPECT_THAT(Ids(Country("EAS").GetControlledProvinces()), ElementsAre(2, 1));
    EXPECT_THAT(History(province), ElementsAre("480.1.1 ALD", "480.3.1 EAS"));

    // A tag change moves whole lists itself.
    province.SetOwner(Tag("NOR"), Date("480.4.1"), false, true);
    EXPECT_THAT(Ids(Country("ALD").GetOwnedProvinces()), ElementsAre(1));
    EXPECT_THAT(Ids(Country("NOR").GetOwnedProvinces()), IsEmpty());
}

TEST_F(OwnershipTest, ANewOwnerMovesThePeopleByItsCulture)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* culture;
        bool record;
        std::vector<int32_t> people;
    };
    // Aldmoor and Eastfold are Roman (Latin), Northreach Greek and Redmarsh
    // Macedonian (both Hellenic).
    const Case cases[] = {
        {"NOR", "ALD", "roman", true, {15000, 5000, 10000}},  // half the freedmen become citizens
        {"EAS", "ALD", "roman", true, {10000, 10000, 10000}}, // of the same culture as before
        {"NOR", "ALD", "greek", true, {1000, 14250, 14750}},  // 90 %, then a quarter of the freedmen
        {"NOR", "RED", "greek", true, {2000, 13500, 14500}},  // 80 % within the culture group
        {"NOR", "ALD", "greek", false, {10000, 10000, 10000}}, // without a record nothing moves
        {"ALD", "ALD", "greek", true, {10000, 10000, 10000}}, // no change of owner
    };
    for (const Case& c : cases) {
        CProvince& province = Province(c.from, c.from, c.culture);
        province.ChangeOwner(Tag(c.to), Date("480.1.1"), c.record, true);
        EXPECT_EQ(People(province), c.people) << c.from << " " << c.to << " " << c.culture;
        EXPECT_EQ(province.GetOwner(), Tag(c.to));
        EXPECT_EQ(province.GetController(), Tag(c.to));
    }
    // Nor to its own civil-war side.
    Country("NOR").SetCivilWarOpponent(Tag("RED"));
    CProvince& province = Province("NOR", "NOR", "greek");
    province.ChangeOwner(Tag("RED"), Date("480.1.1"), true, true);
    EXPECT_EQ(People(province), (std::vector<int32_t>{10000, 10000, 10000}));
}

TEST_F(OwnershipTest, ACaptureByAnEnemyIsPlunderedAndRefreshesBothSides)
{
    War("ALD", "EAS");
    CProvince& province = Province("EAS", "EAS");
    CProvince& capital = Province("ALD", "ALD");
    Country("ALD").SetCapital(capital.GetId());
    province.ResolveCapture(Tag("ALD"));
    EXPECT_EQ(province.GetController(), Tag("ALD"));
    EXPECT_EQ(province.GetOwner(), Tag("EAS"));
    // Each class loses military[34]; the taken become slaves by military[35].
    const int64_t loss = int64_t{10000} * GetDefines().GetMilitary(34).GetThousandths() / 1000;
    const int64_t slaves = loss * GetDefines().GetMilitary(35).GetThousandths() / 1000 * 3;
    EXPECT_EQ(People(province), (std::vector<int32_t>(3, static_cast<int32_t>(10000 - loss))));
    EXPECT_EQ(capital.GetPopulation(2).GetThousandths(), 10000 + slaves);
    EXPECT_EQ(Country("EAS").GetNumOfOwnHeldCities(), 0);
    EXPECT_EQ(Country("ALD").GetNumOfCities(), 1);

    // Taken back by the owner: no plunder of its own province.
    province.ResolveCapture(Tag("EAS"));
    EXPECT_EQ(province.GetController(), Tag("EAS"));
    EXPECT_EQ(province.GetPopulation(0).GetThousandths(), static_cast<int32_t>(10000 - loss));
    EXPECT_EQ(Country("EAS").GetNumOfOwnHeldCities(), 1);
}

TEST_F(OwnershipTest, WhoTakesACapturedProvince)
{
    War("ALD", "EAS");
    // Rebels that beat a foreign occupier give the province back.
    CProvince& occupied = Province("EAS", "ALD");
    occupied.ResolveCapture(Tag("REB"));
    EXPECT_EQ(occupied.GetController(), Tag("EAS"));

    // A capturer at peace with the owner hands the province to the owner.
    CProvince& held = Province("NOR", "ALD");
    held.ResolveCapture(Tag("WES"));
    EXPECT_EQ(held.GetController(), Tag("NOR"));

    // An unowned province stays as it is.
    CProvince& empty = Province("---", "---");
    empty.ResolveCapture(Tag("ALD"));
    EXPECT_FALSE(empty.GetController().IsValid());

    // An enemy of both owner and controller keeps what it took.
    War("RED", "EAS");
    War("RED", "ALD");
    CProvince& contested = Province("EAS", "ALD");
    contested.ResolveCapture(Tag("RED"));
    EXPECT_EQ(contested.GetController(), Tag("RED"));
    EXPECT_EQ(contested.GetOwner(), Tag("EAS"));
}

TEST_F(OwnershipTest, ACivilWarWonTakesTheLastProvince)
{
    CProvince& loyal = Province("ALD", "ALD");
    Province("RED", "RED");
    Country("ALD").SetCivilWarOpponent(Tag("RED"));
    Country("RED").SetCivilWarOpponent(Tag("ALD"));
    loyal.ResolveCapture(Tag("RED"));
    EXPECT_EQ(loyal.GetOwner(), Tag("RED"));
    EXPECT_EQ(loyal.GetController(), Tag("RED"));
    EXPECT_FALSE(Country("RED").IsInCivilWar());
    // Taken by its own side: nobody is plundered.
    EXPECT_EQ(People(loyal), (std::vector<int32_t>{10000, 10000, 10000}));
}

TEST_F(OwnershipTest, TakingTheFactionsLastProvinceEndsTheCivilWarForTheParent)
{
    Province("ALD", "ALD");
    CProvince& last = Province("RED", "RED");
    Country("ALD").SetCivilWarOpponent(Tag("RED"));
    Country("RED").SetCivilWarOpponent(Tag("ALD"));
    Country("ALD").SetCivilWarStart(Date("470.1.1"));
    Country("RED").SetCivilWarStart(Date("470.1.1"));
    Make<CAllianceRelation>("RED", "NOR", Date("470.1.1"));

    last.ResolveCapture(Tag("ALD"));

    // The faction has no land left: the victory is the parent's at once, the
    // day's look at civil wars would pass over a side without land.
    EXPECT_EQ(last.GetOwner(), Tag("ALD"));
    EXPECT_FALSE(Country("RED").Exists());
    EXPECT_FALSE(Country("ALD").IsInCivilWar());
    EXPECT_EQ(Country("ALD").GetCivilWarStart(), CDate());
    EXPECT_EQ(Country("RED").GetCivilWarStart(), CDate());
    EXPECT_FALSE(Record("NOR", "RED").HasAlliance());
}

TEST_F(OwnershipTest, ACapitalOnlyBuildingOutsideTheCapitalComesDownOnce)
{
    LoadBuildings("palace = { capital = yes global_tax_modifier = 0.05 }\n");
    const CBuilding& palace = *GetBuildingDatabase().GetBuilding("palace");
    CProvince& capital = Province("ALD", "ALD");
    CProvince& other = Province("ALD", "ALD");
    ASSERT_EQ(Country("ALD").GetCapital(), capital.GetId());
    for (CProvince* province : {&capital, &other}) {
        province->SetBuilding(palace, false);
        province->RecalculateModifiers();
    }
    EXPECT_TRUE(capital.HasBuilding(palace));
    EXPECT_GT(std::ranges::count(capital.GetModifiers().GetChildren(), &palace), 0);
    EXPECT_FALSE(other.HasBuilding(palace));
    EXPECT_EQ(std::ranges::count(other.GetModifiers().GetChildren(), &palace), 0);
    ASSERT_EQ(other.GetHistory().GetChildCount(), 1u);
    EXPECT_EQ(historytest::Statements(other.GetHistory()),
              (std::vector<historytest::SStatement>{{palace.GetKeywordId(), "no"}}));
    // Each source is added once.
    const std::vector<const CModifier*>& sources = other.GetModifiers().GetChildren();
    for (const CModifier* source : sources)
        EXPECT_EQ(std::count(sources.begin(), sources.end(), source), 1);
}

// Captures on the sample world, where who borders whom counts.
class CaptureTest : public territorytest::TerritoryTest
{
protected:
    void TearDown() override
    {
        m_wars.clear();
        TerritoryTest::TearDown();
    }
    CWar& War(const char* attacker, const char* defender)
    {
        m_wars.push_back(std::make_unique<CWar>());
        m_wars.back()->AddAttacker(Tag(attacker));
        m_wars.back()->AddDefender(Tag(defender));
        return *m_wars.back();
    }
    std::vector<std::unique_ptr<CWar>> m_wars;
};

TEST_F(CaptureTest, AnOverlordAtWarNextDoorTakesWhatItsTributaryCaptures)
{
    // Eastfold (6 to 10) takes tribute from Northreach; both fight Aldmoor.
    War("EAS", "ALD").AddAttacker(Tag("NOR"));
    Make<CTributeRelation>("EAS", "NOR", countrytest::Date("470.1.1"));
    Country("NOR").UpdateSubjectStatus();
    ASSERT_TRUE(Province(5).BordersController(Tag("EAS")));
    Province(5).ResolveCapture(Tag("NOR"));
    EXPECT_EQ(Province(5).GetController(), Tag("EAS"));
    // Far from Eastfold the tributary keeps its capture.
    int32_t far = 16;
    while (Province(far).BordersController(Tag("EAS")))
        ++far;
    ASSERT_EQ(Province(far).GetController(), Tag("ALD"));
    Province(far).ResolveCapture(Tag("NOR"));
    EXPECT_EQ(Province(far).GetController(), Tag("NOR"));
    ExpectAsBuilt();
}

// Captures on the sample world with units, characters and the combat
// manager, which carries out what a capture does to the units.
class ConquestTest : public hordetest::HordeTest
{
protected:
    void SetUp() override
    {
        hordetest::HordeTest::SetUp();
        CCombatManager::GetInstance();
    }
    void TearDown() override
    {
        m_wars.clear();
        hordetest::HordeTest::TearDown();
    }
    void War(const char* attacker, const char* defender)
    {
        m_wars.push_back(std::make_unique<CWar>());
        m_wars.back()->AddAttacker(Tag(attacker));
        m_wars.back()->AddDefender(Tag(defender));
    }
    std::vector<std::unique_ptr<CWar>> m_wars;
};

TEST_F(ConquestTest, TheCapturersArmyLeadersAreRewardedForWhatTheyTake)
{
    War("ALD", "EAS");
    CProvince& province = Province(6);
    ASSERT_EQ(province.GetOwner(), Tag("EAS"));
    CCharacter general(CId(CCharacter::ID_TYPE, 9001));
    CCharacter admiral(CId(CCharacter::ID_TYPE, 9002));
    CCharacter stranger(CId(CCharacter::ID_TYPE, 9003));
    MakeUnit("ALD", false, 6, {"hoplites"}).BindLeader(CIdRef(general.GetId(), "general"));
    MakeUnit("ALD", true, 6, {"triremes"}).BindLeader(CIdRef(admiral.GetId(), "admiral"));
    MakeUnit("NOR", false, 6, {"hoplites"}).BindLeader(CIdRef(stranger.GetId(), "stranger"));
    // An army without a leader changes nothing.
    MakeUnit("ALD", false, 6, {"hoplites"});

    // Slaves make the base tax.
    province.SetPopulation(2, Fixed(6000));
    const int32_t tax = province.GetBaseTax().GetThousandths();
    ASSERT_GT(tax, 0);
    province.ResolveCapture(Tag("ALD"));
    EXPECT_EQ(province.GetController(), Tag("ALD"));
    EXPECT_THAT(Ids(general.GetConquered()), ElementsAre(6));
    EXPECT_EQ(general.GetWealth(), Fixed(tax * 10));
    EXPECT_EQ(general.GetProminence(), Fixed(1000));
    // The fleet's leader and another country's take nothing.
    for (const CCharacter* other : {&admiral, &stranger}) {
        EXPECT_THAT(Ids(other->GetConquered()), IsEmpty());
        EXPECT_EQ(other->GetWealth(), Fixed(0));
    }

    // Taken again, the province is listed once; the reward comes again,
    // by what the plunder left of the tax.
    const int32_t plundered = province.GetBaseTax().GetThousandths();
    province.ResolveCapture(Tag("ALD"));
    EXPECT_THAT(Ids(general.GetConquered()), ElementsAre(6));
    EXPECT_EQ(general.GetWealth(), Fixed((tax + plundered) * 10));

    // Retaken by its owner, nobody is rewarded for his own province.
    province.ResolveCapture(Tag("EAS"));
    EXPECT_EQ(province.GetController(), Tag("EAS"));
    EXPECT_EQ(general.GetWealth(), Fixed((tax + plundered) * 10));
}

TEST_F(ConquestTest, RebelsThatDriveAnOccupierOutGoHome)
{
    War("ALD", "EAS");
    CProvince& province = Province(6);
    province.SetController(Tag("ALD"), CDate(), false);
    ASSERT_NE(CreateHordeArmy(province, "Rebels", Fixed(0), false), nullptr);
    ASSERT_EQ(Country("REB").GetUnits().GetCount(), 1);
    province.ResolveCapture(Tag("REB"));
    EXPECT_EQ(province.GetController(), Tag("EAS"));
    // They go once the current step is over.
    EXPECT_EQ(Country("REB").GetUnits().GetCount(), 1);
    DeleteScheduledUnits();
    EXPECT_EQ(Country("REB").GetUnits().GetCount(), 0);
}
} // namespace

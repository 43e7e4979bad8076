// The country's money, its clamped values, and what things cost it.
#include "game/country/tests/economysupport.h"

#include "engine/platform/audio/sound.h"
#include "game/definitions/building.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/history/tests/historysupport.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"

#include <gmock/gmock.h>

namespace
{
using economytest::Fixed;

// An AI controller for a country that only writes down the money changes reported to it, in order,
// so a test can compare what the computer was told with what the treasury kept.
class CRecordingAI final : public IAIController
{
public:
    // The amount comes in whole units, not thousandths: a change of Fixed(20000) is heard as 20.0.
    void OnMoneyChange(float amount) override { changes.push_back(amount); }
    std::vector<float> changes;
};

// The two ids only have to differ from each other, so that the recorder's list tells income from
// expense.
constexpr int32_t kMoneyIn = 9101;
constexpr int32_t kMoneyOut = 9102;

// Adds two listeners to the economy world: a sound recorder for what the player hears and a
// recording AI on Aldmoor for what the computer is told. Aldmoor is the country under test; EAS
// serves as the other country.
class TreasuryTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since Aldmoor must exist before it can be given a controller.
        EconomyTest::SetUp();
        RegisterSoundName("money_in", kMoneyIn);
        RegisterSoundName("money_out", kMoneyOut);
        m_sounds = &economytest::InstallRecordingSounds();
        Country("ALD").SetAIController(&m_ai);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the recorder is unhooked while the rest of the
        // world still stands.
        SetSoundManager(nullptr);
        EconomyTest::TearDown();
    }
    // Makes the country the player's. Several rules differ between player and computer, so tests
    // switch sides with this in the middle of a run.
    void PlayAs(const char* letters) { m_game.playerTagIndex = Tag(letters).GetIndex(); }

    // Aldmoor is given the address of this member, so it has to stay in place for as long as the
    // country may report to it.
    CRecordingAI m_ai;
    economytest::CRecordingSounds* m_sounds = nullptr;
};

// Both ends of the range are tried. The listener and the ledger get the full amount even when the
// clamp swallows part of it.
TEST_F(TreasuryTest, TheTreasuryIsClampedAndTheComputerHearsTheWholeAmount)
{
    CCountry& country = Country("ALD");
    country.SetTreasury(Fixed(99990000));
    // 99990 + 20 would be 100010, so the treasury stops at 99999. It gains only 9, yet the AI
    // hears 20.
    country.ChangeTreasury(Fixed(20000));
    EXPECT_EQ(country.GetTreasury(), Fixed(99999000));
    EXPECT_THAT(m_ai.changes, testing::ElementsAre(20.0f));

    country.SetTreasury(Fixed(-99990000));
    // -99990 - 50 would be -100040 and stops at -99999, while the ledger still books the whole 50
    // under category 2.
    country.AddExpense(2, Fixed(50000));
    EXPECT_EQ(country.GetTreasury(), Fixed(-99999000));
    EXPECT_EQ(country.GetLedger().GetExpenses()[2], Fixed(50000));
}

TEST_F(TreasuryTest, OnlyTheFirstThreeIncomeCategoriesCountAsThisMonthsIncome)
{
    CCountry& country = Country("ALD");
    // Category 3 lies just past the counted ones: its 7 reaches the treasury and the ledger but
    // leaves the month's income at 0. The 2.5 in category 0 below reaches both, for 2.5 of income
    // and 9.5 in the treasury.
    country.AddIncome(3, Fixed(7000));
    EXPECT_EQ(country.GetTreasury(), Fixed(7000));
    EXPECT_EQ(country.GetCurrentIncome(), Fixed(0));
    EXPECT_EQ(country.GetLedger().GetIncome()[3], Fixed(7000));
    country.AddIncome(0, Fixed(2500));
    EXPECT_EQ(country.GetCurrentIncome(), Fixed(2500));
    EXPECT_EQ(country.GetTreasury(), Fixed(9500));
}

TEST_F(TreasuryTest, ThePlayerHearsMoneyOnceAndOthersNever)
{
    // Paid before Aldmoor becomes the player's, to show that another country's income starts no
    // sound.
    Country("EAS").AddIncome(0, Fixed(1000));
    EXPECT_TRUE(m_sounds->started.empty());
    PlayAs("ALD");
    Country("ALD").AddIncome(0, Fixed(1000));
    // A second income straight after the first starts nothing more, which is why the list below
    // holds a single entry.
    Country("ALD").AddIncome(1, Fixed(1000));
    EXPECT_THAT(m_sounds->started, testing::ElementsAre(kMoneyIn));
    // The recorder's flag is cleared by hand, as if the first sound had ended, so the expense can
    // be heard.
    m_sounds->playing = false;
    Country("ALD").AddExpense(0, Fixed(500));
    EXPECT_THAT(m_sounds->started, testing::ElementsAre(kMoneyIn, kMoneyOut));
}

// Each value is lowered by more than it holds. The changes of tyranny and war exhaustion return
// the amount asked for, -2, and not the 1.5 really taken, so a caller can't read the applied
// change from the result.
TEST_F(TreasuryTest, RunningValuesNeverFallBelowZero)
{
    CCountry& country = Country("ALD");
    country.SetBadboy(Fixed(1500));
    country.ChangeBadboy(Fixed(-2000));
    EXPECT_EQ(country.GetBadboy(), Fixed(0));
    country.SetTyranny(Fixed(1500));
    EXPECT_EQ(country.ChangeTyranny(Fixed(-2000)), Fixed(-2000));
    EXPECT_EQ(country.GetTyranny(), Fixed(0));
    country.SetWarExhaustion(Fixed(1500));
    EXPECT_EQ(country.ChangeWarExhaustion(Fixed(-2000)), Fixed(-2000));
    EXPECT_EQ(country.GetWarExhaustion(), Fixed(0));
    country.SetManpower(Fixed(3000));
    country.ChangeManpower(Fixed(-5000));
    EXPECT_EQ(country.GetManpower(), Fixed(0));
}

TEST_F(TreasuryTest, RegimentCostsAreFlooredAndMercenariesGrowDearer)
{
    CCountry& country = Country("ALD");
    // Militia cost 5 (military define 7).
    EXPECT_EQ(country.GetRegimentCost(SUBUNIT_MILITIA, false), Fixed(5000));
    // 5 x (1 - 1.5) would be negative; the cost stops at a floor of 1.
    AddModifier(country, "militia_cost = -1.5");
    EXPECT_EQ(country.GetRegimentCost(SUBUNIT_MILITIA, false), Fixed(1000));
    // War elephants take entry 12 (20), archers entry 11 (5).
    EXPECT_EQ(country.GetRegimentCost(SUBUNIT_WARELEPHANTS, false), Fixed(20000));
    EXPECT_EQ(country.GetRegimentCost(SUBUNIT_ARCHERS, false), Fixed(5000));
    AddModifier(country, "heavy_infantry_cost = 0.5");
    // The five regiments already standing raise the mercenary factor from 1.5 to 2.0, so the next
    // one costs 10 x 1.5 x 2 = 30.
    MakeUnit("ALD", false, 1, {"+hoplites", "+hoplites", "+hoplites", "+hoplites", "+hoplites"});
    // 10 x 1.5 x (1.5 + 5 x 0.1).
    EXPECT_EQ(country.GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, true), Fixed(30000));
}

TEST_F(TreasuryTest, RecruitingTakesAtLeastOneDay)
{
    CCountry& country = Country("ALD");
    // Militia: 30 days (military define 21).
    EXPECT_EQ(country.GetRecruitTime(SUBUNIT_MILITIA, Province(1)), 30);
    AddModifier(country, "global_regiment_recruit_speed = -0.5");
    EXPECT_EQ(country.GetRecruitTime(SUBUNIT_MILITIA, Province(1)), 15);
    // The country's and the province's speeds are summed before they are applied: 30 x (1 - 0.5 -
    // 0.5) = 0, which is raised to one day. Applied one after the other they would leave about a
    // week.
    AddModifier(Province(1), "local_regiment_recruit_speed = -0.5");
    EXPECT_EQ(country.GetRecruitTime(SUBUNIT_MILITIA, Province(1)), 1);
    // Ships go by their own speeds.
    EXPECT_EQ(country.GetRecruitTime(SUBUNIT_TRIREME, Province(1)), 120);
}

TEST_F(TreasuryTest, EachCopyOfABuildingOnTheMapMakesTheNextDearer)
{
    CCountry& country = Country("ALD");
    const CBuilding& forum = *GetBuildingDatabase().GetBuilding("forum");
    const CBuilding& granary = *GetBuildingDatabase().GetBuilding("granary");
    EXPECT_EQ(country.GetBuildingCost(forum), Fixed(40000));
    Province(1).SetBuilding(forum, true);
    // A copy counts from the moment its construction is placed, not only once it stands: with one
    // forum built and one under way the price is 40 x (1 + 2 x 0.2) = 56.
    Province(2).AddConstruction(std::make_unique<CBuildingConstruction>(forum));
    EXPECT_EQ(country.GetBuildingCost(forum), Fixed(56000));
    Province(3).SetBuilding(granary, true);
    EXPECT_EQ(country.GetBuildingCost(granary), Fixed(30000));
    // The cost modifier works on the price already raised by the copies: 30 x 0.5 = 15.
    AddModifier(country, "build_cost = -0.5 build_time = -0.25");
    EXPECT_EQ(country.GetBuildingCost(granary), Fixed(15000));
    EXPECT_EQ(country.GetBuildTime(forum), 135);
}

// Two questions are kept apart: CanBuild looks at the country and the buildings present, while
// CanBuildInProvince also refuses a province where other work is going on.
TEST_F(TreasuryTest, BuildingNeedsTechnologyAFreeProvinceAndNoOtherWork)
{
    CCountry& country = Country("ALD");
    const CBuildingDatabase& buildings = GetBuildingDatabase();
    const CBuilding& barracks = *buildings.GetBuilding("barracks");
    const CBuilding& academy = *buildings.GetBuilding("academy");
    const CBuilding& forum = *buildings.GetBuilding("forum");
    // Reading the country applied its technology; a state of no level allows
    // nothing.
    country.GetTechnology().ResetAllowed();
    EXPECT_FALSE(country.CanBuild(barracks, Province(2)));
    country.GetTechnology().RebuildAllowed();
    EXPECT_TRUE(country.CanBuildInProvince(barracks, Province(2)));
    // No technology of the sample allows a forum.
    EXPECT_FALSE(country.CanBuild(forum, Province(2)));
    // From here on the barracks stands in province 2, so the province that accepted it a moment
    // ago refuses a second one.
    Province(2).SetBuilding(barracks, true);
    EXPECT_FALSE(country.CanBuild(barracks, Province(2)));
    EXPECT_FALSE(country.CanBuild(academy, Province(2)));
    // Work under way on a different building is enough to block the province for
    // CanBuildInProvince, though CanBuild still agrees.
    Province(4).AddConstruction(std::make_unique<CBuildingConstruction>(forum));
    EXPECT_FALSE(country.CanBuildInProvince(barracks, Province(4)));
    EXPECT_TRUE(country.CanBuild(barracks, Province(4)));
    // Only the controller changes here, and that alone makes the province unfit for building.
    Province(5).SetController(Tag("EAS"), CDate(), false);
    EXPECT_FALSE(country.CanBuildInProvince(barracks, Province(5)));
}

TEST_F(TreasuryTest, StabilityCostsMoreWhenStableAndLessForTheComputer)
{
    CCountry& country = Country("ALD");
    // 40 x (1 + 0.5) = 60 is the price that the steps below multiply.
    AddModifier(country, "stability_cost = 40 stability_cost_modifier = 0.5");
    PlayAs("ALD");
    // Just under 1 the price is still the plain 60. At exactly 1 it doubles and at 2 it triples,
    // so 999 and 1000 test the two sides of a step.
    country.SetStability(Fixed(999));
    EXPECT_EQ(country.GetStabilityCost(), Fixed(60000));
    country.SetStability(Fixed(1000));
    EXPECT_EQ(country.GetStabilityCost(), Fixed(120000));
    country.SetStability(Fixed(2000));
    EXPECT_EQ(country.GetStabilityCost(), Fixed(180000));
    // Aldmoor is now run by the computer. Difficulty 0 leaves its price at 180, while difficulty 3
    // cuts it to a third, 60.
    PlayAs("EAS");
    GetSettings().SetDifficulty(0);
    EXPECT_EQ(country.GetStabilityCost(), Fixed(180000));
    GetSettings().SetDifficulty(3);
    EXPECT_EQ(country.GetStabilityCost(), Fixed(60000));
}

// Three points of stability double the factor when positive and halve it when negative, around 1
// at zero.
TEST_F(TreasuryTest, StabilityFactorAndMoraleAndBadboyLimit)
{
    CCountry& country = Country("ALD");
    country.SetStability(Fixed(-3000));
    EXPECT_EQ(country.GetStabilityFactor(), Fixed(500));
    country.SetStability(Fixed(3000));
    EXPECT_EQ(country.GetStabilityFactor(), Fixed(2000));
    country.SetStability(Fixed(0));
    EXPECT_EQ(country.GetStabilityFactor(), Fixed(1000));

    // Without the morale of a technology level the floor holds.
    country.GetTechnology().ResetAllowed();
    // 0.05 alone lies below the floor, so land morale reads 0.1, the same as naval morale, which
    // got no modifier.
    AddModifier(country, "land_morale = 0.05");
    EXPECT_EQ(country.GetLandMorale(), Fixed(100));
    EXPECT_EQ(country.GetNavalMorale(), Fixed(100));

    // The limit is 30 (country define 2); the computer is never over it.
    country.SetBadboy(Fixed(30001));
    EXPECT_FALSE(country.IsOverBadboyLimit());
    PlayAs("ALD");
    EXPECT_TRUE(country.IsOverBadboyLimit());
    // The limit itself is still allowed: 30.001 was over it, exactly 30 is not.
    country.SetBadboy(Fixed(30000));
    EXPECT_FALSE(country.IsOverBadboyLimit());
}

TEST_F(TreasuryTest, NavalLimitAndMaintenance)
{
    CCountry& country = Country("ALD");
    EXPECT_EQ(country.GetNavalForceLimit(), Fixed(1000));
    EXPECT_EQ(country.GetNavalOverLimitShare(), Fixed(0));
    // Slaves of the provinces held, halved.
    Province(1).SetPopulation(2, Fixed(6000));
    Province(2).SetPopulation(2, Fixed(4000));
    // Province 6 is not Aldmoor's, so its 9 must stay out of the sum: (6 + 4) / 2 = 5.
    Province(6).SetPopulation(2, Fixed(9000));
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(5000));
    // The flat bonus is added before the share is applied: (5 + 1) x 1.5 = 9.
    AddModifier(country, "naval_forcelimit = 1 naval_forcelimit_modifier = 0.5");
    EXPECT_EQ(country.GetNavalForceLimit(), Fixed(9000));
    MakeUnit("ALD", true, 1, {"triremes", "triremes", "triremes", "triremes", "triremes", "triremes",
                              "triremes", "triremes", "triremes", "triremes", "triremes", "triremes"});
    // 12 ships of cost 20 at 0.025 / 12 a month.
    EXPECT_EQ(country.GetNavalMaintenanceBase(), Fixed(480));
    // 12 ships against a limit of 9 leave 3 too many, and the share is taken of the fleet, 3 / 12
    // = 0.25, not of the limit.
    EXPECT_EQ(country.GetNavalOverLimitShare(), Fixed(250));
    // x (1 + 3 x 0.25) x (0.5 + setting / 2).
    EXPECT_EQ(country.GetNavalMaintenanceCost(Fixed(1000)), Fixed(840));
    EXPECT_EQ(country.GetNavalMaintenanceCost(Fixed(0)), Fixed(420));
}

// The base limit is kept between its uses: each change of what it sums
// shows at once.
TEST_F(TreasuryTest, BaseForceLimitFollowsEachChangeOfTheProvincesHeld)
{
    CCountry& country = Country("ALD");
    Province(1).SetPopulation(2, Fixed(6000));
    Province(2).SetPopulation(2, Fixed(4000));
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(5000));
    // Asked twice with nothing changed between, so that a kept value is read back as well as
    // computed.
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(5000));

    // Province 2 occupied, then given back.
    TakeControl(2, "EAS");
    // Losing province 2 takes away half of its 4 slaves, 5 - 2 = 3.
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(3000));
    TakeControl(2, "ALD");
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(5000));
    // Still held, but owned by another: its changes are the owner's, and
    // owning it again shows at once.
    Hold(2, "EAS");
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(3000));
    // Changed while Eastfold owns the province, so Aldmoor's sum must not move yet. Once it is
    // owned again the limit is 3 + 1 = 4; a remembered old share would give 5.
    Province(2).SetPopulation(2, Fixed(2000));
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(3000));
    Hold(2, "ALD");
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(4000));
    Hold(2, "EAS");
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(3000));

    // Another country's provinces and lists change nothing here.
    Country("EAS").GetBaseNavalForceLimit();
    Province(6).SetPopulation(2, Fixed(12000));
    Country("EAS").RemoveControlledProvince(6);
    EXPECT_EQ(country.GetBaseNavalForceLimit(), Fixed(3000));

    // Its tax income, added and rebuilt away.
    Province(1).RecalculateModifiers();
    // The later checks compare with this value instead of a fixed number, because recalculating
    // the province may itself change what it adds.
    const CFixedPoint rebuilt = country.GetBaseNavalForceLimit();
    AddModifier(Province(1), "tax_income = 2");
    // Tax income is halved like the slaves: 2 more gives 1 more.
    EXPECT_EQ(country.GetBaseNavalForceLimit().GetThousandths(), rebuilt.GetThousandths() + 1000);
    Province(1).RecalculateModifiers();
    EXPECT_EQ(country.GetBaseNavalForceLimit(), rebuilt);

    // More slaves in province 1.
    Province(1).SetPopulation(2, Fixed(8000));
    EXPECT_EQ(country.GetBaseNavalForceLimit().GetThousandths(), rebuilt.GetThousandths() + 1000);
}

TEST_F(TreasuryTest, ManpowerShareAndCashUnit)
{
    // The factor is the share of the maximum times 10, so the undefined ratio comes out as -0.001
    // x 10 = -0.01 instead of failing.
    CCountry& country = Country("ALD");
    // Without a maximum the share is the undefined ratio -0.001.
    EXPECT_EQ(country.GetManpowerShareFactor(), Fixed(-10));
    country.SetMaxManpower(Fixed(4000));
    country.SetManpower(Fixed(1000));
    // A quarter of country define 21 (10).
    EXPECT_EQ(country.GetManpowerShareFactor(), Fixed(2500));
    // Twice the maximum counts as a full share: the ratio of 2 is cut to 1 and the factor stays at
    // 10.
    country.SetManpower(Fixed(8000));
    EXPECT_EQ(country.GetManpowerShareFactor(), Fixed(10000));
    EXPECT_EQ(country.GetCashUnit(), Fixed(0));
}
} // namespace

namespace
{
TEST_F(TreasuryTest, IdeasFillTheGovernmentsSlotsAndAreRecorded)
{
    CCountry& country = Country("ALD");
    const CIdeaDatabase& ideas = GetIdeaDatabase();
    const auto idea = [&](const char* name) -> const CIdea& { return *ideas.GetIdea(name); };
    const int32_t slots = country.GetGovernment().GetIdeaSlotTotal();
    ASSERT_EQ(slots, 4);
    EXPECT_EQ(country.GetFreeIdeaSlots(), 4);
    // History is looked up by this date further down, so it is set before any idea is recorded.
    m_game.date = countrytest::Date("480.1.1");
    for (const char* name : {"levy_discipline", "professional_navy", "free_markets", "road_building"})
        country.AddIdea(idea(name), false);
    EXPECT_EQ(country.GetNumOfIdeas(), 4);
    EXPECT_EQ(country.GetFreeIdeaSlots(), 0);
    // A copy, not a reference, so that the comparisons below notice any change to the country's
    // own list.
    const std::vector<const CIdea*> full = country.GetIdeas();
    // With the slots full the idea is dropped, and although recording is asked for, nothing is
    // written to the history.
    country.AddIdea(idea("temple_tithes"), true);
    EXPECT_EQ(country.GetIdeas(), full);
    EXPECT_TRUE(country.GetHistory().GetChildren().empty());

    // An idea held already stays where it is.
    country.SetIdea(idea("levy_discipline"), 2, true);
    EXPECT_EQ(country.GetIdeas(), full);
    // Replacing an idea records two statements, first the end of the old one and then the start of
    // the new.
    country.SetIdea(idea("temple_tithes"), 1, true);
    EXPECT_EQ(country.GetIdeas()[1], &idea("temple_tithes"));
    EXPECT_THAT(historytest::StatementsOf(country.GetHistory(), m_game.date),
                testing::ElementsAre(historytest::SStatement{idea("professional_navy").GetKeywordId(), "no"},
                                     historytest::SStatement{idea("temple_tithes").GetKeywordId(), "yes"}));
    // Removal frees the slot without writing history: the count of statements stays at the two
    // from the replacement.
    country.RemoveIdea(idea("temple_tithes"));
    EXPECT_EQ(country.GetNumOfIdeas(), 3);
    EXPECT_EQ(historytest::Statements(country.GetHistory()).size(), 2u);
}
} // namespace

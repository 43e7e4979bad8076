// Barbarian hordes on the sample world: their armies, targets, the march,
// sieges and assaults, pillage on capture, wandering, dissolution and the
// save block.
#include "hordesupport.h"

#include "engine/platform/tests/logcapture.h"
#include "game/character/character.h"
#include "game/country/tests/countrysupport.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/provincetemplate.h"
#include "game/military/boundedbest.h"
#include "game/military/siegecombat.h"
#include "game/military/subunitcategory.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>

namespace
{
using hordetest::Fixed;
using hordetest::STEPPE;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class HordeTest : public hordetest::HordeTest
{
protected:
    // Lowsand (12), next to the steppe, is the richest province by far.
    void SetUp() override
    {
        hordetest::HordeTest::SetUp();
        Settle(12, 270000, 90000);
        Province(12).SetBuilding(*GetBuildingDatabase().GetBuilding("temple"), false);
        m_hordes->SetAssaultPoster([this](CUnit& army) { m_assaults.push_back(army.GetId()); });
        m_hordes->SetDefeatHandler([this](CHorde&, CCharacter* victor) { m_victors.push_back(victor); });
    }

    // The days pass: each the hordes' day, then the armies' march.
    void Days(int32_t count)
    {
        for (int32_t day = 0; day < count; ++day) {
            m_game.date = CDate::FromHours(m_game.date.GetHours() + CDate::kHoursPerDay);
            m_hordes->DailyUpdate();
            MarchAllUnits();
        }
    }

    std::vector<CId> m_assaults;
    std::vector<CCharacter*> m_victors;
};

TEST_F(HordeTest, ARisingHordeMarchesBesiegesPillagesAndLeavesControlToTheOwnerWhenItGoes)
{
    CHorde& horde = m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    CUnit* army = horde.GetArmy();
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetOwner(), Tag("BAR"));
    EXPECT_EQ(army->GetLocation(), STEPPE);
    EXPECT_EQ(army->GetName(), Tag("BAR").GetName());
    // 10.000 barbarian power: seven militia (military define 31 is 0.7), no
    // archers (define 32 is 0), cavalry for the rest.
    EXPECT_EQ(army->CountSubunitsOfCategory(SUBUNIT_MILITIA), 7);
    EXPECT_EQ(army->CountSubunitsOfCategory(SUBUNIT_CAVALRY), 3);
    EXPECT_EQ(horde.GetStrength(), Fixed(10000));
    ASSERT_NE(horde.GetGeneral(), nullptr);
    EXPECT_EQ(army->GetLeader().GetId(), horde.GetGeneral()->GetId());
    EXPECT_EQ(&horde.GetCulture(), &GetCultureDatabase().GetCulture("samnite"));
    EXPECT_EQ(horde.GetCivilizationValue(), Fixed(5000));
    ASSERT_NE(horde.GetTarget(), nullptr);
    EXPECT_EQ(horde.GetTarget()->GetId(), 12);
    EXPECT_EQ(m_hordes->FindHorde(*army), &horde);

    // One step a day: the army reaches Lowsand and besieges it.
    Days(1);
    EXPECT_EQ(army->GetLocation(), 12);
    ASSERT_TRUE(army->IsInSiege());
    EXPECT_TRUE(Province(12).HasSiege());
    EXPECT_EQ(army->GetSiege()->GetBesieger(), Tag("BAR"));
    EXPECT_EQ(m_hordes->FindHordeContaining(Province(12)), &horde);

    // A full garrison holds the assault off; a starving one with eager
    // besiegers does not.
    Days(1);
    EXPECT_THAT(m_assaults, IsEmpty());
    Province(12).SetGarrison(Fixed(100000)); // a hundred men
    for (const auto& regiment : army->GetSubunits())
        regiment->SetMorale(Fixed(1000));
    Days(1);
    EXPECT_THAT(m_assaults, ElementsAre(army->GetId()));

    // The siege won, the barbarians take Lowsand and plunder it.
    const int32_t people = Province(12).GetTotalPopulation().GetThousandths();
    CCombatManager::GetInstance().EndSiege(Province(12), true);
    EXPECT_FALSE(army->IsInSiege());
    EXPECT_EQ(Province(12).GetController(), Tag("BAR"));
    EXPECT_THAT(horde.GetProvinces(), ElementsAre(12));
    // Loot: country define 12 (5) x 90.000 x 270.000 / 100.000.
    EXPECT_EQ(horde.GetTreasury(), Fixed(1215000));
    // Ten regiments x (50.000 - 5.000) / 50.
    EXPECT_EQ(Province(12).GetCivilizationValue(), Fixed(90000 - 9000));
    EXPECT_LT(Province(12).GetTotalPopulation().GetThousandths(), people);

    // Lowsand fell: the horde looks for another target the next day.
    Days(1);
    ASSERT_NE(horde.GetTarget(), nullptr);
    EXPECT_NE(horde.GetTarget()->GetId(), 12);

    // Its army lost, the horde dissolves and Lowsand's owner takes control
    // back.
    DeleteUnit(*army);
    Days(1);
    EXPECT_THAT(m_hordes->GetHordes(), IsEmpty());
    EXPECT_EQ(m_victors.size(), 1u);
    EXPECT_EQ(Province(12).GetController(), Province(12).GetOwner());
    EXPECT_EQ(Province(12).GetController(), Tag("NOR"));
}

// The target as the plain walk finds it: every counted province in id
// order, each with its draw and its own search, the first of the highest
// score kept.
int32_t PlainTarget(CHorde& horde)
{
    const CUnit& army = *horde.GetArmy();
    const CMap& map = *GetMap();
    const CProvince& from = *FindProvince(army.GetLocation());
    int32_t target = 0;
    int64_t best = 0;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvince& province = *FindProvince(id);
        const CProvinceTemplate& place = *map.GetProvinceTemplate(id);
        bool passable = false;
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            passable = passable || place.GetAdjacency(i).kind != ADJACENCY_IMPASSABLE;
        if (!province.HasOwner() || province.GetController().IsBarbarian() || !passable)
            continue;
        int64_t score = int64_t{horde.GetCivilizationValue().GetThousandths()} + int64_t{Random(0) % 50} * 1000 +
                        province.GetTotalPopulation().GetThousandths() / 5 +
                        int64_t{province.GetBaseTax().GetThousandths()} * 5;
        CList<int32_t> path;
        CPathFinder finder;
        int64_t length = 0;
        if (finder.FindPath(CUnitPathView(army), from, province, path)) {
            int32_t previous = from.GetId();
            for (const int32_t step : path) {
                length += map.GetDistance(previous, step).GetThousandths();
                previous = step;
            }
        }
        if (length < 10)
            continue;
        score = score - length / 40 + province.GetOwner().GetCountry()->GetBadboy().GetThousandths();
        if (target == 0 || score > best) {
            best = score;
            target = id;
        }
    }
    return target;
}

TEST(BoundedBestTest, TheBoundedChoiceKeepsWhatThePlainWalkKeepsAndAsksNothingThatCannotWin)
{
    std::mt19937 generator(85);
    for (int32_t round = 0; round < 2000; ++round) {
        // Few distinct values, so that ties between scores and bounds are
        // frequent; some candidates do not count at all.
        const auto count = static_cast<size_t>(generator() % 12);
        std::vector<std::optional<int64_t>> scores(count);
        std::vector<int64_t> bounds(count);
        for (size_t i = 0; i < count; ++i) {
            const auto score = static_cast<int64_t>(generator() % 9) - 4;
            if (generator() % 4 != 0)
                scores[i] = score;
            bounds[i] = score + static_cast<int64_t>(generator() % 4);
        }
        std::optional<size_t> plain;
        for (size_t i = 0; i < count; ++i)
            if (scores[i].has_value() && (!plain.has_value() || *scores[i] > *scores[*plain]))
                plain = i;
        std::vector<size_t> asked;
        const std::optional<size_t> chosen = ChooseBestBounded(bounds, [&](size_t at) {
            asked.push_back(at);
            return scores[at];
        });
        ASSERT_EQ(chosen, plain) << "round " << round;
        std::set<size_t> once(asked.begin(), asked.end());
        EXPECT_EQ(once.size(), asked.size()) << "round " << round;
        for (const size_t at : asked)
            if (plain.has_value())
                EXPECT_GE(bounds[at], *scores[*plain]) << "round " << round;
    }
}

TEST_F(HordeTest, TheTargetIsThePlainWalksFromEveryProvinceWhateverTheWealthAndTheBadboy)
{
    CHorde& horde = m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    CUnit& army = *horde.GetArmy();
    // Each owner's badboy: none; growing with its index so that a far
    // country's land may win; one country hated far above the rest.
    const std::vector<std::vector<int32_t>> badboys = {{0}, {0, 3000, 9000, 20000, 45000}, {0, 0, 400000}};
    const CCountryDatabase& countries = GetCountryDatabase();
    int32_t targets = 0;
    std::set<int32_t> chosen;
    for (size_t pattern = 0; pattern < badboys.size(); ++pattern) {
        for (int32_t index = 0; index < countries.GetCount(); ++index)
            if (CCountry* country = countries.GetCountry(index)) {
                const std::vector<int32_t>& values = badboys[pattern];
                country->SetBadboy(Fixed(values[static_cast<size_t>(index) % values.size()]));
            }
        for (int32_t location = 1; location < GetMap()->GetSeaStart(); ++location) {
            army.SetLocation(location);
            const int32_t draws = GetSystem()->GetRandomCount();
            const int32_t plain = PlainTarget(horde);
            const int32_t plainDraws = GetSystem()->GetRandomCount() - draws;
            GetSystem()->SetRandomCount(draws);
            ReplayGlobalRandom();
            horde.ChooseTarget();
            const int32_t target = horde.GetTarget() != nullptr ? horde.GetTarget()->GetId() : 0;
            EXPECT_EQ(target, plain) << "from " << location << ", badboys " << pattern;
            // One draw per counted province, as many as the plain walk's.
            EXPECT_EQ(GetSystem()->GetRandomCount() - draws, plainDraws);
            targets += target != 0 ? 1 : 0;
            chosen.insert(target);
        }
    }
    // The cases reach many targets, not one answer again and again.
    EXPECT_GT(targets, 0);
    EXPECT_GT(chosen.size(), 4u);
}

TEST_F(HordeTest, EachHordeTagTakesAFreeNameOfItsCultureAndTheGroupsNameWhenNoneIsLeft)
{
    // The steppe is samnite, of the latin group.
    const CCultureGroup& latin = GetCultureDatabase().GetCultureGroup("latin");
    const std::vector<std::string>& names = latin.GetBarbarianNames();
    const int32_t countries = GetCountryDatabase().GetCount();
    const CCountryTag first("B01", countries);
    const CCountryTag second("B02", countries + 1);
    m_hordes->SpawnHorde(Province(STEPPE), first);
    m_hordes->SpawnHorde(Province(STEPPE), second);
    const std::vector<std::string>& keys = m_hordes->GetBarbarianNameKeys();
    ASSERT_EQ(keys.size(), static_cast<size_t>(countries + 2));
    EXPECT_THAT(names, ::testing::Contains(keys[first.GetIndex()]));
    EXPECT_THAT(names, ::testing::Contains(keys[second.GetIndex()]));
    EXPECT_NE(keys[first.GetIndex()], keys[second.GetIndex()]);
    // No text is written for the names: the key is its own text.
    EXPECT_EQ(m_hordes->GetBarbarianName(first), keys[first.GetIndex()]);
    EXPECT_EQ(m_hordes->GetBarbarianAdjective(first), keys[first.GetIndex()] + "_ADJ");
    // The tags of the database keep no name; a tag past the table neither.
    EXPECT_EQ(m_hordes->GetBarbarianName(Tag("NOR")), "x");
    EXPECT_EQ(m_hordes->GetBarbarianName(CCountryTag("B09", countries + 50)), "x");

    // Every name taken, the tag gets the group's name, without a draw.
    for (size_t i = 0; i < names.size(); ++i)
        m_hordes->SetBarbarianName(CCountryTag("B10", countries + 10 + static_cast<int32_t>(i)), names[i]);
    const CCountryTag last("B03", countries + 2);
    const int32_t draws = GetSystem()->GetRandomCount();
    m_hordes->AssignBarbarianName(last, GetCultureDatabase().GetCulture("samnite"));
    EXPECT_EQ(GetSystem()->GetRandomCount(), draws);
    EXPECT_EQ(m_hordes->GetBarbarianNameKeys()[last.GetIndex()], "latin");

    // The keys read back by position; words past the table are dropped.
    std::vector<std::string> saved = m_hordes->GetBarbarianNameKeys();
    saved.emplace_back("Surplus");
    CHordes other;
    other.SetBarbarianNameKeys(saved);
    EXPECT_EQ(other.GetBarbarianNameKeys().size(), static_cast<size_t>(countries));
    EXPECT_TRUE(std::equal(other.GetBarbarianNameKeys().begin(), other.GetBarbarianNameKeys().end(), saved.begin()));
    EXPECT_FALSE(other.IsBarbarianNameUsed("Surplus"));
}

TEST_F(HordeTest, TheArmyFollowsTheBarbarianPowerAndTheSizeFactor)
{
    struct SCase
    {
        int32_t power;
        int32_t factor;
        int32_t regiments;
    };
    for (const SCase& test : {SCase{0, 0, 0}, SCase{999, 0, 0}, SCase{4500, 0, 4}, SCase{4500, 2000, 9}}) {
        Province(STEPPE).SetBarbarianPower(Fixed(test.power));
        const CUnit* army = CreateHordeArmy(Province(STEPPE), "Raiders", Fixed(test.factor), true);
        ASSERT_NE(army, nullptr);
        EXPECT_EQ(army->GetSubunitCount(), test.regiments) << test.power << " " << test.factor;
        EXPECT_EQ(army->GetName(), "Raiders");
        DeleteUnit(*const_cast<CUnit*>(army));
    }
    // A rebel army of the same rule belongs to the rebels.
    const CUnit* rebels = CreateHordeArmy(Province(STEPPE), "Rebels", Fixed(0), false);
    ASSERT_NE(rebels, nullptr);
    EXPECT_EQ(rebels->GetOwner(), Tag("REB"));
}

TEST_F(HordeTest, ArmiesAndAttritionFromHugePowersAreCut)
{
    platformtest::CLogCapture log;
    // Two million points of barbarian power, as a save may hold.
    Province(STEPPE).SetBarbarianPower(Fixed(2000000000));
    CUnit* army = CreateHordeArmy(Province(STEPPE), "Raiders", Fixed(0), true);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetSubunitCount(), MAX_RAISED_REGIMENTS);
    EXPECT_TRUE(
        log.Contains(LOG_ERROR, "2000000 regiments of a horde army in " + Province(STEPPE).GetName() + " cut to 200"));
    DeleteUnit(*army);

    // Each round of attrition is a draw: no more rounds than the bound.
    Province(STEPPE).SetBarbarianPower(Fixed(10000));
    CHorde& horde = m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    const int32_t draws = GetSystem()->GetRandomCount();
    horde.SufferAttrition(INT32_MAX);
    EXPECT_EQ(GetSystem()->GetRandomCount() - draws, MAX_RAISED_REGIMENTS);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "rounds of attrition for"));
}

TEST_F(HordeTest, WithoutATargetTheHordeWandersRemembersTenProvincesAndListsThoseItHolds)
{
    // Every province but the steppe is already under barbarian control:
    // there is nothing to march on.
    for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
        if (id != STEPPE)
            Province(id).SetController(Tag("BAR"), CDate(), false);
    CHorde& horde = m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    EXPECT_EQ(horde.GetTarget(), nullptr);
    for (int32_t day = 0; day < 40; ++day) {
        Days(1);
        EXPECT_LE(horde.GetVisited().size(), CHorde::MAX_VISITED);
    }
    EXPECT_EQ(horde.GetVisited().size(), CHorde::MAX_VISITED);
    // Each province it left under barbarian control is listed once; the
    // steppe, held by nobody, is not.
    const std::vector<int32_t> listed = horde.GetProvinces();
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(std::set<int32_t>(listed.begin(), listed.end()).size(), listed.size());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), STEPPE), 0);

    // Dissolved, it leaves them to their owners' control; the others stay
    // with the barbarians.
    CUnit* army = horde.GetArmy();
    DeleteUnit(*army);
    Days(1);
    for (const int32_t id : listed)
        EXPECT_EQ(Province(id).GetController(), Province(id).GetOwner()) << id;
    int32_t stillHeld = 0;
    for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
        stillHeld += Province(id).GetController().IsBarbarian() ? 1 : 0;
    EXPECT_EQ(stillHeld, GetMap()->GetSeaStart() - 2 - static_cast<int32_t>(listed.size()));
}

TEST_F(HordeTest, AnArmyThatIsNoLongerBarbarianEndsTheHordeAndTheBestLeaderThereIsCredited)
{
    CHorde& horde = m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    // Two armies of Northreach stand in the steppe; the abler leader wins.
    CUnit& first = MakeUnit("NOR", false, STEPPE, {"hoplites"});
    CUnit& second = MakeUnit("NOR", false, STEPPE, {"hoplites"});
    CCharacter weak(CId(CCharacter::ID_TYPE, 9001));
    CCharacter able(CId(CCharacter::ID_TYPE, 9002));
    weak.SetMartial(3);
    able.SetMartial(7);
    first.BindLeader(CIdRef(weak.GetId(), "weak"));
    second.BindLeader(CIdRef(able.GetId(), "able"));
    // The barbarians' army passes to Northreach: the horde lets it go. Its
    // general, now of an army standing there too, is the least able.
    horde.GetGeneral()->SetMartial(0);
    CUnit* army = horde.GetArmy();
    Country("NOR").AddUnit(Country("BAR").RemoveUnit(*army));
    Days(1);
    EXPECT_THAT(m_hordes->GetHordes(), IsEmpty());
    EXPECT_THAT(m_victors, ElementsAre(&able));
    EXPECT_EQ(army->GetOwner(), Tag("NOR"));
}

TEST_F(HordeTest, TheSaveBlockReadsBackToItself)
{
    CHorde& horde = m_hordes->SpawnHorde(Province(STEPPE), Tag("BAR"));
    Days(1);
    CCombatManager::GetInstance().EndSiege(Province(12), true);
    const std::string text = countrytest::Written(horde, false);
    EXPECT_THAT(text, ::testing::HasSubstr("country=\"BAR\"\nculture=\"samnite\"\ngeneral="));
    EXPECT_THAT(text, ::testing::HasSubstr("province=13\nlocation=13\ntarget=12\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("is_ruler=no\nprovinces={\n"));
    for (const bool binary : {false, true}) {
        // A copy read from the block is dropped without touching the game.
        CHorde copy;
        const auto [first, second] = countrytest::WriteReadWrite(horde, copy, binary);
        EXPECT_EQ(first, second) << binary;
        EXPECT_EQ(copy.GetArmy(), horde.GetArmy());
    }
    EXPECT_NE(horde.GetArmy(), nullptr);
    EXPECT_EQ(Province(12).GetController(), Tag("BAR"));

    // A province id the game does not hold is refused, and logged.
    platformtest::CLogCapture log;
    CHorde bad;
    countrytest::CTextReader reader("location = 9999 provinces = { 12 9999 12 }");
    reader.Get().Read(bad);
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Malformed"));
    EXPECT_EQ(bad.GetLocation(), nullptr);
    EXPECT_THAT(bad.GetProvinces(), ElementsAre(12));
}
} // namespace

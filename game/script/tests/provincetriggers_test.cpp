// The conditions on the scope's province, in the sample world at the start
// of a new game: how each reads its value, when it holds (with and without
// a province), the lines it shows, and what "owned_by" and "has_building"
// tell a computer player.
#include "game/script/tests/triggerworld.h"

#include "engine/script/tests/scriptroundtrip.h"

#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/definitions/building.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/map/continent.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/script/provincetriggers.h"
#include "game/script/tests/triggersupport.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

class ProvinceTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // The first province matching the test; 0 for none.
    template <typename TTest>
    static int32_t FirstProvince(TTest test)
    {
        // The search begins at 1, so province 0 is never a result and 0 can stand for "none".
        // Callers must check for it before they use the id, because Province(0) exists and would
        // be tested silently. Ids without a province are passed over.
        for (int32_t id = 1; id < GetGameState()->GetProvinceCount(); ++id)
            if (CProvince* province = FindProvince(id); province != nullptr && test(*province))
                return id;
        return 0;
    }
    // An army (or navy) of the country in the province, one subunit per
    // entry, true for a mercenary.
    CUnit& MakeUnitOfSubunits(bool navy, const char* letters, int32_t location, std::initializer_list<bool> subunits)
    {
        CUnit& made = MakeUnit(navy, letters, location);
        // An empty list leaves a unit without subunits, which the mercenary test uses on purpose.
        for (const bool mercenary : subunits)
            AddSubunit(made).SetMercenary(mercenary);
        return made;
    }
};

TEST_F(ProvinceTriggersTest, EachKeywordMakesItsKindWithItsValue)
{
    // The conditions are read in the order of the text, and the checks below address them by
    // position. A keyword put in the middle shifts the index of those after it.
    const auto block = ReadConditions(
        "owned_by = ALD has_siege = yes port = no empty = yes has_province_flag = Old_Shrine\n"
        "has_province_modifier = plague has_province_modifier = nosuch has_building = temple has_building = nosuch\n"
        "can_build = granary trade_goods = grain trade_goods = nosuch continent = west region = aldmoor_region\n"
        "region = nosuch civilization_value = 50.5 population = 5 pure_revolt_risk = 2 revolt_risk = 3\n"
        "mercenary_fraction = 0.25 can_recruit_mercenaries = 1.5 owned_by = this owned_by = from\n");
    const auto& c = block->GetChildren();
    // The count guards the indexes 0 to 22 used below.
    ASSERT_EQ(c.size(), 23u);
    const auto* owned = dynamic_cast<const COwnedByTrigger*>(c[0].get());
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->GetStoredTag().GetIndex(), Tag("ALD").GetIndex());
    // From here on the casts go to references, which throw std::bad_cast for the wrong kind. The
    // cast thus checks the type that a keyword makes, and the call checks the value.
    EXPECT_TRUE(dynamic_cast<const CHasSiegeTrigger&>(*c[1]).GetValue());
    EXPECT_FALSE(dynamic_cast<const CPortTrigger&>(*c[2]).GetValue());
    EXPECT_TRUE(dynamic_cast<const CEmptyTrigger&>(*c[3]).GetValue());
    EXPECT_EQ(dynamic_cast<const CHasProvinceFlagTrigger&>(*c[4]).GetName(), "Old_Shrine");
    EXPECT_EQ(dynamic_cast<const CHasProvinceModifierTrigger&>(*c[5]).GetModifier(),
              GetModifierDatabase().GetModifier("plague"));
    // The comparison above would also pass if both lookups gave null. This line rules that out,
    // and the same pair of checks returns for buildings, goods, continents and regions.
    EXPECT_NE(dynamic_cast<const CHasProvinceModifierTrigger&>(*c[5]).GetModifier(), nullptr);
    // A name that the database does not know still makes a condition; it keeps a null pointer in
    // place of the modifier.
    EXPECT_EQ(dynamic_cast<const CHasProvinceModifierTrigger&>(*c[6]).GetModifier(), nullptr);
    EXPECT_EQ(dynamic_cast<const CHasBuildingTrigger&>(*c[7]).GetBuilding(),
              GetBuildingDatabase().GetBuilding("temple"));
    EXPECT_NE(dynamic_cast<const CHasBuildingTrigger&>(*c[7]).GetBuilding(), nullptr);
    EXPECT_EQ(dynamic_cast<const CHasBuildingTrigger&>(*c[8]).GetBuilding(), nullptr);
    EXPECT_EQ(dynamic_cast<const CCanBuildTrigger&>(*c[9]).GetBuilding(), GetBuildingDatabase().GetBuilding("granary"));
    EXPECT_EQ(dynamic_cast<const CTradeGoodsTrigger&>(*c[10]).GetTradeGoods(),
              GetTradeGoodsDatabase().GetTradeGoods("grain"));
    EXPECT_NE(dynamic_cast<const CTradeGoodsTrigger&>(*c[10]).GetTradeGoods(), nullptr);
    EXPECT_EQ(dynamic_cast<const CTradeGoodsTrigger&>(*c[11]).GetTradeGoods(), nullptr);
    EXPECT_EQ(dynamic_cast<const CContinentTrigger&>(*c[12]).GetContinent(), GetMap()->FindContinent("west"));
    EXPECT_NE(dynamic_cast<const CContinentTrigger&>(*c[12]).GetContinent(), nullptr);
    EXPECT_EQ(dynamic_cast<const CRegionTrigger&>(*c[13]).GetRegion(), GetMap()->FindRegion("aldmoor_region"));
    EXPECT_NE(dynamic_cast<const CRegionTrigger&>(*c[13]).GetRegion(), nullptr);
    EXPECT_EQ(dynamic_cast<const CRegionTrigger&>(*c[14]).GetRegion(), nullptr);
    // This value keeps fractions and is held in thousandths, so 50.5 becomes 50500. Population and
    // the two revolt risks below are plain whole numbers, and the mercenary values are thousandths
    // again: 0.25 gives 250 and 1.5 gives 1500.
    EXPECT_EQ(dynamic_cast<const CCivilizationValueTrigger&>(*c[15]).GetValue().GetThousandths(), 50500);
    EXPECT_EQ(dynamic_cast<const CPopulationTrigger&>(*c[16]).GetValue(), 5);
    EXPECT_EQ(dynamic_cast<const CPureRevoltRiskTrigger&>(*c[17]).GetValue(), 2);
    EXPECT_EQ(dynamic_cast<const CRevoltRiskTrigger&>(*c[18]).GetValue(), 3);
    EXPECT_EQ(dynamic_cast<const CMercenaryFractionTrigger&>(*c[19]).GetValue().GetThousandths(), 250);
    EXPECT_EQ(dynamic_cast<const CCanRecruitMercenariesTrigger&>(*c[20]).GetValue().GetThousandths(), 1500);
    // "this" and "from" are kept as marks on the condition, since the country they mean is known
    // only once there is a scope.
    EXPECT_TRUE(c[21]->IsThis());
    EXPECT_TRUE(c[22]->IsFrom());
}

TEST_F(ProvinceTriggersTest, ThresholdsCountInThousandths)
{
    CProvince& province = Province(1);
    const CScope scope = ScopeOf("ALD", 1);
    struct SCase
    {
        // Population and civilization are given in thousandths here, while the block text gives
        // them in whole units.
        int32_t population;
        int32_t civilization;
        const char* block;
        bool holds;
    };
    // The two conditions treat equality differently. Population must be greater: 5000 thousandths
    // against "population = 5" fails and 5001 holds. Civilization must be at least the value:
    // 50000 against "civilization_value = 50" holds and 49999 fails. The last two rows show the
    // same at zero.
    const SCase cases[] = {
        {5000, 0, "population = 5", false},          {5001, 0, "population = 5", true},
        {4999, 0, "population = 5", false},          {0, 50000, "civilization_value = 50", true},
        {0, 49999, "civilization_value = 50", false}, {0, 50000, "civilization_value = 50.001", false},
        {0, 0, "civilization_value = 0", true},       {0, 0, "population = 0", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block + std::string(" at ") + std::to_string(c.population) + "/" +
                     std::to_string(c.civilization));
        // The cases share one province, so each of them sets every value it depends on. The whole
        // population goes into the first class and the other two are emptied, which makes the
        // total equal to the number in the case.
        province.SetPopulation(0, CFixedPoint::FromThousandths(c.population));
        province.SetPopulation(1, CFixedPoint());
        province.SetPopulation(2, CFixedPoint());
        province.SetCivilizationValue(CFixedPoint::FromThousandths(c.civilization));
        ASSERT_EQ(province.GetTotalPopulation().GetThousandths(), c.population);
        EXPECT_EQ(Holds(c.block, scope), c.holds);
    }
}

TEST_F(ProvinceTriggersTest, RevoltRisksMustLieStrictlyAboveTheValue)
{
    const CProvince& province = Province(1);
    const CScope scope = ScopeOf("ALD", 1);
    // The risks are read from the province as the new game made it, not set by the test, so the
    // thresholds must be worked out from whatever they are, zero and negative values included.
    for (const auto& [key, risk] : {std::pair{"revolt_risk", province.GetRevoltRisk().GetThousandths()},
                                    std::pair{"pure_revolt_risk", province.GetBaseRevoltRisk().GetThousandths()}}) {
        SCOPED_TRACE(key);
        // The largest whole number below the risk, and the smallest at or
        // above it.
        const int32_t below = risk > 0 ? (risk - 1) / 1000 : -((-risk) / 1000) - 1;
        // The two whole numbers enclose the risk. 3000 gives 2999 / 1000 = 2 and then 3; 3500
        // gives 3 and 4; 0 gives -1 and 0; -500 also gives -1 and 0. Integer division rounds
        // towards zero, which is why risks of zero and below need their own formula.
        const int32_t atOrAbove = below + 1;
        EXPECT_TRUE(Holds(std::string(key) + " = " + std::to_string(below), scope));
        EXPECT_FALSE(Holds(std::string(key) + " = " + std::to_string(atOrAbove), scope));
    }
}

TEST_F(ProvinceTriggersTest, KindsThatNeedAProvinceAreFalseWithoutOne)
{
    // Each of these holds for a province that satisfies it, but a scope
    // without a province never does.
    const CScope none = ScopeOf("ALD");
    const int32_t unowned = FirstProvince([](const CProvince& p) { return p.IsLand() && !p.HasOwner(); });
    ASSERT_NE(unowned, 0);
    // The values are picked so that a province could easily meet them: a population above -1, a
    // risk above -1000, a share of at least 0. A false answer then comes from the absent province
    // and not from the threshold. "empty" appears with both senses, because neither may hold.
    const char* blocks[] = {"owned_by = XXX",     "owned_by = ---",         "has_siege = no",
                            "port = no",          "empty = yes",           "empty = no",
                            "can_build = granary", "civilization_value = 0", "population = -1",
                            "pure_revolt_risk = -1000", "revolt_risk = -1000", "mercenary_fraction = 0",
                            "can_recruit_mercenaries = 0"};
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        EXPECT_FALSE(Holds(block, none));
    }
    // The same kinds do hold once the scope has a province, which shows that the blocks above are
    // not false for some other reason.
    EXPECT_TRUE(Holds("empty = yes", ScopeOf("ALD", unowned)));
    EXPECT_TRUE(
        Holds("has_siege = no port = no civilization_value = 0 mercenary_fraction = 0", ScopeOf("ALD", unowned)));
}

TEST_F(ProvinceTriggersTest, TheOtherKindsTestProvinceZeroWithoutAProvince)
{
    CProvince& first = Province(0);
    const CScope none = ScopeOf("ALD");
    // Province 0 is given a flag and a modifier that the test can recognise, so a true answer from
    // a scope without a province can come from nowhere else.
    first.GetFlags().SetFlag("zero_flag");
    first.AddTimedModifier("plague", 30);
    const std::string goods = first.GetTradeGoods().GetKey();
    EXPECT_TRUE(Holds("has_province_flag = zero_flag", none));
    EXPECT_TRUE(Holds("has_province_modifier = plague", none));
    EXPECT_TRUE(Holds("trade_goods = " + goods, none));
    // The test does not assume where province 0 lies. It compares the answer with the province's
    // own continent, whichever that is.
    EXPECT_EQ(Holds("continent = west", none), first.GetContinent() == GetMap()->FindContinent("west"));
    // An unknown continent is kept as null, and a province without a continent has null as well,
    // so the two match. The region condition below does not behave like this: an unknown region is
    // false in any case.
    EXPECT_EQ(Holds("continent = nosuch", none), first.GetContinent() == nullptr);
    EXPECT_FALSE(Holds("region = nosuch", none));
    // The same scope with province 1 no longer sees them.
    EXPECT_FALSE(Holds("has_province_flag = zero_flag", ScopeOf("ALD", 1)));
    EXPECT_FALSE(Holds("has_province_modifier = plague", ScopeOf("ALD", 1)));
}

TEST_F(ProvinceTriggersTest, OwnershipPortsAndEmptiness)
{
    const int32_t port = FirstProvince([](const CProvince& p) { return p.HasOwnedPort(); });
    // The province must have an owner, so that "port = no" is tested on land that merely lacks a
    // port and not on unowned land.
    const int32_t inland = FirstProvince([](const CProvince& p) { return p.HasOwner() && !p.HasOwnedPort(); });
    ASSERT_NE(port, 0);
    ASSERT_NE(inland, 0);
    EXPECT_TRUE(Holds("port = yes", ScopeOf("ALD", port)));
    EXPECT_FALSE(Holds("port = no", ScopeOf("ALD", port)));
    EXPECT_TRUE(Holds("port = no", ScopeOf("ALD", inland)));

    ASSERT_EQ(Province(1).GetOwner().GetIndex(), Tag("ALD").GetIndex());
    // The scope's country is WES while ALD owns the province. This separates the two: a tag is
    // compared with the province's owner, and "this" stands for the scope's country, so it fails
    // here and holds in ALD's scope.
    const CScope scope = ScopeOf("WES", 1);
    EXPECT_TRUE(Holds("owned_by = ALD", scope));
    EXPECT_FALSE(Holds("owned_by = WES", scope));
    EXPECT_FALSE(Holds("owned_by = this", scope));
    EXPECT_TRUE(Holds("owned_by = this", ScopeOf("ALD", 1)));
    EXPECT_FALSE(Holds("empty = yes", scope));
    EXPECT_TRUE(Holds("empty = no", scope));

    // A province of the null country "XXX" is empty.
    Province(1).ChangeOwner(Tag("XXX"), GetToday(), false, true);
    // The owner's tag has been set, yet the province counts as empty, so the condition must look
    // at more than whether an owner was ever assigned.
    EXPECT_TRUE(Holds("empty = yes", scope));
    EXPECT_FALSE(Holds("port = yes", scope));
}

TEST_F(ProvinceTriggersTest, OwnedByFromIsTheScopesOwnFromCountry)
{
    CScope root = ScopeOf("ALD", 1);
    // The root and the inner scope get different from-countries, so the answers below show which
    // of the two was read. Were the root's used, "owned_by = from" would fail in the inner scope.
    root.SetFrom(Tag("WES"));
    CScope inner(root);
    inner.SetFrom(Tag("ALD"));
    // Building one scope from another is what makes the first one the root; the test means nothing
    // without that link.
    ASSERT_EQ(&inner.GetRoot(), &root);
    EXPECT_TRUE(Holds("owned_by = from", inner));
    EXPECT_FALSE(Holds("owned_by = from", root));
    EXPECT_EQ(Line("owned_by = from", inner), "Owns " + Tag("ALD").GetName() + "\n");
    // The third argument of Line asks for the negated text.
    EXPECT_EQ(Line("owned_by = from", root, true), "Does not own " + Tag("WES").GetName() + "\n");
}

TEST_F(ProvinceTriggersTest, SiegesFlagsAndModifiers)
{
    CProvince& province = Province(1);
    const CScope scope = ScopeOf("ALD", 1);
    EXPECT_TRUE(Holds("has_siege = no", scope));
    province.SetSiege(std::make_shared<CSiegeCombat>(1));
    EXPECT_TRUE(Holds("has_siege = yes", scope));
    EXPECT_FALSE(Holds("has_siege = no", scope));
    // The line states what the condition asks for, not what is the case: it speaks of no siege
    // although one is under way.
    EXPECT_EQ(Line("has_siege = no", scope), "Have no siege in " + province.GetName() + "\n");
    province.SetSiege(nullptr);

    EXPECT_FALSE(Holds("has_province_flag = visited", scope));
    // Asking for a flag the province never held leaves it unset, however
    // often it is asked.
    EXPECT_FALSE(Holds("has_province_flag = visited", scope));
    // A lookup must not leave an entry behind, not even one that is unset.
    EXPECT_FALSE(province.GetFlags().HasAnyFlag());
    // Had the question entered the name, the flag set later would keep the
    // spelling asked for.
    EXPECT_FALSE(Holds("has_province_flag = VISITED", scope));
    province.GetFlags().SetFlag("visited");
    // The flags are written out the way they are saved, because the text shows the spelling under
    // which a name is stored. Asking by name would not reveal it if upper and lower case count as
    // the same.
    const CByteBuffer written = scripttest::WriteStatements(province.GetFlags(), false);
    const std::string text(written.GetBytes().begin(), written.GetBytes().end());
    EXPECT_NE(text.find("visited"), std::string::npos) << text;
    EXPECT_EQ(text.find("VISITED"), std::string::npos) << text;
    EXPECT_TRUE(Holds("has_province_flag = visited", scope));
    province.GetFlags().ClearFlag("visited");
    EXPECT_FALSE(Holds("has_province_flag = visited", scope));

    EXPECT_FALSE(Holds("has_province_modifier = plague", scope));
    province.AddTimedModifier("plague", 30);
    EXPECT_TRUE(Holds("has_province_modifier = plague", scope));
    EXPECT_FALSE(Holds("has_province_modifier = great_harvest", scope));
    EXPECT_FALSE(Holds("has_province_modifier = nosuch", scope));
    // The missing modifier does not break the line; a "?" takes the place of its name.
    EXPECT_EQ(Line("has_province_modifier = nosuch", scope), "The province has ?\n");
    EXPECT_EQ(Line("has_province_modifier = plague", scope, true),
              "The province does not have " + GetModifierDatabase().GetModifier("plague")->GetName() + "\n");
}

TEST_F(ProvinceTriggersTest, BuildingsGoodsAndGeography)
{
    const CProvince& province = Province(1);
    const CScope scope = ScopeOf("ALD", 1);
    // Later lines rely on province 1 having a forum and no temple. These checks make a change in
    // the sample world fail here, with a clear cause.
    ASSERT_TRUE(province.HasBuilding(*GetBuildingDatabase().GetBuilding("forum")));
    ASSERT_FALSE(province.HasBuilding(*GetBuildingDatabase().GetBuilding("temple")));
    EXPECT_TRUE(Holds("has_building = forum", scope));
    EXPECT_FALSE(Holds("has_building = temple", scope));
    EXPECT_FALSE(Holds("has_building = nosuch", scope));
    EXPECT_EQ(Line("has_building = nosuch", scope), "Have a ? in " + province.GetName() + "\n");
    EXPECT_EQ(Line("has_building = temple", scope, true),
              "Do not have a " + GetBuildingDatabase().GetBuilding("temple")->GetName() + " in " + province.GetName() +
                  "\n");

    const std::string goods = province.GetTradeGoods().GetKey();
    EXPECT_TRUE(Holds("trade_goods = " + goods, scope));
    // The wrong goods must differ from what the province makes, so wine is used if it makes grain,
    // and grain otherwise.
    EXPECT_FALSE(Holds(std::string("trade_goods = ") + (goods == "grain" ? "wine" : "grain"), scope));
    EXPECT_FALSE(Holds("trade_goods = nosuch", scope));
    EXPECT_EQ(Line("trade_goods = " + goods, scope),
              province.GetName() + " produces " + province.GetTradeGoods().GetName() + "\n");

    // The expected false answers for "east" and "nosuch" rest on this: the province has a
    // continent, so the null of an unknown name cannot match it.
    ASSERT_EQ(province.GetContinent(), GetMap()->FindContinent("west"));
    EXPECT_TRUE(Holds("continent = west", scope));
    EXPECT_FALSE(Holds("continent = east", scope));
    EXPECT_FALSE(Holds("continent = nosuch", scope));
    EXPECT_EQ(Line("continent = east", scope, true),
              province.GetName() + " is not on the continent " + GetMap()->FindContinent("east")->GetDisplayName() +
                  "\n");

    EXPECT_TRUE(Holds("region = aldmoor_region", scope));
    EXPECT_FALSE(Holds("region = eastfold_region", scope));
    EXPECT_FALSE(Holds("region = nosuch", scope));
    EXPECT_EQ(Line("region = nosuch", scope), province.GetName() + " is in the region ?\n");
}

TEST_F(ProvinceTriggersTest, CanBuildAsksTheOwnerAndTheFortSteps)
{
    // A building some owner may build in one of its provinces.
    const CBuilding* buildable = nullptr;
    // The id and the building are found together: the loop stops at the first building that some
    // owner can build, so both still belong to each other afterwards.
    int32_t id = 0;
    for (const CBuilding* building : GetBuildingDatabase().GetElements()) {
        if (!building->IsValid())
            continue;
        // The question goes to the province's owner, as the condition itself does, and unowned
        // provinces are ruled out before the owner is used.
        id = FirstProvince([&](const CProvince& p) {
            return p.GetOwnerCountry() != nullptr && p.GetOwnerCountry()->CanBuildInProvince(*building, p);
        });
        if (id != 0) {
            buildable = building;
            break;
        }
    }
    ASSERT_NE(buildable, nullptr);
    const CProvince& province = Province(id);
    const std::string owner = province.GetOwner().GetLetters();
    // The stranger is a country other than the owner, whoever the owner turned out to be.
    const char* stranger = owner == "WES" ? "ALD" : "WES";
    const std::string block = "can_build = " + buildable->GetKey();
    // The owner's answer, whichever country the scope has.
    EXPECT_TRUE(Holds(block, ScopeOf(owner.c_str(), id)));
    // The scope's country has no say: a stranger's scope gives the same answer as the owner's.
    EXPECT_TRUE(Holds(block, ScopeOf(stranger, id)));
    ASSERT_TRUE(Province(1).HasBuilding(*GetBuildingDatabase().GetBuilding("forum")));
    EXPECT_FALSE(Holds("can_build = forum", ScopeOf("ALD", 1))); // built already
    EXPECT_FALSE(Holds("can_build = nosuch", ScopeOf(owner.c_str(), id)));
    EXPECT_EQ(Line("can_build = nosuch", ScopeOf("ALD", id)), "Can build a ? in " + province.GetName() + "\n");
    EXPECT_EQ(Line(block, ScopeOf("ALD", id), true),
              "Cannot build a " + buildable->GetName() + " in " + province.GetName() + "\n");

    // An owned province without forts stands at fort level 1, an unowned
    // one at 0.
    const int32_t unowned = FirstProvince([](const CProvince& p) { return p.IsLand() && !p.HasOwner(); });
    ASSERT_NE(unowned, 0);
    const CBuilding& granary = *GetBuildingDatabase().GetBuilding("granary");
    ASSERT_EQ(province.GetFortLevel(), 1);
    ASSERT_EQ(Province(unowned).GetFortLevel(), 0);
    // The two forts are made by hand instead of being taken from the database, so the rule is
    // tested on its own, apart from the owner's answer.
    const CBuilding fort2("fort2", 900);
    const CBuilding fort3("fort3", 901);
    // A fort needs the level just below it. At level 1, fort3 lacks the step of level 2, so the
    // step is missing, while fort2 follows directly. At level 0, fort2 itself lacks level 1. The
    // granary is no fort and never misses a step.
    EXPECT_TRUE(CCanBuildTrigger::IsFortStepMissing(fort3, province));
    EXPECT_FALSE(CCanBuildTrigger::IsFortStepMissing(fort2, province));
    EXPECT_TRUE(CCanBuildTrigger::IsFortStepMissing(fort2, Province(unowned)));
    EXPECT_FALSE(CCanBuildTrigger::IsFortStepMissing(granary, Province(unowned)));
}

TEST_F(ProvinceTriggersTest, MercenaryShareWeighsEachArmyByItsSubunits)
{
    // No armies give 0, so the average must not divide by a count of zero subunits.
    EXPECT_EQ(GetArmyMercenaryFraction({}), 0);
    // The province must hold no units yet, since the condition reads the units standing there and
    // other armies would change the share.
    const int32_t id = FirstProvince([](const CProvince& p) { return p.IsLand() && p.GetUnits().empty(); });
    ASSERT_NE(id, 0);
    EXPECT_TRUE(Holds("mercenary_fraction = 0", ScopeOf("ALD", id)));
    EXPECT_FALSE(Holds("mercenary_fraction = 0.001", ScopeOf("ALD", id)));

    // One mercenary in three gives 1000 / 3 = 333 thousandths, the fraction being cut off.
    CUnit& third = MakeUnitOfSubunits(false, "ALD", id, {true, false, false});
    CUnit& none = MakeUnitOfSubunits(false, "ALD", id, {false});
    CUnit& navy = MakeUnitOfSubunits(true, "ALD", id, {true, true});
    CUnit& empty = MakeUnitOfSubunits(false, "ALD", id, {});
    // 333 over three regiments and 0 over one: 999 / 4, below the exact
    // quarter; the fleet and the empty army do not count.
    EXPECT_EQ(GetArmyMercenaryFraction({&third, &none, &navy, &empty}), 249);
    // Both subunits of the fleet are mercenaries, so counting it would give 1000; the expected 0
    // shows that navies are left out even when nothing else is there.
    EXPECT_EQ(GetArmyMercenaryFraction({&navy}), 0);
    EXPECT_EQ(GetArmyMercenaryFraction({&third}), 333);
    // The condition asks for at least its value: 249 thousandths meet 0.249 but fall one short of
    // 250, the exact share of one in four. The rounding of the single army thus decides the
    // outcome.
    EXPECT_TRUE(Holds("mercenary_fraction = 0.249", ScopeOf("ALD", id)));
    EXPECT_FALSE(Holds("mercenary_fraction = 0.25", ScopeOf("ALD", id)));
}

TEST_F(ProvinceTriggersTest, YesNoLinesFollowTheirSense)
{
    const CProvince& province = Province(1);
    const CScope scope = ScopeOf("ALD", 1);
    struct SCase
    {
        const char* block;
        bool negated;
        std::string line;
    };
    // Negating a yes/no condition gives the same line as asking for the opposite value, so "port =
    // yes" negated reads like "port = no". Fixed-point values are shown with one decimal and cut
    // to fit: 50 becomes 50.0 and 12.34 becomes 12.3. Whole-number values have no decimal at all.
    const SCase cases[] = {
        {"port = yes", false, "Have a port in " + province.GetName() + "\n"},
        {"port = yes", true, "Have no port in " + province.GetName() + "\n"},
        {"port = no", false, "Have no port in " + province.GetName() + "\n"},
        {"port = no", true, "Have a port in " + province.GetName() + "\n"},
        {"has_siege = yes", false, "Have a siege in " + province.GetName() + "\n"},
        {"empty = yes", false, province.GetName() + " is empty\n"},
        {"empty = yes", true, province.GetName() + " is not empty\n"},
        {"empty = no", false, province.GetName() + " is not empty\n"},
        {"has_province_flag = Old_Shrine", false, "The province has the flag Old_Shrine\n"},
        {"population = 5", false, "Population is greater than 5\n"},
        {"revolt_risk = 3", true, "Revolt risk is not higher than 3\n"},
        {"civilization_value = 50", false, "Civilization is at least 50.0\n"},
        {"civilization_value = 12.34", true, "Civilization is below 12.3\n"},
        {"mercenary_fraction = 0.5", false, "Mercenary share of the armies here is at least 0.5\n"},
        {"owned_by = WES", false, "Owns " + Tag("WES").GetName() + "\n"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block + std::string(c.negated ? " negated" : ""));
        EXPECT_EQ(Line(c.block, scope, c.negated), c.line);
    }
    // Without a province the yes/no kinds name none.
    EXPECT_EQ(Line("port = yes", ScopeOf("ALD")), "Have a port in ?\n");
}

TEST_F(ProvinceTriggersTest, OwnedByPointsTheComputerPlayerAtWhatItLacks)
{
    const int32_t unowned = FirstProvince([](const CProvince& p) { return p.IsLand() && !p.HasOwner(); });
    ASSERT_NE(unowned, 0);
    // The rows treat province 5 as a foreign one, so its owner must be EAS.
    ASSERT_EQ(Province(5).GetOwner().GetIndex(), Tag("EAS").GetIndex());
    struct SCase
    {
        const char* name;
        std::string block;
        // 0 makes a scope without a province, which must yield no goal.
        int32_t province;
        bool negated;
        std::vector<int32_t> conquest;
        std::vector<int32_t> colonies;
    };
    // The computer player is ALD. Without negation it wants the province when the condition names
    // ALD: by conquest if another country owns it, by colonisation if nobody does, and not at all
    // if it is ALD's already. Negated, "owned_by = EAS" is met by taking province 5 from EAS,
    // whereas "owned_by = WES" is met already. A condition that asks for another country to own
    // the province gives no goal.
    const SCase cases[] = {
        {"another country's province", "owned_by = ALD", 5, false, {5}, {}},
        {"an unowned province", "owned_by = ALD", unowned, false, {}, {unowned}},
        {"its own province", "owned_by = ALD", 1, false, {}, {}},
        {"another country named", "owned_by = EAS", 1, false, {}, {}},
        {"negated, another owner", "owned_by = EAS", 5, true, {5}, {}},
        {"negated, its own name", "owned_by = ALD", 5, true, {}, {}},
        {"negated, not the owner", "owned_by = WES", 5, true, {}, {}},
        {"no province", "owned_by = ALD", 0, false, {}, {}},
        {"this", "owned_by = this", 5, false, {5}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case fills a new strategy, so goals from an earlier row cannot be counted again.
        CAIStrategy strategy;
        strategy.SetOwner(Tag("ALD"));
        ReadConditions(c.block)->CollectAIGoals(strategy, ScopeOf("ALD", c.province), c.negated, 40);
        // Both lists are compared in every case, so a goal that lands in the wrong one fails
        // twice: once as missing and once as unexpected.
        EXPECT_EQ(triggertest::ProvinceGoals(strategy, CAIStrategy::CONQUEST), c.conquest);
        EXPECT_EQ(triggertest::ProvinceGoals(strategy, CAIStrategy::COLONISATION), c.colonies);
    }
}

TEST_F(ProvinceTriggersTest, HasBuildingAsksForAMissingBuilding)
{
    struct SCase
    {
        const char* block;
        bool negated;
        std::vector<std::string> wanted;
    };
    // A goal arises only for a building that is known, asked for and not there yet. The forum
    // stands in province 1 already, the negated temple is not wanted, and the unknown name has no
    // building to ask for.
    const SCase cases[] = {
        {"has_building = temple", false, {"temple"}},
        {"has_building = forum", false, {}},
        {"has_building = temple", true, {}},
        {"has_building = nosuch", false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.block + std::string(c.negated ? " negated" : ""));
        CAIStrategy strategy;
        strategy.SetOwner(Tag("ALD"));
        ReadConditions(c.block)->CollectAIGoals(strategy, ScopeOf("ALD", 1), c.negated, 30);
        std::vector<std::string> wanted;
        for (const CAIStrategyEntry& entry : strategy.GetEntries(CAIStrategy::BUILDINGS)) {
            wanted.push_back(entry.GetBuilding());
            // The goal must also name the scope's province, since the building's key alone would
            // not say where to build.
            EXPECT_EQ(entry.GetProvince(), 1);
        }
        // The whole list is compared, so a duplicate request fails just as a missing one does.
        EXPECT_EQ(wanted, c.wanted);
    }
}
} // namespace

// The conditions on the scope's country's income, its religion's share,
// its tag and how it stands toward another country, in the sample world at
// the start of a new game: how the other country is named and resolved,
// when each test holds, the lines in both senses and what a computer
// player learns from war_with and alliance_with.
#include "game/script/tests/triggerworld.h"

#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/definitions/religion.h"
#include "game/military/war.h"
#include "game/script/economytriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

class EconomyTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    static void Ally(const char* first, const char* second)
    {
        auto alliance = std::make_unique<CAllianceRelation>();
        alliance->SetParties(Tag(first), Tag(second), GetToday());
        alliance->Apply();
        GetDiplomacy().AddRelation(std::move(alliance));
    }
    // A scope of the country whose root is another scope.
    static CScope Below(const char* letters, const CScope& root)
    {
        CScope scope = ScopeOf(letters);
        scope.SetRoot(&root);
        return scope;
    }
    static int32_t Goal(const CAIStrategy& strategy, CAIStrategy::EList list, const char* letters)
    {
        for (const CAIStrategyEntry& entry : strategy.GetEntries(list))
            if (entry.GetCountry() == Tag(letters))
                return entry.GetValue();
        return 0;
    }
};

TEST_F(EconomyTriggersTest, EachKeywordBuildsItsKindAndReadsItsValue)
{
    const auto income = ReadConditions("monthly_income = 12.5");
    EXPECT_EQ(OnlyCondition<CMonthlyIncomeTrigger>(*income).GetValue().GetThousandths(), 12500);
    const auto power = ReadConditions("religion_power = -0.25");
    EXPECT_EQ(OnlyCondition<CReligionPowerTrigger>(*power).GetValue().GetThousandths(), -250);

    const auto tag = ReadConditions("tag = EAS");
    EXPECT_EQ(OnlyCondition<CTagTrigger>(*tag).GetStoredTag(), Tag("EAS"));
    EXPECT_TRUE(OnlyCondition<CWarWithTrigger>(*ReadConditions("war_with = this")).IsThis());
    EXPECT_TRUE(OnlyCondition<CAllianceWithTrigger>(*ReadConditions("alliance_with = from")).IsFrom());
    const auto trade = ReadConditions("trading_with = QQQ");
    EXPECT_EQ(OnlyCondition<CTradingWithTrigger>(*trade).GetStoredTag().GetLetters(), "---");

    const auto neighbour = ReadConditions("neighbour = NOR");
    EXPECT_EQ(OnlyCondition<CNeighbourTrigger>(*neighbour).GetStoredTag(), Tag("NOR"));
    EXPECT_TRUE(OnlyCondition<CNeighbourTrigger>(*ReadConditions("neighbour = this")).IsThis());
    // The neighbour kind knows no "from": the word is letters no country has.
    const auto from = ReadConditions("neighbour = from");
    const auto& fromNode = OnlyCondition<CNeighbourTrigger>(*from);
    EXPECT_FALSE(fromNode.IsFrom());
    EXPECT_EQ(fromNode.GetStoredTag().GetIndex(), 0);
    EXPECT_TRUE(m_log->lines.empty());
}

TEST_F(EconomyTriggersTest, MonthlyIncomeIsAtLeastTheValue)
{
    Country("ALD").SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(12500));
    EXPECT_TRUE(Holds("monthly_income = 12.5", ScopeOf("ALD")));
    EXPECT_TRUE(Holds("monthly_income = 12.499", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("monthly_income = 12.501", ScopeOf("ALD")));
    // A negative income against a negative bound.
    Country("ALD").SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(-3000));
    EXPECT_FALSE(Holds("monthly_income = 0", ScopeOf("ALD")));
    EXPECT_TRUE(Holds("monthly_income = -3", ScopeOf("ALD")));
    // The largest incomes compare without overflow.
    Country("ALD").SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(INT32_MAX));
    EXPECT_TRUE(Holds("monthly_income = 2000000", ScopeOf("ALD")));

    // A scope without a country reads the null country's income.
    CCountry& none = *CCountryTag().GetCountry();
    none.SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(-1));
    EXPECT_FALSE(Holds("monthly_income = 0", ScopeOf(nullptr)));
    none.SetEstimatedMonthlyIncome(CFixedPoint());
    EXPECT_TRUE(Holds("monthly_income = 0", ScopeOf(nullptr)));
    // A tag outside the country table has no income at all.
    CScope stray(1);
    stray.SetThis(CCountryTag("ZZZ", 9999));
    EXPECT_FALSE(Holds("monthly_income = -5", stray));
}

TEST_F(EconomyTriggersTest, ReligionPowerNeedsARealCountry)
{
    CReligion& religion = const_cast<CReligion&>(Country("ALD").GetReligion());
    religion.SetShare(CFixedPoint::FromThousandths(250));
    EXPECT_TRUE(Holds("religion_power = 0.25", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("religion_power = 0.251", ScopeOf("ALD")));
    religion.SetShare(CFixedPoint());
    EXPECT_TRUE(Holds("religion_power = 0", ScopeOf("ALD")));
    EXPECT_TRUE(Holds("religion_power = -1", ScopeOf("ALD")));

    // No country, and the null country by its letters: false whatever the
    // value.
    EXPECT_FALSE(Holds("religion_power = -1", ScopeOf(nullptr)));
    CScope null(1);
    null.SetThis(CCountryTag("XXX", Tag("ALD").GetIndex()));
    EXPECT_FALSE(Holds("religion_power = -1", null));
    // A province of Aldmoor's does not stand in for the country.
    ASSERT_EQ(Province(1).GetOwner(), Tag("ALD"));
    EXPECT_FALSE(Holds("religion_power = -1", ScopeOf(nullptr, 1)));
}

TEST_F(EconomyTriggersTest, TagComparesTheScopesOwnTag)
{
    EXPECT_TRUE(Holds("tag = ALD", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("tag = EAS", ScopeOf("ALD")));
    // Letters no country has hold exactly where the scope has no country.
    EXPECT_TRUE(Holds("tag = QQQ", ScopeOf(nullptr)));
    EXPECT_FALSE(Holds("tag = QQQ", ScopeOf("ALD")));
    // The scope's own tag only: Aldmoor's province is not Aldmoor.
    EXPECT_FALSE(Holds("tag = ALD", ScopeOf(nullptr, 1)));

    // "this" is the root's own tag.
    EXPECT_TRUE(Holds("tag = this", ScopeOf("ALD")));
    const CScope root = ScopeOf("EAS");
    EXPECT_TRUE(Holds("tag = this", Below("EAS", root)));
    EXPECT_FALSE(Holds("tag = this", Below("ALD", root)));
    // A root without a tag but with Aldmoor's province: "---" on both sides
    // compare equal, Aldmoor is not meant.
    const CScope provinceRoot = ScopeOf(nullptr, 1);
    EXPECT_FALSE(Holds("tag = this", Below("ALD", provinceRoot)));
    CScope bare = ScopeOf(nullptr);
    bare.SetRoot(&provinceRoot);
    EXPECT_TRUE(Holds("tag = this", bare));

    // "from" is the root's from-country, not the scope's.
    CScope fromRoot = ScopeOf("NOR");
    fromRoot.SetFrom(Tag("EAS"));
    CScope inner = Below("EAS", fromRoot);
    inner.SetFrom(Tag("NOR"));
    EXPECT_TRUE(Holds("tag = from", inner));
    EXPECT_EQ(Line("tag = from", inner, false), "Is " + Tag("EAS").GetName() + "\n");
    EXPECT_EQ(Line("tag = from", inner, true), "Is not " + Tag("EAS").GetName() + "\n");
}

TEST_F(EconomyTriggersTest, NeighbourReadsTheNamedCountrysBorders)
{
    // A pair that borders and one that does not, from the sample map.
    const char* const countries[] = {"ALD", "EAS", "NOR", "RED", "WES"};
    const char* near = nullptr;
    const char* far = nullptr;
    for (const char* other : countries) {
        if (other == std::string("ALD"))
            continue;
        if (Country(other).IsNeighbour(Tag("ALD")))
            near = near != nullptr ? near : other;
        else
            far = far != nullptr ? far : other;
    }
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(Holds(std::string("neighbour = ") + near, ScopeOf("ALD")));
    EXPECT_FALSE(Holds(std::string("neighbour = ") + far, ScopeOf("ALD")));
    EXPECT_FALSE(Holds("neighbour = QQQ", ScopeOf("ALD")));

    // "this" is the root's own tag: the country named is the root, the
    // country tested the scope.
    const CScope root = ScopeOf(near);
    EXPECT_TRUE(Holds("neighbour = this", Below("ALD", root)));
    EXPECT_EQ(Line("neighbour = this", Below("ALD", root), false),
              "Is a neighbour of " + Tag(near).GetName() + "\n");
    EXPECT_EQ(Line("neighbour = this", Below("ALD", root), true), "Is no neighbour of " + Tag(near).GetName() + "\n");
    // A root with only a province names "---", which borders nobody.
    const CScope provinceRoot = ScopeOf(nullptr, Country(near).GetCapital());
    EXPECT_FALSE(Holds("neighbour = this", Below("ALD", provinceRoot)));
}

TEST_F(EconomyTriggersTest, WarWithFollowsTheWarsAndTheRuleForRebels)
{
    EXPECT_FALSE(Holds("war_with = EAS", ScopeOf("ALD")));
    {
        CWar war;
        war.AddAttacker(Tag("ALD"));
        war.AddDefender(Tag("EAS"));
        ASSERT_TRUE(Country("ALD").GetRelation(Tag("EAS")).IsAtWar());
        EXPECT_TRUE(Holds("war_with = EAS", ScopeOf("ALD")));
        EXPECT_TRUE(Holds("war_with = ALD", ScopeOf("EAS")));
        EXPECT_FALSE(Holds("war_with = NOR", ScopeOf("ALD")));

        // "this" is the root's country with its fallbacks: a root with only
        // Aldmoor's province means Aldmoor.
        ASSERT_EQ(Province(1).GetOwner(), Tag("ALD"));
        const CScope provinceRoot = ScopeOf(nullptr, 1);
        EXPECT_TRUE(Holds("war_with = this", Below("EAS", provinceRoot)));
        EXPECT_EQ(Line("war_with = this", Below("EAS", provinceRoot), false),
                  "Is at war with " + Tag("ALD").GetName() + "\n");
        // "from" is the root's from-country.
        CScope fromRoot = ScopeOf("NOR");
        fromRoot.SetFrom(Tag("EAS"));
        EXPECT_TRUE(Holds("war_with = from", Below("ALD", fromRoot)));
    }
    // The war's end takes it out of the records.
    EXPECT_FALSE(Holds("war_with = EAS", ScopeOf("ALD")));

    // Against the rebels and the barbarians always, against itself never.
    EXPECT_TRUE(Holds("war_with = REB", ScopeOf("ALD")));
    EXPECT_TRUE(Holds("war_with = BAR", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("war_with = ALD", ScopeOf("ALD")));
    EXPECT_EQ(Line("war_with = REB", ScopeOf("ALD"), true), "Is at peace with " + Tag("REB").GetName() + "\n");
    // A tag outside the country table is at war with nobody.
    CScope stray(1);
    stray.SetThis(CCountryTag("ZZZ", 9999));
    EXPECT_FALSE(Holds("war_with = REB", stray));
}

TEST_F(EconomyTriggersTest, AllianceAndTradeReadTheRelationRecord)
{
    // The sample history allies Aldmoor and Eastfold; Northreach and
    // Westmere become allies here.
    EXPECT_FALSE(Holds("alliance_with = WES", ScopeOf("NOR")));
    Ally("NOR", "WES");
    EXPECT_TRUE(Holds("alliance_with = WES", ScopeOf("NOR")));
    EXPECT_TRUE(Holds("alliance_with = NOR", ScopeOf("WES")));
    EXPECT_TRUE(Holds("alliance_with = EAS", ScopeOf("ALD")));
    EXPECT_TRUE(Holds("alliance_with = ALD", ScopeOf("EAS")));
    EXPECT_FALSE(Holds("alliance_with = NOR", ScopeOf("ALD")));
    const CScope provinceRoot = ScopeOf(nullptr, 1);
    EXPECT_TRUE(Holds("alliance_with = this", Below("EAS", provinceRoot)));

    EXPECT_FALSE(Holds("trading_with = NOR", ScopeOf("ALD")));
    Country("ALD").GetRelation(Tag("NOR")).SetTrading(true);
    EXPECT_TRUE(Holds("trading_with = NOR", ScopeOf("ALD")));
    // The record is the scope's country's own.
    EXPECT_FALSE(Holds("trading_with = ALD", ScopeOf("NOR")));
    CScope fromRoot = ScopeOf("EAS");
    fromRoot.SetFrom(Tag("NOR"));
    EXPECT_TRUE(Holds("trading_with = from", Below("ALD", fromRoot)));

    const std::string eastfold = Tag("EAS").GetName();
    EXPECT_EQ(Line("alliance_with = EAS", ScopeOf("ALD"), false), "Has an alliance with " + eastfold + "\n");
    EXPECT_EQ(Line("alliance_with = EAS", ScopeOf("ALD"), true), "Has no alliance with " + eastfold + "\n");
    EXPECT_EQ(Line("trading_with = EAS", ScopeOf("ALD"), false), "Trades with " + eastfold + "\n");
    EXPECT_EQ(Line("trading_with = EAS", ScopeOf("ALD"), true), "Does not trade with " + eastfold + "\n");
}

TEST_F(EconomyTriggersTest, IncomeAndReligionLinesShowOneDecimalAndTheMoneySign)
{
    const CScope scope = ScopeOf("ALD");
    EXPECT_EQ(Line("monthly_income = 12.55", scope, false), "Monthly income is at least 12.6\xA4\n");
    EXPECT_EQ(Line("monthly_income = -3", scope, true), "Monthly income is below -3.0\xA4\n");
    EXPECT_EQ(Line("religion_power = 0.2", scope, false),
              "The state religion's share of the world is at least 0.2\xA4\n");
    EXPECT_EQ(Line("religion_power = 0.2", scope, true), "The state religion's share of the world is below 0.2\xA4\n");

    // At the top level the mark follows the negated wording.
    Country("ALD").SetEstimatedMonthlyIncome(CFixedPoint::FromThousandths(5000));
    const auto block = ReadConditions("monthly_income = 4 not = { monthly_income = 4 }");
    EXPECT_EQ(block->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + "Monthly income is at least 4.0\xA4\n" + TRIGGER_UNMET_MARK +
                  "Monthly income is below 4.0\xA4\n");
}

TEST_F(EconomyTriggersTest, WarWithNamesTheOtherSideAsAFoe)
{
    CAIStrategy strategy;
    strategy.SetOwner(Tag("ALD"));
    // The scope is the player's own country: the named one is the foe.
    ReadConditions("war_with = EAS")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 30);
    EXPECT_EQ(Goal(strategy, CAIStrategy::HOSTILITY, "EAS"), 30);
    // The named one is the player's: the scope's country is the foe,
    // whoever the root is.
    const CScope provinceRoot = ScopeOf(nullptr, 1);
    ReadConditions("war_with = this")->CollectAIGoals(strategy, Below("NOR", provinceRoot), false, 20);
    EXPECT_EQ(Goal(strategy, CAIStrategy::HOSTILITY, "NOR"), 20);
    // Neither side is the player's; "not at war" asks for nothing.
    ReadConditions("war_with = WES")->CollectAIGoals(strategy, ScopeOf("RED"), false, 20);
    ReadConditions("not = { war_with = RED }")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 40);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::HOSTILITY).size(), 2u);
    EXPECT_TRUE(strategy.GetEntries(CAIStrategy::FRIENDS).empty());
    // A not inside a not asks again.
    ReadConditions("not = { not = { war_with = RED } }")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 40);
    EXPECT_EQ(Goal(strategy, CAIStrategy::HOSTILITY, "RED"), 40);
}

TEST_F(EconomyTriggersTest, AllianceWithBefriendsOrUnderNotOpposes)
{
    CAIStrategy strategy;
    strategy.SetOwner(Tag("ALD"));
    ReadConditions("alliance_with = EAS")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 30);
    EXPECT_EQ(Goal(strategy, CAIStrategy::FRIENDS, "EAS"), 30);
    // A lowered hostility toward a country not listed adds nothing.
    EXPECT_TRUE(strategy.GetEntries(CAIStrategy::HOSTILITY).empty());

    // Under not: the friendship goal falls and a hostility goal rises by
    // the same weight.
    ReadConditions("not = { alliance_with = EAS }")->CollectAIGoals(strategy, ScopeOf("ALD"), false, 10);
    EXPECT_EQ(Goal(strategy, CAIStrategy::FRIENDS, "EAS"), 20);
    EXPECT_EQ(Goal(strategy, CAIStrategy::HOSTILITY, "EAS"), 10);
    // Wanted again, the hostility goal falls back and goes.
    ReadConditions("alliance_with = ALD")->CollectAIGoals(strategy, ScopeOf("EAS"), false, 10);
    EXPECT_EQ(Goal(strategy, CAIStrategy::FRIENDS, "EAS"), 30);
    EXPECT_EQ(Goal(strategy, CAIStrategy::HOSTILITY, "EAS"), 0);

    // Neither side is the player's.
    ReadConditions("alliance_with = WES")->CollectAIGoals(strategy, ScopeOf("RED"), false, 50);
    EXPECT_EQ(strategy.GetEntries(CAIStrategy::FRIENDS).size(), 1u);
    EXPECT_TRUE(strategy.GetEntries(CAIStrategy::HOSTILITY).empty());
}
} // namespace

// The effects on a province's values and population: what each keyword
// changes and how the province's ranges clamp it, the share of the whole
// population the fraction effects move, the siege result kept within 0 to 14,
// province 0 never touched, and each kind's tooltip line.
#include "engine/platform/log.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/military/siegecombat.h"
#include "game/script/provincevalueeffects.h"
#include "game/script/tests/effectsupport.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;

// Citizens, freedmen, slaves, civilization value and barbarian power, in
// thousandths.
using TValues = std::array<int32_t, 5>;

// Every test here follows one path: put a province into a known state, read a line of script into
// an effect block, run or describe the block in a scope, then compare. The world is shared by all
// the cases within a test, so each case has to set the state it depends on.
class ProvinceValueEffectsTest : public EffectWorldTest
{
protected:
    // Must not be 0, since the effects leave province 0 alone and the expected changes would not
    // appear.
    static constexpr int32_t PROVINCE = 6;

    void SetUp() override
    {
        EffectWorldTest::SetUp();
        // Every variable of every line, and each key's own name, so a line
        // shows which key it took.
        std::string rows = "GAIN;gain;\nLOSE;lose;\nSIEGE_MINOR;minor;\nSIEGE_AVERAGE;average;\nSIEGE_MAJOR;major;\n"
                           "CHANGE_SIEGE;siege of $WHERE$: $SIZE$;\n";
        // Each row's text begins with its own key, so an expected line starting with CIV_VALUE
        // proves which key was looked up. These five keys also take $PERC$; the rows below leave
        // it out.
        for (const char* key : {"CIV_VALUE", "BARBARIAN_POWER_EFFECT", "CITIZENS_EFFECT", "FREEMEN_EFFECT",
                                "SLAVES_EFFECT"})
            rows += std::string(key) + ";" + key + " $VALUE$ $PERC$ $DIRECTION$ $WHERE$;\n";
        // Population counts whole people, so its VALUE is shown without decimals.
        rows += "CITYSIZE;CITYSIZE $VALUE$ $DIRECTION$ $WHERE$;\n";
        // The fraction keys spell FREEDMEN with its D, unlike FREEMEN_EFFECT above. Both spellings
        // have to match what the effects look up.
        for (const char* key : {"CITIZENS_FRACTION_EFFECT", "FREEDMEN_FRACTION_EFFECT", "SLAVES_FRACTION_EFFECT"})
            rows += std::string(key) + ";" + key + " $VALUE$ $DIRECTION$ $WHERE$;\n";
        modifiertest::InstallTexts(rows);
    }

    // Takes the values in TValues order: indices 0 to 2 are the population classes, 3 is the
    // civilization value and 4 the barbarian power.
    static void SetValues(CProvince& province, const TValues& values)
    {
        for (int32_t i = 0; i < 3; ++i)
            province.SetPopulation(i, CFixedPoint::FromThousandths(values[static_cast<size_t>(i)]));
        // Refreshed once, after all three classes are in place, so the text is not built from a
        // half-set population.
        province.RefreshPopulationText();
        province.SetCivilizationValue(CFixedPoint::FromThousandths(values[3]));
        province.SetBarbarianPower(CFixedPoint::FromThousandths(values[4]));
    }
    // Reads back all five values in the order SetValues writes them, so a case also fails when an
    // effect touches a value other than its own.
    static TValues GetValues(const CProvince& province)
    {
        return {province.GetPopulation(0).GetThousandths(), province.GetPopulation(1).GetThousandths(),
                province.GetPopulation(2).GetThousandths(), province.GetCivilizationValue().GetThousandths(),
                province.GetBarbarianPower().GetThousandths()};
    }
    // A siege of the province with the result.
    static std::shared_ptr<CSiegeCombat> Besiege(CProvince& province, int32_t result)
    {
        // A new siege starts at result 0, so adding the result once sets it. The province and the
        // caller share ownership, which lets a test read the result through its own pointer.
        auto siege = std::make_shared<CSiegeCombat>(province.GetId());
        siege->AddToResult(result);
        province.SetSiege(siege);
        return siege;
    }
};

// The script text is in whole units and the values in thousandths: "citizens = 1.5" turns 4000
// into 5500.
struct SValueCase
{
    const char* text;
    TValues before;
    TValues after;
};

TEST_F(ProvinceValueEffectsTest, EachKeywordChangesItsValueWithinTheProvincesRanges)
{
    // The bounds show where a sum overshoots: 20 + 150 gives 100 for civilization, 1 - 3 gives 0
    // for barbarian power, and 1 + 99999 slaves gives 99999. For population the total moves first
    // and is then shared out: 10 - 5 leaves 5, split into 2, 2 and 1.
    const SValueCase cases[] = {
        {"civilization_value = 5", {0, 0, 0, 20000, 0}, {0, 0, 0, 25000, 0}},
        {"civilization_value = 150", {0, 0, 0, 20000, 0}, {0, 0, 0, 100000, 0}},
        {"civilization_value = -50", {0, 0, 0, 20000, 0}, {0, 0, 0, 0, 0}},
        {"civilization_value = 0.125", {0, 0, 0, 20000, 0}, {0, 0, 0, 20125, 0}},
        {"barbarian_power = 2.5", {0, 0, 0, 0, 1000}, {0, 0, 0, 0, 3500}},
        {"barbarian_power = -3", {0, 0, 0, 0, 1000}, {0, 0, 0, 0, 0}},
        // No upper bound.
        {"barbarian_power = 500000", {0, 0, 0, 0, 1000}, {0, 0, 0, 0, 500001000}},
        // The new total is spread 40, 40 and 20 per cent, as before.
        {"population = 2", {4000, 4000, 2000, 0, 0}, {4800, 4800, 2400, 0, 0}},
        {"population = -5", {4000, 4000, 2000, 0, 0}, {2000, 2000, 1000, 0, 0}},
        {"population = -50", {4000, 4000, 2000, 0, 0}, {0, 0, 0, 0, 0}},
        // A whole number: the decimals are dropped.
        {"population = 2.9", {4000, 4000, 2000, 0, 0}, {4800, 4800, 2400, 0, 0}},
        {"citizens = 1.5", {4000, 1000, 0, 0, 0}, {5500, 1000, 0, 0, 0}},
        {"freedmen = -0.5", {4000, 200, 0, 0, 0}, {4000, 0, 0, 0, 0}},
        {"slaves = -0.25", {0, 0, 1000, 0, 0}, {0, 0, 750, 0, 0}},
        {"slaves = 99999", {0, 0, 1000, 0, 0}, {0, 0, 99999000, 0, 0}},
        // A target word reads no amount.
        {"slaves = this", {0, 0, 1000, 0, 0}, {0, 0, 1000, 0, 0}},
        {"citizens = from", {1000, 0, 0, 0, 0}, {1000, 0, 0, 0, 0}},
        {"freedmen = civil_war_faction", {0, 1000, 0, 0, 0}, {0, 1000, 0, 0, 0}},
    };
    for (const SValueCase& entry : cases) {
        CProvince& province = Province(PROVINCE);
        // Set afresh on every pass, because the case before has already changed this same
        // province.
        SetValues(province, entry.before);
        CScope scope = ScopeOf("ALD", PROVINCE);
        ReadEffects(entry.text)->Execute(scope);
        EXPECT_EQ(GetValues(province), entry.after) << entry.text;
    }
}

TEST_F(ProvinceValueEffectsTest, AFractionIsAShareOfTheWholePopulationNotOfTheClass)
{
    // The first case tells the two readings apart: 0.25 of all 8 people is 2, so 4 citizens become
    // 6, where a quarter of the citizens alone would give 5. The last case moves 1000 x 299997
    // people, which in thousandths is far beyond 32 bits, so the product has to be held wider
    // until it is clamped.
    const SValueCase cases[] = {
        {"citizens_fraction = 0.25", {4000, 2000, 2000, 0, 0}, {6000, 2000, 2000, 0, 0}},
        {"citizens_fraction = 0.25", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {"slaves_fraction = 0.1", {10000, 5000, 5000, 0, 0}, {10000, 5000, 7000, 0, 0}},
        {"slaves_fraction = -0.5", {10000, 5000, 5000, 0, 0}, {10000, 5000, 0, 0, 0}},
        {"freedmen_fraction = -0.1", {10000, 5000, 5000, 0, 0}, {10000, 3000, 5000, 0, 0}},
        // 0.333 x 10.000 = 3.330; the product is truncated toward zero:
        // -0.001 x 0.999 moves nothing.
        {"freedmen_fraction = 0.333", {5000, 5000, 0, 0, 0}, {5000, 8330, 0, 0, 0}},
        {"citizens_fraction = -0.001", {999, 0, 0, 0, 0}, {999, 0, 0, 0, 0}},
        // A large share of a large province stays within the class's range.
        {"citizens_fraction = 1000", {99999000, 99999000, 99999000, 0, 0}, {99999000, 99999000, 99999000, 0, 0}},
    };
    for (const SValueCase& entry : cases) {
        CProvince& province = Province(PROVINCE);
        SetValues(province, entry.before);
        // No country is given: the fraction effects need only the scope's province.
        CScope scope = ScopeOf(nullptr, PROVINCE);
        ReadEffects(entry.text)->Execute(scope);
        EXPECT_EQ(GetValues(province), entry.after) << entry.text;
    }
}

TEST_F(ProvinceValueEffectsTest, TheSiegeResultStaysWithinZeroAndFourteen)
{
    struct SSiegeCase
    {
        const char* text;
        int32_t before;
        int32_t after;
    };
    // Worked through: 12 + 3 is 15 and stops at 14, 12 - 20 stops at 0, and 2.9 loses its
    // decimals, so 5 becomes 7. A target word counts as 0.
    const SSiegeCase cases[] = {
        {"change_siege = 3", 12, 14},  {"change_siege = 1", 5, 6},    {"change_siege = -20", 12, 0},
        {"change_siege = -2", 5, 3},   {"change_siege = 2.9", 5, 7},  {"change_siege = this", 5, 5},
        {"change_siege = 100", 0, 14}, {"change_siege = 0", 14, 14},
    };
    for (const SSiegeCase& entry : cases) {
        CProvince& province = Province(PROVINCE);
        const std::shared_ptr<CSiegeCombat> siege = Besiege(province, entry.before);
        CScope scope = ScopeOf(nullptr, PROVINCE);
        ReadEffects(entry.text)->Execute(scope);
        EXPECT_EQ(siege->GetResult(), entry.after) << entry.text;
        // Ends the siege after each case. The checks after the loop rely on the last one being
        // gone too.
        province.SetSiege(nullptr);
    }
    // Without a siege nothing happens and nothing is described.
    CScope scope = ScopeOf(nullptr, PROVINCE);
    const auto block = ReadEffects("change_siege = 3");
    block->Execute(scope);
    EXPECT_FALSE(Province(PROVINCE).HasSiege());
    EXPECT_EQ(block->GetDescription(scope), "");
}

TEST_F(ProvinceValueEffectsTest, TheSiegeLineNamesTheSizeOfTheChange)
{
    struct SSizeCase
    {
        const char* text;
        const char* size;
    };
    // The size follows the signed amount, not its magnitude: -3 reads as minor, just like 1, while
    // 3 is major.
    const SSizeCase cases[] = {
        {"change_siege = -3", "minor"}, {"change_siege = 1", "minor"}, {"change_siege = 2", "average"},
        // From 4 on SIZE is left unbound, as the renderer shows.
        {"change_siege = 3", "major"},  {"change_siege = 4", "NO_TEXT_FOR_KEY SIZE"},
        {"change_siege = 10", "NO_TEXT_FOR_KEY SIZE"},
    };
    // The line is empty without a siege. One siege serves all the cases, since they only describe
    // and never execute.
    Besiege(Province(PROVINCE), 5);
    // ALD is the local player, so the EAS scope below is another country's, the case in which the
    // other kinds of effect put the country's name first.
    GetGameState()->SetController(Tag("ALD"), CGameState::CONTROLLER_LOCAL_HUMAN);
    for (const SSizeCase& entry : cases) {
        // No country prefix, even for another country.
        CScope scope = ScopeOf("EAS", PROVINCE);
        EXPECT_EQ(ReadEffects(entry.text)->GetDescription(scope),
                  "siege of " + Province(PROVINCE).GetName() + ": " + entry.size)
            << entry.text;
    }
    Province(PROVINCE).SetSiege(nullptr);
}

TEST_F(ProvinceValueEffectsTest, ProvinceZeroIsNeverChanged)
{
    // One effect of each of the ten keywords, every amount large enough to show if it were
    // applied.
    const char* const every =
        "civilization_value = 5 barbarian_power = 5 population = 5 citizens = 5 freedmen = 5 slaves = 5 "
        "citizens_fraction = 0.5 freedmen_fraction = 0.5 slaves_fraction = 0.5 change_siege = 5";
    CProvince& zero = *FindProvince(0);
    // Nonzero values, so that a change in either direction would be seen.
    SetValues(zero, {1000, 1000, 1000, 1000, 1000});
    const std::shared_ptr<CSiegeCombat> siege = Besiege(zero, 1);
    const auto block = ReadEffects(every);
    // Without this check a keyword that failed to read would leave nothing to run, and the test
    // would pass without having tried it.
    ASSERT_EQ(block->GetChildren().size(), 10u);
    // A scope without a province, and one that names province 0 itself.
    CScope none = ScopeOf("ALD");
    block->Execute(none);
    CScope named = ScopeOf("ALD");
    // Here the scope does have a province, so only the province's number can stop the effects.
    named.SetProvince(&zero);
    block->Execute(named);
    EXPECT_EQ(GetValues(zero), (TValues{1000, 1000, 1000, 1000, 1000}));
    EXPECT_EQ(siege->GetResult(), 1);
    zero.SetSiege(nullptr);
}

struct SLineCase
{
    const char* text;
    const char* line;
};

TEST_F(ProvinceValueEffectsTest, EachAmountKindDescribesItselfWithItsOwnKey)
{
    // PERC is the amount less 1, as a percentage: 5 gives +400.0%, 0.9 gives -10.0% and 0 gives
    // -100.0%. Colour and direction follow the sign of the amount instead, so 0.9 is green and a
    // gain despite its negative percentage. VALUE drops the sign, and zero is yellow and counts as
    // a gain.
    const SLineCase cases[] = {
        {"civilization_value = 5", "CIV_VALUE \xA7G" "5.00\xA7W \xA7G+400.0%\xA7W gain"},
        {"barbarian_power = -2", "BARBARIAN_POWER_EFFECT \xA7R" "2.00\xA7W \xA7R-300.0%\xA7W lose"},
        {"citizens = 1.1", "CITIZENS_EFFECT \xA7G" "1.10\xA7W \xA7G+10.0%\xA7W gain"},
        // The freedmen key is written without its D.
        {"freedmen = 0.9", "FREEMEN_EFFECT \xA7G" "0.90\xA7W \xA7G-10.0%\xA7W gain"},
        {"slaves = this", "SLAVES_EFFECT \xA7Y" "0.00\xA7W \xA7Y-100.0%\xA7W gain"},
        {"population = -2", "CITYSIZE \xA7R" "2\xA7W lose"},
        {"population = 0", "CITYSIZE \xA7Y" "0\xA7W gain"},
    };
    // The WHERE part ends every line and depends on the world's province name, so it is added here
    // and not repeated in the cases.
    const std::string where = " \xA7Y" + Province(PROVINCE).GetName() + "\xA7W";
    GetGameState()->SetController(Tag("ALD"), CGameState::CONTROLLER_LOCAL_HUMAN);
    for (const SLineCase& entry : cases) {
        const auto block = ReadEffects(entry.text);
        CScope own = ScopeOf("ALD", PROVINCE);
        EXPECT_EQ(block->GetDescription(own), entry.line + where) << entry.text;
        // For a country other than the player's, the same line follows that country's name in
        // yellow and a colon.
        CScope other = ScopeOf("EAS", PROVINCE);
        EXPECT_EQ(block->GetDescription(other), "\xA7Y" + Tag("EAS").GetName() + "\xA7W: " + entry.line + where)
            << entry.text;
    }
}

TEST_F(ProvinceValueEffectsTest, AFractionDescribesThePeopleItMoves)
{
    struct SFractionLine
    {
        const char* text;
        TValues before;
        const char* line;
    };
    // The number is the computed share before the class's range cuts it: -0.5 of 20 people shows
    // 10.00 although there are only 5 slaves to lose. The colour comes from the unrounded share,
    // so 0.001 of one person is green while its two decimals show 0.00.
    const SFractionLine cases[] = {
        {"citizens_fraction = 0.25", {4000, 2000, 2000, 0, 0}, "CITIZENS_FRACTION_EFFECT \xA7G" "2.00\xA7W gain"},
        // Nobody to move: yellow, and a gain.
        {"citizens_fraction = 0.25", {0, 0, 0, 0, 0}, "CITIZENS_FRACTION_EFFECT \xA7Y" "0.00\xA7W gain"},
        {"slaves_fraction = -0.5", {10000, 5000, 5000, 0, 0}, "SLAVES_FRACTION_EFFECT \xA7R" "10.00\xA7W lose"},
        // Less than a thousandth of a person truncates to no change.
        {"freedmen_fraction = -0.001", {999, 0, 0, 0, 0}, "FREEDMEN_FRACTION_EFFECT \xA7Y" "0.00\xA7W gain"},
        {"freedmen_fraction = 0.001", {1000, 0, 0, 0, 0}, "FREEDMEN_FRACTION_EFFECT \xA7G" "0.00\xA7W gain"},
        {"freedmen_fraction = 0.333", {5000, 5000, 0, 0, 0}, "FREEDMEN_FRACTION_EFFECT \xA7G" "3.33\xA7W gain"},
    };
    const std::string where = " \xA7Y" + Province(PROVINCE).GetName() + "\xA7W";
    GetGameState()->SetController(Tag("ALD"), CGameState::CONTROLLER_LOCAL_HUMAN);
    for (const SFractionLine& entry : cases) {
        // The line depends on the population at the time it is described, so this has to come
        // before GetDescription.
        SetValues(Province(PROVINCE), entry.before);
        const auto block = ReadEffects(entry.text);
        CScope own = ScopeOf("ALD", PROVINCE);
        EXPECT_EQ(block->GetDescription(own), entry.line + where) << entry.text;
        CScope other = ScopeOf("EAS", PROVINCE);
        EXPECT_EQ(block->GetDescription(other), "\xA7Y" + Tag("EAS").GetName() + "\xA7W: " + entry.line + where)
            << entry.text;
        // Describing changes nothing.
        EXPECT_EQ(GetValues(Province(PROVINCE)), entry.before) << entry.text;
    }
}

TEST_F(ProvinceValueEffectsTest, AmountsAreReadWithTheirSign)
{
    struct SReadCase
    {
        const char* text;
        int32_t amount;
    };
    // Amounts are kept in thousandths, even for the whole-number keywords: population -3 is -3000.
    // Dropping decimals goes toward zero, so a siege change of -0.5 becomes 0 and not -1.
    const SReadCase cases[] = {
        {"slaves_fraction = -0.1", -100}, {"freedmen = -0.250", -250}, {"civilization_value = 1.5", 1500},
        {"citizens = -2", -2000},         {"population = -3", -3000},  {"change_siege = -0.5", 0},
        {"barbarian_power = this", 0},
    };
    for (const SReadCase& entry : cases) {
        const auto block = ReadEffects(entry.text);
        EXPECT_EQ(OnlyEffect<CProvinceValueEffect>(*block).GetAmount(), entry.amount) << entry.text;
    }
}

// The shipped tables, not the test's texts: every line of the family finds
// its key and fills every variable its text names.
class ProvinceValueTextsTest : public triggertest::TriggerWorldTest
{
};

TEST_F(ProvinceValueTextsTest, TheShippedTablesHoldEveryLineOfTheFamily)
{
    CProvince& province = Province(6);
    // With 12 people in all, each fraction effect has a share to describe.
    for (int32_t i = 0; i < 3; ++i)
        province.SetPopulation(i, CFixedPoint::FromThousandths(4000));
    // Needed for the change_siege effects, whose description is empty without a siege.
    province.SetSiege(std::make_shared<CSiegeCombat>(6));
    // The three siege changes cover minor, average and major. An amount of 4 or more would leave
    // SIZE unbound and fail the search for NO_TEXT_FOR_KEY below.
    const char* const every =
        "civilization_value = 5 barbarian_power = 5 population = 5 citizens = 5 freedmen = 5 slaves = 5 "
        "citizens_fraction = 0.5 freedmen_fraction = 0.5 slaves_fraction = 0.5 change_siege = 1 change_siege = 2 "
        "change_siege = 3";
    const auto block = ReadEffects(every);
    // Each effect is described by itself, so a failure prints the one line that is at fault.
    for (const std::unique_ptr<CEffect>& node : block->GetChildren()) {
        CScope scope = ScopeOf("ALD", 6);
        // Cleared before each description, so the warnings checked below belong to this line and
        // not to the reading or an earlier effect.
        m_log->lines.clear();
        const std::string line = node->GetDescription(scope);
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find("NO_TEXT_FOR_KEY"), std::string::npos) << line;
        // A dollar sign left in the line means a variable was never replaced.
        EXPECT_EQ(line.find('$'), std::string::npos) << line;
        for (const auto& [channel, text] : m_log->lines)
            EXPECT_NE(channel, LOG_TEXT_WARNINGS) << text;
    }
    province.SetSiege(nullptr);
}
} // namespace

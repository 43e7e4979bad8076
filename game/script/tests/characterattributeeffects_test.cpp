// The effects on a character's numbers: what each keyword changes and the
// ranges his setters keep, the whole part the attributes and family prestige
// take, where his holdings go, the null character (and the null family) left
// alone, and each kind's tooltip line.
#include "engine/platform/log.h"
#include "game/character/family.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/script/characterattributeeffects.h"
#include "game/script/tests/effectsupport.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;

// The modifier kind of a character's health.
constexpr int32_t HEALTH_KIND = 114;

// Each row pairs a script keyword with the text key of its tooltip line. SetUp builds its texts
// from the second column and the tests build their scripts from the first, so a new amount keyword
// needs a row here to be covered. "holdings" stays out because it names a province instead of an
// amount, and the tests treat it apart.
const char* const AMOUNT_KEYS[][2] = {
    {"change_martial", "MARTIALEFFECT"},   {"change_charisma", "CHARISMAEFFECT"}, {"change_finesse", "FINESSEEFFECT"},
    {"wealth", "WEALTH_EFFECT"},           {"loyalty", "LOYALTY_EFFECT"},         {"popularity", "POPULARITY_EFFECT"},
    {"prominence", "PROMINENCE_EFFECT"},   {"corruption", "CORRUPTION_EFFECT"},   {"health", "HEALTH_EFFECT"},
    {"family_prestige", "FAM_PRESTIGE_EFFECT"},
};

// Replaces the texts of the family with rows of its own, so the expected lines below depend on the
// effects and not on the shipped wording. The shipped wording is checked by the second fixture at
// the end.
class CharacterAttributeEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        // The base prepares the world first; the test's own texts are then installed on top of it.
        EffectWorldTest::SetUp();
        // GAIN and LOSE are the words that end up in $DIRECTION$. The holdings text ends in a
        // space because the province name is appended directly behind it.
        std::string rows = "GAIN;gain;\nLOSE;lose;\nGET_HOLDINGS_IN;holdings in ;\n";
        // Each text begins with its own key and then names the four variables, as in
        // "WEALTH_EFFECT $WHO$ $VALUE$ $PERC$ $DIRECTION$". A kind that looked up another kind's
        // key would therefore show the wrong word in its line.
        for (const auto& entry : AMOUNT_KEYS)
            rows += std::string(entry[1]) + ";" + entry[1] + " $WHO$ $VALUE$ $PERC$ $DIRECTION$;\n";
        modifiertest::InstallTexts(rows);
    }

    // Every number the effects change, read from the character.
    static std::vector<int32_t> Numbers(const CCharacter& character)
    {
        // Prominence, corruption and health are read as stored, so a modifier cannot blur the
        // comparison. Fixed-point values become thousandths so that all eleven numbers fit one
        // vector and compare exactly.
        return {character.GetMartial(),
                character.GetCharisma(),
                character.GetFinesse(),
                character.GetWealth().GetThousandths(),
                character.GetLoyalty().GetThousandths(),
                character.GetPopularity().GetThousandths(),
                character.GetStoredProminence().GetThousandths(),
                character.GetStoredCorruption().GetThousandths(),
                character.GetStoredHealth().GetThousandths(),
                character.GetFamily().GetPrestige(),
                character.GetHoldings()};
    }
};

// One row of the range test: a script line run on a new character, and the number expected
// afterwards. The expected value is a plain integer for the attributes and thousandths for the
// others, so 20500 means 20.5.
struct SNumberCase
{
    const char* text;
    // Runs before the effect and sets the starting value the expected result is counted from.
    std::function<void(CCharacter&)> before;
    std::function<int32_t(const CCharacter&)> read;
    int32_t after;
};

TEST_F(CharacterAttributeEffectsTest, EachKeywordChangesItsNumberWithinItsRange)
{
    const auto martial = [](const CCharacter& c) { return c.GetMartial(); };
    const auto loyalty = [](const CCharacter& c) { return c.GetLoyalty().GetThousandths(); };
    const auto popularity = [](const CCharacter& c) { return c.GetPopularity().GetThousandths(); };
    const auto prominence = [](const CCharacter& c) { return c.GetStoredProminence().GetThousandths(); };
    const auto corruption = [](const CCharacter& c) { return c.GetStoredCorruption().GetThousandths(); };
    const auto health = [](const CCharacter& c) { return c.GetStoredHealth().GetThousandths(); };
    const auto wealth = [](const CCharacter& c) { return c.GetWealth().GetThousandths(); };
    const auto setMartial = [](CCharacter& c) { c.SetMartial(5); };
    const auto setLoyalty = [](CCharacter& c) { c.SetLoyalty(CFixedPoint::FromThousandths(80000)); };
    const auto setPopularity = [](CCharacter& c) { c.SetPopularity(CFixedPoint::FromThousandths(50000)); };
    const auto setProminence = [](CCharacter& c) { c.SetProminence(CFixedPoint::FromThousandths(10000)); };
    const auto setHealth = [](CCharacter& c) { c.SetHealth(CFixedPoint::FromThousandths(4000)); };
    // Writes half a point straight into the modifier total, leaving the stored health at 4. With
    // "health = 1" the result is then 4 + 0.5 + 1 = 5.5 stored, against 5 for the same line
    // without the modifier.
    const auto setHealthAndModifier = [](CCharacter& c) {
        c.SetHealth(CFixedPoint::FromThousandths(4000));
        c.GetModifierPart(CCharacter::MODIFIER_TOTAL).SetValue(HEALTH_KIND, CFixedPoint::FromThousandths(500));
    };
    const auto setWealth = [](CCharacter& c) { c.SetWealth(CFixedPoint::FromThousandths(20000)); };
    // Rows on both sides of zero pin the rounding: from 5, -0.5 leaves 5 and -1.5 gives 4, where
    // rounding down would give 4 and 3. Rows that overshoot pin the bounds: loyalty 80 + 30 stops
    // at 100, corruption 0 + 2 at 1, health 4 + 8 at 10, and prominence 10 - 20 at 0. Wealth has
    // no floor, so 20 - 100 becomes -80. A target word such as "this" counts as an amount of 0.
    const SNumberCase cases[] = {
        // The attributes take the whole part, toward zero, and have no bound.
        {"change_martial = 1.9", setMartial, martial, 6},
        {"change_martial = -0.5", setMartial, martial, 5},
        {"change_martial = -1.5", setMartial, martial, 4},
        {"change_martial = -8", setMartial, martial, -3},
        {"change_charisma = 2", [](CCharacter& c) { c.SetCharisma(1); }, [](const CCharacter& c) { return c.GetCharisma(); }, 3},
        {"change_finesse = -3", [](CCharacter& c) { c.SetFinesse(1); }, [](const CCharacter& c) { return c.GetFinesse(); }, -2},
        {"change_martial = this", setMartial, martial, 5},
        // The others take thousandths.
        {"wealth = -100", setWealth, wealth, -80000},
        {"wealth = 0.5", setWealth, wealth, 20500},
        {"loyalty = 30", setLoyalty, loyalty, 100000},
        {"loyalty = -90", setLoyalty, loyalty, 0},
        {"loyalty = 1.25", setLoyalty, loyalty, 81250},
        {"popularity = -0.5", setPopularity, popularity, 49500},
        {"popularity = 200", setPopularity, popularity, 100000},
        {"popularity = this", setPopularity, popularity, 50000},
        {"prominence = -20", setProminence, prominence, 0},
        {"prominence = 5", setProminence, prominence, 15000},
        {"corruption = 2", [](CCharacter&) {}, corruption, 1000},
        {"corruption = 0.25", [](CCharacter&) {}, corruption, 250},
        {"corruption = -1", [](CCharacter&) {}, corruption, 0},
        // Health starts from the stored health with the modifier's share.
        {"health = 1", setHealthAndModifier, health, 5500},
        {"health = 1", setHealth, health, 5000},
        {"health = -20", setHealthAndModifier, health, 0},
        {"health = 8", setHealth, health, 10000},
    };
    for (const SNumberCase& entry : cases) {
        // A new character for each row keeps one row's change out of the next.
        CCharacter& character = MakeCharacter();
        entry.before(character);
        CScope scope = ScopeOf("ALD", 0, &character);
        ReadEffects(entry.text)->Execute(scope);
        EXPECT_EQ(entry.read(character), entry.after) << entry.text;
    }
}

TEST_F(CharacterAttributeEffectsTest, FamilyPrestigeTakesTheWholePartAndNeedsAKnownFamily)
{
    // The reference reaches the database's own entry, which the member later finds by name.
    // Assigning a new family over it clears whatever the entry held before, and the variable must
    // stay a reference or the prestige would be set on a copy.
    CFamily& family = CFamilyDatabase::GetInstance().GetOrAddFamily("testfamilia");
    family = CFamily("testfamilia");
    family.SetPrestige(3);
    CCharacter& member = MakeCharacter();
    member.SetFamilyName("testfamilia");
    CScope scope = ScopeOf("ALD", 0, &member);
    // 10.7 counts as 10, so 3 becomes 13. Then -20.9 counts as -20 and gives -7, which also shows
    // that prestige may fall below zero.
    ReadEffects("family_prestige = 10.7")->Execute(scope);
    EXPECT_EQ(family.GetPrestige(), 13);
    ReadEffects("family_prestige = -20.9")->Execute(scope);
    EXPECT_EQ(family.GetPrestige(), -7);

    // A family name the database lacks: the shared null family keeps its
    // prestige.
    CCharacter& stranger = MakeCharacter();
    stranger.SetFamilyName("nosuchfamilia");
    // Without this guard the check below would prove nothing, since a name that did resolve would
    // lead to an ordinary family.
    ASSERT_FALSE(stranger.GetFamily().IsValid());
    // Read beforehand instead of assumed to be 0, because only the lack of change matters.
    const int32_t nullPrestige = stranger.GetFamily().GetPrestige();
    CScope strangerScope = ScopeOf("ALD", 0, &stranger);
    ReadEffects("family_prestige = 10")->Execute(strangerScope);
    EXPECT_EQ(stranger.GetFamily().GetPrestige(), nullPrestige);
}

TEST_F(CharacterAttributeEffectsTest, TheNullCharacterNeverChanges)
{
    const char* const every = "change_martial = 5 change_charisma = 5 change_finesse = 5 wealth = 5 loyalty = 5 "
                              "popularity = 5 prominence = 5 corruption = 0.5 health = 5 family_prestige = 5 "
                              "holdings = 3";
    const auto block = ReadEffects(every);
    // Confirms that all eleven keywords were read; one that was dropped would otherwise pass as
    // harmless to the null character.
    ASSERT_EQ(block->GetChildren().size(), 11u);
    CCharacter& null = CCharacter::GetNullCharacter();
    const std::vector<int32_t> before = Numbers(null);
    // No character at all, and the null character named.
    CScope none = ScopeOf("ALD", 3);
    // Both runs come before the single comparison, so a change made by either of them shows up
    // there.
    block->Execute(none);
    CScope named = ScopeOf("ALD", 3, &null);
    block->Execute(named);
    EXPECT_EQ(Numbers(null), before);
    // The amount kinds describe nothing for him; the holdings line stays.
    EXPECT_EQ(block->GetDescription(named), "holdings in " + Province(3).GetName());
    // The scope does name a character here, yet the null one is not reported as concerned by any
    // effect in the block.
    EXPECT_TRUE(block->GetConcernedCharacters(named).empty());
}

TEST_F(CharacterAttributeEffectsTest, HoldingsGoToTheProvinceTheValueChooses)
{
    struct SHoldingsCase
    {
        const char* text;
        int32_t holdings;
    };
    // The scope holds province 6; its root, province 3.
    const SHoldingsCase cases[] = {
        {"holdings = 5", 5},
        {"holdings = 0", 6},
        {"holdings = from", 6},
        {"holdings = this", 3},
    };
    // Declared outside the loop because every scope below starts as a copy of it and is then given
    // its address as root.
    CScope root = ScopeOf("ALD", 3);
    for (const SHoldingsCase& entry : cases) {
        CCharacter& character = MakeCharacter();
        // Province 1 is the answer to none of the rows, so an effect that did nothing would fail
        // each of them.
        character.SetHoldings(1);
        CScope scope = root;
        // Moves the scope away from its root, which lets the rows tell the two apart: 0 and "from"
        // pick province 6, "this" picks the root's province 3.
        scope.SetProvince(&Province(6));
        scope.SetCharacter(&character);
        scope.SetRoot(&root);
        const auto block = ReadEffects(entry.text);
        block->Execute(scope);
        EXPECT_EQ(character.GetHoldings(), entry.holdings) << entry.text;
        EXPECT_EQ(block->GetDescription(scope), "holdings in " + Province(entry.holdings).GetName()) << entry.text;
    }
}

TEST_F(CharacterAttributeEffectsTest, HoldingsInAProvinceTheGameLacksAreRefused)
{
    // One number beyond the provinces and one below zero. Neither falls back to the scope's
    // province 6, as "holdings = 0" would.
    for (const char* text : {"holdings = 999999", "holdings = -4"}) {
        CCharacter& character = MakeCharacter();
        character.SetHoldings(2);
        CScope scope = ScopeOf("ALD", 6, &character);
        // Clears earlier lines so that the count below covers this row alone, from reading to
        // execution.
        m_log->lines.clear();
        const auto block = ReadEffects(text);
        block->Execute(scope);
        EXPECT_EQ(character.GetHoldings(), 2) << text;
        const std::vector<std::string> errors = m_log->ErrorLines();
        // Must stop the test on failure, because the next line indexes the first error.
        ASSERT_EQ(errors.size(), 1u) << text;
        // The first 11 characters are "holdings = ", so what is left is the refused number,
        // "999999" or "-4", and the message has to name it.
        EXPECT_NE(errors[0].find(std::string(text).substr(11)), std::string::npos) << errors[0];
        EXPECT_EQ(block->GetDescription(scope), "holdings in ") << text;
    }
}

TEST_F(CharacterAttributeEffectsTest, EachAmountKindDescribesItselfWithItsOwnKey)
{
    // With ALD played by the local human, a line about ALD goes without a country name, while one
    // about EAS opens with that country's name in yellow.
    GetGameState()->SetController(Tag("ALD"), CGameState::CONTROLLER_LOCAL_HUMAN);
    CCharacter& character = MakeCharacter();
    const std::string who = character.GetDisplayName();
    for (const auto& entry : AMOUNT_KEYS) {
        struct SLine
        {
            const char* value;
            const char* line;
        };
        // The percentage is the amount less one, times a hundred: 1.1 gives +10.0%, -2 gives
        // -300.0% and 0 gives -100.0%. The amount is printed without its sign, which is left to
        // the colour and the word. Both colours follow the amount, so 0 is yellow in both places
        // even though its percentage is negative, and it counts as a gain.
        const SLine lines[] = {
            {"1.1", " \xA7G" "1.10\xA7W \xA7G+10.0%\xA7W gain"},
            {"-2", " \xA7R" "2.00\xA7W \xA7R-300.0%\xA7W lose"},
            // A target word shows a change of nothing.
            {"this", " \xA7Y" "0.00\xA7W \xA7Y-100.0%\xA7W gain"},
        };
        for (const SLine& line : lines) {
            const std::string text = std::string(entry[0]) + " = " + line.value;
            const auto block = ReadEffects(text);
            CScope own = ScopeOf("ALD", 0, &character);
            EXPECT_EQ(block->GetDescription(own), entry[1] + (" " + who) + line.line) << text;
            CScope other = ScopeOf("EAS", 0, &character);
            EXPECT_EQ(block->GetDescription(other),
                      "\xA7Y" + Tag("EAS").GetName() + "\xA7W: " + entry[1] + " " + who + line.line)
                << text;
            EXPECT_EQ(OnlyEffect(*block).GetConcernedCharacters(own), TCharacterSet({&character})) << text;
        }
    }
}

TEST_F(CharacterAttributeEffectsTest, AmountsAreReadWithTheirSign)
{
    struct SReadCase
    {
        const char* text;
        int32_t amount;
    };
    // Amounts are held in thousandths with their fraction intact: "change_martial = 1.9" is read
    // as 1900 and cut to 1 only when it runs. Words that are not numbers give 0.
    const SReadCase cases[] = {
        {"wealth = -0.250", -250}, {"loyalty = -0.5", -500}, {"change_martial = 1.9", 1900},
        {"health = -2", -2000},    {"corruption = from", 0}, {"family_prestige = civil_war_faction", 0},
    };
    for (const SReadCase& entry : cases) {
        const auto block = ReadEffects(entry.text);
        EXPECT_EQ(OnlyEffect<CCharacterAmountEffect>(*block).GetAmount(), entry.amount) << entry.text;
    }
    const auto holdings = ReadEffects("holdings = 7");
    // Holdings keep the province number as written, not in thousandths.
    EXPECT_EQ(OnlyEffect<CHoldingsEffect>(*holdings).GetProvinceId(), 7);
}

// The shipped tables, not the test's texts: every line of the family finds
// its key and fills every variable its text names.
class CharacterAttributeTextsTest : public triggertest::TriggerWorldTest
{
};

TEST_F(CharacterAttributeTextsTest, TheShippedTablesHoldEveryLineOfTheFamily)
{
    // Starts with the keyword that has no row in AMOUNT_KEYS; the loop then adds the others, each
    // with an amount of 1.
    std::string every = "holdings = 3";
    for (const auto& entry : AMOUNT_KEYS)
        every += std::string(" ") + entry[0] + " = 1";
    CCharacter& character = MakeCharacter();
    const auto block = ReadEffects(every);
    for (const std::unique_ptr<CEffect>& node : block->GetChildren()) {
        CScope scope = ScopeOf("ALD", 6, &character);
        // Cleared for each node so that a text warning is reported beside the line that caused it.
        m_log->lines.clear();
        const std::string line = node->GetDescription(scope);
        EXPECT_FALSE(line.empty());
        // This marker in a line means that its key has no text; a remaining '$' means that a
        // variable was not filled.
        EXPECT_EQ(line.find("NO_TEXT_FOR_KEY"), std::string::npos) << line;
        EXPECT_EQ(line.find('$'), std::string::npos) << line;
        for (const auto& [channel, text] : m_log->lines)
            EXPECT_NE(channel, LOG_TEXT_WARNINGS) << text;
    }
}
} // namespace

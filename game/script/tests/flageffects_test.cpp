// Flags, variables and chances: which owner a flag or variable lands on,
// the sums of change_variable, and that random and random_list run exactly
// for the draws of the scope's generator their chances give, and describe
// those chances.
#include "engine/script/containers.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/script/flageffects.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;

// Each test reads a piece of script into an effect block, executes it on a scope and looks at the
// flags and variables left on the country, province or character. The tests of chance work out the
// result beforehand: FirstDraw gives the number a scope of that seed draws first, and Seeded gives
// a scope that must draw the same number when the block runs. Both have to start the sequence
// alike, or the predictions mean nothing. The world outlives a round of a loop, so loops that
// expect flags to differ clear them before each run.
class FlagEffectsTest : public EffectWorldTest
{
protected:
    // The first draw a scope of the seed makes.
    static int32_t FirstDraw(int32_t seed)
    {
        // A new scope for each call, so the number is the first of its sequence whatever was drawn
        // before.
        CScope scope(seed);
        return scope.GetRandom().Next();
    }
    // A scope of ALD seeded with the seed.
    static CScope Seeded(int32_t seed)
    {
        CScope scope = ScopeOf("ALD");
        scope.SetSeed(seed);
        // The reset has to follow SetSeed: the generator must start again from the new seed for
        // its draws to match those of a scope built with that seed.
        scope.ResetRandom();
        return scope;
    }
};

// A script and the owners that must carry the flag "mark" once it has run. All three false means
// the script took away again what it had set.
struct SFlagCase
{
    const char* text;
    // Which owner of the scope must hold the flag afterwards.
    bool country;
    bool province;
    bool character;
};

TEST_F(FlagEffectsTest, FlagsAreSetAndClearedOnTheScopesOwnOwner)
{
    const SFlagCase cases[] = {
        {"set_country_flag = mark", true, false, false},
        {"set_province_flag = mark", false, true, false},
        {"set_character_flag = mark", false, false, true},
        {"set_country_flag = mark clr_country_flag = mark", false, false, false},
        {"set_province_flag = mark clr_province_flag = mark", false, false, false},
        {"set_character_flag = mark clr_character_flag = mark", false, false, false},
        // Clearing another owner's flag leaves this one.
        {"set_country_flag = mark clr_province_flag = mark", true, false, false},
    };
    for (const SFlagCase& entry : cases) {
        CCharacter& character = MakeCharacter();
        // Country, province and character are all present, so every effect could reach its own
        // owner and a flag put on the wrong one is noticed.
        CScope scope = ScopeOf("EAS", 6, &character);
        // The country and the province are the same objects in every round, so a flag left by the
        // case before would count for this one. The character is made anew and needs no clearing.
        Country("EAS").GetFlags().Clear();
        Province(6).GetFlags().Clear();
        ReadEffects(entry.text)->Execute(scope);
        EXPECT_EQ(Country("EAS").GetFlags().HasFlag("mark"), entry.country) << entry.text;
        EXPECT_EQ(Province(6).GetFlags().HasFlag("mark"), entry.province) << entry.text;
        EXPECT_EQ(character.GetFlags().HasFlag("mark"), entry.character) << entry.text;
    }
}

TEST_F(FlagEffectsTest, FlagsWithoutTheirOwnerFallBackButNeverToTheNullCharacter)
{
    // This scope has no country, province or character. The first two flags then land on the
    // country of the tag "---" and on province 0, while the character's flag is dropped.
    CScope scope = ScopeOf(nullptr);
    ReadEffects("set_country_flag = a set_province_flag = b set_character_flag = c")->Execute(scope);
    EXPECT_TRUE(Tag("---").GetCountry()->GetFlags().HasFlag("a"));
    EXPECT_TRUE(FindProvince(0)->GetFlags().HasFlag("b"));
    EXPECT_FALSE(CCharacter::GetNullCharacter().GetFlags().HasFlag("c"));
    // Naming the null character outright must not help either: it is one shared object, and a flag
    // on it would show up for every scope without a character.
    scope.SetCharacter(&CCharacter::GetNullCharacter());
    ReadEffects("set_character_flag = c")->Execute(scope);
    EXPECT_FALSE(CCharacter::GetNullCharacter().GetFlags().HasAnyFlag());
}

TEST_F(FlagEffectsTest, FlagAndVariableEffectsDescribeNothing)
{
    CScope scope = ScopeOf("ALD", 1);
    // A block strings its children's texts together, so the empty result shows that none of the
    // three adds even a line break.
    EXPECT_EQ(ReadEffects("set_country_flag = a clr_character_flag = b set_variable = { which = v value = 1 }")
                  ->GetDescription(scope),
              "");
}

TEST_F(FlagEffectsTest, VariablesAreSetAndChangedInThousandths)
{
    // Without a province in the scope the country holds the variable, which is why the sums are
    // read from ALD.
    CScope scope = ScopeOf("ALD");
    CVariables& variables = Country("ALD").GetVariables();
    // A variable that was never set counts from 0, so this gives 0 + 2500. The next change gives
    // 2500 - 750 = 1750.
    ReadEffects("change_variable = { which = grain value = 2.5 }")->Execute(scope);
    EXPECT_EQ(variables.GetValue("grain").GetThousandths(), 2500);
    ReadEffects("change_variable = { which = grain value = -0.75 }")->Execute(scope);
    EXPECT_EQ(variables.GetValue("grain").GetThousandths(), 1750);
    // Setting replaces the 1750 instead of adding to it: the result is -250, not 1500.
    ReadEffects("set_variable = { which = grain value = -0.25 }")->Execute(scope);
    EXPECT_EQ(variables.GetValue("grain").GetThousandths(), -250);
    // The save keeps the sign of an amount between -1 and 0.
    EXPECT_NE(scripttest::WriteText(variables).find("-0.250"), std::string::npos) << scripttest::WriteText(variables);
    // The keys may come in any order, the name may be quoted and hold a space, and a key that is
    // neither "which" nor "value" leaves the two as read.
    const auto block = ReadEffects("set_variable = { value = 3 which = \"x y\" z = 1 }");
    const auto& read = OnlyEffect<CVariableEffect>(*block);
    EXPECT_EQ(read.GetName(), "x y");
    EXPECT_EQ(read.GetValue(), 3000);
}

TEST_F(FlagEffectsTest, AVariableBelongsToTheProvinceElseTheCountryElseTheCharacter)
{
    CCharacter& character = MakeCharacter();
    const auto block = ReadEffects("set_variable = { which = v value = 1 }");
    // One block runs on scopes that each lack one more owner. The order matters: the country must
    // still be without variables when the full scope has run, and the character when the second
    // has.
    CScope all = ScopeOf("EAS", 6, &character);
    block->Execute(all);
    EXPECT_EQ(Province(6).GetVariables().GetValue("v").GetThousandths(), 1000);
    EXPECT_FALSE(Country("EAS").GetVariables().HasAnyValue());
    // The character is in the scope, but the variable goes to the province, so the effect does not
    // concern him.
    EXPECT_TRUE(OnlyEffect(*block).GetConcernedCharacters(all).empty());

    // Province 0 stands for no province here, so the country is next in line.
    CScope countryAndCharacter = ScopeOf("EAS", 0, &character);
    block->Execute(countryAndCharacter);
    EXPECT_EQ(Country("EAS").GetVariables().GetValue("v").GetThousandths(), 1000);
    EXPECT_FALSE(character.GetVariables().HasAnyValue());

    CScope characterOnly = ScopeOf(nullptr, 0, &character);
    block->Execute(characterOnly);
    EXPECT_EQ(character.GetVariables().GetValue("v").GetThousandths(), 1000);
    EXPECT_EQ(OnlyEffect(*block).GetConcernedCharacters(characterOnly), TCharacterSet({&character}));

    // Nothing at all: nothing changes anywhere.
    CScope none = ScopeOf(nullptr);
    // Flags fall back to the country "---" and to province 0 when the scope is empty; variables do
    // not, and the effect does nothing.
    block->Execute(none);
    EXPECT_FALSE(FindProvince(0)->GetVariables().HasAnyValue());
    EXPECT_FALSE(Tag("---").GetCountry()->GetVariables().HasAnyValue());
    EXPECT_FALSE(CCharacter::GetNullCharacter().GetVariables().HasAnyValue());
}

TEST_F(FlagEffectsTest, RandomRunsForTheDrawsBelowItsChance)
{
    // The effect must run when the first draw's remainder by 100 is smaller than `below`.
    // Remainders go from 0 to 99, so a chance of 250 acts like 100 and one of -5 like 0.
    struct SChance
    {
        const char* text;
        int32_t below;
    };
    const SChance chances[] = {
        {"random = { chance = 30 set_country_flag = ran }", 30},
        {"random = { chance = 100 set_country_flag = ran }", 100},
        {"random = { chance = 250 set_country_flag = ran }", 100},
        {"random = { chance = 0 set_country_flag = ran }", 0},
        {"random = { chance = -5 set_country_flag = ran }", 0},
        // A plain value is the chance.
        {"random = 30", 30},
    };
    for (const SChance& entry : chances) {
        const auto block = ReadEffects(entry.text);
        // The plain form has no children whose effect could be seen, so only the chance it read is
        // checked, 30 as 30000 thousandths, and the seeds are skipped.
        const bool plain = std::string(entry.text) == "random = 30";
        if (plain) {
            EXPECT_EQ(OnlyEffect<CRandomEffect>(*block).GetChance(), 30000);
        }
        std::set<int32_t> remainders;
        for (int32_t seed = 1; seed <= 3000 && !plain; ++seed) {
            // With a chance of 30, a remainder of 29 sets the flag and one of 30 does not.
            const int32_t remainder = FirstDraw(seed) % 100;
            remainders.insert(remainder);
            Country("ALD").GetFlags().Clear();
            CScope scope = Seeded(seed);
            block->Execute(scope);
            // An assertion that ends the test, since a wrong limit could otherwise fail for many
            // of the 3000 seeds in turn.
            ASSERT_EQ(Country("ALD").GetFlags().HasFlag("ran"), remainder < entry.below)
                << entry.text << " remainder " << remainder;
        }
        if (!plain) {
            // Every remainder must have come up, or the seeds might have missed the two values on
            // either side of the limit.
            EXPECT_EQ(remainders.size(), 100u) << entry.text;
        }
    }
}

TEST_F(FlagEffectsTest, TwoRandomBlocksDrawSuccessiveNumbersOfOneSequence)
{
    const auto block = ReadEffects("random = { chance = 50 set_country_flag = first }\n"
                                   "random = { chance = 50 set_country_flag = second }");
    for (int32_t seed = 1; seed <= 40; ++seed) {
        // The probe draws twice in separate statements, so the first number surely belongs to the
        // first block and the second to the next.
        CScope probe(seed);
        const bool first = probe.GetRandom().Next() % 100 < 50;
        const bool second = probe.GetRandom().Next() % 100 < 50;
        Country("ALD").GetFlags().Clear();
        CScope scope = Seeded(seed);
        // Both blocks share the scope's generator, which moves on with each draw. Were it started
        // again for the second block, the two flags would be equal for every seed.
        block->Execute(scope);
        EXPECT_EQ(Country("ALD").GetFlags().HasFlag("first"), first) << seed;
        EXPECT_EQ(Country("ALD").GetFlags().HasFlag("second"), second) << seed;
    }
}

TEST_F(FlagEffectsTest, RandomDescribesItsChanceAndItsChildren)
{
    const std::string land = GetTechnologyDatabase().GetTechnology("land_tech")->GetLocalisedName();
    CScope scope = ScopeOf("ALD");
    // A single child follows the percentage on the same line. Several children are put in brackets
    // after a line break, with nothing between their texts, and no child leaves just the
    // percentage and a space.
    EXPECT_EQ(ReadEffects("random = { chance = 30 land_tech = 1 }")->GetDescription(scope),
              "30%: gain 1 in " + land + "\n");
    EXPECT_EQ(ReadEffects("random = { chance = 5 land_tech = 1 land_tech = -2 }")->GetDescription(scope),
              "5%:  (\ngain 1 in " + land + "lose -2 in " + land + ")\n");
    EXPECT_EQ(ReadEffects("random = { chance = 5 }")->GetDescription(scope), "5%: \n");
}

TEST_F(FlagEffectsTest, RandomListChoosesEachEntryForItsShareOfTheDraws)
{
    const auto block = ReadEffects("random_list = { 1 = { set_country_flag = one } 3 = { set_country_flag = three } "
                                   "0 = { set_country_flag = never } }");
    const auto& list = OnlyEffect<CRandomListEffect>(*block);
    // The total is 1 + 3 + 0 = 4, and the weights keep the order of the script, the zero included.
    EXPECT_EQ(list.GetTotalWeight(), 4);
    EXPECT_EQ(list.GetWeights(), (std::vector<int32_t>{1, 3, 0}));
    // Indices of entries, not weights. The draw is taken by its remainder by 4: 0 falls to the
    // first entry, 1 to 3 to the second, and 4 starts over. The third entry has no share and is
    // not chosen.
    const int32_t expected[] = {0, 1, 1, 1, 0, 1, 1, 1};
    for (int32_t draw = 0; draw < 8; ++draw)
        EXPECT_EQ(list.ChooseEntry(draw), expected[draw]) << draw;

    std::map<int32_t, int32_t> seen;
    for (int32_t seed = 1; seed <= 200; ++seed) {
        const int32_t remainder = FirstDraw(seed) % 4;
        ++seen[remainder];
        Country("ALD").GetFlags().Clear();
        CScope scope = Seeded(seed);
        block->Execute(scope);
        EXPECT_EQ(Country("ALD").GetFlags().HasFlag("one"), remainder == 0) << seed;
        EXPECT_EQ(Country("ALD").GetFlags().HasFlag("three"), remainder != 0) << seed;
        EXPECT_FALSE(Country("ALD").GetFlags().HasFlag("never")) << seed;
    }
    // All four remainders occurred, so both entries were really put to the test.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(FlagEffectsTest, RandomListDescribesEveryEntrysChance)
{
    const std::string land = GetTechnologyDatabase().GetTechnology("land_tech")->GetLocalisedName();
    CScope scope = ScopeOf("ALD");
    // The shares are 1/4, 3/4 and 0/4 of the total weight. The count in front takes in every
    // entry, even one that can never be chosen.
    EXPECT_EQ(ReadEffects("random_list = { 1 = { land_tech = 1 } 3 = { } 0 = { land_tech = 2 } }")
                  ->GetDescription(scope),
              "one of 3:25%: gain 1 in " + land + "\n75%: nothing\n0%: gain 2 in " + land + "\n");
    // Weights that add up to nothing show every chance as 0.
    EXPECT_EQ(ReadEffects("random_list = { 0 = { } }")->GetDescription(scope), "one of 1:0%: nothing\n");
    EXPECT_EQ(ReadEffects("random_list = { }")->GetDescription(scope), "one of 0:");
}

TEST_F(FlagEffectsTest, RandomListWithoutWeightRunsNothingAndDrawsNothing)
{
    // Three ways to a total of 0: no entry, a single weight of 0, and 2 with -2, which cancel out.
    for (const char* text : {"random_list = { }", "random_list = { 0 = { set_country_flag = x } }",
                             "random_list = { 2 = { set_country_flag = x } -2 = { set_country_flag = x } }"}) {
        CScope scope = Seeded(9);
        ReadEffects(text)->Execute(scope);
        EXPECT_FALSE(Country("ALD").GetFlags().HasFlag("x")) << text;
        // The scope's next number is still the first of its sequence, so the list used up none. A
        // draw made here would shift the result of every chance that follows in the same scope.
        EXPECT_EQ(scope.GetRandom().Next(), FirstDraw(9)) << text;
    }
}

TEST_F(FlagEffectsTest, OneSeededScopeChoosesTheSameEntryEveryTime)
{
    const auto block = ReadEffects("random_list = { 1 = { set_country_flag = a } 1 = { set_country_flag = b } "
                                   "1 = { set_country_flag = c } }");
    for (int32_t seed = 1; seed <= 20; ++seed) {
        std::string chosen;
        for (int32_t run = 0; run < 3; ++run) {
            Country("ALD").GetFlags().Clear();
            // Each run needs a newly seeded scope; on a used one the second run would take the
            // next number and might choose another entry.
            CScope scope = Seeded(seed);
            // Describing draws nothing.
            block->GetDescription(scope);
            block->Execute(scope);
            std::string now;
            // All three flags are gathered, so a run that set two of them gives a longer string
            // and fails the check of its size.
            for (const char* flag : {"a", "b", "c"})
                if (Country("ALD").GetFlags().HasFlag(flag))
                    now += flag;
            ASSERT_EQ(now.size(), 1u) << seed;
            if (run == 0)
                chosen = now;
            EXPECT_EQ(now, chosen) << seed;
        }
        // With three weights of 1 the remainder by 3 is itself the index of the entry: 0 gives
        // "a", 1 gives "b" and 2 gives "c".
        EXPECT_EQ(chosen, std::string(1, static_cast<char>('a' + FirstDraw(seed) % 3))) << seed;
    }
}

TEST_F(FlagEffectsTest, RandomListConcernsOnlyItsEntriesCharacters)
{
    CCharacter& own = MakeCharacter();
    CCharacter& from = MakeCharacter();
    CScope scope = ScopeOf("ALD", 0, &own);
    // The from-character is there to show that he is never named, though the scope knows him.
    scope.SetFromCharacter(&from);
    // No entry: no character, not even the scope's.
    EXPECT_TRUE(OnlyEffect(*ReadEffects("random_list = { }")).GetConcernedCharacters(scope).empty());
    // Each entry is a block of its own, which names the scope's character.
    EXPECT_EQ(OnlyEffect(*ReadEffects("random_list = { 1 = { } 2 = { } }")).GetConcernedCharacters(scope),
              TCharacterSet({&own}));
    // The variable effect names nobody here: the variable is the country's.
    const auto block = ReadEffects("random = { chance = 1 set_variable = { which = v value = 1 } }");
    // The random effect names the scope's character because it is a block, whatever its child
    // does; asked alone, the child names nobody.
    EXPECT_EQ(OnlyEffect(*block).GetConcernedCharacters(scope), TCharacterSet({&own}));
    EXPECT_TRUE(OnlyEffect(*block).GetChildren()[0]->GetConcernedCharacters(scope).empty());
}
} // namespace

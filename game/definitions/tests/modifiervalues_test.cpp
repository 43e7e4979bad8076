/*
 * Tests modifiers, which hold one value per kind in thousandths, from reading a script block
 * through adding, removing, scaling and copying to the texts shown to the player. Beside its
 * values a modifier keeps an icon, an empty flag and pointers to the modifiers added into it, and
 * each operation treats these by its own rule. The number of values is settled by the table at the
 * time a modifier is made, so one made before a kind was appended is shorter, and several tests
 * mix both lengths. Since the records are pointers, an added modifier must outlive their use.
 * Small cases with worked numbers stand beside a long random run checked against plain arrays.
 */
#include "game/definitions/modifier.h"

#include "engine/platform/random.h"
#include "game/definitions/staticmodifier.h"
#include "modifiersupport.h"
#include "ratedfakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace
{
using modifiertest::CTextReader;
using modifiertest::Fixed;
using modifiertest::ModifierTest;

// Positions in the built-in kinds table; they must follow its order.
constexpr int32_t BUILD_COST = 0;
constexpr int32_t LOCAL_REVOLT_RISK = 3;
constexpr int32_t LOCAL_TAX_MODIFIER = 6;
constexpr int32_t LAND_MORALE = 12;
constexpr int32_t MONTHLY_CHARACTER_LOYALTY = 54;

// Lets a test fill a modifier through the script reader and write an exact number of thousandths
// as script text.
class ModifierValuesTest : public ModifierTest
{
protected:
    // A modifier read from a block's statements.
    static void Read(CModifier& modifier, const std::string& statements)
    {
        scripttest::ReadText(modifier, statements);
    }
    // Thousandths in the script form, "-0.003".
    static std::string FixedText(int32_t thousandths)
    {
        // Widened to 64 bits before the sign is turned, because the lowest 32-bit value has no
        // positive counterpart in 32 bits.
        const int64_t magnitude = thousandths < 0 ? -int64_t{thousandths} : thousandths;
        // Adding 1000 and dropping the first digit keeps the leading zeros: 3 becomes 1003 and
        // then "003". The sign is written separately, because -3 / 1000 is 0 and would lose it.
        const std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);
        return (thousandths < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." + fraction;
    }
};

// A kind's index, a value in thousandths and the complete entry expected for them, colour codes
// included.
struct SEntryCase
{
    int32_t kind;
    int64_t thousandths;
    const char* text;
};

TEST_F(ModifierValuesTest, ValueEntriesCarryColourSignNumberAndSuffix)
{
    // The colour tells whether the change is good, not which sign it has: -50 on build_cost is
    // green. Percent kinds show a tenth of the thousandths with one decimal, 100 as 10.0%, and the
    // others show two decimals, 2500 as 2.50. Zero has its own colour and no sign. In these
    // literals a hex escape runs on over hex digits, so a colour letter from A to F would need the
    // string split after the escape.
    const SEntryCase cases[] = {
        {LOCAL_TAX_MODIFIER, 100, "\xA7G+10.0%\xA7W"},           // percent, positive is good
        {LOCAL_REVOLT_RISK, 2500, "\xA7R+2.50\xA7W"},            // positive is bad
        {BUILD_COST, -50, "\xA7G-5.0%\xA7W"},                    // a percent cost going down
        {LAND_MORALE, -1500, "\xA7R-1.50\xA7W"},
        {LAND_MORALE, 0, "\xA7Y0.00\xA7W"},
        {LOCAL_TAX_MODIFIER, 0, "\xA7Y0.0%\xA7W"},
        {LOCAL_TAX_MODIFIER, 1, "\xA7G+0.1%\xA7W"},
        {LOCAL_TAX_MODIFIER, 30000000, "\xA7G+3000000.0%\xA7W"}, // 100 x the value needs 64 bits
        {MONTHLY_CHARACTER_LOYALTY, 1000, "\xA7G+1.00\xA7W (monthly)"},
        {MONTHLY_CHARACTER_LOYALTY, -250, "\xA7R-0.25\xA7W (monthly)"},
    };
    for (const SEntryCase& c : cases)
        EXPECT_EQ(GetModifierValueEntry(GetModifierKind(c.kind), c.thousandths), c.text)
            << c.kind << " " << c.thousandths;
}

TEST_F(ModifierValuesTest, ABlockSetsKindValuesAndTheIcon)
{
    CModifier modifier;
    EXPECT_TRUE(modifier.IsEmpty());
    Read(modifier, "build_cost = -0.1\nlocal_revolt_risk = 2\nicon = 3\nlocal_revolt_risk = 2.5\n");
    EXPECT_EQ(modifier.GetValue(BUILD_COST).GetThousandths(), -100);
    EXPECT_EQ(modifier.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), 2500); // the later value
    EXPECT_EQ(modifier.GetIcon(), 3);
    EXPECT_FALSE(modifier.IsEmpty());
    // The count is that of the table's kinds, not of the keys read.
    EXPECT_EQ(modifier.GetValueCount(), 140);
    // A value outside the range reads as 0 instead of throwing, so a caller may ask a shorter
    // modifier for a kind it does not hold.
    EXPECT_EQ(modifier.GetValue(140).GetThousandths(), 0);
    EXPECT_EQ(modifier.GetValue(-1).GetThousandths(), 0);
}

TEST_F(ModifierValuesTest, AnIconAloneLeavesTheModifierEmpty)
{
    CModifier modifier;
    // Only values clear the empty flag. As a sum records only modifiers that are not empty, one
    // with just an icon would leave no record in it.
    Read(modifier, "icon = 7\n");
    EXPECT_EQ(modifier.GetIcon(), 7);
    EXPECT_TRUE(modifier.IsEmpty());
}

TEST_F(ModifierValuesTest, UnknownKeysAreLoggedAndTheirBlocksSkipped)
{
    CModifier modifier;
    // The build_cost inside the unknown block must not reach the outer modifier, and the last
    // statement shows that reading goes on after the closing brace.
    Read(modifier, "hoplite_zeal = 3\nstrange = { build_cost = 5 }\nlocal_revolt_risk = 1\n");
    EXPECT_EQ(modifier.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), 1000);
    EXPECT_EQ(modifier.GetValue(BUILD_COST).GetThousandths(), 0);
    const std::vector<std::string> errors = LinesOn(LOG_ERROR);
    ASSERT_EQ(errors.size(), 2u);
    // Searching backwards from position 0 matches only at the start of the line, so the file name
    // that follows does not matter.
    EXPECT_EQ(errors[0].rfind("unknown modifier 'hoplite_zeal' in file ", 0), 0u);
    EXPECT_EQ(errors[1].rfind("unknown modifier 'strange' in file ", 0), 0u);
}

TEST_F(ModifierValuesTest, AKindOrIconWithABlockIsRefusedAndTheRestIsRead)
{
    CModifier modifier;
    // Here the keys are known but their values have the wrong form. They keep their defaults, the
    // nested build_cost is not applied, and the complaint goes to another channel than that of
    // unknown keys.
    Read(modifier, "local_revolt_risk = { build_cost = 5 }\nicon = { 2 }\nland_morale = 1\n");
    EXPECT_EQ(modifier.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), 0);
    EXPECT_EQ(modifier.GetValue(BUILD_COST).GetThousandths(), 0);
    EXPECT_EQ(modifier.GetIcon(), 0);
    EXPECT_EQ(modifier.GetValue(LAND_MORALE).GetThousandths(), 1000);
    ASSERT_EQ(LinesOn(LOG_KESTROWIND_ERROR).size(), 1u); // both recorded, logged at the block's end
    EXPECT_NE(LinesOn(LOG_KESTROWIND_ERROR)[0].find("Unexpected"), std::string::npos);
}

TEST_F(ModifierValuesTest, AddingRecordsNonEmptyModifiersOnly)
{
    CModifier never;
    // This one is given a value, even if it is 0, and so counts as not empty; emptiness tells
    // whether a value was set, not whether one differs from 0.
    CModifier zero;
    Read(zero, "local_revolt_risk = 0\n");
    CModifier sum;
    sum.Add(never);
    // Adding clears the sum's flag even when the added modifier is empty; only the record depends
    // on the source.
    EXPECT_FALSE(sum.IsEmpty());
    EXPECT_EQ(sum.GetChildren().size(), 0u);
    sum.Add(zero);
    EXPECT_EQ(sum.GetChildren().size(), 1u);
    EXPECT_EQ(sum.GetSum().GetThousandths(), 0);
}

TEST_F(ModifierValuesTest, AddAndRemoveKeepValuesAndRecordsInStep)
{
    CModifier a;
    Read(a, "local_revolt_risk = 1.5\nbuild_cost = 0.2\n");
    CModifier sum;
    sum.Add(a);
    sum.Add(a);
    EXPECT_EQ(sum.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), 3000);
    EXPECT_EQ(sum.GetChildren().size(), 2u);
    // The sum runs over all kinds whatever their unit: 3000 + 400.
    EXPECT_EQ(sum.GetSum().GetThousandths(), 3400);
    sum.Remove(a);
    EXPECT_EQ(sum.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), 1500);
    EXPECT_EQ(sum.GetChildren().size(), 1u);

    CModifier stranger;
    Read(stranger, "build_cost = 1\n");
    sum.Remove(stranger); // never added: subtracted all the same
    // One a is left, so 200 - 1000 gives -800, and the record of a stays.
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), -800);
    EXPECT_EQ(sum.GetChildren().size(), 1u);
}

TEST_F(ModifierValuesTest, RemovingTakesTheFirstRecordAndKeepsTheOrderOfTheRest)
{
    CModifier a;
    Read(a, "build_cost = 1\n");
    CModifier b;
    Read(b, "land_morale = 2\n");
    CModifier sum;
    sum.Add(a);
    sum.Add(b);
    sum.Add(a);
    sum.Remove(a);
    // Records are matched by address. Of a, b, a the first a goes, and the order of the rest
    // matters because breakdown texts list records in it.
    EXPECT_EQ(sum.GetChildren(), (std::vector<const CModifier*>{&b, &a}));
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), 1000);
    sum.Remove(a);
    sum.Remove(a); // no record left: subtracted all the same
    EXPECT_EQ(sum.GetChildren(), (std::vector<const CModifier*>{&b}));
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), -1000);

    // A sum rebuilt after a reset records what was added since, in order.
    sum.Reset();
    sum.Add(b);
    sum.Add(a);
    EXPECT_EQ(sum.GetChildren(), (std::vector<const CModifier*>{&b, &a}));
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), 1000);
    EXPECT_EQ(sum.GetValue(LAND_MORALE).GetThousandths(), 2000);
}

TEST_F(ModifierValuesTest, SumsWrapAroundIn32Bits)
{
    CModifier big;
    // This is 2147483000 thousandths, just below the 32-bit limit of 2147483647. Twice that is
    // 4294966000, which wraps to -1296; the expected value is worked out unsigned because signed
    // overflow is undefined.
    Read(big, "local_revolt_risk = 2147483\n");
    CModifier sum;
    sum.Add(big);
    sum.Add(big);
    EXPECT_EQ(sum.GetValue(LOCAL_REVOLT_RISK).GetThousandths(),
              static_cast<int32_t>(static_cast<uint32_t>(2147483000) * 2u));
}

TEST_F(ModifierValuesTest, MultiplyScalesThroughSixtyFourBitsAndTruncates)
{
    // All three numbers are thousandths, so a factor of 1000 leaves the value as it is.
    struct SCase
    {
        int32_t value;
        int32_t factor;
        int32_t result;
    };
    // The result is value x factor / 1000, cut towards zero: -3 x 500 is -1500 and gives -1, not
    // -2. The product 2000000000 x 1000 does not fit in 32 bits although its result does.
    const SCase cases[] = {
        {1500, 1000, 1500}, {1500, 0, 0},       {1500, -1000, -1500},   {-3, 500, -1},
        {1500, 2000, 3000}, {3, 500, 1},        {2000000000, 1000, 2000000000}, {1000000, 1500, 1500000},
    };
    for (const SCase& c : cases) {
        CModifier modifier;
        Read(modifier, "local_revolt_risk = " + FixedText(c.value) + "\n");
        // Checked before multiplying, so that a mistake in writing or reading the number is not
        // taken for one in the product.
        ASSERT_EQ(modifier.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), c.value);
        modifier.Multiply(Fixed(c.factor));
        EXPECT_EQ(modifier.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), c.result) << c.value << " x " << c.factor;
    }
}

TEST_F(ModifierValuesTest, ResetCopyAndCopyValuesKeepWhatTheySay)
{
    CModifier a;
    Read(a, "build_cost = 1\nicon = 4\n");
    CModifier sum;
    sum.Add(a);
    // A copy takes over the records as pointers to the same modifiers, here a itself.
    const CModifier copy(sum);
    EXPECT_EQ(copy.GetChildren().size(), 1u);
    EXPECT_EQ(copy.GetChildren().front(), &a);
    EXPECT_EQ(copy.GetValue(BUILD_COST).GetThousandths(), 1000);

    sum.Reset();
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), 0);
    EXPECT_EQ(sum.GetChildren().size(), 0u);
    EXPECT_FALSE(sum.IsEmpty()); // Reset leaves the flag

    CModifier target;
    target.Add(a);
    CModifier empty;
    // CopyValues takes the values and the empty flag but leaves the target's records and icon
    // alone: the record of a survives, and the icon 4 of a is not taken over below.
    target.CopyValues(empty);
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_EQ(target.GetValue(BUILD_COST).GetThousandths(), 0);
    EXPECT_EQ(target.GetChildren().size(), 1u);
    target.CopyValues(a);
    EXPECT_EQ(target.GetValue(BUILD_COST).GetThousandths(), 1000);
    EXPECT_EQ(target.GetIcon(), 0);
}

TEST_F(ModifierValuesTest, ModifiersMadeBeforeAKindWasAppendedWorkOverTheValuesBothHold)
{
    CModifier shorter;
    Read(shorter, "build_cost = 1\n");
    // The keyword must belong to a kind before the text below is read, or extra_kind would be
    // logged as unknown. shorter keeps 140 values while longer is made with 141.
    AddModifierKind(CModifierKind("EXTRA", GetKeywordId("extra_kind"), GetModifierKindCount(), false, true, false));
    const int32_t extra = GetModifierKindCount() - 1;
    CModifier longer;
    Read(longer, "build_cost = 2\nextra_kind = 3\n");
    ASSERT_EQ(shorter.GetValueCount() + 1, longer.GetValueCount());

    // Made after the append, this sum has room for both; adding or removing shorter must leave the
    // last value untouched.
    CModifier sum;
    sum.Add(longer);
    sum.Add(shorter);
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), 3000);
    EXPECT_EQ(sum.GetValue(extra).GetThousandths(), 3000);
    sum.Remove(shorter);
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), 2000);
    EXPECT_EQ(sum.GetValue(extra).GetThousandths(), 3000);

    // A copy keeps the length of its source, so the 3 that longer holds for the extra kind is
    // dropped.
    CModifier shortSum = shorter;
    shortSum.Add(longer);
    EXPECT_EQ(shortSum.GetValueCount(), shorter.GetValueCount());
    EXPECT_EQ(shortSum.GetValue(BUILD_COST).GetThousandths(), 3000);
    EXPECT_EQ(shortSum.GetValue(extra).GetThousandths(), 0);

    // The value that shorter does not hold must become 0 here; otherwise the 3000 from longer
    // would stay behind.
    sum.CopyValues(shorter);
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), 1000);
    EXPECT_EQ(sum.GetValue(extra).GetThousandths(), 0);
    shortSum.CopyValues(longer);
    EXPECT_EQ(shortSum.GetValueCount(), shorter.GetValueCount());
    EXPECT_EQ(shortSum.GetValue(BUILD_COST).GetThousandths(), 2000);

    // A scaled copy is a new modifier of the table as it is now.
    CModifier scaled = shorter;
    scaled.Add(longer);
    scaled.CopyScaled(shorter, Fixed(-2500));
    EXPECT_EQ(scaled.GetValueCount(), longer.GetValueCount());
    EXPECT_EQ(scaled.GetValue(BUILD_COST).GetThousandths(), -2500);
    EXPECT_EQ(scaled.GetValue(extra).GetThousandths(), 0);
    EXPECT_FALSE(scaled.IsEmpty());
    EXPECT_EQ(scaled.GetChildren().size(), 0u);
}

// Values far past the end of a shorter modifier's kinds: a few values of a
// longer modifier, added, copied, scaled and subtracted, never reach it.
TEST_F(ModifierValuesTest, AShorterModifierTakesOnlyTheValuesItHoldsOfALongerOne)
{
    CModifier shorter;
    Read(shorter, "land_morale = 1\n");
    // Forty more kinds put the last index at 179, well past the 140 values of shorter, so a write
    // by the longer length would land far outside.
    while (GetModifierKindCount() < shorter.GetValueCount() + 40) {
        const std::string name = "extra_kind_" + std::to_string(GetModifierKindCount());
        AddModifierKind(CModifierKind("EXTRA", GetKeywordId(name), GetModifierKindCount(), false, true, false));
    }
    const int32_t far = GetModifierKindCount() - 1;
    CModifier longer;
    longer.SetValue(far, Fixed(5000));
    longer.SetValue(BUILD_COST, Fixed(2000));

    shorter.Add(longer);
    shorter.Remove(longer);
    shorter.Add(longer);
    EXPECT_EQ(shorter.GetValue(BUILD_COST).GetThousandths(), 2000);
    EXPECT_EQ(shorter.GetValue(LAND_MORALE).GetThousandths(), 1000);
    // Copying overwrites land_morale with the 0 that longer holds for it, and build_cost then
    // becomes 2000 x 3 = 6000.
    shorter.CopyValues(longer);
    shorter.Multiply(Fixed(3000));
    EXPECT_EQ(shorter.GetValue(BUILD_COST).GetThousandths(), 6000);
    EXPECT_EQ(shorter.GetValue(LAND_MORALE).GetThousandths(), 0);
    EXPECT_EQ(shorter.GetValue(far).GetThousandths(), 0);
    shorter.Reset();
    EXPECT_EQ(shorter.GetSum().GetThousandths(), 0);

    // A scaled copy is made for the table as it is now, the far value too.
    shorter.CopyScaled(longer, Fixed(-1000));
    EXPECT_EQ(shorter.GetValueCount(), longer.GetValueCount());
    EXPECT_EQ(shorter.GetValue(far).GetThousandths(), -5000);
    // -5000 of the far kind and -2000 of build_cost.
    EXPECT_EQ(shorter.GetSum().GetThousandths(), -7000);
}

TEST_F(ModifierValuesTest, AScaledCopyUsedAgainHoldsOnlyItsLatestSource)
{
    CStaticModifier first("first");
    Read(first, "build_cost = 1\nlocal_revolt_risk = 2\nicon = 5\n");
    CStaticModifier second("second");
    Read(second, "local_revolt_risk = 3\n");
    CStaticModifier copy("old");
    Read(copy, "land_morale = 7\nicon = 2\n");
    CModifier sum;

    // The copy takes the key and scaled values of its source and is then added to the sum. Its old
    // land_morale and icon vanish, and the source's icon 5 is not taken either. The sum records
    // the copy, not the source, so the copy must live as long as the sum's records are used.
    AddScaledCopy(sum, copy, &first, Fixed(2000));
    EXPECT_EQ(copy.GetKey(), "first");
    EXPECT_EQ(copy.GetValue(LAND_MORALE).GetThousandths(), 0);
    EXPECT_EQ(copy.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), 4000);
    EXPECT_EQ(copy.GetIcon(), 0);
    EXPECT_EQ(sum.GetValue(BUILD_COST).GetThousandths(), 2000);

    // The sum is reset before the copy is used again, since it still holds the old values and a
    // record of the copy.
    sum.Reset();
    AddScaledCopy(sum, copy, &second, Fixed(-500));
    EXPECT_EQ(copy.GetKey(), "second");
    EXPECT_EQ(copy.GetValue(BUILD_COST).GetThousandths(), 0);
    EXPECT_EQ(copy.GetValue(LOCAL_REVOLT_RISK).GetThousandths(), -1500);
    EXPECT_EQ(copy.GetChildren().size(), 0u);
    EXPECT_EQ(sum.GetSum().GetThousandths(), -1500);
    ASSERT_EQ(sum.GetChildren().size(), 1u);
    EXPECT_EQ(sum.GetChildren().front(), &copy);

    // An empty source leaves an empty copy, which the sum does not record.
    const CStaticModifier nothing("nothing");
    sum.Reset();
    AddScaledCopy(sum, copy, &nothing, Fixed(1000));
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(sum.GetChildren().size(), 0u);
}

// Sums, copies and products in any order, against plain 32-bit sums of
// every value: a modifier's marks of where its values lie must never leave
// a value out, however the values of it and of the modifiers added into it
// change; its records follow the adding, removing, resetting and copying.
class MixedOperationsTest : public ModifierValuesTest
{
protected:
    using CValues = std::vector<int32_t>;
    using CRecords = std::vector<const CModifier*>;

    // Runs 4,000 random operations on a sum of the modifiers of the pool,
    // which may have been made with fewer kinds than the table holds now.
    static void RunMixedOperations(std::vector<CModifier> pool)
    {
        // The length of the reference arrays. A shorter modifier has zeros in the reference for
        // the kinds it does not hold.
        const auto count = static_cast<size_t>(GetModifierKindCount());
        // Follows Multiply: a 64-bit product, cut towards zero, then taken as 32 bits.
        const auto multiply = [](CValues& values, int32_t factor) {
            for (int32_t& value : values)
                value = static_cast<int32_t>(int64_t{value} * factor / 1000);
        };
        // Adds or subtracts unsigned, so that an overflow wraps as the modifier's sums do.
        const auto combine = [](CValues& values, const CValues& other, bool subtract) {
            for (size_t i = 0; i < values.size(); ++i)
                values[i] =
                    static_cast<int32_t>(subtract ? static_cast<uint32_t>(values[i]) - static_cast<uint32_t>(other[i])
                                                  : static_cast<uint32_t>(values[i]) + static_cast<uint32_t>(other[i]));
        };
        CRandom random;
        // The fixed seed repeats the same operations on each run, so the step named in a failure
        // can be reached again. An added or removed draw changes everything after it.
        random.Seed(20261218);
        // The results serve as indices, so this counts on Next not giving negative numbers.
        const auto draw = [&random](int32_t modulo) { return random.Next() % modulo; };

        // A few values, or (one time in four) many; a kind past the end of
        // a shorter modifier's values is not held.
        std::vector<CValues> poolValues(pool.size(), CValues(count, 0));
        const auto fill = [&](size_t j) {
            // Either one to four draws or as many as there are kinds. A kind may be drawn twice,
            // and the later value stands.
            const int32_t values = draw(4) == 0 ? static_cast<int32_t>(count) : 1 + draw(4);
            for (int32_t n = 0; n < values; ++n) {
                const auto kind = static_cast<size_t>(draw(static_cast<int32_t>(count)));
                // One draw in three writes 0, so that values also return to zero; the others lie
                // between -1000000 and 1000000.
                const int32_t value = draw(3) == 0 ? 0 : draw(2000001) - 1000000;
                pool[j].SetValue(static_cast<int32_t>(kind), Fixed(value));
                if (kind < static_cast<size_t>(pool[j].GetValueCount()))
                    poolValues[j][kind] = value;
            }
        };
        for (size_t j = 0; j < pool.size(); ++j)
            fill(j);

        CModifier sum;
        // The reference for the sum: what its values, records and empty flag should be after each
        // step. The sum is made with the present table, so it is as long as the arrays.
        CValues expected(count, 0);
        CRecords records;
        bool empty = true;
        for (int32_t step = 0; step < 4000; ++step) {
            const auto j = static_cast<size_t>(draw(static_cast<int32_t>(pool.size())));
            const int32_t factor = draw(5001) - 2500;
            // Adding has two of the thirteen choices, so the sum gathers values more often than it
            // loses them.
            switch (draw(13)) {
            case 0: {
                const auto kind = static_cast<size_t>(draw(static_cast<int32_t>(count)));
                const int32_t value = draw(2) == 0 ? 0 : draw(20001) - 10000;
                sum.SetValue(static_cast<int32_t>(kind), Fixed(value));
                expected[kind] = value;
                // Setting a value clears the flag even if the value is 0.
                empty = false;
                break;
            }
            case 1:
            case 2:
                sum.Add(pool[j]);
                combine(expected, poolValues[j], false);
                // Whether a record is made depends on the flag at this moment. The pool is not
                // resized during the run, so the recorded addresses stay valid.
                if (!pool[j].IsEmpty())
                    records.push_back(&pool[j]);
                empty = false;
                break;
            case 3:
                sum.Remove(pool[j]);
                // Subtracted with or without a record, and the empty flag stays as it was; an
                // empty sum can thus hold values other than 0.
                combine(expected, poolValues[j], true);
                if (const auto record = std::ranges::find(records, &pool[j]); record != records.end())
                    records.erase(record);
                break;
            case 4:
                sum.Multiply(Fixed(factor));
                multiply(expected, factor);
                break;
            case 5:
                sum.Reset();
                // The flag is left out on purpose, because Reset does not change it.
                expected.assign(count, 0);
                records.clear();
                break;
            case 6:
                sum.CopyValues(pool[j]);
                expected = poolValues[j];
                // The flag follows the source while the records stay, unlike in the scaled copy
                // below.
                empty = pool[j].IsEmpty();
                break;
            case 7:
                sum.CopyScaled(pool[j], Fixed(factor));
                expected = poolValues[j];
                multiply(expected, factor);
                records.clear();
                empty = pool[j].IsEmpty();
                break;
            case 8:
                // A modifier already added into the sum changes.
                fill(j);
                break;
            case 9: {
                // A copy given back after the sum changed holds what the sum
                // held.
                const CModifier copy(sum);
                // The reference is not touched in this case: the assignment must bring back
                // values, records and flag exactly as they were.
                sum.Reset();
                sum.Add(pool[j]);
                sum = copy;
                break;
            }
            case 10: {
                // The sum with itself.
                const CValues before = expected;
                switch (draw(4)) {
                case 0:
                    sum.Add(sum); // no longer empty before it is looked at
                    combine(expected, before, false);
                    // The record is the sum's own address, which later steps must carry along and
                    // remove like another.
                    records.push_back(&sum);
                    empty = false;
                    break;
                case 1:
                    sum.Remove(sum);
                    combine(expected, before, true);
                    if (const auto record = std::ranges::find(records, &sum); record != records.end())
                        records.erase(record);
                    break;
                case 2:
                    sum.CopyValues(sum);
                    break;
                default:
                    sum.CopyScaled(sum, Fixed(factor));
                    multiply(expected, factor);
                    records.clear();
                    break;
                }
                break;
            }
            case 11:
                // Started again from one modifier, or from itself.
                if (draw(8) == 0) {
                    // The values are cleared before they could be added, so a sum started from
                    // itself ends with zeros only, yet it records itself.
                    sum.ResetToSumOf(sum);
                    expected.assign(count, 0);
                    records.assign(1, &sum);
                } else {
                    sum.ResetToSumOf(pool[j]);
                    records.clear();
                    // A pool modifier can be empty and still hold values, by way of a removal from
                    // an empty sum and the last case below. Add takes such values, but a start
                    // from that modifier gives zeros and no record.
                    if (pool[j].IsEmpty()) {
                        expected.assign(count, 0);
                    } else {
                        expected = poolValues[j];
                        records.push_back(&pool[j]);
                    }
                }
                empty = false;
                break;
            default:
                // A sum becomes one of the modifiers added.
                pool[j] = sum;
                // The assignment also brings the sum's length, so a modifier that was shorter now
                // holds all the kinds. That is why fill asks for the value count each time.
                poolValues[j] = expected;
                break;
            }
            int32_t total = 0;
            for (size_t i = 0; i < count; ++i) {
                // A mismatch ends the run, since the steps after it would fail as well. ASSERT
                // returns from the function, which therefore has to return void.
                ASSERT_EQ(sum.GetValue(static_cast<int32_t>(i)).GetThousandths(), expected[i])
                    << "step " << step << ", value " << i;
                // Wraps like GetSum, so totals past 32 bits still agree.
                total = static_cast<int32_t>(static_cast<uint32_t>(total) + static_cast<uint32_t>(expected[i]));
            }
            ASSERT_EQ(sum.GetSum().GetThousandths(), total) << "step " << step;
            // The marked values rise, each is the sum's own, and none of the
            // values passed over is other than 0.
            std::vector<int32_t> marked;
            // EXPECT is used in the callback because ASSERT would leave only the lambda and not
            // the run.
            sum.ForEachMarkedValue([&](int32_t kind, int32_t value) {
                EXPECT_TRUE(marked.empty() || kind > marked.back()) << "step " << step << ", kind " << kind;
                EXPECT_EQ(value, expected.at(static_cast<size_t>(kind))) << "step " << step << ", kind " << kind;
                marked.push_back(kind);
            });
            // The binary search relies on the rising order checked above. A marked value may be 0;
            // only an unmarked value other than 0 is an error.
            for (size_t i = 0; i < count; ++i)
                if (expected[i] != 0)
                    ASSERT_TRUE(std::binary_search(marked.begin(), marked.end(), static_cast<int32_t>(i)))
                        << "step " << step << ", value " << i;
            ASSERT_EQ(sum.GetChildren(), records) << "step " << step;
            ASSERT_EQ(sum.IsEmpty(), empty) << "step " << step;
        }
    }
};

TEST_F(MixedOperationsTest, OperationsInAnyOrderGiveThePlainSumsOfEveryValue)
{
    // All five are made with the same table, so lengths do not differ in this run.
    RunMixedOperations(std::vector<CModifier>(5));
}

// Over a thousand kinds (two per technology of a large technology table),
// with modifiers made before the last kinds were appended.
TEST_F(MixedOperationsTest, OperationsOverManyKindsAndShorterModifiersGiveThePlainSums)
{
    // These two hold 140 values. The third is added when the table has 1020 kinds and the last two
    // when it has 1100, which gives three lengths in one pool.
    std::vector<CModifier> pool(2);
    while (GetModifierKindCount() < 1100) {
        const std::string name = "extra_kind_" + std::to_string(GetModifierKindCount());
        AddModifierKind(CModifierKind("EXTRA", GetKeywordId(name), GetModifierKindCount(), false, true, false));
        // Kinds are appended one at a time, so the count equals 1020 exactly once.
        if (GetModifierKindCount() == 1020)
            pool.emplace_back();
    }
    pool.resize(5);
    ASSERT_LT(pool[0].GetValueCount(), pool[2].GetValueCount());
    ASSERT_LT(pool[2].GetValueCount(), pool[3].GetValueCount());
    RunMixedOperations(std::move(pool));
}

TEST_F(ModifierValuesTest, TheDescriptionHasOneLinePerNonZeroValue)
{
    CModifier modifier;
    EXPECT_EQ(modifier.GetDescription(), "");
    Read(modifier, "monthly_character_loyalty = 1\nlocal_revolt_risk = 2\n");
    // Lines follow the order of the kinds, 3 before 54, not the order in the block, and no line
    // break follows the last one.
    EXPECT_EQ(modifier.GetDescription(),
              "Local revolt risk: \xA7R+2.00\xA7W\nLoyalty: \xA7G+1.00\xA7W (monthly)");
}

// Replaces the fixture's texts with names for the modifiers themselves, so that value texts can
// show where a value comes from.
class NamedModifierTextTest : public ModifierValuesTest
{
protected:
    void SetUp() override
    {
        // The base must run first: it installs its own texts, which would otherwise replace those
        // below.
        ModifierValuesTest::SetUp();
        modifiertest::InstallTexts("LOCAL_REVOLT_RISK;Local revolt risk;\nMOD_MONTHLY;monthly;\n"
                                   "war;At war;\npeace;At peace;\nlooted;Looted;\ndesc_war;The country is at war.;\n");
    }
};

TEST_F(NamedModifierTextTest, ValueTextsNameTheirHolderAndScaleByTheFactor)
{
    CStaticModifier war("war");
    Read(war, "local_revolt_risk = 1.5\n");
    // The key itself finds the name, and the key with "desc_" before it finds the description.
    EXPECT_EQ(war.GetName(), "At war");
    EXPECT_EQ(war.GetDescriptionText(), "The country is at war.");
    EXPECT_EQ(war.GetValueText(LOCAL_REVOLT_RISK, Fixed(1000)), "At war: \xA7R+1.50\xA7W");
    EXPECT_EQ(war.GetValueText(LOCAL_REVOLT_RISK, Fixed(2000)), "At war: \xA7R+3.00\xA7W");
    // A kind without a value still gives an entry, with zero in the form of that kind.
    EXPECT_EQ(war.GetValueText(BUILD_COST, Fixed(1000)), "At war: \xA7Y0.0%\xA7W");
    CModifier plain;
    // A plain modifier has no name, so its text begins with the separator.
    EXPECT_EQ(plain.GetValueText(LAND_MORALE, Fixed(1000)), ": \xA7Y0.00\xA7W");
}

TEST_F(NamedModifierTextTest, ANamedModifierShowsItsHoldersNameUntilItIsGivenOne)
{
    CStaticModifier war("war");
    CNamedModifier bonus("Own name");
    // The tie is to the name of war, not to its present wording, so a new text table shows
    // through, also in a copy. SetName ends the tie.
    bonus.SetNameOf(war);
    EXPECT_EQ(bonus.GetName(), "At war");
    // The holder's name as the texts give it now.
    modifiertest::InstallTexts("war;En guerre;\n");
    EXPECT_EQ(bonus.GetName(), "En guerre");
    const CNamedModifier copy = bonus;
    EXPECT_EQ(copy.GetName(), "En guerre");
    bonus.SetName("Plain");
    EXPECT_EQ(bonus.GetName(), "Plain");
}

TEST_F(NamedModifierTextTest, BreakdownsListTheContributionsLineByLine)
{
    CStaticModifier war("war");
    Read(war, "local_revolt_risk = 1\n");
    CStaticModifier peace("peace");
    Read(peace, "build_cost = 1\n");
    CStaticModifier looted("looted");
    Read(looted, "local_revolt_risk = 2\n");

    CModifier sum;
    sum.Add(war);
    sum.Add(peace);
    sum.Add(looted);
    // peace holds nothing for this kind and gets no line, although it stands between the two
    // others.
    EXPECT_EQ(sum.GetBreakdownText(LOCAL_REVOLT_RISK, Fixed(1000)),
              "At war: \xA7R+1.00\xA7W\nLooted: \xA7R+2.00\xA7W");

    CModifier trailing;
    trailing.Add(war);
    trailing.Add(looted);
    trailing.Add(peace);
    // A line is followed by a break whenever another record comes after it, even one that adds no
    // line. With peace last, the text therefore ends in a break.
    EXPECT_EQ(trailing.GetBreakdownText(LOCAL_REVOLT_RISK, Fixed(1000)),
              "At war: \xA7R+1.00\xA7W\nLooted: \xA7R+2.00\xA7W\n");

    // A sum without records explains itself.
    CModifier alone;
    Read(alone, "local_revolt_risk = 1\n");
    EXPECT_EQ(alone.GetBreakdownText(LOCAL_REVOLT_RISK, Fixed(1000)), ": \xA7R+1.00\xA7W");
    // With neither records nor a value for the kind the text is empty, not a zero entry.
    EXPECT_EQ(alone.GetBreakdownText(BUILD_COST, Fixed(1000)), "");
}

TEST_F(NamedModifierTextTest, AProvinceContributionIsNamedAfterItsProvince)
{
    CStaticModifier looted("looted");
    Read(looted, "local_revolt_risk = 2\n");
    const ratedtest::CFakeProvince province("Syracusae");
    // Its name comes from the province it belongs to.
    COwnedModifier provinceSum(province);
    EXPECT_TRUE(provinceSum.HasOwner());
    provinceSum.Add(looted);

    CModifier countrySum;
    countrySum.Add(provinceSum);
    // A recorded province sum is broken down in turn: its name comes first and then the line of
    // its own record, so the origin can be followed through both levels.
    EXPECT_EQ(countrySum.GetBreakdownText(LOCAL_REVOLT_RISK, Fixed(1000)), "Syracusae: Looted: \xA7R+2.00\xA7W");
    EXPECT_EQ(countrySum.GetBreakdownText(BUILD_COST, Fixed(1000)), "");
}
} // namespace

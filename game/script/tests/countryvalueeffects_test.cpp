// The country value effects: what each does to the scope's own country
// (floors, the ledger paths of the treasury, whole stability points), that
// no other country changes, and their lines.
#include "engine/platform/fixedpoint.h"
#include "game/country/country.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/script/countryvalueeffects.h"
#include "game/script/tests/effectsupport.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;

// Parses short effect texts, runs them on a scope and compares the country's numbers in
// thousandths, so 1000 stands for one whole unit. The value tests put countries at known figures
// first, because their expected results are absolute; the ledger test compares against sums read
// beforehand instead. The last test executes nothing and checks the wording an effect gives for
// its amount.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

class CountryValueEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        // The expected strings in the Lines test are built from these texts, so a change here must
        // be matched there. GAIN and LOSE supply the word for $DIRECTION$.
        modifiertest::InstallTexts("GAIN;gain;\n"
                                   "LOSE;lose;\n"
                                   "TREASURY_EFFECT;treasury $DIRECTION$ $VALUE$ $PERC$;\n"
                                   "STABILITY_EFFECT;stability $DIRECTION$ $VALUE$;\n"
                                   "MANPOWER_EFFECT;$DIRECTION$ $VALUE$ men;\n"
                                   "BADBOY_EFFECT;badboy $DIRECTION$ $VALUE$;\n");
    }
    // Starts the country at known values.
    static void Reset(CCountry& country)
    {
        // The expected figures below count from these values. Stability starts at 0 so that a loss
        // shows it going negative, while the others start above 0 so that a large loss shows the
        // floor.
        country.SetTreasury(Fixed(100000));
        country.SetStability(Fixed(0));
        country.SetManpower(Fixed(2000));
        country.SetWarExhaustion(Fixed(1000));
        country.SetTyranny(Fixed(1000));
        country.SetBadboy(Fixed(3000));
    }
};

struct SValueCase
{
    const char* text;
    // A pointer to the getter lets one row read the same number from both the changed country and
    // the untouched one.
    CFixedPoint (CCountry::*value)() const;
    // The value after the effect, in thousandths, not the change.
    int32_t expected;
};

TEST_F(CountryValueEffectsTest, EachEffectMovesItsNumberOfTheScopesCountry)
{
    // Worked from the Reset values: tyranny 1000 - 4000 would be -3000 and stops at 0, while
    // stability 2.7 adds just its whole points, giving 2000.
    const SValueCase cases[] = {
        {"treasury = -50", &CCountry::GetTreasury, 50000},
        {"treasury = 0.001", &CCountry::GetTreasury, 100001},
        {"tyranny = 0.5", &CCountry::GetTyranny, 1500},
        {"tyranny = -4", &CCountry::GetTyranny, 0},
        {"stability = 1", &CCountry::GetStability, 1000},
        {"stability = 2.7", &CCountry::GetStability, 2000},
        {"stability = -1", &CCountry::GetStability, -1000},
        {"war_exhaustion = 1.5", &CCountry::GetWarExhaustion, 2500},
        {"war_exhaustion = -3", &CCountry::GetWarExhaustion, 0},
        {"manpower = 1.5", &CCountry::GetManpower, 3500},
        {"manpower = -5", &CCountry::GetManpower, 0},
        {"badboy = -100", &CCountry::GetBadboy, 0},
        {"badboy = 2", &CCountry::GetBadboy, 5000},
        // The target words leave the amount at 0.
        {"manpower = this", &CCountry::GetManpower, 2000},
        {"treasury = civil_war_faction", &CCountry::GetTreasury, 100000},
    };
    for (const SValueCase& entry : cases) {
        // Without a fresh start for each row, the changes would add up from row to row.
        Reset(Country("EAS"));
        Reset(Country("ALD"));
        const int32_t before = (Country("ALD").*entry.value)().GetThousandths();
        CScope scope = ScopeOf("EAS", 2); // province 2 belongs to Aldmoor
        ReadEffects(entry.text)->Execute(scope);
        EXPECT_EQ((Country("EAS").*entry.value)().GetThousandths(), entry.expected) << entry.text;
        EXPECT_EQ((Country("ALD").*entry.value)().GetThousandths(), before) << entry.text;
    }
}

TEST_F(CountryValueEffectsTest, TheTreasuryBooksGainsAsEventIncomeAndEverythingElseAsEventExpense)
{
    CCountry& country = Country("EAS");
    CScope scope = ScopeOf("EAS");
    // Copies taken before any effect runs, so the checks measure what was added whatever the
    // ledger already held.
    const CFixedPoint incomeBefore = country.GetLedger().GetThisMonthIncome()[3];
    const CFixedPoint expenseBefore = country.GetLedger().GetThisMonthExpenses()[6];

    ReadEffects("treasury = 12.5")->Execute(scope);
    EXPECT_EQ(country.GetLedger().GetThisMonthIncome()[3].GetThousandths(), incomeBefore.GetThousandths() + 12500);

    // The loss is booked as a positive 7000 among the expenses. The zero amount adds nothing to
    // either sum, and the earlier income must stay as it was.
    ReadEffects("treasury = -7 treasury = 0")->Execute(scope);
    EXPECT_EQ(country.GetLedger().GetThisMonthExpenses()[6].GetThousandths(), expenseBefore.GetThousandths() + 7000);
    EXPECT_EQ(country.GetLedger().GetThisMonthIncome()[3].GetThousandths(), incomeBefore.GetThousandths() + 12500);
}

TEST_F(CountryValueEffectsTest, AScopeWithAProvinceButNoCountryChangesTheNullCountryNotTheOwner)
{
    Reset(Country("ALD"));
    // The null country is an object with values of its own, so it needs a known start too: 3000 +
    // 4000 gives the 7000 expected below.
    Reset(*Tag("---").GetCountry());
    CScope scope = ScopeOf(nullptr, 2);
    ReadEffects("badboy = 4")->Execute(scope);
    EXPECT_EQ(Country("ALD").GetBadboy().GetThousandths(), 3000);
    EXPECT_EQ(Tag("---").GetCountry()->GetBadboy().GetThousandths(), 7000);
}

TEST_F(CountryValueEffectsTest, Lines)
{
    struct SLineCase
    {
        const char* text;
        const char* line;
    };
    // The amount is shown without its sign, which the direction word carries, and zero reads as a
    // gain. Manpower counts in thousands, so -1.5 becomes 1,500 men. The treasury percentage
    // treats the amount as a factor: 1.1 is 0.1 above 1, hence +10.0%.
    const SLineCase cases[] = {
        {"treasury = 1.1", "treasury gain \xA7G" "1.10\xA7W \xA7G+10.0%\xA7W"},
        {"stability = -2", "stability lose \xA7R" "2\xA7W"},
        {"manpower = -1.5", "lose 1,500 men"},
        {"manpower = 0", "gain 0 men"},
        {"manpower = 250", "gain 250K men"},
    };
    GetGameState()->SetController(Tag("EAS"), CGameState::CONTROLLER_LOCAL_HUMAN);
    CScope own = ScopeOf("EAS");
    for (const SLineCase& entry : cases) {
        auto block = ReadEffects(entry.text);
        EXPECT_EQ(block->GetDescription(own), std::string(entry.line)) << entry.text;
    }
}

} // namespace

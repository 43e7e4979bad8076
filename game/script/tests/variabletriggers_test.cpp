// The condition on a script variable: whose variables a scope reads, the
// strict comparison, the tooltip line, and that testing a name never enters
// it.
#include "game/character/tests/charactersupport.h"

#include "engine/script/containers.h"
#include "game/country/country.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"
#include "game/script/triggerfactory.h"
#include "game/script/variabletriggers.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// Takes thousandths: 2000 is 2.00, and 2001 is the smallest step above it.
CFixedPoint Points(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

class VariableTriggersTest : public charactertest::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // ReadConditions needs the factory, which makes the node for each key, so it is installed
        // before a test reads any text.
        InstallTriggerFactory();
        // Drops what set-up logged, so that the checks for no error lines concern the test's own
        // text.
        m_log->Clear();
    }

    static CCountry& Country(const char* letters) { return *GetCountryDatabase().FindTag(letters).GetCountry(); }
};

TEST_F(VariableTriggersTest, TheVariableMustExceedTheValue)
{
    CProvince province(3, "Saltmarsh");
    CScope scope(1);
    scope.SetProvince(&province);
    const auto block = ReadConditions("check_variable = { which = harvest value = 2 }");
    // The node belongs to the block, so the block must stay alive as long as the reference is
    // used.
    const CCheckVariableTrigger& node = OnlyCondition<CCheckVariableTrigger>(*block);
    EXPECT_EQ(node.GetName(), "harvest");
    EXPECT_EQ(node.GetValue(), Points(2000));
    // Equality is not enough: 2.000 against 2 fails, while 2.001 holds.
    province.GetVariables().SetValue("harvest", Points(2000));
    EXPECT_FALSE(node.Evaluate(scope));
    province.GetVariables().SetValue("harvest", Points(2001));
    EXPECT_TRUE(node.Evaluate(scope));
    // Names are compared regardless of case.
    EXPECT_TRUE(ReadConditions("check_variable = { which = HARVEST value = 2 }")->Evaluate(scope));
    // Called on the node itself, the line has no met or unmet mark even at depth 0; the parent's
    // GetChildrenTooltip adds that.
    EXPECT_EQ(node.GetTooltip(scope, false, 0), "Variable harvest is greater than 2.00\n");
    EXPECT_EQ(node.GetTooltip(scope, true, 0), "Variable harvest is at most 2.00\n");
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(VariableTriggersTest, AMissingVariableReadsAsZeroAndIsNotEntered)
{
    CProvince province(3, "Saltmarsh");
    CScope scope(1);
    scope.SetProvince(&province);
    // A missing variable counts as 0, so it exceeds -0.001 but not 0.
    EXPECT_TRUE(ReadConditions("check_variable = { which = unset value = -0.001 }")->Evaluate(scope));
    EXPECT_FALSE(ReadConditions("check_variable = { which = unset value = 0 }")->Evaluate(scope));
    // The tooltip is asked of the block because at depth 0 this evaluates the child too, for its
    // mark. Neither path may enter the name.
    const auto block = ReadConditions("check_variable = { which = unset value = 0 }");
    (void)block->GetChildrenTooltip(scope, false, 0);
    EXPECT_EQ(province.GetVariables().GetCount(), 0);

    CScope country(1);
    country.SetThis(GetCountryDatabase().FindTag("ROM"));
    EXPECT_FALSE(block->Evaluate(country));
    EXPECT_EQ(Country("ROM").GetVariables().GetCount(), 0);
}

TEST_F(VariableTriggersTest, TheProvinceComesFirstThenTheCountryThenTheCharacter)
{
    CProvince province(3, "Saltmarsh");
    CCharacter& consul = Make(1, "Consul");
    // The values 1, 2 and 3 with the thresholds 1 and 2 show whose variable was read: the
    // province's fails both, the country's passes only the first, the character's passes both.
    province.GetVariables().SetValue("x", Points(1000));
    Country("ROM").GetVariables().SetValue("x", Points(2000));
    consul.GetVariables().SetValue("x", Points(3000));
    const auto overOne = ReadConditions("check_variable = { which = x value = 1 }");
    const auto overTwo = ReadConditions("check_variable = { which = x value = 2 }");

    CScope scope(1);
    scope.SetProvince(&province);
    scope.SetThis(GetCountryDatabase().FindTag("ROM"));
    scope.SetCharacter(&consul);
    // False although the country's and the character's values would pass: the province hides them.
    EXPECT_FALSE(overOne->Evaluate(scope));
    scope.SetProvince(nullptr);
    EXPECT_TRUE(overOne->Evaluate(scope));
    EXPECT_FALSE(overTwo->Evaluate(scope));
    // Without a country ("---" or the null country), the character's.
    scope.SetThis(CCountryTag());
    EXPECT_TRUE(overTwo->Evaluate(scope));
    scope.SetThis(GetCountryDatabase().GetTagAt(0));
    EXPECT_TRUE(overTwo->Evaluate(scope));
    // The null character has none.
    scope.SetCharacter(&CCharacter::GetNullCharacter());
    // A holder without the variable would read 0, which exceeds -1. False here means there is no
    // holder at all, which is not the same as a missing variable.
    EXPECT_FALSE(ReadConditions("check_variable = { which = x value = -1 }")->Evaluate(scope));
    scope.SetCharacter(nullptr);
    EXPECT_FALSE(ReadConditions("check_variable = { which = x value = -1 }")->Evaluate(scope));
}

TEST_F(VariableTriggersTest, OnlyItsOwnKeysAreRead)
{
    // The keys stand out of order around a foreign block. The inner wealth must be skipped with
    // its block, and the outer one must still be read as the second condition, so skipping has to
    // end at the right brace.
    const auto block =
        ReadConditions("check_variable = { value = 1.5 age = { wealth = 3 } which = plague }\nwealth = 2");
    ASSERT_EQ(block->GetChildren().size(), 2u);
    const auto* node = dynamic_cast<const CCheckVariableTrigger*>(block->GetChildren()[0].get());
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->HasConditions());
    EXPECT_EQ(node->GetName(), "plague");
    EXPECT_EQ(node->GetValue(), Points(1500));
    EXPECT_TRUE(ErrorLines().empty());
}
} // namespace

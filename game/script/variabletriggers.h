// The condition on a script variable of the scope's province, character or
// country:
//
//     trigger = { check_variable = { which = harvest value = 2 } }
//
// holds while the variable is greater than the value, strictly. The
// variables are the scope's province's when the scope has one; else its
// country's, or, in a scope without a country, its character's (never for
// the null character). Testing a variable never enters it: a name never set
// reads as 0 and stays unset.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CScope;
class CScriptReader;
class CVariables;

// "check_variable = { which = <name> value = <number> }".
class CCheckVariableTrigger final : public CTrigger
{
public:
    const std::string& GetName() const { return m_name; }
    CFixedPoint GetValue() const { return m_value; }

    // The block's own keys; any other key is passed over with its value.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

    // The variables the scope's condition reads; null when there are none.
    static const CVariables* FindVariables(const CScope& scope);

private:
    std::string m_name;
    CFixedPoint m_value;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateVariableTrigger(int32_t keyId);

/*
 * Answers a script condition that compares one named variable with a number. The reader fills the
 * name and the number into the node through HandleToken; Evaluate and GetTooltip then only read
 * them, so one node can be tested in many scopes. Which set of variables counts is worked out from
 * the scope anew at each evaluation.
 */
#include "game/script/variabletriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/containers.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/map/province.h"
#include "game/script/scope.h"

void CCheckVariableTrigger::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const CToken& value = reader.GetValue();
    // A block is nobody's value here: its keys never become conditions.
    if (value.Is(TOKEN_OPEN_BRACE)) {
        reader.SkipBlock();
        return;
    }
    if (keyId == KEYWORD_WHICH) {
        m_name = std::string(value.GetTextView());
    } else if (keyId == KEYWORD_VALUE) {
        int thousandths = 0;
        value.ToThousandths(thousandths);
        m_value = CFixedPoint::FromThousandths(thousandths);
    }
}

const CVariables* CCheckVariableTrigger::FindVariables(const CScope& scope)
{
    if (CProvince* province = scope.GetProvince())
        return &province->GetVariables();
    const CCountryTag& tag = scope.GetThis();
    CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    if (country != nullptr)
        return &country->GetVariables();
    CCharacter* character = scope.GetRealCharacter();
    return character != nullptr ? &character->GetVariables() : nullptr;
}

bool CCheckVariableTrigger::Evaluate(const CScope& scope) const
{
    const CVariables* variables = FindVariables(scope);
    // Both sides are whole thousandths, so the comparison is exact: with value = 2 (2000), a
    // variable at 2.001 holds and one at 2 does not. Without any variables the answer is false,
    // even for a negative value.
    return variables != nullptr && variables->GetValue(m_name).GetThousandths() > m_value.GetThousandths();
}

std::string CCheckVariableTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    const std::string text = GetTriggerText("VARIABLE");
    if (text == "*")
        return std::string();
    // The negated wording includes equality because the condition itself is strict.
    return text + m_name + GetTriggerText(negated ? "IS_EQUAL_OR_LESS_THAN" : "IS_GREATER_THAN") +
           FixedPointToStringFixed(m_value.GetThousandths(), 2) + "\n";
}

std::unique_ptr<CTrigger> CreateVariableTrigger(int32_t keyId)
{
    if (keyId == KEYWORD_CHECK_VARIABLE)
        return std::make_unique<CCheckVariableTrigger>();
    return nullptr;
}

// Conditions on the objectives of the scope's character: whether he pursues
// one, a named one, or the same as the root scope's character, and whether
// he completed a named one. An objective is completed from the day of its
// completion on, and active before; type names are compared byte for byte.
//
//     trigger = { has_objective = become_governor }
//     trigger = { has_objective = no completed_objective = become_wealthy }
//     trigger = { has_objective = this }
//
// Neither kind asks whether the character is a real one: the null character
// pursues nothing, so only "has_objective = no" holds for him. Their lines
// read the same inside a "not"; a named objective's line shows the type's
// title, or "?" when no type bears the name.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

// "has_objective": "yes" asks for any active objective, "no" for none, a
// name for an active objective of that type; "this" holds when he and the
// root scope's character, two different characters, pursue objectives of
// one type on one province (a province id above 0).
class CHasObjectiveTrigger final : public CTrigger
{
public:
    // Empty unless the value named a type.
    const std::string& GetObjectiveName() const { return m_name; }
    bool IsWanted() const { return m_wanted; }

    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    std::string m_name;
    bool m_wanted = false;
};

// "completed_objective": he completed an objective of the type the value
// names ("this" is a name like any other).
class CCompletedObjectiveTrigger final : public CTriggerName
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateObjectiveTrigger(int32_t keyId);

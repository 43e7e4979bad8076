// Conditions on time: the year and month of the scope's date, the days since
// the province's controller took it, and the constant condition.
//
//     trigger = { year = 480 month = 5 }          from June 480 on
//     trigger = { last_control_change = 365 }     held for a year at least
//     trigger = { always = no }
//
// The year, the month and the days hold from the value on. Months are
// counted from 0 (January) to 11 (December) in the condition and in its
// tooltip alike; a month outside that range never holds and its tooltip
// names no month ("?"). "this" and "from" as a value read as 0.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CScope;

// "year": the year of the scope's date.
class CYearTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "month": the month of the scope's date, 0 to 11.
class CMonthTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "last_control_change": whole days from the first entry of the province's
// history that names its present controller to the scope's date. False in
// a scope without a province and for a province whose history names its
// controller nowhere; after a loss and a recapture the first entry still
// counts.
class CLastControlChangeTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "always": the value itself ("yes" holds, anything else does not).
class CAlwaysTrigger final : public CTriggerBool
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateCalendarTrigger(int32_t keyId);

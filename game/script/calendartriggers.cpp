/*
 * Answers conditions on the scope's date or the province's history, and words their tooltip lines.
 * CreateCalendarTrigger makes the node for a keyword; once its value is read, Evaluate compares
 * against it and GetTooltip describes it. The tooltips ignore the scope, and the negated flag
 * picks the opposite text without touching Evaluate.
 */
#include "game/script/calendartriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/date.h"
#include "engine/script/keywordids.h"
#include "game/country/countrydatabase.h"
#include "game/history/provincehistory.h"
#include "game/map/province.h"
#include "game/script/scope.h"

#include <string>

namespace
{
// Whole days since 0.1.1, truncated toward zero.
int64_t DayCount(const CDate& date)
{
    // Cutting to whole days first makes a difference of two counts follow day boundaries: from the
    // last hour of one day to the first hour of the next is 1.
    return (int64_t{date.GetHours()} - CDate::kYearZeroHours) / CDate::kHoursPerDay;
}

bool IsMonth(int32_t month)
{
    return month >= 0 && month < CDate::kMonthsPerYear;
}
} // namespace

bool CYearTrigger::Evaluate(const CScope& scope) const
{
    return scope.GetDate().GetYear() >= m_value;
}

std::string CYearTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "THE_YEAR_IS_BEFORE" : "THE_YEAR_IS_AFTER", IntToString(m_value));
}

bool CMonthTrigger::Evaluate(const CScope& scope) const
{
    // Without the range test, -1 would hold in every month. The year plays no part: 5 holds from
    // June to December and fails again in January.
    return IsMonth(m_value) && scope.GetDate().GetMonth() >= m_value;
}

std::string CMonthTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    std::string name = "?";
    if (IsMonth(m_value)) {
        CDate date;
        date.SetMonth(m_value);
        name = date.GetMonthName(false, GetSettings().GetTextFormat());
    }
    return GetTriggerLine(negated ? "THE_MONTH_IS_BEFORE" : "THE_MONTH_IS_AFTER", "\xA7Y" + name + "\xA7W");
}

bool CLastControlChangeTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    if (province == nullptr || province->GetId() == 0)
        return false;
    const CCountryTag controller = province->GetController();
    // The first entry of the controller counts, whatever came after.
    for (const CHistoryEntry::Pointer& child : province->GetHistory().GetChildren()) {
        const auto names = [&](const CHistoryEntry& entry) {
            const auto* change = dynamic_cast<const CProvinceHistoryOwner*>(&entry);
            return change != nullptr && entry.GetToken() == KEYWORD_CONTROLLER && change->GetTag() == controller;
        };
        // The controller may be named by the entry itself or by a statement directly inside it;
        // nothing deeper is searched.
        bool found = names(*child);
        for (const CHistoryEntry::Pointer& statement : child->GetChildren())
            found = found || names(*statement);
        // The first match decides even when it is too recent. An entry dated days after the
        // scope's date gives a negative count, which fails a value of 0.
        if (found)
            return DayCount(scope.GetDate()) - DayCount(child->GetDate()) >= m_value;
    }
    return false;
}

std::string CLastControlChangeTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "CONTROLLED_DAYS_IS_LESS" : "CONTROLLED_DAYS_IS_MORE", IntToString(m_value));
}

bool CAlwaysTrigger::Evaluate(const CScope&) const
{
    return m_value;
}

std::string CAlwaysTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // Equal flags give NEVER: a "yes" under a "not", or a plain "no". A text of "*" suppresses the
    // line, its line break included.
    const std::string text = GetTriggerText(m_value != negated ? "ALWAYS" : "NEVER");
    return text == "*" ? std::string() : text + "\n";
}

std::unique_ptr<CTrigger> CreateCalendarTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_YEAR:
        return std::make_unique<CYearTrigger>();
    case KEYWORD_MONTH:
        return std::make_unique<CMonthTrigger>();
    case KEYWORD_LAST_CONTROL_CHANGE:
        return std::make_unique<CLastControlChangeTrigger>();
    case KEYWORD_ALWAYS:
        return std::make_unique<CAlwaysTrigger>();
    default:
        return nullptr;
    }
}

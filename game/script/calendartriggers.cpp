#include "game/script/calendartriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/date.h"
#include "engine/script/keywordids.h"
#include "game/country/countrydatabase.h"
#include "game/map/datedhistory.h"
#include "game/map/province.h"
#include "game/script/scope.h"

#include <string>
#include <variant>

namespace
{
// Whole days since 0.1.1, truncated toward zero.
int64_t DayCount(const CDate& date)
{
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
    const int32_t controller = province->GetController().GetIndex();
    for (const CHistoryBlock& block : province->GetHistory().GetBlocks())
        for (const CHistoryChange& entry : block.GetEntries()) {
            if (entry.GetKeyId() != KEYWORD_CONTROLLER)
                continue;
            const std::string* letters = std::get_if<std::string>(&entry.GetValue());
            if (letters == nullptr || GetCountryDatabase().FindTag(*letters).GetIndex() != controller)
                continue;
            // The first entry of the controller counts, whatever came after.
            return DayCount(scope.GetDate()) - DayCount(block.GetDate()) >= m_value;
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

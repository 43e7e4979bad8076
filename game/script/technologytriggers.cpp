/*
 * Tests religion, ideas, inventions and technology for script conditions and words their tooltip
 * lines. Two factories make the nodes: one maps keyword ids, the other reads the key's own text,
 * because technology names are data and not keywords. HandleValue turns a scripted name into a
 * pointer to its definition once, and Evaluate then compares addresses or asks the country. The
 * definitions therefore have to be loaded before the names are read; inventions are the exception,
 * as they can be looked up again on registration.
 */
#include "game/script/technologytriggers.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/definitions/idea.h"
#include "game/definitions/invention.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/definitions/technologylevel.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/scope.h"

#include <algorithm>
#include <string_view>

namespace
{
// What a line names when the node holds nothing to name.
constexpr const char* UNKNOWN_NAME = "?";
// The leading underscore belongs to the suffix, so cutting off its 11 characters leaves the bare
// name: "naval_tech_below_norm" has 21, and the first 10 are "naval_tech".
constexpr std::string_view BELOW_NORM_SUFFIX = "_below_norm";

// The province a scope field holds; null for none and for province 0.
const CProvince* HeldProvince(const CProvince* province)
{
    return province != nullptr && province->GetId() != 0 ? province : nullptr;
}

// The group of a side of a scope: its province's religion's when it holds
// a province, else its country's state religion's; null with neither.
const CReligionGroup* SideReligionGroup(const CCountryTag& tag, const CProvince* province)
{
    // A held province decides alone: its country's state religion is not consulted, even when it
    // belongs to another group.
    if (const CProvince* held = HeldProvince(province))
        return &held->GetReligion().GetGroup();
    if (const CCountry* country = tag.GetCountry())
        return &country->GetReligion().GetGroup();
    return nullptr;
}

// The text of the key between a leading and a trailing part, and a line
// break; nothing when a translator hid the key.
std::string FramedLine(const std::string& head, const char* key, const std::string& tail = std::string())
{
    const std::string text = GetTriggerText(key);
    return text.empty() ? std::string() : head + text + tail + "\n";
}

// The line of an idea or an invention: "have" and the name in yellow.
std::string HaveLine(bool negated, const std::string& name)
{
    // A hex escape takes in every hex digit that follows it. Y and W are none, so each escape ends
    // where it should; a colour letter from A to F would be swallowed and need a split literal.
    return GetTriggerLine(negated ? "HAVE_NOT" : "HAVE", " \xA7Y" + name + "\xA7W");
}
} // namespace

void CIsReligionEnabledTrigger::HandleValue(CToken value)
{
    m_religion = GetReligionDatabase().GetReligion(std::string(value.GetTextView()));
}

bool CIsReligionEnabledTrigger::Evaluate(const CScope&) const
{
    // The scope plays no part, so the answer is the same for every country. An unknown name fails
    // here, which makes the condition pass under "not".
    return m_religion != nullptr && m_religion->IsEnabled();
}

std::string CIsReligionEnabledTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The name leads this line and the translated text follows, the reverse of the "have" lines,
    // hence FramedLine with the name as its head.
    return FramedLine(m_religion != nullptr ? m_religion->GetLocalisedName() : UNKNOWN_NAME,
                      negated ? "IS_DISABLED" : "IS_ENABLED");
}

void CReligionGroupTrigger::HandleValue(CToken value)
{
    // Only a literal name can be resolved while reading. "this" and "from" depend on the scope, so
    // they are kept as marks and m_group stays null until GetTarget works out the group for each
    // call.
    m_group = nullptr;
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        m_group = GetReligionDatabase().GetReligionGroup(std::string(value.GetTextView()));
}

const CReligionGroup* CReligionGroupTrigger::GetTarget(const CScope& scope) const
{
    // The marks refer to the root scope even when the condition is tested in a nested one. So
    // "religion_group = this" inside another country's block compares that country with the one
    // the script started from.
    const CScope& root = scope.GetRoot();
    if (m_this)
        return SideReligionGroup(root.GetThis(), root.GetProvince());
    if (m_from)
        return SideReligionGroup(root.GetFrom(), root.GetFromProvince());
    return m_group;
}

bool CReligionGroupTrigger::Evaluate(const CScope& scope) const
{
    const CReligionGroup* target = GetTarget(scope);
    // The null test comes first so that two sides without a group do not count as equal: null
    // never matches null.
    return target != nullptr && SideReligionGroup(scope.GetThis(), scope.GetProvince()) == target;
}

std::string CReligionGroupTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    // The null group of a side without a religion is not named.
    const CReligionGroup* target = GetTarget(scope);
    const bool named = target != nullptr && target != &GetNoReligionGroup();
    return GetTriggerLine(negated ? "IS_NOT" : "IS", named ? target->GetLocalisedName() : UNKNOWN_NAME);
}

void CIdeaTrigger::HandleValue(CToken value)
{
    m_idea = GetIdeaDatabase().GetIdea(std::string(value.GetTextView()));
}

bool CIdeaTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr || m_idea == nullptr)
        return false;
    const std::vector<const CIdea*>& ideas = country->GetIdeas();
    // Searches by address, not by name, so the country's list must point to the same idea objects
    // that the database hands out.
    return std::find(ideas.begin(), ideas.end(), m_idea) != ideas.end();
}

std::string CIdeaTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return HaveLine(negated, m_idea != nullptr ? m_idea->GetName() : UNKNOWN_NAME);
}

void CInventionTrigger::HandleValue(CToken value)
{
    // The base call has to come first: it sets m_name, which the lookup on the next line reads.
    CTriggerName::HandleValue(value);
    m_invention = GetTechnologyDatabase().GetInvention(m_name);
}

void CInventionTrigger::RegisterInvention(const CInvention&)
{
    // The argument is not needed, because the lookup goes by the stored name. A call for some
    // other invention simply repeats the search for this node's own.
    m_invention = GetTechnologyDatabase().GetInvention(m_name);
}

bool CInventionTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && m_invention != nullptr && country->HasActiveInvention(*m_invention);
}

std::string CInventionTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return m_invention != nullptr ? HaveLine(negated, m_invention->GetName()) : std::string();
}

void CTechnologyGroupTrigger::HandleValue(CToken value)
{
    m_group = GetTechnologyDatabase().GetTechnologyGroup(std::string(value.GetTextView()));
}

bool CTechnologyGroupTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && m_group != nullptr && &country->GetTechnologyGroup() == m_group;
}

std::string CTechnologyGroupTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVENT_TECHNOLOGY_GROUP" : "HAVE_TECHNOLOGY_GROUP",
                          m_group != nullptr ? m_group->GetLocalisedName() : UNKNOWN_NAME);
}

bool CTotalIdeasTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && country->GetNumOfIdeas() >= m_value;
}

std::string CTotalIdeasTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_IDEAS_THAN" : "HAVE_MORE_IDEAS_THAN", std::to_string(m_value));
}

bool CFreeIdeasTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The slot count can be negative: with 3 ideas in 2 slots it is -1, so even "free_ideas = 0"
    // fails.
    return country != nullptr && country->GetFreeIdeaSlots() >= m_value;
}

std::string CFreeIdeasTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_FREE_IDEAS_THAN" : "HAVE_MORE_FREE_IDEAS_THAN",
                          std::to_string(m_value));
}

int32_t GetNormYear(const CDate& date)
{
    // Widened before the subtraction so that a date far before year 0 cannot overflow. The
    // division drops the hours of a started day.
    const int64_t days = (int64_t{date.GetHours()} - CDate::kYearZeroHours) / CDate::kHoursPerDay;
    // Day 175199 gives year 479 and day 175200, which is 480 x 365, gives 480. The cast cuts
    // toward zero, so up to 364 days before the start still count as year 0.
    return static_cast<int32_t>(static_cast<double>(days) / 365.0);
}

int32_t CTechnologyBelowNormTrigger::GetNormLevel() const
{
    // Worked out anew on each call, since the norm moves with today's date.
    const int32_t year = GetNormYear(GetToday());
    int32_t norm = 0;
    while (norm < m_technology->GetLevelCount()) {
        const CTechnologyLevel* level = m_technology->GetLevelEntry(norm);
        // Stops at the first level whose year is not yet past, so the years are expected to rise
        // with the level. With years 100, 200 and 300 in the year 200 the norm is 1: 100 is past,
        // 200 is not. A missing entry also ends the count.
        if (level == nullptr || level->GetAverageYear() >= year)
            break;
        ++norm;
    }
    return norm;
}

bool CTechnologyBelowNormTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    // The difference is taken in 64 bits and may be negative. With a norm of 5 and a country at
    // level 3, a value of 2 holds and 3 does not.
    return int64_t{GetNormLevel()} - country->GetTechnology().GetLevel(*m_technology) >= m_value;
}

std::string CTechnologyBelowNormTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // Shows the value asked for, not the country's actual distance from the norm.
    return FramedLine(m_technology->GetLocalisedName() + " ", negated ? "LEVELS_ABOVE_NORM" : "LEVELS_BELOW_NORM",
                      ": " + std::to_string(m_value));
}

std::unique_ptr<CTrigger> CreateTechnologyTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_IS_RELIGION_ENABLED: return std::make_unique<CIsReligionEnabledTrigger>();
    case KEYWORD_RELIGION_GROUP: return std::make_unique<CReligionGroupTrigger>();
    case KEYWORD_IDEA: return std::make_unique<CIdeaTrigger>();
    case KEYWORD_INVENTION: return std::make_unique<CInventionTrigger>();
    case KEYWORD_TECHNOLOGY_GROUP: return std::make_unique<CTechnologyGroupTrigger>();
    case KEYWORD_TOTAL_IDEAS: return std::make_unique<CTotalIdeasTrigger>();
    case KEYWORD_FREE_IDEAS: return std::make_unique<CFreeIdeasTrigger>();
    default: return nullptr;
    }
}

std::unique_ptr<CTrigger> CreateTechnologyKeyTrigger(const CScriptReader& reader)
{
    const std::string key(reader.GetKey().GetTextView());
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    // Full names are tried before the suffix, so a technology whose own name ended in
    // "_below_norm" would get the level kind.
    if (CTechnology* technology = database.GetTechnology(key)) {
        const CToken& value = reader.GetValue();
        int32_t level = 0;
        // A block, "this" and "from" carry no fixed number, so there is no level to check while
        // reading.
        if (!value.Is(TOKEN_OPEN_BRACE) && !value.Is(KEYWORD_THIS) && !value.Is(KEYWORD_FROM)) {
            // This number serves only the check and its log line; the node is built from the
            // technology alone and takes its value separately.
            level = value.ToInt();
            if (technology->GetLevelEntry(level) == nullptr)
                TARN_LOG(LOG_ERROR) << "'" << key << "' has no level " << level << " (file " << reader.GetFileName()
                                    << ", line " << reader.GetLine() << ")\n";
        }
        return std::make_unique<CTechnologyLevelTrigger>(*technology);
    }
    // "<technology>_below_norm": the parts before "below" and "norm" name
    // the technology; "below_norm" alone names none.
    if (key.ends_with(BELOW_NORM_SUFFIX))
        if (const CTechnology* technology =
                database.GetTechnology(key.substr(0, key.size() - BELOW_NORM_SUFFIX.size())))
            return std::make_unique<CTechnologyBelowNormTrigger>(*technology);
    // Reached both by a key without the suffix and by one whose leading part names no technology.
    return nullptr;
}

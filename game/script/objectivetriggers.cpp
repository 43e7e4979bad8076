/*
 * Tests a character's objectives for script conditions and writes the matching tooltip lines. The
 * factory builds a node by keyword id, the node keeps what the script value asked for, and
 * Evaluate and GetTooltip later read that without changing it. Both triggers split objectives into
 * active and finished through IsActive, against today's date, so a result can change from one day
 * to the next. A missing character is replaced by the null character, which spares the loops a
 * null test.
 */
#include "game/script/objectivetriggers.h"

#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/objective.h"
#include "game/country/countrytag.h"
#include "game/definitions/gamesettings.h"
#include "game/map/gamelink.h"
#include "game/script/eventtext.h"
#include "game/script/scope.h"

namespace
{
bool IsActive(const CObjective& objective)
{
    return !objective.IsFinished(GetToday());
}

const std::vector<std::unique_ptr<CObjective>>& ObjectivesOf(const CCharacter* character)
{
    return (character != nullptr ? *character : CCharacter::GetNullCharacter()).GetObjectives();
}

// The title of the type of that name for the scope; "?" when no type bears
// the name.
std::string TitleOf(const std::string& name, const CScope& scope)
{
    const CObjectiveType* type = CObjectiveDatabase::GetInstance().FindByName(name);
    if (type == nullptr || !type->IsValid())
        return "?";
    return FormatEventText(scope, type->GetTitleKey(), CCountryTag());
}

} // namespace

void CHasObjectiveTrigger::HandleValue(CToken value)
{
    // All three fields are reset first, because each branch below sets only one of them and "no"
    // sets none: "no" is the state with an empty name and m_wanted false.
    m_this = false;
    m_wanted = false;
    m_name.clear();
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_YES))
        m_wanted = true;
    else if (!value.Is(KEYWORD_NO))
        m_name = std::string(value.GetTextView());
}

bool CHasObjectiveTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetCharacter();
    if (m_this) {
        const CCharacter* other = scope.GetRoot().GetCharacter();
        // With the same character on both sides his own objectives would match themselves, so he
        // is ruled out before the loops.
        if (other == nullptr || other == character)
            return false;
        for (const auto& theirs : other->GetObjectives()) {
            if (!IsActive(*theirs))
                continue;
            const int32_t province = theirs->GetScope().GetProvinceId();
            // Objectives without a province are skipped; otherwise two of them with id 0 would
            // compare equal and count as a conflict.
            if (province <= 0)
                continue;
            for (const auto& his : ObjectivesOf(character))
                if (IsActive(*his) && his->GetType().GetKey() == theirs->GetType().GetKey() &&
                    his->GetScope().GetProvinceId() == province)
                    return true;
        }
        return false;
    }
    // The first active objective settles the unnamed modes: "yes" returns true, "no" false. With a
    // name the loop goes on past active objectives of other types until one matches.
    for (const auto& objective : ObjectivesOf(character)) {
        if (!IsActive(*objective))
            continue;
        if (m_name.empty())
            return m_wanted;
        if (objective->GetType().GetKey() == m_name)
            return true;
    }
    // Reached with no active objective, or none of the named type: true for "no", false for "yes"
    // and for a name.
    return m_name.empty() && !m_wanted;
}

std::string CHasObjectiveTrigger::GetTooltip(const CScope& scope, bool, int32_t) const
{
    if (m_this) {
        CInternationalizedText text = GetText(CSourceLocation{"trigger", __LINE__}, "HAS_CONFLICTING_OBJECTIVE");
        const CCharacter* root = scope.GetRoot().GetCharacter();
        text.AddVariable("CHAR1", (scope.GetCharacter() != nullptr ? *scope.GetCharacter()
                                                                    : CCharacter::GetNullCharacter())
                                      .GetName());
        text.AddVariable("CHAR2", (root != nullptr ? *root : CCharacter::GetNullCharacter()).GetName());
        const std::string line = text.GetString(GetSettings().GetTextFormat());
        return line.empty() ? std::string() : line + "\n";
    }
    if (m_name.empty())
        return GetTriggerLine(m_wanted ? "HAS_AN_OBJECTIVE" : "HAS_NO_OBJECTIVE");
    return GetTriggerLine("HAS_OBJECTIVE", " " + TitleOf(m_name, scope));
}

bool CCompletedObjectiveTrigger::Evaluate(const CScope& scope) const
{
    for (const auto& objective : ObjectivesOf(scope.GetCharacter()))
        if (!IsActive(*objective) && objective->GetType().GetKey() == m_name)
            return true;
    return false;
}

std::string CCompletedObjectiveTrigger::GetTooltip(const CScope& scope, bool, int32_t) const
{
    // Each hex escape ends at Y or W because neither is a hex digit; a letter from A to F there
    // would be read as part of the escape.
    return GetTriggerLine("HAS_COMPLETED_OBJECTIVE", " '\xA7Y" + TitleOf(m_name, scope) + "\xA7W'");
}

std::unique_ptr<CTrigger> CreateObjectiveTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_HAS_OBJECTIVE:
        return std::make_unique<CHasObjectiveTrigger>();
    case KEYWORD_COMPLETED_OBJECTIVE:
        return std::make_unique<CCompletedObjectiveTrigger>();
    default:
        return nullptr;
    }
}

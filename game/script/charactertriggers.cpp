#include "game/script/charactertriggers.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/map/province.h"
#include "game/script/scope.h"

namespace
{
// The scope's character when he is a real one; null for none and for the
// null character.
const CCharacter* RealCharacter(const CScope& scope)
{
    const CCharacter* character = scope.GetCharacter();
    return character != nullptr && character->IsValid() ? character : nullptr;
}
} // namespace

bool CWealthTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = RealCharacter(scope);
    return character != nullptr && character->GetWealth().GetThousandths() >= m_value.GetThousandths();
}

bool CPopularityTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = RealCharacter(scope);
    return character != nullptr && character->GetPopularity().GetThousandths() >= m_value.GetThousandths();
}

bool CProminenceTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = RealCharacter(scope);
    // Division truncates toward zero.
    const int32_t whole = m_value.GetThousandths() / 1000 * 1000;
    return character != nullptr && character->GetProminence().GetThousandths() >= whole;
}

bool CLoyaltyTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = RealCharacter(scope);
    return character != nullptr && character->GetEffectiveLoyalty().GetThousandths() >= m_value.GetThousandths();
}

bool CAgeTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = RealCharacter(scope);
    return character != nullptr && character->GetAge() >= m_value;
}

bool CIsGovernorTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = RealCharacter(scope);
    if (character == nullptr)
        return false;
    if (m_this) {
        const CProvince* province = scope.GetProvince();
        if (province == nullptr)
            province = scope.GetRoot().GetProvince();
        return province != nullptr && province->GetGovernor() == character;
    }
    return character->GetJob().IsProvinceJob() == m_value;
}

void CIsGovernorTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated, int32_t) const
{
    if (!negated)
        character.SetSeeksOffice();
}

bool CHasJobTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = RealCharacter(scope);
    if (character == nullptr)
        return false;
    const bool employed = character->HasJob() || character->IsRuler() || character->HasCourtierOrSenatorialTitle();
    return employed == m_value;
}

void CHasJobTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated, int32_t) const
{
    if (m_value != negated)
        character.SetSeeksOffice();
}

std::unique_ptr<CTrigger> CreateCharacterTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_WEALTH:
        return std::make_unique<CWealthTrigger>();
    case KEYWORD_POPULARITY:
        return std::make_unique<CPopularityTrigger>();
    case KEYWORD_PROMINENCE:
        return std::make_unique<CProminenceTrigger>();
    case KEYWORD_LOYALTY:
        return std::make_unique<CLoyaltyTrigger>();
    case KEYWORD_AGE:
        return std::make_unique<CAgeTrigger>();
    case KEYWORD_IS_GOVERNOR:
        return std::make_unique<CIsGovernorTrigger>();
    case KEYWORD_HAS_JOB:
        return std::make_unique<CHasJobTrigger>();
    default:
        return nullptr;
    }
}

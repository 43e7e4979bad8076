#include "game/script/culturetriggers.h"

#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/scope.h"

namespace
{
// The province a scope field holds; null for none and for province 0.
const CProvince* HeldProvince(const CProvince* province)
{
    return province != nullptr && province->GetId() != 0 ? province : nullptr;
}

// The character a scope field holds when he is a real one; null otherwise.
const CCharacter* RealCharacter(const CCharacter* character)
{
    return character != nullptr && character->IsValid() ? character : nullptr;
}

const CReligion& ReligionOf(const CCountryTag& tag)
{
    const CCountry* country = tag.GetCountry();
    return country != nullptr ? country->GetReligion() : GetNoReligion();
}

// A character without a religion of his own has the null one.
const CReligion& ReligionOf(const CCharacter& character)
{
    return character.GetReligion() != nullptr ? *character.GetReligion() : GetNoReligion();
}

// The religion a side of a scope stands for: its province's, else its real
// character's, else its country's.
const CReligion& SideReligion(const CCountryTag& tag, const CProvince* province, const CCharacter* character)
{
    if (const CProvince* held = HeldProvince(province))
        return held->GetReligion();
    if (const CCharacter* real = RealCharacter(character))
        return ReligionOf(*real);
    return ReligionOf(tag);
}

// The culture the two culture kinds compare with. The "from" side is the
// root scope's from-country and from-province but the scope's own
// from-character.
const CCulture* CultureOperand(const CTriggerCulture& node, const CScope& scope)
{
    const CScope& root = scope.GetRoot();
    if (node.IsThis())
        return &GetSideCulture(root.GetThis(), root.GetProvince(), root.GetCharacter());
    if (node.IsFrom())
        return &GetSideCulture(root.GetFrom(), root.GetFromProvince(), scope.GetFromCharacter());
    return node.GetCulture();
}

std::string CultureName(const CCulture* culture)
{
    return culture != nullptr ? culture->GetName() : std::string();
}
} // namespace

bool CPrimaryCultureTrigger::Evaluate(const CScope& scope) const
{
    const CCulture* operand = CultureOperand(*this, scope);
    const CProvince* province = HeldProvince(scope.GetProvince());
    const CCulture& subject = province != nullptr ? province->GetCulture() : GetPrimaryCultureOf(scope.GetThis());
    return operand == &subject;
}

std::string CPrimaryCultureTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "IS_NOT_PRIMARY_CULTURE" : "IS_PRIMARY_CULTURE",
                          CultureName(CultureOperand(*this, scope)));
}

bool CCharacterCultureTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = RealCharacter(scope.GetCharacter());
    return character != nullptr && CultureOperand(*this, scope) == &GetCultureOf(*character);
}

std::string CCharacterCultureTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "IS_NOT_OF_CULTURE" : "IS_OF_CULTURE", CultureName(CultureOperand(*this, scope)));
}

void CCultureGroupTrigger::HandleValue(CToken value)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        m_group = &GetCultureDatabase().GetCultureGroup(std::string(value.GetTextView()));
}

bool CCultureGroupTrigger::Evaluate(const CScope& scope) const
{
    if (!m_this && !m_from)
        return m_group != nullptr && &GetPrimaryCultureOf(scope.GetThis()).GetCultureGroup() == m_group;

    const CScope& root = scope.GetRoot();
    const CProvince* sourceProvince = HeldProvince(m_this ? root.GetProvince() : root.GetFromProvince());
    const CCulture& source = sourceProvince != nullptr ? sourceProvince->GetCulture()
                                                       : GetPrimaryCultureOf(m_this ? root.GetThis() : root.GetFrom());
    if (scope.GetThis().IsValid())
        return &source.GetCultureGroup() == &GetPrimaryCultureOf(scope.GetThis()).GetCultureGroup();
    // No country of its own: the scope's province, province 0 for none.
    const CProvince* province = scope.GetProvinceOrFirst();
    return province != nullptr && &source.GetCultureGroup() == &province->GetCulture().GetCultureGroup();
}

std::string CCultureGroupTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    const CCultureGroup* group = m_group;
    if (m_this)
        group = &GetPrimaryCultureOf(scope.GetRoot().GetThis()).GetCultureGroup();
    else if (m_from)
        group = &GetPrimaryCultureOf(scope.GetRoot().GetFrom()).GetCultureGroup();
    return GetTriggerLine(negated ? "HAVE_NOT_CULTURE_GROUP" : "HAVE_CULTURE_GROUP",
                          group != nullptr ? group->GetName() : std::string());
}

void CReligionTrigger::HandleValue(CToken value)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        m_religion = GetReligionDatabase().GetReligion(std::string(value.GetTextView()));
}

const CReligion* CReligionTrigger::GetOperand(const CScope& scope) const
{
    const CScope& root = scope.GetRoot();
    if (m_this)
        return &SideReligion(root.GetThis(), root.GetProvince(), root.GetCharacter());
    if (m_from)
        return &SideReligion(root.GetFrom(), root.GetFromProvince(), scope.GetFromCharacter());
    return m_religion;
}

bool CReligionTrigger::Evaluate(const CScope& scope) const
{
    const CReligion* operand = GetOperand(scope);
    return operand != nullptr &&
           operand == &SideReligion(scope.GetThis(), scope.GetProvince(), scope.GetCharacter());
}

std::string CReligionTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    const CReligion* operand = GetOperand(scope);
    if (operand == nullptr)
        return std::string();
    return GetTriggerLine(negated ? "HAVE_NOT_RELIGION" : "HAVE_RELIGION", operand->GetName());
}

std::unique_ptr<CTrigger> CreateCultureTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_PRIMARY_CULTURE:
        return std::make_unique<CPrimaryCultureTrigger>();
    case KEYWORD_CULTURE_GROUP:
        return std::make_unique<CCultureGroupTrigger>();
    case KEYWORD_RELIGION:
    case KEYWORD_CHARACTER_RELIGION:
        return std::make_unique<CReligionTrigger>();
    case KEYWORD_CHARACTER_CULTURE:
        return std::make_unique<CCharacterCultureTrigger>();
    default:
        return nullptr;
    }
}

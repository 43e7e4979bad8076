#include "game/script/effect.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierdatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <cstdlib>

bool SCharacterOrder::operator()(const CCharacter* a, const CCharacter* b) const
{
    const CId first = a->GetId();
    const CId second = b->GetId();
    if (first.GetNumber() != second.GetNumber())
        return first.GetNumber() < second.GetNumber();
    return first.GetType() < second.GetType();
}

std::string GetEffectText(std::string_view key, int32_t line)
{
    return GetText(CSourceLocation{"effect", line}, key).GetString(GetSettings().GetTextFormat());
}

std::string CEffect::GetDescription(CScope& scope) const
{
    std::string text = GetOwnDescription(scope);
    for (const std::unique_ptr<CEffect>& child : m_children)
        text += child->GetDescription(scope);
    return text;
}

TCharacterSet CEffect::GetConcernedCharacters(CScope& scope) const
{
    TCharacterSet characters;
    if (CCharacter* character = scope.GetRealCharacter())
        characters.insert(character);
    else if (scope.GetFromCharacter() != nullptr && scope.GetFromCharacter()->IsValid())
        characters.insert(scope.GetFromCharacter());
    for (const std::unique_ptr<CEffect>& child : m_children)
        characters.merge(child->GetConcernedCharacters(scope));
    return characters;
}

void CEffect::Execute(CScope& scope) const
{
    for (const std::unique_ptr<CEffect>& child : m_children)
        child->Execute(scope);
}

void CEffect::ReadTargetOrBool(const CToken& value, bool& stored)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    stored = value.Is(KEYWORD_YES);
}

void CEffect::ReadTargetOrInt(const CToken& value, int32_t& stored)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        stored = value.ToInt();
}

void CEffect::ReadTargetOrAmount(const CToken& value, int32_t& thousandths)
{
    if (value.Is(KEYWORD_THIS)) {
        m_this = true;
    } else if (value.Is(KEYWORD_FROM)) {
        m_from = true;
    } else if (value.Is(KEYWORD_CIVIL_WAR_FACTION)) {
        m_civilWarFaction = true;
    } else {
        int read = 0;
        value.ToThousandths(read);
        thousandths = read;
    }
}

void CEffect::ReadTargetOrWholeAmount(const CToken& value, int32_t& thousandths)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        thousandths = static_cast<int32_t>(static_cast<uint32_t>(value.ToInt()) * 1000u);
}

void CEffect::ReadCountryValue(const CToken& value, CCountryTag& stored)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else if (value.Is(KEYWORD_CIVIL_WAR_FACTION))
        m_civilWarFaction = true;
    else
        stored = FindCountryTag(value.GetTextView());
}

const CStaticModifier* CEffect::ReadModifierValue(const CToken& value)
{
    const std::string name(value.GetTextView());
    const CStaticModifier* modifier = GetModifierDatabase().GetModifier(name);
    if (modifier == nullptr)
        TARN_LOG(LOG_ERROR) << "Unknown modifier-type '" << name << "'.\n";
    return modifier;
}

namespace
{
CCountryTag OwnerOf(const CProvince* province)
{
    return province != nullptr ? province->GetOwner() : CCountryTag();
}

// "+" for a positive number, a negative one carries its own minus.
std::string SignedFixed(float value, int decimals)
{
    return (value > 0.0f ? "+" : "") + FloatToStringFixed(value, decimals);
}

const char* AmountColour(int32_t amount)
{
    return amount > 0 ? "\xA7G" : amount < 0 ? "\xA7R" : "\xA7Y";
}

// The name of the scope's country, when it is not the player's.
std::string CountryPrefix(const CScope& scope)
{
    const CCountryTag& tag = scope.GetThis();
    if (!tag.IsValid() || tag.GetIndex() == GetPlayerTagIndex())
        return std::string();
    return "\xA7Y" + tag.GetName() + "\xA7W: ";
}

// The variables both change lines share, and the line rendered after the
// prefix.
std::string RenderChange(const CScope& scope, int32_t amount, CInternationalizedText& text)
{
    text.AddVariable("DIRECTION", GetText(CSourceLocation{"effect", __LINE__}, amount >= 0 ? "GAIN" : "LOSE"));
    const CCharacter* character = scope.GetCharacter();
    text.AddVariable("WHO", (character != nullptr ? *character : CCharacter::GetNullCharacter()).GetDisplayName());
    const CProvince* province = scope.GetProvinceOrFirst();
    text.AddVariable("WHERE", "\xA7Y" + (province != nullptr ? province->GetName() : std::string()) + "\xA7W");
    return CountryPrefix(scope) + text.GetString(GetSettings().GetTextFormat());
}
} // namespace

CCountryTag CEffect::ResolveTargetTag(const CScope& scope, const CCountryTag& stored) const
{
    if (m_this)
        return scope.GetCountryTag();
    if (m_from)
        return scope.GetFromCountryTag();
    if (!m_civilWarFaction)
        return stored;
    CCountryTag base;
    if (scope.GetProvinceId() != 0)
        base = OwnerOf(scope.GetProvince());
    else if (scope.GetThis().IsValid())
        base = scope.GetThis();
    else if (const CCharacter* character = scope.GetRealCharacter())
        base = character->GetCountryTag();
    else
        return stored;
    const CCountry* country = base.GetCountry();
    return country != nullptr ? country->GetCivilWarOpponent() : stored;
}

CCountryTag CEffect::ResolveRootTargetTag(const CScope& scope, const CCountryTag& stored) const
{
    const CScope& root = scope.GetRoot();
    if (m_this)
        return root.GetThis().IsValid() ? root.GetThis() : OwnerOf(root.GetProvinceOrFirst());
    if (m_from) {
        if (root.GetFromCountryTag().IsValid())
            return root.GetFromCountryTag();
        return OwnerOf(root.GetFromProvince() != nullptr ? root.GetFromProvince() : FindProvince(0));
    }
    return stored;
}

std::string CEffect::DescribeChangeWithPercent(const CScope& scope, std::string_view key, int32_t amount)
{
    const std::string colour = AmountColour(amount);
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, key);
    const float size = static_cast<float>(std::abs(static_cast<int64_t>(amount))) / 1000.0f;
    text.AddVariable("VALUE", colour + FloatToStringFixed(size, 2) + "\xA7W");
    const float factor = static_cast<float>(amount) / 1000.0f - 1.0f;
    text.AddVariable("PERC", colour + SignedFixed(factor * 100.0f, 1) + "%\xA7W");
    return RenderChange(scope, amount, text);
}

std::string CEffect::DescribeChange(const CScope& scope, std::string_view key, int32_t amount)
{
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, key);
    text.AddVariable("VALUE", AmountColour(amount) + IntToString(std::abs(amount / 1000)) + "\xA7W");
    return RenderChange(scope, amount, text);
}

void CScopedEffect::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_LIMIT && reader.GetValue().Is(TOKEN_OPEN_BRACE))
        m_limit.ReadBlock(reader);
    else
        ReadEffect(*this, reader, keyId);
}

void CScopeEffect::Execute(CScope& scope) const
{
    CScope target = m_selector.Resolve(scope);
    if (target.IsValid())
        CEffect::Execute(target);
}

std::string CScopeEffect::GetOwnDescription(CScope& scope) const
{
    const CScope target = m_selector.Resolve(scope);
    if (!target.IsValid())
        return std::string();
    if (target.GetThis().IsValid()) {
        const CCountry* country = target.GetThis().GetCountry();
        return "(" + (country != nullptr ? country->GetName() : target.GetThis().GetName()) + "): ";
    }
    if (const CCharacter* character = target.GetRealCharacter())
        return "(" + character->GetDisplayName() + "): ";
    return std::string();
}

std::string CScopeEffect::GetDescription(CScope& scope) const
{
    const std::string header = GetOwnDescription(scope);
    CScope target = m_selector.Resolve(scope);
    std::string text;
    for (const std::unique_ptr<CEffect>& child : m_children)
        text += child->GetDescription(target);
    return text.empty() ? std::string() : header + text;
}

TCharacterSet CScopeEffect::GetConcernedCharacters(CScope& scope) const
{
    CScope target = m_selector.Resolve(scope);
    TCharacterSet characters;
    for (const std::unique_ptr<CEffect>& child : m_children)
        characters.merge(child->GetConcernedCharacters(target));
    return characters;
}

#include "game/script/effect.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <cstdlib>
#include <vector>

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

void CEffect::ReadReligionValue(const CToken& value, SReligionValue& stored)
{
    if (value.Is(KEYWORD_STATE))
        stored.state = true;
    else if (value.Is(KEYWORD_RANDOM))
        stored.random = true;
    else if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        stored.religion = GetReligionDatabase().GetReligion(std::string(value.GetTextView()));
}

void CEffect::ReadCultureValue(const CToken& value, const CCulture*& stored)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else
        stored = &GetCultureDatabase().GetCulture(std::string(value.GetTextView()));
}

const CBuilding* CEffect::ReadBuildingValue(const CToken& value)
{
    return GetBuildingDatabase().GetBuilding(std::string(value.GetTextView()));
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

// The variables both change lines share, and the line they render (the
// country prefix goes before it).
std::string RenderChange(const CScope& scope, int32_t amount, CInternationalizedText& text)
{
    text.AddVariable("DIRECTION", GetText(CSourceLocation{"effect", __LINE__}, amount >= 0 ? "GAIN" : "LOSE"));
    const CCharacter* character = scope.GetCharacter();
    text.AddVariable("WHO", (character != nullptr ? *character : CCharacter::GetNullCharacter()).GetDisplayName());
    const CProvince* province = scope.GetProvinceOrFirst();
    text.AddVariable("WHERE", "\xA7Y" + (province != nullptr ? province->GetName() : std::string()) + "\xA7W");
    return text.GetString(GetSettings().GetTextFormat());
}
} // namespace

std::string CEffect::GetCountryPrefix(const CScope& scope)
{
    const CCountryTag& tag = scope.GetThis();
    if (!tag.IsValid() || tag.GetIndex() == GetPlayerTagIndex())
        return std::string();
    return "\xA7Y" + tag.GetName() + "\xA7W: ";
}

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

namespace
{
const CReligion* ReligionOf(const CCountryTag& tag)
{
    const CCountry* country = tag.GetCountry();
    return country != nullptr ? &country->GetReligion() : nullptr;
}

// A religion other than the current one and the null religion: one draw
// after another, each taking the religion at the draw modulo the number of
// religions, until one is neither. No draw when there is no such religion
// (the current one stays); after very many misses the last draw chooses
// among the others directly, so the search always ends.
const CReligion* DrawOtherReligion(CScope& scope, const CReligion* current)
{
    const CReligionDatabase& database = GetReligionDatabase();
    const CReligion* none = &GetNoReligion();
    std::vector<const CReligion*> others;
    for (const CReligion* religion : database.GetReligions())
        if (religion != current && religion != none)
            others.push_back(religion);
    if (others.empty())
        return current;
    const int32_t count = database.GetReligionCount();
    constexpr int32_t MOST_DRAWS = 1000;
    int32_t draw = 0;
    for (int32_t attempt = 0; attempt < MOST_DRAWS; ++attempt) {
        draw = scope.GetRandom().Next();
        const CReligion* religion = &database.GetReligionByIndex(draw % count);
        if (religion != current && religion != none)
            return religion;
    }
    return others[static_cast<size_t>(draw) % others.size()];
}
} // namespace

const CReligion* CEffect::ResolveReligion(CScope& scope, const SReligionValue& value) const
{
    if (m_this) {
        const CReligion* religion = ReligionOf(scope.GetCountryTag());
        return religion != nullptr ? religion : value.religion;
    }
    if (m_from) {
        const CScope& root = scope.GetRoot();
        if (root.GetFromCountryTag().IsValid())
            if (const CReligion* religion = ReligionOf(root.GetFromCountryTag()))
                return religion;
        const CProvince* province = root.GetFromProvince();
        if (province != nullptr && province->GetId() != 0)
            return &province->GetReligion();
        const CCharacter* character = root.GetFromCharacter();
        if (character != nullptr && character->IsValid() && character->GetReligion() != nullptr)
            return character->GetReligion();
        return value.religion;
    }
    if (value.state) {
        CCountryTag tag;
        if (scope.GetThis().IsValid())
            tag = scope.GetThis();
        else if (const CCharacter* character = scope.GetRealCharacter())
            tag = character->GetCountryTag();
        else if (scope.GetProvinceId() != 0)
            tag = scope.GetProvince()->GetOwner();
        else
            return value.religion;
        const CReligion* religion = ReligionOf(tag);
        return religion != nullptr ? religion : value.religion;
    }
    if (value.random) {
        const CReligion* current = nullptr;
        if (scope.GetThis().IsValid())
            current = ReligionOf(scope.GetThis());
        if (const CCharacter* character = scope.GetRealCharacter())
            current = character->GetReligion();
        if (scope.GetProvinceId() != 0)
            current = &scope.GetProvince()->GetReligion();
        const CReligion* drawn = DrawOtherReligion(scope, current);
        return drawn != nullptr ? drawn : value.religion;
    }
    return value.religion;
}

std::string CEffect::DescribeChangeWithPercent(const CScope& scope, std::string_view key, int32_t amount)
{
    const std::string colour = AmountColour(amount);
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, key);
    const float size = static_cast<float>(std::abs(static_cast<int64_t>(amount))) / 1000.0f;
    text.AddVariable("VALUE", colour + FloatToStringFixed(size, 2) + "\xA7W");
    const float factor = static_cast<float>(amount) / 1000.0f - 1.0f;
    text.AddVariable("PERC", colour + SignedFixed(factor * 100.0f, 1) + "%\xA7W");
    return GetCountryPrefix(scope) + RenderChange(scope, amount, text);
}

std::string CEffect::DescribeChange(const CScope& scope, std::string_view key, int32_t amount)
{
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, key);
    text.AddVariable("VALUE", AmountColour(amount) + IntToString(std::abs(amount / 1000)) + "\xA7W");
    return GetCountryPrefix(scope) + RenderChange(scope, amount, text);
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

/*
 * Builds the effect nodes for the flag, variable and chance keywords, fills them from the script
 * and carries them out. While a block is read, HandleToken stores names, numbers and child effects
 * in the node; later Execute finds the owner in the scope and changes its flags or variables, or
 * does nothing when there is no owner. The two random effects hold their statements as children
 * and decide with a draw from the scope's generator whether, or which, children run. Since all
 * draws come from that one generator, their number and order are part of the result.
 */
#include "game/script/flageffects.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/containers.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/map/province.h"
#include "game/script/effectfactory.h"

// The node comes back still empty and belongs to the caller; its name, value or entries are filled
// in only when the script is read into it.
std::unique_ptr<CEffect> CreateFlagVariableOrRandomEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SET_COUNTRY_FLAG:
        return std::make_unique<CSetCountryFlagEffect>();
    case KEYWORD_CLR_COUNTRY_FLAG:
        return std::make_unique<CClrCountryFlagEffect>();
    case KEYWORD_SET_PROVINCE_FLAG:
        return std::make_unique<CSetProvinceFlagEffect>();
    case KEYWORD_CLR_PROVINCE_FLAG:
        return std::make_unique<CClrProvinceFlagEffect>();
    case KEYWORD_SET_CHARACTER_FLAG:
        return std::make_unique<CSetCharacterFlagEffect>();
    case KEYWORD_CLR_CHARACTER_FLAG:
        return std::make_unique<CClrCharacterFlagEffect>();
    case KEYWORD_SET_VARIABLE:
        return std::make_unique<CSetVariableEffect>();
    case KEYWORD_CHANGE_VARIABLE:
        return std::make_unique<CChangeVariableEffect>();
    case KEYWORD_RANDOM:
        return std::make_unique<CRandomEffect>();
    case KEYWORD_RANDOM_LIST:
        return std::make_unique<CRandomListEffect>();
    default:
        return nullptr;
    }
}

// Setting and clearing share this lookup, so both treat a missing owner alike. The keyword alone
// fixes the kind of owner: a country flag is never written to the province, whatever else the
// scope holds.
CFlags* CFlagEffect::FindFlags(const CScope& scope) const
{
    switch (m_owner) {
    case COUNTRY: {
        CCountry* country = scope.GetThisCountry();
        return country != nullptr ? &country->GetFlags() : nullptr;
    }
    case PROVINCE: {
        CProvince* province = scope.GetProvinceOrFirst();
        return province != nullptr ? &province->GetFlags() : nullptr;
    }
    case CHARACTER: {
        // Never the shared null character: every empty slot stands for him,
        // so a flag of his would show everywhere.
        CCharacter* character = scope.GetRealCharacter();
        return character != nullptr ? &character->GetFlags() : nullptr;
    }
    }
    return nullptr;
}

void CFlagEffect::Execute(CScope& scope) const
{
    CFlags* flags = FindFlags(scope);
    if (flags == nullptr)
        return;
    if (m_set)
        flags->SetFlag(m_name);
    else
        flags->ClearFlag(m_name);
}

// The two keys may come in either order, and a repeated one replaces the earlier. A "which" or
// "value" that opens a block is handled like an unknown key and leaves the node as it was.
void CVariableEffect::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const CToken& value = reader.GetValue();
    if (keyId == KEYWORD_WHICH && !value.Is(TOKEN_OPEN_BRACE)) {
        m_name = std::string(value.GetTextView());
    } else if (keyId == KEYWORD_VALUE && !value.Is(TOKEN_OPEN_BRACE)) {
        // 2.5 is kept as 2500.
        int thousandths = 0;
        value.ToThousandths(thousandths);
        m_value = thousandths;
    } else {
        SkipUnknownEffectKey(reader, "a variable effect");
    }
}

// The first owner found wins: with both a province and a country in the scope, the province's
// variables are used. A valid country tag ends the search even if it yields no country; the
// character is not tried then.
CVariables* CVariableEffect::FindVariables(const CScope& scope)
{
    if (scope.GetProvinceId() != 0)
        return &scope.GetProvince()->GetVariables();
    if (scope.GetThis().IsValid()) {
        CCountry* country = scope.GetThis().GetCountry();
        return country != nullptr ? &country->GetVariables() : nullptr;
    }
    if (CCharacter* character = scope.GetRealCharacter())
        return &character->GetVariables();
    return nullptr;
}

// The two tests mirror the first two steps of FindVariables and must change together with them, or
// the character reported would not be the one whose variable is written.
TCharacterSet CVariableEffect::GetConcernedCharacters(CScope& scope) const
{
    TCharacterSet characters;
    if (scope.GetProvinceId() == 0 && !scope.GetThis().IsValid())
        if (CCharacter* character = scope.GetRealCharacter())
            characters.insert(character);
    return characters;
}

void CSetVariableEffect::Execute(CScope& scope) const
{
    if (CVariables* variables = FindVariables(scope))
        variables->SetValue(m_name, CFixedPoint::FromThousandths(m_value));
}

void CChangeVariableEffect::Execute(CScope& scope) const
{
    if (CVariables* variables = FindVariables(scope)) {
        const int32_t old = variables->GetValue(m_name).GetThousandths();
        // Added as unsigned numbers because signed overflow is undefined in C++; here a sum too
        // large wraps round. A stored 1.000 changed by 2.5 gives 1000 + 2500 = 3500, which is
        // 3.500.
        const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(m_value));
        variables->SetValue(m_name, CFixedPoint::FromThousandths(sum));
    }
}

// "chance = 30" is stored as 30000 and adds no child. Other keys, and a "chance" that opens a
// block, go to ReadEffect as statements of this node.
void CRandomEffect::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_CHANCE && !reader.GetValue().Is(TOKEN_OPEN_BRACE))
        m_chance = static_cast<int32_t>(static_cast<uint32_t>(reader.GetValue().ToInt()) * 1000u);
    else
        ReadEffect(*this, reader, keyId);
}

void CRandomEffect::Execute(CScope& scope) const
{
    // Drawn before the chance is looked at, so the generator moves on by one even for a chance of
    // 0 or 100. Skipping the draw in those cases would shift every later draw in the scope.
    const int32_t draw = scope.GetRandom().Next();
    // With a chance of 30, a draw of 129 leaves 29 and runs the children; a draw of 130 leaves 30
    // and does not.
    if (draw % 100 < m_chance / 1000)
        CEffect::Execute(scope);
}

std::string CRandomEffect::GetDescription(CScope& scope) const
{
    const std::string children = CEffect::GetDescription(scope);
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, "RANDOM_EFFECT");
    text.AddVariable("CHANCE", FixedPointToString(m_chance));
    std::string line = text.GetString(GetSettings().GetTextFormat());
    // Counts the statements, not their lines, so a statement without text still brings the
    // brackets.
    const bool several = m_children.size() > 1;
    if (several)
        line += " (\n";
    line += children;
    if (several)
        line += ")";
    return line + "\n";
}

void CRandomListEffect::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != TOKEN_INTEGER) {
        SkipUnknownEffectKey(reader, "random_list");
        return;
    }
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        TARN_LOG(LOG_ERROR) << "random_list entry '" << reader.GetKey().GetTextView() << "' without a block in "
                            << reader.GetFileName() << " : " << reader.GetLine() << "\n";
        return;
    }
    // Both early returns come before this point, so a rejected key changes nothing. From here the
    // total, the weight and the child are added together, which keeps m_weights[i] the weight of
    // m_children[i].
    const int32_t weight = reader.GetKey().ToInt();
    m_totalWeight = static_cast<int32_t>(static_cast<uint32_t>(m_totalWeight) + static_cast<uint32_t>(weight));
    m_weights.push_back(weight);
    AddChild(std::make_unique<CEffect>()).ReadBlock(reader);
}

int32_t CRandomListEffect::ChooseEntry(int32_t draw) const
{
    if (m_totalWeight <= 0)
        return -1;
    // Weights 1 and 3 add up to 4. A draw of 10 leaves 2; taking 1 gives 1, taking 3 gives -2, so
    // entry 1 is chosen. A draw of 8 leaves 0, and entry 0 is chosen at once.
    int64_t left = draw % m_totalWeight;
    for (size_t entry = 0; entry < m_weights.size(); ++entry) {
        left -= m_weights[entry];
        if (left < 0)
            return static_cast<int32_t>(entry);
    }
    return -1;
}

void CRandomListEffect::Execute(CScope& scope) const
{
    // ChooseEntry makes the same test, but by then the draw would have been taken; testing here
    // leaves the generator untouched.
    if (m_totalWeight <= 0)
        return;
    const int32_t entry = ChooseEntry(scope.GetRandom().Next());
    if (entry >= 0)
        m_children[static_cast<size_t>(entry)]->Execute(scope);
}

std::string CRandomListEffect::GetDescription(CScope& scope) const
{
    CInternationalizedText head = GetText(CSourceLocation{"effect", __LINE__}, "RANDOM_LIST_EFFECT");
    head.AddVariable("SIZE", static_cast<int32_t>(m_children.size()));
    std::string text = head.GetString(GetSettings().GetTextFormat());
    for (size_t entry = 0; entry < m_children.size(); ++entry) {
        // Thousandths of a percent; every chance is 0 while the weights add
        // up to nothing.
        const int64_t chance =
            m_totalWeight > 0 ? static_cast<int64_t>(m_weights[entry]) * 100000 / m_totalWeight : 0;
        CInternationalizedText line = GetText(CSourceLocation{"effect", __LINE__}, "RANDOM_EFFECT");
        line.AddVariable("CHANCE", FixedPointToStringFixed(static_cast<int>(chance), 0));
        text += line.GetString(GetSettings().GetTextFormat());
        const std::string effects = Trim(m_children[entry]->GetDescription(scope));
        // A text of one character or none after trimming counts as no effect.
        text += effects.size() > 1 ? effects : GetEffectText("NO_EFFECT");
        text += "\n";
    }
    return text;
}

// Which entry will run is unknown until Execute draws, so the characters of all entries are
// gathered.
TCharacterSet CRandomListEffect::GetConcernedCharacters(CScope& scope) const
{
    TCharacterSet characters;
    for (const std::unique_ptr<CEffect>& entry : m_children)
        characters.merge(entry->GetConcernedCharacters(scope));
    return characters;
}

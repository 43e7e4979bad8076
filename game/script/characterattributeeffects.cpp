/*
 * Applies a scripted amount to the scope's real character, or moves his holdings. For the amounts,
 * the shared Execute finds the character and hands him to the Change of the concrete class, which
 * passes the number to one of his setters or to his family. Holdings take a separate path, because
 * a province must first be chosen and found.
 */
#include "game/script/characterattributeeffects.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>
#include <limits>

std::unique_ptr<CEffect> CreateCharacterAttributeEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CHANGE_MARTIAL:
        return std::make_unique<CChangeMartialEffect>();
    case KEYWORD_CHANGE_CHARISMA:
        return std::make_unique<CChangeCharismaEffect>();
    case KEYWORD_CHANGE_FINESSE:
        return std::make_unique<CChangeFinesseEffect>();
    case KEYWORD_WEALTH:
        return std::make_unique<CWealthEffect>();
    case KEYWORD_LOYALTY:
        return std::make_unique<CLoyaltyEffect>();
    case KEYWORD_POPULARITY:
        return std::make_unique<CPopularityEffect>();
    case KEYWORD_PROMINENCE:
        return std::make_unique<CProminenceEffect>();
    case KEYWORD_CORRUPTION:
        return std::make_unique<CCorruptionEffect>();
    case KEYWORD_FAMILY_PRESTIGE:
        return std::make_unique<CFamilyPrestigeEffect>();
    case KEYWORD_HEALTH:
        return std::make_unique<CHealthEffect>();
    case KEYWORD_HOLDINGS:
        return std::make_unique<CHoldingsEffect>();
    default:
        return nullptr;
    }
}

void CCharacterAmountEffect::Execute(CScope& scope) const
{
    if (CCharacter* character = scope.GetRealCharacter())
        Change(*character);
}

std::string CCharacterAmountEffect::GetDescription(CScope& scope) const
{
    // Execute would do nothing here, so no change is announced either.
    if (scope.GetRealCharacter() == nullptr)
        return std::string();
    return DescribeChangeWithPercent(scope, m_key, m_amount);
}

void CChangeMartialEffect::Change(CCharacter& character) const
{
    // Integer division drops the fraction on both sides of zero: 2700 gives 2 and -1900 gives -1.
    character.ChangeMartial(GetWholeAmount());
}

void CChangeCharismaEffect::Change(CCharacter& character) const
{
    character.ChangeCharisma(GetWholeAmount());
}

void CChangeFinesseEffect::Change(CCharacter& character) const
{
    character.ChangeFinesse(GetWholeAmount());
}

void CWealthEffect::Change(CCharacter& character) const
{
    // The amount is already in thousandths, so nothing is scaled or cut: a scripted 2.5 arrives as
    // 2500 and adds 2.5.
    character.AddWealth(CFixedPoint::FromThousandths(m_amount));
}

void CLoyaltyEffect::Change(CCharacter& character) const
{
    character.AddLoyalty(CFixedPoint::FromThousandths(m_amount));
}

void CPopularityEffect::Change(CCharacter& character) const
{
    character.AddPopularity(CFixedPoint::FromThousandths(m_amount));
}

void CProminenceEffect::Change(CCharacter& character) const
{
    character.AddProminence(CFixedPoint::FromThousandths(m_amount));
}

void CCorruptionEffect::Change(CCharacter& character) const
{
    character.AddCorruption(CFixedPoint::FromThousandths(m_amount));
}

// Reads, adds and stores in separate steps, unlike the effects that call an Add method.
void CHealthEffect::Change(CCharacter& character) const
{
    // The sum is clamped by SetHealth; in 64 bits it cannot wrap first.
    const int64_t health = int64_t{character.GetHealth().GetThousandths()} + m_amount;
    // The clamp only makes the narrowing cast keep its value; the game's range is left to
    // SetHealth. Health 9.5 with an amount of 2 gives 11500, passes unchanged and is stored as 10.
    // The explicit int64_t is needed because the arguments differ in type.
    character.SetHealth(CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(
        health, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))));
}

void CFamilyPrestigeEffect::Change(CCharacter& character) const
{
    // A family name the database lacks gives its null family, which every
    // familyless character shares.
    CFamily& family = character.GetFamily();
    // The prestige belongs to the family object, so the change shows for each member who shares
    // it.
    if (family.IsValid())
        family.AddPrestige(GetWholeAmount());
}

int32_t CHoldingsEffect::ChosenProvince(const CScope& scope) const
{
    // "this" goes first, so an id is not looked at beside it. Otherwise an id of 7 gives province
    // 7, and 0 gives the province of the current scope.
    if (m_this)
        return scope.GetRoot().GetProvinceId();
    return m_province != 0 ? m_province : scope.GetProvinceId();
}

void CHoldingsEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    const int32_t province = ChosenProvince(scope);
    // Tested before SetHoldings, so that an unknown id leaves the old holdings in place.
    if (FindProvince(province) == nullptr) {
        TARN_LOG(LOG_ERROR) << "holdings: no province " << province << " for " << character->GetName() << "\n";
        return;
    }
    character->SetHoldings(province);
}

std::string CHoldingsEffect::GetOwnDescription(CScope& scope) const
{
    // An unknown province leaves the lead text without a name; unlike Execute, this logs nothing.
    const CProvince* province = FindProvince(ChosenProvince(scope));
    return GetEffectText("GET_HOLDINGS_IN") + (province != nullptr ? province->GetName() : std::string());
}

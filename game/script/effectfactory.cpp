#include "game/script/effectfactory.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/country/country.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/party.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/region.h"
#include "game/script/characterattributeeffects.h"
#include "game/script/characterfateeffects.h"
#include "game/script/characteriterationeffects.h"
#include "game/script/characteruniteffects.h"
#include "game/script/countryvalueeffects.h"
#include "game/script/eventeffects.h"
#include "game/script/flageffects.h"
#include "game/script/officeeffects.h"
#include "game/script/provinceiterationeffects.h"
#include "game/script/provincevalueeffects.h"
#include "game/script/unitraisingeffects.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<SEffectKeyword, 149> EFFECT_KEYWORDS = {{
    // The flag, variable and random effects.
    {KEYWORD_SET_COUNTRY_FLAG, false},
    {KEYWORD_CLR_COUNTRY_FLAG, false},
    {KEYWORD_SET_PROVINCE_FLAG, false},
    {KEYWORD_CLR_PROVINCE_FLAG, false},
    {KEYWORD_SET_CHARACTER_FLAG, false},
    {KEYWORD_CLR_CHARACTER_FLAG, false},
    {KEYWORD_SET_VARIABLE, true},
    {KEYWORD_CHANGE_VARIABLE, true},
    {KEYWORD_RANDOM, true},
    {KEYWORD_RANDOM_LIST, true},
    // The event-firing effects.
    {KEYWORD_COUNTRY_EVENT, false},
    {KEYWORD_PROVINCE_EVENT, false},
    {KEYWORD_CHARACTER_EVENT, false},
    // The country value effects.
    {KEYWORD_TREASURY, false},
    {KEYWORD_TYRANNY, false},
    {KEYWORD_WAR_EXHAUSTION, false},
    {KEYWORD_MANPOWER, false},
    {KEYWORD_BADBOY, false},
    {KEYWORD_STABILITY, false},
    // The country state effects.
    {KEYWORD_CAPITAL, false},
    {KEYWORD_RELIGION, false},
    {KEYWORD_PRIMARY_CULTURE, false},
    {KEYWORD_REMOVE_COUNTRY_MODIFIER, false},
    {KEYWORD_GOVERNMENT, false},
    {KEYWORD_TECHNOLOGY_GROUP, false},
    {KEYWORD_ENABLE_RELIGION, false},
    {KEYWORD_ADD_IDEA, false},
    {KEYWORD_REMOVE_IDEA, false},
    {KEYWORD_CHANGE_TAG, false},
    {KEYWORD_OMEN_GOOD, false},
    {KEYWORD_OMEN_BAD, false},
    {KEYWORD_ADD_COUNTRY_MODIFIER, true},
    // The war and diplomacy effects.
    {KEYWORD_CASUS_BELLI, false},
    {KEYWORD_ADD_CASUS_BELLI, false},
    {KEYWORD_INHERIT, false},
    {KEYWORD_RELEASE, false},
    {KEYWORD_DISBAND_NON_LOYAL_MERCENARIES, false},
    {KEYWORD_WAR, false},
    {KEYWORD_BARBARIAN_CREATE_CLIENT, false},
    {KEYWORD_REMOVE_FLEET, false},
    {KEYWORD_RELATION, true},
    // The ruler, succession, party and law effects.
    {KEYWORD_PARTY, false},
    {KEYWORD_RULING_PARTY, false},
    {KEYWORD_MILITARY_CONVICTION, false},
    {KEYWORD_MERCANTILE_CONVICTION, false},
    {KEYWORD_RELIGIOUS_CONVICTION, false},
    {KEYWORD_CIVIC_CONVICTION, false},
    {KEYWORD_POPULIST_CONVICTION, false},
    {KEYWORD_RULER_CONVICTION, false},
    {KEYWORD_START_CIVIL_WAR, false},
    {KEYWORD_SUCCESSION, false},
    {KEYWORD_ADD_LAW, false},
    {KEYWORD_REVOKE_LAW, false},
    {KEYWORD_SET_RULER, false},
    // The province value and population effects.
    {KEYWORD_CIVILIZATION_VALUE, false},
    {KEYWORD_BARBARIAN_POWER, false},
    {KEYWORD_SLAVES, false},
    {KEYWORD_FREEDMEN, false},
    {KEYWORD_CITIZENS, false},
    {KEYWORD_SLAVES_FRACTION, false},
    {KEYWORD_FREEDMEN_FRACTION, false},
    {KEYWORD_CITIZENS_FRACTION, false},
    {KEYWORD_CHANGE_SIEGE, false},
    {KEYWORD_POPULATION, false},
    // The province ownership, culture and building effects.
    {KEYWORD_ADD_CORE, false},
    {KEYWORD_REMOVE_CORE, false},
    {KEYWORD_CREATE_COLONY, false},
    {KEYWORD_COLONY, false},
    {KEYWORD_CULTURE, false},
    {KEYWORD_ADD_BUILDING, false},
    {KEYWORD_REMOVE_BUILDING, false},
    {KEYWORD_REMOVE_PROVINCE_MODIFIER, false},
    {KEYWORD_SECEDE_PROVINCE, false},
    {KEYWORD_TRADE_GOODS, false},
    {KEYWORD_CHANGE_CONTROLLER, false},
    {KEYWORD_ADD_PROVINCE_MODIFIER, true},
    // The unit-raising, revolt, pirate and horde effects.
    {KEYWORD_CAVALRY, false},
    {KEYWORD_MILITIA, false},
    {KEYWORD_HEAVY_INFANTRY, false},
    {KEYWORD_HORSE_ARCHERS, false},
    {KEYWORD_ARCHERS, false},
    {KEYWORD_WARELEPHANT, false},
    {KEYWORD_TRIREME, false},
    {KEYWORD_MERC_CAVALRY, false},
    {KEYWORD_MERC_MILITIA, false},
    {KEYWORD_MERC_HEAVY_INFANTRY, false},
    {KEYWORD_MERC_HORSE_ARCHERS, false},
    {KEYWORD_MERC_ARCHERS, false},
    {KEYWORD_MERC_WARELEPHANT, false},
    {KEYWORD_CREATE_REVOLT, false},
    {KEYWORD_CREATE_PIRATE, false},
    {KEYWORD_SPAWN_HORDE, false},
    // The province and country iteration effects.
    {KEYWORD_ANY_COUNTRY, true},
    {KEYWORD_ANY_OWNED, true},
    {KEYWORD_RANDOM_COUNTRY, true},
    {KEYWORD_RANDOM_OWNED, true},
    {KEYWORD_ANY_NEIGHBOR_PROVINCE, true},
    {KEYWORD_ANY_NEIGHBOR_COUNTRY, true},
    {KEYWORD_RANDOM_NEIGHBOR_PROVINCE, true},
    {KEYWORD_RANDOM_GARRISONED_PROVINCE, true},
    {KEYWORD_RANDOM_SEA_PROVINCE, true},
    {KEYWORD_RANDOM_EMPTY_NEIGHBOR_PROVINCE, true},
    {KEYWORD_ANY_TRADE_ROUTE, true},
    // The character attribute effects.
    {KEYWORD_CHANGE_MARTIAL, false},
    {KEYWORD_CHANGE_CHARISMA, false},
    {KEYWORD_CHANGE_FINESSE, false},
    {KEYWORD_WEALTH, false},
    {KEYWORD_LOYALTY, false},
    {KEYWORD_POPULARITY, false},
    {KEYWORD_PROMINENCE, false},
    {KEYWORD_CORRUPTION, false},
    {KEYWORD_FAMILY_PRESTIGE, false},
    {KEYWORD_HEALTH, false},
    {KEYWORD_HOLDINGS, false},
    // The character relation, family and fate effects.
    {KEYWORD_ADD_FRIEND, false},
    {KEYWORD_ADD_RIVAL, false},
    {KEYWORD_REMOVE_FRIEND, false},
    {KEYWORD_REMOVE_RIVAL, false},
    {KEYWORD_REMOVE_SPOUSE, false},
    {KEYWORD_PRISONER, false},
    {KEYWORD_CHARACTER_CULTURE, false},
    {KEYWORD_CHARACTER_RELIGION, false},
    {KEYWORD_ADD_TRAIT, false},
    {KEYWORD_REMOVE_TRAIT, false},
    {KEYWORD_ADD_SPOUSE, false},
    {KEYWORD_FAMILY, false},
    {KEYWORD_DEATH, false},
    {KEYWORD_BANISH, false},
    // The office, title and objective effects.
    {KEYWORD_REMOVE_GOVERNOR, false},
    {KEYWORD_GOVERNOR, false},
    {KEYWORD_ASSIGN_OFFICE, false},
    {KEYWORD_GIVE_TITLE, false},
    {KEYWORD_REMOVE_TITLE, false},
    {KEYWORD_ADD_OBJECTIVE, false},
    {KEYWORD_CANCEL_OBJECTIVE, false},
    // The character unit and country-change effects.
    {KEYWORD_REMOVE_FROM_UNIT, false},
    {KEYWORD_ASSIGN_TO_UNIT, false},
    {KEYWORD_MOVE_CHARACTER, false},
    {KEYWORD_CHANGE_UNIT_ALLEGIANCE, false},
    // The character iteration effects.
    {KEYWORD_ANY_FRIEND, true},
    {KEYWORD_ANY_RIVAL, true},
    {KEYWORD_RANDOM_FRIEND, true},
    {KEYWORD_RANDOM_RIVAL, true},
    {KEYWORD_ANY_CHARACTER, true},
    {KEYWORD_RANDOM_CHARACTER, true},
    {KEYWORD_RANDOM_SIBLING, true},
    {KEYWORD_RANDOM_CHILD, true},
    {KEYWORD_ANY_CHILD, true},
    {KEYWORD_ANY_SIBLING, true},
}};

// Party keywords have the index of their party; every other key has this.
constexpr int32_t NO_PARTY = 5;

void LogUnknownEffect(const CScriptReader& reader)
{
    TARN_LOG(LOG_ERROR) << "Unknown effect-type '" << reader.GetKey().GetTextView() << "' in "
                        << reader.GetFileName() << " : " << reader.GetLine() << "\n";
}

void SkipUnknownEffect(CScriptReader& reader)
{
    LogUnknownEffect(reader);
    reader.SkipBlock();
}

// Adds the node as the owner's last child and lets it read its block or take
// its value. A block given to a node that takes a value is logged and passed
// over whole; a value given to a node that reads a block is the node's to
// take (random's chance) or to ignore.
void AddEffect(CEffect& owner, CScriptReader& reader, std::unique_ptr<CEffect> node, bool readsBlock)
{
    const bool block = reader.GetValue().Is(TOKEN_OPEN_BRACE);
    if (block && !readsBlock) {
        TARN_LOG(LOG_ERROR) << "Effect-type '" << reader.GetKey().GetTextView() << "' takes a value, not a block, in "
                            << reader.GetFileName() << " : " << reader.GetLine() << "\n";
        reader.SkipBlock();
        return;
    }
    CEffect& added = owner.AddChild(std::move(node));
    if (block)
        added.ReadBlock(reader);
    else
        added.HandleValue(reader.GetValue());
}
} // namespace

std::span<const SEffectKeyword> GetEffectKeywords()
{
    return EFFECT_KEYWORDS;
}

const SEffectKeyword* FindEffectKeyword(int32_t keyId)
{
    const auto found = std::find_if(EFFECT_KEYWORDS.begin(), EFFECT_KEYWORDS.end(),
                                    [keyId](const SEffectKeyword& entry) { return entry.keyword == keyId; });
    return found != EFFECT_KEYWORDS.end() ? &*found : nullptr;
}

std::unique_ptr<CEffect> CreateKeywordEffect(int32_t keyId)
{
    // Each family knows its own keywords: one line per family.
    using TFamilyMaker = std::unique_ptr<CEffect> (*)(int32_t);
    static constexpr TFamilyMaker FAMILY_MAKERS[] = {
        &CreateFlagVariableOrRandomEffect,
        &CreateCountryValueEffect,
        &CreateProvinceValueEffect,
        &CreateCharacterAttributeEffect,
        &CreateEventEffect,
        // Units, iterations, characters' bonds, offices and commands.
        &CreateUnitRaisingEffect,
        &CreateProvinceIterationEffect,
        &CreateCharacterFateEffect,
        &CreateOfficeEffect,
        &CreateCharacterIterationEffect,
        &CreateCharacterUnitEffect,
    };
    for (const TFamilyMaker make : FAMILY_MAKERS)
        if (std::unique_ptr<CEffect> node = make(keyId))
            return node;
    return nullptr;
}

void ReadEffect(CEffect& owner, CScriptReader& reader, int32_t keyId)
{
    if (const SEffectKeyword* keyword = FindEffectKeyword(keyId)) {
        if (std::unique_ptr<CEffect> node = CreateKeywordEffect(keyId))
            AddEffect(owner, reader, std::move(node), keyword->readsBlock);
        else
            SkipUnknownEffect(reader);
        return;
    }
    // Any other key, in this order: a technology's name, a region's name, a
    // party keyword, a scope target.
    const std::string key(reader.GetKey().GetTextView());
    if (const CTechnology* technology = GetTechnologyDatabase().GetTechnology(key)) {
        AddEffect(owner, reader, std::make_unique<CTechnologyEffect>(*technology), false);
        return;
    }
    const bool block = reader.GetValue().Is(TOKEN_OPEN_BRACE);
    if (const CMap* map = GetMap()) {
        if (const CRegion* region = map->FindRegion(key)) {
            if (block)
                AddEffect(owner, reader, std::make_unique<CRegionScopeEffect>(*region), true);
            else
                SkipUnknownEffect(reader);
            return;
        }
    }
    if (GetPartyFromKeyword(keyId) != NO_PARTY) {
        if (std::unique_ptr<CEffect> node = CreateKeywordEffect(keyId))
            AddEffect(owner, reader, std::move(node), false);
        else
            SkipUnknownEffect(reader);
        return;
    }
    if (!block) {
        LogUnknownEffect(reader);
        return;
    }
    // A word that names no scope target at all (a misspelt block keyword)
    // is reported now; its block is kept and, its target never found, never
    // runs.
    auto node = std::make_unique<CScopeEffect>(reader.GetKey());
    CScope fresh(0);
    if (node->GetSelector().Resolve(fresh).IsUnresolved())
        LogUnknownEffect(reader);
    owner.AddChild(std::move(node)).ReadBlock(reader);
}

void SkipUnknownEffectKey(CScriptReader& reader, const char* where)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE))
        return;
    TARN_LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetTextView() << "' with a block in " << where
                        << " skipped in " << reader.GetFileName() << " : " << reader.GetLine() << "\n";
    reader.SkipBlock();
}

void CTechnologyEffect::Execute(CScope& scope) const
{
    if (CCountry* country = scope.GetThis().GetCountry())
        country->GetTechnology().Invest(*m_technology, CFixedPoint::FromThousandths(m_amount));
}

std::string CTechnologyEffect::GetOwnDescription(CScope&) const
{
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, "TECH_INVEST");
    text.AddVariable("TECH", m_technology->GetLocalisedName());
    text.AddVariable("DIRECTION", GetText(CSourceLocation{"effect", __LINE__}, m_amount >= 0 ? "GAIN" : "LOSE"));
    text.AddVariable("VALUE", FixedPointToString(m_amount));
    return text.GetString(GetSettings().GetTextFormat());
}

void CRegionScopeEffect::Execute(CScope& scope) const
{
    CScope candidate(scope);
    for (const int32_t id : m_region->GetProvinces()) {
        // An id the game does not hold is no candidate.
        CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        candidate.SetProvince(province);
        if (m_limit.Evaluate(candidate))
            CEffect::Execute(candidate);
    }
}

std::string CRegionScopeEffect::GetDescription(CScope& scope) const
{
    if (m_region->GetProvinces().empty())
        return std::string();
    CScope anywhere(scope);
    anywhere.SetProvince(nullptr);
    return CEffect::GetDescription(anywhere);
}

void CModifierEffect::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        SkipUnknownEffectKey(reader, "a modifier effect");
    else if (keyId == KEYWORD_NAME)
        m_modifier = ReadModifierValue(reader.GetValue());
    else if (keyId == KEYWORD_DURATION)
        m_duration = reader.GetValue().ToInt();
    else
        SkipUnknownEffectKey(reader, "a modifier effect");
}

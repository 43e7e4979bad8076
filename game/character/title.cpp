/*
 * Holds the data of character titles: what a title adds to its holder, to a province or to a
 * country, the conditions and effects around gaining and losing it, and the texts that describe
 * it. Loading reads the entries first and then derives the counts, the list of titles with a gain
 * condition and the table of post titles, so those derived values are valid only after a load.
 * Lookups that find nothing answer with a shared null title, so callers test IsValid and not a
 * pointer. The revolt check at the end uses no title data and works on its arguments alone.
 */
#include "game/character/title.h"

#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/scriptvalues.h"
#include "game/character/trait.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/databasefile.h"
#include "engine/platform/localisation.h"
#include "game/definitions/localise.h"

#include <array>
#include <utility>

namespace
{
// Both owners are constant-initialised, so they are ready before any static object with a
// constructor that runs at start-up. Destroy releases only the database; the null title has its
// own owner and outlives it.
constinit CSingletonOwner<CTitleDatabase> g_titleDatabase;
constinit CSingletonOwner<CNullTitle> g_nullTitle;

// The tags of the title types 1 to 10; type 9 names no title.
constexpr std::array<std::pair<int32_t, const char*>, 9> TITLE_TYPES = {{
    {TITLE_LAND_TECH, "title_land_tech"},
    {TITLE_NAVAL_TECH, "title_naval_tech"},
    {TITLE_CONSTRUCTION_TECH, "title_construction_tech"},
    {TITLE_CIVIC_TECH, "title_civic_tech"},
    {TITLE_RELIGIOUS_TECH, "title_religious_tech"},
    {TITLE_GOVERNOR, "title_governor"},
    {TITLE_GENERAL, "title_general"},
    {TITLE_ADMIRAL, "title_admiral"},
    {TITLE_RULER, "title_ruler"},
}};

} // namespace

// The base class is built first and takes the tag, so GetLocalisedName already has a key to look
// up when the layers are named.
CTitle::CTitle(std::string tag, int32_t index)
    : CCharacterModifier(std::move(tag)), m_index(index), m_charismaModifier(GetLocalisedName()),
      m_finesseModifier(GetLocalisedName()), m_martialModifier(GetLocalisedName()),
      m_countryModifier(GetLocalisedName()), m_provinceModifier(GetLocalisedName()),
      m_combatEvent(COMBAT_NONE)
{
}

// Compares addresses and not tags, so only the object the database holds for a post counts as an
// office title.
bool CTitle::IsOfficeTitle() const
{
    const CTitleDatabase& database = CTitleDatabase::GetInstance();
    for (int32_t type = TITLE_LAND_TECH; type <= TITLE_RULER; ++type)
        if (&database.GetTitleByType(type) == this)
            return true;
    return false;
}

std::string CTitle::GetNameForCulture(const std::string& culture) const
{
    // For the title title_general and a culture called roman, the key is title_general_roman.
    const std::string key = GetKey() + "_" + culture;
    if (!HasText(key))
        return GetLocalisedName();
    const std::string text = Localise(key);
    // A text that comes back equal to its key counts as missing, so the player sees the title's
    // general name instead of a raw key.
    return text != key ? text : GetLocalisedName();
}

std::string CTitle::GetEffectsText() const
{
    std::string text = GetCombatEventLine(m_combatEvent);
    const std::string governor = m_provinceModifier.GetDescription();
    if (!governor.empty())
        text += Localise("AS_GOVERNOR") + governor;
    // The last layer calls the base class by name to describe the title's own values, apart from
    // the five separate layers.
    const std::pair<const char*, std::string> layers[] = {
        {"AS_RULER", m_countryModifier.GetDescription()},   {"PER_CHARISMA", m_charismaModifier.GetDescription()},
        {"PER_FINESSE", m_finesseModifier.GetDescription()}, {"PER_MARTIAL", m_martialModifier.GetDescription()},
        {"AS_PERSONAL", CModifier::GetDescription()},
    };
    for (const auto& [heading, description] : layers)
        if (!description.empty())
            text += "\n\n" + Localise(heading) + description;
    // Without a combat line or a governor part, the text begins with the two line breaks of the
    // first heading; trimming removes them.
    return Trim(text);
}

std::string CTitle::GetNameForCountry(const CCountryTag& country) const
{
    // An invalid tag or a tag without a country leads to an empty culture name, so the function
    // needs no country to give an answer.
    const CCountry* owner = country.IsValid() ? country.GetCountry() : nullptr;
    return GetNameForCulture(owner != nullptr ? owner->GetPrimaryCulture().GetName() : std::string());
}

std::string CTitle::GetAllowText(const CScope& scope) const
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "ALLOW_DESCRIPTION");
    text.AddVariable("TITLE", GetNameForCountry(scope.GetCountryTag()));
    return Trim(text.GetString(GetSettings().GetTextFormat()) + m_allow.GetChildrenTooltip(scope, false, 0));
}

// Keys that belong to a title are handled here, and the rest go to CModifier. That is how a plain
// line such as "prominence = 20" becomes one of the title's own values. A new title key needs its
// own case, or it is treated as a modifier value.
void CTitle::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CHARISMA_MODIFIER:
        ReadBlockValue(reader, m_charismaModifier);
        break;
    case KEYWORD_FINESSE_MODIFIER:
        ReadBlockValue(reader, m_finesseModifier);
        break;
    case KEYWORD_MARTIAL_MODIFIER:
        ReadBlockValue(reader, m_martialModifier);
        break;
    case KEYWORD_COUNTRY:
        ReadBlockValue(reader, m_countryModifier);
        break;
    case KEYWORD_PROVINCE:
        ReadBlockValue(reader, m_provinceModifier);
        break;
    case KEYWORD_COMBAT:
        m_combatEvent = GetCombatEventFromKeyword(reader.GetValue().GetId());
        break;
    case KEYWORD_ALLOW:
        ReadBlockValue(reader, m_allow);
        break;
    case KEYWORD_GAIN_TRIGGER:
        ReadBlockValue(reader, m_gainTrigger);
        break;
    case KEYWORD_LOSE_TRIGGER:
        ReadBlockValue(reader, m_loseTrigger);
        break;
    case KEYWORD_DISMISSAL_TRIGGER:
        ReadBlockValue(reader, m_dismissalTrigger);
        break;
    case KEYWORD_GAIN_EFFECT:
        ReadBlockValue(reader, m_gainEffect);
        break;
    case KEYWORD_DISMISSAL_EFFECT:
        ReadBlockValue(reader, m_dismissalEffect);
        break;
    case KEYWORD_LOSE_EFFECT:
        ReadBlockValue(reader, m_loseEffect);
        break;
    case KEYWORD_COURTIER:
        m_courtier = reader.GetValue().Is(KEYWORD_YES);
        break;
    case KEYWORD_SENATORIAL:
        m_senatorial = reader.GetValue().Is(KEYWORD_YES);
        break;
    case KEYWORD_GRANTABLE:
        m_grantable = reader.GetValue().Is(KEYWORD_YES);
        break;
    case KEYWORD_GRANT_LIMIT:
        reader.ReadInt(m_grantLimit);
        break;
    default:
        CModifier::HandleToken(reader, keyId);
        break;
    }
}

std::string CTitle::GetValueText(int32_t kindIndex, CFixedPoint factor) const
{
    std::string text;
    // Layers whose value is exactly zero are left out, so a title that does not touch this kind of
    // value gives an empty text.
    for (const CModifier* layer : {static_cast<const CModifier*>(&m_provinceModifier),
                                   static_cast<const CModifier*>(&m_countryModifier),
                                   static_cast<const CModifier*>(&m_charismaModifier),
                                   static_cast<const CModifier*>(&m_finesseModifier),
                                   static_cast<const CModifier*>(&m_martialModifier)})
        if (layer->GetValue(kindIndex).GetThousandths() != 0)
            text += layer->GetValueText(kindIndex, factor);
    if (GetValue(kindIndex).GetThousandths() != 0)
        text += CModifier::GetValueText(kindIndex, factor);
    return text;
}

CNullTitle& CNullTitle::GetInstance()
{
    return g_nullTitle.Get();
}

CTitleDatabase& CTitleDatabase::GetInstance()
{
    return g_titleDatabase.Get();
}

void CTitleDatabase::Destroy()
{
    g_titleDatabase.Destroy();
}

CTitle& CTitleDatabase::GetNullTitle()
{
    return CNullTitle::GetInstance();
}

void CTitleDatabase::Load(CScriptReader& reader)
{
    ReadEntries(reader);
    // The counts and the list start afresh, because a later load would otherwise add to the old
    // counts and keep pointers from the earlier load.
    m_courtierCount = 0;
    m_senatorialCount = 0;
    m_gainedTitles.clear();
    for (CTitle* title : GetElements()) {
        if (title->HasGainTrigger())
            m_gainedTitles.push_back(title);
        m_courtierCount += title->IsCourtier() ? 1 : 0;
        m_senatorialCount += title->IsSenatorial() ? 1 : 0;
    }
    // The table follows the position in TITLE_TYPES and not the type number: the ruler is type 10
    // but sits in slot 8. A tag missing from the loaded text gets the null title.
    for (size_t i = 0; i < TITLE_TYPES.size(); ++i)
        m_byType[i] = &GetTitle(TITLE_TYPES[i].second);
    for (const CTitle* title : GetElements())
        LogDatabaseEntry("Title #", title->GetIndex(), title->GetKey(), title->GetLocalisedName());
}

CTitle& CTitleDatabase::GetTitleByType(int32_t type) const
{
    static_assert(std::tuple_size_v<decltype(m_byType)> == TITLE_TYPES.size());
    for (size_t i = 0; i < TITLE_TYPES.size(); ++i)
        if (TITLE_TYPES[i].first == type)
            return m_byType[i] != nullptr ? *m_byType[i] : GetNullTitle();
    return CNullTitle::GetInstance();
}

bool DoesDismissalProvokeRevolt(int32_t shortfall, bool computerEmployer, CFixedPoint stabilityFactor, int32_t draw)
{
    if (shortfall <= 0)
        return false;
    int64_t c = shortfall;
    if (computerEmployer)
        c = c * 1000 / 20000;
    const int64_t m = int64_t{100000} * stabilityFactor.GetThousandths() / 1000 / 1000;
    // A factor below 0.010 would leave nothing to draw from: the dismissal
    // then provokes nobody.
    if (m <= 0)
        return false;
    const int64_t r = draw % m;
    return !(c < r * 1000);
}

/*
 * Turns one scope word into a target scope. The constructor settles what the text alone can tell,
 * a province number or a country tag, and Resolve does the rest for each scope it is given.
 * Resolve starts from a copy of the current scope, so date, "from" fields, flags and generator
 * carry over, and then replaces country, province and character, mostly through CountryScope,
 * ProvinceScope and CharacterScope. Only the character, ally and objective cases mark a failure;
 * the country and province cases leave the valid flag alone even when they find nothing.
 */
#include "game/script/scopeselector.h"

#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/military/unit.h"

#include <string>
#include <vector>

namespace
{
// Turns a character that is not valid into nullptr, so that callers need one test only.
CCharacter* Real(CCharacter* character)
{
    return character != nullptr && character->IsValid() ? character : nullptr;
}

CCharacter* CharacterOf(const CId& id)
{
    return id.IsNull() ? nullptr : Real(FindObjectById<CCharacter>(id));
}

// The province through the map: an unknown id is logged by the map and
// gives province 0; null without a map.
CProvince* MapProvince(int32_t id)
{
    const CMap* map = GetMap();
    return map != nullptr ? map->GetProvince(id) : FindProvince(id);
}

// Clears province and character so that the target is the country alone. A "---" tag is accepted
// and marks no failure.
void CountryScope(CScope& result, const CCountryTag& tag)
{
    result.SetThis(tag);
    result.SetProvince(nullptr);
    result.SetCharacter(nullptr);
}

void ProvinceScope(CScope& result, CProvince* province)
{
    result.SetThis(CCountryTag());
    // Province 0 stands for no province and is stored as null; this is not a failure, unlike a
    // missing character in CharacterScope.
    result.SetProvince(province != nullptr && province->GetId() != 0 ? province : nullptr);
    result.SetCharacter(nullptr);
}

// A character scope with province 0, or a failed one for no character.
void CharacterScope(CScope& result, CCharacter* character, bool keepProvince = false)
{
    if (character == nullptr) {
        // The other fields stay as copied from the current scope, so the valid flag alone tells
        // the failure.
        result.SetValid(false);
        return;
    }
    result.SetThis(CCountryTag());
    result.SetCharacter(character);
    if (!keepProvince)
        result.SetProvince(nullptr);
}

// A tag with index 0 gives null instead of a country object, so the cases of Resolve can treat it
// as a missing country.
CCountry* ScopeCountryOf(const CCountryTag& tag)
{
    return tag.GetIndex() != 0 ? tag.GetCountry() : nullptr;
}

CProvince* CapitalOf(const CCountry* country)
{
    return country != nullptr ? FindProvince(country->GetCapital()) : nullptr;
}

// Where the character is: his province post's most civilized province of
// its region owned by the post's country, the unit he commands, else his
// country's capital.
CProvince* LocationOf(const CCharacter* character)
{
    if (character == nullptr)
        return nullptr;
    const CJob& job = character->GetJob();
    if (job.IsProvinceJob()) {
        const auto& post = static_cast<const CProvinceJob&>(job);
        const CMap* map = GetMap();
        const CRegion* region = map != nullptr ? map->FindRegion(post.GetRegion()) : nullptr;
        CProvince* best = nullptr;
        for (const int32_t id : region != nullptr ? region->GetProvinces() : std::vector<int32_t>()) {
            CProvince* province = FindProvince(id);
            if (province == nullptr || province->GetOwner() != job.GetCountry() ||
                province->GetCivilizationValue().GetThousandths() <= 0)
                continue;
            // Strictly greater, so the first of equals wins: 300, 450 and 450 thousandths give the
            // second province.
            if (best == nullptr ||
                province->GetCivilizationValue().GetThousandths() > best->GetCivilizationValue().GetThousandths())
                best = province;
        }
        // Null when no province qualifies or the region is unknown; a province post does not fall
        // back to the capital.
        return best;
    }
    if (job.IsUnitJob()) {
        // A unit post that yields no unit falls through to the capital.
        if (const CUnit* unit = static_cast<const CUnitJob&>(job).GetUnit().Get<CUnit>())
            return FindProvince(unit->GetLocation());
    }
    return CapitalOf(ScopeCountryOf(character->GetCountryTag()));
}

// Any other word: an objective of the character, or of no one.
void ResolveObjective(CScope& result, const CScope& current, const std::string& word)
{
    // With a character in the scope only his own objectives count, and the first one of the type
    // wins.
    if (const CCharacter* character = Real(current.GetCharacter())) {
        for (const std::unique_ptr<CObjective>& objective : character->GetObjectives()) {
            if (objective->GetType().GetKey() == word) {
                // Replaces everything copied from the current scope, the date, generator and valid
                // flag included, with what the objective stored.
                result = objective->GetScope();
                result.SetRoot(&current);
                return;
            }
        }
        result.SetUnresolved(true);
        result.SetValid(false);
        return;
    }
    // Without a character the word is unresolved only if no objective type bears it.
    // CreateRegionOrScopeTrigger depends on this: it tests words in an empty scope, where a known
    // objective must not pass for an unknown word.
    result.SetUnresolved(CObjectiveDatabase::GetInstance().FindByName(word) == nullptr);
    result.SetValid(false);
}
} // namespace

CScopeSelector::CScopeSelector(CToken key) : m_key(std::move(key))
{
    // The tag is looked up once, here, so the countries must be in the database before a selector
    // for one is built.
    if (const int32_t number = m_key.ToInt(); number != 0)
        m_provinceId = number;
    else if (m_key.Is(TOKEN_STRING))
        m_tag = GetCountryDatabase().FindTag(m_key.GetTextView());
}

CScope CScopeSelector::Resolve(CScope& current) const
{
    // The result's root is the root of `current`, or `current` itself when that is its own root,
    // so `current` must outlive the result.
    CScope result(current);
    Resolve(result, current);
    return result;
}

void CScopeSelector::Resolve(CScope& result, CScope& current) const
{
    // The flags are copied too, and no keyword case sets valid back to true: a target found from
    // an invalid scope stays invalid.
    result = current;
    // A country tag changes the country only; province and character stay, unlike under "owner" or
    // "country".
    if (m_tag.IsValid()) {
        result.SetThis(m_tag);
        return;
    }
    CProvince* province = current.GetProvince();
    CCharacter* character = Real(current.GetCharacter());
    CCountry* country = ScopeCountryOf(current.GetThis());
    switch (m_key.GetId()) {
    case TOKEN_INTEGER:
        ProvinceScope(result, MapProvince(m_provinceId));
        return;
    case KEYWORD_THIS: {
        // Only the three target fields come from the root; the "from" fields and the date stay
        // those of the current scope.
        const CScope& root = current.GetRoot();
        result.SetThis(root.GetThis());
        result.SetProvince(root.GetProvince());
        result.SetCharacter(root.GetCharacter());
        return;
    }
    case KEYWORD_FROM:
        result.SetThis(current.GetFrom());
        result.SetProvince(current.GetFromProvince());
        result.SetCharacter(current.GetFromCharacter());
        return;
    case KEYWORD_OWNER: {
        // Without a province the id is 0, so province 0 is asked for its owner.
        const CProvince* place = MapProvince(current.GetProvinceId());
        CountryScope(result, place != nullptr ? place->GetOwner() : CCountryTag());
        return;
    }
    case KEYWORD_CONTROLLER: {
        const CProvince* place = MapProvince(current.GetProvinceId());
        CountryScope(result, place != nullptr ? place->GetController() : CCountryTag());
        return;
    }
    case KEYWORD_COUNTRY:
        CountryScope(result, (character != nullptr ? *character : CCharacter::GetNullCharacter()).GetCountryTag());
        return;
    case KEYWORD_EMPLOYER:
        result.SetProvince(nullptr);
        result.SetCharacter(nullptr);
        // Without a character the current country stays, and this is no failure.
        if (character != nullptr)
            result.SetThis(character->GetEmployerTag());
        return;
    case KEYWORD_CIVIL_WAR_FACTION:
        CountryScope(result, country != nullptr ? country->GetCivilWarOpponent() : CCountryTag());
        return;
    case KEYWORD_ALLY: {
        std::vector<CCountryTag> allies;
        if (country != nullptr)
            for (const CCountryTag& ally : country->GetAllies())
                allies.push_back(ally);
        if (allies.empty()) {
            result.SetValid(false);
            return;
        }
        const int32_t count = static_cast<int32_t>(allies.size());
        // Drawn from the current scope after the result was copied, so the result's generator does
        // not include this draw. With 3 allies a draw of 7 picks index 1.
        const int32_t draw = current.GetRandom().Next();
        // The draw is never negative; the remainder is taken as such anyway.
        CountryScope(result, allies[static_cast<size_t>(((draw % count) + count) % count)]);
        return;
    }
    case KEYWORD_CAPITAL_SCOPE: {
        const CCountry* opponent = country != nullptr ? ScopeCountryOf(country->GetCivilWarOpponent()) : nullptr;
        // A country that no longer exists passes to the capital of its civil war opponent,
        // provided that one exists.
        if (country != nullptr && !country->Exists() && opponent != nullptr && opponent->Exists())
            ProvinceScope(result, CapitalOf(opponent));
        else
            ProvinceScope(result, CapitalOf(country));
        return;
    }
    case KEYWORD_SEA_ZONE: {
        const CMap* map = GetMap();
        const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(current.GetProvinceId()) : nullptr;
        ProvinceScope(result, place != nullptr ? MapProvince(place->GetPortSeaZone()) : nullptr);
        return;
    }
    case KEYWORD_LOCATION:
        ProvinceScope(result, LocationOf(character));
        return;
    case KEYWORD_RULER: {
        CCharacter* ruler = nullptr;
        // The scope's own country comes first; the owner of the province is asked only when that
        // gave no valid ruler.
        if (current.GetThis().IsValid() && country != nullptr)
            ruler = CharacterOf(country->GetMonarch().GetId());
        if (ruler == nullptr && province != nullptr && province->GetId() > 0 && province->HasOwner())
            if (const CCountry* owner = ScopeCountryOf(province->GetOwner()))
                ruler = CharacterOf(owner->GetMonarch().GetId());
        CharacterScope(result, ruler);
        return;
    }
    case KEYWORD_PREVIOUS_RULER: {
        CCharacter* previous = nullptr;
        // A country without previous monarchs gives its present one. There is no fallback to the
        // province's owner as for "ruler".
        if (current.GetThis().IsValid() && country != nullptr)
            previous = CharacterOf(country->GetPreviousMonarchs().empty() ? country->GetMonarch().GetId()
                                                                          : country->GetPreviousMonarchs().front().GetId());
        CharacterScope(result, previous);
        return;
    }
    case KEYWORD_CURRENT_HEIR:
        CharacterScope(result, current.GetThis().IsValid() && country != nullptr
                                   ? CharacterOf(country->GetPrimaryHeirId())
                                   : nullptr);
        return;
    case KEYWORD_PREFERRED_HEIR: {
        int64_t score = 0;
        CharacterScope(result, character != nullptr ? Real(&character->GetPreferredHeir(score)) : nullptr);
        return;
    }
    case KEYWORD_GOVERNOR_SCOPE: {
        const CProvince* place = MapProvince(current.GetProvinceId());
        const CCharacterView* governor =
            place != nullptr && place->GetId() != 0 ? place->GetGovernorOrRuler(place->GetOwnerCountry()) : nullptr;
        CharacterScope(result, governor != nullptr ? CharacterOf(governor->GetId()) : nullptr);
        return;
    }
    case KEYWORD_FATHER:
    case KEYWORD_MOTHER: {
        CCharacter* parent = nullptr;
        if (character != nullptr)
            parent = CharacterOf(m_key.GetId() == KEYWORD_FATHER ? character->GetFatherRef().GetId()
                                                                 : character->GetMotherRef().GetId());
        // A parent who is dead today is no target. Father, mother and spouse keep the current
        // province, which the other character targets clear.
        CharacterScope(result, parent != nullptr && parent->IsLiving(GetToday()) ? parent : nullptr, true);
        return;
    }
    case KEYWORD_SPOUSE:
        CharacterScope(result,
                       character != nullptr && character->IsMarried(GetToday())
                           ? CharacterOf(character->GetSpouseRef().GetId())
                           : nullptr,
                       true);
        return;
    default:
        ResolveObjective(result, current, std::string(m_key.GetTextView()));
        return;
    }
}

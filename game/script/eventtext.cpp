/*
 * Turns a text key into finished text by looking it up, filling in the names that a scope offers
 * and rendering the result. FormatEventText leads: it settles which country the text speaks of,
 * hands the text to AddCountryTextVariables and AddCharacterTextVariables, adds the province's
 * names and FROM itself, and renders last, once every variable is in place. Nothing is kept
 * between calls; the text object passed along carries all the state.
 */
#include "game/script/eventtext.h"

#include "engine/platform/localisation.h"
#include "engine/platform/localisedtext.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/script/scope.h"

#include <array>
#include <cstdint>
#include <utility>

namespace
{
// Lookups are reported as this file's, whoever asks for the text.
CInternationalizedText Lookup(const std::string& key, int32_t line = __builtin_LINE())
{
    // The default argument is evaluated where the call stands, so a missing key is reported with
    // the caller's line and not this one. AddLocalised takes its line the same way and passes it
    // on, which keeps the report pointing at the line that added the variable.
    return GetText(CSourceLocation{"eventwindow", line}, key);
}

// A name or number that no table gives a text shows as it is, unreported:
// only the keys of texts are missing when they have none.
void AddLocalised(CInternationalizedText& text, const char* name, const std::string& key,
                  int32_t line = __builtin_LINE())
{
    // HasText is asked first because GetText would report a plain name or number as a missing key.
    if (HasText(key))
        text.AddVariable(name, Lookup(key, line));
    else
        text.AddVariable(name, key);
}

int32_t YearOf(const CDate& date)
{
    // Whole days since year zero, then years of 365 days flat, with no leap days; both steps cut
    // toward zero. For example, 17543 hours are 730 days and give year 2, while 17519 hours are
    // 729 days and still give year 1.
    const int32_t days = (date.GetHours() - CDate::kYearZeroHours) / 24;
    return static_cast<int32_t>(static_cast<double>(days) / 365.0);
}

// The character a reference names, when it names a real one.
const CCharacter* FindRealCharacter(const CIdRef& reference)
{
    // An id that leads to nothing and one that leads to the null character both come back as null,
    // so callers need a single test.
    const CCharacter* found = FindObjectById<CCharacter>(reference.GetId());
    return found != nullptr && found->IsValid() ? found : nullptr;
}

bool IsReal(const CCharacter* character) { return character != nullptr && character->IsValid(); }
} // namespace

void AddCountryTextVariables(CInternationalizedText& text, const CCountryTag& tag)
{
    // The tag is checked before its country is fetched. Without a country no variable is added at
    // all, and the names stay to the renderer.
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    if (country == nullptr)
        return;
    AddLocalised(text, "YEAR", std::to_string(YearOf(GetToday())));
    const std::string name = country->GetName();
    AddLocalised(text, "COUNTRY", name);
    AddLocalised(text, "COUNTRYNAME", name);
    // A country without a ruler names the null character.
    const CCharacter* ruler = FindObjectById<CCharacter>(country->GetRulerId());
    const std::string rulerName = (ruler != nullptr ? *ruler : CCharacter::GetNullCharacter()).GetName();
    AddLocalised(text, "MONARCH", rulerName);
    AddLocalised(text, "RULERNAME", rulerName);
    // A country without a capital leaves CAPITAL unset, unlike MONARCH and RULERNAME, which are
    // set even without a ruler.
    if (const CProvince* capital = country->GetCapitalProvince(); capital != nullptr)
        AddLocalised(text, "CAPITAL", capital->GetName());
    AddLocalised(text, "COUNTRY_RELIGION", country->GetReligion().GetName());

    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    const std::array<std::pair<const char*, int32_t>, 3> offices = {{
        {"GENERALTITLE", TITLE_GENERAL},
        {"ADMIRALTITLE", TITLE_ADMIRAL},
        {"GOVERNORTITLE", TITLE_GOVERNOR},
    }};
    // Each office's title depends on the country, so the tag is passed along with the title type.
    for (const auto& [variable, type] : offices)
        text.AddVariable(variable, titles.GetTitleByType(type).GetNameForCountry(tag));
    // The technology of index t has the title of type t + 1. A world
    // without one of them leaves its name to the renderer.
    const std::array<std::pair<const char*, const char*>, 5> technologies = {{
        {"LANDTECHTITLE", "land_tech"},
        {"NAVALTECHTITLE", "naval_tech"},
        {"CONSTRUCTIONTECHTITLE", "construction_tech"},
        {"CIVICTECHTITLE", "civic_tech"},
        {"RELIGIOUSTECHTITLE", "religious_tech"},
    }};
    // Technologies are found by name, so the rows above need not follow the database's order. The
    // title does depend on the index: a technology of index 2 takes the title of type 3, so the
    // title types have to stay in step with the technology indices.
    for (const auto& [variable, technologyName] : technologies)
        if (const CTechnology* technology = GetTechnologyDatabase().GetTechnology(technologyName))
            text.AddVariable(variable, titles.GetTitleByType(technology->GetIndex() + 1).GetNameForCountry(tag));
    text.AddVariable("RULERTITLE", country->GetRulerTitle());
}

void AddCharacterTextVariables(CInternationalizedText& text, const CCharacter* character)
{
    if (character == nullptr)
        return;
    const bool real = character->IsValid();
    if (real) {
        AddLocalised(text, "CHARACTERNAME", character->GetName());
        AddLocalised(text, "PRAENOMEN", character->GetPersonalName());
        AddLocalised(text, "COGNOMEN", character->GetNickname());
        // A parent who is unknown or not real leaves the variable unset, so the null character's
        // name never shows as a father or mother.
        if (const CCharacter* father = FindRealCharacter(character->GetFatherRef()))
            AddLocalised(text, "FATHERNAME", father->GetName());
        if (const CCharacter* mother = FindRealCharacter(character->GetMotherRef()))
            AddLocalised(text, "MOTHERNAME", mother->GetName());
        AddLocalised(text, "FAMILYNAME", character->GetFamily().GetDisplayName());
    }
    // The null character's sex is never asked; it falls to the male forms. The values below are
    // themselves text keys, which AddLocalised turns into words.
    const bool female = real && character->IsFemale();
    AddLocalised(text, "START_PRONOUN", female ? "EV_SHE_S" : "EV_HE_S");
    AddLocalised(text, "PRONOUN", female ? "EV_SHE" : "EV_HE");
    AddLocalised(text, "OBJECT", female ? "EV_HER" : "EV_HIM");
    AddLocalised(text, "SUBJECT", female ? "EV_HERS" : "EV_HIS");
}

std::string FormatEventText(const CScope& scope, const std::string& key, const CCountryTag& owner)
{
    // The lookup comes first because the variables are attached to the text it returns.
    CInternationalizedText text = Lookup(key);
    // The province's id 0 stands for none as well.
    const CProvince* province = scope.GetProvinceId() != 0 ? scope.GetProvince() : nullptr;
    const CCharacter* character = scope.GetCharacter();

    // The country: the scope's own, else the one holding its province (the
    // controller: an occupied province's events speak of the occupier),
    // else its character's.
    CCountryTag country = scope.GetThis();
    // The fallbacks are exclusive: with a province present the character's country is not tried,
    // even when the controller's tag turns out invalid. In that case no country names are added.
    if (!country.IsValid()) {
        if (province != nullptr)
            country = province->GetController();
        else if (IsReal(character))
            country = character->GetCountryTag();
    }
    if (country.IsValid())
        AddCountryTextVariables(text, country);

    // A scope without a character passes the null character instead of a null pointer, since a
    // null pointer would add nothing and leave the pronouns in the text unfilled.
    AddCharacterTextVariables(text, character != nullptr ? character : &CCharacter::GetNullCharacter());

    if (province != nullptr) {
        AddLocalised(text, "PROVINCE", province->GetName());
        AddLocalised(text, "PROVINCENAME", province->GetName());
        AddLocalised(text, "PROVINCECULTURE", province->GetCulture().GetName());
        const std::vector<const CRegion*>& regions = province->GetRegions();
        // Only the first of the province's regions is named. A province in no region sets an empty
        // name, so REGIONNAME is filled in either way.
        if (regions.empty() || regions.front() == nullptr)
            text.AddVariable("REGIONNAME", std::string());
        else
            AddLocalised(text, "REGIONNAME", regions.front()->GetName());
        // The owner, unlike the country above, is the province's owner.
        const CCountryTag provinceOwner = owner.IsValid() ? owner : province->GetOwner();
        AddLocalised(text, "OWNERNAME", provinceOwner.GetName());
        AddLocalised(text, "OWNERADJ", provinceOwner.GetAdjective());
    }

    std::string from;
    const CProvince* fromProvince = scope.GetFromProvince();
    // The first that applies wins: a real character, then a valid country, then a province whose
    // id is not 0. An event fired for a character may carry all three, and its text then names the
    // character.
    if (IsReal(scope.GetFromCharacter()))
        from = scope.GetFromCharacter()->GetName();
    else if (scope.GetFromCountryTag().IsValid())
        from = scope.GetFromCountryTag().GetName();
    else if (fromProvince != nullptr && fromProvince->GetId() != 0)
        from = fromProvince->GetName();
    // Added even when nothing was found, so FROM is never left to the renderer.
    AddLocalised(text, "FROM", from);

    return text.GetString(GetSettings().GetTextFormat());
}

/*
 * Carries out script effects that change a country's standing state, such as its capital,
 * religion, government, ideas, tag, timed modifiers and omens, and describes them for the player.
 * CreateCountryStateEffect picks the node for a keyword, HandleValue stores what the script names,
 * and Execute and GetOwnDescription later apply it to a scope. Where the name was not found the
 * stored pointer is null, and both then do nothing or return an empty text. The descriptions are
 * built through Text and Render, so that they share one text format.
 */
#include "game/script/countrystateeffects.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <limits>

std::unique_ptr<CEffect> CreateCountryStateEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CAPITAL:
        return std::make_unique<CCapitalEffect>();
    case KEYWORD_RELIGION:
        return std::make_unique<CReligionEffect>();
    case KEYWORD_ENABLE_RELIGION:
        return std::make_unique<CEnableReligionEffect>();
    case KEYWORD_GOVERNMENT:
        return std::make_unique<CGovernmentEffect>();
    case KEYWORD_TECHNOLOGY_GROUP:
        return std::make_unique<CTechnologyGroupEffect>();
    case KEYWORD_PRIMARY_CULTURE:
        return std::make_unique<CPrimaryCultureEffect>();
    case KEYWORD_ADD_IDEA:
        // Adding and removing share one class; the flag given here picks the direction for both
        // Execute and the description. The omen effect is built the same way, with true for the
        // good omen.
        return std::make_unique<CIdeaEffect>(true);
    case KEYWORD_REMOVE_IDEA:
        return std::make_unique<CIdeaEffect>(false);
    case KEYWORD_CHANGE_TAG:
        return std::make_unique<CChangeTagEffect>();
    case KEYWORD_ADD_COUNTRY_MODIFIER:
        return std::make_unique<CAddCountryModifierEffect>();
    case KEYWORD_REMOVE_COUNTRY_MODIFIER:
        return std::make_unique<CRemoveCountryModifierEffect>();
    case KEYWORD_OMEN_GOOD:
        return std::make_unique<COmenEffect>(true);
    case KEYWORD_OMEN_BAD:
        return std::make_unique<COmenEffect>(false);
    default:
        return nullptr;
    }
}

namespace
{
// As a default argument, __builtin_LINE() gives the line of the caller, so each text is tagged
// with the place that asked for it. Called inside the body it would give the same line for all of
// them.
CInternationalizedText Text(const char* key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"effect", line}, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// The province of a value's id; null for an id the game does not hold,
// province 0 and negative ids included.
CProvince* ValueProvince(int32_t id)
{
    // The sign is tested before the lookup, so 0 and negative ids never reach FindProvince.
    return id > 0 ? FindProvince(id) : nullptr;
}

// The country's name, or the tag's when no country stands behind it.
std::string CountryName(const CCountryTag& tag)
{
    return tag.GetName();
}

std::string Name(const CReligion& religion)
{
    return religion.GetLocalisedName();
}
} // namespace

std::string DescribeModifierAdded(const std::string& where, const CStaticModifier& modifier, int32_t duration)
{
    CInternationalizedText text = Text("MODIFIER_ADDED");
    text.AddVariable("WHERE", where);
    text.AddVariable("WHAT", modifier.GetName());
    // A duration of 0 or less sets no end of its own, so the text shows the end date from the
    // defines.
    CDate until = GetDefines().GetEndDate();
    if (duration > 0) {
        // The duration is in days and the date in hours, so 10 days add 240. The sum is made in 64
        // bits because a duration of 100,000,000 days gives 2,400,000,000 hours, more than an
        // int32_t holds.
        const int64_t hours = int64_t{GetToday().GetHours()} + int64_t{duration} * 24;
        // Capping at the latest date before the cast keeps the value within the range a date can
        // take; a very long modifier simply shows that date.
        until = CDate::FromHours(static_cast<int32_t>(std::min<int64_t>(hours, kLatestDate.GetHours())));
    }
    text.AddVariable("DATE", until.ToLongText(false, GetSettings().GetTextFormat()));
    text.AddVariable("EFFECT", modifier.GetDescriptionText());
    return Render(text);
}

void CCapitalEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    // The amount holds the province id in thousandths: 123000 means province 123, and any fraction
    // is dropped. An id without a province leaves the capital as it is.
    if (country != nullptr && ValueProvince(m_amount / 1000) != nullptr)
        country->SetCapital(m_amount / 1000, true);
}

std::string CCapitalEffect::GetOwnDescription(CScope&) const
{
    // The same division and lookup as in Execute, so an id that would be refused there also gets
    // no text.
    const CProvince* province = ValueProvince(m_amount / 1000);
    if (province == nullptr)
        return std::string();
    CInternationalizedText text = Text("CAPITAL_CHANGE");
    text.AddVariable("NEW", province->GetName());
    return Render(text);
}

void CReligionEffect::Execute(CScope& scope) const
{
    const CReligion* religion = ResolveReligion(scope, m_religion);
    if (religion == nullptr || !religion->IsValid())
        return;
    // A province in the scope takes precedence: it alone is converted, and the religion of the
    // scope's country stays untouched. Only without a province does the country change.
    if (scope.GetProvinceId() != 0) {
        scope.GetProvince()->SetReligion(*religion, true);
        return;
    }
    if (CCountry* country = scope.GetThisCountry())
        country->SetReligion(*religion, true);
}

std::string CReligionEffect::GetOwnDescription(CScope& scope) const
{
    const CReligion* religion = ResolveReligion(scope, m_religion);
    if (religion == nullptr || !religion->IsValid())
        return std::string();
    // Branches on the province just as Execute does, so that the text names whichever of the two
    // would really change.
    if (scope.GetProvinceId() != 0) {
        CInternationalizedText text = Text("RELIGION_CHANGE_PROV");
        text.AddVariable("NEW", Name(*religion));
        text.AddVariable("WHERE", scope.GetProvince()->GetName());
        return Render(text);
    }
    CInternationalizedText text = Text("RELIGION_CHANGE");
    text.AddVariable("NEW", Name(*religion));
    return Render(text);
}

void CEnableReligionEffect::HandleValue(CToken value)
{
    m_religion = GetReligionDatabase().GetReligion(std::string(value.GetTextView()));
}

void CEnableReligionEffect::Execute(CScope&) const
{
    // The change is made on the database's own entry, reached by index. It belongs to the religion
    // and not to a country, which is why the scope is not used.
    if (m_religion != nullptr)
        GetReligionDatabase().GetReligionByIndex(m_religion->GetIndex()).SetEnabled(true);
}

std::string CEnableReligionEffect::GetOwnDescription(CScope&) const
{
    if (m_religion == nullptr)
        return std::string();
    CInternationalizedText text = Text("RELIGION_ENABLED");
    text.AddVariable("NEW", Name(*m_religion));
    return Render(text);
}

void CGovernmentEffect::HandleValue(CToken value)
{
    m_government = GetGovernmentDatabase().GetGovernment(std::string(value.GetTextView()));
}

void CGovernmentEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    if (m_government != nullptr && country != nullptr)
        country->SetGovernment(*m_government, true);
}

std::string CGovernmentEffect::GetOwnDescription(CScope&) const
{
    if (m_government == nullptr)
        return std::string();
    CInternationalizedText text = Text("GOV_CHANGE");
    // The government's description is itself looked up as a text. It is trimmed so that the
    // brackets added below close tightly around it.
    const std::string own = Trim(GetText(CSourceLocation{"effect", __LINE__}, m_government->GetDescriptionText())
                                     .GetString(GetSettings().GetTextFormat()));
    text.AddVariable("GOV", "\xA7Y" + m_government->GetName() + "\xA7W\n(" + own + ")\n");
    return Render(text);
}

void CTechnologyGroupEffect::HandleValue(CToken value)
{
    m_group = GetTechnologyDatabase().GetTechnologyGroup(std::string(value.GetTextView()));
}

void CTechnologyGroupEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    if (m_group != nullptr && country != nullptr)
        country->SetTechnologyGroup(*m_group, true);
}

std::string CTechnologyGroupEffect::GetOwnDescription(CScope&) const
{
    if (m_group == nullptr)
        return std::string();
    CInternationalizedText text = Text("GROUP_CHANGE");
    text.AddVariable("GROUP", m_group->GetLocalisedName());
    return Render(text);
}

void CPrimaryCultureEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    // A culture can be present and still not be valid, so both are tested; the description uses
    // the same pair of tests.
    if (m_culture != nullptr && m_culture->IsValid() && country != nullptr)
        country->SetPrimaryCulture(*m_culture, true);
}

std::string CPrimaryCultureEffect::GetOwnDescription(CScope&) const
{
    if (m_culture == nullptr || !m_culture->IsValid())
        return std::string();
    CInternationalizedText text = Text("CULTURE_CHANGE");
    text.AddVariable("NEW", m_culture->GetName());
    return Render(text);
}

void CIdeaEffect::HandleValue(CToken value)
{
    m_idea = GetIdeaDatabase().GetIdea(std::string(value.GetTextView()));
}

void CIdeaEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    if (m_idea == nullptr || country == nullptr)
        return;
    if (m_add)
        country->AddIdea(*m_idea, true);
    else
        country->RemoveIdea(*m_idea);
}

std::string CIdeaEffect::GetOwnDescription(CScope&) const
{
    if (m_idea == nullptr)
        return std::string();
    // The variable's name changes along with the text: ADD_IDEA is filled through NEW and REM_IDEA
    // through LOSE. The two choices have to stay in step, or the idea's name would not reach its
    // text.
    CInternationalizedText text = Text(m_add ? "ADD_IDEA" : "REM_IDEA");
    text.AddVariable(m_add ? "NEW" : "LOSE", m_idea->GetLocalisedName());
    return Render(text);
}

void CChangeTagEffect::HandleValue(CToken value)
{
    m_tag = GetCountryDatabase().FindTag(value.GetTextView());
}

void CChangeTagEffect::Execute(CScope& scope) const
{
    const CCountryTag& from = scope.GetThis();
    CGameState* game = GetGameState();
    // Index 0 is the null country, so neither side may have it. A change to the tag already held
    // is skipped, and both tags must have a country behind them. The indexes are checked before
    // the countries are fetched.
    if (game == nullptr || m_tag.GetIndex() == 0 || from.GetIndex() == 0 || from.GetIndex() == m_tag.GetIndex() ||
        m_tag.GetCountry() == nullptr || from.GetCountry() == nullptr)
        return;
    game->ChangeTag(from, m_tag);
}

std::string CChangeTagEffect::GetOwnDescription(CScope&) const
{
    if (m_tag.GetIndex() == 0)
        return std::string();
    CInternationalizedText text = Text("TAG_CHANGE");
    text.AddVariable("NEW", CountryName(m_tag));
    return Render(text);
}

void CAddCountryModifierEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    // A modifier that is already running is left alone: it is not added a second time and its
    // remaining time is not renewed by this effect.
    if (m_modifier == nullptr || country == nullptr || country->HasTimedModifier(*m_modifier))
        return;
    country->AddTimedModifier(m_modifier->GetKey(), m_duration);
}

std::string CAddCountryModifierEffect::GetOwnDescription(CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // A running modifier gives no text, since Execute would not add it. A missing country does not
    // silence the text, because the name below is taken from the tag.
    if (m_modifier == nullptr || (country != nullptr && country->HasTimedModifier(*m_modifier)))
        return std::string();
    return DescribeModifierAdded(CountryName(scope.GetThis()), *m_modifier, m_duration);
}

void CRemoveCountryModifierEffect::Execute(CScope& scope) const
{
    CCountry* country = scope.GetThisCountry();
    if (m_modifier == nullptr || country == nullptr)
        return;
    country->RemoveTimedModifier(*m_modifier);
    // This has to follow the removal; done before it, the recalculation would still count the
    // modifier being taken away.
    country->RecalculateModifier();
}

std::string CRemoveCountryModifierEffect::GetOwnDescription(CScope& scope) const
{
    if (m_modifier == nullptr)
        return std::string();
    CInternationalizedText text = Text("MODIFIER_REMOVED");
    text.AddVariable("WHERE", CountryName(scope.GetThis()));
    text.AddVariable("WHAT", m_modifier->GetName());
    return Render(text);
}

namespace
{
// The country's leader of religious technology; null for none.
CCharacter* ReligiousLeader(const CCountry& country)
{
    const CTechnology* technology = GetTechnologyDatabase().GetTechnology("religious_tech");
    if (technology == nullptr)
        return nullptr;
    CCharacter* character = country.GetTechLeader(*technology).Get<CCharacter>();
    // A missing character and an invalid one both become null, so callers need a single test.
    return character != nullptr && character->IsValid() ? character : nullptr;
}
} // namespace

void COmenEffect::HandleValue(CToken value)
{
    m_omen = GetOmenDatabase().GetOmen(std::string(value.GetTextView()));
}

int32_t COmenEffect::GetStrength(const CCountry& country) const
{
    // Values are handled in thousandths, so 1500 stands for 1.5. A good omen returns the omen
    // power unchanged; the failure penalty counts only for a bad one.
    const int64_t power = country.GetModifierValue(KEYWORD_OMEN_POWER).GetThousandths();
    if (m_good)
        return static_cast<int32_t>(power);
    const int64_t penalty = country.GetModifierValue(KEYWORD_OMEN_FAILURE_PENALTY).GetThousandths();
    // The penalty raises the power by its share and the sign turns it against the country: power
    // 2000 and penalty 250 give -2000 * 1250 / 1000 = -2500, or -2.5. The product is formed in 64
    // bits, since it can outgrow an int32_t long before the division brings it down.
    const int64_t strength = -power * (1000 + penalty) / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(strength, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void COmenEffect::Execute(CScope& scope) const
{
    if (!scope.GetThis().IsValid() || m_omen == nullptr)
        return;
    CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return;
    // Only a good omen strengthens the religion, by 10 thousandths, so a share of 0.250 becomes
    // 0.260. The share is kept in the religion's database entry, so the gain is not confined to
    // this country. A country without a valid religion still receives its omen.
    if (m_good && country->GetReligion().IsValid()) {
        CReligion& religion = GetReligionDatabase().GetReligionByIndex(country->GetReligion().GetIndex());
        religion.SetShare(CFixedPoint::FromThousandths(religion.GetShare().GetThousandths() + 10));
    }
    // The strength is worked out at this moment from the country's modifiers and handed over with
    // today's date; for a bad omen it is normally negative.
    country->SetOmen(*m_omen, CFixedPoint::FromThousandths(GetStrength(*country)), GetToday());
}

std::string COmenEffect::GetOwnDescription(CScope& scope) const
{
    if (!scope.GetThis().IsValid() || m_omen == nullptr)
        return std::string();
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return std::string();
    CInternationalizedText text = Text(m_good ? "CALLOMENEFFECT_GOOD" : "CALLOMENEFFECT_BAD");
    text.AddVariable("OMEN", m_omen->GetNameForReligion(country->GetReligion()));
    text.AddVariable("COUNTRY", CountryName(scope.GetThis()));
    // WHO is filled only when the country has a valid leader of religious technology; the rest of
    // the text does not depend on him.
    if (const CCharacter* leader = ReligiousLeader(*country))
        text.AddVariable("WHO", leader->GetDisplayName());
    return Render(text);
}

TCharacterSet COmenEffect::GetConcernedCharacters(CScope& scope) const
{
    TCharacterSet characters;
    if (!scope.GetThis().IsValid())
        return characters;
    // The set holds at most one character, the same leader the description names as WHO. It stays
    // empty without a country or without such a leader.
    if (const CCountry* country = scope.GetThisCountry())
        if (CCharacter* leader = ReligiousLeader(*country))
            characters.insert(leader);
    return characters;
}

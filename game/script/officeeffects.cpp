/*
 * Carries out and describes the script effects that fill or empty posts, give or take titles and
 * add or cancel objectives. CreateOfficeEffect makes the node for a keyword, the node keeps the
 * script value, and Execute looks up the characters, provinces and titles in the scope on each
 * run, returning without a change when a needed one is absent. Filling a post has a fixed order:
 * the former holder goes out through RemovePostHolder, the new job is set, its title's gain effect
 * is applied, and the modifiers are recomputed last. The descriptions make fewer checks than
 * Execute, so a line can appear for an effect that would then do nothing.
 */
#include "game/script/officeeffects.h"

#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/script/eventtext.h"
#include "game/state/messagehandler.h"

namespace
{
bool IsRealCharacter(const CCharacter* character)
{
    return character != nullptr && character->IsValid();
}

// The default argument is evaluated at the call, so the source location carries the caller's line
// and not this one. Texts made through TitleLine all carry the line of the call inside TitleLine.
CInternationalizedText EffectText(const char* key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"effect", line}, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// A title that may be given or taken here: real and no office.
const CTitle* PlainTitle(const std::string& name)
{
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(name);
    // An unknown name, an invalid title and an office title all come back as null, so the title
    // effects need a single test.
    return title.IsValid() && !title.IsOfficeTitle() ? &title : nullptr;
}

// The title is named as the character's own country calls it, so one title can read differently
// for characters of two countries.
std::string TitleLine(const char* key, const CCharacter& character, const CTitle& title)
{
    CInternationalizedText text = EffectText(key);
    text.AddVariable("CHAR", character.GetDisplayName());
    text.AddVariable("TITLE", title.GetNameForCountry(character.GetCountryTag()));
    return Render(text);
}
} // namespace

std::unique_ptr<CEffect> CreateOfficeEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_GOVERNOR:
        return std::make_unique<CGovernorEffect>();
    case KEYWORD_REMOVE_GOVERNOR:
        return std::make_unique<CRemoveGovernorEffect>();
    case KEYWORD_ASSIGN_OFFICE:
        return std::make_unique<CAssignOfficeEffect>();
    case KEYWORD_GIVE_TITLE:
        return std::make_unique<CGiveTitleEffect>();
    case KEYWORD_REMOVE_TITLE:
        return std::make_unique<CRemoveTitleEffect>();
    case KEYWORD_ADD_OBJECTIVE:
        return std::make_unique<CAddObjectiveEffect>();
    case KEYWORD_CANCEL_OBJECTIVE:
        return std::make_unique<CCancelObjectiveEffect>();
    default:
        return nullptr;
    }
}

bool CanTakeOfficeAtHome(const CCharacter& character)
{
    return IsAvailableForPost(character, character.GetCountryTag());
}

// The order matters: the title is reached through the job, so it must be dismissed before the job
// is cleared, and the modifiers are recomputed last so that they reflect a character without the
// post. Callers check HasJob or the kind of job first, since a title is read from it at once.
void RemovePostHolder(CCharacter& holder)
{
    holder.GetJob().GetTitle().Dismiss(holder.GetCountryTag(), holder, false);
    holder.SetJob(nullptr);
    holder.RecalculateModifiers();
}

// --- Governor ---

CCharacter* CGovernorEffect::ChooseGovernor(const CScope& scope) const
{
    // The result may be null or not a real character; Execute, GetConcernedCharacters and
    // GetOwnDescription each test it with IsRealCharacter.
    if (m_this)
        return scope.GetRoot().GetCharacter();
    if (m_from)
        return scope.GetFromCharacter();
    return scope.GetCharacter();
}

CProvince* CGovernorEffect::ChooseProvince(const CScope& scope) const
{
    // A value of 12 looks up province 12 whatever the scope holds, while 0 takes the scope's
    // province. Either way the result can be null.
    return m_province != 0 ? FindProvince(m_province) : scope.GetProvince();
}

void CGovernorEffect::Execute(CScope& scope) const
{
    CCharacter* governor = ChooseGovernor(scope);
    CProvince* province = ChooseProvince(scope);
    // The tests run left to right: CanTakeOfficeAtHome takes a reference, so it must follow the
    // character test, and the region must be known to exist before its name is read below.
    if (!IsRealCharacter(governor) || province == nullptr || province->GetFirstRegion() == nullptr ||
        !CanTakeOfficeAtHome(*governor))
        return;
    const std::string region = province->GetFirstRegion()->GetName();
    // An unowned province leaves this null. Then no former governor is looked up and no country
    // records the new one, but he still gets the job.
    CCountry* owner = province->GetOwner().IsValid() ? province->GetOwner().GetCountry() : nullptr;
    if (owner != nullptr) {
        CCharacter* former = FindObjectById<CCharacter>(owner->GetGovernorId(region));
        // The stored id may lead to no real character, or to one without a job; neither has a post
        // to be dismissed from.
        if (IsRealCharacter(former) && former->HasJob())
            RemovePostHolder(*former);
    }
    // The character takes ownership of the job. It is made out to his own country, while the
    // governor's record below is kept by the province's owner.
    governor->SetJob(std::make_unique<CProvinceJob>(*governor, governor->GetCountryTag(), region, GetToday()));
    if (owner != nullptr)
        owner->SetGovernor(governor->GetId(), region, true);
    // This reads the title from the job just set, so it cannot move above SetJob.
    governor->GetJob().GetTitle().ApplyGainEffect(governor->GetCountryTag(), *governor);
    governor->RecalculateModifiers();
}

TCharacterSet CGovernorEffect::GetConcernedCharacters(CScope& scope) const
{
    TCharacterSet characters;
    if (CCharacter* governor = ChooseGovernor(scope); IsRealCharacter(governor))
        characters.insert(governor);
    return characters;
}

std::string CGovernorEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* governor = ChooseGovernor(scope);
    // For "this" and "from" the line names the region of the scope's province; otherwise it names
    // the chosen province itself. A governor who is not real is shown under the null character's
    // name, so the line is still written.
    if (m_this || m_from) {
        CInternationalizedText text = EffectText("NEW_GOVERNOR_EFFECT_A");
        text.AddVariable("NEW", (IsRealCharacter(governor) ? *governor : CCharacter::GetNullCharacter()).GetDisplayName());
        const CProvince* here = scope.GetProvince();
        text.AddVariable("WHERE", here != nullptr && here->GetFirstRegion() != nullptr
                                      ? GetEffectText(here->GetFirstRegion()->GetName())
                                      : std::string());
        return Render(text);
    }
    const CProvince* province = ChooseProvince(scope);
    if (province == nullptr)
        return std::string();
    CInternationalizedText text = EffectText("NEW_GOVERNOR_EFFECT_B");
    text.AddVariable("NEW", province->GetName());
    text.AddVariable("WHO", (IsRealCharacter(governor) ? *governor : CCharacter::GetNullCharacter()).GetDisplayName());
    return Render(text);
}

void CRemoveGovernorEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    // The test on the kind of job leaves holders of other posts, such as a technology office,
    // untouched.
    if (character != nullptr && character->GetJob().IsProvinceJob())
        RemovePostHolder(*character);
}

std::string CRemoveGovernorEffect::GetDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr || !character->GetJob().IsProvinceJob())
        return std::string();
    CInternationalizedText text = EffectText("REMOVE_GOVERNOR");
    text.AddVariable("WHO", character->GetDisplayName());
    const CMap* map = GetMap();
    // The cast to CProvinceJob relies on the IsProvinceJob test above. Without a map, or when the
    // region is not found, the place is left blank and the line is still written.
    const CRegion* region =
        map != nullptr ? map->FindRegion(static_cast<const CProvinceJob&>(character->GetJob()).GetRegion()) : nullptr;
    text.AddVariable("WHERE", region != nullptr ? GetEffectText(region->GetName()) : std::string());
    return Render(text);
}

// --- Technology office ---

void CAssignOfficeEffect::HandleValue(CToken value)
{
    // The technology is looked up once, as the value is read, and kept as a pointer the node does
    // not own. The database must therefore be filled before the script is read, and its entry must
    // stay in place while the node is used.
    m_technology = GetTechnologyDatabase().GetTechnology(std::string(value.GetTextView()));
}

void CAssignOfficeEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (m_technology == nullptr || character == nullptr || !CanTakeOfficeAtHome(*character))
        return;
    const CCountryTag tag = character->GetCountryTag();
    CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    // This return comes before the first change, so a character whose tag leads to no country
    // leaves the former leader in his post.
    if (country == nullptr)
        return;
    // The former leader must be fetched before SetTechLeader below overwrites the country's
    // reference to him.
    if (CCharacter* former = FindCharacter(country->GetTechLeader(*m_technology));
        IsRealCharacter(former) && former->HasJob())
        RemovePostHolder(*former);
    character->SetJob(std::make_unique<CCountryJob>(*character, tag, *m_technology, GetToday()));
    character->GetJob().GetTitle().ApplyGainEffect(tag, *character);
    country->SetTechLeader(*m_technology, MakeCharacterRef(*character));
    character->RecalculateModifiers();
    // The message and sound are for the player's country alone. The office name is read from the
    // new job, so this block has to stay after SetJob.
    if (IsPlayerCountry(tag)) {
        CTextVariables variables;
        variables.Add("CHAR", character->GetName());
        variables.Add("OFFICE", character->GetJob().GetOfficeName(country->GetPrimaryCulture().GetName()));
        variables.Add("TITLE", country->GetRulerTitle());
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
        CMessageHandler::GetInstance().PostMessage(
            CMessage("APPOINT", std::move(variables), tag, CCountryTag(), country->GetCapital(), std::string()));
        // A technology named land_tech plays the sound "appoint_land_tech".
        PlayNamedSound("appoint_" + m_technology->GetName());
    }
}

std::string CAssignOfficeEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (m_technology == nullptr || character == nullptr)
        return std::string();
    CInternationalizedText text = EffectText("ASSIGN_OFFICE_EFFECT");
    text.AddVariable("CHAR", character->GetDisplayName());
    // Title types are numbered one above the technology indices: index 0 gives title type 1, index
    // 3 gives type 4. The name follows the country that employs him, which is not asked to be his
    // own here.
    text.AddVariable("NEW", CTitleDatabase::GetInstance()
                                .GetTitleByType(m_technology->GetIndex() + 1)
                                .GetNameForCountry(character->GetEmployerTag()));
    return Render(text);
}

// --- Titles ---

void CGiveTitleEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    const CTitle* title = PlainTitle(m_name);
    // The null tests must come first, as the two calls after them use the character and the title.
    if (character != nullptr && title != nullptr && CanTakeOfficeAtHome(*character) &&
        character->CanBeGrantedTitle(*title, false))
        character->AddTitle(*title, true);
}

std::string CGiveTitleEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CTitle* title = PlainTitle(m_name);
    // A title he already holds gives no line. Whether he may take office is not asked here, so the
    // line can show where Execute gives nothing.
    if (character == nullptr || title == nullptr || character->HoldsTitle(*title))
        return std::string();
    return TitleLine("GIVE_TITLE_EFFECT", *character, *title);
}

void CRemoveTitleEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    const CTitle* title = PlainTitle(m_name);
    // Taking a title does not ask CanTakeOfficeAtHome, so a character who could not be given one
    // can still lose it.
    if (character != nullptr && title != nullptr && character->HoldsTitle(*title))
        character->RemoveTitle(*title, true);
}

std::string CRemoveTitleEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CTitle* title = PlainTitle(m_name);
    if (character == nullptr || title == nullptr || !character->HoldsTitle(*title))
        return std::string();
    return TitleLine("REMOVE_TITLE_EFFECT", *character, *title);
}

// --- Objectives ---

void CAddObjectiveEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    auto objective = std::make_unique<CObjective>();
    objective->InitInScope(scope, m_name);
    // Validity after InitInScope decides: a valid objective passes to the character, an invalid
    // one is destroyed with the local pointer and he keeps what he had.
    if (objective->IsValid())
        character->SetObjective(true, std::move(objective));
}

std::string CAddObjectiveEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return std::string();
    // The line names the type even when its conditions refuse him.
    const CObjectiveType& type = CObjectiveDatabase::GetInstance().GetByName(m_name);
    if (!type.IsValid())
        return std::string();
    // A temporary objective, never handed to the character. It is set up only for its scope, with
    // which the title is formatted below, so InitInScope must run before GetScope is read.
    CObjective objective(type, GetToday());
    objective.InitInScope(scope, std::string());
    CInternationalizedText text = EffectText("ADD_OBJECTIVE_EFFECT");
    text.AddVariable("CHAR", character->GetDisplayName());
    text.AddVariable("OBJECTIVE", FormatEventText(objective.GetScope(), type.GetTitleKey(), CCountryTag()));
    return Render(text);
}

void CCancelObjectiveEffect::Execute(CScope& scope) const
{
    if (CCharacter* character = scope.GetRealCharacter())
        character->RemoveObjectiveByName(m_name);
}

std::string CCancelObjectiveEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // The objective can be non-null only when the character is, so the one test below covers both.
    // No line is written when he has no objective of that name.
    const CObjective* objective = character != nullptr ? character->FindObjective(m_name) : nullptr;
    if (objective == nullptr)
        return std::string();
    CInternationalizedText text = EffectText("CANCEL_OBJECTIVE_EFFECT");
    text.AddVariable("CHAR", character->GetDisplayName());
    text.AddVariable("OBJECTIVE", objective->GetTitleText());
    return Render(text);
}

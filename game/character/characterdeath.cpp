// The death of a character: the news for the player, the inheritance of his
// wealth, holdings and loyal troops, and his leaving the living.
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/map/region.h"

#include <vector>

namespace
{
// Character values of the defines: what a son and the principal heir weigh
// in the sharing of a dead man's wealth.
constexpr int32_t DEFINE_SON_WEIGHT = 4;
constexpr int32_t DEFINE_PRINCIPAL_WEIGHT = 5;
// The synchronised generator's tag for a loyal troop's choice.
constexpr int32_t TAG_LOYAL_TROOPS = 53;
constexpr int32_t LOYALTY_DRAW_RANGE = 8;

int64_t Times(int64_t amount, int64_t factor)
{
    return amount * factor / 1000;
}

// The share cut to whole units, the fraction dropped.
CFixedPoint WholeUnits(int64_t thousandths)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(thousandths / 1000 * 1000));
}

int32_t BaseTaxOf(int32_t provinceId)
{
    const CProvince* province = provinceId > 0 ? FindProvince(provinceId) : nullptr;
    return province != nullptr ? province->GetBaseTax().GetThousandths() : 0;
}

std::vector<CCharacter*> LivingChildren(const CCharacter& character, const CDate& today)
{
    std::vector<CCharacter*> children;
    for (const CIdRef& reference : character.GetChildren())
        if (CCharacter* child = FindCharacter(reference); child != nullptr && child->IsLiving(today))
            children.push_back(child);
    return children;
}

bool IsPrimaryHeirOfEmployer(const CCharacter& character)
{
    const CCountryTag& employer = character.GetEmployerTag();
    const CCountry* country = employer.IsValid() ? employer.GetCountry() : nullptr;
    return country != nullptr && country->GetPrimaryHeirId() == character.GetId();
}

// The province of a governor's region that the news points at; null when
// the region is unknown or empty.
const CProvince* GovernedProvince(const CProvinceJob& job)
{
    const CMap* map = GetMap();
    const CRegion* region = map != nullptr ? map->FindRegion(job.GetRegion()) : nullptr;
    const CCountry* country = job.GetCountry().IsValid() ? job.GetCountry().GetCountry() : nullptr;
    if (region == nullptr || region->GetProvinces().empty() || country == nullptr)
        return nullptr;
    CList<int32_t> provinces;
    for (const int32_t id : region->GetProvinces())
        provinces.PushBack(id);
    return country->PickMostCivilizedProvince(&provinces);
}

} // namespace

void CCharacter::Die(const CDate& today)
{
    Die(today, false, false);
}

void CCharacter::Die(const CDate& today, bool recordHistory, bool notify)
{
    CCountry* country = m_country.IsValid() ? m_country.GetCountry() : nullptr;
    if (notify && country != nullptr && IsPlayerCountry(m_country)) {
        const bool wasInSync = IsInSyncSection();
        SetInSyncSection(true);
        PlayNamedSound("character_death");
        CTextVariables variables = country->GetTextVariables();
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
        variables.Add("COUNTRY", m_country.GetName());
        variables.Add("NAME", m_name);
        variables.Add("AGE", std::to_string(m_age));
        const CJob& job = GetJob();
        std::string description;
        std::string shortDescription;
        int32_t province = country->GetCapital();
        bool post = true;
        if (job.IsValid() && job.IsProvinceJob() && job.IsCurrent()) {
            const CProvince* governed = GovernedProvince(static_cast<const CProvinceJob&>(job));
            if (governed != nullptr) {
                variables.Add("PROV", governed->GetName());
                PostCharacterMessage("GOVERNOR_DEATH", std::move(variables), m_country, CCountryTag(),
                                     governed->GetId(), *this);
            }
            post = false;
        } else if (job.IsValid() && job.IsUnitJob() && static_cast<const CUnitJob&>(job).GetUnit().Get() != nullptr) {
            const std::string unit = static_cast<const CUnitJob&>(job).GetUnit().GetName();
            description = RenderText("D_UTITLE_DESC", {{"UNIT", unit}, {"PRONOUN", Localise(m_female ? "EV_SHE" : "EV_HE")}});
            shortDescription = "(" + unit + ")";
        } else if (m_ruler) {
            const std::string title = country->GetRulerTitle();
            description = RenderText("D_TITLE_DESC", {{"COUNTRY", country->GetName()}, {"TITLE", title}});
            shortDescription = "(" + title + ")";
        } else if (job.IsValid() && job.IsCountryJob()) {
            const std::string office = job.GetOfficeName(country->GetPrimaryCulture().GetName());
            description = RenderText("D_CTITLE_DESC", {{"JOB", office}});
            shortDescription = "(" + office + ")";
        } else {
            const CProvince* location = GetLocation();
            province = location != nullptr ? location->GetId() : 0;
        }
        if (post) {
            variables.Add("DESC", description);
            variables.Add("SHORTDESC", shortDescription);
            CMessage message =
                MakeCharacterMessage("CHAR_DEATH", std::move(variables), m_country, CCountryTag(), province, *this);
            // The player's answer looks at the capital of the country he served.
            if (const CCountry* served = m_country.IsValid() ? m_country.GetCountry() : nullptr)
                served->AnswerByShowingCapital(message);
            CMessageHandler::GetInstance().PostMessage(std::move(message));
        }
        SetInSyncSection(wasInSync);
    }

    // His wealth: a share for each living son and each daughter, the first
    // heir's share weighed again as the principal heir's; the principal heir
    // also takes better holdings than his own. A daughter who is the primary
    // heir of the country she serves inherits as a son and is weighed as
    // one, so that the shares never add up to more than the wealth.
    const int64_t sonWeight = GetDefines().GetCharacter(DEFINE_SON_WEIGHT).GetThousandths();
    const int64_t principalWeight = GetDefines().GetCharacter(DEFINE_PRINCIPAL_WEIGHT).GetThousandths();
    const std::vector<CCharacter*> children = LivingChildren(*this, today);
    const auto isHeir = [](const CCharacter& child) { return !child.IsFemale() || IsPrimaryHeirOfEmployer(child); };
    int64_t sons = 0;
    for (const CCharacter* child : children)
        sons += isHeir(*child) ? 1 : 0;
    const int64_t daughters = static_cast<int64_t>(children.size()) - sons;
    const int64_t total = daughters * 1000 + sons * sonWeight + principalWeight;
    const int64_t unit = total != 0 ? int64_t{m_wealth.GetThousandths()} * 1000 / total : 0;
    CCharacter* principal = nullptr;
    int64_t given = 0;
    for (CCharacter* child : children) {
        int64_t share = unit;
        if (isHeir(*child)) {
            share = Times(unit, sonWeight);
            if (principal == nullptr) {
                principal = child;
                share = Times(share, principalWeight);
                if (BaseTaxOf(m_holdings) > BaseTaxOf(child->GetHoldings()))
                    child->SetHoldings(m_holdings);
            }
        }
        child->AddWealth(WholeUnits(share));
        given += WholeUnits(share).GetThousandths();
    }
    // Without an heir among the children the living father takes what the
    // daughters did not.
    if (principal == nullptr) {
        CCharacter* father = FindCharacter(m_father);
        if (father != nullptr && father->IsValid() && father->IsLiving(today)) {
            father->AddWealth(CFixedPoint::FromThousandths(static_cast<int32_t>(m_wealth.GetThousandths() - given)));
            principal = father;
        }
    }

    // His loyal troops follow the principal heir by a draw against his
    // charisma, or serve nobody in particular.
    const int32_t charisma = principal != nullptr ? principal->GetEffectiveAttribute(ATTRIBUTE_CHARISMA) : 0;
    for (CSubunit* subunit : std::vector<CSubunit*>(m_loyalSubunits)) {
        const bool follows = principal != nullptr && Random(TAG_LOYAL_TROOPS) % LOYALTY_DRAW_RANGE < charisma;
        subunit->SetPersonalLoyalty(follows ? principal : nullptr);
    }

    const CCharacterRefList friends = m_friends;
    for (const CCharacterRef& other : friends)
        RemoveFriend(other);
    const CCharacterRefList rivals = m_rivals;
    for (const CCharacterRef& other : rivals)
        RemoveRival(other);

    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    for (const CHeldTitle& held : m_titles)
        if (const CTitle& title = titles.GetTitleByIndex(held.GetIndex()); title.IsCourtier()) {
            RemoveTitle(title, false);
            break;
        }

    m_wealth = CFixedPoint();
    if (country != nullptr)
        country->OnCharacterDeath(*this);
    CFamilyDatabase::GetInstance().MarkDead(*this);
    m_deathDate = today;
    if (recordHistory)
        AddHistoryEntry(KEYWORD_DEATH, std::string("yes"), m_deathDate);
}

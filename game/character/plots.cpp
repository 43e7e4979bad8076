// A character's objectives day by day, and his plots: his monthly chance to
// plot against his ruler and, while his country is torn by civil war, his
// defection to the other side.
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/character/court.h"
#include "game/character/charactermessage.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"

#include <algorithm>

namespace
{
constexpr int32_t TAG_DEFECTION = 57;
// The draw is taken modulo this and compared with the chance in whole units.
constexpr int32_t DEFECTION_DRAW = 1200;
constexpr int64_t LOYALTY_BALANCE = 50000;
constexpr int64_t RELATIVE_OF_RULER = 50000;
constexpr int64_t SEEKS_RULE = 15000;
constexpr int64_t POST_AT_PEACE_OR_WAR = 20000;
constexpr int64_t FOREIGN_GOVERNOR = 15000;
// Used as chance x 1000 / 6000, which leaves a sixth.
constexpr int64_t COMPUTER_DIVISOR = 6000;
constexpr int32_t DEFECTION_LOYALTY = 40000;

// The variables every message about the character's country starts from.
CTextVariables CountryVariables(CCountry& country)
{
    CTextVariables variables = country.GetTextVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_CHAN"));
    return variables;
}

// An objective of a character of the player's country taken or achieved;
// a newly chosen one is posted as a popup that opens the character.
void PostObjectiveMessage(const CCharacter& character, const CObjective& objective, const std::string& type,
                          bool popup)
{
    const CCountryTag& employer = character.GetEmployerTag();
    CCountry* country = CountryOf(employer);
    // The employer decides, not the character's own country: only the player's employees are
    // reported.
    if (country == nullptr || !country->IsPlayerCountry())
        return;
    CTextVariables variables = CountryVariables(*country);
    variables.Add("CHARNAME", character.GetName());
    variables.Add("OBJECTIVE", objective.GetTitleText());
    // What completing it does.
    variables.Add("DESC", objective.GetEffectText());
    const CCountryTag none;
    if (popup)
        PostCharacterMessage(CCallbackMessage(static_cast<int32_t>(character.GetId().GetNumber()),
                                              GetCharacterMessageHandler(), type, std::move(variables), employer,
                                              none, 0));
    else
        CMessageHandler::GetInstance().PostMessage(CMessage(type, std::move(variables), employer, none, 0,
                                                            std::string()));
}
} // namespace

// Works in two ways. Without an objective it chooses one, leaving out the types already held; a
// given objective is taken only when none is active, and is otherwise destroyed on return.
void CCharacter::SetObjective(bool message, std::unique_ptr<CObjective> objective)
{
    const CDate today = GetToday();
    const bool chosen = objective == nullptr;
    if (chosen) {
        std::vector<std::string> excluded;
        // Finished objectives stay in the list, so their types are excluded from the choice too.
        for (const std::unique_ptr<CObjective>& held : m_objectives)
            excluded.push_back(held->GetType().GetKey());
        objective = std::make_unique<CObjective>();
        CCourtObjectives objectives;
        objective->Choose(*this, excluded, objectives);
        // Nothing qualified: the new objective is dropped, though Begin has already used its two
        // draws.
        if (!objective->IsValid())
            return;
    } else if (HasActiveObjective(today)) {
        return;
    }
    // Taken before the move, which leaves the pointer empty. The objective itself does not move,
    // so the reference stays good.
    CObjective& taken = *objective;
    if (std::none_of(m_objectives.begin(), m_objectives.end(),
                     [&](const std::unique_ptr<CObjective>& held) { return held.get() == &taken; }))
        m_objectives.push_back(std::move(objective));
    if (message)
        PostObjectiveMessage(*this, taken, "OBJECTIVEACQUIRED", chosen);
    // The type's values apply as a modifier, so the totals have to follow each change of the list.
    RecalculateModifiers();
}

void CCharacter::CheckObjective()
{
    const CDate today = GetToday();
    // Collected and removed after the loop, because erasing from m_objectives would invalidate the
    // iteration.
    std::vector<const CObjective*> aborted;
    for (const std::unique_ptr<CObjective>& objective : m_objectives) {
        if (objective->IsFinished(today))
            continue;
        // Success is tested first: when both conditions hold, the objective counts as achieved.
        if (objective->IsSuccessful()) {
            if (IsSyncTraceEnabled())
                TARN_LOG(LOG_RANDOM) << m_name << " succeeded with Objective " << objective->GetType().GetKey()
                                     << "\n";
            // Posted before the effect runs, so the text describes the state before completion.
            // Complete then dates it today, and another check on the same day skips it.
            PostObjectiveMessage(*this, *objective, "OBJECTIVEACHIEVED", false);
            objective->Complete(today);
            RecalculateModifiers();
        } else if (objective->IsAborted()) {
            aborted.push_back(objective.get());
        }
    }
    for (const CObjective* objective : aborted) {
        RemoveObjective(objective);
        RecalculateModifiers();
    }
}

// Compares addresses and does nothing when there is no match. Unlike RemoveObjectiveByName it
// leaves recalculating to the caller, and the pointer is dead after a match.
void CCharacter::RemoveObjective(const CObjective* objective)
{
    const auto held = std::find_if(m_objectives.begin(), m_objectives.end(),
                                   [&](const std::unique_ptr<CObjective>& entry) { return entry.get() == objective; });
    if (held != m_objectives.end())
        m_objectives.erase(held);
}

void CCharacter::RemoveObjectiveByName(const std::string& typeName)
{
    // Takes the first objective of that type, finished or not.
    const auto held =
        std::find_if(m_objectives.begin(), m_objectives.end(),
                     [&](const std::unique_ptr<CObjective>& entry) { return entry->GetType().GetKey() == typeName; });
    if (held == m_objectives.end())
        return;
    m_objectives.erase(held);
    RecalculateModifiers();
}

bool CCharacter::CanPlot() const
{
    const CCountry* country = CountryOf(m_country);
    // A country that is not found passes here, while GetPlotChance answers 0 for it.
    return IsLiving(GetToday()) && GetEmployerTag().GetIndex() == m_country.GetIndex() && !m_prisoner && !m_ruler &&
           (country == nullptr || country->GetPrimaryHeirId() != GetId());
}

// The chance is in thousandths and never negative. Loyalty 20.000 gives 30000; a governor at peace
// who seeks rule gets +15000 and -20000, so 25000; under computer control that is 4166, and a
// stability factor of 1.000 leaves it there.
int32_t CCharacter::GetPlotChance() const
{
    const CDate today = GetToday();
    CCountry* country = CountryOf(m_country);
    const bool dead = m_deathDate.GetYear() > 1 && !IsAlive(today);
    // The null test must stay first, since later operands read the country.
    if (country == nullptr || m_ruler || m_prisoner || dead || m_age < GetAdultAge() ||
        GetEmployerTag().GetIndex() != m_country.GetIndex() || !country->Exists() ||
        country->GetPrimaryHeirId() == GetId())
        return 0;

    int64_t loyalty = GetEffectiveLoyalty().GetThousandths();
    const CCharacterRef& ruler = country->GetMonarch();
    // Kinship counts only when the ruler is found. A relative at loyalty 30.000 counts as 80.000,
    // which brings the balance down to -30000 and usually ends at 0.
    if (FindCharacter(ruler) != nullptr &&
        (m_father.GetId() == ruler.GetId() || IsChild(ruler) || IsSpouse(ruler) || IsSibling(ruler)))
        loyalty += RELATIVE_OF_RULER;
    int64_t chance = LOYALTY_BALANCE - loyalty;

    // Skipped in civil war, so the chance CheckDefection uses comes from loyalty, kinship and
    // stability alone.
    if (!country->IsInCivilWar() && HasJob()) {
        bool post = false;
        const CJob& job = GetJob();
        if (job.IsProvinceJob()) {
            post = true;
            chance += m_seeksRule ? SEEKS_RULE : 0;
            // The deduction is for peace here and for war in the unit branch.
            chance -= country->IsAtWar() ? 0 : POST_AT_PEACE_OR_WAR;
            const CMap* map = GetMap();
            const CRegion* region =
                map != nullptr ? map->FindRegion(static_cast<const CProvinceJob&>(job).GetRegion()) : nullptr;
            if (region != nullptr && m_culture != &country->GetPrimaryCulture()) {
                // PickMostCivilizedProvince takes a list, so the region's province ids are copied
                // into one.
                CList<int32_t> provinces;
                for (const int32_t id : region->GetProvinces())
                    provinces.PushBack(id);
                const CProvince* civilised = country->PickMostCivilizedProvince(&provinces);
                if (civilised != nullptr && &civilised->GetCulture() == m_culture)
                    chance += FOREIGN_GOVERNOR;
            }
        } else if (job.IsUnitJob()) {
            CIdRef unit = static_cast<const CUnitJob&>(job).GetUnit();
            // Without a valid unit the job does not count as a post, and neither the adjustments
            // nor the computer divisor apply.
            if (unit.IsValid()) {
                post = true;
                chance += m_seeksRule ? SEEKS_RULE : 0;
                chance -= country->IsAtWar() ? POST_AT_PEACE_OR_WAR : 0;
            }
        }
        if (post && IsAIControlled(m_country))
            chance = chance * 1000 / COMPUTER_DIVISOR;
    }
    const int64_t stability = country->GetStabilityFactor().GetThousandths();
    // Keeps the division from a zero divisor, and from a negative one that would turn a negative
    // balance into a chance.
    if (stability <= 0)
        return 0;
    return static_cast<int32_t>(std::max<int64_t>(chance * 1000 / stability, 0));
}

void CCharacter::CheckDefection()
{
    if (GetEmployerTag().GetIndex() != m_country.GetIndex())
        return;
    CCountry* country = CountryOf(m_country);
    const int32_t chance = GetPlotChance();
    if (chance <= 0 || country == nullptr || !country->IsInCivilWar())
        return;
    // A chance of 30000 succeeds on 0 to 29 out of 0 to 1199, or 1 in 40. Below 1000 it rounds
    // down to 0 and cannot succeed, but the draw is still used up.
    if (Random(TAG_DEFECTION) % DEFECTION_DRAW >= chance / 1000)
        return;
    const CCountryTag opponent = country->GetCivilWarOpponent();
    CCountry* other = CountryOf(opponent);
    if (other == nullptr)
        return;
    // Posted before SetCountry, while m_country still names the side he leaves.
    if (country->IsPlayerCountry() || other->IsPlayerCountry()) {
        CTextVariables variables = CountryVariables(*country);
        variables.Add("CHARACTER", GetDisplayName());
        variables.Add("TO", other->GetName());
        variables.Add("FROM", country->GetName());
        CMessageHandler::GetInstance().PostMessage(
            CMessage("CHARDEFECT", std::move(variables), m_country, CCountryTag(), country->GetCapital(), std::string()));
    }
    SetCountry(opponent, true);
    // GetPlotChance falls as loyalty rises, so the gain works against his turning again soon.
    AddLoyalty(CFixedPoint::FromThousandths(DEFECTION_LOYALTY));
}

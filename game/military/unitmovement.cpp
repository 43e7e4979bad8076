// The day and the month of an army or navy: movement orders, the day's step
// along the path with boarding and landing, arrival, the daily checks, and
// the monthly attrition, reinforcement and morale.
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/ai/aiagent.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/party.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/combatrules.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
// Trace numbers of the loyalty and uprising draws.
constexpr int32_t TAG_LOYALTY = 21;
constexpr int32_t TAG_UPRISING = 30;
// Below these a rebel army is gone and a mercenary regiment disbands.
constexpr int32_t REBEL_BREAKING_STRENGTH = 100;
constexpr int32_t MERCENARY_BREAKING_STRENGTH = 50;

// Not owned here, and null until SetUnitOrders is called, so every user has to test it first.
IUnitOrders* g_unitOrders = nullptr;

// Answers null when there is no map yet, which callers must allow for.
const CProvinceTemplate* TemplateOf(int32_t id)
{
    const CMap* map = GetMap();
    return map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
}

bool AtWar(const CCountry* country, const CCountryTag& other)
{
    return country != nullptr && other.IsValid() && country->IsAtWarWith(other);
}

// One passable neighbour that the country owns or controls is enough, so an occupied foreign coast
// counts as home too. A zone without a template counts as foreign.
bool IsHomeWatersOf(const CProvince& seaZone, const CCountryTag& owner)
{
    const CProvinceTemplate* place = TemplateOf(seaZone.GetId());
    if (place == nullptr)
        return false;
    for (const CAdjacency& adjacency : place->GetAdjacencies()) {
        const CProvince* neighbour = FindProvince(adjacency.neighbour);
        if (adjacency.kind != ADJACENCY_IMPASSABLE && neighbour != nullptr &&
            (neighbour->IsOwnedBy(owner) || neighbour->GetController() == owner))
            return true;
    }
    return false;
}

// Serves the sync trace lines only; the parts are not padded, as in 450.3.7.
std::string DateText(const CDate& date)
{
    return std::to_string(date.GetYear()) + "." + std::to_string(date.GetMonth()) + "." + std::to_string(date.GetDay());
}

// "UNITARRIVED" to the local player: the unit (an embarking army's navy,
// when given, names the message's object) reached the province.
void PostArrival(const CUnit& unit, const CProvince& province, const CUnit* carrier = nullptr)
{
    const CCountryTag player = combatrules::GetLocalPlayer();
    CTextVariables variables = combatrules::GetPlayerVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
    variables.Add("TYPE", Localise(unit.IsNavy() ? "NAVY" : "ARMY"));
    variables.Add("NAME", unit.GetName());
    variables.Add("PROV", province.GetName());
    // An army that boards is found through the navy that carries it, so the message then points at
    // the carrier.
    const CId& object = (carrier != nullptr ? *carrier : unit).GetId();
    CMessageHandler::GetInstance().PostMessage(CMessage("UNITARRIVED", std::move(variables), player, player,
                                                        province.GetId(), std::string(),
                                                        static_cast<int32_t>(object.GetNumber()), object.GetType()));
}
} // namespace

void SetUnitOrders(IUnitOrders* orders)
{
    g_unitOrders = orders;
}

IUnitOrders* GetUnitOrders()
{
    return g_unitOrders;
}

// Takes the unit out of its siege or battle first and then replaces or extends the path. The steps
// are taken as given; whether each can be crossed is tested day by day in UpdateMovement.
void CUnit::AddMovement(const CList<int32_t>& path, bool replace)
{
    // A unit in a battle obeys only once it may retreat from it.
    CCombat* battle = GetCombat();
    if (battle != nullptr && !battle->CanRetreat(GetOwner()))
        return;
    // The locked pointer keeps the siege alive until the end of this block, even if the manager
    // drops it. The siege ends only when no attacking country is left, which can be known only
    // after this unit is removed.
    if (const std::shared_ptr<CSiegeCombat> siege = m_siege.lock()) {
        siege->GetAttacker().RemoveUnit(*this, false);
        if (siege->GetAttacker().GetCountries().empty())
            if (CCombatManager* manager = CCombatManager::Find())
                manager->DropCombat(manager->FindCombat(siege.get()));
        ClearSiege();
    }
    if (const std::shared_ptr<CCombat> fight = m_battle.lock()) {
        // The unit's side must be found before RemoveUnit below, because HasUnit could not find it
        // afterwards.
        const CCombatSide* own = fight->GetAttacker().HasUnit(*this)   ? &fight->GetAttacker()
                                 : fight->GetDefender().HasUnit(*this) ? &fight->GetDefender()
                                                                       : nullptr;
        const CCombatSide* other = own == nullptr                   ? nullptr
                                   : own == &fight->GetAttacker() ? &fight->GetDefender()
                                                                  : &fight->GetAttacker();
        // Leaving a battle counts as a retreat unless the opposing side has no countries left.
        if (other == nullptr || !other->GetCountries().empty())
            SetRetreating(true);
        fight->RemoveUnit(*this, false);
        ClearCombat();
    }
    if (replace) {
        // A new path with the same first step keeps the progress made. A unit with 0.700 on the
        // way to province 12 keeps it for the path 12, 15, but starts again from 0 for the path
        // 14, 15.
        const bool sameStep = !m_path.empty() && !path.IsEmpty() && m_path.front() == path.GetHead()->GetValue();
        if (!sameStep) {
            m_progress = CFixedPoint();
            m_animationPercent = 0;
        }
        m_path.clear();
    }
    for (const int32_t id : path) {
        // The limit covers the whole path, with the steps already held. If it were 10 and 8 steps
        // were held, an added leg of 4 would lose its last 2.
        if (static_cast<int32_t>(m_path.size()) >= GetMaxPathLength())
            break;
        m_path.push_back(id);
    }
    UpdateFigure();
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Add movement for " << GetId().GetNumber() << " " << GetId().GetType() << " at "
                             << DateText(GetToday()) << " current progress is " << m_progress.GetThousandths() << "\n";
}

// Drops the path and all progress, but leaves the retreat mark as it is.
void CUnit::StopMoving()
{
    m_progress = CFixedPoint();
    m_stepPercent = 0;
    m_animationPercent = 0;
    m_path.clear();
    UpdateFigure();
    CProvince* here = GetLocationProvince();
    if (here == nullptr || IsRetreating() || IsInCombat() || IsInSiege())
        return;
    // A unit that halts on ground controlled by an enemy is reported as if it had just arrived, so
    // that combat can begin there. The path is already cleared by then.
    if (AtWar(GetOwnerCountry(), here->GetController()))
        CCombatManager::GetInstance().UnitArrived(*this, *here);
}

// Adds a day's speed to the progress and, once the cost of the next step is exceeded, hands that
// step to CompleteStep. At most one step is completed a day.
void CUnit::UpdateMovement()
{
    if (IsInCombat() || m_subunits.empty())
        return;
    // An embarked army waits while its navy fights and loses its own path while the navy sails.
    // Only when the navy rests can it go on to land. The transport is used untested, so IsEmbarked
    // must imply that there is one.
    if (CArmy* army = AsArmy(); army != nullptr && army->IsEmbarked()) {
        const CNavy* navy = army->GetTransport();
        if (navy->IsInCombat())
            return;
        if (navy->IsMoving()) {
            if (IsMoving())
                StopMoving();
            return;
        }
    }
    if (m_path.empty())
        return;
    CProvince* next = FindProvince(m_path.front());
    // The neighbour's index serves the step's cost and its crossing.
    const CProvinceTemplate* place = TemplateOf(m_location);
    // The index is -1 when the template or the province is not found, or when the two are not
    // neighbours.
    const int32_t index = place != nullptr && next != nullptr ? place->FindNeighbourIndex(next->GetId()) : -1;
    const int64_t speed = GetSpeed().GetThousandths();
    const int64_t cost = GetStepCostTo(next, index).GetThousandths();
    m_progress = FixedFromThousandths(int64_t{m_progress.GetThousandths()} + speed);
    if (IsSyncTraceEnabled()) {
        TARN_LOG(LOG_RANDOM) << "Progress movement for " << GetId().GetNumber() << " " << GetId().GetType() << " at "
                             << DateText(GetToday()) << "\n";
        TARN_LOG(LOG_RANDOM) << "Speed is " << speed << "\n";
        TARN_LOG(LOG_RANDOM) << "Progress is " << m_progress.GetThousandths() << "\n";
    }
    const int64_t progress = m_progress.GetThousandths();
    // The animation adds up daily shares, each rounded down, while the step percentage is worked
    // out from the total. With speed 700 and cost 3000, three days give 23 + 23 + 23 = 69 for the
    // one and 2100 * 100 / 3000 = 70 for the other.
    if (progress > cost)
        m_animationPercent = 100;
    else if (cost > 0)
        m_animationPercent += static_cast<int32_t>(speed * 100 / cost);
    m_stepPercent = cost > 0 ? static_cast<int32_t>(std::min<int64_t>(progress * 100 / cost, 100)) : 0;

    // Must come before the lines below: past this test both place and next are known not to be
    // null, and both are dereferenced.
    if (index < 0) {
        StopMoving();
        return;
    }
    // Asked every day and not just on arrival, so a crossing that becomes blocked halfway stops
    // the unit and costs it its progress.
    if (IsCrossingBlocked(*this, place->GetAdjacency(index))) {
        StopMoving();
        return;
    }
    // The cost must be exceeded, not just met. With speed 250 and cost 1000 the unit stands at
    // 1000 on the fourth day and steps on the fifth; the surplus of 250 is not carried over.
    if (progress <= cost)
        return;
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "_vMovementProgress: " << progress << " >  vNextTargetCost " << cost << "\n";
    m_path.erase(m_path.begin());
    m_progress = CFixedPoint();
    m_animationPercent = 0;
    // The first completed step ends a retreat, even if more of the path remains. It is cleared
    // before CompleteStep because StopMoving reports no arrival for a retreating unit.
    SetRetreating(false);
    bool arrivalSent = false;
    if (!CompleteStep(*next, arrivalSent))
        return;
    // A step that ends in battle brings no arrival message and no attrition, and the rest of the
    // path stays.
    if (IsInCombat())
        return;
    if (m_path.empty()) {
        // An army that boarded has already been announced by CompleteStep, so arrivalSent prevents
        // a second message.
        if (!arrivalSent && IsPlayerCountry(GetOwner()))
            if (const CProvince* here = GetLocationProvince())
                PostArrival(*this, *here);
        m_arrowState = 0;
        m_stepPercent = 0;
        m_animationPercent = 0;
    }
    const CProvince* here = GetLocationProvince();
    // Armies suffer attrition after each such step, navies only when they are not in a coastal
    // sea.
    if (IsArmy() || (here != nullptr && !IsCoastalSea(*here)))
        ApplyAttrition();
}

// Carries out the step in one of two ways: an army heading for water boards a navy there, and
// anything else enters the province and is reported to the combat manager. Answers false only when
// the army finds no navy to carry it.
bool CUnit::CompleteStep(CProvince& next, bool& arrivalSent)
{
    CArmy* army = AsArmy();
    if (army != nullptr && army->IsEmbarked()) {
        m_previous = 0;
        // The army leaves its old transport first, so the rest of the step deals with an army that
        // nobody carries, even when it moves from one navy to another.
        army->GetTransport()->RemoveCarriedArmy(*army);
        if (IsSyncTraceEnabled())
            TARN_LOG(LOG_RANDOM) << "Unload\n";
    }
    if (army != nullptr && !next.IsLand()) {
        CNavy* carrier = nullptr;
        // The first navy in the province's list that can carry the army is taken, with no search
        // for a better one.
        for (CUnit* present : next.GetUnits())
            if (CNavy* navy = present->AsNavy(); navy != nullptr && navy->CanCarry(*army)) {
                carrier = navy;
                break;
            }
        if (carrier == nullptr) {
            if (IsSyncTraceEnabled())
                TARN_LOG(LOG_RANDOM) << "No ship!\n";
            StopMoving();
            return false;
        }
        if (IsPlayerCountry(GetOwner())) {
            PostArrival(*this, next, carrier);
            arrivalSent = true;
        }
        carrier->AddCarriedArmy(*army);
        // The old location must be saved before SetLocation replaces it.
        m_previous = m_location;
        SetLocation(next.GetId());
        // Boarding ends the journey: steps planned beyond the sea zone are dropped.
        m_path.clear();
        UpdateFigure();
        return true;
    }
    // The unit stays where it was, yet the answer is true, so the caller goes on with its
    // end-of-path work for that province.
    if (!CanEnter(next)) {
        StopMoving();
        return true;
    }
    m_previous = m_location;
    SetLocation(next.GetId());
    // Entering a land province sets the navy's count of months at sea back to 0; MonthlyUpdate
    // raises it.
    if (CNavy* navy = AsNavy(); navy != nullptr && next.IsLand())
        navy->SetAtSea(0);
    // The location is already the new one here, so the combat manager meets the unit where it now
    // stands.
    CCombatManager::GetInstance().UnitArrived(*this, next);
    AnnounceUnitArrived(*this);
    return true;
}

// Movement comes first, so the checks that follow judge the unit at the place it has reached
// today.
void CUnit::DailyUpdate()
{
    UpdateMovement();
    CCountry* country = GetOwnerCountry();
    CProvince* here = GetLocationProvince();
    if (IsExpelled() && country != nullptr && here != nullptr && country->CanEnterProvince(*here))
        SetExpelled(false);
    // Idle units are reported every day, so combat can start around a unit that has not moved.
    if (m_path.empty() && !IsRetreating() && !IsInSiege() && !IsInCombat() && here != nullptr)
        CCombatManager::GetInstance().UnitArrived(*this, *here);
    // Coming after the report above, this leaves a unit whose retreat ends today unreported until
    // tomorrow.
    if (IsRetreating() && m_path.empty())
        SetRetreating(false);

    IUnitOrders* orders = GetUnitOrders();
    // Orders go out as commands, so one machine alone must post them; otherwise each would add its
    // own copy. Without an order sink nobody is master, and orders is not used.
    const bool master = orders != nullptr && orders->IsMaster();
    here = GetLocationProvince();
    // A navy resting in a port that it may no longer enter is sent out to the port's sea zone.
    if (master && IsNavy() && here != nullptr && here->IsLand() && m_path.empty() && here->HasOwnedPort() &&
        !CanEnter(*here))
        if (const CProvinceTemplate* place = TemplateOf(here->GetId()))
            if (const CProvince* sea = FindProvince(place->GetPortSeaZone()))
                orders->PostMoveOrder(*this, *sea);
    if (GetOwner().IsRebel() && !IsInCombat() && !IsInSiege() &&
        GetTotalStrength().GetThousandths() < REBEL_BREAKING_STRENGTH) {
        // Every machine does this by itself, without a command. The return matters, as nothing
        // below should touch a unit that is being deleted.
        DeleteUnitNext(*this);
        return;
    }
    // An empty navy at sea is disbanded by the machine that plays its country, or by the master
    // for a computer player. A navy the player has selected is left until a day when it no longer
    // is.
    if (IsNavy() && m_subunits.empty() && here != nullptr && !here->IsLand() && orders != nullptr) {
        const bool local = IsPlayerCountry(GetOwner());
        if ((local && !IsSelected()) || (master && IsAIControlled(GetOwner())))
            orders->PostDisbandUnit(*this);
    }
    const CDate today = GetToday();
    for (const auto& held : m_subunits) {
        // The regiment is given up through an order; erasing it here would upset the loop over
        // m_subunits.
        if (held->IsMercenary() && held->IsRegiment() && held->GetStrength().GetThousandths() < MERCENARY_BREAKING_STRENGTH &&
            master && !(IsPlayerCountry(GetOwner()) && IsSelected()))
            orders->PostDisbandRegiment(*held);
        if (const CCharacter* follows = held->GetLoyalCharacter()) {
            const bool employed = follows->GetEmployerTag().GetIndex() == GetOwner().GetIndex();
            // A death year of 1 or less is read as no death date, so such a character counts as
            // alive.
            const bool alive = follows->GetDeathDate().GetYear() <= 1 || follows->IsAlive(today);
            if (!employed || !alive)
                held->ClearPersonalLoyalty();
        }
    }

    // The commander is looked up only for a unit in battle or siege.
    const CCharacter* commander = IsInCombat() || IsInSiege() ? GetCommander() : nullptr;
    if (commander != nullptr && country != nullptr && country->Exists()) {
        const int64_t charisma = commander->GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
        const int64_t bonus = country->GetModifierValue(KEYWORD_LOYALTY_GAIN_CHANCE).GetThousandths() +
                              commander->GetModifier().GetValue(KEYWORD_LOYALTY_GAIN_CHANCE).GetThousandths();
        // This comes to charisma squared times (1000 + bonus). Charisma 8 with a bonus of 0.250
        // gives 64 * 1250 = 80000. A populist commander raises that to 88000, and a siege instead
        // of a battle cuts it to 8800.
        int64_t chance = charisma * 1000 * charisma * 1000 / 1000 * (1000 + bonus) / 1000;
        // Only countries that no computer player controls have their chance scaled by this define.
        if (!IsAIControlled(GetOwner()))
            chance = chance * GetDefines().GetMilitary(49).GetThousandths() / 1000;
        if (commander->GetParty() == PARTY_POPULIST)
            chance = chance * 1100 / 1000;
        if (!IsInCombat())
            chance = chance * 1000 / 10000;
        CCharacter* leader = FindObjectById<CCharacter>(commander->GetId());
        for (const auto& held : m_subunits) {
            // The skip comes before the draw, so loyal and mercenary subunits use up no random
            // number. Moving it would change the sequence of draws.
            if (held->HasPersonalLoyalty() || held->IsMercenary())
                continue;
            // The chance is in ten-thousandths after the division: 8800 / 1000 = 8, so draws 0 to
            // 7 win, which is 0.08 percent a day for each subunit.
            if (Random(TAG_LOYALTY) % 10000 < chance / 1000)
                held->SetPersonalLoyalty(leader);
        }
    }
    if (CNavy* navy = AsNavy())
        navy->DrownExcessRegiments();
}

// A battle suspends attrition, reinforcement and morale recovery, but not the count of months at
// sea or the draw for an uprising.
void CUnit::MonthlyUpdate()
{
    if (!IsInCombat()) {
        // The game's running state, which every machine of the game shares;
        // not the screen.
        if (IsInGame()) {
            ApplyAttrition();
            // Follows the attrition, which may have cost the navy ships it needs to carry its
            // regiments.
            if (CNavy* navy = AsNavy())
                navy->DrownExcessRegiments();
            const CArmy* army = AsArmy();
            if (!IsRetreating() && !(army != nullptr && army->IsEmbarked()))
                Reinforce(true);
        }
        const CSiegeCombat* siege = GetSiege();
        // Morale recovers during an ordinary siege, but not during an assault.
        if (siege == nullptr || !siege->IsAssault())
            RecoverMorale();
    }
    const CProvince* here = GetLocationProvince();
    const CCountry* country = GetOwnerCountry();
    // Home waters or the right technology only keep the count from growing; they do not lower it.
    if (CNavy* navy = AsNavy(); navy != nullptr && here != nullptr && !here->IsLand() &&
                                !IsHomeWatersOf(*here, GetOwner()) &&
                                !(country != nullptr && country->GetTechnology().HasReducedNavalAttrition()))
        navy->SetAtSea(navy->GetAtSea() + 1);
    if (GetOwner().IsBarbarian() || IsNavy() || here == nullptr)
        return;
    const int64_t power = here->GetBarbarianPower().GetThousandths();
    if (power <= 1000)
        return;
    // Power 5.000 gives 5 chances in 50, or 10 percent, and 1.500 is rounded down to 1 in 50. From
    // 50.000 on an uprising is certain. Every army in the province makes its own draw.
    if (Random(TAG_UPRISING) % 50 >= power / 1000)
        return;
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Uprising in " << here->GetName() << " at " << DateText(GetToday()) << "\n";
    if (CGameState* game = GetGameState())
        game->SpawnHordeOrArmy(GetLocationProvince(), CFixedPoint());
}

/*
 * Runs one country's navies. Update does a pass over them: it empties m_orders, then sends navies
 * hunting, home, on blockade or to guard crossings, and ends by clearing away empty ones. A step
 * that moves a navy notes the goal in m_orders, and later steps read it through IsIdle, IsBusy and
 * IsOrderedToPort, so the order of the steps decides who gets a navy first. m_targets holds the
 * sea zones worth blockading, best first, and CountShips turns its size and the enemies' ship
 * count into the number of blockade plans allowed. Commands go out through the king or the
 * diplomacy poster.
 */
#include "game/ai/aiadmiral.h"

#include "engine/script/idtables.h"
#include "game/ai/aiblockadeplan.h"
#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{
// A navy with a ship below this strength (thousandths) stays out of fights.
constexpr int32_t kLeastShipStrength = 750;
// The days the Admiral sleeps while there is nothing for it to do.
constexpr int32_t kIdleCountdown = 30;
// The most naval bases, and the ships that call for one more.
constexpr int32_t kMostPorts = 10;
constexpr int32_t kShipsPerPort = 20;

void Post(std::unique_ptr<CCommand> command)
{
    // Without a poster the command is dropped here, as the unique_ptr still owns it.
    if (IDiplomacyPoster* poster = GetDiplomacyPoster())
        poster->PostCommand(std::move(command));
}

// The two parts of an id as a pair, which compares and orders by itself and so can key m_orders.
std::pair<uint32_t, uint32_t> KeyOf(const CId& id)
{
    return {id.GetType(), id.GetNumber()};
}

// Null for a missing map and for ids outside 1 to count - 1, so callers may pass 0, the value used
// here for "no province".
const CProvinceTemplate* TemplateOf(int32_t province)
{
    const CMap* map = GetMap();
    return map != nullptr && province > 0 && province < map->GetProvinceCount() ? map->GetProvinceTemplate(province)
                                                                                 : nullptr;
}

// The naval distance in whole units; 0 when either end has no naval node.
int32_t NavalDistance(int32_t from, int32_t to)
{
    const CMap* map = GetMap();
    if (map == nullptr || TemplateOf(from) == nullptr || TemplateOf(to) == nullptr)
        return 0;
    // Division cuts the fraction off: 2750 thousandths give 2.
    return map->GetNavalDistance(from, to).GetThousandths() / 1000;
}

// The sea zone a port province lies on, or the zone itself; 0 for a land
// province without an owned port.
int32_t SeaZoneOf(int32_t province)
{
    // An id without a province gives 0 as well, so callers can test one value for "no sea here".
    const CProvince* found = FindProvince(province);
    if (found == nullptr)
        return 0;
    if (!found->IsLand())
        return province;
    const CProvinceTemplate* shape = TemplateOf(province);
    return found->HasOwnedPort() && shape != nullptr ? shape->GetPortSeaZone() : 0;
}

bool HasWeakShip(const CUnit& navy)
{
    return std::any_of(navy.GetSubunits().begin(), navy.GetSubunits().end(), [](const auto& ship) {
        return ship->GetStrength().GetThousandths() < kLeastShipStrength;
    });
}

// Counts the working list of ships, which shrinks as ships are transferred, so the loops that
// split a navy see their own progress at once. GetSubunitCount, used for the totals in CountShips,
// is a separate count.
int32_t ShipCount(const CUnit& navy)
{
    return static_cast<int32_t>(navy.GetEarmarked().size());
}

// The sea zone the unit is crossing over to its next province; 0 when its
// next step is no crossing.
int32_t CrossingZoneOf(const CUnit& unit)
{
    const CProvince* next = unit.GetNextProvince();
    const CProvinceTemplate* here = TemplateOf(unit.GetLocation());
    if (next == nullptr || here == nullptr)
        return 0;
    // Being neighbours is not enough: the entry must also be a sea link, and its "through" names
    // the zone that lies between the two coasts.
    for (const CAdjacency& adjacency : here->GetAdjacencies())
        if (adjacency.neighbour == next->GetId() && adjacency.kind == ADJACENCY_SEA)
            return adjacency.through;
    return 0;
}

// Sorts the ids and drops those listed twice.
void SortUnique(std::vector<int32_t>& ids)
{
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool CarriesArmies(const CUnit& navy)
{
    const auto* fleet = dynamic_cast<const CNavy*>(&navy);
    return fleet != nullptr && fleet->HasCarriedArmies();
}
} // namespace

CAIAdmiral::CAIAdmiral(CAIAgent& king) : CAISubAgent(king) {}

CAIAdmiral::~CAIAdmiral() = default;

// The counts are cleared first because a country without ports skips CountShips here, and would
// otherwise keep the figures of an earlier run. Targets are rebuilt before the ships are counted,
// since the blockade allowance is worked out from the number of targets.
void CAIAdmiral::Start()
{
    CAIAgent::Start();
    m_ownShips = 0;
    m_enemyShips = 0;
    m_largestEnemyNavy = 0;
    m_blockadeAllowance = 0;
    CAIAgentSubscribe(AI_EVENT_NAVY_ARRIVED, this, false);
    CollectPorts();
    if (!m_ports.empty()) {
        RebuildTargets();
        CountShips();
    }
    // The first Update is due after a countdown of one, whatever was found here.
    SetCountdown(1);
}

// Undoes Start: the subscription made there is taken back before the base agent stops.
void CAIAdmiral::Stop()
{
    CAIAgentUnsubscribe(AI_EVENT_NAVY_ARRIVED, this);
    m_orders.clear();
    CAIAgent::Stop();
}

bool CAIAdmiral::TakeNavy(CUnit& navy)
{
    // False tells the caller that the navy was not taken and is still its own to place.
    if (!IsStarted())
        return false;
    TakeUnit(navy);
    return true;
}

// One pass of the Admiral. Orders of the last pass are forgotten at the start, so a navy counts as
// ordered only if a step of this pass sent it; one sent earlier is known by its movement. Between
// passes the orders stay, and LendNavies reads them.
void CAIAdmiral::Update()
{
    m_orders.clear();
    if (!IsStarted())
        return;
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const bool hasPort = country->HasAnyPort();
    // Without a port, a navy or a navy under the Admiral there is nothing to steer, so it counts
    // ships and sleeps for kIdleCountdown. Navies are disbanded here just when the country has no
    // port at all.
    if (!hasPort || country->GetNavySize().GetThousandths() == 0 || m_navies.IsEmpty()) {
        CountShips();
        SetCountdown(kIdleCountdown);
        if (!hasPort)
            for (const CUnit* navy : m_navies)
                Post(std::make_unique<CDisbandUnitCommand>(*navy));
    } else {
        CollectPorts();
        // HasAnyPort does not promise that a port was chosen. The steps below lean on NearestPort,
        // which answers province 1 for an empty list, so they are kept behind this check.
        if (!m_ports.empty()) {
            // Fights are sought before idle navies are sent home. HuntEnemyFleets still works with
            // the enemy count of the previous pass, as CountShips comes later.
            RedirectSeaNavies();
            BalancePorts();
            HuntEnemyFleets();
            ReturnIdleToPort();
            // The value of a zone drifts with populations and ownership, so a filled list is
            // rebuilt in about one pass of twenty. An empty list is rebuilt at once, without
            // drawing a random number.
            if (m_targets.empty() || AIRand() % 20 == 12)
                RebuildTargets();
            // Must follow the rebuild and precede CreateBlockades, which spends the allowance set
            // here. EscortCrossings below also compares the fresh totals.
            CountShips();
            CreateBlockades();
        }
        GuardCrossings();
        EscortCrossings();
        FleeWeakSeas();
        // Comes after the steps that hand out orders, so that only navies nobody wanted are
        // joined.
        MergeInPorts();
        // At war the Admiral wakes after a countdown of 1, at peace after 1 to 5.
        SetCountdown(country->IsAtWar() ? 1 : AIRand() % 5 + 1);
    }
    // Both lists must be empty: the unit's own ships and the working list, which can differ while
    // transfers are under way.
    for (const CUnit* navy : m_navies)
        if (navy->GetSubunitCount() == 0 && navy->GetEarmarked().empty())
            Post(std::make_unique<CDisbandUnitCommand>(*navy));
}

// The province this navy was last ordered to, or 0 for none; real province ids start at 1, so 0
// cannot be mistaken for a goal.
int32_t CAIAdmiral::GetOrder(const CUnit& navy) const
{
    const auto found = m_orders.find(KeyOf(navy.GetId()));
    return found != m_orders.end() ? found->second.GetTarget() : 0;
}

void CAIAdmiral::SetOrder(const CUnit& navy, int32_t province)
{
    // A later order replaces an earlier one, so a navy has one goal at a time.
    m_orders.insert_or_assign(KeyOf(navy.GetId()), CAIUnitOrder(navy, province, 0));
}

void CAIAdmiral::ClearOrder(const CUnit& navy)
{
    m_orders.erase(KeyOf(navy.GetId()));
}

// Free for a new task: standing still, without an order and out of combat. Retreat is not looked
// at, so callers that care test it themselves.
bool CAIAdmiral::IsIdle(const CUnit& navy) const
{
    return !navy.IsMoving() && GetOrder(navy) == 0 && !navy.IsInCombat();
}

// A navy sent to a port may still be called off for something better. HuntEnemyFleets,
// CreateBlockades and SendGuard therefore accept it beside the idle ones. Movement from an earlier
// pass does not count, as it has no entry in m_orders.
bool CAIAdmiral::IsOrderedToPort(const CUnit& navy) const
{
    const int32_t order = GetOrder(navy);
    return order != 0 && std::find(m_ports.begin(), m_ports.end(), order) != m_ports.end();
}

// Not the opposite of IsIdle: a navy fighting where it stands, without an order, is neither busy
// nor idle.
bool CAIAdmiral::IsBusy(const CUnit& navy) const
{
    return navy.IsMoving() || GetOrder(navy) != 0;
}

bool CAIAdmiral::IsCountedEnemy(const CCountryTag& tag) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr || !tag.IsValid())
        return false;
    // Not the null country, rebels, pirates or barbarians.
    return tag.IsNormalCountry() && country->IsAtWarWith(tag);
}

void CAIAdmiral::CollectPorts()
{
    m_ports.clear();
    const CCountry* country = GetCountry();
    if (country == nullptr || !country->HasAnyPort())
        return;
    // The ship count passed on is held between 20 and 200: a country with 5 ships asks as if it
    // had 20, one with 70 as it is, and one with 500 as if it had 200.
    country->ChooseNavyPorts(m_ports, std::clamp(country->GetShipsIncludingQueued(), kShipsPerPort,
                                                 kShipsPerPort * kMostPorts));
}

// Refreshes the ship totals and the number of blockade plans allowed. Own ships are counted over
// the whole country, including navies held by other agents.
void CAIAdmiral::CountShips()
{
    const auto targets = static_cast<int32_t>(m_targets.size());
    // Half the targets, rounded down but at least one: 1 target allows 1 plan, 5 targets allow 2,
    // none allows 0.
    m_blockadeAllowance = targets > 0 ? std::max(1, targets / 2) : 0;
    const CCountry* country = GetCountry();
    m_ownShips = 0;
    m_enemyShips = 0;
    m_largestEnemyNavy = 0;
    if (country == nullptr)
        return;
    for (const CUnit* unit : country->GetUnits())
        if (unit->IsNavy())
            m_ownShips += unit->GetSubunitCount();
    // Enemy totals stay 0 if the king is of another kind, as his list of hostile countries is then
    // out of reach.
    if (const auto* king = dynamic_cast<CAIKing*>(GetKing()))
        for (const CCountryTag& tag : king->GetHostileCountries()) {
            if (!IsCountedEnemy(tag))
                continue;
            for (const CUnit* unit : tag.GetCountry()->GetUnits())
                if (unit->IsNavy()) {
                    m_enemyShips += unit->GetSubunitCount();
                    m_largestEnemyNavy = std::max(m_largestEnemyNavy, unit->GetSubunitCount());
                }
        }
    // More than four enemy ships forbid blockades when none of the Admiral's plans is running, or
    // when the enemy has a third of our strength. With 30 own ships and plans running, 9 enemy
    // ships leave the allowance alone and 10 set it to 0.
    if (m_enemyShips > 4 && (GetChildren().IsEmpty() || m_enemyShips >= m_ownShips / 3))
        m_blockadeAllowance = 0;
}

// The port with the shortest naval distance from the navy, or, with byGoal, from where it is
// heading. Of equally near ports the first in m_ports wins.
int32_t CAIAdmiral::NearestPort(const CUnit& navy, bool byGoal) const
{
    if (m_ports.empty())
        return 1;
    if (m_ports.size() == 1)
        return m_ports.front();
    int32_t from = navy.GetLocation();
    if (byGoal && IsBusy(navy)) {
        // Actual movement goes before a noted order, as it tells where the navy will really end
        // up.
        if (navy.IsMoving() && navy.GetDestination() != nullptr)
            from = navy.GetDestination()->GetId();
        else if (GetOrder(navy) != 0)
            from = GetOrder(navy);
    }
    int32_t best = m_ports.front();
    int32_t nearest = 999999;
    for (const int32_t port : m_ports) {
        const int32_t distance = NavalDistance(from, port);
        if (distance < nearest) {
            nearest = distance;
            best = port;
        }
    }
    return best;
}

// Orders a move unless the first sea on the way is too strong for us. From a port that is the zone
// outside it, at sea it is the head of the cautious path; seas further on are not weighed here. A
// navy already in the target province skips the test.
int32_t CAIAdmiral::MoveNavy(CUnit& navy, const CProvince& province, int32_t skipSteps)
{
    const CProvince* here = navy.GetLocationProvince();
    if (here == nullptr)
        return AI_MOVE_NO_PATH;
    if (here->IsLand()) {
        const CProvince* zone = FindProvince(SeaZoneOf(here->GetId()));
        // A ratio below 1 stops the navy from leaving port. FleeWeakSeas turns moving navies back
        // only below 0.85, so a small change after departure does not reverse the voyage.
        if (zone != nullptr && GetNavalRatio(*zone, true) < 1.0f)
            return AI_MOVE_CANNOT_MOVE;
    } else if (here != &province) {
        CList<int32_t> path;
        CCautiousPathFinder rules;
        if (!rules.FindPath(CUnitPathView(navy), *here, province, path))
            return AI_MOVE_NO_PATH;
        const CProvince* first = FindProvince(path.GetHead()->GetValue());
        if (first != nullptr && GetNavalRatio(*first, true) < 1.0f)
            return AI_MOVE_CANNOT_MOVE;
    }
    const int32_t result = MoveUnitTo(navy, province, skipSteps);
    // An order is noted only for a move that was accepted, so a navy that could not go remains
    // idle for the steps that follow.
    if (result == AI_MOVE_ORDERED)
        SetOrder(navy, province.GetId());
    return result;
}

// True when both ends, each a port or a sea zone, lead to a zone that is not an enclosed sea. No
// path is searched, so this rules out hopeless pairs cheaply.
bool CAIAdmiral::CanSailBetween(int32_t first, int32_t second)
{
    const int32_t from = SeaZoneOf(first);
    const int32_t to = SeaZoneOf(second);
    if (from == 0 || to == 0)
        return false;
    const CProvinceTemplate* one = TemplateOf(from);
    const CProvinceTemplate* other = TemplateOf(to);
    return one != nullptr && other != nullptr && !one->IsEnclosedSea() && !other->IsEnclosedSea();
}

// Worth of blockading a zone, summed over the bordering coasts that have a port and whose owner
// and present holder are both at war with us. An enemy port of 250000 people opening on the zone
// gives 250, and a sea crossing from there to a province we hold adds 300, which makes 550.
float CAIAdmiral::ValueOfSeaZone(const CProvince& zone) const
{
    const CCountry* country = GetCountry();
    const CProvinceTemplate* shape = TemplateOf(zone.GetId());
    if (country == nullptr || shape == nullptr)
        return 0.0f;
    float value = 0.0f;
    for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
        const CProvince* coast = FindProvince(adjacency.neighbour);
        if (coast == nullptr || !coast->HasOwnedPort() || coast->GetOwner().GetLetters() == "XXX")
            continue;
        // Asking for war with both keeps out enemy provinces that we or a friend already hold.
        if (!country->IsAtWarWith(coast->GetOwner()) || !country->IsAtWarWith(coast->GetControllerOrBesieger()))
            continue;
        const CProvinceTemplate* land = TemplateOf(coast->GetId());
        if (land == nullptr)
            continue;
        // The population counts only for the zone the port opens on, while the crossing bonus
        // below applies to a coast whose port faces another sea too.
        if (land->GetPortSeaZone() == zone.GetId())
            value += static_cast<float>(coast->GetTotalPopulation().GetThousandths()) / 1000.0f / 1000.0f;
        for (const CAdjacency& crossing : land->GetAdjacencies()) {
            if (crossing.kind != ADJACENCY_SEA || crossing.through != zone.GetId())
                continue;
            const CProvince* far = FindProvince(crossing.neighbour);
            if (far != nullptr && far->GetControllerOrBesieger() == GetCountryTag())
                value += 300.0f;
        }
    }
    return value;
}

void CAIAdmiral::RebuildTargets()
{
    m_targets.clear();
    const CCountry* country = GetCountry();
    const CMap* map = GetMap();
    // The list was emptied above, so peace leaves no targets and with them no blockade allowance.
    if (country == nullptr || map == nullptr || !country->IsAtWar())
        return;
    // A zone is worth something only beside an enemy's port, so the zones
    // beside the enemies' ports are weighed, in id order as a walk over the
    // map would; the coast names each zone beside it when every adjacency
    // has its way back, else every zone is weighed.
    std::vector<int32_t> zones;
    if (map->HasSymmetricAdjacencies()) {
        std::vector<const CCountry*> enemies;
        country->GetCountriesAtWar(enemies, false);
        for (const CCountry* enemy : enemies)
            for (const int32_t id : enemy->GetOwnedProvinces()) {
                const CProvince* coast = FindProvince(id);
                const CProvinceTemplate* land = TemplateOf(id);
                if (coast == nullptr || land == nullptr || !coast->HasOwnedPort())
                    continue;
                // Land neighbours are gathered too; the loop over the zones sorts them out below.
                for (const CAdjacency& adjacency : land->GetAdjacencies())
                    zones.push_back(adjacency.neighbour);
            }
        SortUnique(zones);
    } else {
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id)
            zones.push_back(id);
    }
    for (const int32_t id : zones) {
        const CProvince* zone = FindProvince(id);
        const CProvinceTemplate* shape = TemplateOf(id);
        if (zone == nullptr || shape == nullptr || zone->IsLand() || shape->IsEnclosedSea())
            continue;
        const float value = ValueOfSeaZone(*zone);
        // Zones without worth are left out, so the size of m_targets is the number of real targets
        // that CountShips halves.
        if (value <= 0.0f)
            continue;
        // Before the first of smaller value: equal values keep their order.
        const auto at = std::find_if(m_targets.begin(), m_targets.end(),
                                     [value](const auto& target) { return target.second < value; });
        // The list stays sorted from high to low: with 550 and 300 in it, a new 400 goes between
        // them and a new 300 goes last.
        m_targets.insert(at, {id, value});
    }
}

void CAIAdmiral::FindEnemyFleetZones(std::vector<int32_t>& zones) const
{
    zones.clear();
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    // Where the enemies' navies stand, each zone then looked at as a walk
    // over every zone would.
    // The counted enemies are the normal countries at war with ours.
    std::vector<const CCountry*> enemies;
    country->GetCountriesAtWar(enemies, true);
    std::vector<int32_t> found;
    for (const CCountry* enemy : enemies)
        for (const CUnit* unit : enemy->GetUnits())
            if (unit->IsNavy() && unit->GetLocation() != 0)
                found.push_back(unit->GetLocation());
    SortUnique(found);
    // Navies lying in a port stand on land provinces and are passed over here, so just fleets out
    // at sea are reported.
    for (const int32_t id : found) {
        const CProvince* sea = FindProvince(id);
        if (sea == nullptr || sea->IsLand())
            continue;
        if (std::any_of(sea->GetUnits().begin(), sea->GetUnits().end(), [this](const CUnit* unit) {
                return unit->IsNavy() && IsCountedEnemy(unit->GetOwner());
            }))
            zones.push_back(id);
    }
}

// Collects the sea zones holding something to fight and tries to send one navy to each. Zones next
// to our own ports come first and so get first pick of the navies.
void CAIAdmiral::HuntEnemyFleets()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    std::vector<int32_t> zones;
    // Zones are kept once each, since the length of the list decides below whether a strong navy
    // may be split.
    const auto add = [&zones](int32_t zone) {
        if (zone != 0 && std::find(zones.begin(), zones.end(), zone) == zones.end())
            zones.push_back(zone);
    };
    // The search off our own ports runs at peace or against at most three enemy ships. It accepts
    // the units of whoever we are at war with, where FindEnemyFleetZones is limited to normal
    // countries.
    if (!country->IsAtWar() || m_enemyShips <= 3)
        for (const int32_t id : country->GetOwnedProvinces()) {
            const int32_t zone = SeaZoneOf(id);
            const CProvince* sea = zone != 0 ? FindProvince(zone) : nullptr;
            if (sea == nullptr)
                continue;
            for (const CUnit* unit : sea->GetUnits())
                if (country->IsAtWarWith(unit->GetOwner()) && !unit->IsInCombat() && !unit->IsRetreating()) {
                    add(zone);
                    break;
                }
        }
    std::vector<int32_t> fleets;
    FindEnemyFleetZones(fleets);
    for (const int32_t zone : fleets)
        add(zone);
    // Both searches add a zone only after its province was found, so the pointer needs no check
    // here.
    for (const int32_t zone : zones)
        SendNavyTo(*FindProvince(zone), zones.size() == 1, 1000);
}

// Sends the nearest navy that can beat the zone's hostile units alone. Nothing happens if the
// navies there or ordered there already suffice, or if no single navy is strong enough, as forces
// are not combined.
void CAIAdmiral::SendNavyTo(const CProvince& zone, bool single, int32_t maximumDistance)
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    CList<CUnit*> present;
    int32_t hostile = 0;
    for (CUnit* unit : zone.GetUnits()) {
        present.PushBack(unit);
        if (country->IsAtWarWith(unit->GetOwner()))
            ++hostile;
    }
    const float enemy = GetUnitStrength(present, false, true, false);
    CList<CUnit*> ours;
    for (CUnit* navy : m_navies)
        if (navy->GetLocation() == zone.GetId() || GetOrder(*navy) == zone.GetId())
            ours.PushBack(navy);
    if (!ours.IsEmpty() && GetUnitStrength(ours, true, false, true) >= enemy)
        return;
    // Nine tenths of the country's naval morale: 3500 thousandths ask for at least 3150. The
    // product is taken in 64 bits to keep it from overflowing.
    const int64_t leastMorale = static_cast<int64_t>(country->GetNavalMorale().GetThousandths()) * 900 / 1000;
    CUnit* chosen = nullptr;
    float chosenStrength = 0.0f;
    int32_t nearest = 10000;
    for (CUnit* navy : m_navies) {
        if (navy->IsInCombat() || navy->IsRetreating() || HasWeakShip(*navy))
            continue;
        if (!IsIdle(*navy) && !IsOrderedToPort(*navy))
            continue;
        if (navy->GetAverageMorale().GetThousandths() < leastMorale)
            continue;
        CList<CUnit*> alone;
        alone.PushBack(navy);
        const float strength = GetUnitStrength(alone, true, false, true);
        const int32_t distance = NavalDistance(navy->GetLocation(), zone.GetId());
        // Strength is a condition, distance the choice: a stronger navy further off loses to a
        // nearer one that is strong enough.
        if (strength < enemy || distance > maximumDistance || distance >= nearest)
            continue;
        nearest = distance;
        chosen = navy;
        chosenStrength = strength;
    }
    if (chosen == nullptr)
        return;
    // With several zones to serve, a navy more than twice as strong as needed leaves ships free
    // for the others. Two ships per hostile unit go, at least two: a navy of 10 against 3 units
    // keeps 6, and 4 form a new navy.
    if (!single && chosenStrength > 2.0f * enemy) {
        const int32_t keep = hostile * 2;
        if (keep < ShipCount(*chosen) && ShipCount(*chosen) > 2)
            SplitOff(*chosen, std::max(keep, 2));
    }
    MoveNavy(*chosen, zone);
}

// Moves ships from the front of the navy's list into a new navy in the same province until "keep"
// are left. The navy passed in keeps its identity and goes on with the caller's task. Without a
// king of the right kind nothing is split.
void CAIAdmiral::SplitOff(CUnit& navy, int32_t keep)
{
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    const CProvince* here = navy.GetLocationProvince();
    if (king == nullptr || here == nullptr)
        return;
    // The id is made up here so that the creation, the king's list of pending units and the
    // transfers can all name the same new navy.
    const CId id = CId::Generate();
    king->CreateNavy(id, *here);
    king->AddPendingUnit(id);
    // The working list shrinks with every transfer; a copy keeps the walk.
    const std::vector<CSubunit*> ships = navy.GetEarmarked();
    for (CSubunit* ship : ships) {
        if (ShipCount(navy) <= keep)
            break;
        king->TransferSubunit(id, *ship);
    }
}

void CAIAdmiral::ReturnIdleToPort()
{
    CListWalk walk(m_navies);
    for (CUnit* navy : m_navies) {
        if (!IsIdle(*navy))
            continue;
        const int32_t port = NearestPort(*navy, false);
        const CProvince* target = FindProvince(port);
        // A navy stays at sea if its zone has a crossing with our army or an enemy's beside it,
        // even a standing one, since its presence there matters.
        if (target == nullptr || port == navy->GetLocation() || IsCrossingWatched(navy->GetLocation(), false))
            continue;
        MoveNavy(*navy, *target);
    }
}

// Tells whether a sea zone has a crossing with an army of ours or of an enemy on one of its
// shores. With movingOnly, standing armies do not count, and the direction of a moving one is not
// checked. Land and unknown provinces give false.
bool CAIAdmiral::IsCrossingWatched(int32_t seaZone, bool movingOnly) const
{
    const CCountry* country = GetCountry();
    const CProvinceTemplate* shape = TemplateOf(seaZone);
    if (country == nullptr || shape == nullptr || FindProvince(seaZone) == nullptr || FindProvince(seaZone)->IsLand())
        return false;
    for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
        const CProvince* land = FindProvince(adjacency.neighbour);
        const CProvinceTemplate* coast = TemplateOf(adjacency.neighbour);
        if (land == nullptr || coast == nullptr || !land->IsLand())
            continue;
        // The zone's own list names just its neighbours, so the crossing is looked up from the
        // coast, whose sea links say which zone they pass through.
        const bool crossing = std::any_of(coast->GetAdjacencies().begin(), coast->GetAdjacencies().end(),
                                          [seaZone](const CAdjacency& over) {
                                              return over.kind == ADJACENCY_SEA && over.through == seaZone;
                                          });
        if (!crossing)
            continue;
        for (const CUnit* unit : land->GetUnits())
            if (unit->IsArmy() && (unit->GetOwner() == GetCountryTag() || country->IsAtWarWith(unit->GetOwner())) &&
                (!movingOnly || unit->IsMoving()))
                return true;
    }
    return false;
}

void CAIAdmiral::MergeInPorts()
{
    for (const int32_t port : m_ports) {
        CList<CUnit*> idle;
        for (CUnit* navy : m_navies)
            if (navy->GetLocation() == port && IsIdle(*navy))
                idle.PushBack(navy);
        if (idle.GetCount() < 2)
            continue;
        // The first idle navy in the list takes in the others, and is itself among those handed
        // over.
        CUnit* keeper = idle.GetHead()->GetValue();
        MergeUnits(*keeper, idle, false);
    }
}

// Gives a plan navies worth about shipsWanted ships and returns how many were lent. Free navies go
// first, then those of the Admiral's own plans. The result can exceed the wish, as some navies are
// lent whole.
int32_t CAIAdmiral::LendNavies(CAIAgent& plan, int32_t shipsWanted)
{
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    int32_t wanted = shipsWanted;
    int32_t lent = 0;
    std::vector<CUnit*> given;
    for (CUnit* navy : m_navies) {
        if (wanted < 1)
            break;
        if (navy->IsInCombat() || navy->IsMoving() || GetOrder(*navy) != 0)
            continue;
        const CProvince* here = navy->GetLocationProvince();
        if (wanted < ShipCount(*navy) && king != nullptr && here != nullptr) {
            const CId id = CId::Generate();
            king->CreateNavy(id, *here);
            king->AddPendingUnit(id);
            // Splits a navy that is too large: with 5 wanted from 8 ships, the 3 strongest move to
            // the new navy and the other 5 are lent. A navy carrying armies is not split, so
            // "wanted" can drop below zero.
            while (wanted < ShipCount(*navy) && !CarriesArmies(*navy)) {
                // The strongest ship stays with the Admiral: searched from
                // the last, only a strictly stronger one replaces the best.
                CSubunit* strongest = nullptr;
                const std::vector<CSubunit*>& ships = navy->GetEarmarked();
                for (auto ship = ships.rbegin(); ship != ships.rend(); ++ship)
                    if (strongest == nullptr ||
                        (*ship)->GetStrength().GetThousandths() > strongest->GetStrength().GetThousandths())
                        strongest = *ship;
                king->TransferSubunit(id, *strongest);
            }
        }
        given.push_back(navy);
        wanted -= ShipCount(*navy);
        lent += ShipCount(*navy);
    }
    // Handing over waits until the walk is done, so that whatever TakeNavy does to m_navies cannot
    // upset it.
    for (CUnit* navy : given)
        plan.TakeNavy(*navy);
    if (wanted > 0) {
        // The plans, and below the navies each holds, are copied first, because taking navies and
        // failing plans may change the lists being walked.
        std::vector<CAIAgent*> plans;
        for (CAIAgent* child : GetChildren())
            if (child->IsPlan())
                plans.push_back(child);
        for (CAIAgent* child : plans) {
            if (CList<CUnit*>* navies = child->GetNavies()) {
                std::vector<CUnit*> held(navies->begin(), navies->end());
                for (CUnit* navy : held) {
                    if (wanted <= 0)
                        break;
                    wanted -= ShipCount(*navy);
                    lent += ShipCount(*navy);
                    plan.TakeNavy(*navy);
                }
            }
            child->Fail();
        }
    }
    return lent;
}

// Whether one of the Admiral's blockade plans aims at this zone. A plan passed as "except" is
// ignored, so that it does not stand in its own way when it looks for a better target.
bool CAIAdmiral::IsBlockaded(int32_t zone, const CAIAgent* except) const
{
    for (CAIAgent* child : GetChildren()) {
        const auto* plan = dynamic_cast<const CAIBlockadePlan*>(child);
        if (plan != nullptr && plan != except && plan->GetTarget() != nullptr && plan->GetTarget()->GetId() == zone)
            return true;
    }
    return false;
}

// Starts blockade plans for the best targets not yet covered, each with the nearest fit navy of at
// least two ships, until the allowance is used up.
void CAIAdmiral::CreateBlockades()
{
    const CCountry* country = GetCountry();
    if (country == nullptr || !country->IsAtWar() || m_blockadeAllowance < 1 || m_targets.empty())
        return;
    for (const auto& [zone, value] : m_targets) {
        // Children of all kinds count against the allowance, and a plan added below counts at the
        // next turn of the loop.
        if (GetChildren().GetCount() >= m_blockadeAllowance)
            break;
        const CProvince* target = FindProvince(zone);
        if (value <= 0.0f || target == nullptr || IsBlockaded(zone, nullptr))
            continue;
        CUnit* chosen = nullptr;
        int64_t nearest = 100000000000;
        for (CUnit* navy : m_navies) {
            if (ShipCount(*navy) <= 1 || navy->IsInCombat() || navy->IsRetreating() || HasWeakShip(*navy))
                continue;
            // ReturnIdleToPort has just sent the idle navies home, so without the second test
            // hardly one would be left to choose.
            if (!IsIdle(*navy) && !IsOrderedToPort(*navy))
                continue;
            const int64_t distance = NavalDistance(navy->GetLocation(), zone);
            if (distance < nearest) {
                nearest = distance;
                chosen = navy;
            }
        }
        if (chosen == nullptr)
            continue;
        // Four ships are enough for a blockade. A larger navy is first stopped if it is under way,
        // then gives up its other ships to a new navy.
        if (ShipCount(*chosen) > 4) {
            if (IsBusy(*chosen)) {
                ClearOrder(*chosen);
                Post(std::make_unique<CCancelMovementCommand>(*chosen));
            }
            SplitOff(*chosen, 4);
        }
        auto* plan = new CAIBlockadePlan(*GetKing());
        plan->SetParent(this);
        plan->SetTarget(target);
        plan->Start();
        // From here on IsBlockaded sees the plan and its target, which prevents a second plan for
        // the same zone.
        AddChild(plan);
        plan->SetPriority(value);
        plan->TakeNavy(*chosen);
    }
}

// Ends the plan if there are more children than allowed, which is how running blockades shrink
// when CountShips lowers the allowance. Otherwise the plan may change to a better zone.
void CAIAdmiral::RetargetBlockade(CAIBlockadePlan& plan)
{
    const float current = plan.GetTarget() != nullptr ? ValueOfSeaZone(*plan.GetTarget()) : 0.0f;
    if (m_blockadeAllowance < GetChildren().GetCount()) {
        plan.Fail();
        return;
    }
    // Targets run from best to worst, so the first free one worth more than the present zone is
    // the best choice. Equal worth does not move the plan.
    for (const auto& [zone, value] : m_targets)
        if (!IsBlockaded(zone, &plan) && value > current) {
            plan.SetTarget(FindProvince(zone));
            plan.SetPriority(value);
            return;
        }
}

float CAIAdmiral::GetHostileStrength(const CProvince& zone) const
{
    CList<CUnit*> present;
    for (CUnit* unit : zone.GetUnits())
        present.PushBack(unit);
    return GetUnitStrength(present, false, true, false);
}

// Gives navies bound for a quiet sea zone a better goal: a neighbouring zone with hostile units
// they can beat, or else the nearest port. As the first step after Update empties the orders, it
// finds navies under way by their movement.
void CAIAdmiral::RedirectSeaNavies()
{
    const std::vector<CUnit*> navies(m_navies.begin(), m_navies.end());
    for (CUnit* navy : navies) {
        if (navy->IsInCombat() || navy->IsRetreating() || !IsBusy(*navy))
            continue;
        const CProvince* goal = navy->IsMoving() ? navy->GetDestination() : FindProvince(GetOrder(*navy));
        const CProvinceTemplate* shape = goal != nullptr ? TemplateOf(goal->GetId()) : nullptr;
        // A goal on land or beside a crossing with moving armies is left as it is.
        if (shape == nullptr || goal->IsLand() || IsCrossingWatched(goal->GetId(), true))
            continue;
        if (GetHostileStrength(*goal) != 0.0f)
            continue;
        CList<CUnit*> alone;
        alone.PushBack(navy);
        const float own = GetUnitStrength(alone, true, false, true);
        const CProvince* next = nullptr;
        for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
            const CProvince* zone = FindProvince(adjacency.neighbour);
            if (zone == nullptr || zone->IsLand())
                continue;
            const float hostile = GetHostileStrength(*zone);
            // The first beatable neighbour in the order of the adjacencies is taken, not the
            // weakest or the richest. A hostile strength equal to our own is accepted.
            if (hostile > 0.0f && hostile <= own) {
                next = zone;
                break;
            }
        }
        if (next == nullptr)
            next = FindProvince(NearestPort(*navy, false));
        if (next != nullptr)
            MoveNavy(*navy, *next);
    }
}

// In peace, evens out the ships between the ports. Navies count for the port nearest to them, but
// only an idle one lying in the fuller port is sent.
void CAIAdmiral::BalancePorts()
{
    const CCountry* country = GetCountry();
    auto* king = dynamic_cast<CAIKing*>(GetKing());
    if (country == nullptr || king == nullptr || country->IsAtWar() || m_ports.size() < 2)
        return;
    std::vector<int32_t> ships(m_ports.size(), 0);
    int32_t total = 0;
    for (const CUnit* navy : m_navies) {
        const int32_t port = NearestPort(*navy, false);
        for (size_t i = 0; i < m_ports.size(); ++i)
            if (m_ports[i] == port)
                ships[i] += ShipCount(*navy);
        total += ShipCount(*navy);
    }
    const int32_t share = total / static_cast<int32_t>(m_ports.size());
    for (size_t i = 0; i < m_ports.size(); ++i) {
        // A gap of one ship either way is tolerated, which keeps ships from shuttling. With 10 and
        // 2 ships the share is 6, so min(10 - 6 - 1, 6 - 2) = 3 sail, leaving 7 and 5, and the
        // loop stops because 5 is not below 5.
        for (size_t l = 0; l < m_ports.size() && ships[i] < share - 1; ++l) {
            if (l == i || ships[l] <= share + 1 || !CanSailBetween(m_ports[l], m_ports[i]))
                continue;
            const int32_t wanted = std::min(ships[l] - share - 1, share - ships[i]);
            CUnit* navy = nullptr;
            for (CUnit* candidate : m_navies)
                if (candidate->GetLocation() == m_ports[l] && IsIdle(*candidate)) {
                    navy = candidate;
                    break;
                }
            const CProvince* target = FindProvince(m_ports[i]);
            if (navy == nullptr || target == nullptr || wanted < 1)
                continue;
            // The first ships sail; the others stay in a navy of their own.
            const std::vector<CSubunit*> held = navy->GetEarmarked();
            const int32_t sailing = std::min(wanted, static_cast<int32_t>(held.size()));
            if (static_cast<int32_t>(held.size()) > sailing) {
                const CId id = CId::Generate();
                king->CreateNavy(id, *navy->GetLocationProvince());
                king->AddPendingUnit(id);
                for (size_t k = static_cast<size_t>(sailing); k < held.size(); ++k)
                    king->TransferSubunit(id, *held[k]);
            }
            // This goes past MoveNavy and its test of the first sea, so the order has to be noted
            // here.
            if (MoveUnitTo(*navy, *target, 0) == AI_MOVE_ORDERED)
                SetOrder(*navy, target->GetId());
            // The tallies follow the plan at once, as the ships themselves will take days to
            // arrive.
            ships[l] -= sailing;
            ships[i] += sailing;
        }
    }
}

// Tries to put one navy into the zone beside a crossing. False means the caller can tick the zone
// off: a navy is already ordered there, or there is no such province. True means it may ask again,
// also right after a navy was sent; the next call then finds that order and returns false.
bool CAIAdmiral::SendGuard(int32_t zone)
{
    const CProvince* sea = FindProvince(zone);
    if (sea == nullptr)
        return false;
    CUnit* chosen = nullptr;
    int32_t nearest = 1000000;
    for (CUnit* navy : m_navies) {
        if (GetOrder(*navy) == zone)
            return false;
        if (CarriesArmies(*navy) || (!IsIdle(*navy) && !IsOrderedToPort(*navy)))
            continue;
        const int32_t distance = NavalDistance(navy->GetLocation(), zone);
        if (distance < nearest) {
            nearest = distance;
            chosen = navy;
        }
    }
    if (chosen == nullptr)
        return true;
    // The chosen navy is weighed together with our navies already in the zone, against the hostile
    // units there. If they fall short it stays where it is.
    CList<CUnit*> guards;
    guards.PushBack(chosen);
    for (CUnit* unit : sea->GetUnits())
        if (unit->IsNavy() && unit->GetOwner() == GetCountryTag() && unit != chosen)
            guards.PushBack(unit);
    if (GetUnitStrength(guards, false, false, true) >= GetHostileStrength(*sea))
        MoveNavy(*chosen, *sea);
    return true;
}

// Sends navies against enemy armies about to cross a sea beside a port we hold. Just the armies'
// next step counts, so one that plans to cross later is not seen yet.
void CAIAdmiral::GuardCrossings()
{
    const CCountry* country = GetCountry();
    const CMap* map = GetMap();
    if (country == nullptr || map == nullptr || !country->IsAtWar())
        return;
    std::vector<int32_t> guarded;
    // The provinces we hold, in id order as a walk over the map would.
    std::vector<int32_t> held(country->GetControlledProvinces().begin(), country->GetControlledProvinces().end());
    SortUnique(held);
    for (const int32_t id : held) {
        const CProvince* coast = FindProvince(id);
        if (coast == nullptr || !coast->IsLand() || !(coast->GetController() == GetCountryTag()) ||
            !coast->HasOwnedPort())
            continue;
        const int32_t zone = SeaZoneOf(id);
        const CProvinceTemplate* shape = TemplateOf(zone);
        // Several ports may open on one sea; a zone ticked off once is not searched again.
        if (shape == nullptr || std::find(guarded.begin(), guarded.end(), zone) != guarded.end())
            continue;
        for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
            const CProvince* land = FindProvince(adjacency.neighbour);
            if (land == nullptr || !land->IsLand())
                continue;
            bool crossing = false;
            for (const CUnit* unit : land->GetUnits())
                crossing = crossing || (!unit->IsNavy() && country->IsAtWarWith(unit->GetOwner()) &&
                                        CrossingZoneOf(*unit) == zone);
            if (crossing && !SendGuard(zone)) {
                guarded.push_back(zone);
                break;
            }
        }
    }
}

// The same for our own armies about to cross, in peace as well as in war, but not while the
// counted enemies have more ships than we do.
void CAIAdmiral::EscortCrossings()
{
    const CCountry* country = GetCountry();
    if (country == nullptr || m_ownShips < m_enemyShips)
        return;
    std::vector<int32_t> escorted;
    for (const CUnit* unit : country->GetUnits()) {
        const int32_t zone = unit->IsArmy() ? CrossingZoneOf(*unit) : 0;
        if (zone == 0 || std::find(escorted.begin(), escorted.end(), zone) != escorted.end())
            continue;
        if (!SendGuard(zone))
            escorted.push_back(zone);
    }
}

// Turns back navies whose next province is too dangerous, preferring a friendly shore next to
// them. It uses MoveUnitTo directly, since MoveNavy's strength test could refuse the very retreat
// that is needed.
void CAIAdmiral::FleeWeakSeas()
{
    const CCountry* country = GetCountry();
    const CMap* map = GetMap();
    if (country == nullptr || map == nullptr)
        return;
    const std::vector<CUnit*> navies(m_navies.begin(), m_navies.end());
    for (CUnit* navy : navies) {
        const CProvince* next = navy->GetNextProvince();
        if (!navy->IsMoving() || navy->IsInCombat() || navy->IsRetreating() || next == nullptr ||
            GetNavalRatio(*next, true) >= 0.85f)
            continue;
        const CProvinceTemplate* here = TemplateOf(navy->GetLocation());
        const CProvince* shore = nullptr;
        int32_t bestRating = 0;
        for (int32_t i = 0; here != nullptr && i < here->GetAdjacencyCount(); ++i) {
            const CProvince* land = FindProvince(here->GetAdjacency(i).neighbour);
            if (land == nullptr || !land->IsLand())
                continue;
            int32_t rating = 0;
            // Our own land under our control rates 150, foreign land we control 100, land we may
            // merely enter 25. A rating of 0 does not beat the starting value, so closed shores
            // are not chosen.
            if (land->GetController() == GetCountryTag())
                rating = land->GetOwner() == GetCountryTag() ? 150 : 100;
            else if (country->CanEnterProvince(*land))
                rating = 25;
            if (rating > bestRating) {
                bestRating = rating;
                shore = land;
            }
        }
        if (shore == nullptr) {
            // The nearest province we hold, from one of the home territory.
            const CProvince* capital = country->GetCapitalProvince();
            shore = capital;
            // The capital sets the distance to beat. Without one the limit is the largest number,
            // so the first province we hold replaces it.
            int64_t nearest = capital != nullptr
                                  ? map->GetDistance(capital->GetId(), navy->GetLocation()).GetThousandths()
                                  : INT64_MAX;
            for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
                const CProvince* land = FindProvince(id);
                if (land == nullptr || !land->IsLand() || !(land->GetController() == GetCountryTag()))
                    continue;
                // Plain map distance, not naval distance, as the provinces compared here need not
                // have a port.
                const int64_t distance = map->GetDistance(id, navy->GetLocation()).GetThousandths();
                if (distance < nearest) {
                    nearest = distance;
                    shore = land;
                }
            }
        }
        // With no shore found, or a move not accepted, the navy keeps its course and no order is
        // noted.
        if (shore != nullptr && MoveUnitTo(*navy, *shore, 0) == AI_MOVE_ORDERED)
            SetOrder(*navy, shore->GetId());
    }
}

// The special countries' own acts: the rebels' moves, the pirates' new
// ships, and the barbarian hordes rising and paying out when beaten.
//
// The rebels and the pirates decide with a generator of their own, seeded
// from the game's seed and saved with the game, not the synchronised one: what they decide takes effect only through the orders
// they post (CWorldOrderPoster), which every machine then executes alike.
#include "game/state/gamestate.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactermessages.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/map/map.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/unit.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <vector>

namespace
{
// Decides for the rebels and the pirates and carries out the rise and defeat of hordes. Rebels and
// pirates draw through DrawWorldOrders and act by posting orders, so they do nothing while
// m_orderPoster is null. For the pirates, UpdatePirates compares their navy with a target,
// ChoosePirateSeaZone scores the coasts and SpawnPirateShip posts the order, with recently used
// zones remembered between calls. Hordes take another path: their functions change provinces,
// characters and countries directly and tell the player by message. Scores and amounts are in
// thousandths, so 1000 means 1.000.
constexpr int32_t kTriremeCategory = 6;
// The pirates want 1.000 of navy per this many ports.
constexpr int64_t kPortsPerShip = 20;
// A zone is barred for the ten picks that follow its own, then drops off the front of the list.
constexpr size_t kRecentPirateZones = 10;
// The pirates act on a draw (mod 100) of at most this.
constexpr int32_t kPirateChance = 1;
// A horde's victor takes this share of its treasury, plus his corruption.
constexpr int64_t kVictorsCut = 200;
// Country defines: slaves per strength of a beaten horde; the mercenaries
// of a province where a horde rises.
constexpr int32_t kSlavesDefine = 13;
constexpr int32_t kHordeMercenaryDefine = 21;
constexpr int32_t kSlaveClass = 2;
constexpr int32_t kPlunderIncome = 2;

// The tag of the letters, or the empty tag when the country is missing or
// the null one.
CCountryTag UsableTag(const char* letters)
{
    const CCountryTag tag = GetCountryDatabase().FindTag(letters);
    return tag.IsValid() ? tag : CCountryTag();
}

// Gives null while there is no map, so callers must test the result before asking for neighbours.
const CProvinceTemplate* TemplateOf(const CProvince& province)
{
    const CMap* map = GetMap();
    return map != nullptr ? map->GetProvinceTemplate(province.GetId()) : nullptr;
}

// The rebels' and pirates' generator starts from the game's seed moved by
// this, so that it does not repeat the synchronised generator's draws.
constexpr uint32_t kWorldOrdersSeedOffset = 0x2F6B1D3Du;

// An amount in thousandths as units with two decimals.
std::string Units(CFixedPoint amount)
{
    // For example, 12500 thousandths read as 12.50.
    return FixedPointToStringFixed(amount.GetThousandths(), 2);
}

} // namespace

// The sum is made in unsigned arithmetic because that wraps, while signed overflow is undefined.
// The draw count returns to zero with the new seed, so that seed and count together tell how far
// the sequence has run.
void CGameState::SeedWorldOrders(int32_t gameSeed)
{
    m_worldOrdersSeed = static_cast<int32_t>(static_cast<uint32_t>(gameSeed) + kWorldOrdersSeedOffset);
    m_worldOrdersDraws = 0;
    m_worldOrdersRandom.Seed(m_worldOrdersSeed);
}

// Draws must come through here, not from the generator itself, or the count no longer matches its
// position. On reseeding, the offset is taken off first because SeedWorldOrders adds it again: a
// stored seed S becomes S + 1, and this draw is the first of the new sequence.
int32_t CGameState::DrawWorldOrders()
{
    // A count that would overflow starts the next seed's sequence.
    if (m_worldOrdersDraws == INT32_MAX)
        SeedWorldOrders(static_cast<int32_t>(static_cast<uint32_t>(m_worldOrdersSeed) + 1u - kWorldOrdersSeedOffset));
    ++m_worldOrdersDraws;
    return m_worldOrdersRandom.Next();
}

void CGameState::MoveRebelArmies()
{
    const CCountryTag rebels = UsableTag("REB");
    CCountry* country = rebels.IsValid() ? rebels.GetCountry() : nullptr;
    if (m_orderPoster == nullptr || country == nullptr)
        return;
    // Walks a copy of the unit list, so the loop does not depend on the country's own list staying
    // unchanged while orders are posted.
    for (const CUnit* unit : std::vector<CUnit*>(country->GetUnits().begin(), country->GetUnits().end())) {
        const CProvince* here = FindProvince(unit->GetLocation());
        // Only an army at rest in a province the rebels already control moves on. One that stands
        // on ground they have not yet taken stays there.
        if (unit->IsInSiege() || unit->IsInCombat() || unit->IsMoving() || here == nullptr ||
            !(here->GetController() == rebels))
            continue;
        const CProvinceTemplate* place = TemplateOf(*here);
        if (place == nullptr)
            continue;
        // With draws of zero and up, a qualifying neighbour scores at least 1000, so the first one
        // beats this start. A target still null after the loop means that no neighbour qualified.
        int64_t best = 0;
        const CProvince* target = nullptr;
        for (int32_t i = 0; i < place->GetAdjacencyCount(); ++i) {
            const CProvince* neighbour = FindProvince(place->GetNeighbourId(i));
            if (neighbour == nullptr || !neighbour->IsLand() || !neighbour->GetOwner().IsValid() ||
                neighbour->GetController() == rebels)
                continue;
            // The draw adds 0 to 3 thousand to a base of 1000, to choose between neighbours that
            // are otherwise alike. It is made only for neighbours that passed the tests above, so
            // changing those tests shifts all later draws.
            int64_t score = int64_t{DrawWorldOrders() % 4} * 1000 + 1000;
            // One core can earn both bonuses. With a draw of 2, a core of a vanished country that
            // the army's own province shares gives 3000 + 5000 + 10000 = 18000. A neighbour
            // without a bonus reaches at most 4000, so either bonus outweighs the draw.
            for (const CCountryTag& core : neighbour->GetCores()) {
                const CCountry* claimant = core.GetCountry();
                if (claimant != nullptr && !claimant->Exists())
                    score += 5000;
                if (here->IsCore(core))
                    score += 10000;
            }
            // Strictly greater, so on a tie the neighbour met first stays the target.
            if (score > best) {
                best = score;
                target = neighbour;
            }
        }
        if (target != nullptr)
            m_orderPoster->PostMoveOrder(*unit, *target);
    }
}

// Multiplies before dividing to keep the fraction: 45 ports give 45 * 1000 / 20 = 2250, or 2.250.
// Twelve ports give 600, which is raised to 1000, so the target is at least 1.000 even with no
// ports at all.
CFixedPoint CGameState::PirateNavyWanted(int32_t ports)
{
    const int64_t wanted = int64_t{std::max(ports, 0)} * 1000 / kPortsPerShip;
    return ClampedFixedFromThousandths(std::max<int64_t>(wanted, 1000));
}

void CGameState::UpdatePirates()
{
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Pirates!" << std::endl;
    if (m_orderPoster == nullptr)
        return;
    const CSyncSection section;
    const CCountryTag pirates = UsableTag("PIR");
    if (!pirates.IsValid())
        return;
    // For draws of zero and up, remainders 0 and 1 go on and 2 to 99 stop, about two calls in a
    // hundred. Drawing before the count of ports spares most calls the walk through the countries.
    if (DrawWorldOrders() % 100 > kPirateChance)
        return;

    int32_t ports = 0;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (const CCountry* country = countries.GetCountry(index); country != nullptr && country->Exists())
            ports += country->GetNumOfPorts();
    // A navy exactly at the target counts as large enough.
    if (pirates.GetCountry()->GetNavySize().GetThousandths() >= PirateNavyWanted(ports).GetThousandths())
        return;
    CProvince* zone = ChoosePirateSeaZone();
    if (zone == nullptr)
        return;
    SpawnPirateShip(zone);
    m_recentPirateZones.push_back(zone);
    // One zone at most is added per call, so removing one is enough to keep the bound. The front
    // is the oldest.
    if (m_recentPirateZones.size() > kRecentPirateZones)
        m_recentPirateZones.erase(m_recentPirateZones.begin());
}

// Several ports may open on the same sea zone. Each is scored by itself, and the zone wins through
// its best port. The result is null when no zone qualifies.
CProvince* CGameState::ChoosePirateSeaZone()
{
    const int32_t spawnChance = FindModifierKindIndex(KEYWORD_PIRATE_SPAWN_CHANCE);
    // Starts far below zero because a negative modifier can push a score under zero, and such a
    // zone may still be chosen.
    int64_t bestScore = -100000000;
    CProvince* best = nullptr;
    for (const CProvince* province : m_provinces) {
        if (!province->HasOwnedPort())
            continue;
        CProvince* zone = FindProvince(province->GetPort()->GetSeaZone());
        // Zones that hold units or were used recently are passed over before the draw, so they use
        // up nothing of the generator's sequence.
        if (zone == nullptr || !zone->GetUnits().empty() ||
            std::find(m_recentPirateZones.begin(), m_recentPirateZones.end(), zone) != m_recentPirateZones.end())
            continue;
        // Population and modifier count in thousandths, and the draw adds 0 to 9 whole units. With
        // a population of 12.000, a draw of 4 and a modifier of 0.500 the score is 12000 + 4000 +
        // 500 = 16500. Two fleets in port halve it to 8250, and a fort of level 3 brings it down
        // to 2750.
        int64_t score = int64_t{province->GetTotalPopulation().GetThousandths()} + (DrawWorldOrders() % 10) * 1000;
        if (const CCountry* owner = province->GetOwner().GetCountry())
            score += owner->GetModifier().GetValue(spawnChance).GetThousandths();
        // The test keeps an empty port from dividing by zero. A single fleet leaves the score as
        // it is, as does a fort of level 1 below.
        if (const auto fleets = static_cast<int64_t>(province->GetPort()->GetFleets().size()); fleets > 0)
            score = score * 1000 / (fleets * 1000);
        if (const int32_t fort = province->GetFortLevel(); fort != 0)
            score = score * 1000 / (int64_t{fort} * 1000);
        if (score > bestScore) {
            bestScore = score;
            best = zone;
        }
    }
    return best;
}

// The ship's type comes from the first neighbouring province whose owner has one in the category,
// so the order of adjacency decides between several owners. The pirates' own type is the fallback,
// and with neither no order is posted.
void CGameState::SpawnPirateShip(CProvince* seaZone)
{
    const CCountryTag pirates = UsableTag("PIR");
    if (m_orderPoster == nullptr || seaZone == nullptr || !pirates.IsValid())
        return;
    const CSyncSection section;
    const CSubunitType* type = nullptr;
    if (const CProvinceTemplate* place = TemplateOf(*seaZone))
        for (int32_t i = 0; i < place->GetAdjacencyCount() && type == nullptr; ++i) {
            const CProvince* coast = FindProvince(place->GetNeighbourId(i));
            const CCountry* owner =
                coast != nullptr && coast->GetOwner().IsValid() ? coast->GetOwner().GetCountry() : nullptr;
            if (owner != nullptr)
                type = owner->GetSubunitType(kTriremeCategory);
        }
    if (type == nullptr)
        type = pirates.GetCountry()->GetSubunitType(kTriremeCategory);
    if (type != nullptr)
        m_orderPoster->PostBuildUnit(pirates, *type, *seaZone, true);
}

void CGameState::SpawnHorde(CProvince* province, const CCountryTag& tag, CFixedPoint sizeFactor)
{
    if (province == nullptr || m_hordes == nullptr || !tag.IsValid())
        return;
    CHorde& horde = m_hordes->SpawnHorde(*province, tag, sizeFactor);
    province->SetBarbarianPower(CFixedPoint::FromThousandths(1000));
    // One tenth of the define: a value of 5.000 would give 0.500.
    province->SetMercenary(
        MultiplyFixed(GetDefines().GetCountry(kHordeMercenaryDefine), CFixedPoint::FromThousandths(100)));

    // The player is told only when the province or one beside it belongs to a player's country.
    // The walk stops at the first such neighbour.
    bool near = IsPlayerCountry(province->GetOwner());
    if (const CProvinceTemplate* place = TemplateOf(*province))
        for (int32_t i = 0; i < place->GetAdjacencyCount() && !near; ++i)
            if (const CProvince* neighbour = FindProvince(place->GetNeighbourId(i)))
                near = IsPlayerCountry(neighbour->GetOwner());
    CCountry* player = near ? GetCountryDatabase().GetCountry(m_playerTagIndex) : nullptr;
    if (player == nullptr)
        return;
    CTextVariables variables = player->GetTextVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
    variables.Add("NAME", horde.GetCountryName());
    variables.Add("PROV", province->GetName());
    CMessageHandler::GetInstance().PostMessage(
        CMessage("BARBARIAN", std::move(variables), player->GetTag(), player->GetTag(), province->GetId(), ""));
    PlayNamedSound("barbarian_attack");
}

// A horde needs a free barbarian tag to become a country. When none is left, an army is raised in
// the province instead, and the player gets no message from here.
void CGameState::SpawnHordeOrArmy(CProvince* province, CFixedPoint sizeFactor)
{
    if (province == nullptr || m_hordes == nullptr)
        return;
    const CCountryTag tag = m_hordes->GetFreeBarbarianTag();
    if (tag.IsValid()) {
        SpawnHorde(province, tag, sizeFactor);
        return;
    }
    const std::string name = RenderText("PROV_HORDE", {{"PROV", province->GetName()}});
    // The army is created in the province and does not march in, so its arrival is reported here
    // by hand.
    if (CUnit* army = CreateHordeArmy(*province, name, CFixedPoint(), false))
        CCombatManager::GetInstance().UnitArrived(*army, *province);
}

// Shares out a beaten horde's treasury between the victor and the country he serves, which also
// gains slaves. The horde is only read and its treasury stays as it was, so a second call would
// pay a second time.
void CGameState::DefeatHorde(CCharacter* victor, CHorde* horde)
{
    if (victor == nullptr || horde == nullptr)
        return;
    // The country he acts for: an envoy abroad (a demand of surrender) or a
    // captive stays his own country's man.
    const CCountryTag& side = victor->GetEmployerTag();
    CCountry* country = side.IsValid() ? side.GetCountry() : nullptr;
    const int64_t corruption = std::max(victor->GetCorruption().GetThousandths(), 0);
    // A corruption of 0.150 gives 200 + 150 = 350, a rate of 0.350. One of 0.900 would reach 1100
    // and is held at 1000, so the victor can take the whole treasury but not more. Corruption
    // below zero was raised to zero above, which keeps the rate at 0.200 or higher.
    const CFixedPoint rate =
        CFixedPoint::FromThousandths(static_cast<int32_t>(std::min(kVictorsCut + corruption, int64_t{1000})));
    const CFixedPoint treasury = horde->GetTreasury();
    const CFixedPoint cut = MultiplyFixed(treasury, rate);
    // The country gets what the cut leaves, not the result of a second multiplication, so rounding
    // neither makes nor loses money. A treasury of 100.000 at a rate of 0.350 splits into 35.000
    // and 65.000.
    const CFixedPoint part = ClampedFixedFromThousandths(int64_t{treasury.GetThousandths()} - cut.GetThousandths());
    const CFixedPoint slaves = MultiplyFixed(GetDefines().GetCountry(kSlavesDefine), horde->GetStrength());

    if (country != nullptr && country->IsPlayerCountry()) {
        CTextVariables variables = country->GetTextVariables();
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_MARS"));
        variables.Add("CHARACTER", victor->GetName());
        variables.Add("NAME", horde->GetCountryName());
        variables.Add("CASH", Units(part));
        variables.Add("NUM", Units(slaves));
        // A horde without a province sends place 0, for which FindMessagePlace falls back on a
        // capital.
        const CProvince* where = horde->GetProvince();
        CMessageHandler::GetInstance().PostMessage(CMessage("BARBDEFEAT", std::move(variables), country->GetTag(),
                                                            UsableTag("BAR"), where != nullptr ? where->GetId() : 0,
                                                            ""));
    }
    // The victor is paid even when he serves no country. The other part and the slaves then go to
    // nobody.
    victor->AddWealth(cut);
    if (country != nullptr) {
        country->AddIncome(kPlunderIncome, part);
        country->AddPopulation(kSlaveClass, slaves);
    }
}

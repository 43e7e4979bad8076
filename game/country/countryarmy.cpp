// Where a country's armies stand and its fleets lie at the start, and the
// raising of its starting army and fleet.
#include "game/country/country.h"

#include "engine/platform/log.h"
#include "game/country/territory.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/unitcounters.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunitcategory.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// The trireme's number doubles as the count of land categories, so the loops over categories below
// stop before ships. The plans array is indexed by these same numbers.
constexpr int32_t kLandCategoryCount = SUBUNIT_TRIREME; // militia to archers
constexpr int32_t kRegimentsPerArmy = 20;
constexpr int32_t kProvincesPerArmy = 7;
constexpr int32_t kShipsPerPort = 20;
constexpr int32_t kMaxPorts = 10;
// Whole distance units between the armies and between the ports.
constexpr int32_t kSpacing = 500;
// The bar an army location must beat. It lies below the isolated score, so a province without a
// land neighbour can still be chosen once nothing better is left.
constexpr int32_t kNoScore = -10000;
constexpr int32_t kIsolatedScore = -5000;
constexpr int32_t kUnownedNeighbour = 40;
constexpr int32_t kForeignNeighbour = 35;
constexpr int32_t kEnemyNeighbour = 35;
// The capital gives at most this many regiments of a category in a row.
constexpr int32_t kCapitalStreak = 5;
constexpr int32_t kResultPerRegiment = 400;

int32_t WholePart(CFixedPoint value)
{
    // The division cuts towards zero: 2999 gives 2, and -500 gives 0.
    return value.GetThousandths() / 1000;
}

bool Contains(const std::vector<int32_t>& list, int32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The distance between two provinces in thousandths of a unit.
int32_t Distance(const CProvince& from, int32_t to)
{
    return from.GetDistanceTo(to).GetThousandths();
}

// Appends to the list, until it holds the target, the owned province of the
// best score above the start (the first of equal scores), provinces listed
// already and those the score passes over (no value) aside; stops early when
// none scores above the start.
template <typename Score>
void ChooseGreedily(const CList<int32_t>& owned, std::vector<int32_t>& list, int32_t target, int32_t start,
                    Score score)
{
    // Each pass adds one province. The callers' scores read the same list, so adding a province
    // changes the scores of the next pass, and nothing may be scored once and kept.
    while (static_cast<int32_t>(list.size()) < target && !owned.IsEmpty()) {
        int32_t bestScore = start;
        int32_t best = 0;
        for (const int32_t id : owned) {
            const CProvince* province = FindProvince(id);
            if (province == nullptr || Contains(list, id))
                continue;
            if (const std::optional<int32_t> value = score(*province); value && *value > bestScore) {
                bestScore = *value;
                best = id;
            }
        }
        // Id 0 stands for no choice. This also ends the loop when the target exceeds the number of
        // provinces that can be chosen.
        if (best == 0)
            return;
        list.push_back(best);
    }
}

CArmy& MakeArmy(CCountry& country, int32_t location)
{
    auto made = std::make_unique<CArmy>(CId(CSubunit::ID_TYPE, static_cast<uint32_t>(TakeSubunitNumber())));
    made->SetName(country.GenerateUnitName(false));
    // The reference is taken before the move, because the pointer is empty once the country has
    // received the army.
    CArmy& army = *made;
    country.AddUnit(std::move(made));
    army.SetLocation(location);
    return army;
}

// Where each land category may be raised, its weight and share, and the
// regiments raised but not yet in an army.
struct SCategoryPlan
{
    // The capital comes first when it can recruit the category, which the turn-taking and the
    // filling of armies rely on.
    std::vector<const CProvince*> recruits;
    // The category's own shifted score, without what others give it; the best category is picked
    // by this and not by the weight.
    int32_t value = 0;
    bool kept = false;
    // Its own value plus the values of the categories redirected to it.
    int32_t weight = 0;
    // The part of all regiments it should supply, in thousandths: 250 is a quarter.
    CFixedPoint share;
    std::vector<std::unique_ptr<CSubunit>> raised;
};

// Where a category without a recruit province gives its weight.
int32_t RedirectOf(int32_t category, const std::array<SCategoryPlan, kLandCategoryCount>& plans)
{
    // Reads the recruit lists of other categories, so all of them must be filled before the first
    // call.
    const auto recruits = [&](int32_t target) { return !plans[static_cast<size_t>(target)].recruits.empty(); };
    if (category == SUBUNIT_WARELEPHANTS && recruits(SUBUNIT_CAVALRY))
        return SUBUNIT_CAVALRY;
    if (category == SUBUNIT_ARCHERS && recruits(SUBUNIT_HORSE_ARCHERS))
        return SUBUNIT_HORSE_ARCHERS;
    if (category == SUBUNIT_HORSE_ARCHERS && recruits(SUBUNIT_ARCHERS))
        return SUBUNIT_ARCHERS;
    if (category == SUBUNIT_HEAVY_INFANTRY)
        return SUBUNIT_MILITIA;
    return recruits(SUBUNIT_HEAVY_INFANTRY) ? SUBUNIT_HEAVY_INFANTRY : SUBUNIT_MILITIA;
}
} // namespace

void CCountry::ChooseArmyLocations(std::vector<int32_t>& list, int32_t regiments) const
{
    // The largest of the three counts: 45 regiments and 30 provinces give max(2, 4, 1), so four
    // locations.
    const int32_t target =
        std::max({regiments / kRegimentsPerArmy, m_ownedProvinces.GetCount() / kProvincesPerArmy, 1});
    const CTerritory* capitalTerritory = GetCapitalTerritory();
    const CMap* map = GetMap();
    ChooseGreedily(m_ownedProvinces, list, target, kNoScore, [&](const CProvince& province) -> std::optional<int32_t> {
        if (!province.HasPopulation())
            return std::nullopt;
        const int32_t id = province.GetId();
        const CTerritory* territory = province.GetTerritory();
        const bool linked = territory != nullptr && capitalTerritory != nullptr &&
                            (territory == capitalTerritory || territory->GetBorderCount(capitalTerritory) > 0);
        int32_t score = province.HasOwnedPort() ? 5 : 0;
        score += WholePart(province.GetSupplyLimit(m_tag));
        if (id == m_capital)
            score += 5;

        bool isolated = true;
        bool unowned = false;
        bool foreign = false;
        bool enemy = false;
        const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
        for (int32_t i = 0; place != nullptr && i < place->GetAdjacencyCount(); ++i) {
            if (place->GetAdjacency(i).kind == ADJACENCY_IMPASSABLE)
                continue;
            const CProvince* neighbour = FindProvince(place->GetNeighbourId(i));
            if (neighbour == nullptr || !neighbour->IsLand())
                continue;
            // Any land neighbour across a passable border ends the isolation, one of the country's
            // own included. Without a map or template the province stays isolated.
            isolated = false;
            const CCountryTag& owner = neighbour->GetOwner();
            if (owner.GetIndex() == 0 || owner.IsNull()) {
                unowned = true;
            } else if (owner.GetIndex() != m_tag.GetIndex()) {
                foreign = true;
                enemy = enemy || IsAtWarWith(owner);
            }
        }
        // Each kind counts once, however many neighbours are of it. An enemy is foreign too, so
        // one enemy neighbour gives 35 + 35 = 70, and an unowned one beside it makes 110.
        score += (unowned ? kUnownedNeighbour : 0) + (foreign ? kForeignNeighbour : 0) + (enemy ? kEnemyNeighbour : 0);

        // The first location has no distance to keep. The spacing figure serves here as a plain
        // bonus of 500 that draws the first army to the capital's territory or one bordering it,
        // and isolation costs nothing.
        if (list.empty())
            return score + (linked ? kSpacing : 0);
        if (isolated)
            return kIsolatedScore;
        int32_t nearest = 100000000;
        for (const int32_t chosen : list)
            nearest = std::min(nearest, Distance(province, chosen));
        // Half a point is lost for each unit the nearest chosen location lies off the spacing, on
        // either side: at 300 or at 700 units the difference is 200, so 100 points go.
        return score - std::abs((nearest - kSpacing * 1000) / 1000) / 2;
    });
}

void CCountry::ChooseNavyPorts(std::vector<int32_t>& list, int32_t ships) const
{
    // 45 ships give two ports, 10 still give one, and 300 are held to ten.
    const int32_t target = std::clamp(ships / kShipsPerPort, 1, kMaxPorts);
    const CTerritory* capitalTerritory = GetCapitalTerritory();
    const CMap* map = GetMap();
    // The bar is 0 here, so a province scoring 0 or less is never chosen, unlike with the armies.
    ChooseGreedily(m_ownedProvinces, list, target, 0, [&](const CProvince& province) -> std::optional<int32_t> {
        const int32_t id = province.GetId();
        if (province.GetController().GetIndex() != m_tag.GetIndex() || !province.HasOwnedPort() ||
            !province.HasPopulation())
            return std::nullopt;
        // The first port stays near a capital whose territory has a coast: the capital itself,
        // then a neighbour, then the same territory by distance. Elsewhere the score of 0 fails
        // the bar, so the list can stay empty and the caller must provide a port.
        if (list.empty() && capitalTerritory != nullptr && !capitalTerritory->IsLandlocked()) {
            const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
            if (id == m_capital)
                return 500;
            if (place != nullptr && place->IsNeighbour(m_capital))
                return 250;
            if (province.GetTerritory() == capitalTerritory)
                return 250 - Distance(province, m_capital) / 1000;
            return 0;
        }
        // A port closer than the spacing to even one chosen port is passed over, whatever its
        // score would be.
        const bool crowded = std::any_of(list.begin(), list.end(), [&](int32_t chosen) {
            return Distance(province, chosen) < kSpacing * 1000;
        });
        if (crowded)
            return std::nullopt;
        int32_t score = 0;
        for (const int32_t other : m_ownedProvinces) {
            const int32_t distance = other == id ? 0 : Distance(province, other);
            // Every owned province within the spacing adds the units it is short of it, the port
            // itself the full 500. With one other province 200 units away the score is 500 + 300 =
            // 800.
            if (distance < kSpacing * 1000)
                score = static_cast<int32_t>((int64_t{score} * 1000 + kSpacing * 1000 - distance) / 1000);
        }
        return score;
    });
}

// Returns 0.4 for each regiment raised by category share, so ten give 4.000. Regiments created
// afterwards to fill up an army are not in the result.
CFixedPoint CCountry::RaiseStartingArmy(bool levy, int32_t cap)
{
    if (m_controlledProvinces.IsEmpty())
        return CFixedPoint();

    // How many regiments.
    const CFixedPoint share = FixedFromThousandths(m_atWar && !levy ? 1000 : 250);
    // Counts are kept in thousandths of a regiment. A manpower of 20.000 at a quarter gives 5000,
    // and with the one added 6000, six regiments.
    int64_t count = int64_t{MultiplyFixed(m_manpower, share).GetThousandths()} + 1000;
    count = std::min<int64_t>(count, int64_t{WholePart(GetLandForceLimit())} * 1000);
    count = std::min<int64_t>(count, int64_t{cap} * 1000);
    // The minimum comes after both limits, so a force limit or cap of zero still leaves one
    // regiment.
    count = std::max<int64_t>(count, 1000);
    std::vector<int32_t> locations;
    ChooseArmyLocations(locations, static_cast<int32_t>(count / 1000));
    // Every location needs a regiment, so this may lift the count above the cap again: a cap of 3
    // with five locations gives five.
    count = std::max<int64_t>(count, static_cast<int64_t>(locations.size()) * 1000);
    const CFixedPoint regiments = FixedFromThousandths(count);

    // Where each category is raised; a category the country has no type
    // of is raised nowhere.
    std::array<SCategoryPlan, kLandCategoryCount> plans;
    const CProvince* capital = GetCapitalProvince();
    for (int32_t category = 0; category < kLandCategoryCount; ++category) {
        std::vector<const CProvince*>& recruits = plans[static_cast<size_t>(category)].recruits;
        // The empty recruit list left here keeps the later steps from using the missing type, as
        // they pass over categories without recruits.
        if (GetSubunitType(category) == nullptr)
            continue;
        if (capital != nullptr && capital->CanRecruitUnitType(category))
            recruits.push_back(capital);
        for (const int32_t id : m_coreProvinces)
            if (const CProvince* province = FindProvince(id);
                province != nullptr && id != m_capital && province->CanRecruitUnitType(category))
                recruits.push_back(province);
        // Owned provinces that are not cores are a last resort, used only when neither the capital
        // nor a core can recruit the category.
        if (!recruits.empty())
            continue;
        for (const int32_t id : m_ownedProvinces)
            if (const CProvince* province = FindProvince(id); province != nullptr && id != m_capital &&
                                                               !m_coreProvinces.Contains(id) &&
                                                               province->CanRecruitUnitType(category))
                recruits.push_back(province);
    }

    // Their weights: a category that cannot be raised gives its own away.
    int32_t low = 0;
    // The lowest score is at most 0, so only negative scores shift the rest: -2000 and 500 become
    // 0 and 2500, while 300 and 500 stay as they are.
    std::array<int32_t, kLandCategoryCount> scores{};
    for (int32_t category = 0; category < kLandCategoryCount; ++category) {
        scores[static_cast<size_t>(category)] = GetUnitCategoryScore(category).GetThousandths();
        low = std::min(low, scores[static_cast<size_t>(category)]);
    }
    int64_t total = 0;
    int32_t best = -1;
    for (int32_t category = 0; category < kLandCategoryCount; ++category) {
        SCategoryPlan& plan = plans[static_cast<size_t>(category)];
        int32_t value = scores[static_cast<size_t>(category)] - low;
        if (!plan.recruits.empty()) {
            // A category that can be raised keeps at least a value of 1, so one can always be
            // picked as best if any has recruits.
            value = value == 0 ? 1 : value;
            plan.weight += value;
            plan.kept = true;
            plan.value = value;
            if (value > 0 && (best < 0 || value > plans[static_cast<size_t>(best)].value))
                best = category;
        } else {
            plans[static_cast<size_t>(RedirectOf(category, plans))].weight += value;
        }
        total += value;
    }
    // Nothing can be raised anywhere, so the country gets no army; no unit has been made up to
    // here.
    if (best < 0)
        return CFixedPoint();
    // A weight of 3000 in a total of 8000 gives a share of 375. A levy ignores the weights and
    // asks for militia alone.
    for (int32_t category = 0; category < kLandCategoryCount; ++category) {
        SCategoryPlan& plan = plans[static_cast<size_t>(category)];
        if (levy)
            plan.share = FixedFromThousandths(category == SUBUNIT_MILITIA ? 1000 : 0);
        else if (total == 0)
            plan.share = FixedFromThousandths(167);
        else
            plan.share = FixedFromThousandths(int64_t{plan.weight} * 1000 / total);
    }

    // The regiments, along the recruit provinces in turn.
    int32_t result = 0;
    for (int32_t category = 0; category < kLandCategoryCount; ++category) {
        SCategoryPlan& plan = plans[static_cast<size_t>(category)];
        const CSubunitType* type = GetSubunitType(category);
        if (plan.recruits.empty())
            continue;
        size_t next = 0;
        int32_t streak = 0;
        // Fractions are dropped: a share of 375 of ten regiments is 3.75, so three are raised. The
        // armies make up such shortfalls below.
        for (int32_t left = WholePart(MultiplyFixed(plan.share, regiments)); left > 0; --left) {
            const CProvince& province = *plan.recruits[next];
            plan.raised.push_back(CreateSubunit(province, *type, levy));
            result += kResultPerRegiment;
            // The capital keeps its turn until it has given five, the others give one each. With
            // two more provinces the order is five, one, one, then the capital again.
            if (province.GetId() == m_capital && ++streak < kCapitalStreak)
                continue;
            streak = 0;
            next = (next + 1) % plan.recruits.size();
        }
    }

    // The armies, one per location.
    const CFixedPoint perArmy = DivideFixed(regiments, FixedFromThousandths(int64_t{static_cast<int32_t>(locations.size())} * 1000));
    // Ten regiments over three locations make armies of three; the tenth is left for the first
    // army.
    const int32_t size = std::max(WholePart(perArmy), 1);
    // The caller must have checked that the plan still has a regiment raised, since the front of
    // the list is taken unseen.
    const auto takeFirst = [](CArmy& army, SCategoryPlan& plan) {
        army.AddSubunit(std::move(plan.raised.front()));
        plan.raised.erase(plan.raised.begin());
    };
    SCategoryPlan& bestPlan = plans[static_cast<size_t>(best)];
    const CSubunitType& bestType = *GetSubunitType(best);
    for (const int32_t location : locations) {
        CArmy& army = MakeArmy(*this, location);
        for (SCategoryPlan& plan : plans) {
            if (army.GetSubunitCount() >= size)
                break;
            if (army.GetSubunitCount() < WholePart(MultiplyFixed(plan.share, perArmy)) && !plan.raised.empty())
                takeFirst(army, plan);
        }
        // Goes round the categories, one regiment each, until the army is full or a whole round
        // moves nothing.
        for (bool moved = true; moved && army.GetSubunitCount() < size;) {
            moved = false;
            for (SCategoryPlan& plan : plans)
                if (!plan.raised.empty() && army.GetSubunitCount() < size) {
                    takeFirst(army, plan);
                    moved = true;
                }
        }
        // The raised regiments have run out, so new ones of the best category bring the army to
        // its size. That category has a recruit province, or the method would have returned
        // earlier.
        while (army.GetSubunitCount() < size)
            army.AddSubunit(CreateSubunit(*bestPlan.recruits.front(), bestType, levy));
    }

    // What is left joins the first army; without one (no location was
    // found) one is made at the first province that raised the best
    // category.
    CUnit* first = nullptr;
    // This may be an army the country had before the call, as the whole unit list is searched.
    for (CUnit* unit : m_units)
        if (unit->IsArmy()) {
            first = unit;
            break;
        }
    for (SCategoryPlan& plan : plans)
        for (auto& regiment : plan.raised) {
            if (first == nullptr)
                first = &MakeArmy(*this, bestPlan.recruits.front()->GetId());
            first->AddSubunit(std::move(regiment));
        }
    m_regimentNames.clear();
    return CFixedPoint::FromThousandths(result);
}

void CCountry::RaiseStartingFleet()
{
    const CTerritory* territory = GetCapitalTerritory();
    const CProvince* main = territory != nullptr ? FindProvince(territory->GetMainProvince()) : nullptr;
    const CProvince* capital = GetCapitalProvince();
    if (main == nullptr || !main->HasOwnedPort() || !CanBuildShips() || capital == nullptr)
        return;
    // One ship for every ten of maximum manpower: 45.000 gives 4500 thousandths, and the loop
    // below builds the four whole ones.
    int64_t ships = DivideFixed(m_maxManpower, FixedFromThousandths(10000)).GetThousandths();
    if (m_tag.GetLetters() == "CAR")
        ships *= 2;
    ships = std::min<int64_t>(ships, int64_t{WholePart(GetNavalForceLimit())} * 1000);
    // Applied after the force limit, so a limit of zero still gives one ship.
    ships = std::max<int64_t>(ships, 1000);
    std::vector<int32_t> ports;
    ChooseNavyPorts(ports, static_cast<int32_t>(ships / 1000));
    if (ports.empty())
        ports.push_back(main->GetId());
    size_t next = 0;
    for (int64_t ship = 0; ship < ships / 1000; ++ship) {
        const CSubunitType* trireme = GetSubunitType(SUBUNIT_TRIREME);
        if (trireme == nullptr)
            continue;
        // The ships go round the ports in turn, so with three ports and seven ships the first port
        // gets three and the others two.
        const int32_t port = ports[next];
        next = (next + 1) % ports.size();
        CUnit* navy = nullptr;
        // A navy already lying in the port takes the ship. A new one is made only when a ship
        // needs it, so no navy is created empty.
        for (CUnit* unit : m_units)
            if (unit->IsNavy() && unit->GetLocation() == port) {
                navy = unit;
                break;
            }
        if (navy == nullptr) {
            auto made = std::make_unique<CNavy>(CId(CSubunit::ID_TYPE, static_cast<uint32_t>(TakeSubunitNumber())));
            made->SetName(GenerateUnitName(true));
            navy = made.get();
            AddUnit(std::move(made));
            navy->SetLocation(port);
        }
        auto vessel = std::make_unique<CShip>(CId(CSubunit::ID_TYPE, static_cast<uint32_t>(TakeSubunitNumber())));
        vessel->SetName(GenerateRegimentName(*trireme, *capital, false));
        vessel->SetType(trireme);
        // Name and home come from the capital, whichever port the ship lies in.
        vessel->SetHome(capital->GetId());
        vessel->SetMorale(GetNavalMorale());
        navy->AddSubunit(std::move(vessel));
    }
}

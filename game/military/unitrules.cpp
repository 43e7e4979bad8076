// Units in provinces and the rules their movement, battles and supply ask:
// speed and step costs, entry, opponents, sieges, retreat, attrition rates,
// reinforcement and repair, the application of attrition, the path search's
// view of a unit, and the deletion of units.
#include "game/military/unitrules.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/map/provincetemplate.h"
#include "game/military/combatmanager.h"
#include "game/military/combatrules.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <array>

namespace
{
// Trace number of the attrition draw.
constexpr int32_t TAG_ATTRITION = 29;

// Both factors and the result are thousandths, so the raw product carries the scale twice and one
// factor is divided out again. The division drops the remainder toward zero: Mul(5000, 10) is 50,
// while Mul(50, 10) is 0.
int64_t Mul(int64_t a, int64_t b)
{
    return a * b / 1000;
}
// The dividend is scaled up before the division so that the quotient stays in thousandths:
// Div(5000, 2000) is 2500. A zero divisor gives -1, that is -0.001, instead of trapping.
int64_t Div(int64_t a, int64_t b)
{
    return b != 0 ? a * 1000 / b : -1;
}

// The text of the key with one variable.
std::string TextWith(const char* key, const char* variable, const std::string& value)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable(variable, value);
    return text.GetString(GetSettings().GetTextFormat());
}

// Thousandths as the traces write them: "1.250", "-0.050".
std::string FixedText(int64_t thousandths)
{
    const int64_t whole = thousandths / 1000;
    // The remainder takes the sign of the dividend, so it is turned positive before it is written
    // as digits. For -50 the whole part is 0 and shows no sign, which is why the return adds the
    // minus itself; "50" is then padded to "050".
    const int64_t rest = thousandths < 0 ? -(thousandths % 1000) : thousandths % 1000;
    std::string digits = std::to_string(rest);
    return (thousandths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." +
           std::string(3 - digits.size(), '0') + digits;
}

// Null when no map is loaded as well as when the map gives no template, so callers have one check
// to make for both.
const CProvinceTemplate* TemplateOf(int32_t id)
{
    const CMap* map = GetMap();
    return map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
}

// A missing country or an invalid tag counts as peace, which lets callers pass the controller of
// an unheld province without testing it first.
bool AtWar(const CCountry* country, const CCountryTag& other)
{
    return country != nullptr && other.IsValid() && country->IsAtWarWith(other);
}

// Some neighbour of the sea zone, over any border but an impassable one, is
// owned or controlled by the country.
bool IsHomeWaters(const CProvince& seaZone, const CCountryTag& owner)
{
    const CProvinceTemplate* place = TemplateOf(seaZone.GetId());
    if (place == nullptr)
        return false;
    for (const CAdjacency& adjacency : place->GetAdjacencies()) {
        if (adjacency.kind == ADJACENCY_IMPASSABLE)
            continue;
        const CProvince* neighbour = FindProvince(adjacency.neighbour);
        if (neighbour != nullptr && (neighbour->IsOwnedBy(owner) || neighbour->GetController() == owner))
            return true;
    }
    return false;
}
} // namespace

// Unlike IsHomeWaters, this looks at the neighbours over every kind of border and asks only
// whether one of them is land, whoever holds it.
bool IsCoastalSea(const CProvince& province)
{
    if (province.IsLand())
        return false;
    const CProvinceTemplate* place = TemplateOf(province.GetId());
    if (place == nullptr)
        return false;
    return std::any_of(place->GetAdjacencies().begin(), place->GetAdjacencies().end(), [](const CAdjacency& adjacency) {
        const CProvince* neighbour = FindProvince(adjacency.neighbour);
        return neighbour != nullptr && neighbour->IsLand();
    });
}

// Only a sea crossing that names the province it passes through can be blocked; a through of 0
// means there is nothing to guard it. A unit whose owner has no country is never stopped.
bool IsCrossingBlocked(const CUnit& unit, const CAdjacency& adjacency)
{
    if (adjacency.kind != ADJACENCY_SEA || adjacency.through == 0)
        return false;
    const CProvince* strait = FindProvince(adjacency.through);
    const CCountry* owner = CountryOf(unit.GetOwner());
    if (strait == nullptr || owner == nullptr)
        return false;
    // One hostile navy is enough, but it must have ships left and be free to act: a fleet that is
    // fighting or retreating does not close the strait.
    return std::any_of(strait->GetUnits().begin(), strait->GetUnits().end(), [&](const CUnit* present) {
        return present->IsNavy() && present->GetSubunitCount() > 0 && !present->IsRetreating() &&
               !present->IsInCombat() && owner->IsAtWarWith(present->GetOwner());
    });
}

// Walks the units of every country instead of the province's own list, so the cost grows with all
// units in the game. The result is ordered by country index, then by each country's unit order,
// and the pointers stay owned elsewhere.
std::vector<CUnit*> FindUnitsIn(int32_t provinceId)
{
    std::vector<CUnit*> units;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        if (const CCountry* country = countries.GetCountry(index))
            for (CUnit* unit : country->GetUnits())
                if (unit->GetLocation() == provinceId)
                    units.push_back(unit);
    return units;
}

void MarchAllUnits()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        const CList<CUnit*>& units = countries.GetCountry(index)->GetUnits();
        // An arrival may hand units over: walk a copy.
        for (CUnit* unit : std::vector<CUnit*>(units.begin(), units.end())) {
            if (unit->GetMovement().empty())
                continue;
            // The path is copied before ClearMovement empties the unit's own. With a path of 5, 8,
            // 9 the unit ends in 5 and keeps 8, 9 as its movement.
            const std::vector<int32_t> path = unit->GetMovement();
            CList<int32_t> rest;
            for (size_t i = 1; i < path.size(); ++i)
                rest.PushBack(path[i]);
            // The remaining path and the new location are both set before UnitArrived is called,
            // so the combat manager sees the unit where it now stands and with the steps it still
            // has to go.
            unit->ClearMovement();
            unit->AddMovement(rest);
            unit->SetLocation(path.front());
            if (CProvince* province = FindProvince(path.front()))
                CCombatManager::GetInstance().UnitArrived(*unit, *province);
        }
    }
}

void DeleteUnit(CUnit& unit)
{
    CGameState::DeleteUnit(&unit);
}

void DeleteUnitNext(CUnit& unit)
{
    CGameState::DeleteUnitNext(unit);
}

// Only the upper side is bounded, and the check comes before the narrowing cast so that a huge
// 64-bit count cannot wrap into a small one. A cut is logged with what was raised and where.
int32_t BoundRaisedCount(int64_t count, const char* what, const std::string& where)
{
    if (count <= MAX_RAISED_REGIMENTS)
        return static_cast<int32_t>(count);
    TARN_LOG(LOG_ERROR) << count << " " << what << " " << where << " cut to " << MAX_RAISED_REGIMENTS << std::endl;
    return MAX_RAISED_REGIMENTS;
}

void DeleteScheduledUnits()
{
    CGameState::DeletePendingUnits();
}

bool CUnitPathView::IsNavy() const
{
    return m_unit.IsNavy();
}

// The call goes to the army's or the navy's own rule, so a path search obeys the same entry
// conditions as the unit itself.
bool CUnitPathView::CanEnter(const CProvince& province) const
{
    return m_unit.CanEnter(province);
}

int64_t CUnitPathView::GetTotalStrength() const
{
    return m_unit.GetTotalStrength().GetThousandths();
}

// --- Speed and costs ---

CFixedPoint CUnit::GetSpeed() const
{
    // A navy has one flat speed. An army starts from the base define and is slowed to the lowest
    // define among the listed categories it contains; a category whose define is higher than the
    // base changes nothing. With a base of 0.500 and militia at 0.400, a single militia regiment
    // brings the whole army to 0.400.
    const CDefines& defines = GetDefines();
    if (IsNavy())
        return defines.GetMilitary(20);
    int32_t speed = defines.GetMilitary(16).GetThousandths();
    static constexpr std::array<std::pair<int32_t, int32_t>, 5> slower = {{{SUBUNIT_MILITIA, 14},
                                                                          {SUBUNIT_ARCHERS, 18},
                                                                          {SUBUNIT_HEAVY_INFANTRY, 15},
                                                                          {SUBUNIT_WARELEPHANTS, 19},
                                                                          {SUBUNIT_HORSE_ARCHERS, 17}}};
    // Each category's strength as GetStrengthOfCategory gives it, summed in
    // one pass over the subunits.
    std::array<int64_t, SUBUNIT_CATEGORY_COUNT> strengths{};
    // Categories outside the table are skipped because the value is used directly as an array
    // index.
    for (const auto& held : m_subunits)
        if (const int32_t category = held->GetCategory(); category >= 0 && category < SUBUNIT_CATEGORY_COUNT)
            strengths[static_cast<size_t>(category)] += held->GetStrength().GetThousandths();
    // A category counts only while its summed strength is above zero, so regiments worn down to
    // nothing no longer slow the army.
    for (const auto& [category, define] : slower)
        if (FixedFromThousandths(strengths[static_cast<size_t>(category)]).GetThousandths() > 0)
            speed = std::min(speed, defines.GetMilitary(define).GetThousandths());
    return CFixedPoint::FromThousandths(speed);
}

// Without a next province, or when it does not border the present one, the index is -1 and
// GetStepCostTo answers with its default of 1.000.
CFixedPoint CUnit::GetStepCost() const
{
    const CProvince* next = GetNextProvince();
    const CProvinceTemplate* place = TemplateOf(m_location);
    return GetStepCostTo(next, place != nullptr && next != nullptr ? place->FindNeighbourIndex(next->GetId()) : -1);
}

// The index is the position of next among the neighbours of the unit's present province. A
// negative index returns before next is read, so next may be null only together with a negative
// index.
CFixedPoint CUnit::GetStepCostTo(const CProvince* next, int32_t index) const
{
    const CProvince* here = GetLocationProvince();
    if (here == nullptr || index < 0)
        return CFixedPoint::FromThousandths(1000);
    int64_t cost = here->GetMovementCost(index);
    // An army that boards or lands pays a fraction of the border's cost: a fifth, or a third when
    // it is at war with the controller of the destination. A cost of 15.000 becomes 3.000 in peace
    // and 5.000 against an enemy shore.
    if (IsArmy() && here->IsLand() != next->IsLand())
        cost = cost / (AtWar(GetOwnerCountry(), next->GetController()) ? 3 : 5);
    return FixedFromThousandths(cost);
}

// An estimate, not a sum: the cost of the first step is multiplied by the number of steps, so four
// steps behind a first border of 2.500 give 10.000. The reduction for boarding and landing is not
// applied; GetRouteCost adds up each border instead.
CFixedPoint CUnit::GetPathCost() const
{
    const CProvince* here = GetLocationProvince();
    const CProvinceTemplate* place = TemplateOf(m_location);
    if (here == nullptr || place == nullptr || m_path.empty())
        return CFixedPoint();
    const int32_t index = place->FindNeighbourIndex(m_path.front());
    if (index < 0)
        return CFixedPoint();
    return FixedFromThousandths(static_cast<int64_t>(m_path.size()) * here->GetMovementCost(index));
}

// Runs a fresh path search for this unit and leaves its movement untouched. No route gives 0, and
// so does a route that costs less than 1.000, so 0 alone does not tell the two apart.
int32_t CUnit::GetRouteCost(const CProvince& start, const CProvince& goal) const
{
    CPathFinder finder;
    CList<int32_t> path;
    if (!finder.FindPath(CUnitPathView(*this), start, goal, path))
        return 0;
    int64_t sum = 0;
    const CProvince* from = &start;
    for (const int32_t id : path) {
        const CProvinceTemplate* place = TemplateOf(from->GetId());
        const int32_t index = place != nullptr ? place->FindNeighbourIndex(id) : -1;
        // Each step is charged by the province being left, and a step without a known border
        // counts as 1.000.
        sum += index >= 0 ? from->GetMovementCost(index) : 1000;
        from = FindProvince(id);
        if (from == nullptr)
            break;
    }
    // The fraction is dropped only once, at the end: steps of 2.500 and 1.400 add up to 3900 and
    // return 3.
    return static_cast<int32_t>(sum / 1000);
}

// Covers the next step only, not the whole path. The days are rounded up, since a started day must
// be finished: 2.500 left at speed 1.000 is (2500 + 999) / 1000 = 3 days. Progress beyond the
// cost, or a speed of zero, gives today.
CDate CUnit::GetArrivalDate() const
{
    const int64_t speed = GetSpeed().GetThousandths();
    const int64_t left = std::max<int64_t>(GetStepCost().GetThousandths() - m_progress.GetThousandths(), 0);
    const int64_t days = speed > 0 ? (left + speed - 1) / speed : 0;
    return DaysFromToday(static_cast<int32_t>(days));
}

// --- Entry ---

bool CArmy::CanEnter(const CProvince& province) const
{
    // The tests run from the narrowest to the most general. An army bound to a region may enter
    // only land of that region, and only while its country has a governor there, so it is refused
    // at sea before any fleet is looked for.
    const CCountry* country = GetOwnerCountry();
    if (HasRegion()) {
        if (!province.IsLand() || country == nullptr || country->GetGovernorId(GetRegion()).IsNull())
            return false;
        const auto& regions = province.GetRegions();
        if (std::none_of(regions.begin(), regions.end(),
                         [&](const CRegion* region) { return region != nullptr && region->GetName() == GetRegion(); }))
            return false;
    }
    // At sea the answer depends entirely on a navy already present that can carry this army; the
    // country's right to enter is not asked.
    if (!province.IsLand()) {
        const auto& units = province.GetUnits();
        return std::any_of(units.begin(), units.end(), [&](const CUnit* present) {
            const CNavy* navy = present->AsNavy();
            return navy != nullptr && navy->CanCarry(*this);
        });
    }
    // An expelled army may keep walking through the lands of the owner in whose province it
    // stands, even where its country has no right to enter; this is its way out.
    if (IsExpelled())
        if (const CProvince* here = GetLocationProvince(); here != nullptr && here->GetOwner() == province.GetOwner())
            return true;
    return country == nullptr || country->CanEnterProvince(province);
}

bool CNavy::CanEnter(const CProvince& province) const
{
    // A port must exist and its controller must not be an enemy. A port under foreign control also
    // needs access, while the owner's own port skips that test. The country's general right of
    // entry is then asked for land and sea alike.
    const CCountry* country = GetOwnerCountry();
    if (province.IsLand()) {
        if (!province.HasOwnedPort() || AtWar(country, province.GetController()))
            return false;
        if (country != nullptr && !(province.GetController() == GetOwner()) &&
            !country->HasAccessTo(province.GetController(), true))
            return false;
    }
    return country == nullptr || country->CanEnterProvince(province);
}

// Adds one rule to CanEnter: an army at sea can only land in a province that borders its sea zone.
// For other moves adjacency is not tested here.
bool CUnit::CanMoveTo(const CProvince& province) const
{
    if (!CanEnter(province))
        return false;
    const CProvince* here = GetLocationProvince();
    if (IsArmy() && here != nullptr && !here->IsLand() && province.IsLand()) {
        const CProvinceTemplate* place = TemplateOf(m_location);
        return place != nullptr && place->IsNeighbour(province.GetId());
    }
    return true;
}

// --- Battles and sieges ---

bool CUnit::IsValidOpponent(const CUnit& other) const
{
    if (IsExpelled() || other.IsExpelled() || &other == this || GetOwner() == other.GetOwner())
        return false;
    // Two units in different battles cannot meet, but a unit that is fighting and one that is free
    // still can.
    if (IsInCombat() && other.IsInCombat() && GetCombat() != other.GetCombat())
        return false;
    if (IsRetreating() || other.IsRetreating() || IsArmy() != other.IsArmy())
        return false;
    // Armies fight on land and navies at sea, so an embarked army or a fleet in port has no
    // opponents. Only this unit's province is examined; the two locations are not compared.
    const CProvince* here = GetLocationProvince();
    if (here == nullptr || here->IsLand() != IsArmy())
        return false;
    return AtWar(GetOwnerCountry(), other.GetOwner());
}

bool CUnit::CanSiege() const
{
    if (IsMoving() || IsRetreating())
        return false;
    // The strength must exceed 0.001, so a unit with exactly that much left cannot siege. The
    // refusal is written to the trace only when synchronisation tracing is on.
    if (GetTotalStrength().GetThousandths() > 1)
        return true;
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "GetTotalStrength() " << FixedText(GetTotalStrength().GetThousandths()) << " < CFixedPoint(0.001f) 0.001\n";
    return false;
}

// A retreating unit is already leaving, so it always may. In battle the combat decides for the
// owner's side, and outside battle the unit only needs to have a subunit left.
bool CUnit::CanDisengage() const
{
    if (IsRetreating())
        return true;
    if (IsInCombat()) {
        const CCombat* battle = GetCombat();
        return battle == nullptr || battle->CanRetreat(GetOwner());
    }
    return !m_subunits.empty();
}

void CUnit::RemoveBrokenSubunits(bool keepBrokenRegiments)
{
    // The flag spares armies only; a navy loses its broken ships whatever is passed.
    if (IsArmy() && keepBrokenRegiments)
        return;
    // The broken ones are collected first because RemoveSubunit changes m_subunits, which must not
    // happen while the loop walks it.
    std::vector<const CSubunit*> broken;
    for (const auto& held : m_subunits)
        if (!held->CanFight())
            broken.push_back(held.get());
    for (const CSubunit* subunit : broken)
        RemoveSubunit(*subunit);
}

// --- Living off the land ---

bool CUnit::HasFriendlySupply() const
{
    // Any owned province whose controller is not an enemy feeds the unit, neutral ones included.
    // Sea zones and wilderness without an owner fail, as do expelled units and barbarians wherever
    // they stand.
    const CProvince* here = GetLocationProvince();
    const CCountry* country = GetOwnerCountry();
    if (IsExpelled() || here == nullptr || !here->HasOwner() || GetOwner().IsBarbarian() || country == nullptr)
        return false;
    if (!AtWar(country, here->GetController()))
        return true;
    const CProvinceTemplate* place = TemplateOf(m_location);
    if (place == nullptr)
        return false;
    // On enemy-held ground, supply still arrives if a bordering province has an owner, is not held
    // by an enemy and is open to the country.
    for (const CAdjacency& adjacency : place->GetAdjacencies()) {
        const CProvince* neighbour = FindProvince(adjacency.neighbour);
        if (neighbour != nullptr && neighbour->HasOwner() && !AtWar(country, neighbour->GetController()) &&
            country->CanEnterProvince(*neighbour))
            return true;
    }
    return false;
}

bool CUnit::CanLoot() const
{
    // The war is checked against the province's owner, not its controller, so enemy land can be
    // looted even after it has been occupied.
    const CArmy* army = AsArmy();
    const CProvince* here = GetLocationProvince();
    if (army == nullptr || army->IsEmbarked() || here == nullptr || !here->IsLand() || here->IsLooted())
        return false;
    return here->HasOwner() && !(here->GetOwner() == GetOwner()) && AtWar(GetOwnerCountry(), here->GetOwner());
}

void CUnit::Loot()
{
    CProvince* here = GetLocationProvince();
    if (here == nullptr)
        return;
    const CFixedPoint amount = here->GetBaseTax();
    // The commander is handed out as const, so he is looked up again by id to be changed. Without
    // a commander the tax goes to nobody, yet the province is still marked, which makes CanLoot
    // refuse it from then on.
    if (const CCharacter* commander = GetCommander())
        if (CCharacter* character = FindObjectById<CCharacter>(commander->GetId()))
            character->AddWealth(amount);
    here->SetLooted();
}

// --- Retreat ---

CProvince* CUnit::FindRetreatProvince() const
{
    // Scores every enterable neighbour and keeps the highest, with the shorter distance breaking a
    // tie. Null means the unit has nowhere to go; rebels get it at once. Scores are thousandths,
    // and only their order matters.
    const CCountry* country = GetOwnerCountry();
    const CProvince* here = GetLocationProvince();
    const CProvinceTemplate* place = TemplateOf(m_location);
    if (GetOwner().IsRebel() || here == nullptr || place == nullptr)
        return nullptr;
    CProvince* best = nullptr;
    int64_t bestScore = 10; // a score of 0.010 or less is never taken
    int64_t bestDistance = 0;
    for (const CAdjacency& adjacency : place->GetAdjacencies()) {
        CProvince* candidate = FindProvince(adjacency.neighbour);
        if (candidate == nullptr || !CanEnter(*candidate) || IsCrossingBlocked(*this, adjacency))
            continue;
        int64_t score = 0;
        if (!candidate->IsLand()) {
            score = 3000;
        } else {
            // From the sea, land is a refuge only if its port opens onto this very sea zone; a
            // coast without such a port is passed over, for armies and navies alike.
            if (!here->IsLand()) {
                const CProvinceTemplate* land = TemplateOf(candidate->GetId());
                if (land == nullptr || land->GetPortSeaZone() != m_location)
                    continue;
            }
            // Enemy subunits and the hostile garrison are added up in whole units, so a garrison
            // of 2.500 counts as 2. A garrison under siege is left out.
            int64_t enemies = 0;
            for (const CUnit* present : candidate->GetUnits())
                if (AtWar(country, present->GetOwner()))
                    enemies += present->GetSubunitCount();
            if (AtWar(country, candidate->GetController()) && !candidate->HasSiege())
                enemies += candidate->GetGarrison().GetThousandths() / 1000;
            const CCountryTag& owner = candidate->GetOwner();
            const CCountryTag& controller = candidate->GetController();
            // Enemies shrink the score with their number: one gives 1000 / 2 = 500, three give
            // 250, and from nineteen on it stays at 50. For all but barbarians this is below every
            // enemy-free province, whose lowest score is 1000. The first matching case decides and
            // control ranks above ownership: the unit's own land held by an ally scores 12000, not
            // 8000.
            if (enemies != 0)
                score = std::max<int64_t>(Div(1000, (enemies + 1) * 1000), 50);
            else if (GetOwner().IsBarbarian())
                score = controller == GetOwner() ? 20000
                        : candidate->HasSiege() && candidate->GetSiege()->GetBesieger().IsBarbarian() ? 10000
                        : !candidate->HasOwner()                                                    ? 2000
                                                                                                    : 100;
            else if (!candidate->HasOwner())
                score = 1000;
            else if (owner == GetOwner() && controller == GetOwner())
                score = 16000;
            else if (controller == GetOwner())
                score = 14000;
            else if (country != nullptr && controller.IsValid() && country->HasAllianceWith(controller))
                score = 12000;
            else if (owner == GetOwner())
                score = 8000;
            else if (country != nullptr && country->HasAllianceWith(owner))
                score = 6000;
            else
                score = 2000;
        }
        const int64_t distance = here->GetDistanceTo(candidate->GetId()).GetThousandths();
        if (score > bestScore || (best != nullptr && score == bestScore && distance < bestDistance)) {
            best = candidate;
            bestScore = score;
            bestDistance = distance;
        }
    }
    return best;
}

// --- Attrition ---

CFixedPoint CArmy::GetAttritionRate() const
{
    // Attrition is all or nothing: once the weight exceeds the supply limit, the province's full
    // maximum applies, however small the excess. Armies of AI countries suffer none while
    // embarked.
    if (IsAIControlled(GetOwner()) && IsEmbarked())
        return CFixedPoint();
    const CProvince* here = GetLocationProvince();
    if (here == nullptr)
        return CFixedPoint();
    // Every owner's armies there weigh, in 64 bits: a province's sum is kept
    // as its armies change, not walked for each army.
    int64_t weight = here->GetArmyStrength();
    // Only this army's commander lightens the load, though the weight covers all armies present,
    // so two armies in one province can fare differently.
    if (const CCharacter* commander = GetCommander())
        weight -= int64_t{commander->GetEffectiveAttribute(ATTRIBUTE_MARTIAL)} * 1000;
    weight += here->GetAttrition(GetOwner()).GetThousandths();
    // The limit is cut to whole units. Strength 12.000 less martial 3 plus attrition 2.000 weighs
    // 11.000; a limit of 10.700 counts as 10.000 and is exceeded, while a weight equal to the
    // limit costs nothing.
    const int64_t limit = here->GetSupplyLimit(GetOwner()).GetThousandths() / 1000 * 1000;
    return weight > limit ? FixedFromThousandths(int64_t{here->GetMaxAttrition()} * 1000) : CFixedPoint();
}

CFixedPoint CNavy::GetAttritionRate() const
{
    const CProvince* here = GetLocationProvince();
    if (IsAIControlled(GetOwner()) || here == nullptr || here->IsLand() || IsHomeWaters(*here, GetOwner()))
        return CFixedPoint();
    // One percent at base and two more for each step of m_atSea: a value of 3 gives 7.000.
    // GetAttritionText spells out the same sum and has to change with it.
    return FixedFromThousandths(std::max<int64_t>(1000 + 2000 * int64_t{m_atSea}, 0));
}

void CUnit::ApplyAttrition()
{
    // The draw is taken before any early return, so each call uses exactly one random number
    // whether or not the unit suffers. Moving it below the checks would shift the sequence for
    // everything drawn later.
    const int32_t draw = Random(TAG_ATTRITION);
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << m_owner.GetLetters() << " " << (IsArmy() ? "Army" : "Navy") << " "
                             << GetId().GetNumber() << " in " << m_location << " "
                             << (IsArmy() ? FixedText(GetTotalStrength().GetThousandths()) : std::to_string(GetSubunitCount())) << "\n";
    if (IsInCombat() || GetOwner().IsPirate())
        return;
    int64_t rate = GetAttritionRate().GetThousandths();
    // Without friendly supply the army loots if it can, and that halves the rate: 5.000 becomes
    // 2.500. Since Loot marks the province, the relief comes once until the mark is lifted.
    if (!HasFriendlySupply() && CanLoot()) {
        Loot();
        rate = Div(rate, 2000);
    }
    // The rate is a percentage of a full subunit of 1.000, not of its present strength: 5.000
    // takes 0.050 from each one hit. A rate below 0.100 rounds to no loss at all.
    const int64_t loss = Mul(rate, 10);
    if (IsSyncTraceEnabled())
        TARN_LOG(LOG_RANDOM) << "Attrition factor " << FixedText(rate) << "\n";
    if (loss <= 0)
        return;
    bool mercenaryLost = false;
    int32_t sunk = 0;
    // The loop walks a copy of the pointers because RemoveSubunit changes m_subunits along the
    // way.
    for (CSubunit* subunit : [this] {
             std::vector<CSubunit*> walk;
             for (const auto& held : m_subunits)
                 walk.push_back(held.get());
             return walk;
         }()) {
        // Every regiment takes the loss without a roll. One that reaches zero stays in the army,
        // where Reinforce can refill it; a mercenary is removed, as Reinforce passes mercenaries
        // over.
        if (subunit->IsRegiment()) {
            subunit->SetStrength(ClampedFixedFromThousandths(std::max<int64_t>(subunit->GetStrength().GetThousandths() - loss, 0)));
            if (subunit->IsMercenary() && subunit->GetStrength().GetThousandths() == 0) {
                RemoveSubunit(*subunit);
                mercenaryLost = true;
            }
            continue;
        }
        // A ship is hit when its digit from 0 to 9 is below the whole part of the rate: at 7.000
        // the digits 0 to 6 lose 0.070, and from 10.000 on every ship is hit. The digit comes from
        // the ship's id and the unit's single draw, so no further random numbers are used.
        const int64_t chance = rate / 1000;
        const uint32_t digit = static_cast<uint32_t>(subunit->GetId().GetNumber() * static_cast<uint32_t>(draw)) % 10;
        if (IsSyncTraceEnabled())
            TARN_LOG(LOG_RANDOM) << "Chance to attrition remove " << chance << " Attr compare " << digit << "\n";
        if (digit >= chance)
            continue;
        subunit->SetStrength(ClampedFixedFromThousandths(std::max<int64_t>(subunit->GetStrength().GetThousandths() - loss, 0)));
        if (subunit->GetStrength().GetThousandths() < 10) {
            if (IsSyncTraceEnabled())
                TARN_LOG(LOG_RANDOM) << "Attrition removed unit " << subunit->GetId().GetNumber() << "\n";
            // The owner and the id are read before RemoveSubunit, after which the pointer must not
            // be used.
            if (IsPlayerCountry(subunit->GetOwnerTag()))
                ++sunk;
            RemoveSubunit(*subunit);
        }
    }
    // One message reports the total, however many ships went down in this pass.
    if (sunk > 0) {
        const CCountryTag player = combatrules::GetLocalPlayer();
        const CProvince* here = GetLocationProvince();
        CTextVariables variables = combatrules::GetPlayerVariables();
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_ADM"));
        variables.Add("PROV", here != nullptr ? here->GetName() : std::string());
        variables.Add("NUMBER", std::to_string(sunk));
        combatrules::PostCombatMessage("SHIPSUNK", std::move(variables), player, player, m_location, nullptr);
    }
    // An army is dissolved here only if this pass removed a mercenary and nothing is left. The
    // leader is detached before the unit goes.
    if (mercenaryLost && m_subunits.empty()) {
        SetLeader(nullptr);
        DeleteUnitNext(*this);
    }
}

// --- Reinforcement and repair ---

CFixedPoint CArmy::GetReinforcementRate() const
{
    const CCountry* country = GetOwnerCountry();
    const CProvince* here = GetLocationProvince();
    if (country == nullptr || here == nullptr)
        return CFixedPoint();
    // The base rate scales with what the country pays for land maintenance, then with where the
    // army stands, then with the country's modifier. A base of 0.100 in an owned province is
    // 0.200, and a bonus of 0.250 makes it 0.250.
    int64_t rate = Mul(GetDefines().GetMilitary(28).GetThousandths(), country->GetLandMaintenance().GetThousandths());
    const CProvinceTemplate* place = TemplateOf(GetLocation());
    const auto anyNeighbour = [&](auto test) {
        if (place == nullptr)
            return false;
        for (const CAdjacency& adjacency : place->GetAdjacencies())
            if (const CProvince* neighbour = FindProvince(adjacency.neighbour); neighbour != nullptr && test(adjacency, *neighbour))
                return true;
        return false;
    };
    // Ownership is tested first, so an owned province doubles the rate whoever controls it. In
    // unowned land the rate survives only with a province under the owner's control across a
    // passable border.
    if (here->IsOwnedBy(GetOwner())) {
        rate *= 2;
    } else if (!here->HasOwner()) {
        if (!anyNeighbour([&](const CAdjacency& adjacency, const CProvince& neighbour) {
                return adjacency.kind != ADJACENCY_IMPASSABLE && neighbour.GetController() == GetOwner();
            }))
            rate = 0;
    } else if (AtWar(country, here->GetController())) {
        // In enemy-held land a bordering province of the owner keeps half the rate if he controls
        // it or has access to its controller; otherwise a tenth remains.
        const bool access = anyNeighbour([&](const CAdjacency&, const CProvince& neighbour) {
            return neighbour.IsOwnedBy(GetOwner()) && neighbour.GetController().IsValid() &&
                   (neighbour.GetController() == GetOwner() || country->HasAccessTo(neighbour.GetController(), true));
        });
        rate = Mul(rate, access ? 500 : 100);
    }
    rate = Mul(rate, 1000 + country->GetModifierValue(KEYWORD_REGIMENT_REINFORCEMENT_SPEED).GetThousandths());
    return FixedFromThousandths(rate);
}

CFixedPoint CArmy::Reinforce(bool apply)
{
    CCountry* country = GetOwnerCountry();
    if (country == nullptr)
        return CFixedPoint();
    // Without apply nothing changes: the call only reports what the regiments would ask for.
    if (!apply)
        return GetReinforcementDraw(country->GetManpower());
    const int64_t rate = GetReinforcementRate().GetThousandths();
    int64_t used = 0;
    int64_t manpower = country->GetManpower().GetThousandths();
    for (const auto& held : GetSubunits()) {
        if (held->IsMercenary())
            continue;
        // A regiment gets the least of the rate, what it lacks to 1.000 and the manpower left. The
        // floor of zero keeps an overfull regiment or a negative pool from taking strength away.
        const int64_t amount =
            std::max<int64_t>(std::min({rate, 1000 - int64_t{held->GetStrength().GetThousandths()}, manpower}), 0);
        used += amount;
        if (!apply)
            continue;
        country->ChangeManpower(FixedFromThousandths(-amount));
        // The pool is read back after each payment, so regiments early in the list are served
        // first and later ones share what remains.
        manpower = country->GetManpower().GetThousandths();
        // Experience is diluted while the regiment still has its old strength; the recruits are
        // added afterwards.
        held->DiluteExperience(FixedFromThousandths(amount));
        held->SetStrength(ClampedFixedFromThousandths(int64_t{held->GetStrength().GetThousandths()} + amount));
    }
    return FixedFromThousandths(used);
}

// The whole pool is offered to each regiment without being reduced, so the sum can exceed it: two
// regiments that each want 0.100 from a pool of 0.100 give 0.200.
CFixedPoint CArmy::GetReinforcementDraw(CFixedPoint pool) const
{
    if (GetOwnerCountry() == nullptr)
        return CFixedPoint();
    const int64_t rate = GetReinforcementRate().GetThousandths();
    const int64_t manpower = pool.GetThousandths();
    int64_t used = 0;
    for (const auto& held : GetSubunits())
        if (!held->IsMercenary())
            used += std::max<int64_t>(std::min({rate, 1000 - int64_t{held->GetStrength().GetThousandths()}, manpower}), 0);
    return FixedFromThousandths(used);
}

// The flag is not read, so every call that passes the checks repairs the ships. The result is zero
// because repair takes no manpower. Any province with a port will do, not only the owner's.
CFixedPoint CNavy::Reinforce(bool)
{
    const CProvince* here = GetLocationProvince();
    const CCountry* country = GetOwnerCountry();
    if (here == nullptr || country == nullptr || !here->HasOwnedPort())
        return CFixedPoint();
    const int64_t repair = Mul(GetDefines().GetMilitary(29).GetThousandths(), country->GetNavalMaintenance().GetThousandths());
    for (const auto& held : GetSubunits()) {
        // In 64 bits: the strength is not bounded here.
        const int64_t strength = held->GetStrength().GetThousandths();
        // Repair stops at 1.000, and the floor of zero leaves a ship that is already above it as
        // it is.
        const int64_t amount = std::max<int64_t>(std::min<int64_t>(repair, 1000 - strength), 0);
        held->DiluteExperience(FixedFromThousandths(amount));
        held->SetStrength(ClampedFixedFromThousandths(strength + amount));
    }
    return CFixedPoint();
}

// --- Texts ---

std::string CArmy::GetSupplyText() const
{
    const CProvince* here = GetLocationProvince();
    std::string text = TextWith("ATTRITION_WEIGHT", "VALUE", std::to_string(GetSubunitCount())) + "\n";
    if (here == nullptr)
        return text;
    text += Localise("SUPPLY_LIMIT") + ": \xA7Y" + std::to_string(here->GetSupplyLimit(GetOwner()).GetThousandths() / 1000) +
            "\xA7W\n";
    // Where the attrition comes from, the winter left out (it strikes only
    // the owner's enemies).
    CModifier sources = here->GetModifiers();
    // The winter is removed from a local copy, so the province's own modifiers stay untouched.
    if (const CModifier* winter = here->GetWinterModifier())
        sources.Remove(*winter);
    const std::string causes = sources.GetBreakdownText(FindModifierKindIndex(KEYWORD_ATTRITION), CFixedPoint::FromThousandths(1000));
    if (!causes.empty())
        text += causes + "\n";
    text += TextWith("ATTRITION_MAX", "VALUE", std::to_string(here->GetMaxAttrition()));
    return text;
}

std::string CNavy::GetAttritionText() const
{
    const CProvince* here = GetLocationProvince();
    if (here == nullptr || here->IsLand())
        return Localise("ATTR_SHIP_AT_PORT");
    // The order of the cases follows GetAttritionRate: port, then home waters, then the base and
    // the time at sea. With m_atSea at 3 the text lists +1% and +6%, matching the 7.000 charged
    // there.
    if (IsHomeWaters(*here, GetOwner()))
        return Localise("ATTR_HOME_WATERS");
    std::string text = Localise("ATTRITION_TITLE") + "+1% " + Localise("ATTR_BASE") + "\n";
    if (m_atSea != 0)
        text += "+" + std::to_string(2 * m_atSea) + "% " + Localise("ATTR_TIME_AT_SEA") + "\n";
    return text;
}

/*
 * Decides each day whether to order a regiment or a ship, and pays for it from a private purse.
 * Update first raises the funds target and refreshes the wanted and present counts, because the
 * choice between land and sea reads those counts. BuildRegiment then narrows step by step from
 * limits on size and upkeep to a category, a province and a unit type, while BuildShip only looks
 * for the best port. Both end in SpendFunds and PostBuildUnit, and a step that finds nothing
 * suitable returns without spending. The purse m_funds and the country's treasury are separate,
 * and an order needs both to cover its cost.
 */
#include "game/ai/aibuildarmyplan.h"

#include "game/ai/aiking.h"
#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/country/territory.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunitcategory.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr float kBuildArmyPriority = 9999.0f;
constexpr int32_t kLandCategories = 6;
// The share of the income upkeep may take before recruiting stops.
constexpr float kUpkeepLimitAtPeace = 0.5f;
constexpr float kUpkeepLimitAtWar = 0.75f;

float Money(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

float Cost(const CCountry& country, int32_t category, bool mercenary)
{
    return Money(country.GetRegimentCost(category, mercenary));
}

// The treasury covers the cost to the thousandth.
bool TreasuryCovers(const CCountry& country, float cost)
{
    // Adding half a thousandth before the floor rounds the cost to the nearest thousandth, so
    // float error cannot refuse an exact match. A cost of 10.2 becomes 10200, and a treasury of
    // exactly 10200 thousandths passes.
    return country.GetTreasury().GetThousandths() >= static_cast<int64_t>(std::floor((cost + 0.0005f) * 1000.0f));
}

// Owned, held by the owner, not besieged and without a battle.
bool IsFreeToRecruit(const CCountry& country, const CProvince& province)
{
    return province.GetController() == country.GetTag() && !province.HasSiege() && province.GetBattle() == nullptr;
}

const CSubunitType* FirstOfCategory(const std::vector<const CSubunitType*>& types, int32_t category)
{
    // List order decides between several types of one category. Callers must handle null, which
    // means that the list has none.
    for (const CSubunitType* type : types)
        if (type->GetCategory() == category)
            return type;
    return nullptr;
}
} // namespace

CAIKing* CAIBuildArmyPlan::King()
{
    CAIAgent* king = GetKing();
    // The cast is unchecked, so IsKing has to confirm the type first. Callers get null when there
    // is no agent or it is not a King.
    return king != nullptr && king->IsKing() ? static_cast<CAIKing*>(king) : nullptr;
}

void CAIBuildArmyPlan::Start()
{
    SetPriority(kBuildArmyPriority);
    CAIPlan::Start();
    UpdateFundsTarget();
    SetCountdown(1);
}

void CAIBuildArmyPlan::Update()
{
    // Set before the early return, so a plan that is not started or has no country still comes due
    // again.
    SetCountdown(1);
    const CCountry* country = GetCountry();
    if (!IsStarted() || country == nullptr)
        return;
    UpdateFundsTarget();
    RefreshCounts();
    const CAIStrategy& strategy = country->GetAIStrategy();
    const bool landFirst =
        IsLandFirst(m_wantedShips, m_shipsNow, m_wantedRegiments, m_regimentsNow) || !country->CanBuildShips();
    // The enemies' strength is weighed only when the land does not come
    // first anyway.
    const CAIKing* king = King();
    const bool land = landFirst || (king != nullptr && king->GetEnemyStrengthRatio() > 1.0f);
    // Land that comes first while the army is held back passes its turn to the fleet. The reverse
    // does not hold: when ships come first and the fleet is held back, nothing is ordered this
    // time.
    if (land && !strategy.HoldsBackArmy())
        BuildRegiment();
    else if (!strategy.HoldsBackFleet())
        BuildShip();
    ++m_updates;
}

bool CAIBuildArmyPlan::IsLandFirst(int32_t wantedShips, int32_t shipsNow, int32_t wantedRegiments,
                                   int32_t regimentsNow)
{
    // The 1 added to each present count avoids a division by zero and stands for the unit about to
    // be ordered. With 10 ships wanted and 4 present the need is 10 / 5 = 2. With 30 regiments
    // wanted and 19 present it is 30 / 20 = 1.5, so ships come first. Equal needs favour land.
    const float ships = static_cast<float>(wantedShips) / static_cast<float>(shipsNow + 1);
    const float regiments = static_cast<float>(wantedRegiments) / static_cast<float>(regimentsNow + 1);
    return !(ships > regiments);
}

void CAIBuildArmyPlan::UpdateFundsTarget()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CAIKing* king = King();
    const bool mercenaryPrices = country->IsAtWar() || (king != nullptr && king->HasWarTargets());
    float top = 0.0f;
    for (int32_t category = SUBUNIT_MILITIA; category <= SUBUNIT_TRIREME; ++category)
        top = std::max(top, Cost(*country, category, mercenaryPrices));
    // The target only ever rises here, so the old value is needed to tell how much to ask for.
    // With a dearest price of 12 the first call lifts it from 0 to 13 and asks for 13; a later
    // fall in prices leaves it at 13.
    const float old = m_fundsTarget;
    if (top + 1.0f > m_fundsTarget)
        m_fundsTarget = top + 1.0f;
    // The rise is asked for; without it, the gap while nothing is asked.
    CAIKing* kingAgent = King();
    if (kingAgent == nullptr)
        return;
    // Fractions are cut off: a rise of 0.6 counts as 0 and falls to the second branch. That one
    // asks for the whole gap, but only while no money request is open, so it does not replace a
    // pending one.
    const auto rise = static_cast<int32_t>(m_fundsTarget - old);
    if (rise > 0)
        kingAgent->RequestMoney(*this, static_cast<float>(rise));
    else if (GetRequest(AI_RESOURCE_MONEY) == nullptr && m_fundsTarget > m_funds)
        kingAgent->RequestMoney(*this, m_fundsTarget - m_funds);
}

void CAIBuildArmyPlan::RefreshCounts()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CAIStrategy& strategy = country->GetAIStrategy();
    m_wantedRegiments = strategy.GetWantedRegiments();
    // The fleet is never wanted larger than the army: 20 wanted ships with 12 wanted regiments
    // count as 12.
    m_wantedShips = std::min(strategy.GetWantedShips(), m_wantedRegiments);
    m_regimentsNow = country->GetRegimentsIncludingQueued();
    m_shipsNow = country->GetShipsIncludingQueued();
}

void CAIBuildArmyPlan::SpendFunds(float cost)
{
    // The same amount leaves this purse and enters the King's, so the sum of the two does not
    // change. The new request drops the fraction: a cost of 10.7 asks for 10.
    m_funds -= cost;
    if (CAIKing* king = King()) {
        king->AddMoney(cost);
        king->RequestMoney(*this, static_cast<float>(static_cast<int32_t>(cost)));
    }
}

bool CAIBuildArmyPlan::IsManpowerShort() const
{
    const CCountry* country = GetCountry();
    if (country == nullptr || !country->IsAtWar())
        return false;
    // Two tests can report a shortage. With 10 manpower and 6 missing, half the manpower is 5 and
    // fails to cover the need. With 10 of at most 50 and only 2 missing, the first test passes,
    // but the pool is at a fifth and more than 1 is missing, so it is short as well. At peace the
    // answer is false before any counting.
    int64_t missing = 0;
    for (const CUnit* unit : country->GetUnits())
        missing += unit->GetMissingStrength().GetThousandths();
    const float need = static_cast<float>(missing) / 1000.0f;
    const float manpower = Money(country->GetManpower());
    if (0.5f * manpower < need)
        return true;
    const float most = Money(country->GetMaxManpower());
    return most > 0.0f && manpower / most <= 0.25f && need > 1.0f;
}

void CAIBuildArmyPlan::PostBuildUnit(const CProvince& province, const CSubunitType& type, bool mercenary)
{
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    if (poster == nullptr)
        return;
    const CId unit = CId::Generate();
    const CId regiment = CId::Generate();
    poster->PostCommand(
        std::make_unique<CBuildUnitCommand>(GetCountryTag(), province.GetId(), &type, unit, regiment, mercenary));
}

void CAIBuildArmyPlan::BuildShip()
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const float cost = Cost(*country, SUBUNIT_TRIREME, false);
    // The purse, the treasury and the wanted fleet size are checked before the provinces are
    // searched, as each can rule out a ship.
    if (cost > m_funds || !TreasuryCovers(*country, cost) || m_shipsNow >= m_wantedShips)
        return;
    const CProvince* chosen = nullptr;
    // The comparison below is strict, so a province without population is not chosen and the first
    // of several equal ports wins. Core land counts fivefold: a core port of 4000 people scores 4
    // * 5 = 20 and beats a foreign one of 15000, which scores 15.
    float best = 0.0f;
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !IsFreeToRecruit(*country, *province) || !province->HasOwnedPort() ||
            !province->CanRecruitUnitType(SUBUNIT_TRIREME, true))
            continue;
        float score = Money(province->GetTotalPopulation()) / 1000.0f;
        if (province->IsCore(country->GetTag()))
            score *= 5.0f;
        if (score > best) {
            best = score;
            chosen = province;
        }
    }
    if (chosen == nullptr)
        return;
    std::vector<const CSubunitType*> types;
    chosen->GetShipTypes(types);
    const CSubunitType* type = FirstOfCategory(types, SUBUNIT_TRIREME);
    if (type == nullptr)
        return;
    SpendFunds(Cost(*country, type->GetCategory(), false));
    PostBuildUnit(*chosen, *type, false);
}

bool CAIBuildArmyPlan::SpreadCategoryWeights(std::array<float, 6>& weights, const std::array<bool, 6>& hasProvinces)
{
    // Negative weights are lifted together so that the lowest becomes 0 and the distances between
    // them stay: -2, 1 and 3 turn into 0, 3 and 5. When none is negative, lowest is 0 and nothing
    // moves.
    const float lowest = std::min(0.0f, *std::min_element(weights.begin(), weights.end()));
    for (float& weight : weights)
        weight -= lowest;
    bool anyKept = false;
    for (int32_t category = 0; category < kLandCategories; ++category) {
        const auto at = static_cast<size_t>(category);
        if (!hasProvinces.at(at)) {
            // A category that no province can raise hands its weight on. Heavy infantry is the
            // usual heir and militia stands in for it, but elephants prefer cavalry, and the two
            // kinds of archers prefer each other, as long as the preferred category has provinces.
            int32_t heir = hasProvinces.at(SUBUNIT_HEAVY_INFANTRY) ? SUBUNIT_HEAVY_INFANTRY : SUBUNIT_MILITIA;
            if (category == SUBUNIT_WARELEPHANTS && hasProvinces.at(SUBUNIT_CAVALRY))
                heir = SUBUNIT_CAVALRY;
            else if (category == SUBUNIT_ARCHERS && hasProvinces.at(SUBUNIT_HORSE_ARCHERS))
                heir = SUBUNIT_HORSE_ARCHERS;
            else if (category == SUBUNIT_HORSE_ARCHERS && hasProvinces.at(SUBUNIT_ARCHERS))
                heir = SUBUNIT_ARCHERS;
            // Militia can come out as its own heir. Without this test its weight would be added to
            // itself and then wiped.
            if (heir != category) {
                weights.at(static_cast<size_t>(heir)) += weights.at(at);
                weights.at(at) = 0.0f;
            }
            continue;
        }
        // A tiny weight keeps a category that can be raised in the running, for instance the one
        // the shift has just brought to 0.
        if (weights.at(at) == 0.0f)
            weights.at(at) = 0.001f;
        anyKept = true;
    }
    float total = 0.0f;
    for (const float weight : weights)
        total += weight;
    return anyKept && total != 0.0f;
}

void CAIBuildArmyPlan::BuildRegiment()
{
    const CCountry* country = GetCountry();
    CAIKing* king = King();
    if (country == nullptr || king == nullptr)
        return;
    // Militia at the ordinary price is the entry test. Without the money for it, the costly
    // counting of units, queues and provinces below is skipped.
    const float cheapest = Cost(*country, SUBUNIT_MILITIA, false);
    if (cheapest > m_funds || !TreasuryCovers(*country, cheapest))
        return;

    // The regiments standing and in training, by category.
    std::array<int32_t, SUBUNIT_CATEGORY_COUNT> standing{};
    // Regiments in training count like standing ones. Otherwise each daily update would order the
    // same category again until the first one is finished.
    std::array<int32_t, SUBUNIT_CATEGORY_COUNT> queued{};
    for (const CUnit* unit : country->GetUnits())
        if (!unit->IsNavy())
            for (const auto& subunit : unit->GetSubunits())
                ++standing.at(static_cast<size_t>(subunit->GetCategory()));
    for (const int32_t id : country->GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id))
            for (const auto& item : province->GetConstructions())
                if (item->IsMilitary())
                    if (const CSubunitType* type = static_cast<const CMilitaryConstruction&>(*item).GetUnitType();
                        type != nullptr && type->IsLandType())
                        ++queued.at(static_cast<size_t>(type->GetCategory()));
    int32_t current = 0;
    for (int32_t category = 0; category < kLandCategories; ++category)
        current += standing.at(static_cast<size_t>(category)) + queued.at(static_cast<size_t>(category));

    const bool atWar = country->IsAtWar();
    if (!atWar) {
        // At peace the army may not outgrow the summed supply limits. Each province is cut to a
        // whole number before adding, so limits of 7.9 and 3.9 give 7 + 3 = 10, and a country with
        // 10 regiments stops.
        int64_t supply = 0;
        for (const int32_t id : country->GetOwnedProvinces())
            if (const CProvince* province = FindProvince(id))
                supply += province->GetSupplyLimit(country->GetTag()).GetThousandths() / 1000;
        if (supply <= current)
            return;
    }

    // The upkeep of what stands and trains against the income.
    float expense = Money(country->GetNavalMaintenanceCost(CFixedPoint::FromThousandths(1000)));
    const float monthlyShare = Money(GetDefines().GetEconomy(0)) / 12.0f;
    for (int32_t category = SUBUNIT_MILITIA; category <= SUBUNIT_TRIREME; ++category) {
        const auto at = static_cast<size_t>(category);
        expense += Cost(*country, category, false) * static_cast<float>(standing.at(at) + queued.at(at)) * monthlyShare;
    }
    const float income = Money(country->GetEstimatedMonthlyIncome());
    // With no income the division is avoided: any expense then counts as far too much, and no
    // expense as none. An expense of 6 against an income of 10 gives 0.6, which stops recruiting
    // at peace but not at war. A country without land regiments is exempt from the limit.
    const float ratio = income != 0.0f ? expense / income : (expense > 0.0f ? 1.0e9f : 0.0f);
    if (current > 0 && ratio > (atWar ? kUpkeepLimitAtWar : kUpkeepLimitAtPeace))
        return;

    // As many as the strategy wants, or a tenth more than any enemy has.
    // The enemies and the war targets are walked instead of every country:
    // only the largest counts, so one weighed twice changes nothing.
    int32_t target = m_wantedRegiments;
    // Can only raise the target. An enemy with 20 regiments lifts it to at least 22; one with 9
    // lifts it to 9, because the tenth is a whole-number division.
    const auto weigh = [&target](const CCountry& other) {
        if (!other.Exists() || !other.GetTag().IsNormalCountry())
            return;
        const int32_t regiments = other.GetUnits().CountRegimentsOfArmies();
        target = std::max(target, regiments + regiments / 10);
    };
    std::vector<const CCountry*> enemies;
    country->GetCountriesAtWar(enemies, true);
    for (const CCountry* enemy : enemies)
        weigh(*enemy);
    const CCountryDatabase& countries = GetCountryDatabase();
    for (const SAIWarTarget& warTarget : king->GetWarTargets())
        if (const int32_t index = warTarget.country.GetIndex(); index >= 1 && index < countries.GetCount())
            weigh(*countries.GetCountry(index));

    // Needs a war or a war target, and mercenaries no more than half the army, rounded down: with
    // 11 regiments, 5 mercenaries still allow another and 6 do not.
    const bool mercenariesAllowed =
        (king->HasWarTargets() || atWar) && !(country->GetMercenaryRegiments() > current / 2);
    const bool manpowerShort = IsManpowerShort();
    const CFixedPoint leastManpower = GetDefines().GetMilitary(4);
    const bool manpowerLow = country->GetManpower().GetThousandths() < leastManpower.GetThousandths();

    // The provinces that may raise each land category.
    std::array<std::vector<const CProvince*>, kLandCategories> lists;
    std::vector<const CSubunitType*> native;
    std::vector<const CSubunitType*> hired;
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !IsFreeToRecruit(*country, *province))
            continue;
        native.clear();
        province->GetRecruitableTypes(native);
        // Without mercenaries a province needs native types and enough manpower. When they are
        // allowed it stays in, since it may still hire.
        if (!mercenariesAllowed && (native.empty() || manpowerLow || manpowerShort))
            continue;
        std::array<bool, kLandCategories> listed{};
        // One bit for each category: a mask of 5, binary 101, lists the province under categories
        // 0 and 2. The listed flags then keep the mercenary pass from entering the province twice.
        const uint32_t recruitable = province->GetRecruitableCategories(true);
        for (int32_t category = 0; category < kLandCategories; ++category)
            if ((recruitable >> category & 1u) != 0) {
                lists.at(static_cast<size_t>(category)).push_back(province);
                listed.at(static_cast<size_t>(category)) = true;
            }
        if (!mercenariesAllowed)
            continue;
        hired.clear();
        province->GetNeighbourMercenaryTypes(hired);
        for (const CSubunitType* type : hired) {
            const int32_t category = type->GetCategory();
            if (category < 0 || category >= kLandCategories || listed.at(static_cast<size_t>(category)))
                continue;
            lists.at(static_cast<size_t>(category)).push_back(province);
            listed.at(static_cast<size_t>(category)) = true;
        }
    }

    std::array<float, kLandCategories> weights{};
    std::array<bool, kLandCategories> hasProvinces{};
    for (int32_t category = 0; category < kLandCategories; ++category) {
        const auto at = static_cast<size_t>(category);
        weights.at(at) = Money(country->GetUnitCategoryWeight(category));
        hasProvinces.at(at) = !lists.at(at).empty();
    }
    if (!SpreadCategoryWeights(weights, hasProvinces))
        return;
    // Summed only now because the spreading changed the weights. Its true result guarantees a
    // total other than 0 for the division below.
    float total = 0.0f;
    for (const float weight : weights)
        total += weight;
    if (current >= target)
        return;

    // The category furthest below its share; the lower one on equal terms.
    int32_t category = -1;
    // The ratio is the quota over what is held, with at least 1 as divisor. For a target of 40 and
    // a quarter of the weight, the quota is 10, and 4 held give 2.5. A category with a quota of 5
    // and none held gives 5 and wins.
    float bestRatio = -1000.0f;
    for (int32_t each = 0; each < kLandCategories; ++each) {
        const auto at = static_cast<size_t>(each);
        const float quota = static_cast<float>(target) * (weights.at(at) / total);
        const int32_t held = standing.at(at) + queued.at(at);
        const float ratio = quota / static_cast<float>(held > 1 ? held : 1);
        if (ratio > bestRatio) {
            bestRatio = ratio;
            category = each;
        }
    }
    if (category < 0)
        return;

    const CTerritory* home = country->GetCapitalTerritory();
    // Whether a territory is threatened for its owner, asked once for all
    // its provinces: nothing changes while the provinces are scored.
    std::vector<std::pair<const CTerritory*, bool>> frontlines;
    // The result is kept by territory address for this call only, so threats are judged afresh at
    // the next update.
    const auto isFrontline = [&frontlines](const CTerritory& territory) {
        for (const auto& [known, frontline] : frontlines)
            if (known == &territory)
                return frontline;
        const bool frontline = territory.IsFrontline(CCountryTag());
        frontlines.emplace_back(&territory, frontline);
        return frontline;
    };
    const CProvince* chosen = nullptr;
    bool mercenary = false;
    float best = 0.0f;
    for (const CProvince* province : lists.at(static_cast<size_t>(category))) {
        if (province->GetBattle() != nullptr)
            continue;
        // Each queued construction costs a point and the capital's territory adds 5. With 3 queued
        // there, under threat, the score is (10 - 3 + 5) * 2 = 24. At 0 or below before the
        // doubling, the province drops out, as a score must exceed 0 to be chosen.
        float score = 10.0f - static_cast<float>(province->CountMilitaryConstructions());
        if (home != nullptr && province->GetTerritory() == home)
            score += 5.0f;
        score = std::max(score, 0.0f);
        // The territory threatened for its owner.
        if (const CTerritory* territory = province->GetTerritory(); territory != nullptr && isFrontline(*territory))
            score *= 2.0f;
        native.clear();
        province->GetRecruitableTypes(native);
        const bool hire =
            !province->CanRecruitUnitType(category, true) || native.empty() || manpowerShort || manpowerLow;
        // Hiring divides the score by 100, turning 24 into 0.24, so a province with native
        // recruits and any free queue room is preferred. Where mercenaries are not allowed the
        // score of 0 excludes it.
        if (hire)
            score = mercenariesAllowed ? score / 100.0f : 0.0f;
        if (score > best) {
            best = score;
            chosen = province;
            mercenary = hire;
        }
    }
    if (chosen == nullptr)
        return;
    if (mercenary) {
        const float hireCost = Cost(*country, category, true);
        // Too dear a mercenary falls back to militia, but the order stays a hired one: the
        // mercenary price of militia is what gets checked next.
        if (hireCost > m_funds || !TreasuryCovers(*country, hireCost))
            category = SUBUNIT_MILITIA;
    }
    const float cost = Cost(*country, category, mercenary);
    if (cost > m_funds || !TreasuryCovers(*country, cost))
        return;

    std::vector<const CSubunitType*> types;
    if (mercenary)
        chosen->GetNeighbourMercenaryTypes(types);
    else
        chosen->GetRecruitableTypes(types);
    // The category may have no matching type in this province, for instance after the fall back to
    // militia. The first native type then takes its place, and with none of those the order is
    // dropped before any money moves.
    const CSubunitType* type = FirstOfCategory(types, category);
    if (type == nullptr) {
        native.clear();
        chosen->GetRecruitableTypes(native);
        type = native.empty() ? nullptr : native.front();
    }
    if (type == nullptr)
        return;
    // The price follows the category of the type actually found, which can differ from the
    // category chosen.
    SpendFunds(Cost(*country, type->GetCategory(), mercenary));
    PostBuildUnit(*chosen, *type, mercenary);
}

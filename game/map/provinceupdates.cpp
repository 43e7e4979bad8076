// A province's daily, monthly and yearly life: what it builds and trains,
// occupation ending in peace, looting fading, barbarians gathering and
// rising, winter, garrison, civilization, revolt risk, mercenaries and
// population.
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/economy/trademanager.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/hordes.h"
#include "game/military/unit.h"
#include "game/map/port.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Trace numbers of the synchronised draws.
constexpr int32_t TAG_BARBARIAN_POWER = 24;
constexpr int32_t TAG_BARBARIAN_SPAWN = 25;
constexpr int32_t TAG_WINTER = 26;

// Country define values.
constexpr int32_t kPopulationGrowthDefine = 5;
constexpr int32_t kUnownedBarbarianGainDefine = 6;
constexpr int32_t kOwnedBarbarianGainDefine = 7;
constexpr int32_t kCivilizationSpreadDefine = 8;
constexpr int32_t kSpawnPowerDefine = 9;
constexpr int32_t kSurePowerDefine = 10;
constexpr int32_t kNeighbourPowerDefine = 11;
constexpr int32_t kMercenaryCapDefine = 21;
constexpr int32_t kMercenaryGrowthDefine = 22;
// Monthly revolt-risk decay: 1.000000 / 12.000, truncated.
constexpr int32_t kRevoltRiskDecay = 1000000 / 12000;
// The blockaders take 0.660 of the blockaded routes' income, in the ledger's
// income category 1.
constexpr int32_t kBlockadeIncomeShare = 660;
constexpr int32_t kBlockadeIncomeCategory = 1;
// A class shrinks only while it keeps this many people.
constexpr int32_t kShrinkFloor = 340;
// Above this population growth and promotion run at a tenth.
constexpr int32_t kLargePopulation = 10000;

// Gives the define in raw thousandths. Callers work in integers and divide by 1000 after each
// product, so the results do not depend on floating point.
int32_t Country(int32_t index)
{
    return GetDefines().GetCountry(index).GetThousandths();
}

// A tag without a country yields the default value instead of failing, so unowned provinces can
// use the same formulas.
CFixedPoint CountryValue(const CCountryTag& tag, int32_t keywordId)
{
    const CCountry* country = PeekCountry(tag);
    return country != nullptr ? country->GetModifier().GetKeywordValue(keywordId) : CFixedPoint();
}

// The id is passed on without a range check; callers here give a province's own id. Null without a
// map.
const CProvinceTemplate* TemplateOf(int32_t id)
{
    const CMap* map = GetMap();
    return map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
}

// The value / 1000 as single precision, rounded half to even.
int32_t RoundToInt(int64_t thousandths)
{
    // Under the default rounding mode 2500 gives 2 and 3500 gives 4.
    return static_cast<int32_t>(std::nearbyint(static_cast<float>(thousandths) / 1000.0f));
}
} // namespace

void CProvince::DailyUpdate(const CDate& today)
{
    if (!m_constructions.empty())
        UpdateConstructions(today);

    // Occupation lasts only while the owner is at war with the controller; once that war is over,
    // control returns to the owner on the next daily update.
    if (IsOccupied())
        if (const CCountry* owner = GetOwnerCountry(); owner != nullptr && !owner->IsAtWarWith(m_controller))
            SetController(m_owner, today, true);

    // Recomputed each day from the date of the looting, so the flag drops by itself once
    // LOOTED_HOURS have passed.
    m_looted = static_cast<int64_t>(today.GetHours()) - m_lootedDate.GetHours() < LOOTED_HOURS;

    // Any unit standing here, whoever owns it, stops the gathering. The draw is synchronised, so
    // the conditions before it must come out the same on every machine, or the random sequences
    // drift apart.
    if (m_land && m_units.empty()) {
        if (Random(TAG_BARBARIAN_POWER) % 200 < 10) {
            // Unowned land gains from any level. Owned land gains only from 1.000 up, so at 0.999
            // it stays where it is.
            if (!HasOwner())
                m_barbarianPower = ClampedFixedFromThousandths(int64_t{m_barbarianPower.GetThousandths()} +
                                               Country(kUnownedBarbarianGainDefine));
            else if (m_barbarianPower.GetThousandths() >= 1000)
                m_barbarianPower = ClampedFixedFromThousandths(int64_t{m_barbarianPower.GetThousandths()} +
                                               Country(kOwnedBarbarianGainDefine));
        }
    }
    // Runs every day, drawn or not, so the sum written straight to the field above also passes
    // through the setter.
    SetBarbarianPower(m_barbarianPower);
    // More routes than slots: the last one closes, one a day.
    if (!m_tradeRoutes.empty() && static_cast<int32_t>(m_tradeRoutes.size()) > GetMaxTradeRoutes())
        GetTradeManager().RemoveRoute(*m_tradeRoutes.back());
    UpdateBlockade();
}

int32_t CProvince::GetWinterSeverity() const
{
    const CProvinceTemplate* provinceTemplate = TemplateOf(m_id);
    return provinceTemplate != nullptr ? provinceTemplate->GetWinterLevel() : 0;
}

void CProvince::AdvanceWinter()
{
    const int32_t before = m_winter;
    // The template's winter level is the ceiling, so a province whose level is 0 never enters
    // winter here.
    if (m_winter >= GetWinterSeverity())
        return;
    ++m_winter;
    RequestInGameUpdate(16, m_id);
    // Request 16 goes out at every change of level, request 8 only when winter begins;
    // UpdateWinter also sends it when winter ends.
    if (before == 0)
        RequestInGameUpdate(8, m_id);
}

void CProvince::UpdateWinter()
{
    const CProvinceTemplate* provinceTemplate = TemplateOf(m_id);
    const int32_t climate = provinceTemplate != nullptr ? provinceTemplate->GetWinterLevel() : 0;
    // Provinces without winter leave before the draw and take no number from the synchronised
    // sequence.
    if (climate == 0)
        return;
    int32_t wintryNeighbours = 0;
    // Provinces update in order of id, so neighbours with a lower id already show this month's
    // level and the others still last month's.
    for (const CAdjacency& adjacency : provinceTemplate->GetAdjacencies())
        if (const CProvince* neighbour = FindProvince(adjacency.neighbour))
            if (neighbour->m_winter > 0)
                ++wintryNeighbours;
    const int32_t month = GetToday().GetMonth();
    const int32_t before = m_winter;
    if (month >= 1 && month <= 8) {
        const int32_t r = Random(TAG_WINTER) % 20;
        // From month 3 to 8 winter always falls by one level. Earlier a harsh climate may hold it:
        // with climate 3 in month 1 the bound is 9 - 2 = 7, so 13 of the 20 draws thaw. The draw
        // is taken even when there is no winter to thaw.
        if ((r >= climate * climate - 2 * month || month > 2) && m_winter > 0)
            --m_winter;
    } else {
        int32_t chance = climate * climate;
        if (month >= 10)
            chance += 1;
        // Month 11 adds to the bonus of month 10: climate 3 with 4 wintry neighbours gives 9 + 1 +
        // 1 + 4 = 15 chances in 20.
        if (month == 11)
            chance += 1 + wintryNeighbours;
        // The draw stands first in the condition, so it is taken even when winter is already at
        // its ceiling. Swapping the two tests would change how many numbers are used.
        if (Random(TAG_WINTER) % 20 < chance && m_winter < climate)
            m_winter = std::min(m_winter + 1, 3);
    }
    if (m_winter != before) {
        RequestInGameUpdate(16, m_id);
        if ((before == 0) != (m_winter == 0))
            RequestInGameUpdate(8, m_id);
    }
}

void CProvince::MonthlyUpdate()
{
    UpdateWinter();
    // Comes before the garrison, barbarian and other steps below, which read modifier values, and
    // after winter has taken its new level.
    RecalculateModifiers();

    if (!HasSiege()) {
        const int32_t fortLevel = GetFortLevel();
        // Growth per fort level, so a province without a fort gains nothing. A define of 0.100 and
        // a modifier of 1.500 give 0.150, or 0.300 at level 2.
        const int64_t growth = int64_t{GetDefines().GetMilitary(0).GetThousandths()} *
                               ModifierValue(KEYWORD_GARRISON_GROWTH).GetThousandths() / 1000;
        StoreGarrison(ClampedFixedFromThousandths(int64_t{m_garrison.GetThousandths()} + growth * fortLevel), fortLevel);
    }
    SetCivilizationValue(ClampedFixedFromThousandths(int64_t{m_civilizationValue.GetThousandths()} +
                                     GetCivilizationGain().GetThousandths()));
    if (m_blockaded)
        PayBlockadeIncome();
    // The truncated decay is 0.083 a month, which makes 0.996 over twelve months, not a full
    // 1.000.
    SetRevoltRisk(CFixedPoint::FromThousandths(m_revoltRisk.GetThousandths() - kRevoltRiskDecay));

    // Sea provinces stop here; barbarians and mercenaries belong to land.
    if (!m_land)
        return;
    // Barbarians rise where their power is high, or only a little lower
    // than a neighbour's.
    const int32_t power = m_barbarianPower.GetThousandths();
    if (power > Country(kSpawnPowerDefine)) {
        bool roll = power >= Country(kSurePowerDefine);
        const CProvinceTemplate* provinceTemplate = TemplateOf(m_id);
        const int32_t neighbourPower = Country(kNeighbourPowerDefine);
        // The neighbour must be ahead by more than the define: with a define of 0.500 and a power
        // of 2.000 here, it takes 2.501 there. The search stops at the first such neighbour.
        for (int32_t i = 0; !roll && provinceTemplate != nullptr && i < provinceTemplate->GetAdjacencyCount(); ++i)
            if (const CProvince* neighbour = FindProvince(provinceTemplate->GetNeighbourId(i)))
                roll = int64_t{neighbour->m_barbarianPower.GetThousandths()} - power > neighbourPower;
        if (roll) {
            // The modifier counts in hundredths against 12000: 1.200 gives 120, a chance of 1 in
            // 100 for the month.
            const int32_t chance =
                RoundToInt(int64_t{ModifierValue(KEYWORD_BARBARIAN_SPAWN_CHANCE).GetThousandths()} * 100);
            // A horde rises under the first free barbarian tag, while the
            // game keeps hordes; the running game's rising also resets the
            // province's power and mercenaries and warns the player.
            if (Random(TAG_BARBARIAN_SPAWN) % 12000 < chance)
                if (CHordes* hordes = GetHordes()) {
                    // With no free tag nothing rises, though the draw has been spent.
                    const CCountryTag barbarian = hordes->GetFreeBarbarianTag();
                    CGameState* game = PeekGameState();
                    if (barbarian.IsValid() && game != nullptr && game->GetHordes() == hordes)
                        game->SpawnHorde(this, barbarian, CFixedPoint());
                    else if (barbarian.IsValid())
                        hordes->SpawnHorde(*this, barbarian);
                }
        }
    }

    // The mercenary pool drifts towards its cap.
    int64_t cap = 0;
    // Without an owner the cap follows the barbarian power read before any rising above, even if
    // the rising has changed it since. A power of 6.000 gives 600, and a define of 2.000 makes
    // that a cap of 1.200.
    if (const CCountry* owner = GetOwnerCountry())
        cap = owner->GetManpowerShareFactor().GetThousandths();
    else
        cap = int64_t{std::min(power / 10, 1000)} * Country(kMercenaryCapDefine) / 1000;
    const int64_t growth = Country(kMercenaryGrowthDefine);
    const int64_t pool = m_mercenary.GetThousandths();
    // The pool grows by one step but shrinks by two, and rests while within one step of the cap.
    // With a step of 50 and a cap of 1000, 900 becomes 950 and stays there, while 1060 falls to
    // 960.
    if (pool + growth < cap)
        m_mercenary = ClampedFixedFromThousandths(pool + growth);
    else if (pool - growth > cap)
        m_mercenary = ClampedFixedFromThousandths(pool - 2 * growth);
}

void CProvince::PayBlockadeIncome()
{
    // Two thirds of what the blockaded routes would bring the owner, shared
    // by the blockading ships.
    const CProvince* sea = m_port != nullptr ? FindProvince(m_port->GetSeaZone()) : nullptr;
    int64_t share = 0;
    // Only routes that are set up and blockaded count, each by the income it would bring this
    // province's owner. Nothing is deducted from the owner here.
    for (const CTradeRoute* route : m_tradeRoutes)
        if (route->IsSetUp() && route->IsBlockaded())
            share += int64_t{route->CalculateIncome(m_owner).GetThousandths()} * kBlockadeIncomeShare / 1000;
    std::vector<CUnit*> blockaders;
    int64_t ships = 0;
    if (sea != nullptr)
        for (CUnit* unit : sea->m_units)
            if (unit->IsBlockading(*this)) {
                // The fleets are collected first because the share per ship is known only once all
                // of them are counted.
                blockaders.push_back(unit);
                ships += int64_t{unit->GetSubunitCount()} * 1000;
            }
    // The ship count is in thousandths, so this leaves the share of one ship: 1320 among 4 ships
    // is 1320 * 1000 / 4000 = 330.
    if (ships > 0)
        share = share * 1000 / ships;
    int64_t playerIncome = 0;
    // A fleet without a valid country was still counted among the ships, so its part goes to
    // nobody instead of to the others.
    for (const CUnit* unit : blockaders)
        if (CCountry* country = unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr) {
            // Efficiency comes on top of the share: 3 ships at 330 with a bonus of 0.100 bring 3 *
            // 330 * 1100 / 1000 = 1089.
            const int64_t efficiency = 1000 + int64_t{country->GetModifierValue(KEYWORD_BLOCKADE_EFFICIENCY).GetThousandths()};
            const CFixedPoint income =
                ClampedFixedFromThousandths(int64_t{unit->GetSubunitCount()} * share * efficiency / 1000);
            country->AddIncome(kBlockadeIncomeCategory, income);
            if (IsPlayerCountry(country->GetTag()))
                playerIncome += income.GetThousandths();
        }
    // The player sees his ships' takings rise over the port.
    if (playerIncome > 0)
        if (IGameScreen* screen = GetGameScreen())
            screen->FloatProvinceText(
                m_id, "+" + FixedPointToStringFixed(static_cast<int>(std::min<int64_t>(playerIncome, INT32_MAX)), 2));
}

CFixedPoint CProvince::GetCivilizationSpread(const CProvince& target) const
{
    // An unowned province spreads nothing, which GetCivilizationGain repeats with its own HasOwner
    // test.
    if (!HasOwner())
        return CFixedPoint();
    const CProvinceTemplate* targetTemplate = TemplateOf(target.m_id);
    return CivilizationSpread(m_civilizationValue, target.m_civilizationValue, target.GetCivilizationSpreadFactor(),
                              Country(kCivilizationSpreadDefine),
                              targetTemplate != nullptr && targetTemplate->IsNeighbour(m_id));
}

int64_t CProvince::GetCivilizationSpreadFactor() const
{
    // The factor belongs to the receiving province and follows its controller, not its owner, so
    // occupation changes what it takes in.
    return 1000 + int64_t{CountryValue(m_controller, KEYWORD_CIVILIZATION_SPREAD).GetThousandths()};
}

CFixedPoint CProvince::CivilizationSpread(CFixedPoint source, CFixedPoint target, int64_t targetFactor, int32_t rate,
                                          bool neighbours)
{
    // The floor of 0.010 lets even a less civilized source give a little, though truncation can
    // swallow it: at a rate of 0.050 it becomes 0.
    int64_t spread = std::max(source.GetThousandths() - target.GetThousandths(), 10);
    spread = spread * rate / 1000;
    spread = spread * targetFactor / 1000;
    // Distance halves the spread. Source 600, target 200, rate 50 and factor 1500 give 400, then
    // 20, then 30, and 15 when not neighbours.
    if (!neighbours)
        spread = spread * 1000 / 2000;
    return ClampedFixedFromThousandths(spread);
}

CFixedPoint CProvince::GetCivilizationGain() const
{
    const CProvinceTemplate* provinceTemplate = TemplateOf(m_id);
    if (!m_land || provinceTemplate == nullptr)
        return CFixedPoint();
    // What GetCivilizationSpread gives each neighbour, with what belongs to
    // this province and the define looked up once.
    const int64_t factor = GetCivilizationSpreadFactor();
    const int32_t rate = Country(kCivilizationSpreadDefine);
    int64_t gain = 0;
    for (const CAdjacency& adjacency : provinceTemplate->GetAdjacencies())
        if (const CProvince* neighbour = FindProvince(adjacency.neighbour); neighbour != nullptr && neighbour->HasOwner())
            gain += CivilizationSpread(neighbour->m_civilizationValue, m_civilizationValue, factor, rate, true)
                        .GetThousandths();
    // Divides by all adjacencies, including those that gave nothing: 300 from two owned neighbours
    // out of six becomes 50. Routes and capitals are added afterwards and so are not averaged
    // down.
    if (provinceTemplate->GetAdjacencyCount() > 0)
        gain /= provinceTemplate->GetAdjacencyCount();
    // The routes that run carry it too, by the trade define's share.
    const int32_t carried = GetDefines().GetTrade(0).GetThousandths();
    // Unlike the neighbours, a route's far end may lie anywhere, so GetCivilizationSpread checks
    // whether it is adjacent.
    for (const CTradeRoute* route : m_tradeRoutes)
        if (const CProvince* end = route->GetOtherEnd(*this); end != nullptr && route->IsSetUp() && !route->IsBlockaded())
            gain += int64_t{end->GetCivilizationSpread(*this).GetThousandths()} * carried / 1000;
    const CCountry* owner = GetOwnerCountry();
    // Only the owner's capital receives from the capitals of the overlord and the tributaries.
    if (owner != nullptr && owner->GetCapital() == m_id) {
        auto addCapitalOf = [&](const CCountryTag& tag) {
            const CCountry* country = PeekCountry(tag);
            if (const CProvince* capital = country != nullptr ? FindProvince(country->GetCapital()) : nullptr)
                gain += capital->GetCivilizationSpread(*this).GetThousandths();
        };
        if (owner->IsSubject())
            addCapitalOf(owner->GetOverlord());
        for (const CCountryTag& tributary : owner->GetTributaries())
            addCapitalOf(tributary);
    }
    return ClampedFixedFromThousandths(gain);
}

void CProvince::YearlyUpdate()
{
    // The people grow and rise in place below.
    NotePopulationChanged();
    if (HasPopulation()) {
        // Local growth comes from the province and global growth from its owner, whereas the
        // promotions below use the controller's rates.
        const int64_t growth = int64_t{Country(kPopulationGrowthDefine)} +
                               ModifierValue(KEYWORD_LOCAL_POPULATION_GROWTH).GetThousandths() +
                               CountryValue(m_owner, KEYWORD_GLOBAL_POPULATION_GROWTH).GetThousandths();
        // Settled once before any class changes, so all classes grow by the same rule. The limit
        // is 10.000 in thousandths.
        const bool large = GetTotalPopulation().GetThousandths() > kLargePopulation;
        for (CFixedPoint& people : m_population) {
            int64_t change = int64_t{people.GetThousandths()} * growth / 1000;
            // Only growth is slowed in a large province; decline keeps its full rate.
            if (growth > 0 && large)
                change /= 10;
            // A loss that would end below 0.340 is dropped entirely: 350 at a growth of -0.050
            // would fall to 333, so it stays 350.
            if (change > 0 || people.GetThousandths() + change >= kShrinkFloor)
                people = ClampedFixedFromThousandths(people.GetThousandths() + change);
        }
        // Sets the freedmen to 1.000 instead of topping up the total: classes of 300, 300 and 300
        // become 300, 1000 and 300.
        if (GetTotalPopulation().GetThousandths() < 1000)
            m_population[1] = CFixedPoint::FromThousandths(1000);
        // Freedmen rise to citizens, slaves to freedmen, by the
        // controller's rates.
        auto promote = [this](size_t from, size_t to, int32_t keywordId) {
            // The total is measured again at each promotion, so growth earlier in this update can
            // bring on the slower rate.
            int64_t rate = CountryValue(m_controller, keywordId).GetThousandths();
            if (GetTotalPopulation().GetThousandths() > kLargePopulation)
                rate /= 10;
            const int64_t moved = int64_t{m_population[from].GetThousandths()} * rate / 1000;
            m_population[from] = ClampedFixedFromThousandths(m_population[from].GetThousandths() - moved);
            m_population[to] = ClampedFixedFromThousandths(m_population[to].GetThousandths() + moved);
        };
        // Freedmen rise before slaves do; in the other order a slave could pass through both steps
        // in one year.
        promote(1, 0, KEYWORD_FREEDMEN_TO_CITIZEN);
        promote(2, 1, KEYWORD_SLAVES_TO_FREEDMEN);
        for (CFixedPoint& people : m_population)
            people = CFixedPoint::FromThousandths(std::clamp(people.GetThousandths(), 0, MAX_POPULATION));
    }
    // Stands outside the population block so that a province without people gets here too and
    // loses both owner and controller.
    if (GetTotalPopulation().GetThousandths() <= 0 && HasOwner()) {
        const CDate today = GetToday();
        SetOwner(CCountryTag(), today, true, false);
        SetController(CCountryTag(), today, true);
    }
    RefreshPopulationText();
}

void RunProvinceUpdates(const CDate& previousDay)
{
    const CMap* map = GetMap();
    if (map == nullptr)
        return;
    const CDate today = GetToday();
    const int32_t count = map->GetProvinceCount();
    // The daily pass covers every id from 0, while the monthly and yearly passes start at 1. Each
    // pass finishes for all provinces before the next begins, so monthly steps see every
    // neighbour's daily result.
    for (int32_t id = 0; id < count; ++id)
        if (CProvince* province = FindProvince(id))
            province->DailyUpdate(today);
    // The year is compared as well, so a jump to the same month of another year still counts.
    // However many months lie between the two dates, the monthly update runs once.
    if (today.GetMonth() != previousDay.GetMonth() || today.GetYear() != previousDay.GetYear())
        for (int32_t id = 1; id < count; ++id)
            if (CProvince* province = FindProvince(id))
                province->MonthlyUpdate();
    if (today.GetYear() != previousDay.GetYear())
        for (int32_t id = 1; id < count; ++id)
            if (CProvince* province = FindProvince(id))
                province->YearlyUpdate();
}

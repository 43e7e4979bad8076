/*
 * Finds the way of a trade route, judges whether it can run and works out what it earns. Making a
 * route, or finishing its reading from a save, takes the owners of its two ends and searches a way
 * over land, then by sea if that fails; the outcome lands in a path record that the income and
 * path checks read later. Values are whole thousandths multiplied in 64 bits, so 1000 stands for
 * 1.000 and each product is divided by 1000 again, dropping the remainder. Income comes in two
 * forms, one from the way found and one as an upper bound without a way, and both end in the same
 * calculation so that they stay comparable.
 */
#include "game/economy/traderoute.h"

#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/charactermessages.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/valueblock.h"

#include <algorithm>
#include <limits>

namespace
{
// The trade values of the defines the routes read.
enum ETradeValue : int32_t
{
    // These numbers are passed as indexes to the defines' trade values, so they can change only
    // together with the order of those values.
    TRADE_LAND_INCOME = 1,
    TRADE_SEA_INCOME = 2,
    TRADE_SAME_OWNER_FACTOR = 3,
    TRADE_SETUP_DAYS = 4,
    TRADE_POPULATION_INCOME = 5,
    TRADE_AGE_BONUS = 6,
};

// The least monthly income of a route: 0.010.
constexpr int64_t kLeastIncome = 10;
// The age bonus counts at most a hundred years.
constexpr int32_t kMostYears = 100;

// The result is 64 bits wide so that callers can multiply it by a cost or a population before
// dividing by 1000.
int64_t TradeValue(int32_t index)
{
    return GetDefines().GetTrade(index).GetThousandths();
}

// The days since year 0 of the calendar, in whole 365-day years.
int32_t YearsOf(const CDate& date)
{
    // Both divisions drop their remainder: 800 days after the start of year 0 count as 2 years.
    const int32_t days = (date.GetHours() - CDate::kYearZeroHours) / CDate::kHoursPerDay;
    return days / CDate::kDaysPerYear;
}

// The way a route between two provinces may take over land: for the country
// its trade would serve.
class CTradePassage final : public IPathCountry
{
public:
    // The transit modifier is looked up once for the passage's searches: the
    // modifier database does not change while a way is searched.
    explicit CTradePassage(const CCountry& country)
        : m_country(country), m_transit(GetModifierDatabase().GetModifier("_MODIFIER_TRADE_TRANSIT_CAPACITY_"))
    {
    }

    // No province is refused here; ownership, war and transit are left to the other answers.
    bool CanEnterProvince(const CProvince&) const override { return true; }
    bool IsAtWarWithOwnerOf(const CProvince& province) const override
    {
        return m_country.IsAtWarWith(province.GetOwner());
    }
    bool Owns(const CProvince& province) const override { return province.GetOwner() == m_country.GetTag(); }
    // The controller of the province is compared with the owners of the two ends, so land held by
    // either end's owner lets the trade pass whoever owns it. Elsewhere the served country's own
    // rule decides.
    bool CanTradeThrough(const CProvince& province, const CProvince& start, const CProvince& goal) const override
    {
        return province.GetController() == start.GetOwner() || province.GetController() == goal.GetOwner() ||
               m_country.CanTradeThrough(province);
    }
    bool HasTradeTransit(const CProvince& province) const override
    {
        // Either source is enough: the timed modifier on the province, or a total above 0 in its
        // modifiers. The null check covers a database without that modifier.
        return (m_transit != nullptr && province.HasTimedModifier(*m_transit)) ||
               province.GetModifiers().GetKeywordValue(KEYWORD_TRADE_TRANSIT_CAPACITY).GetThousandths() > 0;
    }

private:
    // Held by reference, so the country must outlive the passage.
    const CCountry& m_country;
    const CStaticModifier* m_transit;
};
} // namespace

int64_t TradeCostTerm(int64_t cost)
{
    // The cap comes first, so a cost of 25000 counts as 10000 and gives 10000 * 1000 / 2500 + 1000
    // = 5000. The term never falls as the cost rises, which CalculateMostIncome relies on.
    cost = std::min<int64_t>(cost, 10000);
    return cost > 1000 ? cost * 1000 / 2500 + 1000 : cost;
}

void CTradeRoutePath::SetLandCost(int32_t cost)
{
    m_landCost = cost;
    // Both setters refresh the total, so it equals the sum of the two costs whichever is set last.
    m_totalCost = m_landCost + m_seaCost;
}

void CTradeRoutePath::SetSeaCost(int32_t cost)
{
    m_seaCost = cost;
    m_totalCost = m_landCost + m_seaCost;
}

CTradeRoute::CTradeRoute() = default;

CTradeRoute::CTradeRoute(CProvince& source, CProvince& destination, bool search)
    : m_source(&source), m_destination(&destination), m_sourceOwner(source.GetOwner()),
      m_destinationOwner(destination.GetOwner())
{
    // Each search replaces the record of the one before, so the sea is tried only when no land way
    // was found. Without the flag the path stays null and IsValid answers false.
    if (search && !FindPath(true))
        FindPath(false);
    // The days of trade value 4, its fraction dropped.
    const int64_t days = TradeValue(TRADE_SETUP_DAYS) / 1000;
    m_setUpDate = AddHours(GetToday(), static_cast<int32_t>(days * CDate::kHoursPerDay));
}

CTradeRoute::~CTradeRoute() = default;

CProvince* CTradeRoute::GetOtherEnd(const CProvince& province) const
{
    // Any province other than the source gets the source back, even one that is not an end of this
    // route.
    return &province == m_source ? m_destination : m_source;
}

bool CTradeRoute::FindPath(bool land)
{
    // A fresh record starts with both costs at 0 and no provinces, so nothing of an earlier way
    // survives, even when the search fails.
    m_path = std::make_unique<CTradeRoutePath>();
    if (m_source == nullptr || m_destination == nullptr)
        return false;
    CList<int32_t>& provinces = m_path->GetProvinces();
    CTradePathFinder finder;
    bool found = false;
    if (land) {
        // The trade serves the destination's owner; without one no land way
        // is searched.
        if (const CCountry* country = m_destination->GetOwner().GetCountry())
            found = finder.FindTradePath(CTradePassage(*country), *m_source, *m_destination, provinces);
    } else {
        found = finder.FindKeptSeaPath(*m_source, *m_destination, provinces);
    }
    if (!found) {
        // A failed search must leave the list empty, because IsValid takes a filled list as a way
        // found.
        provinces.Clear();
        return false;
    }
    int64_t cost = 0;
    const CProvince* previous = m_source;
    for (const int32_t id : provinces) {
        const CProvince* next = FindProvince(id);
        // Ids without a province, and a province repeated in a row (such as the source at the head
        // of the list), add no step cost.
        if (next == nullptr || next == previous)
            continue;
        // The step is asked of the province being left, so the cost follows the direction from
        // source to destination.
        cost += previous->GetStepCost(id);
        previous = next;
    }
    // The sum is kept in 64 bits and limited only here, so a very long way ends at the largest
    // 32-bit value instead of wrapping.
    const auto total = static_cast<int32_t>(std::min<int64_t>(cost, std::numeric_limits<int32_t>::max()));
    if (land)
        m_path->SetLandCost(total);
    else
        m_path->SetSeaCost(total);
    return true;
}

bool CTradeRoute::IsValid() const
{
    // Goods are compared by address: two ends with the same goods object make the route invalid.
    return m_path != nullptr && !m_path->GetProvinces().IsEmpty() && m_source != nullptr &&
           m_destination != nullptr && &m_source->GetTradeGoods() != &m_destination->GetTradeGoods();
}

bool CTradeRoute::IsSetUp() const
{
    return !(GetToday() < m_setUpDate);
}

bool CTradeRoute::IsBlockaded() const
{
    if (m_source == nullptr || m_destination == nullptr)
        return false;
    // War is tested before the neighbour rule, so it blocks a route between adjacent provinces
    // too.
    if (const CCountry* controller = m_destination->GetController().GetCountry();
        controller != nullptr && controller->IsAtWarWith(m_source->GetController()))
        return true;
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(m_source->GetId()) : nullptr;
    // Neighbouring ends trade directly, so ships before them do not matter. Without a map or
    // template the ends count as not adjacent and the ships decide.
    if (place != nullptr && place->IsNeighbour(m_destination->GetId()))
        return false;
    return m_source->IsBlockaded() || m_destination->IsBlockaded();
}

bool CTradeRoute::IsPathOpen() const
{
    // A route without a way or an end counts as open here; rejecting it is the task of IsValid.
    if (m_path == nullptr || m_path->GetProvinces().IsEmpty() || m_source == nullptr || m_destination == nullptr)
        return true;
    const CCountryTag& sourceOwner = m_source->GetOwner();
    const CCountryTag& destinationOwner = m_destination->GetOwner();
    const CCountry* trader = destinationOwner.GetCountry();
    for (const int32_t id : m_path->GetProvinces()) {
        const CProvince* province = FindProvince(id);
        // Sea provinces and land owned by either end's owner cannot close the way, so a pure sea
        // way stays open.
        if (province == nullptr || !province->IsLand() || province->GetOwner() == destinationOwner ||
            province->GetOwner() == sourceOwner)
            continue;
        // When the destination has no owning country, the first foreign land province closes the
        // way.
        if (trader == nullptr || !trader->CanTradeThrough(*province))
            return false;
    }
    return true;
}

CFixedPoint CTradeRoute::CalculateIncome(const CCountryTag& tag) const
{
    int64_t income = 0;
    // With a land value of 2000 and a land cost of 4000, the term is 2600 and the way brings 5200;
    // the sea part adds 0. A null path brings 0.
    if (m_path != nullptr)
        income = TradeValue(TRADE_LAND_INCOME) * TradeCostTerm(m_path->GetLandCost()) / 1000 +
                 TradeValue(TRADE_SEA_INCOME) * TradeCostTerm(m_path->GetSeaCost()) / 1000;
    return IncomeWith(tag, income);
}

CFixedPoint CTradeRoute::CalculateMostIncome(const CCountryTag& tag) const
{
    // A way is over land or by sea (the other cost stays 0), and its cost
    // term rises with the cost up to TradeCostTerm(10000). With no factor
    // below 0 the income rises with the way's, so the dearest way of either
    // kind bounds it.
    const int64_t land = TradeValue(TRADE_LAND_INCOME);
    const int64_t sea = TradeValue(TRADE_SEA_INCOME);
    const CCountry* country = tag.GetCountry();
    const int64_t modifier =
        country != nullptr ? country->GetModifierValue(KEYWORD_TRADE_INCOME_MODIFIER).GetThousandths() : 0;
    // The same-owner factor is checked only when IncomeWith would apply it.
    const bool sameOwner =
        m_source != nullptr && m_destination != nullptr && m_source->GetOwner() == m_destination->GetOwner();
    // A negative factor would turn the order around, so that a dearer way earned less. The largest
    // value is then returned, which is still a true upper bound.
    if (land < 0 || sea < 0 || 1000 + modifier < 0 || (sameOwner && TradeValue(TRADE_SAME_OWNER_FACTOR) < 0) ||
        1000 + int64_t{GetAgeBonus().GetThousandths()} < 0)
        return CFixedPoint::FromThousandths(std::numeric_limits<int32_t>::max());
    const int64_t dearest = TradeCostTerm(10000);
    // IncomeWith rounds at the same steps for the bound as for the real income, so rounding cannot
    // push the real income above it.
    return IncomeWith(tag, std::max(land * dearest / 1000, sea * dearest / 1000));
}

CFixedPoint CTradeRoute::IncomeWith(const CCountryTag& tag, int64_t wayIncome) const
{
    int64_t income = wayIncome;
    if (m_source != nullptr && m_destination != nullptr) {
        const int64_t people = int64_t{m_source->GetTotalPopulation().GetThousandths()} +
                               m_destination->GetTotalPopulation().GetThousandths();
        // Widening the first population above keeps the sum from overflowing 32 bits.
        income += TradeValue(TRADE_POPULATION_INCOME) * people / 1000;
    }
    const CCountry* country = tag.GetCountry();
    const int64_t modifier =
        country != nullptr ? country->GetModifierValue(KEYWORD_TRADE_INCOME_MODIFIER).GetThousandths() : 0;
    // The factors apply in turn, each dropping its fraction, so their order can change the last
    // digit. A yearly 5200 with a modifier of 100 gives 5720, a same-owner factor of 500 gives
    // 2860, and an age bonus of 50 gives 3003.
    income = income * (1000 + modifier) / 1000;
    if (m_source != nullptr && m_destination != nullptr && m_source->GetOwner() == m_destination->GetOwner())
        income = income * TradeValue(TRADE_SAME_OWNER_FACTOR) / 1000;
    income = income * (1000 + int64_t{GetAgeBonus().GetThousandths()}) / 1000;
    // From a year to a month, a division by 12: 3003 becomes 250, or 0.250.
    income = income * 1000 / 12000;
    // The lower limit also lifts results at or below 0, and the upper one makes the cast to 32
    // bits fit.
    income = std::clamp<int64_t>(income, kLeastIncome, std::numeric_limits<int32_t>::max());
    return CFixedPoint::FromThousandths(static_cast<int32_t>(income));
}

CFixedPoint CTradeRoute::GetAgeBonus() const
{
    const CDate today = GetToday();
    // A route still being set up has no age bonus.
    if (today < m_setUpDate)
        return CFixedPoint();
    const int32_t years = std::clamp(YearsOf(today) - YearsOf(m_setUpDate), 0, kMostYears);
    const int64_t bonus = int64_t{years} * TradeValue(TRADE_AGE_BONUS);
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(std::clamp<int64_t>(bonus, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max())));
}

std::string CTradeRoute::GetTooltip() const
{
    // The blockade is reported first, so it hides the set-up date of a route that is not ready
    // yet.
    if (IsBlockaded())
        return Localise("TRADE_BLOCKADED");
    if (!IsSetUp())
        return RenderText("TRADE_NOT_SETUP", {{"DATE", m_setUpDate.ToLongText(false, GetSettings().GetTextFormat())}});
    return Localise("TRADE_SETUP");
}

void CTradeRoute::Write(CScriptWriter& writer) const
{
    // A missing end is written as 0.
    writer.WriteInt(KEYWORD_FROM, m_source != nullptr ? m_source->GetId() : 0);
    writer.WriteInt(KEYWORD_TO, m_destination != nullptr ? m_destination->GetId() : 0);
    writer.WriteString(KEYWORD_DATE, m_setUpDate.ToString());
}

void CTradeRoute::HandleToken(CScriptReader& reader, int32_t keyId)
{
    int32_t id = 0;
    switch (keyId) {
    case KEYWORD_FROM:
        // A value that is not a number leaves the end as it was.
        if (reader.ReadInt(id))
            m_source = FindProvince(id);
        break;
    case KEYWORD_TO:
        if (reader.ReadInt(id))
            m_destination = FindProvince(id);
        break;
    case KEYWORD_DATE: ReadDate(reader, m_setUpDate); break;
    default: reader.SkipBlock(); break;
    }
}

void CTradeRoute::OnReadEnd()
{
    // Ends may come in either order in the block, so owners and way wait until reading is over.
    // With an end missing the path stays null and the route is not valid.
    if (m_source == nullptr || m_destination == nullptr)
        return;
    m_sourceOwner = m_source->GetOwner();
    m_destinationOwner = m_destination->GetOwner();
    if (!FindPath(true))
        FindPath(false);
}

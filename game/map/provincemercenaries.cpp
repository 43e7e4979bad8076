// The mercenaries of a province: what its pool offers its neighbours, what
// the neighbours offer it, and the regiment and ship types on offer.
#include "game/map/province.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/countrytagfinder.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunittype.h"

#include <algorithm>

namespace
{
// Calls visit for each land neighbour, in adjacency order, with whether it is
// the last adjacency entry.
template <typename Visit>
void ForEachLandNeighbour(int32_t id, Visit visit)
{
    // Without a map or a template for the id nothing is visited, so the callers end with their
    // starting value: a sum of 0, an empty text or false.
    const CMap* map = GetMap();
    const CProvinceTemplate* place = map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
    if (place == nullptr)
        return;
    for (int32_t i = 0; i < place->GetAdjacencyCount(); ++i)
        if (const CProvince* neighbour = FindProvince(place->GetNeighbourId(i)); neighbour != nullptr && neighbour->IsLand())
            visit(*neighbour, i + 1 == place->GetAdjacencyCount());
}

void AddOnce(std::vector<const CSubunitType*>& types, const CSubunitType* type)
{
    // A null type is dropped here, so callers can pass on what GetSubunitType returns. Entries
    // already in the caller's list stay and count as duplicates.
    if (type != nullptr && std::find(types.begin(), types.end(), type) == types.end())
        types.push_back(type);
}

// "12.34": two decimals, cut.
std::string TwoDecimals(CFixedPoint value)
{
    // Division cuts toward zero: 12.345 gives 1234 hundredths and reads "12.34". For -0.050 it
    // gives -5, whose whole part is 0 and loses the sign, so the minus is put in by hand: "-0.05".
    // For -1.250 the whole part is -1 and carries the sign itself.
    const int32_t hundredths = value.GetThousandths() / 10;
    const int32_t cents = std::abs(hundredths % 100);
    return (hundredths < 0 && hundredths > -100 ? "-" : "") + std::to_string(hundredths / 100) + "." +
           (cents < 10 ? "0" : "") + std::to_string(cents);
}
} // namespace

// An unowned province offers its whole pool. An owned one offers the owner's share plus what the
// pool holds beyond country define 21, but never more than the pool. With a pool of 5.000, a
// define of 3.000 and a share of 1.000 the offer is 1.000 + 2.000 = 3.000; a pool of 0.500 offers
// just 0.500.
CFixedPoint CProvince::GetMercenariesOffered(const CProvince& target) const
{
    const CCountry* owner = GetOwnerCountry();
    if (owner == nullptr)
        return m_mercenary;
    // The two sides of a civil war offer each other nothing. Validity comes first, so that an
    // unset opponent cannot match the tag of an unowned target.
    if (owner->GetCivilWarOpponent().IsValid() && owner->GetCivilWarOpponent() == target.GetOwner())
        return CFixedPoint();
    // The sums are done in 64 bits, so neither the difference nor the share added to it can
    // overflow.
    const int64_t beyond =
        std::max<int64_t>(int64_t{m_mercenary.GetThousandths()} - GetDefines().GetCountry(21).GetThousandths(), 0);
    return FixedFromThousandths(std::min<int64_t>(owner->GetManpowerShareFactor().GetThousandths() + beyond, m_mercenary.GetThousandths()));
}

// Adds up what each land neighbour of another owner offers this province. Unowned neighbours
// count, and with their whole pool. The sum is worked out anew on each call, so it follows the
// neighbours' pools at once.
CFixedPoint CProvince::GetAvailableMercenaries() const
{
    if (!HasOwner())
        return CFixedPoint();
    int64_t sum = 0;
    ForEachLandNeighbour(m_id, [&](const CProvince& neighbour, bool) {
        if (!(neighbour.GetOwner() == m_owner))
            sum += neighbour.GetMercenariesOffered(*this).GetThousandths();
    });
    return FixedFromThousandths(sum);
}

// Lists the offers behind GetAvailableMercenaries, one for each land neighbour of another owner. A
// neighbour that offers nothing still appears, with 0.00.
std::string CProvince::GetMercenaryText() const
{
    std::string text;
    ForEachLandNeighbour(m_id, [&](const CProvince& neighbour, bool last) {
        if (neighbour.GetOwner() == m_owner)
            return;
        text += neighbour.GetName() + ": \xA7G" + TwoDecimals(neighbour.GetMercenariesOffered(*this)) + "\xA7W";
        if (!last)
            text += "\n";
    });
    return text;
}

// An owned province starts again at its owner's share, which GetMercenariesOffered can then offer
// in full.
void CProvince::ResetMercenaryPool()
{
    if (const CCountry* owner = GetOwnerCountry()) {
        m_mercenary = owner->GetManpowerShareFactor();
        return;
    }
    // Barbarian power is divided by 10 and capped at 1, so it sets the part of country define 21
    // that fills the pool. Power 4.000 with a define of 5.000 gives 0.4 x 5.000 = 2.000; from
    // power 10 up the pool gets the whole define.
    const CFixedPoint power = MinFixed(DivideFixed(m_barbarianPower, FixedFromThousandths(10000)), FixedFromThousandths(1000));
    m_mercenary = MultiplyFixed(power, GetDefines().GetCountry(21));
}

// The province decides which categories can be raised, but the types themselves are those of the
// country "BAR". Without that country the list is left as it was.
void CProvince::GetMercenaryTypes(std::vector<const CSubunitType*>& types) const
{
    const CCountry* barbarians = PeekCountry(FindCountryTag("BAR"));
    if (barbarians == nullptr)
        return;
    const uint32_t recruitable = GetRecruitableCategories();
    // The loop ends before SUBUNIT_TRIREME, which GetShipTypes deals with. The mask has one bit
    // for each category: a mask of 5 has bits 0 and 2 set and so lets categories 0 and 2 through.
    for (int32_t category = 0; category < SUBUNIT_TRIREME; ++category)
        if ((recruitable >> category & 1u) != 0)
            AddOnce(types, barbarians->GetSubunitType(category));
}

// Only neighbours that have an owner, and another one than this province, are asked; unowned land
// does not count here as it does in GetAvailableMercenaries.
bool CProvince::CanNeighbourRecruit(int32_t category) const
{
    bool found = false;
    ForEachLandNeighbour(m_id, [&](const CProvince& neighbour, bool) {
        // Once one neighbour can recruit the category, the walk goes on but the others are no
        // longer tested.
        found = found || (neighbour.HasOwner() && !(neighbour.GetOwner() == m_owner) &&
                          neighbour.CanRecruitUnitType(category, true));
    });
    return found;
}

void CProvince::GetNeighbourMercenaryTypes(std::vector<const CSubunitType*>& types) const
{
    // Each neighbour's barbarian types, in category order, go straight into
    // the list, which keeps the first of each: the barbarians are looked up
    // once for all the neighbours.
    const CCountry* barbarians = PeekCountry(FindCountryTag("BAR"));
    if (barbarians == nullptr)
        return;
    ForEachLandNeighbour(m_id, [&](const CProvince& neighbour, bool) {
        // If this province is itself unowned, every owned land neighbour counts.
        if (!neighbour.HasOwner() || neighbour.GetOwner() == m_owner)
            return;
        const uint32_t recruitable = neighbour.GetRecruitableCategories();
        for (int32_t category = 0; category < SUBUNIT_TRIREME; ++category)
            if ((recruitable >> category & 1u) != 0)
                AddOnce(types, barbarians->GetSubunitType(category));
    });
}

// Needs both an owner and a port; the type added is the owner's own.
void CProvince::GetShipTypes(std::vector<const CSubunitType*>& types) const
{
    const CCountry* owner = GetOwnerCountry();
    if (owner == nullptr || m_port == nullptr)
        return;
    // The province's goods, or those at the far end of a route set up.
    const bool allowed = m_tradeGoods->GetAllowedCategories().Contains(SUBUNIT_TRIREME) ||
                         std::any_of(m_tradeRoutes.begin(), m_tradeRoutes.end(), [&](const CTradeRoute* route) {
                             // The far end may be null, so it is tested before its goods are read.
                             // A route must be set up, but a blockade does not matter here,
                             // whereas RecalculateModifiers leaves out the goods of a blockaded
                             // route.
                             const CProvince* end = route->GetOtherEnd(*this);
                             return end != nullptr && route->IsSetUp() &&
                                    end->GetTradeGoods().GetAllowedCategories().Contains(SUBUNIT_TRIREME);
                         });
    if (allowed)
        AddOnce(types, owner->GetSubunitType(SUBUNIT_TRIREME));
}

// Offers the owner's own types in category order, starting at SUBUNIT_MILITIA. Three tests must
// pass: the owner has a type for the category, the province can recruit it, and a country with a
// core here uses the very same type.
void CProvince::GetRecruitableTypes(std::vector<const CSubunitType*>& types) const
{
    const CCountry* owner = GetOwnerCountry();
    if (owner == nullptr)
        return;
    const uint32_t recruitable = GetRecruitableCategories();
    for (int32_t category = SUBUNIT_MILITIA; category < SUBUNIT_TRIREME; ++category)
        if (const CSubunitType* type = owner->GetSubunitType(category);
            type != nullptr && (recruitable >> category & 1u) != 0 && IsCoreCountryType(*type))
            AddOnce(types, type);
}

// Looks up the type of the same category in each core country and compares by address. A province
// without cores therefore offers nothing through GetRecruitableTypes, and a core whose country is
// not found is passed over.
bool CProvince::IsCoreCountryType(const CSubunitType& type) const
{
    return std::any_of(m_cores.begin(), m_cores.end(), [&](const CCountryTag& core) {
        const CCountry* country = PeekCountry(core);
        return country != nullptr && country->GetSubunitType(type.GetCategory()) == &type;
    });
}

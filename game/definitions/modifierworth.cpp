// The worth of a modifier to a country and to a province: the computer
// players rate ideas with the first, and the province worth is the base that
// the trade goods extend.
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/modifier.h"
#include "game/definitions/ratedcountry.h"
#include "game/definitions/ratedprovince.h"
#include <optional>

namespace
{
CFixedPoint Thousandths(int32_t value)
{
    return CFixedPoint::FromThousandths(value);
}

// Kinds by index.
enum : int32_t
{
    LOCAL_REVOLT_RISK = 3,
    GLOBAL_REVOLT_RISK = 4,
    LOCAL_TAX_MODIFIER = 6,
    GLOBAL_TAX_MODIFIER = 7,
    STABILITY_COST = 8,
    STABILITY_COST_MODIFIER = 9,
    LOCAL_POPULATION_GROWTH = 10,
    GLOBAL_POPULATION_GROWTH = 11,
    LAND_MORALE = 12,
    NAVAL_MORALE = 13,
    GLOBAL_MANPOWER = 15,
    LOCAL_MANPOWER_MODIFIER = 16,
    GLOBAL_MANPOWER_MODIFIER = 17,
    LAND_FORCELIMIT_MODIFIER = 20,
    NAVAL_FORCELIMIT_MODIFIER = 21,
    OVERSEAS_INCOME = 27,
    FORT_LEVEL = 28,
    BLOCKADE_EFFICIENCY = 29,
    BADBOY = 30,
    BADBOY_LIMIT = 31,
    LOCAL_SHIP_RECRUIT_SPEED = 32,
    LOCAL_REGIMENT_RECRUIT_SPEED = 33,
    MOVEMENT_COST = 38,
    LOCAL_RELIGIOUS_PRESTIGE = 41,
    GLOBAL_RELIGIOUS_PRESTIGE = 42,
    LOCAL_RESEARCH_POINTS_MODIFIER = 44,
    DISCIPLINE = 48,
    LOCAL_DEFENSIVE = 49,
    TRIBUTE_INCOME_MODIFIER = 52,
    RULER_POPULARITY_GAIN = 53,
    REGIMENT_REINFORCEMENT_SPEED = 60,
    LAND_ORGANISATION = 61,
    NAVAL_ORGANISATION = 62,
    DIPLOMATIC_MISSIONS = 64,
    INTRIGUE_MISSIONS = 65,
    MAX_RIVALS = 66,
    MAX_FRIENDS = 67,
    CORRUPTION = 68,
    MILITIA_COST = 75,
    TRIREME_COST = 81,
    TRIREME_MORALE = 106,
    TRIREME_DISCIPLINE = 107,
};

// The kinds a country weighs by its need of land forces: land morale,
// manpower, force limits, recruitment, movement, reinforcement,
// organisation, the regiment costs and the morale and discipline of every
// land regiment type.
bool IsLandKind(int32_t kind)
{
    switch (kind) {
    case LAND_MORALE:
    case GLOBAL_MANPOWER:
    case LOCAL_MANPOWER_MODIFIER:
    case GLOBAL_MANPOWER_MODIFIER:
    case LAND_FORCELIMIT_MODIFIER:
    case LOCAL_REGIMENT_RECRUIT_SPEED:
    case MOVEMENT_COST:
    case REGIMENT_REINFORCEMENT_SPEED:
    case LAND_ORGANISATION:
    case 82: case 83: // militia
    case 86: case 87: // heavy infantry
    case 90: case 91: // cavalry
    case 94: case 95: // horse archers
    case 98: case 99: // archers
    case 102: case 103: // war elephants
        return true;
    default:
        return kind >= MILITIA_COST && kind <= TRIREME_COST;
    }
}

bool IsNavalKind(int32_t kind)
{
    switch (kind) {
    case NAVAL_MORALE:
    case NAVAL_FORCELIMIT_MODIFIER:
    case LOCAL_SHIP_RECRUIT_SPEED:
    case NAVAL_ORGANISATION:
    case TRIREME_MORALE:
    case TRIREME_DISCIPLINE:
        return true;
    default:
        return false;
    }
}

// The share of the country's badboy in its limit that lowering badboy is
// worth; nothing to a country without badboy.
CFixedPoint BadboyRelief(const CRatedCountry& country)
{
    if (country.GetBadboy().GetThousandths() <= 0)
        return CFixedPoint();
    return DivideFixed(country.GetBadboy(), country.GetBadboyLimit());
}

CFixedPoint CountryWeight(const CRatedCountry& country, int32_t kind, CFixedPoint value)
{
    if (IsLandKind(kind))
        return country.GetMilitaryWeight();
    if (IsNavalKind(kind))
        return country.GetNavalWeight();
    switch (kind) {
    case LOCAL_REVOLT_RISK:
    case GLOBAL_REVOLT_RISK:
    case STABILITY_COST_MODIFIER: {
        const int32_t ofStateReligion = country.GetProvinceCountOfReligion(country.GetReligionIndex());
        return Thousandths(ofStateReligion < country.GetOwnedProvinces().GetCount() ? 750 : 0);
    }
    case LOCAL_TAX_MODIFIER:
    case GLOBAL_TAX_MODIFIER:
        return country.GetTaxWeight();
    case STABILITY_COST:
    case BADBOY_LIMIT:
        return Thousandths(1000);
    case OVERSEAS_INCOME:
        return country.GetOverseasWeight();
    case BLOCKADE_EFFICIENCY:
        return country.CanBlockade() ? country.GetNavalWeight() : CFixedPoint();
    case BADBOY:
        return value.GetThousandths() >= 0 ? Thousandths(-1000) : BadboyRelief(country);
    case LOCAL_RELIGIOUS_PRESTIGE:
    case GLOBAL_RELIGIOUS_PRESTIGE: {
        const int32_t cities = country.GetNumOfCities();
        if (cities < 1)
            return value;
        const int32_t ofStateReligion = country.GetProvinceCountOfReligion(country.GetReligionIndex());
        return Thousandths(static_cast<int32_t>(static_cast<uint32_t>(ofStateReligion / cities) * 1000u));
    }
    case DISCIPLINE:
        return MultiplyFixed(country.GetMilitaryWeight(), Thousandths(660));
    case TRIBUTE_INCOME_MODIFIER:
    case RULER_POPULARITY_GAIN:
    case DIPLOMATIC_MISSIONS:
    case INTRIGUE_MISSIONS:
    case MAX_RIVALS:
    case MAX_FRIENDS:
    case CORRUPTION:
        return Thousandths(100);
    default:
        return Thousandths(500);
    }
}

// v x factor for a value of the province's own rules.
int64_t Weighted(int32_t value, int32_t factor)
{
    return int64_t{value} * factor / 1000;
}

// What a province's worth reads of its owner's hold on it; the same for
// every kind of a modifier.
struct SProvinceStanding
{
    bool core = false;
    bool capital = false;
};

SProvinceStanding StandingOf(const CRatedProvince& province)
{
    return {province.IsCore(province.GetOwner()), province.IsOwnerCapital()};
}

// The worth of a kind's value to the province; 0 for a value of 0.
int64_t ProvinceContribution(const CRatedProvince& province, const SProvinceStanding& standing, int32_t kind,
                             int32_t value)
{
    const bool core = standing.core;
    const bool capital = standing.capital;
    // -v in 64 bits: the negation of the smallest value must not overflow.
    const int64_t negated = -int64_t{value};
    switch (kind) {
    case LOCAL_REVOLT_RISK:
        return negated * (core ? 5000 : 10000) / 1000;
    case LOCAL_TAX_MODIFIER:
    case LOCAL_RESEARCH_POINTS_MODIFIER:
        return Weighted(value, 1500);
    case LOCAL_POPULATION_GROWTH:
    case GLOBAL_POPULATION_GROWTH:
        return Weighted(value, capital ? 30000 : (core ? 20000 : 10000));
    case FORT_LEVEL:
    case LOCAL_DEFENSIVE:
        return Weighted(value, capital ? 2000 : 1000);
    case LOCAL_SHIP_RECRUIT_SPEED:
        return province.HasOwnedPort() ? negated * 1500 / 1000 : value;
    case LOCAL_REGIMENT_RECRUIT_SPEED:
        return negated * 1500 / 1000;
    case MOVEMENT_COST:
        return negated * 500 / 1000;
    default:
        return value;
    }
}
} // namespace

CFixedPoint CModifier::EvaluateForCountry(const CRatedCountry& country) const
{
    int64_t total = 0;
    int64_t counted = 0;
    ForEachMarkedValue([&](int32_t kind, int32_t value) {
        if (value == 0)
            return;
        total += CountryWeight(country, kind, Thousandths(value)).GetThousandths();
        ++counted;
    });
    if (counted == 0)
        return CFixedPoint();
    return Thousandths(static_cast<int32_t>(total * 1000 / (counted * 1000)));
}

CFixedPoint CModifier::EvaluateForProvince(const CRatedProvince& province) const
{
    // A kind of value 0 adds nothing, so the province's standing is read
    // only once some kind has a value.
    int64_t total = 0;
    std::optional<SProvinceStanding> standing;
    ForEachMarkedValue([&](int32_t kind, int32_t value) {
        if (value == 0)
            return;
        if (!standing)
            standing = StandingOf(province);
        total += ProvinceContribution(province, *standing, kind, value);
    });
    return Thousandths(static_cast<int32_t>(total));
}

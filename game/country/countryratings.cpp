// How a country measures up against the others: its economic, diplomatic
// and military ratings.
#include "game/country/country.h"

#include "game/country/countrydatabase.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologygroup.h"

#include <functional>

namespace
{
// 6 when fewer than 5 countries are stronger, down to 1 from 70 on.
int32_t RatingOf(int32_t stronger)
{
    if (stronger < 5)
        return 6;
    if (stronger < 10)
        return 5;
    if (stronger < 20)
        return 4;
    if (stronger < 50)
        return 3;
    if (stronger < 70)
        return 2;
    return 1;
}

// The rating by the number of other countries with provinces whose measure
// is strictly greater.
int32_t Rate(const CCountry& country, const std::function<int64_t(const CCountry&)>& measure)
{
    const int64_t own = measure(country);
    const CCountryDatabase& database = GetCountryDatabase();
    int32_t stronger = 0;
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        const CCountry* other = database.GetCountry(i);
        if (other != nullptr && other != &country && other->GetTag().GetIndex() != 0 && other->Exists() &&
            measure(*other) > own)
            ++stronger;
    }
    return RatingOf(stronger);
}
} // namespace

int32_t CCountry::GetEconomyRating() const
{
    return Rate(*this, [](const CCountry& country) {
        return int64_t{MultiplyFixed(country.GetTotalTaxIncome(), country.GetTechnologyGroup().GetModifier())
                           .GetThousandths()} /
               1000;
    });
}

int32_t CCountry::GetDiplomaticRating() const
{
    return Rate(*this, [](const CCountry& country) {
        int64_t measure = country.GetOwnedProvinces().GetCount() / 10 + country.GetNumOfVassals() +
                          country.GetNumOfRoyalMarriages();
        if (country.GetReligion().GetAnnex())
            measure /= 3;
        return measure;
    });
}

int32_t CCountry::GetMilitaryRating() const
{
    return Rate(*this, [](const CCountry& country) { return int64_t{country.GetManpowerStrength()}; });
}

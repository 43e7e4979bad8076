// Stand-ins for the country and the province that the ratings read, set
// field by field.
#pragma once

#include "game/definitions/ratedcountry.h"
#include "game/definitions/ratedprovince.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ratedtest
{
// Answers the rating interfaces from plain public fields, so a test sets a field and the next call
// sees it. The province reports a capital or a port only while its owner is valid. The country's
// numbers are separate fields that nothing keeps in step, so a test that fills the owned list must
// set the city and religion counts itself.
class CFakeProvince final : public CRatedProvince
{
public:
    explicit CFakeProvince(std::string provinceName = "Province") : name(std::move(provinceName)) {}

    const std::string& GetName() const override { return name; }
    CCountryTag GetOwner() const override { return owner; }
    bool HasOwner() const override { return owner.IsValid(); }
    bool IsOwnerCapital() const override { return HasOwner() && capital; }
    // Looks only at the list of cores, so a province without an owner can still be a core.
    bool IsCore(const CCountryTag& tag) const override
    {
        return std::find(cores.begin(), cores.end(), tag) != cores.end();
    }
    bool HasOwnedPort() const override { return HasOwner() && port; }

    std::string name;
    CCountryTag owner;
    bool capital = false;
    std::vector<CCountryTag> cores;
    bool port = false;
};

class CFakeCountry final : public CRatedCountry
{
public:
    const CList<int32_t>& GetOwnedProvinces() const override { return owned; }
    int32_t GetReligionIndex() const override { return religionIndex; }
    int32_t GetNumOfCities() const override { return cities; }
    // A religion without an entry counts 0. The lookup uses find because operator[] would insert
    // an entry and cannot be called in a const method.
    int32_t GetProvinceCountOfReligion(int32_t religion) const override
    {
        const auto found = ofReligion.find(religion);
        return found != ofReligion.end() ? found->second : 0;
    }
    CFixedPoint GetBadboy() const override { return badboy; }
    CFixedPoint GetBadboyLimit() const override { return badboyLimit; }
    CFixedPoint GetMilitaryWeight() const override { return militaryWeight; }
    CFixedPoint GetNavalWeight() const override { return navalWeight; }
    CFixedPoint GetTaxWeight() const override { return taxWeight; }
    CFixedPoint GetOverseasWeight() const override { return overseasWeight; }
    bool CanBlockade() const override { return canBlockade; }

    CList<int32_t> owned;
    int32_t religionIndex = 0;
    int32_t cities = 0;
    std::map<int32_t, int32_t> ofReligion;
    CFixedPoint badboy;
    CFixedPoint badboyLimit;
    CFixedPoint militaryWeight;
    CFixedPoint navalWeight;
    CFixedPoint taxWeight;
    CFixedPoint overseasWeight;
    // Starts true, unlike the province's flags, so a test of a country that cannot blockade must
    // clear it.
    bool canBlockade = true;
};
} // namespace ratedtest

// A country: so far the part of its state that the rating of modifiers reads
// (its summed modifier, its provinces and the counters its refresh keeps) and
// the few quantities computed from it. The rest of the country (rulers,
// treasury, units, relations, its save-game block and its refresh) is built
// on top of this.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/fixedpoint.h"
#include "engine/script/list.h"
#include "game/country/countrytag.h"
#include "game/definitions/modifier.h"
#include "game/definitions/ratedcountry.h"
#include "game/map/provinceowner.h"

#include <cstdint>
#include <vector>

class CCountry : public CRatedCountry, public CProvinceOwner
{
public:
    explicit CCountry(const CCountryTag& tag);

    const CCountryTag& GetTag() const override { return m_tag; }

    // The sum of the modifiers that apply to the country.
    CModifier& GetModifier() { return m_modifier; }
    const CModifier& GetModifier() const { return m_modifier; }

    // The ids of the provinces the country owns.
    CList<int32_t>& GetOwnedProvinces() { return m_ownedProvinces; }
    const CList<int32_t>& GetOwnedProvinces() const override { return m_ownedProvinces; }
    // The id of the capital province; 0 when there is none.
    int32_t GetCapital() const override { return m_capital; }
    void SetCapital(int32_t provinceId) { m_capital = provinceId; }

    // The state religion, by its index in the religion database.
    int32_t GetReligionIndex() const override { return m_religionIndex; }
    void SetReligionIndex(int32_t religionIndex) { m_religionIndex = religionIndex; }

    // Counters that the country's refresh keeps: owned provinces with
    // population, ports, owned provinces on another continent than the
    // capital's, and owned provinces per religion index (0 for an index the
    // refresh has not counted).
    int32_t GetNumOfCities() const override { return m_numOfCities; }
    void SetNumOfCities(int32_t count) { m_numOfCities = count; }
    int32_t GetNumOfPorts() const { return m_numOfPorts; }
    void SetNumOfPorts(int32_t count) { m_numOfPorts = count; }
    int32_t GetNumOfOverseasProvinces() const { return m_numOfOverseasProvinces; }
    void SetNumOfOverseasProvinces(int32_t count) { m_numOfOverseasProvinces = count; }
    int32_t GetProvinceCountOfReligion(int32_t religionIndex) const override;
    void SetProvinceCountOfReligion(int32_t religionIndex, int32_t count);

    CFixedPoint GetMaxManpower() const { return m_maxManpower; }
    void SetMaxManpower(CFixedPoint value) { m_maxManpower = value; }
    // Aggressive expansion, never below 0.
    CFixedPoint GetBadboy() const override { return m_badboy; }
    void SetBadboy(CFixedPoint value);
    // The tax income of the owned and controlled provinces for one month
    // (kept by the refresh) and the estimated income of a month.
    CFixedPoint GetMonthlyTaxIncome() const { return m_monthlyTaxIncome; }
    void SetMonthlyTaxIncome(CFixedPoint value) { m_monthlyTaxIncome = value; }
    CFixedPoint GetEstimatedMonthlyIncome() const { return m_estimatedMonthlyIncome; }
    void SetEstimatedMonthlyIncome(CFixedPoint value) { m_estimatedMonthlyIncome = value; }
    // Whether the country's technology lets its fleets blockade; true until
    // its technology says otherwise.
    bool CanBlockade() const override { return m_canBlockade; }
    void SetCanBlockade(bool value) { m_canBlockade = value; }

    // min(1.5 x (1.1 x maximum manpower) / (cities x military define 5),
    // 1.0); -0.001 when there are no cities.
    CFixedPoint GetLandNeed() const override;
    // min(ports x 0.1, 0.66).
    CFixedPoint GetNavalNeed() const override;
    // Monthly tax income / estimated monthly income; -0.001 when the
    // estimate is 0.
    CFixedPoint GetTaxShare() const override;
    // 1.0 when every owned province is overseas, else 0 (whole-number
    // division of the two counts).
    CFixedPoint GetOverseasShare() const override;
    // Country define 2 plus the country's badboy_limit value.
    CFixedPoint GetBadboyLimit() const override;

private:
    CCountryTag m_tag;
    CModifier m_modifier;
    CList<int32_t> m_ownedProvinces;
    int32_t m_capital = 0;
    int32_t m_religionIndex = 0;
    int32_t m_numOfCities = 0;
    int32_t m_numOfPorts = 0;
    int32_t m_numOfOverseasProvinces = 0;
    std::vector<int32_t> m_provincesOfReligion;
    CFixedPoint m_maxManpower;
    CFixedPoint m_badboy;
    CFixedPoint m_monthlyTaxIncome;
    CFixedPoint m_estimatedMonthlyIncome;
    bool m_canBlockade = true;
};

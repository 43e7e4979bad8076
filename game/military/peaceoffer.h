// The terms on which a country proposes to end a war: annexation, becoming
// a vassal, ceded provinces, given-up cores, released vassals, cash and
// tribute, or none of these (a white peace). One offer serves a demand (the
// proposing country receives the terms) and an offer (it gives them). Its
// block, inside a peace request:
//
//     terms = {
//         demand = yes annex = no better = no treasury = 50 tribute = 0.150
//         province = 12 province = 14 core = 9 releasevassal = "EAS"
//     }
//
// The offer values its terms in war-score points, names the two sides it
// concerns in a war (SetupSides), lists what may be demanded of the losing
// side and describes itself. The become-vassal flag and the sides are not
// saved.
//
// Amounts and ids arrive from other machines: a negative treasury or
// tribute is read as 0, and a province id outside the province table is
// dropped with an error line.
//
// Ownership: the lists name provinces and countries the game owns.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <vector>

class CProvince;
class CWar;

class CPeaceOffer final : public CPersistent
{
public:
    CPeaceOffer() = default;
    // Copies everything, the sides too.
    CPeaceOffer(const CPeaceOffer& other) = default;
    // Copies the flags, the amounts and the term lists; the sides stay.
    CPeaceOffer& operator=(const CPeaceOffer& other);

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    bool IsDemand() const { return m_demand; }
    void SetDemand(bool demand) { m_demand = demand; }
    bool IsAnnex() const { return m_annex; }
    void SetAnnex(bool annex) { m_annex = annex; }
    bool IsBetter() const { return m_better; }
    bool IsBecomeVassal() const { return m_becomeVassal; }
    void SetBecomeVassal(bool vassal) { m_becomeVassal = vassal; }
    int32_t GetTreasury() const { return m_treasury; }
    // Never below 0.
    void SetTreasury(int32_t amount) { m_treasury = amount < 0 ? 0 : amount; }
    CFixedPoint GetTribute() const { return m_tribute; }
    void SetTribute(CFixedPoint amount);

    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    void AddProvince(CProvince& province) { m_provinces.push_back(&province); }
    void RemoveProvince(const CProvince& province);
    bool HasProvince(const CProvince& province) const;
    const std::vector<CProvince*>& GetCoreProvinces() const { return m_cores; }
    void AddCoreProvince(CProvince& province) { m_cores.push_back(&province); }
    void RemoveCoreProvince(const CProvince& province);
    bool HasCoreProvince(const CProvince& province) const;
    const std::vector<CCountryTag>& GetReleasedVassals() const { return m_releasedVassals; }
    void AddReleasedVassal(const CCountryTag& tag) { m_releasedVassals.push_back(tag); }
    // False when the tag was not listed.
    bool RemoveReleasedVassal(const CCountryTag& tag);
    bool HasReleasedVassal(const CCountryTag& tag) const;

    // No cash, tribute, provinces, cores or vassals, no vassalage or
    // annexation.
    bool IsWhitePeace() const;
    // The terms' worth in war-score points: tribute x 40 / 0.3, each ceded
    // province's value, half the peace value of each core, 20 a vassal,
    // and a tenth of the cash (at least 1 with any cash).
    int32_t GetValue() const;
    // A ceded province's worth: its peace value, times 4 while its owner
    // controls it, else times 2.
    static int32_t GetProvinceValue(const CProvince& province);
    // The province's peace value in points: its share of its owner's war
    // value, weighed up by core, culture and religion, 1 to its war value.
    static int32_t GetPeaceValue(const CProvince& province);

    // Marks a demand worth less than the proposer's war score above 40 as
    // better; answers the war score up to 40, else the value (0 for an
    // offer, a white peace or no war).
    int32_t UpdateBetter(const CCountryTag& proposer, const CCountryTag& recipient);
    // The war of the receiving and the giving party, and the countries of
    // each side the treaty concerns: a leader's whole side, else the party
    // alone (the giving party with its own subjects on its side). Without a
    // war both stay empty.
    void SetupSides(const CCountryTag& proposer, const CCountryTag& recipient);
    const std::vector<CCountryTag>& GetReceivingSide() const { return m_receiving; }
    const std::vector<CCountryTag>& GetGivingSide() const { return m_giving; }
    // Who takes a ceded province: its controller when on the receiving
    // side, else the receiving side's first country; the null tag without
    // sides.
    CCountryTag GetNewOwner(const CProvince& province) const;

    // What may be demanded of the giving side, appended to the list.
    void GetDemandableProvinces(const CCountryTag& proposer, const CCountryTag& recipient,
                                std::vector<CProvince*>& out);
    void GetDemandableCores(const CCountryTag& proposer, const CCountryTag& recipient, std::vector<CProvince*>& out);
    void GetReleasableVassals(const CCountryTag& proposer, const CCountryTag& recipient,
                              std::vector<CCountryTag>& out);

    // The terms as the local player reads them; the receiving party first.
    std::string GetDescription(const CCountryTag& first, const CCountryTag& second) const;

private:
    bool m_demand = false;
    bool m_annex = false;
    bool m_better = false;
    bool m_becomeVassal = false;
    int32_t m_treasury = 0;
    CFixedPoint m_tribute;
    std::vector<CProvince*> m_provinces;
    std::vector<CProvince*> m_cores;
    std::vector<CCountryTag> m_releasedVassals;
    std::vector<CCountryTag> m_giving;
    std::vector<CCountryTag> m_receiving;
};

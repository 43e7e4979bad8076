// Judgements of a country's position for the computer players, the
// diplomatic rules and the alerts: how it stands in its wars, and whether
// its forces can face those holding a territory.
#include "game/country/country.h"

#include "engine/script/keywordids.h"
#include "game/country/territory.h"
#include "game/definitions/fixedpointmath.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/war.h"

#include <algorithm>

namespace
{
// Strengths of this many thousandths are added on both sides of a ratio, so
// that small forces do not swing it.
constexpr int32_t kRatioBase = 10000;

// The whole number nearest to the thousandths, a half to the even one.
int32_t RoundHalfEven(int64_t thousandths)
{
    int64_t whole = thousandths / 1000;
    int64_t rest = thousandths % 1000;
    // Division cuts towards zero, so a negative rest is moved up to count from the whole number
    // below: -1500 becomes -2 and 500, and stays -2 as that is even. 2500 gives 2, 3500 gives 4.
    if (rest < 0) {
        rest += 1000;
        --whole;
    }
    if (rest > 500 || (rest == 500 && whole % 2 != 0))
        ++whole;
    return static_cast<int32_t>(whole);
}

// p times the ratio of the two strengths (each with the base added), the
// ratio held within its bounds.
int32_t Scale(int32_t p, int64_t ours, int64_t theirs, int32_t low, int32_t high)
{
    // Strengths of 20000 and 50000 become 30000 and 60000, so a p of 100 turns into 50. Two sides
    // without forces give a ratio of 1 and leave p as it is.
    const CFixedPoint ratio = DivideFixed(FixedFromThousandths(ours + kRatioBase), FixedFromThousandths(theirs + kRatioBase));
    return RoundHalfEven(int64_t{p} * std::clamp(ratio.GetThousandths(), low, high));
}

// The summed strength of the country's regiments, its ships left out.
int64_t LandStrength(const CCountry* country)
{
    if (country == nullptr)
        return 0;
    uint32_t sum = 0;
    for (const CUnit* unit : country->GetUnits())
        for (const auto& subunit : unit->GetSubunits())
            if (subunit->GetCategory() != SUBUNIT_TRIREME)
                sum += static_cast<uint32_t>(subunit->GetStrength().GetThousandths());
    return static_cast<int32_t>(sum);
}

// Rebels, pirates, barbarians, the null country and no country at all.
bool IsOutlaw(const CCountryTag& tag)
{
    return tag.GetIndex() == 0 || tag.IsNull() || tag.IsRebel() || tag.IsPirate() || tag.IsBarbarian();
}

// The regiments on each side of a territory.
struct SRegiments
{
    // The holder's regiments, those of outlaws, and those of the holder's allies at war with this
    // country.
    int32_t foes = 0;
    int32_t own = 0;
    // Regiments of other countries at war with the holder.
    int32_t friends = 0;
};
} // namespace

// Gives 0 to 100, higher being better. The order of the steps matters, because the ratios scale
// what was taken off before them but not what is taken off after.
int32_t CCountry::GetWarSituation() const
{
    const CProvince* capital = FindProvince(m_capital);
    int32_t p = capital != nullptr && capital->GetController() == m_tag ? 100 : 50;

    if (const CCountry* opponent = m_civilWarOpponent.GetCountry();
        m_civilWarOpponent.IsValid() && opponent != nullptr && opponent->Exists()) {
        const int32_t own = m_ownedProvinces.GetCount();
        const int32_t theirs = opponent->GetOwnedProvinces().GetCount();
        // Against an opponent with ten provinces, four cost 75 points, six cost 50, and ten or
        // more cost 25.
        p -= own * 2 < theirs ? 75 : own < theirs ? 50 : 25;
        p = Scale(p, LandStrength(this), LandStrength(opponent), 340, 1000);
        p -= m_warExhaustion.GetThousandths() / 1000;
    }

    // Each war once, as the records at war point at them.
    std::vector<const CWar*> wars;
    // Several relations can point to the same war, one for each enemy in it, and its strengths
    // must not be added once per enemy.
    for (const CCountryRelation& relation : m_relations)
        if (const CWar* war = relation.GetWar();
            war != nullptr && std::find(wars.begin(), wars.end(), war) == wars.end())
            wars.push_back(war);
    int64_t allies = 0;
    int64_t enemies = 0;
    for (const CWar* war : wars) {
        const auto& attackers = war->GetAttackers();
        const bool attacking = std::find(attackers.begin(), attackers.end(), m_tag) != attackers.end();
        const auto& ownSide = attacking ? attackers : war->GetDefenders();
        const auto& otherSide = attacking ? war->GetDefenders() : attackers;
        if (std::find(ownSide.begin(), ownSide.end(), m_tag) == ownSide.end())
            continue;
        // Allies count a fifth of their strength. The country's own counts in full for each war,
        // so two wars add it twice.
        for (const CCountryTag& tag : ownSide)
            allies += tag == m_tag ? LandStrength(this) : LandStrength(tag.GetCountry()) / 5;
        for (const CCountryTag& tag : otherSide) {
            const CCountry* enemy = tag.GetCountry();
            const int64_t strength = LandStrength(enemy);
            // An enemy that is no neighbour counts a fifth, like an ally.
            enemies += enemy != nullptr && enemy->IsNeighbour(m_tag) ? strength : strength / 5;
        }
    }
    // With a ratio of up to 3 this can lift p far above 100. The later deductions come off that
    // raised value, and only the last line brings it back into range.
    p = Scale(p, allies, enemies, 340, 3000);

    const int32_t owned = m_ownedProvinces.GetCount();
    // Leaving here also keeps the share of lawless provinces from dividing by zero.
    if (owned == 0)
        return 0;
    int32_t lawless = 0;
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id);
            province != nullptr && (province->GetController().IsRebel() || province->GetController().IsBarbarian()))
            ++lawless;
    // Three lawless provinces of twelve cost 25 points.
    if (lawless > 0)
        p -= lawless * 100 / owned;
    // Six points for each whole unit of revolt risk: 5.000 costs 30. A negative risk gives no
    // bonus.
    if (const int32_t risk = GetModifierValue(KEYWORD_GLOBAL_REVOLT_RISK).GetThousandths(); risk > 0)
        p -= static_cast<int32_t>(int64_t{risk} * 6 / 1000);
    return std::clamp(p, 0, 100);
}

bool CCountry::IsStrongerAtTerritory(const CTerritory* territory, int32_t reserve) const
{
    if (territory == nullptr || territory->GetProvinces().empty())
        return false;
    const auto& members = territory->GetProvinces();
    if (std::none_of(members.begin(), members.end(), [](const CProvince* p) { return p->HasOwnedPort(); }))
        return false;
    const CCountryTag holder = territory->GetTag();
    if (holder == m_tag)
        return true;

    SRegiments regiments;
    const auto count = [&](const CTerritory& place, bool neighbour) {
        for (const CProvince* province : place.GetProvinces())
            for (const CUnit* unit : province->GetUnits()) {
                if (unit->IsNavy())
                    continue;
                const CCountryTag& owner = unit->GetCountryTag();
                const int32_t size = unit->GetSubunitCount();
                // Outlaws count as foes inside the territory only; those in bordering territories
                // are left out.
                if (neighbour && IsOutlaw(owner))
                    continue;
                const CCountry* country = owner.GetCountry();
                // The first match decides, so an army of the holder is a foe before any other test
                // is made.
                if (owner == holder || IsOutlaw(owner) ||
                    (country != nullptr && country->GetRelation(holder).HasAlliance() && IsAtWarWith(owner)))
                    regiments.foes += size;
                else if (owner == m_tag)
                    regiments.own += size;
                else if (country != nullptr && country->IsAtWarWith(holder))
                    regiments.friends += size;
            }
    };
    count(*territory, false);
    for (const CTerritory::CBorder& border : territory->GetBorders()) {
        const CCountryTag bordering = border.territory->GetTag();
        if (bordering.GetIndex() != 0 && !bordering.IsNull())
            count(*border.territory, true);
    }

    int32_t armies = 0;
    int32_t subunits = 0;
    for (const CUnit* unit : m_units) {
        subunits += unit->GetSubunitCount();
        if (unit->IsArmy())
            armies += unit->GetSubunitCount();
    }
    // A reserve of -1 asks for the land regiments not yet counted nearby: 30 in all with 12 there
    // leaves 18.
    if (reserve == -1)
        reserve = armies - regiments.own;
    const int32_t total = reserve + regiments.own + regiments.friends;
    // Without any forces there is no ratio to form, and the division below needs a total other
    // than zero.
    if (total == 0)
        return false;
    float threshold = 0.75f;
    const CCountry* holderCountry = holder.GetCountry();
    if (holder.IsRebel())
        threshold = 1.1f;
    // Tested after the rebels so that it overrides their threshold: a subject or the civil-war
    // opponent may be faced at almost three to one.
    if ((holderCountry != nullptr && holderCountry->GetParent() == m_tag) || holder == m_civilWarOpponent)
        threshold = 3.0f;
    // The ratio must lie below the threshold: six foes against eight are exactly 0.75 and fail,
    // against nine they pass.
    if (!(static_cast<float>(regiments.foes) / static_cast<float>(total) < threshold))
        return false;
    // Between 1 and 4, as an empty territory was turned away above. With 20 foes, four own
    // regiments and no friends in a large territory, 16 / 4 asks for four subunits, ships
    // included.
    const int32_t spread = std::min(static_cast<int32_t>(members.size()), 4);
    return subunits >= (regiments.foes - regiments.own - regiments.friends) / spread;
}

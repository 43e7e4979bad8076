// The war score between two countries of opposite sides, and its tooltip.
#include "game/military/war.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "game/definitions/gamesettings.h"
#include "game/map/gamelink.h"
#include "game/map/port.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"

#include <algorithm>

namespace
{
// Battles move the score by at most 25 points either way, however many were fought.
constexpr int32_t BATTLE_CAP = 25;
// Returned before the ordinary sum is made. That sum stops at 99, so a score of 100 or -100 comes
// only from full occupation.
constexpr int32_t FULL_OCCUPATION = 100;
constexpr int32_t SCORE_CLAMP = 99;
// Up to 15 battles get a line each in the tooltip; a sixteenth turns the list into a single total.
constexpr size_t TOOLTIP_BATTLES = 15;

bool OnSide(const std::vector<CCountryTag>& side, int32_t index)
{
    return std::any_of(side.begin(), side.end(), [&](const CCountryTag& tag) { return tag.GetIndex() == index; });
}

// The first entry of a side is its leader, so the order of the list matters. An empty side has no
// leader.
bool Leads(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    return !side.empty() && side.front().GetIndex() == tag.GetIndex();
}

int32_t TotalWarValue(const CCountryTag& tag)
{
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    return country != nullptr ? country->GetTotalProvinceValue() : 0;
}

// The war value a side's party holds: its side's when it leads, else its
// own.
int32_t SideTotal(const std::vector<CCountryTag>& side, const CCountryTag& tag)
{
    if (!Leads(side, tag))
        return TotalWarValue(tag);
    int32_t total = 0;
    for (const CCountryTag& member : side)
        total += TotalWarValue(member);
    return total;
}

// Points into the country's own list instead of copying it. Null for an invalid tag or one without
// a country, which both callers take as nothing held.
const CList<int32_t>* ControlledBy(const CCountryTag& tag)
{
    const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr;
    return country != nullptr ? &country->GetControlledProvinces() : nullptr;
}

// The province's owner counts for the target (its side, when it leads).
bool OwnerCounts(const CProvince& province, const CCountryTag& target, const std::vector<CCountryTag>& side)
{
    const int32_t owner = province.GetOwner().GetIndex();
    return Leads(side, target) ? OnSide(side, owner) : owner == target.GetIndex();
}

// The province is blockaded, populated, and a unit of the target (its side,
// when it leads) stands in the sea before its port.
bool BlockadeCounts(const CProvince& province, const CCountryTag& target, const std::vector<CCountryTag>& side)
{
    const CPort* port = province.GetPort();
    if (!province.IsBlockaded() || !province.HasPopulation() || port == nullptr)
        return false;
    const bool leads = Leads(side, target);
    // One unit is enough; units of other owners in the same sea zone are passed over.
    for (const CUnit* unit : FindUnitsIn(port->GetSeaZone())) {
        const int32_t owner = unit->GetOwner().GetIndex();
        if (leads ? OnSide(side, owner) : owner == target.GetIndex())
            return true;
    }
    return false;
}

// In thousandths of a point, positive when the attacker won. Loss ratios of 0.100 and 0.050 make
// 150 thousandths, and 4000 * 150 / 1000 gives 600. From a combined ratio of 0.250 on the weight
// stays at 1000, so no battle counts for more than one point.
int32_t BattleWeight(const CBattleResult& result)
{
    const int64_t losses = int64_t{result.GetAttacker().GetLossRatio().GetThousandths()} +
                           result.GetDefender().GetLossRatio().GetThousandths();
    const int64_t weight = std::min<int64_t>(4000 * losses / 1000, 1000);
    return static_cast<int32_t>(result.AttackerWon() ? weight : -weight);
}

std::string Rendered(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// Adds a plus for values above zero only; zero and negative values get no prefix here.
std::string PercentLine(int32_t thousandths, const std::string& what)
{
    return (thousandths > 0 ? "+" : "") + FixedPointToStringFixed(thousandths, 1) + "%: " + what + "\n";
}

// Whose side is whose: X the attacking party, Y the defending one, sign +1
// when the first country attacks.
struct SOrientation
{
    CCountryTag x;
    CCountryTag y;
    int32_t sign;
    bool xLeads;
    bool yLeads;
    // What each party's provinces are measured against: the whole side's value for a leader, the
    // country's own otherwise.
    int32_t xTotal;
    int32_t yTotal;
};

// Only the first country is looked up; when it is not an attacker, the second is taken for one.
// The two must therefore stand on opposite sides. With attackers A, B and defender C, asking for
// (C, B) gives x = B, y = C and sign -1, with only y leading.
SOrientation Orient(const std::vector<CCountryTag>& attackers, const std::vector<CCountryTag>& defenders,
                    const CCountryTag& first, const CCountryTag& second)
{
    SOrientation o{};
    if (OnSide(attackers, first.GetIndex())) {
        o.x = first;
        o.y = second;
        o.sign = 1;
    } else {
        o.x = second;
        o.y = first;
        o.sign = -1;
    }
    o.xLeads = Leads(attackers, o.x);
    o.yLeads = Leads(defenders, o.y);
    o.xTotal = SideTotal(attackers, o.x);
    o.yTotal = SideTotal(defenders, o.y);
    return o;
}
} // namespace

// Seen from the attackers and not yet capped, which is left to the callers. The thousandths are
// added up before the division, so small battles are not lost one by one: 600 + 600 - 400 is 800,
// which still rounds toward zero to 0, while a further 600 makes 1.
int32_t CWar::GetBattleScore() const
{
    int64_t sum = 0;
    for (const SBattle& battle : m_battles)
        sum += BattleWeight(*battle.result);
    return static_cast<int32_t>(sum / 1000);
}

// Takes two passes: the victim's populated provinces must be in the occupier's hands (or its
// side's, when it leads), and the victim may hold no populated province itself. Empty provinces
// are ignored in both, so a victim with no populated land at all passes.
bool CWar::IsFullyOccupied(const CCountryTag& occupier, const std::vector<CCountryTag>& side,
                           const CCountryTag& victim)
{
    const CCountry* country = victim.IsValid() ? victim.GetCountry() : nullptr;
    if (country == nullptr)
        return false;
    const bool leads = Leads(side, occupier);
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !province->HasPopulation())
            continue;
        const int32_t controller = province->GetController().GetIndex();
        if (!(controller == occupier.GetIndex() || (leads && OnSide(side, controller))))
            return false;
    }
    // Foreign land counts here too: a victim that has lost its whole country but still holds one
    // populated province abroad is not fully occupied.
    for (const int32_t id : country->GetControlledProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province != nullptr && province->HasPopulation())
            return false;
    }
    return true;
}

// The provinces are those one party controls, the target is its opponent. Land the target owns
// adds its share of the total, and each port the target blockades takes a point off. Shares of
// 2.400 and 1.300 with one blockade make 2700 thousandths, returned as 2.
int32_t CWar::GetOccupationScore(const CList<int32_t>& provinces, const CCountryTag& target,
                                 const std::vector<CCountryTag>& side, int32_t total)
{
    int64_t sum = 0;
    for (const int32_t id : provinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        if (OwnerCounts(*province, target, side))
            sum += province->GetValueShare(total).GetThousandths();
        // Tested apart from the ownership above, so one province can both add its share and lose
        // the point.
        if (BlockadeCounts(*province, target, side))
            sum -= 1000;
    }
    return static_cast<int32_t>(sum / 1000);
}

// Lists the same provinces by the same two tests as GetOccupationScore, so a change to one belongs
// in the other. The lines keep their fractions while the score drops them, so they need not add up
// to it exactly.
std::string CWar::GetOccupationTooltip(const CList<int32_t>& provinces, const CCountryTag& target,
                                       const std::vector<CCountryTag>& side, int32_t sign, int32_t total)
{
    std::string text;
    for (const int32_t id : provinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        if (OwnerCounts(*province, target, side)) {
            const int64_t v = int64_t{sign} * 1000 * province->GetValueShare(total).GetThousandths() / 1000;
            text += PercentLine(static_cast<int32_t>(v), province->GetName());
        }
        if (BlockadeCounts(*province, target, side))
            text += PercentLine(-sign * 1000, Rendered("BLOCKADED_PEACE") + " " + province->GetName());
    }
    return text;
}

// The separate lines need no cap: 15 battles of at most one point each stay below the limit of 25.
// Only the single total is clamped as in GetWarScore.
std::string CWar::GetBattleScoreTooltip(int32_t sign) const
{
    if (m_battles.size() > TOOLTIP_BATTLES) {
        const int32_t a = std::clamp(sign * GetBattleScore(), -BATTLE_CAP, BATTLE_CAP);
        return Rendered("BATTLES_SCORE") + (a >= 1 ? "+" : "") + std::to_string(a) + "\n";
    }
    std::string text;
    for (const SBattle& battle : m_battles)
        text += PercentLine(sign * BattleWeight(*battle.result), Rendered("BATTLE_OF") + " " + battle.result->GetName());
    return text;
}

// The result is from the first country's view: positive when it is ahead. Suppose it leads the
// attackers, battles give 3, the opponent holds 4 points of its land and its side holds 12 and 5
// of the opponent's: 3 - 4 + 12 + 5 makes 16.
int32_t CWar::GetWarScore(const CCountryTag& first, const CCountryTag& second) const
{
    const SOrientation o = Orient(m_attackers, m_defenders, first, second);
    // Here x, the attacking party, has lost everything. The sign turns that into -100 when x is
    // the first country and 100 when it is the second.
    if (IsFullyOccupied(o.y, m_defenders, o.x))
        return -FULL_OCCUPATION * o.sign;
    if (IsFullyOccupied(o.x, m_attackers, o.y))
        return FULL_OCCUPATION * o.sign;
    int32_t score = 0;
    // Battles belong to the whole war, so they count only between the two leaders; a lesser member
    // is judged by provinces alone.
    if (o.xLeads && o.yLeads)
        score = std::clamp(GetBattleScore(), -BATTLE_CAP, BATTLE_CAP) * o.sign;
    const auto occupation = [&](const CCountryTag& occupier, const CCountryTag& target,
                                const std::vector<CCountryTag>& side, int32_t total) {
        const CList<int32_t>* held = ControlledBy(occupier);
        return held != nullptr ? GetOccupationScore(*held, target, side, total) : 0;
    };
    // A leader answers for what its whole side holds, a lesser member for its own holdings. Each
    // holder's points are rounded on their own before they are added.
    if (o.yLeads)
        for (const CCountryTag& defender : m_defenders)
            score -= o.sign * occupation(defender, o.x, m_attackers, o.xTotal);
    else
        score -= o.sign * occupation(o.y, o.x, m_attackers, o.xTotal);
    if (o.xLeads)
        for (const CCountryTag& attacker : m_attackers)
            score += o.sign * occupation(attacker, o.y, m_defenders, o.yTotal);
    else
        score += o.sign * occupation(o.x, o.y, m_defenders, o.yTotal);
    return std::clamp(score, -SCORE_CLAMP, SCORE_CLAMP);
}

// Follows the steps of GetWarScore in the same order. The sign is handed down to each line, so the
// lines too read from the first country's view.
std::string CWar::GetWarScoreTooltip(const CCountryTag& first, const CCountryTag& second) const
{
    const SOrientation o = Orient(m_attackers, m_defenders, first, second);
    // Full occupation skips the sum, so there are no parts to list and the text is empty.
    if (IsFullyOccupied(o.y, m_defenders, o.x) || IsFullyOccupied(o.x, m_attackers, o.y))
        return std::string();
    std::string text;
    if (o.xLeads && o.yLeads)
        text += GetBattleScoreTooltip(o.sign);
    const auto occupation = [&](const CCountryTag& occupier, const CCountryTag& target,
                                const std::vector<CCountryTag>& side, int32_t sign, int32_t total) {
        const CList<int32_t>* held = ControlledBy(occupier);
        return held != nullptr ? GetOccupationTooltip(*held, target, side, sign, total) : std::string();
    };
    if (o.yLeads)
        for (const CCountryTag& defender : m_defenders)
            text += occupation(defender, o.x, m_attackers, -o.sign, o.xTotal);
    else
        text += occupation(o.y, o.x, m_attackers, -o.sign, o.xTotal);
    if (o.xLeads)
        for (const CCountryTag& attacker : m_attackers)
            text += occupation(attacker, o.y, m_defenders, o.sign, o.yTotal);
    else
        text += occupation(o.x, o.y, m_defenders, o.sign, o.yTotal);
    return text;
}

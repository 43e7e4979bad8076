/*
 * Runs a country's politics: the popularity of its parties, their senate seats, stability and the
 * form of government. UpdatePoliticalShift gathers what pulls each party of a republic into shifts
 * and reason lines, which GetPoliticalShiftText turns into text. Outside a preview it also adds
 * the shifts to running accumulators, and once the largest reaches 100, ChangePartyPopularity
 * gives that party whole points and takes them from the others. The strengths are kept at a total
 * of 100 where the limits allow, and GetPartySeats builds on that total. SetGovernment resets
 * strengths and accumulators when a republic is founded.
 */
#include "engine/platform/localisation.h"
#include "game/country/country.h"
#include "game/country/countrylimits.h"
#include "game/history/countryhistory.h"

#include "engine/platform/audio/sound.h"
#include "game/character/court.h"
#include "game/definitions/idea.h"
#include "game/definitions/localise.h"
#include "game/economy/decision.h"
#include "engine/script/token.h"
#include "game/definitions/building.h"
#include "game/definitions/government.h"
#include "engine/script/keywordids.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/modifierkind.h"
#include "game/map/province.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/map/gamelink.h"
#include "game/military/war.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{
// One past the last party index, so it never names a party. GetPoliticalShiftText takes it as a
// request for all parties, ChangePartyPopularity as a start position that the current month
// decides.
constexpr int32_t ALL_PARTIES = PARTY_COUNT;
// The country define that gives the number of senate seats.
constexpr int32_t DEFINE_SENATE_SEATS = 23;
using countrylimits::STABILITY_LIMIT;
// The popularity of every party when a republic is founded.
constexpr int32_t REPUBLIC_START_POPULARITY = 20;

// Tests only the sign of the step against a strict bound, so it is right for steps of 1 and -1; a
// larger step could jump over the limit.
bool CanMoveBy(const CParty& party, int32_t step)
{
    return step < 0 ? party.GetStrength() > CParty::MIN_STRENGTH : party.GetStrength() < CParty::MAX_STRENGTH;
}
} // namespace

// Moves one party and settles the balance in three stages: the amount is cut to the party's own
// range, the others move the opposite way point by point, and a last pass corrects a total that is
// still not 100. For +3 with enough room elsewhere, the others lose 3 together.
void CCountry::ChangePartyPopularity(int32_t party, int32_t amount, int32_t start)
{
    CParty& changed = GetParty(party);
    // In 64 bits: neither the strength nor the amount is bounded here.
    const int64_t popularity = changed.GetStrength();
    // The amount is cut so that the party ends exactly on the limit it would pass: with a maximum
    // of 100, a strength of 95 turns an amount of 10 into 5.
    if (popularity + amount > CParty::MAX_STRENGTH)
        amount = static_cast<int32_t>(std::max<int64_t>(CParty::MAX_STRENGTH - popularity, INT32_MIN));
    else if (popularity + amount < CParty::MIN_STRENGTH)
        amount = static_cast<int32_t>(std::min<int64_t>(CParty::MIN_STRENGTH - popularity, INT32_MAX));
    if (amount == 0)
        return;
    changed.AddStrength(amount);

    // The others give or take the opposite a point at a time, round the
    // parties from the start position, never the changed party itself.
    int32_t remaining = -amount;
    // Opposite in sign to the amount, so subtracting it brings remaining towards zero: for an
    // amount of 3 it runs -3, -2, -1, 0.
    const int32_t step = amount > 0 ? -1 : 1;
    // The test is repeated after the wrap because party 0 may be the changed one: position
    // PARTY_COUNT becomes 0 and then 1.
    const auto advancePastChanged = [party](int32_t c) {
        if (c == party)
            ++c;
        if (c >= PARTY_COUNT) {
            c = 0;
            if (c == party)
                ++c;
        }
        return c;
    };
    // One round for each point is an upper bound. It ends the loop when the other parties all
    // stand at their limits and remaining can no longer reach zero.
    const int64_t rounds = amount < 0 ? -int64_t{amount} : int64_t{amount};
    for (int64_t round = 0; round < rounds && remaining != 0; ++round) {
        // Every round starts from the same position, so parties near the start move first. With
        // five parties, party 2 changed and a start of 0, the visits go 0, 1, 3, 4, 0.
        int32_t c = start == ALL_PARTIES ? GetToday().GetMonth() % PARTY_COUNT : start;
        for (int32_t visit = 0; visit < PARTY_COUNT && remaining != 0; ++visit) {
            c = advancePastChanged(c);
            if (CanMoveBy(GetParty(c), step)) {
                GetParty(c).AddStrength(step);
                remaining -= step;
            }
            ++c;
        }
    }

    int64_t sum = 0;
    for (const CParty& each : m_parties)
        sum += each.GetStrength();
    const int64_t difference = 100 - sum;
    if (difference == 0)
        return;
    // From the last party down, the first that can take the whole difference gets it; it is not
    // split. With a sum of 98, a last party at 30 becomes 32. The changed party is not exempt, and
    // if no party fits, the sum stays.
    for (int32_t i = PARTY_COUNT - 1; i >= 0; --i) {
        const int64_t repaired = GetParty(i).GetStrength() + difference;
        if (repaired >= CParty::MIN_STRENGTH && repaired <= CParty::MAX_STRENGTH) {
            GetParty(i).SetStrength(static_cast<int32_t>(repaired));
            return;
        }
    }
}

// Replaces the shift and all reason lines of one party with a single text, until the next
// UpdatePoliticalShift of a republic writes both anew. A party out of range throws from at().
void CCountry::SetPartyShift(int32_t party, int32_t shift, std::string reason)
{
    m_partyShifts.at(static_cast<size_t>(party)) = shift;
    CShiftReasons& reasons = m_partyShiftReasons.at(static_cast<size_t>(party));
    reasons.Clear();
    reasons.SetText(std::move(reason));
}

// Works from the shifts and reasons last stored and computes nothing anew. A party without reasons
// gives an empty string, whatever its shift.
std::string CCountry::GetPoliticalShiftText(int32_t party) const
{
    const auto shiftText = [this](int32_t index) {
        if (m_partyShiftReasons[static_cast<size_t>(index)].IsEmpty())
            return std::string();
        const std::string reason = GetPartyShiftReason(index);
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "POLITICAL_SHIFT");
        text.AddVariable("PARTY", GetPartyColorCode(index) + GetPartyName(index) + "\xA7W");
        text.AddVariable("PERC", "\xA7Y" + std::to_string(GetPartyShift(index)) + "%\xA7W");
        return text.GetString(GetSettings().GetTextFormat()) + reason;
    };
    if (party != ALL_PARTIES)
        return shiftText(party);
    std::string text;
    for (int32_t index = 0; index < PARTY_COUNT; ++index)
        if (!m_partyShiftReasons[static_cast<size_t>(index)].IsEmpty())
            text += shiftText(index) + "\n";
    return text;
}

// Shares out the seats by largest remainder. All parties are worked out on each call, since a
// leftover seat depends on everyone's remainder. With 10 seats and strengths 33, 33, 34, 0 and 0
// the quotas are 3300, 3300 and 3400: 3 seats each, and the tenth goes to the third party for its
// remainder of 400.
int32_t CCountry::GetPartySeats(int32_t party) const
{
    const int32_t seats = GetDefines().GetCountry(DEFINE_SENATE_SEATS).GetThousandths() / 1000;
    std::array<int32_t, PARTY_COUNT> partySeats{};
    std::array<int32_t, PARTY_COUNT> remainders{};
    int32_t given = 0;
    for (int32_t i = 0; i < PARTY_COUNT; ++i) {
        // The popularity as a share in thousandths, times the seats.
        const int64_t quota = int64_t{GetParty(i).GetStrength()} * 10 * seats;
        partySeats[static_cast<size_t>(i)] = static_cast<int32_t>(quota / 1000);
        remainders[static_cast<size_t>(i)] = static_cast<int32_t>(quota % 1000);
        given += partySeats[static_cast<size_t>(i)];
    }
    for (; given < seats; ++given) {
        size_t largest = 0;
        for (size_t i = 1; i < remainders.size(); ++i)
            if (remainders[i] > remainders[largest])
                largest = i;
        ++partySeats[largest];
        // Takes the party out of the running for the next leftover seat. Equal remainders go to
        // the lower index, because the comparison above is strict.
        remainders[largest] = 0;
    }
    return partySeats.at(static_cast<size_t>(party));
}

// Adds the amount and clamps the sum to the limit on either side. The player hears of it only when
// the unclamped sum lies within the limits: with a limit of 5000 thousandths, 4000 plus 1000 is
// announced, while 4500 plus 1000 is cut to 5000 without a message.
void CCountry::ChangeStability(CFixedPoint amount)
{
    const int32_t old = m_stability.GetThousandths();
    // Added as unsigned, so an extreme amount wraps round instead of causing a signed overflow,
    // which is undefined in C++.
    const int32_t changed = static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(amount.GetThousandths()));
    m_stability = CFixedPoint::FromThousandths(changed);
    CTextVariables variables = GetTextVariables();
    if (amount.GetThousandths() != 0 && changed != old && changed >= -STABILITY_LIMIT && changed <= STABILITY_LIMIT &&
        IsPlayerCountry()) {
        const bool drop = amount.GetThousandths() < 0;
        GetSoundManager().PlaySound(drop ? "action_failure" : "action_success");
        CMessageHandler::GetInstance().PostMessage(CMessage(drop ? "STABDROP" : "STABINCREASE", std::move(variables),
                                                            m_tag, CCountryTag(), 0, std::string(), 0, 0));
    }
    m_stability = CFixedPoint::FromThousandths(std::clamp(changed, -STABILITY_LIMIT, STABILITY_LIMIT));
    RecalculateModifier();
}

void CCountry::DecreaseStability(CFixedPoint amount)
{
    ChangeStability(CFixedPoint::FromThousandths(-amount.GetThousandths()));
}

// Holds the new government by address, so the object must stay alive as long as the country uses
// it. The idea slots are emptied even when the kind stays the same, while laws, clan chiefs and
// court offices go only with a change of kind. Outside a running game it stops after the history
// entry, leaving strengths, leaders and heirs alone.
void CCountry::SetGovernment(const CGovernment& government, bool record)
{
    // Refers to the old government object, not to the pointer, so it still gives the old kind
    // after the next line.
    const CGovernment& old = *m_government;
    m_government = &government;
    // The ideas go with the old form; the new one's slots start empty.
    m_ideas.assign(static_cast<size_t>(std::max(government.GetIdeaSlotTotal(), 0)), &GetNoIdea());
    const bool newKind = old.GetKind() != government.GetKind();
    if (newKind) {
        m_laws.clear();
        m_clanChiefs.clear();
        CCourt::ClearCourtOffices(*this);
    }
    if (record)
        AddHistoryEntry(std::make_shared<CCountryHistoryGovernment>(this, KEYWORD_GOVERNMENT, &government), GetToday());
    if (!IsInGame())
        return;
    if (newKind) {
        if (government.GetKind() == GOVERNMENT_REPUBLIC)
            for (int32_t party = 0; party < PARTY_COUNT; ++party) {
                // Emptied as well, so that shifts gathered under an earlier republic cannot pay
                // out in the new one.
                SetShiftAccumulator(party, 0);
                GetParty(party).SetStrength(REPUBLIC_START_POPULARITY);
            }
        ValidatePartyLeaders();
        UpdateClanChiefs();
        // Has to follow the clearing of the laws above, or the law would be lost again.
        if (government.GetKind() == GOVERNMENT_MONARCHY)
            if (const CDecision* law = GetDecisionDatabase().GetDecision("agnatic_succession_law"); law != nullptr && law->IsLaw())
                AddLaw(*law);
    }
    RecalculateHeirs();
    m_aiStrategy.Recalculate();
}

namespace
{
// The country defines of the political shift.
enum EShiftDefine : int32_t
{
    // Each value is handed to GetDefines().GetCountry as an index, so the numbers cannot be
    // changed here alone.
    DEFINE_VICTORY_MONTHS = 19,
    DEFINE_SACRIFICE_MONTHS = 20,
    DEFINE_OPPOSITION_THRESHOLD = 28,
    DEFINE_OPPOSITION_RATE = 29,
    DEFINE_CLAIMS_SHIFT = 30,
    DEFINE_CLAIMS_CAP = 31,
    DEFINE_TRIUMPH_SHIFT = 32,
    DEFINE_HUGE_ARMY_RATE = 33,
    DEFINE_HUGE_ARMY_CAP = 34,
    DEFINE_USED_ROUTES_RATE = 35,
    DEFINE_INVOKED_OMEN_SHIFT = 36,
    DEFINE_SACRIFICE_SHIFT = 37,
    DEFINE_BUILT_BUILDINGS_RATE = 38,
    DEFINE_SLAVES_RATE = 39,
    DEFINE_SLAVES_CAP = 40,
    DEFINE_WAR_EXHAUSTION_RATE = 41,
    DEFINE_WAR_EXHAUSTION_CAP = 42,
    DEFINE_FREEMEN_RATE = 43,
    DEFINE_FREEMEN_CAP = 44,
    DEFINE_MILITARY_SPENDING_RATE = 45,
    DEFINE_UNUSED_ROUTES_RATE = 46,
    DEFINE_NO_OMEN_SHIFT = 47,
    DEFINE_LACK_OF_BUILDINGS_RATE = 48,
    DEFINE_LONG_PEACE_RATE = 49,
    DEFINE_LONG_PEACE_CAP = 50,
    DEFINE_LOOTED_SHIFT = 51,
    DEFINE_LOOTED_CAP = 52,
};
constexpr int32_t POPULATION_FREEMEN = 1;
constexpr int32_t POPULATION_SLAVES = 2;
// The share of a population class below which its lack moves the parties.
constexpr int32_t LACK_THRESHOLD = 330;

CFixedPoint Define(int32_t index)
{
    return GetDefines().GetCountry(index);
}

CFixedPoint Whole(int32_t value)
{
    return FixedFromThousandths(int64_t{value} * 1000);
}

CDate MonthsAfter(const CDate& date, int32_t months)
{
    CDate later = date;
    later.SetMonth(date.GetMonth() + months);
    return later;
}
} // namespace

// Each source adds its amount to the local shifts and a matching line to the stored reasons. A
// preview stores both but leaves accumulators and popularity alone. Under another form of
// government it returns at once, and whatever was stored before stays.
void CCountry::UpdatePoliticalShift(bool previewOnly)
{
    if (m_government->GetKind() != GOVERNMENT_REPUBLIC)
        return;
    std::array<int32_t, PARTY_COUNT> shifts{};
    // The reasons are written in place; their texts wait till they are read.
    std::array<CShiftReasons, PARTY_COUNT>& reasons = m_partyShiftReasons;
    for (CShiftReasons& lines : reasons)
        lines.Clear();
    const auto add = [&](int32_t party, int32_t amount, const std::string& text) {
        shifts[static_cast<size_t>(party)] += amount;
        reasons[static_cast<size_t>(party)].Add(amount, text);
    };
    const auto addKey = [&](int32_t party, int32_t amount, const char* key, bool highlighted = false) {
        shifts[static_cast<size_t>(party)] += amount;
        reasons[static_cast<size_t>(party)].AddKey(amount, key, highlighted, __FILE__, __LINE__);
    };
    // A capped amount: rate x measure, at most the cap.
    const auto capped = [](CFixedPoint value, int32_t cap) {
        return Define(cap).GetThousandths() < value.GetThousandths() ? Define(cap) : value;
    };
    const CDate today = GetToday();

    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        const CFixedPoint popularity = Whole(GetParty(party).GetStrength());
        // With a threshold of 20 and a rate of 0.500, a popularity of 14 is 6.000 short and brings
        // 3 points.
        if (Define(DEFINE_OPPOSITION_THRESHOLD).GetThousandths() > popularity.GetThousandths())
            addKey(party, MultiplyFixed(FixedFromThousandths(int64_t{Define(DEFINE_OPPOSITION_THRESHOLD).GetThousandths()} -
                                              popularity.GetThousandths()),
                                        Define(DEFINE_OPPOSITION_RATE))
                              .ToInt(),
                   "OPPOSITION_SHIFT");
    }
    CCourt::AddCourtPoliticalShifts(*this, shifts, reasons);

    // What the sources of the summed modifier add to each party.
    static constexpr std::array<int32_t, PARTY_COUNT> INFLUENCES = {
        KEYWORD_MILITARY_INFLUENCE, KEYWORD_MERCANTILE_INFLUENCE, KEYWORD_RELIGIOUS_INFLUENCE,
        KEYWORD_CIVIC_INFLUENCE, KEYWORD_POPULIST_INFLUENCE};
    // Adds a line for each child of the country's modifier with a positive value for the party;
    // zero and negative ones are left out. The party number picks the entry of INFLUENCES, so that
    // list must keep the order of the party constants.
    const auto addSources = [&](int32_t party) {
        const CModifierKind* kind = FindModifierKind(INFLUENCES[static_cast<size_t>(party)]);
        if (kind == nullptr)
            return;
        for (const CModifier* source : m_modifier.GetChildren())
            if (const int32_t n = source->GetValue(kind->GetIndex()).ToInt(); n > 0)
                add(party, n, source->GetName());
    };

    addSources(PARTY_MILITARY);
    int32_t foreignCores = 0;
    for (const int32_t id : m_coreProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr && !province->IsOwnedBy(m_tag))
            ++foreignCores;
    if (const int32_t n = capped(MultiplyFixed(Whole(foreignCores), Define(DEFINE_CLAIMS_SHIFT)), DEFINE_CLAIMS_CAP).ToInt();
        n > 0)
        addKey(PARTY_MILITARY, n, "FOREIGN_CLAIMS");
    // A year below 2 stands for no victory yet. The negated comparison still counts the very day
    // on which the months run out.
    if (m_lastVictory.GetYear() >= 2 &&
        !(MonthsAfter(m_lastVictory, Define(DEFINE_VICTORY_MONTHS).GetThousandths() / 1000) < today))
        addKey(PARTY_MILITARY, Define(DEFINE_TRIUMPH_SHIFT).ToInt(), "RECENT_TRIUMPH");
    // The limit is the divisor, so zero is skipped. With 24 regiments and a limit of 20 the ratio
    // is 1200, which is 20.000 per cent too many; a rate of 0.100 makes 2 points.
    if (const CFixedPoint limit = GetLandForceLimit(); limit.GetThousandths() > 0) {
        const CFixedPoint ratio = DivideFixed(GetNumOfRegiments(), limit);
        if (ratio.GetThousandths() > 1000)
            addKey(PARTY_MILITARY,
                   capped(MultiplyFixed(FixedFromThousandths((int64_t{ratio.GetThousandths()} - 1000) * 100),
                                        Define(DEFINE_HUGE_ARMY_RATE)),
                          DEFINE_HUGE_ARMY_CAP)
                       .ToInt(),
                   "HUGE_ARMY");
    }

    addSources(PARTY_MERCANTILE);
    // The share of the owned provinces' route slots in use, in per cent;
    // none used without slots.
    int64_t routesUsed = 0;
    int64_t routeSlots = 0;
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id)) {
            routesUsed += static_cast<int64_t>(province->GetTradeRoutes().size());
            routeSlots += province->GetMaxTradeRoutes();
        }
    // 3 of 12 slots in use give 25000, or 25.000 per cent. The populists' unused share further
    // down is the rest up to 100, so a country without slots counts as wholly unused there.
    const CFixedPoint usedShare =
        FixedFromThousandths(routeSlots > 0 ? routesUsed * 100 * 1000 / routeSlots : 0);
    if (const int32_t n = MultiplyFixed(usedShare, Define(DEFINE_USED_ROUTES_RATE)).ToInt(); n > 0)
        addKey(PARTY_MERCANTILE, n, "USED_TRADE_ROUTES");

    addSources(PARTY_RELIGIOUS);
    if (HasOmen())
        addKey(PARTY_RELIGIOUS, Define(DEFINE_INVOKED_OMEN_SHIFT).ToInt(), "INVOKED_OMEN");
    if (m_lastStabilityBoost.GetYear() >= 2 &&
        !(MonthsAfter(m_lastStabilityBoost, Define(DEFINE_SACRIFICE_MONTHS).GetThousandths() / 1000) < today))
        addKey(PARTY_RELIGIOUS, Define(DEFINE_SACRIFICE_SHIFT).ToInt(), "RECENT_SACRIFICE");

    // The lack of a population class: its share of the people below 0.330.
    const auto addLack = [&](int32_t party, int32_t populationClass, int32_t rate, int32_t cap, const char* key) {
        int64_t people = 0;
        for (const int32_t id : m_ownedProvinces)
            if (const CProvince* province = FindProvince(id))
                people += province->GetPopulation(populationClass).GetThousandths();
        const int32_t share = DivideFixed(FixedFromThousandths(people), m_totalPopulation).GetThousandths();
        if (share >= LACK_THRESHOLD)
            return;
        // With a share of 250, 80 thousandths are missing, taken as 8.000 per cent; at a rate of
        // 0.500 that is 4 points, unless the cap is lower.
        const CFixedPoint value =
            capped(MultiplyFixed(FixedFromThousandths(int64_t{LACK_THRESHOLD - share} * 100), Define(rate)), cap);
        shifts[static_cast<size_t>(party)] += value.GetThousandths() / 1000;
        reasons[static_cast<size_t>(party)].AddKey(value.ToInt(), key, false, __FILE__, __LINE__);
    };
    // The building types the provinces it holds have, and those it could
    // build there; the shares are -0.100 when there are neither.
    int32_t built = 0;
    int32_t buildable = 0;
    const auto& buildings = GetBuildingDatabase().GetElements();
    for (const int32_t id : m_ownedProvinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !(province->GetController() == m_tag))
            continue;
        // CanBuildInProvince, with what does not depend on the building
        // asked once per province.
        const bool free = !province->IsOccupied() && !province->HasNonMilitaryConstruction();
        // Counts pairs of province and building type, from index 1 on. A standing building counts
        // even in a province that is not free.
        for (size_t index = 1; index < buildings.size(); ++index) {
            if (province->HasBuilding(*buildings[index]))
                ++built;
            else if (free && CanBuild(*buildings[index], *province))
                ++buildable;
        }
    }
    const auto buildingShare = [&](int32_t count) {
        return FixedFromThousandths(int64_t{DivideFixed(Whole(count), Whole(built + buildable)).GetThousandths()} * 100);
    };
    addSources(PARTY_CIVIC);
    if (const int32_t n = MultiplyFixed(buildingShare(built), Define(DEFINE_BUILT_BUILDINGS_RATE)).ToInt(); n > 0)
        addKey(PARTY_CIVIC, n, "BUILT_BUILDINGS");
    addLack(PARTY_CIVIC, POPULATION_SLAVES, DEFINE_SLAVES_RATE, DEFINE_SLAVES_CAP, "LACK_OF_SLAVES");

    addSources(PARTY_POPULIST);
    if (IsAtWar() && m_warExhaustion.ToInt() > 0) {
        const int32_t n = capped(MultiplyFixed(m_warExhaustion, Define(DEFINE_WAR_EXHAUSTION_RATE)),
                                 DEFINE_WAR_EXHAUSTION_CAP)
                              .ToInt();
        addKey(PARTY_POPULIST, n, "war_exhaustion", true);
    }
    addLack(PARTY_POPULIST, POPULATION_FREEMEN, DEFINE_FREEMEN_RATE, DEFINE_FREEMEN_CAP, "LACK_OF_FREEMEN");
    {
        const CFixedPoint spending = FixedFromThousandths(int64_t{GetNavalMaintenanceCost(m_navalMaintenance).GetThousandths()} +
                                           GetLandMaintenanceCost(m_landMaintenance).GetThousandths());
        // An income of zero becomes 0.001, because it is the divisor below.
        const CFixedPoint income =
            m_estimatedMonthlyIncome.GetThousandths() != 0 ? m_estimatedMonthlyIncome : FixedFromThousandths(1);
        const CFixedPoint percent = DivideFixed(FixedFromThousandths(int64_t{spending.GetThousandths()} * 100), income);
        // Only spending above half the income counts: 60 out of 100 is 10.000 per cent over, and a
        // rate of 0.200 makes 2 points.
        if (const int32_t n = MultiplyFixed(FixedFromThousandths(int64_t{percent.GetThousandths()} - 50000),
                                            Define(DEFINE_MILITARY_SPENDING_RATE))
                                  .ToInt();
            n > 0)
            addKey(PARTY_POPULIST, n, "HIGH_MILITARY_SPENDING");
    }
    if (const int32_t n =
            MultiplyFixed(FixedFromThousandths(int64_t{100000} - usedShare.GetThousandths()), Define(DEFINE_UNUSED_ROUTES_RATE))
                .ToInt();
        n > 0)
        addKey(PARTY_POPULIST, n, "UNUSED_TRADE_ROUTES");
    if (!HasOmen())
        addKey(PARTY_POPULIST, Define(DEFINE_NO_OMEN_SHIFT).ToInt(), "LACK_OF_OMEN");
    if (const int32_t n = MultiplyFixed(buildingShare(buildable), Define(DEFINE_LACK_OF_BUILDINGS_RATE)).ToInt();
        n > 0)
        addKey(PARTY_POPULIST, n, "LACK_OF_BUILDINGS");
    if (!IsAtWar() && !IsInCivilWar()) {
        // The years since it last left a war that ended, or its civil war
        // began; from the first day of the calendar when neither happened.
        CDate since = m_civilWarStart;
        for (const auto& war : GetPreviousWars().GetWars())
            if (war->HasTakenPart(m_tag) || war->HasLeft(m_tag))
                since = std::max(since, war->GetLeaveDate(m_tag));
        // Calendar years are subtracted, so a war left in December is one year past in January.
        // The cap bounds the years before the rate is applied, not the finished amount as with the
        // other caps here: 30 years, a cap of 20 and a rate of 0.100 give 2 points.
        int32_t years = GetToday().GetYear() - since.GetYear();
        if (int64_t{years} * 1000 > Define(DEFINE_LONG_PEACE_CAP).GetThousandths())
            years = Define(DEFINE_LONG_PEACE_CAP).ToInt();
        if (const int32_t n = MultiplyFixed(Whole(years), Define(DEFINE_LONG_PEACE_RATE)).ToInt(); n > 0)
            addKey(PARTY_POPULIST, n, "LONG_PEACE");
    }
    int32_t looted = 0;
    for (const int32_t id : m_ownedProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->IsLooted())
            ++looted;
    if (looted > 0)
        if (const CFixedPoint value = capped(MultiplyFixed(Whole(looted), Define(DEFINE_LOOTED_SHIFT)), DEFINE_LOOTED_CAP);
            value.GetThousandths() > 0)
            addKey(PARTY_POPULIST, value.ToInt(), "LOOTED_PROVINCES");

    for (int32_t party = 0; party < PARTY_COUNT; ++party)
        m_partyShifts[static_cast<size_t>(party)] = shifts[static_cast<size_t>(party)];
    if (previewOnly)
        return;
    // Every accumulator takes in its shift, but at most one party is paid: the one with the
    // largest that is not negative, the lower index on a tie. The others keep theirs and can win
    // later.
    int32_t winner = -1;
    for (int32_t party = 0; party < PARTY_COUNT; ++party) {
        m_shiftAccumulators[static_cast<size_t>(party)] += shifts[static_cast<size_t>(party)];
        if (m_shiftAccumulators[static_cast<size_t>(party)] >= 0 &&
            (winner < 0 || m_shiftAccumulators[static_cast<size_t>(party)] > m_shiftAccumulators[static_cast<size_t>(winner)]))
            winner = party;
    }
    if (winner < 0)
        return;
    // Each 100 gathered buys one point and the rest is kept: 250 gives 2 points and leaves 50. The
    // full price is taken even if the popularity limit cuts the gain.
    if (const int32_t points = m_shiftAccumulators[static_cast<size_t>(winner)] / 100; points > 0) {
        ChangePartyPopularity(winner, points, ALL_PARTIES);
        m_shiftAccumulators[static_cast<size_t>(winner)] -= 100 * points;
    }
}

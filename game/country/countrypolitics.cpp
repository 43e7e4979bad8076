#include "engine/platform/localisation.h"
#include "game/country/country.h"
#include "game/country/courtrules.h"
#include "engine/script/token.h"
#include "game/definitions/government.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/map/gamelink.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{
constexpr int32_t ALL_PARTIES = PARTY_COUNT;
// The country define that gives the number of senate seats.
constexpr int32_t DEFINE_SENATE_SEATS = 23;
constexpr int32_t STABILITY_LIMIT = 3000;
// The popularity of every party when a republic is founded.
constexpr int32_t REPUBLIC_START_POPULARITY = 20;

bool CanMoveBy(const CParty& party, int32_t step)
{
    return step < 0 ? party.GetStrength() > CParty::MIN_STRENGTH : party.GetStrength() < CParty::MAX_STRENGTH;
}
} // namespace

void CCountry::ChangePartyPopularity(int32_t party, int32_t amount, int32_t start)
{
    CParty& changed = GetParty(party);
    const int32_t popularity = changed.GetStrength();
    if (popularity + amount > CParty::MAX_STRENGTH)
        amount = CParty::MAX_STRENGTH - popularity;
    else if (popularity + amount < CParty::MIN_STRENGTH)
        amount = CParty::MIN_STRENGTH - popularity;
    if (amount == 0)
        return;
    changed.AddStrength(amount);

    // The others give or take the opposite a point at a time, round the
    // parties from the start position, never the changed party itself.
    int32_t remaining = -amount;
    const int32_t step = amount > 0 ? -1 : 1;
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
    for (int32_t round = 0; round < std::abs(amount) && remaining != 0; ++round) {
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

    int32_t sum = 0;
    for (const CParty& each : m_parties)
        sum += each.GetStrength();
    const int32_t difference = 100 - sum;
    if (difference == 0)
        return;
    for (int32_t i = PARTY_COUNT - 1; i >= 0; --i) {
        const int32_t repaired = GetParty(i).GetStrength() + difference;
        if (repaired >= CParty::MIN_STRENGTH && repaired <= CParty::MAX_STRENGTH) {
            GetParty(i).AddStrength(difference);
            return;
        }
    }
}

void CCountry::SetPartyShift(int32_t party, int32_t shift, std::string reason)
{
    m_partyShifts.at(static_cast<size_t>(party)) = shift;
    m_partyShiftReasons.at(static_cast<size_t>(party)) = std::move(reason);
}

std::string CCountry::GetPoliticalShiftText(int32_t party) const
{
    const auto shiftText = [this](int32_t index) {
        const std::string& reason = GetPartyShiftReason(index);
        if (reason.empty())
            return std::string();
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "POLITICAL_SHIFT");
        text.AddVariable("PARTY", GetPartyColorCode(index) + GetPartyName(index) + "\xA7W");
        text.AddVariable("PERC", "\xA7Y" + std::to_string(GetPartyShift(index)) + "%\xA7W");
        return text.GetString(GetSettings().GetTextFormat()) + reason;
    };
    if (party != ALL_PARTIES)
        return shiftText(party);
    std::string text;
    for (int32_t index = 0; index < PARTY_COUNT; ++index)
        if (!GetPartyShiftReason(index).empty())
            text += shiftText(index) + "\n";
    return text;
}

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
        remainders[largest] = 0;
    }
    return partySeats.at(static_cast<size_t>(party));
}

void CCountry::ChangeStability(CFixedPoint amount)
{
    const int32_t old = m_stability.GetThousandths();
    const int32_t changed = static_cast<int32_t>(static_cast<uint32_t>(old) + static_cast<uint32_t>(amount.GetThousandths()));
    m_stability = CFixedPoint::FromThousandths(changed);
    CTextVariables variables = GetTextVariables();
    if (amount.GetThousandths() != 0 && changed != old && changed >= -STABILITY_LIMIT && changed <= STABILITY_LIMIT &&
        IsPlayerCountry())
        CMessageHandler::GetInstance().PostMessage(CMessage(amount.GetThousandths() < 0 ? "STABDROP" : "STABINCREASE",
                                                            std::move(variables), m_tag, CCountryTag(), 0,
                                                            std::string(), 0, 0));
    m_stability = CFixedPoint::FromThousandths(std::clamp(changed, -STABILITY_LIMIT, STABILITY_LIMIT));
    RecalculateModifier();
}

void CCountry::DecreaseStability(CFixedPoint amount)
{
    ChangeStability(CFixedPoint::FromThousandths(-amount.GetThousandths()));
}

void CCountry::SetGovernment(const CGovernment& government, bool record)
{
    const CGovernment& old = *m_government;
    m_government = &government;
    const bool newKind = old.GetKind() != government.GetKind();
    if (newKind) {
        m_clanChiefs.clear();
        if (CCourtRules* rules = GetCourtRules())
            rules->ClearCourtOffices(*this);
    }
    if (record)
        AddHistoryEntry(CHistoryEntry(KEYWORD_GOVERNMENT, government.GetKey()), GetToday());
    if (!IsInGame())
        return;
    if (newKind) {
        if (government.GetKind() == GOVERNMENT_REPUBLIC)
            for (int32_t party = 0; party < PARTY_COUNT; ++party) {
                SetShiftAccumulator(party, 0);
                GetParty(party).SetStrength(REPUBLIC_START_POPULARITY);
            }
        ValidatePartyLeaders();
        UpdateClanChiefs();
    }
    RecalculateHeirs();
}

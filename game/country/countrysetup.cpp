// What keeps a country consistent with the rest of the data once it is read
// (graphical culture, technology allowances, capital), and the ratings that
// place it among all countries for the game set-up.
#include "game/country/country.h"
#include "game/history/countryhistory.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologygroup.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"
#include "game/definitions/graphicalculturetype.h"

#include <functional>
#include <optional>

namespace
{
// How many of the countries with provinces, other than the country, measure
// strictly more.
int32_t CountStronger(const CCountry& country, const std::function<int64_t(const CCountry&)>& measure)
{
    const CCountryDatabase& database = GetCountryDatabase();
    const int64_t own = measure(country);
    int32_t stronger = 0;
    for (int32_t i = 0; i < database.GetCount(); ++i) {
        const CCountry* other = database.GetCountry(i);
        if (other != nullptr && other != &country && i != 0 && other->Exists() && measure(*other) > own)
            ++stronger;
    }
    return stronger;
}

// 6 for fewer than five stronger countries, down to 1 for seventy or more.
int32_t StrengthRating(int32_t stronger)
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

int64_t SetUpScore(const CCountry& country)
{
    return (3 * country.GetEconomyRating() + 2 * country.GetMilitaryRating() + country.GetDiplomaticRating()) / 6;
}
} // namespace

void CCountry::OnReadEnd()
{
    // The null country names none, in a new game as in a loaded one.
    if (m_graphicalCulture.empty() && m_tag.GetIndex() != 0) {
        const CGraphicalCultureTypeDatabase& types = GetGraphicalCultureTypeDatabase();
        const CGraphicalCultureType* type = types.GetType("greekgfx");
        if (type == nullptr) {
            // The first type read, or the null type when the file named none,
            // so that the country always names one in its save block.
            type = types.GetByIndex(types.GetCount() > 1 ? 1 : 0);
            std::optional<CLogEntry> entry;
            OpenLogEntry(entry, "country", __LINE__, LOG_ERROR)
                << "No graphical culture type \"greekgfx\"; " << m_tag.GetLetters() << " takes "
                << type->GetName() << std::endl;
        }
        m_graphicalCulture = type->GetName();
        if (m_region.empty()) {
            std::optional<CLogEntry> entry;
            OpenLogEntry(entry, "country", __LINE__, LOG_ERROR)
                << "No gfxculturetype set for " << m_tag.GetLetters() << std::endl;
        }
    }

    RebuildTechnologyEffects();
    if (const CGameState* game = PeekGameState(); game != nullptr && game->IsLoadedGame())
        RebuildRulersByDate();
}

void CCountry::RebuildRulersByDate()
{
    m_history->ForEachStatement([this](const CHistoryEntry& entry) {
        if (const auto* ruler = dynamic_cast<const CCountryHistoryRuler*>(&entry);
            ruler != nullptr && ruler->GetRuler().GetId().GetNumber() > 0)
            AddRulerByDate(CIdRef(ruler->GetRuler().GetId(), std::string()), entry.GetDate());
    });
}

void CCountry::RebuildTechnologyEffects()
{
    m_technology.RebuildAllowed();
    ApplyActiveInventions();
}

void CCountry::ValidateCapital()
{
    const bool owns = !m_ownedProvinces.IsEmpty();
    if (m_capital == 0 && m_tag.GetIndex() != 0 && !m_tag.IsNull() && !m_tag.IsRebel() && owns) {
        std::optional<CLogEntry> entry;
        OpenLogEntry(entry, "country", __LINE__, LOG_ERROR) << m_tag.GetLetters() << " has NO capital defined."
                                                            << std::endl;
    }
    if (m_capital != 0) {
        const CProvince* capital = FindProvince(m_capital);
        if (capital != nullptr && capital->GetOwner() == m_tag)
            return;
    }
    if (!owns)
        return;
    if (const int32_t chosen = PickNewCapital(); chosen != 0)
        SetCapital(chosen, true);
}

int32_t CCountry::GetDifficultyRating() const
{
    const int32_t higher =
        CountStronger(*this, [](const CCountry& country) { return SetUpScore(country); });
    // The stronger the country, the easier the game: the strength scale
    // turned round.
    return 7 - StrengthRating(higher);
}

CFixedPoint CCountry::GetTotalTaxIncome() const
{
    // The provinces of GetHeldProvinces, summed as they are found.
    int64_t sum = 0;
    for (const int32_t id : m_controlledProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->IsOwnedBy(m_tag))
            sum += province->GetTaxIncome().GetThousandths();
    return CFixedPoint::FromThousandths(static_cast<int32_t>(sum));
}

int32_t CCountry::GetEconomyRating() const
{
    return StrengthRating(CountStronger(*this, [](const CCountry& country) {
        return int64_t{MultiplyFixed(country.GetTotalTaxIncome(), country.GetTechnologyGroup().GetModifier())
                           .GetThousandths() /
                       1000};
    }));
}

int32_t CCountry::GetDiplomaticRating() const
{
    return StrengthRating(CountStronger(*this, [](const CCountry& country) {
        int64_t measure = country.GetOwnedProvinces().GetCount() / 10 + country.GetNumOfVassals() +
                          country.GetNumOfRoyalMarriages();
        if (country.GetReligion().GetAnnex())
            measure /= 3;
        return measure;
    }));
}

int32_t CCountry::GetMilitaryRating() const
{
    return StrengthRating(
        CountStronger(*this, [](const CCountry& country) { return int64_t{country.GetManpowerStrength()}; }));
}

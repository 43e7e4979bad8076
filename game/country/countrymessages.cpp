// A country's answers to the messages the player acts on.
#include "game/country/country.h"

#include "game/country/countrydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"

namespace
{
// Gives null when there is no database yet or the index is out of its range, so callers need only
// test the result.
CCountry* CountryOfIndex(int32_t index)
{
    const CCountryDatabase* countries = PeekCountryDatabase();
    return countries != nullptr && index >= 0 && index < countries->GetCount() ? countries->GetCountry(index)
                                                                                : nullptr;
}
} // namespace

void CCountry::OnMessageShowCapital(const CMessage& message) const
{
    IGameScreen* screen = GetGameScreen();
    const CCountryTag& tag = message.GetFirstTag();
    // A tag may pass IsValid and still be turned away here, by index 0 or by the letters XXX.
    if (screen == nullptr || !tag.IsValid() || tag.GetIndex() == 0 || tag.GetLetters() == "XXX")
        return;
    if (const CCountry* country = tag.GetCountry())
        screen->CenterOnProvince(country->GetCapital());
}

void CCountry::GoToUnitInMessageProvince(const CMessage& message) const
{
    IGameScreen* screen = GetGameScreen();
    if (screen == nullptr)
        return;
    // Only this message type leaves out units that are not armies; for others any unit in the
    // province will do.
    const bool armiesOnly = message.GetType() == "LANDBATTLEOVER";
    for (CUnit* unit : m_units) {
        if (unit->GetLocation() != message.GetProvince() || (armiesOnly && !unit->IsArmy()))
            continue;
        // The first unit the screen accepts ends the search; a refusal lets the next one be tried.
        if (screen->GoToUnit(*unit))
            return;
    }
}

void CCountry::AnswerByShowingCapital(CMessage& message) const
{
    // The answer keeps the country's index and not this object, and looks the country up again
    // when the player acts.
    message.SetAnswer(m_tag.GetIndex(), [](int32_t owner, const CMessage& answered) {
        if (const CCountry* country = CountryOfIndex(owner))
            country->OnMessageShowCapital(answered);
    });
}

void CCountry::AnswerByGoingToUnit(CMessage& message) const
{
    // Units are searched when the answer is given, so one that has since left the province is not
    // found.
    message.SetAnswer(m_tag.GetIndex(), [](int32_t owner, const CMessage& answered) {
        if (const CCountry* country = CountryOfIndex(owner))
            country->GoToUnitInMessageProvince(answered);
    });
}

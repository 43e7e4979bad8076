// The texts that explain technology to the player: the tooltip of a
// technology for its owner and the text of a block of technology effects.
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "game/definitions/building.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/invention.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologygroup.h"
#include "game/definitions/technologyowner.h"
#include "engine/gui/tooltiptext.h"
#include "game/military/subunittype.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
// The text format is read from the settings on each call, so a change of format shows in the next
// text that is built.
std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

std::string TextOf(const char* key)
{
    return Render(GetText(TARN_SOURCE_LOCATION, key));
}

// The text of the key with one variable.
std::string TextWith(const char* key, const char* variable, const std::string& value)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable(variable, value);
    return Render(text);
}

// A morale difference in thousandths as a signed whole percentage: 0.1 more
// morale is "+10%".
std::string PercentText(int32_t thousandths)
{
    // 32 bytes are ample: the largest int32_t divided by ten has nine digits, plus a sign, "%" and
    // the terminator.
    char text[32];
    // "+" forces the sign and the empty precision rounds to whole numbers: 126 becomes 12.6 and
    // prints as "+13%".
    std::snprintf(text, sizeof text, "%+.f%%", static_cast<double>(static_cast<float>(thousandths) / 10.0f));
    return text;
}

// The date moved by whole months; the day is kept.
CDate AddMonths(CDate date, int64_t months)
{
    // The sum is made in 64 bits and capped before the cast, because an investment of 0.001 a
    // month can yield more months than an int32_t holds. SetMonth gets the running sum, which may
    // lie past the end of the year.
    const int64_t month = std::min<int64_t>(date.GetMonth() + months, std::numeric_limits<int32_t>::max());
    date.SetMonth(static_cast<int32_t>(month));
    return date;
}
} // namespace

// Builds the header from the research under way and the body from the effects of the level after
// the current one. A technology at its end returns early with a heading alone, before any cost or
// date is worked out.
CTooltipText CCountryTechnology::GetTooltip(const CTechnology& technology) const
{
    CTooltipText tooltip;
    if (IsMaxedOut(technology)) {
        tooltip.SetHeader(TextOf("MAXED_OUT"));
        return tooltip;
    }

    const int32_t level = GetLevel(technology);
    const CFixedPoint progress = GetProgress(technology);
    const CFixedPoint cost = GetResearchCost(technology, level);
    // At least 1.0 remains, also when the progress passed the cost.
    const int64_t remaining = std::max<int64_t>(int64_t{cost.GetThousandths()} - progress.GetThousandths(), 1000);

    const CFixedPoint researchPoints = m_owner->GetMonthlyResearchPoints();
    const int32_t investmentBonus = m_owner->GetModifier().GetValue(technology.GetInvestmentKind()).GetThousandths();
    // The modifier is a share on top of the whole: 0.250 makes the factor 1.250, so 40.0 points
    // invest 50.0. A modifier below -1.000 turns the factor negative, which the next step deals
    // with. The sum is taken in 64 bits so that adding 1000 cannot overflow.
    CFixedPoint investment = MultiplyFixed(
        researchPoints, CFixedPoint::FromThousandths(static_cast<int32_t>(int64_t{1000} + investmentBonus)));
    // A negative investment still moves the research on, by 1.0 a month.
    if (investment.GetThousandths() < 0)
        investment = CFixedPoint::FromThousandths(1000);

    const CDate today = m_owner->GetGameDate();
    // This stays when the investment is exactly zero, for instance without research points or with
    // a modifier of -1.000; there is no date to give then, and the division below would be by
    // zero.
    std::string date = "???";
    if (investment.GetThousandths() != 0) {
        // One month more than the whole months the remaining points take.
        const int64_t quotient = remaining * 1000 / investment.GetThousandths();
        // With 25.0 points left and 10.0 a month the quotient is 2500 and the result 3 months.
        // With 20.0 left the quotient is 2000 and the result is 3 as well.
        const int64_t months = (quotient + 1000) / 1000;
        date = AddMonths(today, months).Format("mw w y", GetSettings().GetTextFormat());
        // The month and the year stay on one line of the tooltip.
        std::replace(date.begin(), date.end(), ' ', '\xA0');
    }
    CInternationalizedText eta = GetText(TARN_SOURCE_LOCATION, "CURRENT_ETA");
    // The level being researched is the one after the level reached, hence the + 1.
    eta.AddVariable("NAME", technology.GetLocalisedName() + " " + std::to_string(level + 1));
    eta.AddVariable("DATE", date);

    // Integer division drops the fraction, so a progress of 99.999 against a cost of 100.0 reads
    // "99 / 100".
    std::string header = Render(eta) + "\n" + std::to_string(progress.GetThousandths() / 1000) + " / " +
                         std::to_string(cost.GetThousandths() / 1000) + "\n";
    // This line shows the investment after the modifier and the floor, the next one the points
    // before both. The letter after \xA7 must not be a hex digit, or the compiler would read it as
    // part of the escape; Y, W and G are none.
    header += TextOf("TV_MONTHLY") + ": +\xA7Y" + FixedPointToStringFixed(investment.GetThousandths(), 1) + "\xA7W\n";
    header += TextOf("TV_BASE") + ": +\xA7G" + FixedPointToStringFixed(researchPoints.GetThousandths(), 1) + "\xA7W\n";
    header +=
        m_owner->GetModifier().GetBreakdownText(technology.GetInvestmentKind(), CFixedPoint::FromThousandths(1000));

    // The year compared is that of the level already reached, not of the next one. With an average
    // year of 480 and today in 474 the country is 6 years ahead; in 480 or later the line is left
    // out.
    if (const CTechnologyLevel* current = technology.GetLevelEntry(level)) {
        const int32_t yearsAhead = current->GetAverageYear() - today.GetYear();
        if (yearsAhead > 0) {
            CInternationalizedText ahead = GetText(TARN_SOURCE_LOCATION, "TIME_AHEAD");
            ahead.AddVariable("NUMBER", yearsAhead);
            header += Render(ahead);
        }
    }
    // The lines above end in line breaks of their own, so without Trim the header could close on
    // an empty line.
    tooltip.SetHeader(Trim(header));

    // Past the last entry there is no next level, and the tooltip keeps its header without a body.
    if (const CTechnologyLevel* next = technology.GetLevelEntry(level + 1))
        tooltip.SetBody(next->GetEffectText(*m_owner));
    return tooltip;
}

// Morale and unit types are weighed against the country; blockade, attrition, buildings and
// governments are listed from the block alone, even if the country has them already. The texts are
// joined without a separator, so line breaks between them have to come from the localised texts. A
// block with nothing to tell gives an empty string.
std::string CTechnologyLevel::GetEffectText(const CTechnologyOwner& country) const
{
    const CCountryTechnology& state = country.GetTechnology();
    std::string text;
    if (m_blockade)
        text += TextOf("MAY_BLOCKADE");
    if (m_reducedNavalAttrition)
        text += TextOf("MAY_LOWER_N_ATTRITION");
    // The block's morale is a level to reach, not an amount to add: a country at 1.200 and a block
    // of 1.500 give "+30%", while an equal or lower value gives no text.
    if (state.GetLandMorale().GetThousandths() < m_landMorale.GetThousandths())
        text += TextWith("LAND_MORALE_INCREASED", "VALUE",
                         PercentText(m_landMorale.GetThousandths() - state.GetLandMorale().GetThousandths()));
    if (state.GetNavalMorale().GetThousandths() < m_navalMorale.GetThousandths())
        text += TextWith("NAVAL_MORALE_INCREASED", "VALUE",
                         PercentText(m_navalMorale.GetThousandths() - state.GetNavalMorale().GetThousandths()));

    // Unit types of another group than the country's are not its own; a
    // type of no group is everyone's.
    const CTechnologyGroup& countryGroup = country.GetTechnologyGroup();
    for (const CSubunitType* type : m_enabledUnitTypes) {
        const CTechnologyGroup& group = type->GetTechnologyGroup();
        // Groups are compared by address, so both sides must refer to the one object that stands
        // for the group.
        if (group.IsValid() && &group != &countryGroup)
            continue;
        text += TextWith("ENABLES", "WHICH", country.GetUnitTypeName(*type));
    }
    // Walking the database rather than the bits gives the texts in database order. An element
    // whose index lies past the block's bits counts as not allowed.
    for (const CBuilding* building : GetBuildingDatabase().GetElements())
        if (AllowsBuildingIndex(building->GetIndex()))
            text += TextWith("NEW_BUILDING", "WHICH", building->GetLocalisedName());
    for (const CGovernment* government : GetGovernmentDatabase().GetElements())
        if (AllowsGovernmentIndex(government->GetIndex()))
            text += TextWith("NEW_GOVERNMENT", "WHICH", government->GetLocalisedName());

    // The heading is written just when at least one invention follows it.
    if (!m_triggerableInventions.empty()) {
        text += TextOf("MAY_TRIGGER_DISC") + "\n";
        for (const CInvention* invention : m_triggerableInventions)
            text += " - '\xA7Y" + invention->GetName() + "\xA7W'\n";
    }
    return text;
}

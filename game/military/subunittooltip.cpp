// The texts that describe a regiment or ship and its type: the lines of
// their tooltips. They read the subunit, its owner's modifiers and the
// defines, and change nothing.
#include "game/military/subunittype.h"
#include "game/military/unit.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/combatrules.h"

#include <array>

namespace
{
CTextAttributes Format()
{
    return GetSettings().GetTextFormat();
}

// Looks the key up and sets the named variables one by one before it renders the text, so the
// values must be finished strings; colour codes travel in them as plain text.
std::string Render(const char* key, std::initializer_list<std::pair<const char*, std::string>> values)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    for (const auto& [name, value] : values)
        text.AddVariable(name, value);
    return text.GetString(Format());
}

// Thousandths with the decimals, a point whatever the locale.
std::string Decimals(int64_t thousandths, int32_t decimals)
{
    // The parameter is 64 bits wide to suit the callers' sums; the value must still fit 32 bits
    // here.
    return FixedPointToStringFixed(static_cast<int32_t>(thousandths), decimals);
}
} // namespace

// Takes a share in thousandths: 150 becomes 15000 thousandths and prints as +15, -50 prints as -5.
// The plus comes from the colour string, the minus from the number itself. The result has neither
// a per cent sign nor a closing colour code, so the caller adds both.
std::string FormatColouredPercent(CFixedPoint value)
{
    const int32_t v = value.GetThousandths();
    const char* colour = v > 0 ? "\xA7G+" : v < 0 ? "\xA7R" : "\xA7Y";
    return colour + FixedPointToStringFixed(v * 100, 0);
}

std::string CSubunitType::GetTooltip() const
{
    if (IsShip())
        return {};
    std::string text = Localise("maneuver") + ": \xA7Y" + std::to_string(m_maneuver) + "\xA7W\n";
    // The loop depends on TRIREME being the last category: it covers the six land categories and
    // leaves ships out.
    for (int32_t category = SUBUNIT_MILITIA; category < SUBUNIT_TRIREME; ++category) {
        const int32_t efficiency = GetEfficiency(category).GetThousandths();
        const char* colour = efficiency > 1000 ? "\xA7G" : efficiency == 1000 ? "\xA7Y" : "\xA7R";
        // An efficiency of 1300 thousandths times 100 is 130000, which prints as 130.
        text += Render("UNIT_TYPE_VERSUS", {{"NAME", GetSubunitCategoryName(category)},
                                            {"COL", colour},
                                            {"EFFICIENCY", FixedPointToStringFixed(efficiency * 100, 0)}}) +
                "\xA7W\n";
    }
    return text;
}

std::string CSubunit::GetTooltip() const
{
    const CCountry* owner = GetOwnerCountry();
    // Without a type the null type stands in, so the category and name below can be read without
    // further checks.
    const CSubunitType& type = m_type != nullptr ? *m_type : GetNullSubunitType();
    std::string text = m_name + "\n";
    if (const CCharacter* loyal = GetLoyalCharacter(); loyal != nullptr && loyal->IsValid())
        text += Render("PERSONAL_LOYALTY", {{"WHO", loyal->GetName()}}) + "\n";
    text += Render("REGIMENT_SIZE", {{"SIZE", GetStrengthText()}});

    // Held in 64 bits because the shares are compared by cross-multiplying, which needs no
    // division by the maximum. With a maximum of 3000, 1500 is still red, 2700 still yellow and
    // 2701 green.
    const int64_t morale = m_morale.GetThousandths();
    const int64_t maximum = GetMaxMorale().GetThousandths();
    // The share in per cent: red up to half, yellow up to nine tenths.
    const char* moraleColour = maximum <= 0 || morale * 100 <= maximum * 50 ? "\xA7R "
                               : morale * 100 <= maximum * 90             ? "\xA7Y "
                                                                          : "\xA7G ";
    text += " " + Render("CURRENT_MORALE", {{"COL", moraleColour},
                                            {"SIZE", Decimals(morale, 2) + "/" + Decimals(maximum, 2)}});
    text += Render("CATEGORY", {{"TYPE", owner != nullptr ? owner->GetUnitTypeName(type) : type.GetName()}});
    text += " - ";
    // A home id that gives no province leaves the name empty; the line is still written.
    const CProvince* home = FindProvince(m_home);
    text += Render(m_mercenary ? "SU_MHOME" : "SU_HOME", {{"HOME", home != nullptr ? home->GetName() : std::string()}});
    // Experience is a per cent figure in thousandths, so 25000 is 25.0 % and still red.
    const int64_t experience = m_experience.GetThousandths();
    const char* experienceColour = experience <= 25000 ? "\xA7R +" : experience <= 70000 ? "\xA7Y +" : "\xA7G +";
    text += Render("SU_EXPERIENCE", {{"COL", experienceColour}, {"SIZE", Decimals(experience, 1) + "%"}});
    text += Localise("SU_COMBATSTATS");
    const CCharacter* loyal = GetLoyalCharacter();
    // Following a character is not enough: the bonus line needs that same character to command the
    // unit the subunit stands in.
    if (loyal != nullptr && m_unit != nullptr && m_unit->GetCommander() == loyal)
        text += Localise("SU_DISC_FROM_LOYALTY") +
                FixedPointToStringFixed(GetDefines().GetMilitary(48).GetThousandths() * 100, 0) + "\xA7W%\n";

    // The owner's bonuses of the type's category; discipline adds the
    // general kind.
    const int32_t category = type.GetCategory();
    // The offset picks one of the modifiers of the type's category: 0 morale, 1 discipline, 2
    // offence, 3 defence.
    const auto bonus = [&](int32_t offset) {
        return combatrules::CountryModifier(m_ownerTag, combatrules::CategoryKeyword(category, offset));
    };
    const int64_t discipline = bonus(1) + combatrules::CountryModifier(m_ownerTag, KEYWORD_DISCIPLINE);
    // The pairs stand in display order, which is why offset 1 comes before 0.
    static constexpr std::array<std::pair<int32_t, const char*>, 4> LINES = {
        {{1, "SU_DISCIPLINE"}, {0, "SU_MORALE"}, {2, "SU_OFF"}, {3, "SU_DEF"}}};
    for (const auto& [offset, key] : LINES) {
        const int64_t value = offset == 1 ? discipline : bonus(offset);
        text += " " + FormatColouredPercent(combatrules::ToFixed(value)) + "% \xA7W" + Localise(key) + "\n";
    }
    return text;
}

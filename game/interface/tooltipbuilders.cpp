/*
 * Turns the state of countries, units, regiments and the loaded definitions into tooltips with a
 * header and, where there is more to explain, a body. Game figures arrive as fixed-point
 * thousandths, are turned into digits by the small formatters at the top, and are then bound to
 * variables of a localised text or joined to it. Breakdown() supplies the lists of modifier
 * sources that several bodies end with. Builders that return a tooltip give an empty one when they
 * have nothing to say; those that return a bool answer false and leave the caller's tooltip as it
 * was. The country, unit and regiment are taken by const reference, while settings, defines and
 * databases are global and looked up anew on each call.
 */
#include "game/interface/tooltipbuilders.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/date.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/timedmodifier.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/military/subunitcategory.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tooltips
{
namespace
{
CTextAttributes Format()
{
    return GetSettings().GetTextFormat();
}

// Undoes the thousandths scale for arithmetic and display in floats: 2500 becomes 2.5. ToFixed()
// is the way back.
float Units(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

// Formats straight from the thousandths, without the detour through float that FormatFloat()
// takes.
std::string Fixed(CFixedPoint value, int32_t decimals)
{
    return FixedPointToStringFixed(value.GetThousandths(), decimals);
}

// The text of the key with its variables bound as texts.
std::string TextWith(const char* key, std::initializer_list<std::pair<const char*, std::string>> values)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    for (const auto& [name, value] : values)
        BindValue(text, name, value);
    return text.GetString(Format());
}
} // namespace

std::string Text(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(Format());
}

// A value that is itself a text key is bound as that key's text, so a culture's name can be passed
// as a key and come out translated. Anything else, such as "12.50", is bound as it stands. The
// empty string skips the key lookup and is bound as empty.
void BindValue(CInternationalizedText& text, const char* variable, const std::string& value)
{
    if (!value.empty() && HasText(value))
        text.AddVariable(variable, GetText(TARN_SOURCE_LOCATION, value));
    else
        text.AddVariable(variable, value);
}

// Explains where the country's value for one modifier keyword comes from. A keyword without a
// modifier kind yields an empty string, so callers can append the result without testing it.
std::string Breakdown(const CCountry& country, int32_t keywordId)
{
    const int32_t kind = FindModifierKindIndex(keywordId);
    if (kind < 0)
        return {};
    // 1000 thousandths is 1.0, so the breakdown is asked for at its plain, unscaled size.
    return country.GetModifier().GetBreakdownText(kind, CFixedPoint::FromThousandths(1000));
}

std::string FormatInt(const char* format, int32_t value)
{
    // snprintf formats integers the same in every locale.
    std::array<char, 32> buffer{};
    // The buffer bounds the output: anything past 31 characters would be cut, not overrun. The
    // format must hold exactly one int conversion, such as "%+d".
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

std::string FormatFloat(const char* format, float value)
{
    // The C locale's point, whatever the user's locale: "%.1f" or "%.2f".
    const int32_t decimals = format[2] == '1' ? 1 : 2;
    // Of the format only the third character counts: '1' gives one decimal and everything else
    // two. A format such as "%.3f" or one with a width would therefore not be honoured.
    return FloatToStringFixed(value, decimals);
}

// Rounds to the nearest thousandth: 1.2346 becomes floor(1235.1) = 1235, and -1.2346 becomes
// floor(-1234.1) = -1235. A plain cast would drop the fraction, giving 1234 for the first. The
// 64-bit step leaves room for large values before they are clamped.
CFixedPoint ToFixed(float value)
{
    return ClampedFixedFromThousandths(static_cast<int64_t>(std::floor((value + 0.0005f) * 1000.0f)));
}

// --- The country's figures ------------------------------------------------------

CTooltipText StabilityValue(const CCountry& country)
{
    CTooltipText tooltip;
    // Truncated toward zero: 2.999 is +2, -0.5 is +0.
    const int32_t whole = country.GetStability().GetThousandths() / 1000;
    // The plus flag prints a sign for zero and positive values too, so the header reads "+2" or
    // "+0".
    tooltip.SetHeader(TextWith("STAB_IRO", {{"VALUE", FormatInt("%+d", whole)}}));
    tooltip.SetBody(Text("STAB_DRO"));
    return tooltip;
}

// Adds up what the units lack and what the armies would draw at the next reinforcement. The two
// sums differ on purpose: need covers every unit, navies included, while used counts only armies
// that are not embarked.
SManpowerUse GetManpowerUse(const CCountry& country)
{
    SManpowerUse use;
    use.pool = country.GetManpower();
    use.gain = country.GetManpowerGain();
    const float gain = Units(use.gain);
    // The pool after the gain, what-if only: the country keeps its own.
    const CFixedPoint after = FixedFromThousandths(
        std::max<int64_t>(int64_t{use.pool.GetThousandths()} + ToFixed(gain).GetThousandths(), 0));
    for (const CUnit* unit : country.GetUnits()) {
        if (unit == nullptr)
            continue;
        use.need += Units(unit->GetMissingStrength());
        if (const CArmy* army = unit->AsArmy(); army != nullptr && !army->IsEmbarked())
            use.used += Units(army->GetReinforcementDraw(after));
    }
    // Each army is asked against the same pool, without the draws of the others being taken off,
    // so together they can claim more than there is. The sum is capped here: with a pool of 5.0, a
    // gain of 0.4 and draws of 6.0, used becomes 5.4 while need stays whole.
    const float available = Units(use.pool) + gain;
    if (available < use.used)
        use.used = available;
    return use;
}

CFixedPoint GetManpowerBase(const CCountry& country)
{
    const float divisor = Units(GetDefines().GetMilitary(5));
    const float modifier = Units(country.GetModifier().GetKeywordValue(KEYWORD_GLOBAL_MANPOWER_MODIFIER));
    return ToFixed(Units(country.GetMaxManpower()) / divisor / (1.0f + modifier));
}

// Takes the finished SManpowerUse, so that a caller who already has it does not walk the units a
// second time. The float sums go back through ToFixed() because FormatAmount() is fed fixed-point
// values throughout.
void BindManpower(CInternationalizedText& text, const CCountry& country, const SManpowerUse& use)
{
    BindValue(text, "CURRENT", FormatAmount(use.pool));
    BindValue(text, "MAX", FormatAmount(country.GetMaxManpower()));
    BindValue(text, "YEARLY", FormatAmount(use.gain));
    BindValue(text, "USED", FormatAmount(ToFixed(use.used)));
    BindValue(text, "NEED", FormatAmount(ToFixed(use.need)));
    BindValue(text, "BASE", FormatAmount(GetManpowerBase(country)));
}

CTooltipText ManpowerValue(const CCountry& country)
{
    const SManpowerUse use = GetManpowerUse(country);
    CTooltipText tooltip;
    CInternationalizedText header = GetText(TARN_SOURCE_LOCATION, "MANPOWER_IRO");
    BindManpower(header, country, use);
    tooltip.SetHeader(header.GetString(Format()));
    // The header holds the pool and its use; the body what the provinces
    // give and what changes it.
    CInternationalizedText body = GetText(TARN_SOURCE_LOCATION, "MANPOWER_DRO2");
    BindValue(body, "BASE", FormatAmount(GetManpowerBase(country)));
    // Two keywords change manpower, one as an amount and one as a percentage, so both breakdowns
    // follow the text.
    tooltip.SetBody(body.GetString(Format()) +
                    Breakdown(country, KEYWORD_GLOBAL_MANPOWER) +
                    Breakdown(country, KEYWORD_GLOBAL_MANPOWER_MODIFIER));
    return tooltip;
}

CTooltipText TaxLine(const CCountry& country)
{
    const std::vector<CFixedPoint>& income = country.GetLedger().GetLastMonthIncome();
    // A country without a recorded month has an empty table and shows 0.00.
    const CFixedPoint tax = income.empty() ? CFixedPoint() : income[0];
    CTooltipText tooltip;
    // A hex escape in C++ takes in every hex digit that follows it. G, W and Y are not hex digits,
    // so "\xA7G" is one byte and a letter; a letter from A to F would need the literal split after
    // the escape.
    tooltip.SetHeader(GetIncomeCategoryName(0) + " \xA7G" + FixedPointToStringFixed(tax.GetThousandths(), 2) + "\xA7W\n");
    return tooltip;
}

CTooltipText TreasuryValue(const CCountry& country)
{
    const CLedger& ledger = country.GetLedger();
    // Reads a category that the table does not reach as zero, so a short or empty ledger needs no
    // special case below.
    const auto amount = [](const std::vector<CFixedPoint>& table, size_t category) {
        return category < table.size() ? Units(table[category]) : 0.0f;
    };
    const std::vector<CFixedPoint>& income = ledger.GetLastMonthIncome();
    const std::vector<CFixedPoint>& expenses = ledger.GetLastMonthExpenses();
    // Tribute paid is not part of this balance.
    const float monthly = (amount(income, 0) + amount(income, 1) + amount(income, 2)) -
                          (amount(expenses, 0) + amount(expenses, 1));
    CTooltipText tooltip;
    tooltip.SetHeader(TextWith("CASH_IRO", {{"CURRENT", FormatFloat("%.1f", Units(country.GetTreasury()))},
                                            {"MONTHLY", FormatFloat("%.2f", monthly)}}));
    tooltip.SetBody(Text("CASH_DRO"));
    return tooltip;
}

CTooltipText StateReligion(const CCountry& country)
{
    const CReligion& religion = country.GetReligion();
    CTooltipText tooltip;
    tooltip.SetHeader(religion.GetLocalisedName());
    // The country's lines, then the province's, each on its own line.
    std::string body = religion.GetCountryModifier().GetDescription();
    const std::string province = religion.GetProvinceModifier().GetDescription();
    // The test for an empty body must come before back(), which is undefined on an empty string. A
    // body that already ends its line gets no second break, and a religion with only one of the
    // two modifiers gets no blank line.
    if (!body.empty() && !province.empty() && body.back() != '\n')
        body += "\n";
    tooltip.SetBody(body + province);
    return tooltip;
}

CTooltipText MoraleValue(const CCountry& country, bool naval)
{
    // The header shows the country's full morale, the body the part granted by technology followed
    // by the modifiers. Both texts name their variable CURRENT, but it holds a different figure in
    // each. The naval flag has to steer every choice here alike, or land and sea figures would
    // mix.
    const CFixedPoint morale = naval ? country.GetNavalMorale() : country.GetLandMorale();
    const CFixedPoint granted =
        naval ? country.GetTechnology().GetNavalMorale() : country.GetTechnology().GetLandMorale();
    CTooltipText tooltip;
    tooltip.SetHeader(TextWith(naval ? "NAVALMORALE_IRO" : "LANDMORALE_IRO",
                               {{"CURRENT", FormatFloat("%.2f", Units(morale))}}));
    tooltip.SetBody(TextWith(naval ? "NAVALMORALE_DRO" : "LANDMORALE_DRO",
                             {{"CURRENT", FormatFloat("%.2f", Units(granted))}}) +
                    Breakdown(country, naval ? KEYWORD_NAVAL_MORALE : KEYWORD_LAND_MORALE));
    return tooltip;
}

CTooltipText Reputation(const CCountry& country, bool breakdown)
{
    const CFixedPoint badboy = country.GetBadboy();
    const CFixedPoint limit = country.GetBadboyLimit();
    CTooltipText tooltip;
    // The short form is the bare "value/limit" pair; the long form repeats the pair and explains
    // each half with its own breakdown.
    if (!breakdown) {
        tooltip.SetHeader(Fixed(badboy, 2) + "/" + Fixed(limit, 2));
        return tooltip;
    }
    tooltip.SetHeader(FloatToStringFixed(Units(badboy), 2) + "/" + FloatToStringFixed(Units(limit), 2));
    tooltip.SetBody(Text("BADBOY_DRO_1") + "\xA7Y" + Breakdown(country, KEYWORD_BADBOY) + "\xA7W\n" +
                    Text("BADBOY_DRO_2") + "\xA7Y" + Breakdown(country, KEYWORD_BADBOY_LIMIT) + "\xA7W");
    return tooltip;
}

CTooltipText PrimaryCulture(const CCountry& country)
{
    const CCulture& culture = country.GetPrimaryCulture();
    CTooltipText tooltip;
    tooltip.SetHeader(TextWith("PRIMARYCULTURE", {{"CULTURE", culture.GetName()},
                                                  {"GROUP", culture.GetCultureGroup().GetName()}}));
    return tooltip;
}

// --- Units and regiments -----------------------------------------------------------

CTooltipText UnitStrength(const CUnit& unit)
{
    CTooltipText tooltip;
    // A navy is described by its ships and by the regiments it carries. Twelve ships with two
    // armies of 3 and 4 regiments end in "12) - #7"; with no carried armies the header stops at
    // "12)".
    if (const CNavy* navy = unit.AsNavy()) {
        std::string header = " (" + Text("UV_SHIPS") + " " + IntToString(unit.CountSubunitsOfCategory(SUBUNIT_TRIREME));
        int32_t regiments = 0;
        for (const CArmy* army : navy->GetCarriedArmies())
            if (army != nullptr)
                regiments += static_cast<int32_t>(army->GetSubunits().size());
        // The choice depends on the list of armies and not on the count, so carried armies without
        // regiments still show as "#0".
        header += navy->GetCarriedArmies().empty() ? ")" : ") - #" + IntToString(regiments);
        tooltip.SetHeader(header + "\n");
        return tooltip;
    }
    std::string header;
    // Relies on the order of the category constants: the land categories run from SUBUNIT_MILITIA
    // up to, but not including, SUBUNIT_TRIREME. A land category placed after it would not be
    // listed. Categories without strength are left out, so the header can be empty.
    for (int32_t category = SUBUNIT_MILITIA; category < SUBUNIT_TRIREME; ++category)
        if (const CFixedPoint strength = unit.GetStrengthOfCategory(category); strength.GetThousandths() > 0)
            header += GetSubunitCategoryName(category) + "  - " + FormatAmount(strength) + "\n";
    tooltip.SetHeader(header);
    return tooltip;
}

CTooltipText UnitMorale(const CUnit& unit, const CCountry& player)
{
    const bool naval = unit.IsNavy();
    // The explanation is built for the player's country, while the figure after the slash belongs
    // to the unit's owner. For a foreign unit the two therefore come from different countries.
    const CTooltipText explained = MoraleValue(player, naval);
    const CCountry* owner = unit.GetOwner().IsValid() ? unit.GetOwner().GetCountry() : nullptr;
    // A unit without a valid owner, or whose owner has no country, shows 0.00 after the slash.
    const CFixedPoint ownerMorale =
        owner == nullptr ? CFixedPoint() : (naval ? owner->GetNavalMorale() : owner->GetLandMorale());
    CTooltipText tooltip;
    tooltip.SetHeader(FloatToStringFixed(Units(unit.GetAverageMorale()), 2) + "/" +
                      FloatToStringFixed(Units(ownerMorale), 2));
    tooltip.SetBody(explained.GetHeader() + explained.GetBody());
    return tooltip;
}

CTooltipText RegimentType(const CSubunit& regiment)
{
    CTooltipText tooltip;
    const CSubunitType* type = regiment.GetType();
    if (type == nullptr)
        return tooltip;
    tooltip.SetHeader(GetSubunitCategoryName(type->GetCategory()));
    tooltip.SetBody(type->GetTooltip());
    return tooltip;
}

CTooltipText PersonalLoyalty(const CSubunit& regiment)
{
    CTooltipText tooltip;
    // This test guards the dereference of the loyal character below.
    if (!regiment.HasPersonalLoyalty())
        return tooltip;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "PERSONAL_LOYALTY");
    // The name is added directly and not through BindValue(), so a name that happens to equal a
    // text key is not translated.
    text.AddVariable("WHO", regiment.GetLoyalCharacter()->GetName());
    tooltip.SetHeader(text.GetString(Format()));
    return tooltip;
}

CTooltipText RegimentMaintenance(const CSubunit& regiment)
{
    CTooltipText tooltip;
    std::string header = regiment.GetTooltip();
    const CUnit* unit = regiment.GetUnit();
    // Without a unit or an owning country the cost stays zero, and the tooltip shows a maintenance
    // of zero instead of failing.
    const CCountry* country = unit != nullptr && unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr;
    const CFixedPoint cost = country != nullptr ? country->GetRegimentCost(regiment.GetCategory(), false) : CFixedPoint();
    const CDefines& defines = GetDefines();
    const CFixedPoint twelve = CFixedPoint::FromThousandths(12000);
    if (regiment.IsLand()) {
        // A yearly rate is split into months, then scaled by strength and by the regiment's cost:
        // a rate of 1.2 gives 0.1 a month, 0.05 at strength 0.5, and 0.5 at a cost of 10. Each
        // intermediate result is held in thousandths, so changing the order of the steps can
        // change the last digits.
        CFixedPoint m = MultiplyFixed(MultiplyFixed(DivideFixed(defines.GetEconomy(0), twelve), regiment.GetStrength()),
                                      cost);
        // Personal loyalty and mercenary service are independent factors; a regiment with both is
        // multiplied by both. The branch for ships applies neither.
        if (regiment.HasPersonalLoyalty())
            m = MultiplyFixed(m, defines.GetMilitary(51));
        if (regiment.IsMercenary())
            m = MultiplyFixed(m, defines.GetMilitary(6));
        header += "\n" + Text("MAINTENANCE") + ": " + Fixed(m, 3) + Text("MAINTENANCE_DUC");
    } else {
        if (const CSubunitType* type = regiment.GetType())
            header += GetSubunitCategoryName(type->GetCategory()) + "\n";
        const CFixedPoint m =
            MultiplyFixed(MultiplyFixed(DivideFixed(defines.GetEconomy(1), twelve), regiment.GetStrength()), cost);
        header += "\n" + Text("MAINTENANCE") + ": " + Fixed(m, 2) + Text("MAINTENANCE_DUC");
    }
    tooltip.SetHeader(header);
    return tooltip;
}

// --- Sieges ------------------------------------------------------------------------------

CTooltipText SiegeProgress(int32_t result)
{
    // The ranges cover every integer: zero and below take the first text, 1 and 2 share the
    // second, and 6 and above take the last.
    const char* key = result <= 0   ? "CRBSIEGE1"
                      : result <= 2 ? "CRBSIEGE2"
                      : result == 3 ? "CRBSIEGE3"
                      : result == 4 ? "CRBSIEGE4"
                      : result == 5 ? "CRBSIEGE5"
                                    : "CRBSIEGE6";
    CTooltipText tooltip;
    tooltip.SetHeader(Text(key));
    return tooltip;
}

CTooltipText AssaultStrength(const std::string& typeName)
{
    // Only the one character after the prefix: "unit_type_12" is militia.
    constexpr size_t PREFIX = 10;
    // A name that ends at or before the prefix yields '\0', which keeps the index within the
    // string.
    const char digit = typeName.size() > PREFIX ? typeName[PREFIX] : '\0';
    // The digits count categories from one, so '1' becomes 0. A missing or non-digit character
    // counts as 0 and becomes -1.
    const int32_t category = (digit >= '0' && digit <= '9' ? digit - '0' : 0) - 1;
    const bool assaults = category == SUBUNIT_MILITIA || category == SUBUNIT_HEAVY_INFANTRY || category == SUBUNIT_ARCHERS;
    CTooltipText tooltip;
    tooltip.SetHeader(GetSubunitCategoryName(category) + "\n" + Text("ASSAULT_STRENGTH") + ": \xA7Y" +
                      (assaults ? "100" : "0") + "\xA7W%");
    return tooltip;
}

// --- The ledger ----------------------------------------------------------------------------

bool LedgerHeading(const std::string& name, CTooltipText& tooltip)
{
    // Each row holds the heading's name, the key of the header and the key of the body. The size
    // must match the number of rows: a spare row would hold null pointers, which the comparison
    // with a std::string below must not meet.
    static constexpr std::array<std::array<const char*, 3>, 12> HEADINGS = {{
        {"LEDGER_NATION_COMPARISON_SHIELDS", "LEDGER_NATION_STATISTICS_SHIELDS_S", "LEDGER_NATION_STATISTICS_SHIELDS_L"},
        {"HOSTILE_RELATIONLEDGER_CB_LEFT", "HOSTILE_RELATIONLEDGER_CB_LEFT_S", "HOSTILE_RELATIONLEDGER_CB_LEFT_L"},
        {"HOSTILE_RELATIONLEDGER_CB_RIGHT", "HOSTILE_RELATIONLEDGER_CB_RIGHT_S", "HOSTILE_RELATIONLEDGER_CB_RIGHT_L"},
        {"HOSTILE_RELATIONLEDGER_TRUCE", "LEDGER_TRUCE_S", "LEDGER_TRUCE_L"},
        {"HOSTILE_RELATIONLEDGER_WAR", "war", "LEDGER_WAR_L"},
        {"LEDGER_FINESSE", "STAT_FINESSE", "STAT_FINESSE_DESC"},
        {"LEDGER_CHARISMA", "STAT_CHARISMA", "STAT_CHARISMA_DESC"},
        {"LEDGER_MARTIAL", "STAT_MARTIAL", "STAT_MARTIAL_DESC"},
        {"LEDGER_POPULARITY", "STAT_POPULARITY", "STAT_POPULARITY_DESC"},
        {"LEDGER_LOYALTY", "STAT_LOYALTY", "STAT_LOYALTY_DESC"},
        {"LEDGER_CORRUPTION", "STAT_CORRUPT", "STAT_CORRUPT_DESC"},
        {"LEDGER_WEALTH", "STAT_WEALTH", "STAT_WEALTH_DESC"},
    }};
    // Names are matched exactly. On a miss the tooltip is untouched, so the caller can go on to
    // try something else.
    for (const auto& [heading, header, body] : HEADINGS)
        if (name == heading) {
            tooltip.SetHeader(Text(header));
            tooltip.SetBody(Text(body));
            return true;
        }
    return false;
}

CTooltipText ModifierRow(const CCountry& country, int32_t kindIndex)
{
    CTooltipText tooltip;
    // The index comes from the caller and is checked against the number of kinds before the
    // lookup.
    if (kindIndex < 0 || kindIndex >= GetModifierKindCount())
        return tooltip;
    const CModifierKind& kind = GetModifierKind(kindIndex);
    tooltip.SetHeader(kind.GetLocalisedName());
    std::string body = country.GetModifier().GetBreakdownText(kindIndex, CFixedPoint::FromThousandths(1000));
    // A category's discipline adds to the general one: both explain it.
    static constexpr std::array<int32_t, 7> DISCIPLINES = {
        KEYWORD_MILITIA_DISCIPLINE,        KEYWORD_HEAVY_INFANTRY_DISCIPLINE, KEYWORD_CAVALRY_DISCIPLINE,
        KEYWORD_HORSE_ARCHERS_DISCIPLINE,  KEYWORD_ARCHERS_DISCIPLINE,        KEYWORD_WARELEPHANT_DISCIPLINE,
        KEYWORD_TRIREME_DISCIPLINE,
    };
    // The general discipline is not in the list itself, so its own row does not show its breakdown
    // twice.
    for (const int32_t keyword : DISCIPLINES)
        if (kind.GetKeywordId() == keyword)
            body += Breakdown(country, KEYWORD_DISCIPLINE);
    tooltip.SetBody(body);
    return tooltip;
}

// --- Modifiers and buildings --------------------------------------------------------------

bool TriggeredModifierTooltip(const std::string& name, CTooltipText& tooltip)
{
    const CTriggeredModifier* modifier = GetTriggeredModifierDatabase().GetModifier(name);
    if (modifier == nullptr)
        return false;
    tooltip.SetHeader(modifier->GetName() + "\n(TODO: trigger explained here)\n" + modifier->GetDescription());
    return true;
}

CTooltipText TimedModifierTooltip(const std::vector<CTimedModifier>& modifiers, const std::string& name)
{
    CTooltipText tooltip;
    // The last of the name shows.
    for (const CTimedModifier& timed : modifiers)
        if (const CStaticModifier* modifier = timed.GetModifier(); modifier != nullptr && modifier->GetKey() == name)
            tooltip.SetHeader(modifier->GetName() + "\n(" + timed.GetDate().ToString() + ")\n" +
                              modifier->GetDescription());
    return tooltip;
}

bool BuildingTooltip(const std::string& name, CTooltipText& tooltip)
{
    const CBuilding* building = name.empty() ? nullptr : GetBuildingDatabase().GetBuilding(name);
    // The object from GetNoBuilding() stands for the absence of a building and is recognised by
    // its address, so it counts as not found just as null does.
    if (building == nullptr || building == &GetNoBuilding())
        return false;
    tooltip.SetHeader(building->GetName());
    tooltip.SetBody(building->GetDescription());
    return true;
}

// --- The religion view and the difficulty ---------------------------------------------------

CTooltipText OmenEffects(const std::string& omen, CFixedPoint factor)
{
    CTooltipText tooltip;
    const COmen* found = GetOmenDatabase().GetOmen(omen);
    if (found == nullptr || !found->IsValid())
        return tooltip;
    // A scaled copy; the omen keeps its values.
    CModifier copy;
    copy.CopyScaled(*found, factor);
    tooltip.SetHeader(copy.GetDescription());
    return tooltip;
}

CTooltipText ActiveOmen(const CCountry& country, const std::string& omen)
{
    // The factor is the omen power the country itself reports; InvokableOmen() reads the keyword
    // from the country's modifier instead.
    return OmenEffects(omen, country.GetOmenPower());
}

CTooltipText InvokableOmen(const CCountry& country, const std::string& omen)
{
    return OmenEffects(omen, country.GetModifier().GetKeywordValue(KEYWORD_OMEN_POWER));
}

CTooltipText OmenChance(const CCountry& country, const std::string& omen)
{
    CTooltipText tooltip;
    const COmen* found = GetOmenDatabase().GetOmen(omen);
    // The omen only decides whether there is a tooltip. The breakdown is the country's, so it is
    // the same for every valid omen.
    if (found != nullptr && found->IsValid())
        tooltip.SetHeader(Breakdown(country, KEYWORD_OMEN_CHANCE));
    return tooltip;
}

CTooltipText SacrificeVerdict(const CCountry& country, const CDate& today)
{
    CTooltipText tooltip;
    tooltip.SetHeader(Text("SACRIFICE_BUTTON"));
    // The checks run in a fixed order and the first that applies gives the body: stability, then
    // money, then the waiting time. A country that is both short of money and too early is told
    // about the money. Stability of 3.000 or more ends here, while 2.999 goes on.
    if (country.GetStability().GetThousandths() > 2999) {
        tooltip.SetBody(Text("STAB_BOOST_ALL_IS_FINE"));
        return tooltip;
    }
    const CFixedPoint cost = country.GetStabilityCost();
    // Used for both texts that name the price, so the amount and the reasons for it read alike
    // whether or not the country can pay.
    const auto costText = [&](const char* key) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
        text.AddVariable("AMOUNT", Fixed(cost, 1));
        return text.GetString(Format()) + "\n" + Breakdown(country, KEYWORD_STABILITY_COST_MODIFIER);
    };
    // A treasury exactly equal to the cost is enough.
    if (country.GetTreasury().GetThousandths() < cost.GetThousandths()) {
        tooltip.SetBody(costText("STAB_BOOST_LACK_CASH"));
        return tooltip;
    }
    CDate next = country.GetLastStabilityBoost();
    // A default-constructed date marks a country that has had no boost yet. It must not be moved
    // forward below, or the comparison with it afterwards would fail.
    const CDate never;
    if (!(next == never))
        next.SetMonth(next.GetMonth() + GetDefines().GetCountry(20).GetThousandths() / 1000);
    // The comparison is strict: on the very day the waiting time ends the answer is still that it
    // is too soon, and from the day after the boost is offered.
    if (next == never || next < today) {
        tooltip.SetBody(costText("STAB_BOOST_IRO"));
    } else {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "STAB_BOOST_TOO_SOON");
        text.AddVariable("DATE", next.ToString());
        tooltip.SetBody(text.GetString(Format()));
    }
    return tooltip;
}

CTooltipText ReligionTooltip(const std::string& religion)
{
    CTooltipText tooltip;
    const CReligion* found = GetReligionDatabase().GetReligion(religion);
    if (found == nullptr || !found->IsValid())
        return tooltip;
    // Unlike StateReligion(), this uses only the country's modifier and puts everything into the
    // header.
    const CStaticModifier& modifier = found->GetCountryModifier();
    tooltip.SetHeader(found->GetLocalisedName() + "\n" + modifier.GetDescription() + "\n" +
                      modifier.GetDescriptionText());
    return tooltip;
}

CTooltipText DifficultyTooltip(int32_t difficulty)
{
    // The index is the difficulty level. The null in the middle marks the level without modifiers,
    // and it has to be caught before a std::string is built from the entry, since that is
    // undefined for a null pointer.
    static constexpr std::array<const char*, 5> NAMES = {"very_easy", "easy", nullptr, "hard", "very_hard"};
    CTooltipText tooltip;
    if (difficulty < 0 || difficulty > 4)
        return tooltip;
    if (NAMES[static_cast<size_t>(difficulty)] == nullptr) {
        tooltip.SetHeader(Text("NO_EFFECT"));
        return tooltip;
    }
    const std::string name = NAMES[static_cast<size_t>(difficulty)];
    // A key without a modifier gives an empty line under its heading. Level 3 looks up
    // "hard_player" and "hard_ai".
    const auto description = [](const std::string& key) {
        const CStaticModifier* modifier = GetModifierDatabase().GetModifier(key);
        return modifier != nullptr ? modifier->GetDescription() : std::string();
    };
    tooltip.SetHeader(Text("FOR_PLAYER") + "\n" + description(name + "_player") + "\n" + Text("FOR_AI") + "\n" +
                      description(name + "_ai"));
    return tooltip;
}
} // namespace tooltips

// What a province is worth to the rules that read it: supply, attrition,
// revolt risk, tax, research, its price in a peace and its trade slots, with
// the texts that explain them.
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provinceneighbours.h"
#include "game/map/provincetemplate.h"

#include <algorithm>

namespace
{
// Thirty years of hours: how long nationalism lasts after a change of owner.
constexpr int32_t kNationalismHours = 262800;
// Country define value: research per citizen.
constexpr int32_t kResearchDefine = 16;

// Thousandths go in and two decimals come out, so 1500 reads as 1.50. The division is done in
// double and narrowed to float only at the end.
std::string TwoPlaces(int64_t thousandths)
{
    return FloatToStringFixed(static_cast<float>(static_cast<double>(thousandths) / 1000.0), 2);
}

// Turns a script keyword into the index that CModifier's per-kind calls take. A keyword with no
// modifier kind gives -1, which GetRevoltRiskText tests before it uses the index.
int32_t KindIndex(int32_t keywordId)
{
    const CModifierKind* kind = FindModifierKind(keywordId);
    return kind != nullptr ? kind->GetIndex() : -1;
}

// How one kind of a summed modifier came about.
std::string Breakdown(const CModifier& modifier, int32_t keywordId)
{
    return modifier.GetBreakdownText(KindIndex(keywordId), CFixedPoint::FromThousandths(1000));
}

// A missing country counts as a modifier of zero, so callers can add the result without checking
// whether the owner or controller exists.
CFixedPoint ValueOf(const CCountry* country, int32_t keywordId)
{
    return country != nullptr ? country->GetModifier().GetKeywordValue(keywordId) : CFixedPoint();
}

// The sums and products here are built in 64 bits and narrowed only at this point. A result beyond
// the 32-bit range therefore stops at the limit instead of wrapping round to the opposite sign.
CFixedPoint Clamp32(int64_t value)
{
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

// The supply factors: of the first rule that holds.
enum ESupplyRule
{
    // The values index SUPPLY_FACTORS, so a new rule needs its factor at the same place in that
    // array.
    SUPPLY_BARBARIAN,          // x10
    SUPPLY_OWNER,              // x5
    SUPPLY_ALLIED_OR_ACCESS,   // x4
    SUPPLY_CONTROLLER_FRIEND,  // x3
    SUPPLY_SIEGE,              // x2
    SUPPLY_NONE,               // x1
};
constexpr int32_t SUPPLY_FACTORS[] = {10, 5, 4, 3, 2, 1};

// The order of the tests decides the factor, since the first match returns. An ally of the
// controller that also besieges the province gets x4 and not x2, and an occupier that is not the
// owner falls through to x3 unless the x4 test holds for it.
ESupplyRule SupplyRule(const CProvince& province, const CCountryTag& tag)
{
    const CCountryTag& controller = province.GetController();
    // Comes before the owner test and needs an ownerless province; in an owned one a barbarian tag
    // goes through the same tests as everybody else.
    if (!province.HasOwner() && tag.IsBarbarian())
        return SUPPLY_BARBARIAN;
    if (tag == province.GetOwner() && tag == controller)
        return SUPPLY_OWNER;
    // The tag may have no country behind it. Its own agreements are then skipped, but the
    // controller's alliance and the siege can still raise the factor.
    const CCountry* country = PeekCountry(tag);
    if (country != nullptr && (country->HasAllianceWith(controller) || country->HasUnionOrTributeWith(controller) ||
                               country->HasMilitaryAccessTo(controller)))
        return SUPPLY_ALLIED_OR_ACCESS;
    const CCountry* holder = PeekCountry(controller);
    if (tag == controller || (holder != nullptr && holder->HasAllianceWith(tag)))
        return SUPPLY_CONTROLLER_FRIEND;
    return province.HasSiege() ? SUPPLY_SIEGE : SUPPLY_NONE;
}
} // namespace

CFixedPoint CProvince::GetSupplyLimit(const CCountryTag& tag) const
{
    // The modifier is added to a base of 1.000 before the factor multiplies both. A modifier of
    // 500 for an ally of the controller gives (1000 + 500) x 4 = 6000, a limit of 6.
    const int64_t base = 1000 + int64_t{ModifierValue(KEYWORD_SUPPLY_LIMIT).GetThousandths()};
    return Clamp32(base * SUPPLY_FACTORS[SupplyRule(*this, tag)]);
}

std::string CProvince::GetSupplyText(const CCountryTag& tag) const
{
    const int64_t base = 1000 + int64_t{ModifierValue(KEYWORD_SUPPLY_LIMIT).GetThousandths()};
    std::string text = Localise("BASE") + ": \xA7Y" + TwoPlaces(base) + "\xA7W\n";
    const CCountry* country = PeekCountry(tag);
    const CCountry* holder = PeekCountry(m_controller);
    const bool isController = tag == m_controller;
    // Stays null when no branch below applies, and the text then ends after the base line.
    const char* key = nullptr;
    // Factors 5 and 4 keep this G mark; the branches with 3 and 2 replace it with Y.
    const char* colour = " x\xA7G";
    int32_t factor = 0;
    if (tag == m_owner && isController) {
        key = "SUPPLY_OWNER";
        factor = 5;
    } else if (country != nullptr && country->HasAllianceWith(m_controller)) {
        key = "SUPPLY_ALLIED";
        factor = 4;
    } else if (country != nullptr && country->HasMilitaryAccessTo(m_controller)) {
        key = "SUPPLY_ACCESS";
        factor = 4;
    } else if (!isController && holder != nullptr && holder->HasAllianceWith(tag)) {
        key = "SUPPLY_CONTROLLER_ALLIANCE";
        colour = " x\xA7Y";
        factor = 3;
    } else if (!isController && HasSiege()) {
        key = "SUPPLY_SIEGE";
        colour = " x\xA7Y";
        // Reached only by a tag that does not control the province, so a controller under siege
        // goes on to the next branch and is shown x3.
        factor = 2;
    } else if (isController) {
        key = "SUPPLY_CONTROLLER";
        colour = " x\xA7Y";
        factor = 3;
    }
    if (key != nullptr)
        text += Localise(key) + colour + std::to_string(factor) + "\n";
    return text;
}

CFixedPoint CProvince::GetAttrition(const CCountryTag& tag) const
{
    // The province's sum is taken first and winter's share is then taken back out of it for
    // everyone not at war with the owner. A tag without a country counts as not at war.
    int64_t attrition = ModifierValue(KEYWORD_ATTRITION).GetThousandths();
    const CCountry* country = PeekCountry(tag);
    // Winter strikes only the owner's enemies.
    if (m_winterModifier != nullptr && !(country != nullptr && country->IsAtWarWith(m_owner)))
        attrition -= m_winterModifier->GetKeywordValue(KEYWORD_ATTRITION).GetThousandths();
    return Clamp32(attrition);
}

CFixedPoint CProvince::GetBaseRevoltRisk() const
{
    // Adds the province's stored risk, its local modifier and the controller's global one. The
    // country's part comes from the controller, so an occupied province feels the occupier's
    // modifier and not its owner's.
    int64_t risk = int64_t{m_revoltRisk.GetThousandths()} + ModifierValue(KEYWORD_LOCAL_REVOLT_RISK).GetThousandths();
    if (m_controller.IsValid())
        risk += ValueOf(PeekCountry(m_controller), KEYWORD_GLOBAL_REVOLT_RISK).GetThousandths();
    return Clamp32(risk);
}

CFixedPoint CProvince::GetRevoltRisk() const
{
    // The minimum is a floor under the finished sum and is not added to it: a base of 2000 with a
    // minimum of 5000 gives 5000, while a base of 7000 stays 7000.
    return CFixedPoint::FromThousandths(std::max(GetBaseRevoltRisk().GetThousandths(),
                                                 ModifierValue(KEYWORD_MINIMUM_REVOLT_RISK).GetThousandths()));
}

std::string CProvince::GetRevoltRiskText() const
{
    std::string text;
    if (m_revoltRisk.GetThousandths() > 0)
        text += Localise("BASE") + "\xA7R+" + TwoPlaces(m_revoltRisk.GetThousandths()) + "\xA7W\n";
    if (const CCountry* controller = PeekCountry(m_controller))
        text += Breakdown(controller->GetModifier(), KEYWORD_GLOBAL_REVOLT_RISK);
    text += Breakdown(m_modifiers, KEYWORD_LOCAL_REVOLT_RISK);
    const bool nationalism = GetYearsToCore() > 0;
    if (nationalism) {
        // The end is counted from the hour the present owner took the province. The span is 30 x
        // 365 x 24 hours, so it holds no leap days.
        const CDate ends = CDate::FromHours(FindOwnerSince(m_owner).GetHours() + kNationalismHours);
        text += "(" + Localise("NATIONALISM_LASTS") + " " +
                ends.ToLongText(false, GetSettings().GetTextFormat()) + ")";
        text += "\n";
    }
    const int32_t minimum = KindIndex(KEYWORD_MINIMUM_REVOLT_RISK);
    // The line appears whenever the modifier kind exists, even at a value of zero. The test keeps
    // the index -1 away from the lookups.
    if (minimum >= 0)
        text += GetModifierKind(minimum).GetLocalisedName() + ": \xA7Y" +
                TwoPlaces(m_modifiers.GetValue(minimum).GetThousandths()) + "%\xA7W\n";
    return text;
}

namespace
{
// The province lies outside the territory of its owner's capital.
bool IsOverseas(const CProvince& province)
{
    // Without an owner or a capital the comparison is against null, so a province that has a
    // territory then counts as overseas and one without does not.
    const CCountry* owner = province.GetOwnerCountry();
    const CProvince* capital = owner != nullptr ? FindProvince(owner->GetCapital()) : nullptr;
    return province.GetTerritory() != (capital != nullptr ? capital->GetTerritory() : nullptr);
}
} // namespace

CFixedPoint CProvince::GetTaxIncome() const
{
    // Flat income is added to the base tax before the percentages apply. With a base of 5000, a
    // flat 1000 and modifiers that sum to 250, the result is 6000 x 1250 / 1000 = 7500.
    const int64_t value = int64_t{GetBaseTax().GetThousandths()} + ModifierValue(KEYWORD_TAX_INCOME).GetThousandths();
    const CCountry* controller = PeekCountry(m_controller);
    int64_t factor = 1000 + int64_t{ModifierValue(KEYWORD_LOCAL_TAX_MODIFIER).GetThousandths()} +
                     ValueOf(controller, KEYWORD_GLOBAL_TAX_MODIFIER).GetThousandths();
    // Whether the province is overseas depends on the owner's capital, but the bonus itself is the
    // controller's.
    if (IsOverseas(*this))
        factor += ValueOf(controller, KEYWORD_OVERSEAS_INCOME).GetThousandths();
    // The factor stops at zero, so penalties beyond 100% remove the income without turning it
    // negative.
    return Clamp32(value * std::max<int64_t>(factor, 0) / 1000);
}

std::string CProvince::GetTaxText() const
{
    // One line a source; a source that adds nothing leaves no empty line.
    std::string text = Localise("TAX_BASE") + " " + TwoPlaces(GetBaseTax().GetThousandths()) + "\xA7W";
    // Cuts the trailing line breaks of a breakdown and puts one break in front instead. A text
    // that is empty or holds only breaks finds no other character and adds nothing.
    const auto add = [&text](const std::string& lines) {
        if (const size_t end = lines.find_last_not_of('\n'); end != std::string::npos) {
            text += '\n';
            text.append(lines, 0, end + 1);
        }
    };
    add(Breakdown(m_modifiers, KEYWORD_TAX_INCOME));
    add(Breakdown(m_modifiers, KEYWORD_LOCAL_TAX_MODIFIER));
    if (const CCountry* controller = PeekCountry(m_controller)) {
        if (IsOverseas(*this))
            add(Breakdown(controller->GetModifier(), KEYWORD_OVERSEAS_INCOME));
        add(Breakdown(controller->GetModifier(), KEYWORD_GLOBAL_TAX_MODIFIER));
    }
    return text;
}

CFixedPoint CProvince::GetResearchPoints() const
{
    // Only the first population entry counts. Both numbers are thousandths, so one division by
    // 1000 brings the product back to thousandths.
    const int64_t base =
        int64_t{m_population[0].GetThousandths()} * GetDefines().GetCountry(kResearchDefine).GetThousandths() / 1000;
    // Unlike the tax factor this has no base of 1000: the modifiers are the whole factor. A base
    // of 10000 with modifiers that sum to 500 gives 5000, and with no modifiers the province
    // yields nothing.
    const int64_t factor =
        std::max<int64_t>(0, int64_t{ValueOf(GetOwnerCountry(), KEYWORD_RESEARCH_POINTS_MODIFIER).GetThousandths()} +
                                 ModifierValue(KEYWORD_LOCAL_RESEARCH_POINTS_MODIFIER).GetThousandths());
    return Clamp32(std::max<int64_t>(0, base * factor / 1000));
}

// The cost is the province's share of its owner's total value, on a scale of 200, times 1.5 for
// each of core, primary culture and state religion that holds. Value 10 out of a total of 1000
// with only the core gives 10000 x 200 x 1.5 / 1000 = 3000, a cost of 3.
int32_t CProvince::GetWarScoreCost() const
{
    const int64_t value = int64_t{GetValue()} * 1000;
    int64_t cost = value * 200;
    const CCountry* owner = GetOwnerCountry();
    if (owner != nullptr) {
        for (const bool dear : {IsCore(m_owner), &owner->GetPrimaryCulture() == m_culture,
                                &owner->GetReligion() == m_religion})
            if (dear)
                cost = cost * 1500 / 1000;
        // Guards the division. With a total of zero, or with no owner, the cost stays at 200 times
        // the value and the cap below brings it down to the value.
        if (owner->GetTotalProvinceValue() != 0)
            cost /= owner->GetTotalProvinceValue();
    }
    // The floor is applied after the cap, so even a province of value 0 costs 1.
    cost = std::max<int64_t>(std::min(cost, value), 1000);
    return static_cast<int32_t>(cost / 1000);
}

bool CProvince::HasNeighbourGrantingAccess(const CCountryTag& tag) const
{
    // One passable neighbour is enough. It must have an owner as well as a controller with a
    // country, and it is the controller, not the owner, who is asked about access.
    return AnyPassableNeighbour([&](const CProvince& neighbour) {
        const CCountry* controller = PeekCountry(neighbour.GetController());
        return neighbour.HasOwner() && controller != nullptr && controller->HasAccessTo(tag, true);
    });
}

int32_t CProvince::GetMaxTradeRoutes() const
{
    const int64_t slots = int64_t{ValueOf(GetOwnerCountry(), KEYWORD_GLOBAL_TRADE_ROUTES).GetThousandths()} +
                          ModifierValue(KEYWORD_LOCAL_TRADE_ROUTES).GetThousandths();
    // Whole slots only: the division drops the fraction, so 2999 thousandths give 2 routes.
    return static_cast<int32_t>(slots / 1000);
}

/*
 * Builds, tests and explains the script conditions on a country's state and a character's titles.
 * The two makers at the end create the nodes: one picks the class by keyword id, the other finds a
 * definition by the key's text and binds it to the node. A node keeps just what the script said (a
 * tag, a name, a number, a definition), and Evaluate reads the country or character from the scope
 * on each call, giving false when that or the named definition is absent. Evaluate knows nothing
 * of a "not"; the tooltip and the AI hooks are told of it through negated and choose their text or
 * goal by it.
 */
#include "game/script/countrystatetriggers.h"

#include "engine/script/containers.h"
#include "engine/script/keywordids.h"
#include "engine/script/token.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/defines.h"
#include "game/definitions/localise.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/decision.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <algorithm>

namespace
{
// The text of the key with the tail before it and a line break after it;
// nothing when the key's text is hidden.
std::string LineAfter(const std::string& head, const char* key)
{
    // A hidden text drops the head as well, so the tooltip gets no line holding a bare country
    // name.
    const std::string text = GetTriggerText(key);
    return text.empty() ? std::string() : head + text + "\n";
}

// The real title of the name; null for a name no title has.
const CTitle* FindTitle(const std::string& name)
{
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(name);
    return title.IsValid() ? &title : nullptr;
}

// The title's name as the character's country calls it; "?" for no title.
std::string TitleName(const CTitle* title, const CScope& scope)
{
    if (title == nullptr)
        return "?";
    const CCharacter* character = scope.GetRealCharacter();
    // The same title can be named differently from country to country. Without a character the
    // default tag is passed, so the line still gets a name.
    return title->GetNameForCountry(character != nullptr ? character->GetCountryTag() : CCountryTag());
}
} // namespace

int64_t GetCavalryStrength(const CCountry& country)
{
    // The sum is kept in 64 bits because every regiment adds up to 1000. Four regiments at 750
    // give 3000, the same as three full ones, while three at 900 give only 2700.
    int64_t strength = 0;
    for (const CUnit* unit : country.GetUnits())
        for (const std::unique_ptr<CSubunit>& subunit : unit->GetSubunits())
            if (subunit->GetCategory() == SUBUNIT_CAVALRY)
                strength += subunit->GetStrength().GetThousandths();
    return strength;
}

int32_t CountUnemployed(const CCountry& country)
{
    // The define is a fixed-point number and ages are compared in whole years, so the fraction is
    // cut off: 16.500 would give 16.
    const int32_t majority = GetDefines().GetCharacter(0).GetThousandths() / 1000;
    int32_t count = 0;
    for (const CIdRef& reference : country.GetCharacters()) {
        const CCharacter* character = FindCharacter(reference);
        // The null and validity checks must come first, since a reference in the country's list
        // may lead to no usable character. The age bound is inclusive: a man exactly at the
        // majority counts.
        if (character != nullptr && character->IsValid() && !character->IsFemale() &&
            character->GetAge() >= majority && !character->IsRuler() && !character->HasJob())
            ++count;
    }
    return count;
}

// ---- exists ----

void CExistsTrigger::HandleValue(CToken value)
{
    m_tag = GetCountryDatabase().FindTag(value.GetTextView());
}

bool CExistsTrigger::Evaluate(const CScope&) const
{
    // Two steps are needed: a tag may lead to no country object, and a country object may be there
    // without the country existing at present.
    const CCountry* country = m_tag.GetCountry();
    return country != nullptr && country->Exists();
}

std::string CExistsTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The country's name stands before the text here, which is why the line is built by LineAfter
    // and not by GetTriggerLine as in the other conditions.
    return LineAfter(m_tag.GetName(), negated ? "DOSNT_EXIST" : "EXISTS");
}

void CExistsTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const
{
    // Only an unmet "not exists" gives a goal. Once the country is gone Evaluate is false and no
    // more hostility is added; without the "not" the condition never gives a goal.
    if (negated && Evaluate(scope))
        strategy.AddHostilityTarget(m_tag, weight);
}

// ---- has_country_flag ----

bool CHasCountryFlagTrigger::Evaluate(const CScope& scope) const
{
    // HasFlag only looks: a name never set stays out of the country's flags
    // (and out of its saves).
    CCountry* country = scope.GetThisCountry();
    return country != nullptr && country->GetFlags().HasFlag(m_name);
}

std::string CHasCountryFlagTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NOT_COUNTRY_FLAG" : "HAVE_COUNTRY_FLAG", m_name);
}

// ---- has_country_modifier ----

bool CHasCountryModifierTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The modifier is null when the script's name found none, so it has to be tested before it is
    // dereferenced. The tooltip makes the same check to fall back to "?".
    return m_modifier != nullptr && country != nullptr && country->HasTimedModifier(*m_modifier);
}

std::string CHasCountryModifierTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "DONT_HAVE_THE_MODIFIER" : "HAVE_THE_MODIFIER",
                          m_modifier != nullptr ? m_modifier->GetName() : std::string("?"));
}

// ---- has_law ----

bool CHasLawTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    const std::vector<const CDecision*>& laws = country->GetLaws();
    // The laws are searched by key, not by a decision looked up beforehand, and null entries in
    // the list are passed over. An empty list gives false.
    return std::any_of(laws.begin(), laws.end(),
                       [this](const CDecision* law) { return law != nullptr && law->GetKey() == m_name; });
}

std::string CHasLawTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The name comes from the decision database and not from the country's laws, so the line can
    // name a law the country has not passed.
    const CDecision* decision = GetDecisionDatabase().GetDecision(m_name);
    const std::string name = decision != nullptr ? Localise(decision->GetKey()) : std::string("?");
    // The hex escape ends at the first character that is no hex digit, so \xA7 followed by Y or W
    // reads as intended. A letter from A to F right after it would be swallowed into the escape;
    // split the literal if one is ever needed there.
    return GetTriggerLine(negated ? "DOES_NOT_HAVE_LAW" : "HAS_LAW", "'\xA7Y" + name + "\xA7W'");
}

// ---- has_title ----

bool CHasTitleTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CTitle* title = FindTitle(m_name);
    return character != nullptr && title != nullptr && character->HoldsTitle(*title);
}

std::string CHasTitleTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "DOES_NOT_HAVE_TITLE" : "HAS_TITLE", TitleName(FindTitle(m_name), scope));
}

void CHasTitleTrigger::CollectCharacterAmbitions(CCharacter& character, const CScope&, bool negated, int32_t) const
{
    // This does not ask which title is named or whether he already holds it; any "has_title"
    // outside a "not" sets the mark.
    if (!negated)
        character.SetSeeksOffice();
}

// ---- can_hold_title ----

bool CCanHoldTitleTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CTitle* title = FindTitle(m_name);
    if (character == nullptr || title == nullptr)
        return false;
    // A prisoner abroad or a man in another country's post acts for that
    // country, not for his own.
    if (character->GetEmployerTag().GetIndex() != character->GetCountryTag().GetIndex())
        return false;
    // The employer test above has to pass first, as this call is reached only for a man whose
    // employer and own country have the same index.
    return character->CanBeGrantedTitle(*title, false);
}

std::string CCanHoldTitleTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "CANNOT_HOLD_TITLE" : "CAN_HOLD_TITLE",
                          "'" + TitleName(FindTitle(m_name), scope) + "'");
}

// ---- cavalry, unemployed ----

bool CCavalryTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The value is widened before the multiplication, because a 32-bit product would overflow
    // above 2147483. With cavalry = 3 the bound is 3000 thousandths.
    return country != nullptr && GetCavalryStrength(*country) >= int64_t{m_value} * 1000;
}

std::string CCavalryTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_CAVALRY_THAN" : "HAVE_MORE_CAVALRY_THAN", std::to_string(m_value));
}

bool CUnemployedTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The characters are counted anew on each test, so the cost grows with the country's character
    // list.
    return country != nullptr && CountUnemployed(*country) >= m_value;
}

std::string CUnemployedTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_UNEMPLOYED_THAN" : "HAVE_MORE_UNEMPLOYED_THAN",
                          std::to_string(m_value));
}

// ---- building and trade goods names ----

bool CBuildingNameTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    // The building was bound by reference when the node was made, so it is never null here, but
    // the definition must outlive the node. Its index picks the entry in the country's counts.
    return country != nullptr && country->GetBuildingCount(m_building->GetIndex()) >= m_value;
}

std::string CBuildingNameTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_THAN" : "HAVE_MORE_THAN",
                          std::to_string(m_value) + " " + m_building->GetLocalisedName());
}

void CBuildingNameTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated,
                                          int32_t weight) const
{
    // The strategy belongs to one country while the scope may stand on another, so the owner is
    // compared before a goal is given. With fort2 = 2, a country with one such province gets the
    // goal and one with two does not.
    if (negated || strategy.GetOwner().GetIndex() != scope.GetThis().GetIndex() || Evaluate(scope))
        return;
    strategy.AddBuildingProvince(m_building->GetKey(), 0, weight);
}

bool CTradeGoodsNameTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    return country != nullptr && country->GetTradeGoodsCount(m_goods->GetIndex()) >= m_value;
}

std::string CTradeGoodsNameTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_THAN" : "HAVE_MORE_THAN",
                          std::to_string(m_value) + " " + m_goods->GetLocalisedName());
}

// ---- makers ----

std::unique_ptr<CTrigger> CreateCountryStateTrigger(int32_t keyId)
{
    // The nodes are returned without their value, which has to be read into them before they are
    // tested or explained.
    switch (keyId) {
    case KEYWORD_EXISTS:
        return std::make_unique<CExistsTrigger>();
    case KEYWORD_HAS_COUNTRY_FLAG:
        return std::make_unique<CHasCountryFlagTrigger>();
    case KEYWORD_HAS_COUNTRY_MODIFIER:
        return std::make_unique<CHasCountryModifierTrigger>();
    case KEYWORD_HAS_LAW:
        return std::make_unique<CHasLawTrigger>();
    case KEYWORD_HAS_TITLE:
        return std::make_unique<CHasTitleTrigger>();
    case KEYWORD_CAN_HOLD_TITLE:
        return std::make_unique<CCanHoldTitleTrigger>();
    case KEYWORD_CAVALRY:
        return std::make_unique<CCavalryTrigger>();
    case KEYWORD_UNEMPLOYED:
        return std::make_unique<CUnemployedTrigger>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CTrigger> CreateBuildingOrTradeGoodsTrigger(const CToken& key)
{
    const std::string name(key.GetTextView());
    // Buildings are tried first, so a name shared by a building and trade goods means the
    // building. The validity check keeps the databases' placeholder entries from becoming
    // conditions.
    if (const CBuilding* building = GetBuildingDatabase().GetBuilding(name); building != nullptr && building->IsValid())
        return std::make_unique<CBuildingNameTrigger>(*building);
    if (const CTradeGoods* goods = GetTradeGoodsDatabase().GetTradeGoods(name); goods != nullptr && goods->IsValid())
        return std::make_unique<CTradeGoodsNameTrigger>(*goods);
    return nullptr;
}

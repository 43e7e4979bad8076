// Conditions on what a country has and is, and on a character's titles:
// whether a country exists, the scope's country's flags, timed modifiers,
// laws, cavalry and unemployed men, how many of its provinces hold a
// building or produce trade goods, and whether the scope's character holds
// or could hold a title.
//
//     trigger = { exists = CAR has_country_flag = won_the_games cavalry = 3 }
//     allow = { has_law = lex_agraria fort2 = 2 grain = 3 }
//     success = { has_title = title_general }
//
// The scope's country is the country of the scope's own tag. A building's
// or trade goods' own name as the key counts the country's provinces that
// have the building or produce the goods, as the country's last refresh
// counted them. Titles and laws are looked up by name when the condition is
// tested or explained. None of the conditions changes what it tests: a flag
// name never set is not entered into the country's flags.
//
// "exists" tells a computer player under a "not" which country to oppose,
// a building's name which building to raise; "has_title" makes the pursuer
// of an objective seek an office.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CBuilding;
class CCountry;
class CDecision;
class CToken;
class CTradeGoods;

// The strength of the country's cavalry over every unit, in thousandths: a
// full regiment is 1000, a depleted one counts by what is left of it.
int64_t GetCavalryStrength(const CCountry& country);
// The country's men of age (character define 0, in whole years) who neither
// rule nor hold a post.
int32_t CountUnemployed(const CCountry& country);

// "exists": the country the value's letters name owns a province, in
// whatever scope ("---", the null country, for letters no country has;
// "this" and "from" are letters like any other here).
class CExistsTrigger final : public CTrigger
{
public:
    const CCountryTag& GetTag() const { return m_tag; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Under a "not", a country that exists is one to oppose.
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;

private:
    CCountryTag m_tag;
};

// "has_country_flag": the scope's country has the flag set.
class CHasCountryFlagTrigger final : public CTriggerName
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "has_country_modifier": one of the scope's country's timed modifiers is
// the named modifier (a name no modifier has never holds; its line names
// "?").
class CHasCountryModifierTrigger final : public CTriggerModifier
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "has_law": the scope's country has a law of exactly the name (case
// counts). The line names the decision of that name ("?" for none).
class CHasLawTrigger final : public CTriggerName
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "has_title": the scope's real character holds the title of the name (a
// name no title has never holds; its line names "?").
class CHasTitleTrigger final : public CTriggerName
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Outside a "not": he seeks an office.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override;
};

// "can_hold_title": the scope's real character, acting for his own country
// (neither a prisoner abroad nor in another country's post), could be
// granted the title of the name, its "allow" conditions tested (a name no
// title has never holds; its line names "?").
class CCanHoldTitleTrigger final : public CTriggerName
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "cavalry": the scope's country's cavalry strength is at least the value's
// number of full regiments.
class CCavalryTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "unemployed": the scope's country has at least the value's number of
// unemployed men.
class CUnemployedTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// A building's name as the key: at least the value's number of the scope's
// country's provinces have the building.
class CBuildingNameTrigger final : public CTriggerInt
{
public:
    explicit CBuildingNameTrigger(const CBuilding& building) : m_building(&building) {}
    const CBuilding& GetBuilding() const { return *m_building; }
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Outside a "not", for the strategy of the scope's country while too few
    // provinces have it: the building, in any province.
    void CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const override;

private:
    const CBuilding* m_building;
};

// A trade goods' name as the key: at least the value's number of the
// scope's country's provinces produce the goods.
class CTradeGoodsNameTrigger final : public CTriggerInt
{
public:
    explicit CTradeGoodsNameTrigger(const CTradeGoods& goods) : m_goods(&goods) {}
    const CTradeGoods& GetGoods() const { return *m_goods; }
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CTradeGoods* m_goods;
};

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateCountryStateTrigger(int32_t keyId);
// The node of a key that names a building ("nobuilding" aside), else of one
// that names trade goods ("nogoods" aside); null for any other key.
std::unique_ptr<CTrigger> CreateBuildingOrTradeGoodsTrigger(const CToken& key);

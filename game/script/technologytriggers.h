// Conditions on a country's faith, ideas, inventions and technology: a
// religion open to the world, the religion group of the scope, an idea
// held, an invention made, the technology group, the number of ideas and
// of free idea slots, and, for keys that are no keyword, a technology's
// level and how far the country stands below the level of its time.
//
//     trigger = { is_religion_enabled = judaism religion_group = this
//                 idea = free_markets invention = stirrups
//                 technology_group = mediterranean total_ideas = 2 free_ideas = 1
//                 land_tech = 2 naval_tech_below_norm = 1 }
//
// A name that names nothing leaves the node without its object: the
// condition then holds nowhere, and its line names "?" (an invention of
// no known name shows no line at all, but is looked up again when the
// inventions register with the conditions that test them). The country of
// a scope is the country of its own tag: the null country for a scope
// without one.
//
// The level kind itself (CTechnologyLevelTrigger) stands with the node
// base, in game/script/trigger.h.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CIdea;
class CInvention;
class CReligion;
class CReligionGroup;
class CTechnology;
class CTechnologyGroup;

// "is_religion_enabled": the named religion is enabled, in any scope.
class CIsReligionEnabledTrigger final : public CTrigger
{
public:
    // Null for a name no religion bears.
    const CReligion* GetReligion() const { return m_religion; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CReligion* m_religion = nullptr;
};

// "religion_group": the religion of the scope's province, or without one
// of the scope's country, is of the group. For "this" the group is that of
// the root scope's religion (its province's when it has one, else its
// country's state religion), for "from" that of the root scope's
// from-province, else its from-country.
class CReligionGroupTrigger final : public CTrigger
{
public:
    // Null for "this", "from" and a name no group bears.
    const CReligionGroup* GetReligionGroup() const { return m_group; }
    void HandleValue(CToken value) override;
    // The group compared with in the scope; null for none.
    const CReligionGroup* GetTarget(const CScope& scope) const;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CReligionGroup* m_group = nullptr;
};

// "idea": the scope's country holds the idea in one of its slots.
class CIdeaTrigger final : public CTrigger
{
public:
    // Null for a name no idea bears.
    const CIdea* GetIdea() const { return m_idea; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CIdea* m_idea = nullptr;
};

// "invention": the scope's country has made the invention (it is among its
// active ones). The name is kept as written, so an invention read after
// the block that names it is found when the inventions register.
class CInventionTrigger final : public CTriggerName
{
public:
    // Null while no invention bears the name.
    const CInvention* GetInvention() const { return m_invention; }
    void HandleValue(CToken value) override;
    // Looks the name up again.
    void RegisterInvention(const CInvention& invention) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CInvention* m_invention = nullptr;
};

// "technology_group": the scope's country is of the technology group.
class CTechnologyGroupTrigger final : public CTrigger
{
public:
    // Null for a name no group bears.
    const CTechnologyGroup* GetTechnologyGroup() const { return m_group; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CTechnologyGroup* m_group = nullptr;
};

// "total_ideas": the scope's country holds at least that many ideas.
class CTotalIdeasTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "free_ideas": the scope's country has at least that many idea slots
// free; a country holding more ideas than its government gives slots has
// fewer than none.
class CFreeIdeasTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "<technology>_below_norm": the level of the technology that the year
// has reached (the number of its levels from level 0 up whose year is
// before this year) is at least the value above the scope's country's
// level. A value of 0 or less lets a country ahead of its time pass too.
class CTechnologyBelowNormTrigger final : public CTriggerInt
{
public:
    explicit CTechnologyBelowNormTrigger(const CTechnology& technology) : m_technology(&technology) {}

    const CTechnology& GetTechnology() const { return *m_technology; }
    // The technology's level of the year, for today's date.
    int32_t GetNormLevel() const;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    const CTechnology* m_technology;
};

// The year of a date: whole days since year 0 over 365, toward zero.
int32_t GetNormYear(const CDate& date);

// The node of one of these keywords; null for any other key.
std::unique_ptr<CTrigger> CreateTechnologyTrigger(int32_t keyId);

// The node of a key that is no keyword: a technology's name gives its
// level kind, "<technology>_below_norm" the below-norm kind; null for any
// other key. A level that the technology lacks is reported (the node is
// made all the same).
std::unique_ptr<CTrigger> CreateTechnologyKeyTrigger(const CScriptReader& reader);

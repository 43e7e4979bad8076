// Effects that give the scope's character a post, a title or an ambition,
// or take one away:
//
//     governor = 12            (or this, from)
//     remove_governor = yes
//     assign_office = land_tech
//     give_title = master_of_games
//     remove_title = master_of_games
//     add_objective = become_general
//     cancel_objective = become_general
//
// A post or title goes only to a character who may take office for his own
// country: living, of age, free and serving it. A post's former holder
// leaves it first, quietly (its title dismissed without the revolt test).
// Titles given or taken are recorded in his history, dated today; the
// offices ("give_title" with a governor's or a general's title) are never
// handed out here.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CTechnology;
class CTitle;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateOfficeEffect(int32_t keyId);

// Living, of age, free and acting for his own country.
bool CanTakeOfficeAtHome(const CCharacter& character);
// The post's holder leaves it quietly: its title dismissed without the
// revolt test, the null job, his modifiers recomputed.
void RemovePostHolder(CCharacter& holder);

// "governor": the province's region gets a new governor: the scope's
// character, the root's character ("this") or the from-character ("from").
// The province is the id given, the scope's for 0; an id the map does not
// hold does nothing.
class CGovernorEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrInt(value, m_province); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
    // The new governor alone.
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;

private:
    CCharacter* ChooseGovernor(const CScope& scope) const;
    CProvince* ChooseProvince(const CScope& scope) const;
    int32_t m_province = 0;
};

// "remove_governor": a governor leaves his post.
class CRemoveGovernorEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetDescription(CScope& scope) const override;

private:
    int32_t m_amount = 0;
};

// "assign_office": the scope's character leads the technology's office; an
// unknown technology does nothing.
class CAssignOfficeEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CTechnology* m_technology = nullptr;
};

// "give_title", "remove_title": a title that is no office.
class CGiveTitleEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { m_name = ReadNameValue(value); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    std::string m_name;
};
class CRemoveTitleEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { m_name = ReadNameValue(value); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    std::string m_name;
};

// "add_objective": a new objective of the type, taken when the type's
// "allow" conditions hold in the scope and he has no active one.
// "cancel_objective": his first objective of exactly that type goes.
class CAddObjectiveEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { m_name = ReadNameValue(value); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    std::string m_name;
};
class CCancelObjectiveEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { m_name = ReadNameValue(value); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    std::string m_name;
};

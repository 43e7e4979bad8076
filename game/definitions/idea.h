// Ideas and idea groups: the national policies a country adopts into the idea
// slots its form of government grants. Each idea belongs to a group (military,
// religious ...), carries modifier values for the country that holds it, a
// condition that decides whether a country may adopt it, and may give a
// casus belli against countries of another religion. They are read once at
// start-up from "ideas.txt" (CIdeaDatabase): the top-level keys are groups,
// and each key of a group's block is an idea.
//
//     military_ideas = {
//         levy_discipline = {
//             trigger = { }
//             land_morale = 0.1
//         }
//     }
//
// The null group "none" and the null idea "noidea" stand at index 0; the
// null idea fills every empty idea slot of a country.
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/platform/list.h"
#include "game/country/countrytag.h"
#include "game/definitions/modifier.h"
#include "game/definitions/namehash.h"
#include "game/definitions/condition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CIdea;

class CIdeaGroup
{
public:
    CIdeaGroup(std::string name, int32_t index);
    virtual ~CIdeaGroup();

    CIdeaGroup(const CIdeaGroup&) = delete;
    CIdeaGroup& operator=(const CIdeaGroup&) = delete;

    // False for the null group only.
    virtual bool IsValid() const { return true; }

    const std::string& GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    // The group's ideas in file order; the null group offers none.
    const CList<CIdea*>& GetIdeas() const { return m_ideas; }
    void AddIdea(CIdea& idea) { m_ideas.PushBack(&idea); }
    // The text of the name, rendered on each call.
    std::string GetLocalisedName() const;

private:
    std::string m_name;
    int32_t m_index;
    CList<CIdea*> m_ideas;
};

class CIdea : public CModifier
{
public:
    // The name becomes a keyword.
    CIdea(CIdeaGroup& group, std::string name, int32_t index);
    ~CIdea() override;

    // "trigger" and "cb_on_religious_enemies"; every other key is a modifier
    // statement.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The text of the name.
    std::string GetName() const override;
    // "May attack religious enemies" when the idea gives the casus belli,
    // then the modifier's lines, without a separator.
    std::string GetDescription() const override;
    // The text of the name followed by "_desc".
    virtual std::string GetDescriptionText() const;
    // False for the null idea only.
    virtual bool IsValid() const { return true; }

    // Whether the country may adopt the idea: its condition holds for the
    // country (an empty condition always holds).
    bool IsAllowed(const CCountryTag& country) const;
    bool HasCbOnReligiousEnemies() const { return m_cbOnReligiousEnemies; }
    const ICondition& GetTrigger() const { return *m_trigger; }

    int32_t GetKeywordId() const { return m_keywordId; }
    const std::string& GetKey() const { return m_name; }
    CIdeaGroup& GetGroup() const { return *m_group; }
    // 1 for the first idea of the file, counting on across the groups.
    int32_t GetIndex() const { return m_index; }
    std::string GetLocalisedName() const { return GetName(); }

private:
    std::unique_ptr<ICondition> m_trigger;
    int32_t m_keywordId;
    std::string m_name;
    CIdeaGroup* m_group;
    int32_t m_index;
    bool m_cbOnReligiousEnemies = false;
};

class CIdeaDatabase
{
public:
    CIdeaDatabase() = default;
    ~CIdeaDatabase();

    CIdeaDatabase(const CIdeaDatabase&) = delete;
    CIdeaDatabase& operator=(const CIdeaDatabase&) = delete;

    // Reads every group with its ideas, then logs every group with its
    // ideas on the setup channel. Groups and ideas of an earlier load stay
    // alive (countries may point at them) but are no longer listed or found.
    void Load(CScriptReader& reader);

    // The idea read last under exactly this name ("noidea" included), or
    // null.
    CIdea* GetIdea(const std::string& name) const { return m_ideas.Find(name); }
    // The group read last under exactly this name ("none" included), or
    // null.
    CIdeaGroup* GetIdeaGroup(const std::string& name) const { return m_groupNames.Find(name); }
    // The group of an index; an index at or past the number of groups gives
    // the last group. A negative index gives the null group and an error
    // line.
    CIdeaGroup& GetIdeaGroupByIndex(int32_t index) const;
    // The number of loaded ideas, the null idea not counted.
    int32_t GetIdeaCount() const { return m_ideaCount; }
    // The groups in index order, the null group first.
    const std::vector<CIdeaGroup*>& GetGroups() const { return m_groups; }

private:
    CNameHash<CIdea> m_ideas;
    CNameHash<CIdeaGroup> m_groupNames;
    std::vector<CIdeaGroup*> m_groups;
    int32_t m_ideaCount = 0;
    std::vector<std::unique_ptr<CIdeaGroup>> m_ownedGroups;
    std::vector<std::unique_ptr<CIdea>> m_ownedIdeas;
};

CIdeaDatabase& GetIdeaDatabase();
void DestroyIdeaDatabase();
// The null idea "noidea" of the null group, made on first use.
CIdea& GetNoIdea();
// The null group "none", index 0.
CIdeaGroup& GetNoIdeaGroup();

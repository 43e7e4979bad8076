// Cultures and culture groups. Every province, country and character has a
// culture, and every culture belongs to a group, which carries what its
// cultures share: the lists of first names, family names, nicknames and
// ordinal names for women that new characters are named from, the barbarian
// names, and the graphical culture type of the graphics. Both are read once
// at start-up from "cultures.txt" (CCultureDatabase): the groups are its
// index vector, the null group "noculturegroup" at index 0, and the cultures
// are found by name, the null culture "noculture" among them.
//
//     latin = {
//         culture = { roman etruscan }
//         graphical_culture = greekgfx
//         male_names = { "Marcus" "Gaius" }
//         family = { "Julius.Julia" "Cornelius" }
//     }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "engine/platform/list.h"
#include "engine/script/persistent.h"
#include "game/definitions/namehash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCharacterView;
class CCultureGroup;
class CGraphicalCultureType;
class CStringList;

class CCulture
{
public:
    // The name becomes a keyword and its text is fetched.
    CCulture(CCultureGroup& group, std::string name);
    virtual ~CCulture();

    CCulture(const CCulture&) = delete;
    CCulture& operator=(const CCulture&) = delete;

    // False for the null culture only.
    virtual bool IsValid() const { return true; }

    int32_t GetKeywordId() const { return m_keywordId; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetLocalisedName() const { return m_localisedName; }
    CCultureGroup& GetCultureGroup() const { return *m_group; }

private:
    int32_t m_keywordId;
    std::string m_name;
    std::string m_localisedName;
    CCultureGroup* m_group;
};

class CCultureGroup : public CPersistent
{
public:
    // A masculine and a feminine form of a family name.
    using CFamily = std::pair<std::string, std::string>;

    // The graphical culture type "greekgfx"; the text of the name, except
    // for the null group, whose localised name is empty.
    CCultureGroup(std::string name, int32_t index);
    ~CCultureGroup() override;

    CCultureGroup(const CCultureGroup&) = delete;
    CCultureGroup& operator=(const CCultureGroup&) = delete;

    // The group's keys; any other key is passed over with its value.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // False for the null group only.
    virtual bool IsValid() const { return true; }

    const std::string& GetName() const { return m_name; }
    const std::string& GetLocalisedName() const { return m_localisedName; }
    int32_t GetIndex() const { return m_index; }
    // The group's cultures in file order.
    const CList<CCulture*>& GetCultures() const { return m_cultures; }
    // Null when no type of the default name exists. The null group, which
    // outlives every loaded world, looks the default up in the types loaded
    // now instead of keeping a pointer into those of an earlier world.
    const CGraphicalCultureType* GetGraphicalCulture() const;
    const std::vector<CFamily>& GetFamilies() const { return m_families; }
    const std::vector<std::string>& GetMaleNames() const { return m_maleNames; }
    const std::vector<std::string>& GetFemaleNames() const { return m_femaleNames; }
    const std::vector<std::string>& GetNicknames() const { return m_nicknames; }
    const std::vector<std::string>& GetFemaleOrderNames() const { return m_femaleOrderNames; }
    const std::vector<std::string>& GetBarbarianNames() const { return m_barbarianNames; }

    // Appends a culture the group does not own (the null culture).
    void AddCulture(CCulture& culture) { m_cultures.PushBack(&culture); }

    // Naming new characters. Every draw comes from the synchronised
    // generator, so every machine makes the same draws in the same order;
    // a list to draw from that is empty gives "" without a draw.
    //
    // A first name: for the child of a valid father, an ordinal name, a
    // forebear's name or the father's own; otherwise one drawn from the
    // lists. The father and the names to avoid may be absent.
    std::string GenerateCharacterName(bool female, const CCharacterView* father, const CStringList* namesToAvoid) const;
    // A nickname: the father's (for a daughter of the "latin" group its
    // feminine form; other daughters get none), or a drawn one for a son.
    std::string GenerateNickname(const CCharacterView& character) const;
    // The masculine form of a drawn family, not `familyToAvoid` where the
    // group has another.
    std::string PickRandomFamily(const std::string& familyToAvoid) const;
    // The feminine form of the family whose masculine form equals the name
    // in any letter case; "" when there is none.
    std::string GetFemaleFamilyName(const std::string& familyName) const;

private:
    // A forebear whose name a child may take: resolved, valid, of this
    // group, and not among the names to avoid.
    bool IsUsable(const CCharacterView* forebear, const CStringList* namesToAvoid) const;

    CList<CCulture*> m_cultures;
    std::vector<std::unique_ptr<CCulture>> m_ownedCultures;
    std::string m_name;
    std::string m_localisedName;
    int32_t m_index;
    std::vector<CFamily> m_families;
    std::vector<std::string> m_maleNames;
    std::vector<std::string> m_femaleNames;
    std::vector<std::string> m_nicknames;
    std::vector<std::string> m_femaleOrderNames;
    const CGraphicalCultureType* m_graphicalCulture;
    std::vector<std::string> m_barbarianNames;
};

class CCultureDatabase
{
public:
    CCultureDatabase() = default;
    ~CCultureDatabase();

    CCultureDatabase(const CCultureDatabase&) = delete;
    CCultureDatabase& operator=(const CCultureDatabase&) = delete;

    // Reads every group of the file, then logs a group with fewer than 20
    // barbarian names on the error channel and every group with its
    // cultures on the setup channel. Groups of an earlier load stay alive
    // (game objects may point at them) but are no longer listed or found.
    void Load(CScriptReader& reader);

    // The culture read last under exactly this name; the null culture when
    // there is none (never null).
    CCulture& GetCulture(const std::string& name) const;
    // The first group of the index vector with exactly this name; the null
    // group when there is none.
    CCultureGroup& GetCultureGroup(const std::string& name) const;
    // The groups in index order, the null group first.
    const std::vector<CCultureGroup*>& GetElements() const { return m_groups; }

private:
    CNameHash<CCulture> m_cultures;
    std::vector<CCultureGroup*> m_groups;
    std::vector<std::unique_ptr<CCultureGroup>> m_owned;
};

CCultureDatabase& GetCultureDatabase();
void DestroyCultureDatabase();
// The null culture "noculture" of the null group, made on first use.
CCulture& GetNoCulture();
// The null group "noculturegroup", index 0.
CCultureGroup& GetNoCultureGroup();

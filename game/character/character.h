// A character: a member of a country's court, family and parties, found by
// its id. So far it holds what naming new characters and choosing party
// leaders read: sex, names, age, culture, religion, party, party affinities,
// popularity, the party-leader mark and the references to parents and
// children. The rest of the character (attributes, traits, jobs, titles,
// its save-game block and its updates) is built on top of this.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/globals.h"
#include "engine/script/idholder.h"
#include "engine/script/list.h"
#include "game/definitions/idref.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

class CCulture;
class CReligion;
class CScope;

class CCharacter : public CIdHolder
{
public:
    static constexpr int32_t PARTY_COUNT = 5;
    // The party index of a character whose party is not set.
    static constexpr int32_t NO_PARTY = 5;

    // Not registered; the null character is one of these.
    CCharacter() = default;
    // Registered under the id (a new run-time id for the null id).
    explicit CCharacter(const CId& id) : CIdHolder(id) {}

    // The shared null character, made on first use; it stands for nobody.
    static CCharacter& GetNullCharacter();

    // False for the null character only.
    virtual bool IsValid() const { return true; }

    bool IsFemale() const { return m_female; }
    void SetFemale(bool female) { m_female = female; }
    const std::string& GetFirstName() const { return m_firstName; }
    void SetFirstName(std::string name) { m_firstName = std::move(name); }
    // The second part of the name, beside the first name.
    const std::string& GetNickname() const { return m_nickname; }
    void SetNickname(std::string nickname) { m_nickname = std::move(nickname); }
    // The age in whole years.
    int32_t GetAge() const { return m_age; }
    void SetAge(int32_t years) { m_age = years; }

    // Null until set.
    const CCulture* GetCulture() const { return m_culture; }
    void SetCulture(const CCulture* culture) { m_culture = culture; }
    const CReligion* GetReligion() const { return m_religion; }
    void SetReligion(const CReligion* religion) { m_religion = religion; }

    // 0 military, 1 mercantile, 2 religious, 3 civic, 4 populist; 5 while
    // not set.
    int32_t GetParty() const { return m_party; }
    void SetParty(int32_t party) { m_party = party; }
    // Two values per party (0 to 4); 0 for any other index.
    int32_t GetPartyAffinity(int32_t set, int32_t party) const
    {
        return IsAffinityIndex(set, party) ? m_affinities[static_cast<size_t>(set)][static_cast<size_t>(party)] : 0;
    }
    void SetPartyAffinity(int32_t set, int32_t party, int32_t value)
    {
        if (IsAffinityIndex(set, party))
            m_affinities[static_cast<size_t>(set)][static_cast<size_t>(party)] = value;
    }
    // In thousandths, 0 to 100000.
    int32_t GetPopularity() const { return m_popularity; }
    void SetPopularity(int32_t thousandths) { m_popularity = thousandths; }
    // Set on a party's current leader.
    bool HasPartyLeaderMark() const { return m_partyLeaderMark; }
    void SetPartyLeaderMark(bool mark) { m_partyLeaderMark = mark; }

    // Copies of the references; their ids may name nobody.
    CIdRef GetFatherRef() const { return m_father; }
    CIdRef GetMotherRef() const { return m_mother; }
    void SetFather(const CIdRef& father) { m_father = father; }
    void SetMother(const CIdRef& mother) { m_mother = mother; }
    const CList<CIdRef>& GetChildren() const { return m_children; }
    void AddChild(const CIdRef& child) { m_children.PushBack(child); }

    // Re-evaluates which titles the character holds against the titles'
    // conditions in the scope. Titles come with the character subsystem;
    // until then a character holds none.
    void UpdateTitles(CScope&) {}

private:
    static bool IsAffinityIndex(int32_t set, int32_t party)
    {
        return set >= 0 && set < 2 && party >= 0 && party < PARTY_COUNT;
    }

    bool m_female = false;
    std::string m_firstName;
    std::string m_nickname;
    int32_t m_age = 0;
    const CCulture* m_culture = nullptr;
    const CReligion* m_religion = nullptr;
    int32_t m_party = NO_PARTY;
    std::array<std::array<int32_t, PARTY_COUNT>, 2> m_affinities{};
    int32_t m_popularity = 0;
    bool m_partyLeaderMark = false;
    CIdRef m_father;
    CIdRef m_mother;
    CList<CIdRef> m_children;
};

class CNullCharacter final : public CCharacter
{
public:
    bool IsValid() const override { return false; }
};

inline constinit CSingletonOwner<CNullCharacter> g_nullCharacter;

inline CCharacter& CCharacter::GetNullCharacter()
{
    return g_nullCharacter.Get();
}

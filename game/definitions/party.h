// The five political parties of a country: military, mercantile, religious,
// civic and populist. Each has a strength (the five add up to 100) and, in a
// republic, a leader chosen among the country's characters. The party of the
// ruler is the ruling party: it gives the country a named modifier and, for
// the populists, a new idea. The country keeps one CParty per party index,
// reads and writes them inside its own block and calls the operations here.
//
//     military_party = {
//         country = "ROM"
//         strength = 20
//         leader = { id = 12 type = 4713 }
//     }
//
// Thread use: the main thread only; everything runs inside the ordered
// execution of the day's processing, and the draws come from the
// synchronised generator, so every machine makes the same choices.
#pragma once

#include "engine/platform/list.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"

#include <cstdint>
#include <string>

class CCharacterView;
class CCulture;
class CIdea;
class CParty;
class CReligion;
class CTextVariables;

// Party indices; 5 stands for no party wherever a party index is stored.
enum EParty : int32_t
{
    PARTY_MILITARY = 0,
    PARTY_MERCANTILE = 1,
    PARTY_RELIGIOUS = 2,
    PARTY_CIVIC = 3,
    PARTY_POPULIST = 4,
    PARTY_NONE = 5,
};
constexpr int32_t PARTY_COUNT = 5;

// The index of a party keyword ("military_party" ...); 5 for any other.
int32_t GetPartyFromKeyword(int32_t keywordId);
// The keyword id of a party; the keyword "none" for any other index.
int32_t GetPartyKeyword(int32_t party);
// The text of the party's keyword ("none" for other indices).
std::string GetPartyName(int32_t party);
// The text of the first word of the party's keyword ("military" ...).
std::string GetPartyShortName(int32_t party);
// The party's two-byte colour code (0xA7 and a letter); 0xA7 "W" for no
// party.
std::string GetPartyColorCode(int32_t party);
// The party whose ideas an idea group holds: 0 "military_ideas", 1
// "economical_ideas", 2 "religious_ideas", 3 "civic_ideas"; 5 for any other
// group.
int32_t GetIdeaCategory(const std::string& groupName);

// What the parties read of their country and do to it. The country owns its
// five parties and hands itself to their operations.
class CPartyCountry
{
public:
    virtual ~CPartyCountry() = default;

    virtual const CCountryTag& GetTag() const = 0;
    // The localised name of the country's tag.
    virtual std::string GetTagName() const = 0;
    // The kind of the government: 0 monarchy, 1 tribal, 2 republic.
    virtual int32_t GetGovernmentKind() const = 0;
    // The government's idea slots, all groups together.
    virtual int32_t GetIdeaSlotCount() const = 0;
    // The country's characters in list order.
    virtual const CList<CCharacterView*>& GetCharacters() const = 0;
    // The record of a party index 0 to 4.
    virtual CParty& GetParty(int32_t party) = 0;
    virtual const CReligion* GetReligion() const = 0;
    virtual const CCulture* GetPrimaryCulture() const = 0;
    // The ruler; null when there is none.
    virtual CCharacterView* GetMonarch() const = 0;
    virtual std::string GetRulerTitle() const = 0;
    virtual bool HasIdea(const CIdea& idea) const = 0;
    // Puts the idea into a slot from 0 to the slot count - 1.
    virtual void SetIdea(int32_t slot, CIdea& idea) = 0;
    virtual void RecalculateModifier() = 0;
    virtual void UpdateMaintenanceCosts() = 0;
    // The variables every message about the country carries.
    virtual CTextVariables GetTextVariables() const = 0;
    // The id of the capital province; 0 for none.
    virtual int32_t GetCapital() const = 0;
    // True for the country of this machine's player.
    virtual bool IsLocalPlayer() const = 0;
};

class CParty : public CPersistent
{
public:
    static constexpr int32_t MIN_STRENGTH = 1;
    static constexpr int32_t MAX_STRENGTH = 96;

    // Party 0 of the country "---".
    CParty() = default;
    CParty(int32_t party, const CCountryTag& country) : m_party(party), m_country(country) {}
    CParty(const CParty&) = default;
    CParty& operator=(const CParty&) = default;

    // "country", "strength" and, when the leader exists, "leader".
    void Write(CScriptWriter& writer) const override;
    // The same keys, in any order; other keys are passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    int32_t GetParty() const { return m_party; }
    const CCountryTag& GetCountry() const { return m_country; }
    void SetCountry(const CCountryTag& country) { m_country = country; }
    int32_t GetStrength() const { return m_strength; }
    // Clamped to 1 to 96.
    void SetStrength(int32_t strength);
    void AddStrength(int32_t change);
    void SetLeader(const CCharacterView& leader);
    const CIdRef& GetLeader() const { return m_leader; }

    // Chooses the party's leader among the country's men who are of age and
    // lead no party: the best score of their affinity to the party and
    // their popularity, lowered for another religion, culture group or
    // culture. Outside a republic the leader is nobody.
    void UpdateLeader(CPartyCountry& country);
    // Reports that this party now rules the country; the populists also
    // give the country a new idea.
    void ChangeRulingParty(CPartyCountry& country);

private:
    int32_t m_party = PARTY_MILITARY;
    CCountryTag m_country;
    CIdRef m_leader;
    int32_t m_strength = 0;
};

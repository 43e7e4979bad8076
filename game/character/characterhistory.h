// The history of one character: his birth and death, marriages and
// divorces, friends and rivals, traits, titles and ambitions, changes of
// name, family, country, culture and religion, his skills and standing, the
// events he lived through and the countries and regions he ruled or
// governed. A character file of the history folder (named beginning with
// his id number, "1000 - Aulus.txt") and the "history" block of his save
// share one form:
//
//     name = "Aulus Fabius"        statements outside a block: 1.1.1
//     birth = "430.3.12"           sets the birth date while read
//     479.4.2 = { death = "479.4.2" }   and the death date likewise, so
//                                  that a death after the start comes in
//                                  play on its day
//     480.6.1 = {
//         add_spouse = { id = 2 type = 44 }
//         military = 8
//     }
//
// Applying an entry changes its character; undoing it puts back what it
// replaced, so the history database can move him forward and back in time.
// Entries recorded during play or read from a save are never applied: they
// are kept for the character window and the next save. A save leaves out
// the statements outside a block and the ruler and governor entries.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/keywordids.h"
#include "game/character/characterref.h"
#include "game/country/countrytag.h"
#include "game/history/eventrecord.h"
#include "game/history/historyentry.h"
#include "game/script/scope.h"

#include <cstdint>
#include <memory>
#include <string>

class CBattleResult;
class CCharacter;
class CCulture;
class CEvent;
class CObjective;
class CReligion;
class CTitle;
class CTrait;

class CCharacterHistory : public CHistoryEntry
{
public:
    explicit CCharacterHistory(CCharacter* owner) : m_owner(owner) {}

    CCharacter* GetOwner() const { return m_owner; }

    bool IsCharacterEntry() const override { return true; }
    CCharacterHistory* AsCharacterEntry() override { return this; }
    int32_t GetToken() const override { return KEYWORD_CHARACTER; }
    // Each child's statement, without the ruler and governor entries.
    void Write(CScriptWriter& writer) const override;
    // The character factory: at most one entry per statement, added to
    // this entry.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Whether the entry writes a statement into a save.
    virtual bool IsSaved() const { return !IsRuntimeOnly(GetToken()); }
    // Entries of these keywords are for the character window only: a save
    // never holds them.
    static bool IsRuntimeOnly(int32_t token)
    {
        return token == KEYWORD_BATTLE || token == KEYWORD_RULER || token == KEYWORD_GOVERNOR;
    }

protected:
    CCharacter* m_owner;
};

class CCharacterHistoryRoot final : public CCharacterHistory
{
public:
    explicit CCharacterHistoryRoot(CCharacter* owner) : CCharacterHistory(owner) {}

    bool IsRoot() const override { return true; }
    // The braced block around Write, as any persistent object.
    void WriteBlock(CScriptWriter& writer) const override { CPersistent::WriteBlock(writer); }
    // Whether Write writes any block.
    bool HasSavedEntries() const;
    // Dated blocks only: statements outside a block stay in the files, and
    // a block with no statement to write (only a birth, a death, a reign
    // or a governorship) is left out, so that a save read back writes the
    // same.
    void Write(CScriptWriter& writer) const override;
    // A date key reads a block; any other key goes to the factory.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
};

// What each two-value entry changes: the value's type, how it is read from
// the character and set on him, written and shown.
enum ECharacterValue : int32_t
{
    CHARACTER_VALUE_NAME,
    CHARACTER_VALUE_FAMILY_NAME,
    CHARACTER_VALUE_DNA,
    CHARACTER_VALUE_FEMALE,
    CHARACTER_VALUE_BIRTH_PROVINCE,
    CHARACTER_VALUE_EMPLOYER_COUNTRY,
    CHARACTER_VALUE_CULTURE,
    CHARACTER_VALUE_RELIGION,
    CHARACTER_VALUE_MILITARY,
    CHARACTER_VALUE_CHARISMA,
    CHARACTER_VALUE_FINESSE,
    CHARACTER_VALUE_FERTILITY,
    CHARACTER_VALUE_POPULARITY,
    CHARACTER_VALUE_WEALTH,
    CHARACTER_VALUE_LOYALTY,
};

template <ECharacterValue Kind>
struct SCharacterValueType;

// An entry with a new value and the value it replaced. Set stores the new
// value and the character's current one as the old value; applying takes
// the current value as the old one again before it sets the new.
template <ECharacterValue Kind>
class CCharacterHistoryValue final : public CCharacterHistory
{
public:
    using Value = typename SCharacterValueType<Kind>::Type;

    explicit CCharacterHistoryValue(CCharacter* owner);

    void Set(const Value& value);
    // For the recording code, whose old value is not the current one.
    void Set(const Value& value, const Value& old)
    {
        m_new = value;
        m_old = old;
    }
    const Value& GetNew() const { return m_new; }
    const Value& GetOld() const { return m_old; }

    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;
    std::string GetTitle() const override;

private:
    Value m_new;
    Value m_old;
};

template <>
struct SCharacterValueType<CHARACTER_VALUE_NAME> { using Type = std::string; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_FAMILY_NAME> { using Type = std::string; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_DNA> { using Type = std::string; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_FEMALE> { using Type = bool; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_BIRTH_PROVINCE> { using Type = int32_t; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_EMPLOYER_COUNTRY> { using Type = CCountryTag; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_CULTURE> { using Type = const CCulture*; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_RELIGION> { using Type = const CReligion*; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_MILITARY> { using Type = int32_t; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_CHARISMA> { using Type = int32_t; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_FINESSE> { using Type = int32_t; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_FERTILITY> { using Type = CFixedPoint; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_POPULARITY> { using Type = CFixedPoint; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_WEALTH> { using Type = CFixedPoint; };
template <>
struct SCharacterValueType<CHARACTER_VALUE_LOYALTY> { using Type = CFixedPoint; };

using CCharacterHistoryName = CCharacterHistoryValue<CHARACTER_VALUE_NAME>;
using CCharacterHistoryFamilyName = CCharacterHistoryValue<CHARACTER_VALUE_FAMILY_NAME>;
using CCharacterHistoryDna = CCharacterHistoryValue<CHARACTER_VALUE_DNA>;
using CCharacterHistoryFemale = CCharacterHistoryValue<CHARACTER_VALUE_FEMALE>;
using CCharacterHistoryBirthProvince = CCharacterHistoryValue<CHARACTER_VALUE_BIRTH_PROVINCE>;
using CCharacterHistoryEmployerCountry = CCharacterHistoryValue<CHARACTER_VALUE_EMPLOYER_COUNTRY>;
using CCharacterHistoryCulture = CCharacterHistoryValue<CHARACTER_VALUE_CULTURE>;
using CCharacterHistoryReligion = CCharacterHistoryValue<CHARACTER_VALUE_RELIGION>;
using CCharacterHistoryMilitary = CCharacterHistoryValue<CHARACTER_VALUE_MILITARY>;
using CCharacterHistoryCharisma = CCharacterHistoryValue<CHARACTER_VALUE_CHARISMA>;
using CCharacterHistoryFinesse = CCharacterHistoryValue<CHARACTER_VALUE_FINESSE>;
using CCharacterHistoryFertility = CCharacterHistoryValue<CHARACTER_VALUE_FERTILITY>;
using CCharacterHistoryPopularityChange = CCharacterHistoryValue<CHARACTER_VALUE_POPULARITY>;
using CCharacterHistoryWealthChange = CCharacterHistoryValue<CHARACTER_VALUE_WEALTH>;
using CCharacterHistoryLoyaltyChange = CCharacterHistoryValue<CHARACTER_VALUE_LOYALTY>;

// Birth and death: the character joins the living, or the dead with the
// entry's date as his death date; undone, he goes back.
class CCharacterHistoryBirth final : public CCharacterHistory
{
public:
    using CCharacterHistory::CCharacterHistory;
    int32_t GetToken() const override { return KEYWORD_BIRTH; }
    bool IsSaved() const override { return false; }
    void WriteBlock(CScriptWriter&) const override {}
    void Execute(bool apply) override;
    std::string GetTitle() const override;
};

// Undone, his death date goes back to the one he had before: none, or the
// one his file's "death" statement gave him when it was read.
class CCharacterHistoryDeath final : public CCharacterHistory
{
public:
    using CCharacterHistory::CCharacterHistory;
    int32_t GetToken() const override { return KEYWORD_DEATH; }
    bool IsSaved() const override { return false; }
    void WriteBlock(CScriptWriter&) const override {}
    void Execute(bool apply) override;
    std::string GetTitle() const override;

private:
    CDate m_oldDeathDate;
};

// A trait gained ("add_trait") or lost ("remove_trait").
class CCharacterHistoryTrait final : public CCharacterHistory
{
public:
    CCharacterHistoryTrait(CCharacter* owner, int32_t token, const CTrait& trait)
        : CCharacterHistory(owner), m_token(token), m_trait(&trait)
    {
    }
    const CTrait& GetTrait() const { return *m_trait; }
    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;
    std::string GetTitle() const override;

private:
    int32_t m_token;
    const CTrait* m_trait;
};

// A title given ("give_title") or taken ("remove_title").
class CCharacterHistoryTitle final : public CCharacterHistory
{
public:
    CCharacterHistoryTitle(CCharacter* owner, int32_t token, const CTitle& title)
        : CCharacterHistory(owner), m_token(token), m_title(&title)
    {
    }
    const CTitle& GetTitleObject() const { return *m_title; }
    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;
    std::string GetTitle() const override;

private:
    int32_t m_token;
    const CTitle* m_title;
};

// An objective taken up. The entry holds the objective until it is first
// applied, and hands it to the character then; undoing leaves it with him.
class CCharacterHistoryAddObjective final : public CCharacterHistory
{
public:
    CCharacterHistoryAddObjective(CCharacter* owner, std::unique_ptr<CObjective> objective);
    ~CCharacterHistoryAddObjective() override;

    int32_t GetToken() const override { return KEYWORD_ADD_OBJECTIVE; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;
    std::string GetTitle() const override { return m_title; }

private:
    std::unique_ptr<CObjective> m_objective;
    std::string m_typeName;
    std::string m_title;
};

// A parent, a friend, a rival or a spouse, named by his id: "father",
// "mother", "add_friend", "remove_friend", "add_rival", "remove_rival",
// "add_spouse" and "remove_spouse".
class CCharacterRefHistoryEntry final : public CCharacterHistory
{
public:
    CCharacterRefHistoryEntry(CCharacter* owner, int32_t token, CCharacterRef other)
        : CCharacterHistory(owner), m_token(token), m_other(std::move(other))
    {
    }
    CCharacterRef GetCharacterRef() const { return m_other; }
    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;
    // Empty when no character is registered under the id.
    std::string GetTitle() const override;

private:
    int32_t m_token;
    mutable CCharacterRef m_other;
};

// An event he lived through, with the option taken and the event's scope.
class CCharacterHistoryEvent final : public CCharacterHistory
{
public:
    explicit CCharacterHistoryEvent(CCharacter* owner) : CCharacterHistory(owner) {}

    // The scope is copied and becomes its own root.
    void Set(const CEvent* event, int32_t option, const CScope& scope) { m_record.Set(event, option, scope); }
    const CEvent* GetEvent() const { return m_record.GetEvent(); }
    int32_t GetOption() const { return m_record.GetOption(); }
    const CScope& GetScope() const { return m_record.GetScope(); }

    int32_t GetToken() const override { return KEYWORD_EVENT; }
    bool IsSaved() const override { return GetEvent() != nullptr; }
    // "id" (an event's id; any other id type leaves no event), "option"
    // and "scope"; other keys are passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override { m_record.HandleToken(reader, keyId); }
    // Nothing without an event.
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool) override {}
    // Empty without an event; an option the event lacks shows as empty.
    std::string GetTitle() const override { return m_record.GetTitle(); }

private:
    CHistoryEventRecord m_record;
};

// A battle he led a side of; never saved. The result is shared with the
// war's history and the other side's leader.
class CCharacterHistoryBattle final : public CCharacterHistory
{
public:
    CCharacterHistoryBattle(CCharacter* owner, std::shared_ptr<const CBattleResult> result)
        : CCharacterHistory(owner), m_result(std::move(result))
    {
    }
    const CBattleResult& GetResult() const { return *m_result; }
    int32_t GetToken() const override { return KEYWORD_BATTLE; }
    void WriteBlock(CScriptWriter&) const override {}
    void Execute(bool) override {}
    // Won or lost the battle of its name, from his side.
    std::string GetTitle() const override;
    // His side's and the enemy's men (ships at sea) and losses, and the
    // enemy's leader.
    std::string GetDescription() const override;

private:
    // He led the attackers, or else the defenders.
    bool LedAttackers() const;

    std::shared_ptr<const CBattleResult> m_result;
};

// He came to rule the country of the tag; never saved.
class CCharacterHistoryRuler final : public CCharacterHistory
{
public:
    CCharacterHistoryRuler(CCharacter* owner, const CCountryTag& country) : CCharacterHistory(owner), m_country(country)
    {
    }
    const CCountryTag& GetCountry() const { return m_country; }
    int32_t GetToken() const override { return KEYWORD_RULER; }
    void WriteBlock(CScriptWriter&) const override {}
    void Execute(bool) override {}
    std::string GetTitle() const override;

private:
    CCountryTag m_country;
};

// He came to govern the region of the name; never saved.
class CCharacterHistoryGovernor final : public CCharacterHistory
{
public:
    CCharacterHistoryGovernor(CCharacter* owner, std::string region)
        : CCharacterHistory(owner), m_region(std::move(region))
    {
    }
    const std::string& GetRegion() const { return m_region; }
    int32_t GetToken() const override { return KEYWORD_GOVERNOR; }
    void WriteBlock(CScriptWriter&) const override {}
    void Execute(bool) override {}
    std::string GetTitle() const override;

private:
    std::string m_region;
};

// Families and the family database. Every character belongs to a family (a
// Latin gens or a dynasty) named by his family name: a name, a prestige and
// the list of its members. The family database holds every family and,
// beside them, every character of the game in three lists: those in play
// (living), those history has made that have not entered the game yet
// (pending) and the dead. It owns those characters, hands out character id
// numbers, reads the family files and the cultures' family lists, and
// writes and reads the characters-and-families block of a save:
//
//     12 = { name = "Gaius Iulius" ... }      one block per living or dead character
//     family = { name = "iulii" prestige = 10 }
//
// A character leaves every list of the database (and his family's members)
// when he is destroyed, wherever that happens, so no list keeps a pointer to
// a character that is gone.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/list.h"
#include "engine/script/date.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCharacter;
class CCountryTag;
class CScriptReader;

class CFamily final : public CPersistent
{
public:
    CFamily() = default;
    explicit CFamily(std::string name) : m_name(std::move(name)) {}
    CFamily(const CFamily& other) : CPersistent(other), m_prestige(other.m_prestige), m_name(other.m_name), m_members(other.m_members) {}
    CFamily& operator=(const CFamily& other)
    {
        m_prestige = other.m_prestige;
        m_name = other.m_name;
        m_members = other.m_members;
        return *this;
    }

    const std::string& GetName() const { return m_name; }
    int32_t GetPrestige() const { return m_prestige; }
    void SetPrestige(int32_t prestige) { m_prestige = prestige; }
    // Adds to the prestige; returns the amount.
    int32_t AddPrestige(int32_t amount);
    // The null family has the empty name.
    bool IsValid() const { return !m_name.empty(); }
    // The name with its first letter in upper case.
    std::string GetDisplayName() const;
    // "(*) " and the display name when the family is that of the local
    // player's ruler (his family name given), else the display name.
    std::string GetMarkedName(const std::string& playerRulerFamily) const;

    const CList<CCharacter*>& GetMembers() const { return m_members; }
    void AddMember(CCharacter& character) { m_members.PushBack(&character); }
    void RemoveMember(const CCharacter& character);
    // The living, born member with the best score (age, sex, majority, rule,
    // wealth and post); the earliest wins ties; null when none qualifies.
    CCharacter* GetLeadingMember(const CDate& today) const;

    // "name", then "prestige".
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    int32_t m_prestige = 0;
    std::string m_name;
    CList<CCharacter*> m_members;
};

class CFamilyDatabase final : public CPersistent
{
public:
    // The most character blocks one save may hold.
    static constexpr int32_t MAX_SAVED_CHARACTERS = 1'000'000;
    // Character id numbers from a save lie in 1 .. this.
    static constexpr uint32_t MAX_ID_NUMBER = 0x7FFFFFFF;

    CFamilyDatabase();
    ~CFamilyDatabase() override;

    CFamilyDatabase(const CFamilyDatabase&) = delete;
    CFamilyDatabase& operator=(const CFamilyDatabase&) = delete;

    // The database, made on first use; the game state resets it for each
    // game.
    static CFamilyDatabase& GetInstance();
    // Deletes it and every character it holds.
    static void Destroy();
    // Takes the character out of every list and family; his destructor
    // calls it.
    static void Forget(const CCharacter& character);

    // The family of exactly that name, or the null family.
    CFamily& GetFamily(const std::string& name);
    CFamily& GetOrAddFamily(const std::string& name);
    // A fresh family of that name, listed for writing.
    CFamily& AddFamily(const std::string& name);
    // Reads a family file's block into the family of that name.
    void ReadFamilyFile(CScriptReader& reader, const std::string& name);
    // The family files of the common folder (and the mod's, by its mode) in
    // name order, then the families the culture groups name.
    void Load();
    // The families the culture groups name that no file defined.
    void AddCultureFamilies();
    const std::vector<std::string>& GetFamilyNames() const { return m_familyNames; }

    // The next character id number.
    uint32_t NewCharacterIdNumber() { return ++m_counter; }
    uint32_t GetCounter() const { return m_counter; }

    // The database takes ownership of the characters given to it.
    void AddPendingCharacter(CCharacter& character);
    void AddCharacter(CCharacter& character);
    void MarkDead(CCharacter& character);
    void ActivateCharacter(CCharacter& character);
    void DeactivateCharacter(CCharacter& character);
    void ReviveCharacter(CCharacter& character);
    // Living when he lives on `today`, else dead; no longer pending.
    void AddLoadedCharacter(CCharacter& character, const CDate& today);
    void DeleteAllCharacters();
    // Before a new game or a load: every character is reset, those that
    // history did not make are deleted, and the historical ones wait in
    // the pending list again.
    void ResetForNewGame();

    // Once history has been applied up to the start date
    // (familyhistory.cpp): the spouse check completes every dead character,
    // who also leaves his country's court, and every living one; the
    // pending characters belong to no country.
    void FinishHistory(const CDate& today);
    // Then portrait genes: the relatives of every dead, then every living
    // character who has genes get theirs; then every dead, then every
    // living character still without genes gets new ones.
    void ApplyDna();
    // The character of a character history file, by the file's name (his
    // id number, "1000 - Aulus.txt"): made historical, registered under
    // that id and waiting in the pending list. A name that is no id number
    // above 0, or names an id already taken, is logged and gives null.
    CCharacter* AddHistoryCharacter(const std::string& fileName);

    // Envoys (envoys.cpp). The character goes to live at the host's court
    // as his country's envoy, for the defined number of days: one more
    // point of loyalty, one more of his family's prestige, and his country
    // lists him abroad.
    static void SendEnvoy(CCharacter& character, const CCountryTag& host);
    // The envoy comes home to his country's court and leaves his post.
    static void RecallDiplomat(CCharacter& character);

    const CList<CCharacter*>& GetLiving() const { return m_living; }
    const CList<CCharacter*>& GetPending() const { return m_pending; }
    const CList<CCharacter*>& GetDead() const { return m_dead; }

    // The date that decides whether a character read from a save is living.
    void SetToday(const CDate& today) { m_today = today; }

    // Every living, then every dead character by id number; then every
    // family.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Reads the block, then drops the references of the read characters
    // that name nobody (also after data errors in the block).
    void ReadBlock(CScriptReader& reader) override;

private:
    void RaiseCounter(uint32_t number);
    void ReadCharacter(CScriptReader& reader);
    static bool Remove(CList<CCharacter*>& list, const CCharacter& character);

    CList<CCharacter*> m_living;
    CList<CCharacter*> m_pending;
    CList<CCharacter*> m_dead;
    std::map<std::string, CFamily> m_families;
    std::vector<std::string> m_familyNames;
    CFamily m_nullFamily;
    uint32_t m_counter = 0;
    CDate m_today;
    int32_t m_readCharacters = 0;
    std::vector<CCharacter*> m_justRead;
};

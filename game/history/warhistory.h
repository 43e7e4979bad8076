// The history of one war: its name, which countries joined and left either
// side, and when, and the battles fought in it. The files of the war history folder, one war each
// (any name), and a war's history share one form:
//
//     name = "The Marsh War"
//     475.3.1 = { add_attacker = RED add_defender = WES }
//     479.9.1 = { rem_attacker = RED rem_defender = WES }
//     478.6.2 = { battle = { name = "Vire" location = 22 ... } }
//
// While a war's file is read, each of its dated blocks and undated
// statements also joins the shared war root of the history database, which
// replays all wars together in date order. Joining and leaving are undone
// by the opposite move; a renaming restores the name it replaced.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/history/historyentry.h"

#include <memory>
#include <string>

class CBattleResult;
class CWar;

class CWarHistory : public CHistoryEntry
{
public:
    explicit CWarHistory(CWar* war) : m_war(war) {}

    CWar* GetWar() const { return m_war; }

    bool IsWarEntry() const override { return true; }
    CWarHistory* AsWarEntry() override { return this; }
    int32_t GetToken() const override;
    void Write(CScriptWriter& writer) const override { WriteChildren(writer); }
    // The war factory: one entry per statement, added to this entry.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

protected:
    CWar* m_war;
};

// A war's own history, or, without a war, the shared root of every war's
// entries. A war's root hands what it reads to the shared root, if any.
class CWarHistoryRoot final : public CWarHistory
{
public:
    explicit CWarHistoryRoot(CWar* war, CHistoryEntry* shared = nullptr) : CWarHistory(war), m_shared(shared) {}

    bool IsRoot() const override { return true; }
    // The braced block around Write, as a war's save writes it.
    void WriteBlock(CScriptWriter& writer) const override { CPersistent::WriteBlock(writer); }
    void Write(CScriptWriter& writer) const override { WriteRoot(writer); }
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The date of the first dated block in year 2 or later; the first day
    // when there is none.
    CDate GetStartDate() const;
    // Drops the dated blocks after the date, here and in the shared root.
    void DropAfter(const CDate& date);

private:
    CHistoryEntry* m_shared;
};

// A country joining or leaving a side.
class CWarHistorySide final : public CWarHistory
{
public:
    CWarHistorySide(CWar* war, int32_t token, const CCountryTag& tag) : CWarHistory(war), m_token(token), m_tag(tag)
    {
    }

    const CCountryTag& GetTag() const { return m_tag; }
    int32_t GetToken() const override { return m_token; }
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    int32_t m_token;
    CCountryTag m_tag;
};

class CWarHistoryName final : public CWarHistory
{
public:
    CWarHistoryName(CWar* war, std::string name) : CWarHistory(war), m_new(std::move(name)) {}

    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool apply) override;

private:
    std::string m_new;
    std::string m_old;
};

// A battle of the war. Replaying it changes nothing: the war keeps the
// battles of a running game itself. The result is shared with the battle
// entries of the two sides' leaders.
class CWarHistoryBattle final : public CWarHistory
{
public:
    CWarHistoryBattle(CWar* war, std::shared_ptr<const CBattleResult> result);

    const std::shared_ptr<const CBattleResult>& GetResult() const { return m_result; }
    int32_t GetToken() const override;
    void WriteBlock(CScriptWriter& writer) const override;
    void Execute(bool) override {}

private:
    std::shared_ptr<const CBattleResult> m_result;
};

// A battle just fought in the war, on the date: the war's history files it
// in a block of that date, and each side's leader files his own entry; all
// three share the result.
void RecordBattle(CWar& war, const std::shared_ptr<const CBattleResult>& result, const CDate& date);
// Each battle of the war's history joins the war's battle list and gives
// the leaders of its sides their entries, dated with the battle; a new game
// does this for the wars it takes from the history.
void RecordHistoricalBattles(CWar& war);
// Each battle of the war's history joins its battle list, nothing else (a
// war read from a save, whose leaders keep no battle entries there).
void ListHistoricalBattles(CWar& war);
// Each country that its history records leaving the war is listed among
// those who left, with the entry's date, in history order.
void ListHistoricalLeaves(CWar& war);

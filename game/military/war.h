// A war: the attackers against the defenders, the first of each side its
// leader. Each attacker's record about each defender, and the reverse,
// points at the war while both take part; every change of the sides
// rebuilds the war status of the countries it touches. The game's wars being
// fought stand in the active-war list (GetActiveWars), which owns them; the
// wars that ended stand in the previous-war list (GetPreviousWars).
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/globals.h"
#include "engine/script/persistent.h"
#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/military/battleresult.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CWarHistoryRoot;

class CWar final : public CPersistent
{
public:
    CWar() = default;
    // Takes the war out of the records of every pair that it links; a
    // record that points at another war (an ended war's pair at war again)
    // keeps it.
    ~CWar() override;

    const std::vector<CCountryTag>& GetAttackers() const { return m_attackers; }
    const std::vector<CCountryTag>& GetDefenders() const { return m_defenders; }

    // A country already on either side is not added again. With record,
    // the joining is kept in the war's history, dated today. With takeOver
    // the country takes the lead of its side, unless the side's leader is a
    // human player's country or the war is one of succession; a country
    // taking the lead (or leading an empty side) tells the local player
    // concerned ("ALLYTAKEOVER", "ALLYTAKEOVERWE"). The joining country and
    // its side become war allies. Each record of the pair with an enemy
    // points at the war, unless the pair fights another war already: that
    // join is logged ("Illegal AddAttacker:  ...") and its records stay.
    void AddAttacker(const CCountryTag& tag, bool record = false, bool takeOver = false)
    {
        Join(m_attackers, m_defenders, tag, record, takeOver, true);
    }
    void AddDefender(const CCountryTag& tag, bool record = false, bool takeOver = false)
    {
        Join(m_defenders, m_attackers, tag, record, takeOver, false);
    }
    // The country leaves its side: it is no longer a war ally of the side,
    // the records of its pairs with the enemies no longer point at the war
    // (a record pointing at another war is logged and kept), and the war
    // status of the countries touched is rebuilt. With record the leaving
    // is kept in the war's history, dated today, and the war's succession
    // country leaving ends the succession.
    void RemoveAttacker(const CCountryTag& tag, bool record) { Leave(m_attackers, m_defenders, tag, record, true); }
    void RemoveDefender(const CCountryTag& tag, bool record) { Leave(m_defenders, m_attackers, tag, record, false); }

    // Every entry of `from` on either side becomes `to` (the game state
    // swapped the two countries' tags); nothing else changes.
    void ReplaceCountry(const CCountryTag& from, const CCountryTag& to);

    // Both sides have a country.
    bool IsValid() const { return !m_attackers.empty() && !m_defenders.empty(); }
    // The country whose succession the war is about; the null tag for other
    // wars.
    const CCountryTag& GetSuccession() const { return m_succession; }
    void SetSuccession(const CCountryTag& tag) { m_succession = tag; }

    // The country is on either side.
    bool HasTakenPart(const CCountryTag& tag) const { return IsOn(m_attackers, tag) || IsOn(m_defenders, tag); }
    // The country left a side of the war (RemoveAttacker, RemoveDefender).
    bool HasLeft(const CCountryTag& tag) const;
    // The day the country last left the war; the war's start for the null
    // country, the default date for a country that never left.
    CDate GetLeaveDate(const CCountryTag& tag) const;
    bool IsAttacker(const CCountryTag& tag) const { return IsOn(m_attackers, tag); }
    bool IsDefender(const CCountryTag& tag) const { return IsOn(m_defenders, tag); }

    // The date of the war's last military action.
    const CDate& GetActionDate() const { return m_actionDate; }
    void SetActionDate(const CDate& date) { m_actionDate = date; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // The day the war began and, once it ended, the day it ended; the
    // default date until set.
    const CDate& GetStartDate() const { return m_startDate; }
    void SetStartDate(const CDate& date) { m_startDate = date; }
    const CDate& GetEndDate() const { return m_endDate; }
    void SetEndDate(const CDate& date) { m_endDate = date; }

    // The war ends on the date: its sides stay listed, but the records of
    // its pairs no longer point at it, and their war status is rebuilt.
    void End(const CDate& date);

    // Names the war once both sides have a leader: "SUCCESSION_WAR_NAME",
    // "NORMAL_WAR_NAME" (with a casus belli) or "AGRESSION_WAR_NAME", with
    // the localised adjectives of the leaders ("FIRST", "SECOND"; "TARGET" the second
    // attacker of a succession war, else "---") and "ORDER": nothing for the
    // first war of the name, then "2ND ", "3RD " ... until no active or
    // previous war has the name. A text that ignores the order would never
    // change: after one try per listed war the last name is taken, with a
    // log line.
    void MakeName(bool succession, bool hasCasusBelli);

    // The save form (warsave.cpp): "name", "start_date", "date" (the last
    // action), "end_date" once the war ended, then one "attacker" and one
    // "defender" statement per side's country, leaders first, "succession"
    // for a war of succession, then its history under "history" when it has
    // any. Read back, the
    // sides of a war being fought link their pairs' records again; those of
    // an ended war are only listed. A tag the country database does not
    // hold, or the null tag, is refused with an error line.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The battles fought in the war, in the order they were fought, each
    // with its date.
    struct SBattle
    {
        CDate date;
        // Shared with the war's history and the leaders' histories.
        std::shared_ptr<const CBattleResult> result;
    };
    const std::vector<SBattle>& GetBattles() const { return m_battles; }
    // The war keeps the result of a battle fought on the date; its history
    // and the two sides' leaders' histories file the battle, one result for
    // all.
    void AddBattleResult(std::unique_ptr<CBattleResult> result, const CDate& date);
    // A battle its history holds already (its files' or its save's) joins
    // the list alone; nothing is filed again.
    void AppendBattle(std::shared_ptr<const CBattleResult> result, const CDate& date);
    // The country left the war on the date, as a save or the war's history
    // says; nothing else changes.
    void AppendLeave(const CCountryTag& tag, const CDate& date) { m_leaves.emplace_back(tag, date); }

    // The war's own history (game/history): its sides, name and battles by
    // date, made on first use. The history database gives a war of its
    // files the history those files hold.
    CWarHistoryRoot& GetHistory();
    const CWarHistoryRoot* FindHistory() const { return m_history.get(); }
    void SetHistory(std::shared_ptr<CWarHistoryRoot> history) { m_history = std::move(history); }

    // --- War score (warscore.cpp) ---
    // How well the first country stands against the second, on the other
    // side, from -100 to 100: the battles between the two leaders (at most
    // 25 points, one a battle), and the share of the enemy side's war value
    // each holds, less a point a blockaded province; within -99 to 99
    // unless one side lost every populated province (then 100).
    int32_t GetWarScore(const CCountryTag& first, const CCountryTag& second) const;
    // The same, one line per battle or province; empty after a full
    // occupation.
    std::string GetWarScoreTooltip(const CCountryTag& first, const CCountryTag& second) const;
    // The leaders' battles in whole points, attackers' wins counting up.
    int32_t GetBattleScore() const;
    // Every populated province the victim owns is held by the occupier (or,
    // when the occupier leads, by its side), and the victim holds no
    // populated province.
    static bool IsFullyOccupied(const CCountryTag& occupier, const std::vector<CCountryTag>& side,
                                const CCountryTag& victim);
    // Points gained from the provinces held (the occupier's controlled
    // provinces) of the target, or of its side when it leads it.
    static int32_t GetOccupationScore(const CList<int32_t>& provinces, const CCountryTag& target,
                                      const std::vector<CCountryTag>& side, int32_t total);
    static std::string GetOccupationTooltip(const CList<int32_t>& provinces, const CCountryTag& target,
                                            const std::vector<CCountryTag>& side, int32_t sign, int32_t total);
    std::string GetBattleScoreTooltip(int32_t sign) const;

private:
    static bool IsOn(const std::vector<CCountryTag>& side, const CCountryTag& tag)
    {
        return std::find(side.begin(), side.end(), tag) != side.end();
    }
    // Points the records of the pair at the war, or at none.
    static void Link(const CCountryTag& a, const CCountryTag& b, CWar* war);
    // Points the records of the pair at no war, each only while it points
    // at this one.
    void Unlink(const CCountryTag& a, const CCountryTag& b);
    static void UpdateWarStatus(const CCountryTag& tag);
    static void SetWarAllies(const std::vector<CCountryTag>& side, const CCountryTag& tag, bool allies);
    void Join(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag,
              bool record, bool takeOver, bool attacking);
    // A "left" statement of the save: the country and the day.
    void ReadLeave(CScriptReader& reader);
    // How many times a save may list each country of the database leaving
    // one war.
    static constexpr int32_t kLeavesPerCountry = 8;
    void Leave(std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies, const CCountryTag& tag,
               bool record, bool attacking);
    // The local player hears of a country taking the lead of a side.
    void PostTakeOver(const std::vector<CCountryTag>& side, const std::vector<CCountryTag>& enemies,
                      const CCountryTag& tag) const;
    bool HasSuccession() const { return m_succession.GetIndex() != 0 && m_succession.GetLetters() != "XXX"; }

    std::vector<CCountryTag> m_attackers;
    std::vector<CCountryTag> m_defenders;
    CDate m_actionDate;
    CDate m_startDate;
    CDate m_endDate;
    std::string m_name;
    // Who left the war and when, in the order they left.
    std::vector<std::pair<CCountryTag, CDate>> m_leaves;
    // Who joined a side with record set, and when, in order.
    std::vector<std::pair<CCountryTag, CDate>> m_joins;
    CCountryTag m_succession;
    std::vector<SBattle> m_battles;
    std::shared_ptr<CWarHistoryRoot> m_history;
    // Set while reading the block of a war that ended.
    bool m_readEnded = false;
    // Set while reading a block that says who left the war; one that does
    // not (an older save's) takes them from its history.
    bool m_readLeaves = false;
};

// The wars being fought, in the order they began; the list owns them.
class CWarList final
{
public:
    CWarList() = default;
    CWarList(const CWarList&) = delete;
    CWarList& operator=(const CWarList&) = delete;

    const std::vector<std::unique_ptr<CWar>>& GetWars() const { return m_wars; }
    int32_t GetCount() const { return static_cast<int32_t>(m_wars.size()); }
    // The war joins the end of the list.
    CWar& Add(std::unique_ptr<CWar> war)
    {
        m_wars.push_back(std::move(war));
        return *m_wars.back();
    }
    // Destroys every war, which leaves the records of its pairs.
    void Clear() { m_wars.clear(); }
    // Hands the war back to the caller, out of the list; null when the list
    // does not hold it.
    std::unique_ptr<CWar> Take(const CWar& war)
    {
        for (auto held = m_wars.begin(); held != m_wars.end(); ++held)
            if (held->get() == &war) {
                std::unique_ptr<CWar> taken = std::move(*held);
                m_wars.erase(held);
                return taken;
            }
        return nullptr;
    }
    // Some war of the list has exactly the name.
    bool IsNameUsed(const std::string& name) const;

private:
    std::vector<std::unique_ptr<CWar>> m_wars;
};

extern CSingletonOwner<CWarList> g_activeWars;

// The game's active wars, made on first use.
inline CWarList& GetActiveWars()
{
    return g_activeWars.Get();
}

extern CSingletonOwner<CWarList> g_previousWars;

// The wars of the game that ended, in the order they ended; made on first
// use.
inline CWarList& GetPreviousWars()
{
    return g_previousWars.Get();
}

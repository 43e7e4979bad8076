// The on-action database: a singleton made on first use and deleted at exit.
// An on-action is a named moment of the game (a battle won, a ruler
// changed, a bastard born) that the data give a list of weighted events:
//
//     on_battle_won = {
//         30 = 2101      weight = event number
//         70 = 2102
//     }
//
// When the game reaches the moment it builds a scope and calls Trigger: one
// event of the list is drawn by weight from the synchronised generator and
// fired in that scope when its trigger holds there. A name given twice
// gives two lists; the one read last is the one run.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/globals.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEvent;
class CScope;
class CScriptReader;

class CActionList
{
public:
    struct SEntry
    {
        int32_t eventId = 0;
        int32_t weight = 0;
    };

    explicit CActionList(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    int32_t GetTotalWeight() const { return m_totalWeight; }
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    void AddEntry(int32_t eventId, int32_t weight);

    // Draws one entry by weight: null, without a draw, when the total
    // weight is 0; otherwise one synchronised draw, whose remainder by the
    // total walks the entries in file order. Null when the chosen entry
    // names no event, or when no entry is reached (negative weights).
    CEvent* PickEvent() const;
    // The same walk for a given draw (0 to 2^31 - 1), without drawing.
    const SEntry* PickEntry(int32_t draw) const;

private:
    int32_t m_totalWeight = 0;
    std::string m_name;
    std::vector<SEntry> m_entries;
};

class COnActionDatabase
{
public:
    static constexpr uint32_t BUCKET_COUNT = 511;

    // Replaces every list by those of the file, then logs one line per list.
    void Load(CScriptReader& reader);
    // The list of the name read last; null when none has the name.
    const CActionList* Find(const std::string& name) const;
    // Draws an event of the name's list and fires it in the scope when its
    // trigger holds there; nothing for a name without a list.
    void Trigger(const std::string& name, CScope& scope) const;

    const std::vector<std::unique_ptr<CActionList>>& GetLists() const { return m_lists; }

private:
    static uint32_t BucketOf(const std::string& name);

    // The lists in file order; each bucket holds its lists newest first.
    std::vector<std::unique_ptr<CActionList>> m_lists;
    std::vector<std::vector<const CActionList*>> m_buckets;
};

inline constinit CSingletonOwner<COnActionDatabase> g_onActionDatabase;

inline COnActionDatabase& GetOnActionDatabase()
{
    return g_onActionDatabase.Get();
}

inline void DestroyOnActionDatabase()
{
    g_onActionDatabase.Destroy();
}

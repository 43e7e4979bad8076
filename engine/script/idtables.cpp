/*
 * Owns the one id state of the program and the operations on it: setting up and dropping the
 * tables, finding holders, moving the run-time id counter and keeping named objects. The counter
 * holds the last number given out, so each operation that moves it sets it to the highest number
 * in use, not to the next free one. Named objects are created and dropped together with the
 * initialised flag, which is why registering a name checks only the flag.
 */
#include "engine/script/idtables.h"

#include "engine/script/idholder.h"
#include "engine/script/idstate.h"

#include <algorithm>

namespace
{
// Constant-initialised, so it is set up before any global holder and torn
// down after every one of them.
constinit SIdState g_idState;

// Needs an existing run-time table. Fixed ids stay filed; the caller has to create the named
// registry again.
void ClearRunTimeIds(SIdState& state)
{
    state.namedObjects.reset();
    state.runTimeTable->Clear();
    state.initialised = false;
}
} // namespace

SIdState& GetIdState()
{
    return g_idState;
}

CId CId::Generate()
{
    return g_idState.NextRunTimeId();
}

CIdHolder* FindObjectById(const CId& id)
{
    const CIdTable* table = g_idState.TableOf(id);
    return table != nullptr ? table->Find(id) : nullptr;
}

void InitIdTables(uint32_t counterStart, uint16_t machineId)
{
    SIdState& state = g_idState;
    state.machineId = machineId;
    if (counterStart != 0)
    {
        // A start of 57 makes 58 the next number, as NextRunTimeId increments before use.
        state.counter = counterStart;
    }
    else
    {
        if (state.runTimeTable)
            ClearRunTimeIds(state);
        state.counter = 0;
    }
    if (!state.runTimeTable)
        state.runTimeTable = std::make_unique<CIdTable>();
    if (!state.fixedTable)
        state.fixedTable = std::make_unique<CIdTable>();
    if (!state.namedObjects)
        state.namedObjects.emplace();
    state.initialised = true;
}

void FreeIdTables()
{
    SIdState& state = g_idState;
    state.namedObjects.reset();
    // Destroying a table clears the registered flag of every holder in it.
    state.runTimeTable.reset();
    state.fixedTable.reset();
    state.initialised = false;
}

void ResumeIdCounter(const CId& savedHighest)
{
    // Number 0 is never saved; taken from a damaged save it would drop every
    // run-time id in the middle of loading.
    if (savedHighest.GetType() == kRunTimeIdTypeBase + g_idState.machineId && savedHighest.GetNumber() != 0)
        InitIdTables(savedHighest.GetNumber(), g_idState.machineId);
}

void RestartIdCounter()
{
    SIdState& state = g_idState;
    const uint32_t own = kRunTimeIdTypeBase + state.machineId;
    uint32_t highest = 0;
    const auto raise = [own, &highest](const CIdHolder& holder) {
        if (holder.GetId().GetType() == own)
            highest = std::max(highest, holder.GetId().GetNumber());
    };
    // Both tables are searched: machine id 0 gives type 4712, which is filed as a fixed type, and
    // a rekeyed holder stays in the table it was first filed in.
    for (const CIdTable* table : {state.fixedTable.get(), state.runTimeTable.get()})
        if (table != nullptr)
            table->ForEachHolder(raise);
    state.counter = highest;
}

uint16_t GetOwnMachineId()
{
    return g_idState.machineId;
}

void SetOwnMachineId(uint16_t machineId)
{
    // The same machine again: the ids given out and not registered yet
    // (those of orders under way) must not be given out twice.
    if (machineId == g_idState.machineId)
        return;
    // Set first, because RestartIdCounter looks for numbers of the machine id stored here.
    g_idState.machineId = machineId;
    RestartIdCounter();
}

void CollectHighestIdNumbers(std::span<CId> entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = CId(kRunTimeIdTypeBase + static_cast<uint32_t>(i), 0);
    const auto collect = [entries](const CIdHolder& holder) { RaiseIdNumber(entries, holder.GetId()); };
    for (const CIdTable* table : {g_idState.fixedTable.get(), g_idState.runTimeTable.get()})
        if (table != nullptr)
            table->ForEachHolder(collect);
}

void RaiseIdNumber(std::span<CId> entries, const CId& id)
{
    // A lower type would wrap around in the unsigned subtraction below. Type 4713 gives index 1;
    // there number 12 replaces a stored 9, while 5 leaves it alone.
    if (id.GetType() < kRunTimeIdTypeBase)
        return;
    const size_t index = id.GetType() - kRunTimeIdTypeBase;
    if (index < entries.size() && id.GetNumber() > entries[index].GetNumber())
        entries[index] = CId(id.GetType(), id.GetNumber());
}

void RaiseToOwnIdCounter(std::span<CId> entries)
{
    RaiseIdNumber(entries, CId(kRunTimeIdTypeBase + g_idState.machineId, g_idState.counter));
}

void RegisterNamedObject(CNamedObject& object)
{
    // Setting up this way also makes the machine id 0 and restarts the counter at 0.
    if (!g_idState.initialised)
        InitIdTables(0, 0);
    // The name is copied, so the entry keeps it if the object's name changes later. The object is
    // not owned and has to be unregistered under the copied name.
    g_idState.namedObjects->push_back({object.GetName(), &object});
}

CNamedObject* FindNamedObject(const std::string& name)
{
    if (!g_idState.namedObjects)
        return nullptr;
    const std::vector<SNamedEntry>& entries = *g_idState.namedObjects;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&name](const SNamedEntry& entry) { return entry.name == name; });
    return found == entries.end() ? nullptr : found->object;
}

void UnregisterNamedObject(const std::string& name)
{
    if (!g_idState.namedObjects)
        return;
    std::vector<SNamedEntry>& entries = *g_idState.namedObjects;
    const auto found =
        std::find_if(entries.rbegin(), entries.rend(), [&name](const SNamedEntry& entry) { return entry.name == name; });
    // The base of a reverse iterator lies one element past the one it refers to, so it is advanced
    // once before converting. With entries {A, B, A}, removing A erases index 2, and
    // FindNamedObject still returns the one at index 0.
    if (found != entries.rend())
        entries.erase(std::next(found).base());
}

// The program's id state: this machine's id, the counter of run-time ids, the
// two id tables and the registry of named objects.
//
// The program entry sets the state up with InitIdTables(0, 1) and tears it
// down with FreeIdTables. A machine that joins a network game makes its ids
// under the machine id its host gave it (SetOwnMachineId, from the session)
// and goes back to its own when it leaves, so that no two machines of a game
// give out the same id. A new game restarts the counter (RestartIdCounter).
// A save carries the highest run-time number of every
// machine (CollectHighestIdNumbers), and this machine's counter, so that
// loading it can continue the counter (ResumeIdCounter).
//
// Thread use: the main thread only; nothing is locked.
#pragma once

#include "engine/script/id.h"
#include "engine/script/idholder.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>

// The number of machine ids a save keeps counters for (types 4712 to 9422).
inline constexpr int32_t kSavedIdCounterCount = 4711;

// The holder registered last under `id`, or null (also when no table exists).
CIdHolder* FindObjectById(const CId& id);

// The holder registered under `id` when it is a T, else null: ids that arrive
// from files and other machines must name an object of the expected kind.
template <typename T>
T* FindObjectById(const CId& id)
{
    CIdHolder* holder = FindObjectById(id);
    // Most lookups ask for the very kind of the holder found, which needs no
    // walk of its class tree. A lookup for a base kind (a view of the object)
    // mostly finds one derived kind again and again: the last kind the walk
    // accepted is remembered, and a holder of it is taken without a walk.
    if constexpr (std::is_base_of_v<CIdHolder, T>) {
        if (holder == nullptr)
            return nullptr;
        const std::type_info& kind = typeid(*holder);
        // Atomic, as a look-up may also run outside the simulation's thread.
        static std::atomic<const std::type_info*> s_acceptedKind = nullptr;
        if (kind == typeid(T))
            return static_cast<T*>(holder);
        if (const std::type_info* accepted = s_acceptedKind.load(std::memory_order_relaxed);
            accepted != nullptr && kind == *accepted)
            return static_cast<T*>(holder);
        T* found = dynamic_cast<T*>(holder);
        // Only a kind whose T part the plain conversion finds is remembered.
        if (found != nullptr && found == static_cast<T*>(holder))
            s_acceptedKind.store(&kind, std::memory_order_relaxed);
        return found;
    }
    return dynamic_cast<T*>(holder);
}

// Stores the machine id and creates the tables and the named-object registry
// where they are missing. A non-zero counter start moves the counter there
// and keeps every registration; 0 drops every run-time id and every named
// registration and restarts the counter at 0.
void InitIdTables(uint32_t counterStart, uint16_t machineId);
// Drops every entry and both tables; holders destroyed later touch nothing.
void FreeIdTables();

// Continues the counter from a save's id statement when it is this machine's
// run-time type; statements of other machines change nothing.
void ResumeIdCounter(const CId& savedHighest);

// A new game starts this machine's run-time ids again where a program that
// has played none would: the counter goes back to the highest number of
// this machine's type still registered (0 when none is), so that no id in
// use is given out twice. Every table and registration is kept.
void RestartIdCounter();

// The highest machine id whose run-time ids a save keeps a counter for.
inline constexpr uint16_t kHighestMachineId = kSavedIdCounterCount - 1;

// This machine's id, the one its run-time ids take.
uint16_t GetOwnMachineId();
// This machine makes its run-time ids under `machineId` from now on. The
// counter goes on from the highest number of that machine's type still
// registered (as RestartIdCounter), so that no id in use is given twice; the
// ids already given out keep theirs. Every table and registration is kept.
// The machine id it has already changes nothing, not even the counter.
void SetOwnMachineId(uint16_t machineId);

// Fills entry i with type 4712 + i and the highest number of any registered
// holder of that type (0 when there is none).
void CollectHighestIdNumbers(std::span<CId> entries);
// Raises the entry of the id's type (one of those CollectHighestIdNumbers
// fills) to the id's number when that is higher; an id of another type
// changes nothing.
void RaiseIdNumber(std::span<CId> entries, const CId& id);
// Raises this machine's own entry to its counter: ids given out to what is
// not registered yet (or no longer) are not given out again after a load.
void RaiseToOwnIdCounter(std::span<CId> entries);

// An object that can be found by its name (a game session, for the lobby).
class CNamedObject
{
public:
    CNamedObject() = default;
    virtual ~CNamedObject() = default;

    virtual const std::string& GetName() const = 0;

protected:
    CNamedObject(const CNamedObject&) = default;
    CNamedObject& operator=(const CNamedObject&) = default;
};

// Appends the object under its present name; sets up the id state with
// InitIdTables(0, 0) first when it is not set up.
void RegisterNamedObject(CNamedObject& object);
// The first object registered under exactly that name, or null.
CNamedObject* FindNamedObject(const std::string& name);
// Removes the last registration under exactly that name.
void UnregisterNamedObject(const std::string& name);

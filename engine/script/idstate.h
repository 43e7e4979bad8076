// The id state shared by the id holders and the id-table functions. Internal
// to the id code: everything else goes through idtables.h and idholder.h.
#pragma once

#include "engine/script/id.h"
#include "engine/script/idtable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CNamedObject;

struct SNamedEntry
{
    std::string name;
    CNamedObject* object;
};

struct SIdState
{
    uint16_t machineId = 1;
    uint32_t counter = 0; // the number last handed out
    std::unique_ptr<CIdTable> fixedTable;
    std::unique_ptr<CIdTable> runTimeTable;
    std::optional<std::vector<SNamedEntry>> namedObjects;
    bool initialised = false;

    // The table an id belongs to; null when the tables do not exist.
    CIdTable* TableOf(const CId& id) const
    {
        return id.IsRunTime() ? runTimeTable.get() : fixedTable.get();
    }

    // The next run-time id of this machine.
    CId NextRunTimeId()
    {
        ++counter; // wraps around in 32 bits
        return CId(kRunTimeIdTypeBase + machineId, counter);
    }
};

SIdState& GetIdState();

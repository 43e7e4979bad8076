/*
 * Keeps the running numbers for rebel, horde and subunit ids in file-local counters. The Take
 * functions hand numbers out through one helper, and the setters overwrite a counter outright. The
 * save statements cover the rebel and horde counters.
 */
#include "game/definitions/unitcounters.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

namespace
{
int32_t g_rebelCounter = 1;
int32_t g_nextHordeId = 0;
int32_t g_subunitCounter = 1;
} // namespace

int32_t GetRebelCounter()
{
    return g_rebelCounter;
}

void SetRebelCounter(int32_t value)
{
    g_rebelCounter = value;
}

int32_t GetNextHordeId()
{
    return g_nextHordeId;
}

void SetNextHordeId(int32_t value)
{
    g_nextHordeId = value;
}

namespace
{
// The counter's number, the counter moving on (wrapping like the 32-bit
// count it is).
int32_t Take(int32_t& counter)
{
    const int32_t number = counter;
    // The sum is made in unsigned arithmetic because signed overflow is undefined; 2147483647 is
    // followed by -2147483648.
    counter = static_cast<int32_t>(static_cast<uint32_t>(number) + 1u);
    return number;
}
} // namespace

int32_t TakeSubunitNumber()
{
    return Take(g_subunitCounter);
}

int32_t TakeRebelNumber()
{
    return Take(g_rebelCounter);
}

int32_t TakeHordeNumber()
{
    return Take(g_nextHordeId);
}

void SetSubunitCounter(int32_t value)
{
    g_subunitCounter = value;
}

int32_t GetSubunitCounter()
{
    return g_subunitCounter;
}

void WriteUnitCounters(CScriptWriter& writer)
{
    writer.WriteInt(KEYWORD_REBEL, g_rebelCounter);
    writer.WriteInt(KEYWORD_HORDE_ID, g_nextHordeId);
}

bool ReadUnitCounter(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_REBEL) {
        SetRebelCounter(reader.GetValue().ToInt());
        return true;
    }
    if (keyId == KEYWORD_HORDE_ID) {
        int32_t value = 0;
        reader.ReadInt(value);
        SetNextHordeId(value);
        // True says that the key was recognised, even when its value was malformed and 0 was
        // stored.
        return true;
    }
    return false;
}

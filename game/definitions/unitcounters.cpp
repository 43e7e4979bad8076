#include "game/definitions/unitcounters.h"

#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

namespace
{
int32_t g_rebelCounter = 1;
int32_t g_nextHordeId = 0;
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
        return true;
    }
    return false;
}

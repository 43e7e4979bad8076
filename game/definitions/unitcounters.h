// The numbers of the ids of rebel and barbarian-horde armies and their
// regiments. Each counter holds the number the next id of its id type gets;
// the code that creates such a unit registers it under {type, counter} and
// adds 1. The game state resets both when a game is set up and before a save
// is read, and every save carries them, so that a loaded game goes on
// numbering where the saved one stopped.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>

class CScriptReader;
class CScriptWriter;

// The id types the counters number.
constexpr uint32_t REBEL_ID_TYPE = 39;
constexpr uint32_t HORDE_ID_TYPE = 45;

// 1 when the program starts and after a reset.
int32_t GetRebelCounter();
void SetRebelCounter(int32_t value);
// 0 when the program starts and after a reset.
int32_t GetNextHordeId();
void SetNextHordeId(int32_t value);
// The number the next rebel or horde army or regiment gets; taking one
// raises its counter by one.
int32_t TakeRebelNumber();
int32_t TakeHordeNumber();
// The number the next regiment or ship gets (id type 41): 1 when the program
// starts and after a reset. Taking one raises the counter by one.
int32_t TakeSubunitNumber();
void SetSubunitCounter(int32_t value);
int32_t GetSubunitCounter();

// The save's statements: "rebel", then "horde_id", as signed integers.
void WriteUnitCounters(CScriptWriter& writer);
// Reads "rebel" (the leading digits of its text, 0 without any, no error) or
// "horde_id" (an integer; a malformed value is recorded and gives 0). False,
// reading nothing, for any other key.
bool ReadUnitCounter(CScriptReader& reader, int32_t keyId);

// Values read from a save or a data file and held to the range the game
// keeps them in. A value outside its range is logged once, with the field's
// name, the file, the line, and the value as read and as kept, so that no
// later sum or difference starts from a value the game never makes itself.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"

#include <cstdint>
#include <string_view>

class CScriptReader;

// As CScriptReader::ReadInt, then held to low to high.
bool ReadIntInRange(CScriptReader& reader, std::string_view field, int32_t& target, int32_t low, int32_t high);
// As CScriptReader::ReadFixedPoint, then held to low to high thousandths.
bool ReadFixedPointInRange(CScriptReader& reader, std::string_view field, CFixedPoint& target, int32_t low,
                           int32_t high);
// As CDate::Parse of the value's text into a copy of the target, then held
// to the dates the game makes itself, kNullDate to kLatestDate: a year or a
// day written beyond them (which the hour count would wrap back into the
// calendar) is read as the nearer end. False, the target as it was, when the
// text is no date.
bool ReadDateInRange(CScriptReader& reader, std::string_view field, CDate& target);

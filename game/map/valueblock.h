// Reading and writing helpers of the game's save blocks: blocks of bare
// values, "key={ v v v }", as the ledger tables, the invention lists and the
// ship names are written; object blocks; dates.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "engine/script/token.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CScriptReader;
class CScriptWriter;

// Hands each value of the block the reader's value opens to the visitor, in
// order, up to its closing "}"; nested blocks are passed over. A value that
// is not "{" is recorded as malformed.
void ReadValueBlock(CScriptReader& reader, const std::function<void(const CToken&)>& visit);

// key={ then each value followed by a blank, then }; nothing for an empty
// list. Fixed-point values go out as "%d.%03d" in text and as their raw
// thousandths in the binary form.
void WriteFixedPointList(CScriptWriter& writer, int32_t keyId, const std::vector<CFixedPoint>& values);
void WriteIntegerList(CScriptWriter& writer, int32_t keyId, const std::vector<int32_t>& values);
// The same under a key that is not a keyword ("party_shifts").
void WriteNamedIntegerList(CScriptWriter& writer, const std::string& name, const std::vector<int32_t>& values);
// name={ word word } of names of the game's data, as bare words; an empty
// list is an empty block, which still says that the list is empty.
void WriteNamedWordList(CScriptWriter& writer, const std::string& name, const std::vector<std::string>& words);
// The whole numbers of the block into the values, by position: values past
// the block's end become 0, words past the values' end and words that are
// no number are passed over.
void ReadIntegerBlock(CScriptReader& reader, std::span<int32_t> values);

// The value as a fixed-point number as the reader's form carries it.
bool ToFixedPoint(CScriptReader& reader, const CToken& token, CFixedPoint& target);

class CPersistent;

// The object reads the block the reader's value opens; a value that is not
// "{" is recorded as malformed and nothing is read (false).
bool ReadObjectBlock(CScriptReader& reader, CPersistent& object);

// The value's text as a date ("480.3.1"); a text that is no date leaves the
// default date, as CDate reads it.
void ReadDate(CScriptReader& reader, CDate& date);
// The same, held to the dates the game makes itself (ReadDateInRange, the
// field named in its log line).
void ReadDateHeld(CScriptReader& reader, std::string_view field, CDate& date);

// The date `hours` later, wrapping like the 32-bit count it is.
CDate AddHours(const CDate& date, int32_t hours);

class CCulture;
class CReligion;

// The culture or religion the value names; null for a name the database
// does not hold (or the null culture).
const CCulture* ReadCulture(CScriptReader& reader);
const CReligion* ReadReligion(CScriptReader& reader);

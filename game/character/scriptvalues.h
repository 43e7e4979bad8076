// Reading the values the character blocks share: a nested block, a date and
// an id block. A value of the wrong form is recorded as malformed and leaves
// the target as it was.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"

class CScriptReader;

// The value must be "{": the target reads the block.
void ReadBlockValue(CScriptReader& reader, CPersistent& target);
// A date text ("474.3.12"), held to the dates the game makes (a date
// beyond them is logged under its key, ReadDateInRange).
void ReadDateValue(CScriptReader& reader, CDate& date);
// An id block ({ id = n type = t }) as a reference without a name.
void ReadIdRefValue(CScriptReader& reader, CIdRef& reference);
// A country's letters: the tag of that country. Letters that name no country
// give the empty tag "---" and are recorded as malformed ("---" itself is
// no error).
void ReadTagValue(CScriptReader& reader, CCountryTag& tag);

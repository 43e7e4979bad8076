// The game's texts: a key looked up in the text database and rendered in the
// text format the settings choose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text of `key`. A missing key is reported with the caller's own file and
// line (GetText): a default argument is evaluated where the call is written,
// so the two builtins name the caller, not this header. They stay two plain
// arguments: g++ 12 gives a builtin inside a braced default argument the
// wrong line.
std::string Localise(std::string_view key, const char* callerFile = __builtin_FILE(),
                     int32_t callerLine = __builtin_LINE());

// The writing of a game's save file, safely: the old file of that name stays
// whole until the new one is complete (CSafeFile through CScriptWriter), so
// a write that fails half-way, or a crash, leaves it as it was.
//
// Thread use: the main thread only.
#pragma once

#include <string>

class CFileException;
class CPersistent;

// Writes the object's top-level block to the path, replacing the old file
// only once the new one is whole. On a failure the line "Failed to write
// save file File exception: <text> (<path>: <reason>)" goes to the error
// log, the old file is kept, "<path>: <reason>" is put in `error` (when
// given) and false is answered. The reason is the system's (as "No space
// left on device") when it refused a step, else the exception's text.
bool WriteGameFile(const std::string& path, const CPersistent& game, std::string* error = nullptr);
// The reason of a file failure: the system's when it refused a step, else
// the exception's text.
std::string FileFailureCause(const CFileException& exception);

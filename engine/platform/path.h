// Paths in the engine's code and data keep the backslashes of the game's data
// files ("logs\game.log"). This is the one place where they meet the file
// system: separators become '/', and where the exact name is missing a
// case-insensitive match in the same folder is taken, since data written on
// case-insensitive file systems does not keep the case of its names.
#pragma once

#include <string>
#include <string_view>

// The system path for an engine path. Components that exist under another
// case resolve to the existing name (the first in byte order when several
// match); missing components are kept as given, so the result also names
// files and folders that are about to be created.
std::string ToSystemPath(std::string_view enginePath);

// True when the two names are equal ignoring the case of ASCII letters.
bool NamesEqualIgnoringCase(std::string_view a, std::string_view b);

// True for a file name taken from data that stays inside the folder it is
// given for: not empty, relative (no leading separator, no drive) and without
// a ".." step.
bool IsRelativeDataPath(std::string_view name);

// The data checksum of the local version record: one number over the game's
// data files and the program file, which machines compare when they connect.
// The files of a kind count from the base folder unless the mod replaces the
// kind, and from the mod's folder when the mod replaces or extends it; only
// the ".txt" files of the listed folders count (no sub-folders), the map adds
// two single files and the program file always counts. A file that cannot be
// opened adds 0, a missing folder lists nothing.
//
// The sum of bytes tells versions apart; it is no proof that two machines
// hold the same data.
//
// Thread use: the main thread only.
#pragma once

#include <string>

class CDirectorySettings;
class CGameVersion;

// Adds every file of the set to the record's data checksum, the program file
// (a path of the file system, such as the running executable) last.
void AddGameDataChecksum(CGameVersion& version, const CDirectorySettings& directories,
                         const std::string& programFile);

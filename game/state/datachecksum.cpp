/*
 * Walks a fixed table of folder kinds and patterns, then the map's two files, and feeds each
 * resulting path to the version record. The kind's mod mode decides which folders are visited.
 */
#include "game/state/datachecksum.h"

#include "engine/session/gameversion.h"
#include "game/definitions/directorysettings.h"

#include <initializer_list>

namespace {

// The pattern list does not own its array. The array lives as long as the table because the
// entries are brace-initialized in place; a list assigned later from a temporary would dangle.
struct SChecksumFolder
{
    int32_t kind;
    std::initializer_list<const char*> patterns;
};

// The listed patterns of each kind, after the kind's folder.
const SChecksumFolder CHECKSUM_FOLDERS[] = {
    {DIRECTORY_COMMON, {"\\*.txt", "\\countries\\*.txt", "\\technologies\\*.txt", "\\units\\*.txt"}},
    {DIRECTORY_EVENTS, {"\\*.txt"}},
    {DIRECTORY_MISSIONS, {"\\*.txt"}},
    {DIRECTORY_DECISIONS, {"\\*.txt"}},
    {DIRECTORY_HISTORY, {"\\countries\\*.txt", "\\diplomacy\\*.txt", "\\provinces\\*.txt", "\\wars\\*.txt"}},
};

// The map counts two files, not a listing.
constexpr const char* MAP_FILES[] = {"\\default.map", "\\cache\\time"};

// The folders of a kind that count, base before mod.
template <typename Visit>
void ForEachCountedFolder(const CDirectorySettings& directories, int32_t kind, Visit visit)
{
    const int32_t mode = directories.GetMode(kind);
    if (mode != MOD_MODE_REPLACE)
        visit(directories.GetBaseDirectory(kind));
    // Replace visits only the mod folder, none only the base, and any other mode both.
    if (mode != MOD_MODE_NONE)
        visit(directories.GetModDirectory(kind));
}

} // namespace

void AddGameDataChecksum(CGameVersion& version, const CDirectorySettings& directories,
                         const std::string& programFile)
{
    for (const SChecksumFolder& folder : CHECKSUM_FOLDERS)
        ForEachCountedFolder(directories, folder.kind, [&](const std::string& path) {
            // Patterns are appended without a separator, hence their leading backslash. An
            // extended common kind gives 4 patterns in 2 folders, so 8 listings.
            for (const char* pattern : folder.patterns)
                version.AddDirectoryChecksum(path + pattern);
        });
    ForEachCountedFolder(directories, DIRECTORY_MAP, [&](const std::string& path) {
        for (const char* file : MAP_FILES)
            version.AddDataFileChecksum(path + file);
    });
    version.AddDataFileChecksum(programFile);
}

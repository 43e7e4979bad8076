// Where the game data lies. The data is spread over ten folders of the game
// folder, one per directory kind. A mod is a folder "mod\<name>" that replaces
// some of them or extends them file by file; the file "mod\<name>.mod" says
// which:
//
//     name = "My mod"
//     replace = common     # only mod\<name>\common is read
//     extend = events      # mod\<name>\events first, then events
//
// The program entry creates the directory settings before any data is read,
// loads the mod named on the command line, and destroys them at shut-down;
// every loader asks them where to read.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"

#include <array>
#include <cstdint>
#include <string>

enum EDirectoryKind : int32_t
{
    DIRECTORY_COMMON = 0,
    DIRECTORY_EVENTS = 1,
    DIRECTORY_GFX = 2,
    DIRECTORY_HISTORY = 3,
    DIRECTORY_INTERFACE = 4,
    DIRECTORY_LOCALISATION = 5,
    DIRECTORY_MAP = 6,
    DIRECTORY_SOUND = 7,
    DIRECTORY_MISSIONS = 8,
    DIRECTORY_DECISIONS = 9,
};
constexpr int32_t DIRECTORY_KIND_COUNT = 10;

// What the mod does with a directory kind.
enum EModMode : int32_t
{
    MOD_MODE_NONE = 0,    // the base folder only
    MOD_MODE_REPLACE = 1, // the mod folder instead of the base folder
    MOD_MODE_EXTEND = 2,  // the mod folder first, the base folder for what it lacks
};

class CDirectorySettings final : public CPersistent
{
public:
    // Every kind in mode 0, with its base folder and no mod folder.
    CDirectorySettings();

    // Reads "mod\<name>.mod" and takes the folders it names. False, with
    // every kind back in mode 0, when the file is missing or unreadable or
    // holds any error: an unknown folder, or a statement the reader refuses.
    bool LoadMod(const std::string& name);

    // The kind's mode, base folder and mod folder (folders carry no
    // separator at their end). Throws std::out_of_range for a kind outside
    // 0 to 9.
    int32_t GetMode(int32_t kind) const;
    std::string GetBaseDirectory(int32_t kind) const;
    std::string GetModDirectory(int32_t kind) const;
    // The path to read a single file of the kind from, under the mod's mode.
    // The file begins with a backslash ("\defines.txt").
    std::string GetDataFilePath(int32_t kind, const std::string& file) const;

    // The mod's name as given, empty while no mod is loaded.
    const std::string& GetModName() const { return m_modName; }
    // The mod file's "name".
    const std::string& GetModTitle() const { return m_modTitle; }

    // The mod file's statements: "name", "replace" and "extend"; other keys
    // are ignored.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Sets the mod folder of every kind the mod changes.
    void OnReadEnd() override;

private:
    void TakeFolder(CScriptReader& reader, int32_t mode);
    void Abandon();

    std::string m_modName;
    bool m_error = false;
    std::string m_modTitle;
    std::array<int32_t, DIRECTORY_KIND_COUNT> m_modes{};
    std::array<std::string, DIRECTORY_KIND_COUNT> m_baseFolders;
    std::array<std::string, DIRECTORY_KIND_COUNT> m_modFolders;
    // Set when a read of the mod file ended without a reader error.
    bool m_readComplete = false;
};

// The mod folder followed by the file when such a file exists, else the base
// folder followed by the file.
std::string ResolveDataFilePath(const std::string& modFolder, const std::string& baseFolder, const std::string& file);

// Makes new directory settings, replacing any there were.
void CreateDirectorySettings();
// The directory settings; made with no mod when there are none.
CDirectorySettings& GetDirectorySettings();
void DestroyDirectorySettings();

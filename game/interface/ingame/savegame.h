// Saving a running game: where saves live ("save games\", or the running
// mod's own "mod\<name>\save games\"), the names the save page offers and
// accepts, the autosave's schedule and its backup, and the writing of the
// game's block to a file.
//
// Every file here is written safely (CSafeFile through CScriptWriter): a
// write that fails half-way, or a crash, leaves the old file of that name as
// it was. A failure is logged on the error channel and answered, so that the
// screen can tell the player.
//
// Save names come from the player's typing: a name that holds a path
// separator, "..", ":" or a control character, or that is longer than
// MAX_SAVE_NAME_BYTES, is refused, so that a save lands only in the saves
// folder.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/popupdialog.h"
#include "engine/script/date.h"
#include "game/definitions/gamesettings.h"
#include "game/state/gamefile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFileException;
class CPersistent;

// The longest save name accepted, extension included.
constexpr size_t MAX_SAVE_NAME_BYTES = 100;
// The saves' extension, and the ending the save page lists.
constexpr const char* SAVE_EXTENSION = ".tarn";
constexpr const char* AUTOSAVE_FILE = "autosave.tarn";
constexpr const char* OLD_AUTOSAVE_FILE = "oldautosave.tarn";

// "save games\" without a mod, else "mod\" + mod + "\save games\".
std::string GetSavesFolder(const std::string& modName);

// The name the save page proposes: the country's name with its first space
// made "_", then the date as file names carry it (2 digits for month and
// day); "mp_" first in a game of several machines.
std::string MakeDefaultSaveName(const std::string& countryName, const CDate& date, bool multiplayer);

// A listed file's label: its name up to the first ".tarn", or the whole
// name when it has none.
std::string GetSaveListLabel(const std::string& fileName);

// The name with ".tarn" added, unless its last dot (not the first
// character) starts exactly ".tarn".
std::string AddSaveExtension(const std::string& name);

// False for a name that could leave the saves folder or is no file name:
// empty, over MAX_SAVE_NAME_BYTES, or holding '/', '\', ':', ".." or a
// byte below 32 (or 127).
bool IsSaveNameAllowed(const std::string& name);

// Whether a month beginning on the date is due for an autosave at the
// interval (AUTOSAVE_NEVER ... AUTOSAVE_FIVE_YEAR); an unknown interval
// never is.
bool IsAutosaveDue(int32_t interval, const CDate& date);

// The folder's save files (names ending in "tarn"), oldest first.
std::vector<std::string> ListSaveFiles(const std::string& folder);

// Copies the autosave byte for byte to the backup (safely). A missing or
// unreadable autosave logs "Can not find an old autosave File exception:
// <text>"; a backup that cannot be written logs "Failed to make backup of
// autosave File exception: <text> (<backup path>: <reason>)", the reason
// as WriteGameFile gives it. Answers whether the copy was made.
bool BackupAutosave(const std::string& autosavePath, const std::string& backupPath);

// What the overwrite question needs of its screen.
class ISaveGameScreen
{
public:
    virtual ~ISaveGameScreen() = default;
    // Writes the running game to the path and ends on the menu's main panel.
    virtual void WriteSaveFile(const std::string& path) = 0;
    // The folder saves go to.
    virtual std::string GetSavesFolder() const = 0;

protected:
    ISaveGameScreen() = default;
    ISaveGameScreen(const ISaveGameScreen&) = default;
    ISaveGameScreen& operator=(const ISaveGameScreen&) = default;
};

// "DefaultConfirm" asking whether to overwrite a save: the title
// "CONFIRMSAVETITLE", the text "CONFIRMSAVETEXT" with NAME the file name;
// centred on the screen. Agree writes the save (through the screen) and
// closes; Decline only closes.
class CConfirmSaveDialog final : public CPopupDialog
{
public:
    // `fileName` is the name with its extension, without the folder;
    // (width, height) the screen's resolution.
    CConfirmSaveDialog(CPopupOwner& owner, ISaveGameScreen& screen, std::string fileName, int32_t width,
                       int32_t height);
    ~CConfirmSaveDialog() override;

    void Agree() override;

    const std::string& GetFileName() const { return m_fileName; }

private:
    std::string m_fileName;
    ISaveGameScreen& m_screen;
};

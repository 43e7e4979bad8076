/*
 * Builds and checks save names, tells when an autosave is due, lists and backs up save files, and
 * asks before one is overwritten. The name helpers work on strings alone and do not call each
 * other, so the caller chains them. IsSaveNameAllowed measures the name as given, so the extension
 * must already be on it for the length limit to cover it. File errors in the backup end here as a
 * log line and false.
 */
#include "game/interface/ingame/savegame.h"

#include "engine/gui/fixedwindow.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/fileerror.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/safefile.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptwriter.h"
#include "game/definitions/gamesettings.h"

#include <algorithm>

std::string GetSavesFolder(const std::string& modName)
{
    // Both results end in a separator, so a file name can be appended directly.
    if (modName.empty())
        return "save games\\";
    return "mod\\" + modName + "\\save games\\";
}

std::string MakeDefaultSaveName(const std::string& countryName, const CDate& date, bool multiplayer)
{
    std::string name = countryName;
    // Only the first space is replaced: "A B C" becomes "A_B C". The date follows with no
    // separator added here.
    if (const size_t space = name.find(' '); space != std::string::npos)
        name[space] = '_';
    name += date.ToFileNameText();
    return multiplayer ? "mp_" + name : name;
}

std::string GetSaveListLabel(const std::string& fileName)
{
    // The first match counts, wherever it stands: "war.tarn.bak" is labelled "war".
    const size_t found = fileName.find(SAVE_EXTENSION);
    return found == std::string::npos ? fileName : fileName.substr(0, found);
}

std::string AddSaveExtension(const std::string& name)
{
    // "war.2" becomes "war.2.tarn" and "war.tarn" stays. The comparison minds case, so "war.TARN"
    // gets the ending added, and a bare ".tarn" becomes ".tarn.tarn" because nothing stands before
    // its dot.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.compare(dot, std::string::npos, SAVE_EXTENSION) != 0)
        return name + SAVE_EXTENSION;
    return name;
}

bool IsSaveNameAllowed(const std::string& name)
{
    if (name.empty() || name.size() > MAX_SAVE_NAME_BYTES)
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes of 128 and above are negative and would count as below 32,
        // so accented letters would be refused without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || byte < 32 || byte == 127;
    });
}

bool IsAutosaveDue(int32_t interval, const CDate& date)
{
    // Months count from 0, so 0 is January and 6 is July. The day is not looked at, so the caller
    // must ask once a month. Five-yearly saves fall in January of years such as 1445 and 1450.
    switch (interval) {
    case AUTOSAVE_MONTHLY:
        return true;
    case AUTOSAVE_HALFYEAR:
        return date.GetMonth() == 0 || date.GetMonth() == 6;
    case AUTOSAVE_YEARLY:
        return date.GetMonth() == 0;
    case AUTOSAVE_FIVE_YEAR:
        return date.GetMonth() == 0 && date.GetYear() % 5 == 0;
    default:
        return false;
    }
}

std::vector<std::string> ListSaveFiles(const std::string& folder)
{
    // The listing gives the newest first.
    const CList<std::string> files = FileSystem::GetFiles(folder, "tarn", true);
    std::vector<std::string> names(files.begin(), files.end());
    std::reverse(names.begin(), names.end());
    return names;
}

bool BackupAutosave(const std::string& autosavePath, const std::string& backupPath)
{
    // The whole autosave is read into memory before the backup is opened, so a failed read leaves
    // the earlier backup untouched.
    CByteBuffer bytes;
    try {
        CDiscFile autosave(autosavePath, FILE_KIND_BINARY, false);
        // A read that answers false is turned into an exception, so that it shares the handler
        // with a file that cannot be opened.
        if (!autosave.ReadAll(bytes))
            throw CFileException(__LINE__, __FILE__, "Error while reading data");
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "Can not find an old autosave "
                            << "File exception: " << exception.GetDescription() << std::endl;
        return false;
    }
    try {
        CSafeFile backup(backupPath, FILE_KIND_BINARY);
        // An empty autosave writes nothing but is still committed, which gives an empty backup and
        // true.
        if (bytes.GetSize() > 0)
            backup.WriteData(bytes.GetData(), bytes.GetSize());
        backup.Commit();
        return true;
    } catch (const CFileException& exception) {
        // The file and the system's reason (a full disc, a folder that is
        // gone), where the system gave one.
        TARN_LOG(LOG_ERROR) << "Failed to make backup of autosave "
                            << "File exception: " << exception.GetDescription() << " (" << backupPath << ": "
                            << FileFailureCause(exception) << ")" << std::endl;
        return false;
    }
}

CConfirmSaveDialog::CConfirmSaveDialog(CPopupOwner& owner, ISaveGameScreen& screen, std::string fileName,
                                       int32_t width, int32_t height)
    : CPopupDialog(owner, "DefaultConfirm"), m_fileName(std::move(fileName)), m_screen(screen)
{
    const CTextAttributes& format = GetSettings().GetTextFormat();
    SetTitle(GetText(TARN_SOURCE_LOCATION, "CONFIRMSAVETITLE").GetString(format));
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CONFIRMSAVETEXT");
    // The member is used because the parameter was moved from in the initialiser list.
    text.AddVariable("NAME", m_fileName);
    SetDescription(text.GetString(format));
    if (CFixedWindow* window = GetWindow()) {
        const CPoint size = window->GetSize();
        // On a screen 1024 wide, a window 400 wide lands at 512 - 200 = 312.
        SetPosition(width / 2 - size.x / 2, height / 2 - size.y / 2);
    }
}

CConfirmSaveDialog::~CConfirmSaveDialog() = default;

void CConfirmSaveDialog::Agree()
{
    // The save comes first, while the dialog and its file name surely still exist; the base class
    // then closes it. WriteSaveFile returns nothing, so the dialog closes whether or not the write
    // worked.
    m_screen.WriteSaveFile(m_screen.GetSavesFolder() + m_fileName);
    CPopupDialog::Agree();
}

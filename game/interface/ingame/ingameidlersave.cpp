// The in-game screen's saves: the menu's save page, the overwrite question,
// the writing of a save and the autosave with its schedule.
#include "game/interface/ingame/ingameidler.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/input.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/session/doautosavecommand.h"
#include "engine/session/session.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/ingame/savegame.h"
#include "game/state/gamestate.h"

namespace
{
// The cursors of long file work.
constexpr int32_t CURSOR_NORMAL = 0;
// Set before a file is written and put back to CURSOR_NORMAL after it, on a failed write too, so
// WriteSaveFile and RunAutosave must not return in between.
constexpr int32_t CURSOR_BUSY = 1;

// A save row's check box: a click, checking or unchecking it, selects the row.
class CSaveRowListener final : public CMultiCallbackBase
{
public:
    CSaveRowListener(CCheckbox& box, std::function<void(CWidget*)> onSelect)
        : m_box(box), m_onSelect(std::move(onSelect))
    {
    }
    void OnChecked() override { m_onSelect(&m_box); }
    void OnUnchecked() override { m_onSelect(&m_box); }

private:
    // A plain reference: the listener must not be called once its row's check box is gone.
    CCheckbox& m_box;
    std::function<void(CWidget*)> m_onSelect;
};

std::string LocalisedText(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}
} // namespace

std::string CInGameIdler::GetSavesFolder() const
{
    return ::GetSavesFolder(GetSettings().GetModName());
}

CFixedWindow* CInGameIdler::GetSavePage()
{
    // Null while there is no menu window, so callers test the page before they use it.
    return m_menuWindow != nullptr ? FindSubWindow(m_menuWindow, "menu_save") : nullptr;
}

void CInGameIdler::OpenSaveDialog()
{
    if (m_menuWindow == nullptr)
        return;
    m_menuWindow->Show();
    m_menuWindow->HideWindows();
    CFixedWindow* page = GetSavePage();
    if (page == nullptr)
        return;
    if (CListBox* games = page->GetListBox("games")) {
        // The old rows go before their listeners: the check boxes were given raw pointers to the
        // objects that m_saveRowListeners owns.
        games->DestroyAllRows();
        m_saveRowListeners.clear();
        for (const std::string& file : ListSaveFiles(GetSavesFolder())) {
            auto* row = new CListEntry(GetGui(), games->GetContainer(), "save_game_entry");
            CFixedWindow* window = row->GetWindow();
            CCheckbox* button = window != nullptr ? window->GetCheckbox("game") : nullptr;
            if (button == nullptr) {
                ReportMissing("check box game of save_game_entry");
                // The row is not in the list box yet, so it is deleted here; from AddRow on the
                // list box holds it.
                delete row;
                continue;
            }
            button->SetText(GetSaveListLabel(file));
            auto listener = std::make_unique<CSaveRowListener>(*button, [this](CWidget* clicked) {
                OnSaveGameSelected(clicked);
            });
            button->AddListener(listener.get());
            // The check box keeps the raw pointer; moving the unique_ptr into the vector, or the
            // vector growing, leaves the listener's address as it was.
            m_saveRowListeners.push_back(std::move(listener));
            games->AddRow(row);
        }
    } else {
        ReportMissing("list box games");
    }
    if (CEditField* name = page->GetEditBox("game_name")) {
        // Remembered so that KeepOfferedSaveName can tell the untouched offer from a name the
        // player typed or picked.
        m_offeredSaveName = MakeOfferedSaveName();
        name->SetText(m_offeredSaveName);
        name->RefreshText();
        GetGui().SetFocus(name);
    } else {
        ReportMissing("edit box game_name");
    }
    page->Show();
}

std::string CInGameIdler::MakeOfferedSaveName() const
{
    const CCountryTag tag = GetPlayerTag();
    return MakeDefaultSaveName(tag.IsValid() ? tag.GetName() : std::string(), GetGameState()->GetDate(),
                               IsMultiplayer());
}

void CInGameIdler::KeepOfferedSaveName()
{
    CFixedWindow* page = m_menuWindow != nullptr && m_menuWindow->IsShown() ? GetSavePage() : nullptr;
    if (page == nullptr || !page->IsShown())
        return;
    CEditField* name = page->GetEditBox("game_name");
    // A field whose text differs from the last offer holds the player's own choice and is left
    // alone. An untouched offer is replaced once a new date or tag gives another name.
    if (name == nullptr || name->GetText() != m_offeredSaveName)
        return;
    std::string offered = MakeOfferedSaveName();
    if (offered == m_offeredSaveName)
        return;
    m_offeredSaveName = std::move(offered);
    name->SetText(m_offeredSaveName);
    name->RefreshText();
}

void CInGameIdler::OnSaveGameSelected(CWidget* clicked)
{
    CFixedWindow* page = GetSavePage();
    CListBox* games = page != nullptr ? page->GetListBox("games") : nullptr;
    if (games == nullptr)
        return;
    std::string label;
    // Kept apart from label, so that a clicked row with an empty text still counts as found.
    bool found = false;
    for (CListEntry* row : games->GetRows()) {
        CCheckbox* button = row->GetWindow() != nullptr ? row->GetWindow()->GetCheckbox("game") : nullptr;
        if (button == nullptr)
            continue;
        // The clicked box keeps the state its click gave it, so unchecking a row still puts its
        // name into the field; the other rows are unchecked to leave at most one checked.
        if (button == clicked) {
            label = button->GetText();
            found = true;
        } else {
            button->Uncheck();
        }
    }
    if (!found)
        return;
    if (CEditField* name = page->GetEditBox("game_name")) {
        name->SetText(label);
        name->RefreshText();
    }
}

void CInGameIdler::OnSaveButton()
{
    CFixedWindow* page = GetSavePage();
    CEditField* field = page != nullptr ? page->GetEditBox("game_name") : nullptr;
    if (field == nullptr)
        return;
    SaveUnderName(field->GetText());
}

void CInGameIdler::SaveUnderName(const std::string& typed)
{
    const std::string name = Trim(typed);
    // A name with nothing left after trimming ends here without a popup.
    if (name.empty())
        return;
    const std::string file = AddSaveExtension(name);
    // A typed name never leads out of the saves folder.
    if (!IsSaveNameAllowed(file)) {
        TARN_LOG(LOG_ERROR) << "Refused the save name " << file << ": not a file name of the saves folder.\n";
        ShowSaveFailure(LocalisedText("SAVE_NAME_REFUSED"));
        return;
    }
    // Joined without a separator, so the folder has to end in one; RunAutosave builds its two
    // paths the same way.
    const std::string path = GetSavesFolder() + file;
    if (FileSystem::FileExists(path)) {
        const auto [width, height] = GetGraphics().GetResolution();
        // The write is left to the dialog's answer: this call returns at once, and nothing is
        // written over the existing file here.
        AddPopup(std::make_unique<CConfirmSaveDialog>(*this, *this, file, width, height));
        return;
    }
    WriteSaveFile(path);
}

void CInGameIdler::WriteSaveFile(const std::string& path)
{
    FileSystem::SetFileAttributes(path);
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(CURSOR_BUSY);
    std::string error;
    const bool written = WriteGameFile(path, *GetGameState(), &error);
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(CURSOR_NORMAL);
    // Counts attempts, failed ones included, as RunAutosave does.
    ++m_savesWritten;
    if (!written) {
        CloseMenu();
        ShowSaveFailure(error);
    }
    // The toggle ends on the menu's main panel either way.
    OpenMenu();
}

void CInGameIdler::ShowSaveFailure(const std::string& reason)
{
    // Reached from a refused name, a failed save and a failed autosave alike; the reason fills the
    // ERROR variable of the text.
    ++m_saveFailures;
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "SAVE_FAILED_DESC");
    text.AddVariable("ERROR", reason);
    AddInfoPopup("DefaultInfoDialog", LocalisedText("SAVE_FAILED_TITLE"),
                 text.GetString(GetSettings().GetTextFormat()));
}

void CInGameIdler::SetAutosaveRequest(bool request)
{
    // True arms RunAutosave for its next call. False also drops the notice, so that a later
    // request gets its notice frame again.
    m_autosaveDue = request;
    if (!request)
        m_autosaveNotice = false;
}

void CInGameIdler::OnNewMonth()
{
    ScheduleAutosave();
    FloatIncomeTexts();
}

void CInGameIdler::ScheduleAutosave()
{
    // A request left from the month before is dropped first; the tutorial and a month without an
    // autosave then leave the flag down.
    m_autosaveDue = false;
    CGameState* game = GetGameState();
    if (game->IsTutorial())
        return;
    if (!IsAutosaveDue(GetSettings().GetAutosave(), game->GetDate()))
        return;
    if (!IsMultiplayer()) {
        m_autosaveDue = true;
        return;
    }
    // In a multiplayer game the flag is not raised here: the host posts the command, and the other
    // machines post nothing.
    CSession* session = GetSession();
    if (session != nullptr && session->IsHost())
        session->PostCommand(std::make_unique<CDoAutosaveCommand>(true));
}

void CInGameIdler::RunAutosave()
{
    if (!m_autosaveDue)
        return;
    // One frame shows "AUTOSAVING" before the writing holds the frame up.
    if (!m_autosaveNotice) {
        // A request therefore takes two calls: this one raises the notice, the next one writes.
        m_autosaveNotice = true;
        return;
    }
    CSession* session = GetSession();
    // A machine that is not the host writes nothing and leaves both flags up;
    // SetAutosaveRequest(false) takes them down.
    if (session != nullptr && !session->IsHost())
        return;
    // Lowered before the write, so a failed autosave is not tried again on the next frame.
    m_autosaveDue = false;
    m_autosaveNotice = false;
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(CURSOR_BUSY);
    const std::string folder = GetSavesFolder();
    const std::string autosave = folder + AUTOSAVE_FILE;
    const std::string backup = folder + OLD_AUTOSAVE_FILE;
    FileSystem::SetFileAttributes(autosave);
    FileSystem::SetFileAttributes(backup);
    // Has to come before the write, which goes to the same path as the last autosave.
    BackupAutosave(autosave, backup);
    std::string error;
    if (!WriteGameFile(autosave, *GetGameState(), &error))
        ShowSaveFailure(error);
    ++m_savesWritten;
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(CURSOR_NORMAL);
    // Every machine's notice ends, a failed write's too.
    if (IsMultiplayer() && session != nullptr)
        session->PostCommand(std::make_unique<CDoAutosaveCommand>(false));
}

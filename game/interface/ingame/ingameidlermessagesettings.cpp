// The in-game screen's message settings: the menu's page that lists every
// message type with its four switches, the settings window of one type
// (opened from the page or from a log row), the reset to the defaults and
// the switches' tooltips.
#include "game/interface/ingame/ingameidler.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/exception.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "game/interface/messages/messagepopup.h"
#include "game/definitions/gamesettings.h"
#include "game/state/messagehandler.h"

namespace
{
// Every lookup of the page goes through this one name: the shown check, the list getter and the
// opening of the menu. All three must ask the menu window for the same sub-window.
constexpr const char* SETTINGS_PAGE = "menu_message_settings";

std::string Localised(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// The page's rows.
std::vector<CMessageSettingItem*> Rows(const CListBox* list)
{
    // A null list gives an empty vector, so callers can loop without a test of their own. Rows of
    // another class are skipped by the cast. The pointers are borrowed from the list and die when
    // OpenMessageSettingsMenu destroys its rows.
    std::vector<CMessageSettingItem*> rows;
    if (list == nullptr)
        return rows;
    for (CListEntry* row : list->GetRows())
        if (auto* item = dynamic_cast<CMessageSettingItem*>(row))
            rows.push_back(item);
    return rows;
}
} // namespace

// Whether the menu shows the settings page.
static bool IsPageShown(const CFixedWindow* menu)
{
    // Both the menu and the page must report themselves shown; a null menu or a menu without the
    // page counts as not shown.
    const CFixedWindow* page = menu != nullptr ? menu->GetWindow(SETTINGS_PAGE) : nullptr;
    return menu != nullptr && menu->IsShown() && page != nullptr && page->IsShown();
}

CListBox* CInGameIdler::GetMessageSettingsList() const
{
    // Null when the menu is not built, has no such page, or the page has no such list. Callers
    // must test the result.
    CFixedWindow* page = m_menuWindow != nullptr ? m_menuWindow->GetWindow(SETTINGS_PAGE) : nullptr;
    return page != nullptr ? page->GetListBox("settings") : nullptr;
}

void CInGameIdler::OpenMessageSettingsMenu()
{
    if (m_menuWindow == nullptr)
        return;
    m_menuWindow->Show();
    // Whichever page was open is hidden first; the settings page is shown again only at the end,
    // once its rows are filled.
    m_menuWindow->HideWindows();
    CFixedWindow* page = FindSubWindow(m_menuWindow, SETTINGS_PAGE);
    if (page == nullptr)
        return;
    if (CListBox* list = GetMessageSettingsList()) {
        // The rows are built anew at each opening, so no pointer to a row may be kept from one
        // opening to the next.
        list->DestroyAllRows();
        for (CMessageType* type : CMessageHandler::GetInstance().GetMessageTypes()) {
            auto* row = new CMessageSettingItem(GetGui(), list->GetContainer(), CMessageSettingItem::TEMPLATE, *type);
            // A row without a window means that its window type is missing, which would fail for
            // the next types as well: one report is made and the loop ends. The row is not in the
            // list yet, so it has to be deleted here.
            if (row->GetWindow() == nullptr) {
                ReportMissing("window type message_entry");
                delete row;
                break;
            }
            if (CTextBox* text = row->GetWindow()->GetTextBox("text"))
                text->SetText(CMessageHandler::GetSetupText(*type));
            // One callback serves all rows, which is why OpenMessageTypeSettings has to find the
            // row by the button that was pressed.
            if (CButton* button = row->GetMessageButton())
                button->AddListener(&m_messageEntryCallback);
            list->AddRow(row);
        }
    } else {
        ReportMissing("list box settings");
    }
    page->Show();
}

void CInGameIdler::OpenMessageTypeSettings(CWidget* element)
{
    const CMessageSettingItem* found = nullptr;
    // The row is matched by its button's address. Without the null test on the element, a row that
    // has no button would match a null element.
    for (const CMessageSettingItem* row : Rows(GetMessageSettingsList()))
        if (element != nullptr && row->GetMessageButton() == element)
            found = row;
    if (found == nullptr)
        return;
    // This member holds one settings window at a time: the former one is hidden and destroyed
    // before the next is built.
    if (m_messageSettingWindow != nullptr) {
        m_messageSettingWindow->Hide();
        m_messageSettingWindow.reset();
    }
    m_messageSettingWindow =
        std::make_unique<CMessageSettingWindow>(*this, CMessageSettingWindow::TEMPLATE, found->GetType());
    // The window's own listeners store the flags first.
    for (CButton* button : {m_messageSettingWindow->GetOkButton(), m_messageSettingWindow->GetCancelButton()})
        if (button != nullptr)
            button->AddListener(&m_messageSettingsOkCallback);
    if (const CFixedWindow* rowWindow = found->GetWindow()) {
        const CPoint at = rowWindow->GetScreenPosition();
        m_messageSettingWindow->SetPosition(at.x, at.y);
    }
}

void CInGameIdler::OnMessageSettingsOk()
{
    // Ownership passes to the popups and the member is left empty, so a second call only writes
    // the file.
    if (m_messageSettingWindow != nullptr)
        AddPopup(std::move(m_messageSettingWindow));
    // OK and Cancel carry the same callback, and CloseMessageSettings comes here too, so the file
    // is written even when no window was open.
    WriteMessageSettings();
}

void CInGameIdler::CloseMessageSettings()
{
    OnMessageSettingsOk();
    OpenMenu();
}

void CInGameIdler::WriteMessageSettings()
{
    // A failed write is logged and goes no further; the flags in memory stay as they were set.
    try {
        CMessageHandler::GetInstance().WriteCustomFile();
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "The message settings were not saved: " << exception.GetText() << "\n";
    }
}

void CInGameIdler::ResetMessageSettings()
{
    // Only the custom file goes. The types in memory keep their present flags, hence the popup
    // about a restart.
    if (GetSystem()->FileExists(CMessageHandler::CUSTOM_FILE))
        GetSystem()->DeleteFile(CMessageHandler::CUSTOM_FILE);
    AddInfoPopup("DefaultInfoDialog", Localised("RESTART_REQ"), Localised("RESTART_REQ_DESC"));
}

void CInGameIdler::RefreshMessageSettings()
{
    const CListBox* list = GetMessageSettingsList();
    // Rows that are not on the screen can be skipped, since opening the page builds them from the
    // types again.
    if (list == nullptr || !IsPageShown(m_menuWindow))
        return;
    for (CMessageSettingItem* row : Rows(list))
        row->Refresh();
}

CMessageSettingWindow* CInGameIdler::OpenMessageSettingWindowAt(CMessageType& type, const CPoint& mouse)
{
    // Unlike the window opened from the page, this one is not kept in m_messageSettingWindow and
    // does not get the screen's OK callback.
    auto window = std::make_unique<CMessageSettingWindow>(*this, CMessageSettingWindow::TEMPLATE, type);
    // Tested before the size is asked for; the unfinished window is destroyed on return.
    if (window->GetWindow() == nullptr)
        return nullptr;
    const CPoint size = window->GetSize();
    const auto [width, height] = GetGui().GetResolution();
    const CMessagePopup::SPoint at =
        CMessagePopup::PlaceSettingWindow({mouse.x, mouse.y}, {size.x, size.y}, {width, height});
    window->SetPosition(at.x, at.y);
    // Taken before the move, which empties the unique_ptr. The caller borrows the pointer: the
    // popups own the window.
    CMessageSettingWindow* opened = window.get();
    AddPopup(std::move(window));
    return opened;
}

CTooltipText CInGameIdler::BuildMessageSettingTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CListBox* list = GetMessageSettingsList();
    if (list == nullptr || !IsPageShown(m_menuWindow))
        return tooltip;
    for (const CMessageSettingItem* row : Rows(list)) {
        // The element must lie in this row and be one of its icons; the row's other parts get the
        // empty tooltip.
        if (!row->ContainsElement(element) || !row->IsSettingIcon(element))
            continue;
        const CMessageType& type = row->GetType();
        const char* key = nullptr;
        bool on = false;
        if (row->GetSwitch("messageicon_log") == &element) {
            key = "MESSAGE_IS_LOG";
            on = type.IsLog();
        } else if (row->GetSwitch("messageicon_dialog") == &element) {
            key = "MESSAGE_IS_POPUP";
            on = type.IsPopup();
        } else {
            key = "MESSAGE_IS_ONMAP";
            on = type.IsOnMap();
        }
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
        // The variable is filled with a localised text of its own. For the log icon of a type
        // whose IsLog() is true, MESSAGE_IS_LOG is shown with TRUTH replaced by the text of
        // MESSAGE_SETTING_TRUE.
        text.AddVariable("TRUTH", Localised(on ? "MESSAGE_SETTING_TRUE" : "MESSAGE_SETTING_FALSE"));
        tooltip.SetHeader(text.GetString(GetSettings().GetTextFormat()));
        break;
    }
    return tooltip;
}

/*
 * Shows the four flags of a message type as check boxes and carries them back into the type on OK.
 * The constructor creates the window through the screen's GUI manager, connects the two button
 * callbacks and fills the boxes. OnOk and OnCancel merely mark the object finished, which IsOpen
 * and Update report; closing the window is left to the destructor. When the template is missing
 * the window pointer stays null, so the methods that use it test it first.
 */
#include "game/interface/messages/messagesettingwindow.h"

#include "engine/gui/checkbox.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "game/interface/idler.h"
#include "game/state/messagehandler.h"

namespace
{
constexpr const char* OK_BUTTON = "ok_button";
constexpr const char* CANCEL_BUTTON = "cancel_button";

// As on the settings page, a checked box means the flag is off.
void SetBox(CFixedWindow* window, const char* name, bool on)
{
    if (CCheckbox* box = window->GetCheckbox(name)) {
        if (on)
            box->Uncheck();
        else
            box->Check();
    }
}

// A missing box keeps the flag.
bool ReadBox(CFixedWindow* window, const char* name, bool flag)
{
    // Mirrors SetBox: a flag that is true is drawn unchecked and reads back as true, so OK without
    // a click changes no flag.
    const CCheckbox* box = window != nullptr ? window->GetCheckbox(name) : nullptr;
    return box != nullptr ? !box->IsChecked() : flag;
}
} // namespace

CMessageSettingWindow::CMessageSettingWindow(CIdler& screen, const std::string& templateName, CMessageType& type)
    : m_type(&type), m_screen(&screen)
{
    // The callbacks capture this object, so the destructor has to take them off the buttons before
    // it goes.
    m_okCallback.onClick = [this] { OnOk(); };
    m_cancelCallback.onClick = [this] { OnCancel(); };
    m_window = screen.GetGui().CreateWindow(templateName);
    if (m_window == nullptr) {
        TARN_LOG(LOG_ERROR) << "No window type " << templateName << " for the message settings\n";
        return;
    }
    m_window->Show();
    if (CButton* ok = GetOkButton())
        ok->AddListener(&m_okCallback);
    if (CButton* cancel = GetCancelButton())
        cancel->AddListener(&m_cancelCallback);
    if (CInstantTextBox* title = m_window->GetInstantTextBox("title_text"))
        title->SetText(CMessageHandler::GetSetupText(type));
    SetBox(m_window, "log_button", type.IsLog());
    SetBox(m_window, "popup_button", type.IsPopup());
    SetBox(m_window, "onmap_button", type.IsOnMap());
    SetBox(m_window, "pause_button", type.IsPausePopup());
}

CMessageSettingWindow::~CMessageSettingWindow()
{
    // The manager is asked whether it still holds the window before the pointer is used; a window
    // it has already dropped must not be touched.
    if (m_window != nullptr && m_screen->GetGui().Contains(m_window)) {
        if (CButton* ok = GetOkButton())
            ok->RemoveListener(&m_okCallback);
        if (CButton* cancel = GetCancelButton())
            cancel->RemoveListener(&m_cancelCallback);
        m_window->CloseAll();
    }
    m_okCallback.Reset();
    m_cancelCallback.Reset();
}

CButton* CMessageSettingWindow::GetOkButton() const
{
    return m_window != nullptr ? m_window->GetButton(OK_BUTTON) : nullptr;
}

CButton* CMessageSettingWindow::GetCancelButton() const
{
    return m_window != nullptr ? m_window->GetButton(CANCEL_BUTTON) : nullptr;
}

void CMessageSettingWindow::SetPosition(int32_t x, int32_t y)
{
    if (m_window != nullptr)
        m_window->SetPositionXY(x, y);
}

CPoint CMessageSettingWindow::GetPosition() const
{
    return m_window != nullptr ? m_window->GetPosition() : CPoint{};
}

CPoint CMessageSettingWindow::GetSize() const
{
    return m_window != nullptr ? m_window->GetSize() : CPoint{};
}

void CMessageSettingWindow::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
}

void CMessageSettingWindow::OnOk()
{
    // Each flag's present value is passed as the fallback, so a missing window or box writes the
    // same value back.
    m_type->SetLog(ReadBox(m_window, "log_button", m_type->IsLog()));
    m_type->SetPopup(ReadBox(m_window, "popup_button", m_type->IsPopup()));
    m_type->SetOnMap(ReadBox(m_window, "onmap_button", m_type->IsOnMap()));
    m_type->SetPausePopup(ReadBox(m_window, "pause_button", m_type->IsPausePopup()));
    // Set before the file is written, so that a failed write cannot keep the window open.
    m_finished = true;
    try {
        CMessageHandler::GetInstance().WriteCustomFile();
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "The message settings were not saved: " << exception.GetText() << "\n";
    }
    // Stands after the try block because the type's new flags are in force even when the file
    // could not be written.
    m_screen->RefreshMessageSettings();
}

void CMessageSettingWindow::OnCancel()
{
    m_finished = true;
}

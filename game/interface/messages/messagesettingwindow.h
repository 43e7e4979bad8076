// The settings window of one message type ("MessageSettingWindow"): four
// check boxes for whether the type's messages enter the message log, open a
// popup, show on the map and pause the game (as on the settings page, a
// checked box means the type does not use that way), and "ok_button" and
// "cancel_button". OK stores the boxes into the type at once, writes every
// type to the player's custom file and asks the screen to refresh its
// message settings; cancel leaves the type as it was. Either button finishes
// the window, and the screen's list of popups then deletes it.
//
// A custom file that cannot be written leaves the new flags in force for
// this run; the failure is logged on the error channel and the window still
// closes.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/dialoginterface.h"
#include "engine/platform/point.h"

#include <string>

class CButton;
class CFixedWindow;
class CIdler;
class CMessageType;

class CMessageSettingWindow final : public CDialogInterface
{
public:
    static constexpr const char* TEMPLATE = "MessageSettingWindow";

    // Builds and shows the window of the template with the type's setup
    // text as its title and its flags in the boxes.
    CMessageSettingWindow(CIdler& screen, const std::string& templateName, CMessageType& type);
    // Closes the window and drops the buttons' callbacks.
    ~CMessageSettingWindow() override;

    // The screen's pass: kept while open.
    bool Update() override { return IsOpen(); }
    // True until either button finished the window.
    bool IsOpen() const { return !m_finished; }

    void SetPosition(int32_t x, int32_t y);
    CPoint GetPosition() const;
    // Width and height; 0, 0 without a window.
    CPoint GetSize() const;
    void Hide();

    void OnOk();
    void OnCancel();

    CMessageType& GetType() const { return *m_type; }
    // Null when the template was missing.
    CFixedWindow* GetWindow() const { return m_window; }
    // The window's "ok_button" and "cancel_button"; null when it lacks them.
    CButton* GetOkButton() const;
    CButton* GetCancelButton() const;

private:
    CMessageType* m_type;
    bool m_finished = false;
    CFixedWindow* m_window = nullptr;
    CIdler* m_screen;
    CMemberCallback m_okCallback;
    CMemberCallback m_cancelCallback;
};

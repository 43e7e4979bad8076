// A row of the in-game menu's message settings page: one message type
// ("message_entry"), its label in "text", its button "message" that opens
// the type's settings window, and four switches for its ways of showing.
// A checked switch means the type does not use that way: "messageicon_log"
// (the message log), "messageicon_dialog" (a popup), "messageicon_map" (a
// text on the map) and "messageicon_pause" (a popup that pauses the game).
// A change of any switch stores all four into the type at once; the custom
// file follows when the message handler writes it. The row refers to the
// type, which the message handler owns.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/checkbox.h"
#include "engine/gui/popupdialog.h"

#include <string>

class CButton;
class CGraphicalObject;
class CGuiManager;
class CMessageType;
class CWidget;

class CMessageSettingItem final : public CListEntry
{
public:
    static constexpr const char* TEMPLATE = "message_entry";
    // The tooltip source name of every element of a row.
    static constexpr const char* SOURCE_NAME = "message_setting_item";

    // The row of the template for the type, its switches set from the
    // type's flags.
    CMessageSettingItem(CGuiManager& manager, CGraphicalObject* parent, const std::string& templateName,
                        CMessageType& type);
    ~CMessageSettingItem() override;

    // Sets the switches from the type's flags: unchecked when the flag is on.
    void Refresh();
    // Writes the four flags from the switches: a flag is on when its switch
    // is unchecked.
    void StoreFlags();
    // Whether the element is the row's log, popup or map switch (the pause
    // switch has no tooltip).
    bool IsSettingIcon(const CWidget& element) const;
    // Whether the element is one of the row's elements.
    bool ContainsElement(const CWidget& element) const;

    CMessageType& GetType() const { return *m_type; }
    // The row's "message" button; null when the template lacks it.
    CButton* GetMessageButton() const;
    // The row's switch of the name; null when the template lacks it.
    CCheckbox* GetSwitch(const char* name) const;

private:
    CGuiManager& m_manager;
    CMessageType* m_type;
    // Hears of every change of the row's switches.
    CMultiCallback m_flagListener;
};

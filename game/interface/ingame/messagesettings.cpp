/*
 * Ties the checkboxes of a settings row to the flags of one message type. Refresh carries the
 * flags to the boxes, StoreFlags carries the boxes back to the flags, and m_flagListener runs
 * StoreFlags whenever a box is checked or unchecked. The row keeps a plain pointer to the type,
 * which must outlive it.
 */
#include "game/interface/ingame/messagesettings.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "game/state/messagetype.h"

namespace
{
constexpr const char* LOG_SWITCH = "messageicon_log";
constexpr const char* POPUP_SWITCH = "messageicon_dialog";
constexpr const char* MAP_SWITCH = "messageicon_map";
constexpr const char* PAUSE_SWITCH = "messageicon_pause";
constexpr const char* SWITCHES[] = {LOG_SWITCH, POPUP_SWITCH, MAP_SWITCH, PAUSE_SWITCH};
} // namespace

CMessageSettingItem::CMessageSettingItem(CGuiManager& manager, CGraphicalObject* parent,
                                         const std::string& templateName, CMessageType& type)
    : CListEntry(manager, parent, templateName), m_manager(manager), m_type(&type)
{
    m_flagListener.onChecked = [this] { StoreFlags(); };
    m_flagListener.onUnchecked = [this] { StoreFlags(); };
    // The screen's tooltip knows the row's elements by this source name.
    SetName(SOURCE_NAME);
    // The boxes are set before the listener is attached, so this first setting cannot run
    // StoreFlags on a half-filled row.
    Refresh();
    for (const char* name : SWITCHES)
        if (CCheckbox* box = GetSwitch(name))
            box->AddListener(&m_flagListener);
}

CMessageSettingItem::~CMessageSettingItem()
{
    // The manager may have deleted the row's window with the whole tree.
    if (GetWindow() == nullptr || !m_manager.Contains(GetWindow()))
        return;
    // The boxes may outlive m_flagListener, a member of this row, and so must let go of it here.
    for (const char* name : SWITCHES)
        if (CCheckbox* box = GetSwitch(name))
            box->RemoveListener(&m_flagListener);
}

CCheckbox* CMessageSettingItem::GetSwitch(const char* name) const
{
    return GetWindow() != nullptr ? GetWindow()->GetCheckbox(name) : nullptr;
}

CButton* CMessageSettingItem::GetMessageButton() const
{
    return GetWindow() != nullptr ? GetWindow()->GetButton("message") : nullptr;
}

void CMessageSettingItem::Refresh()
{
    // All four flags are read before a box moves. Should moving a box run StoreFlags halfway, the
    // later boxes still get the values read here.
    const std::pair<const char*, bool> flags[] = {
        {LOG_SWITCH, m_type->IsLog()},
        {POPUP_SWITCH, m_type->IsPopup()},
        {MAP_SWITCH, m_type->IsOnMap()},
        {PAUSE_SWITCH, m_type->IsPausePopup()},
    };
    for (const auto& [name, on] : flags)
        if (CCheckbox* box = GetSwitch(name)) {
            if (on)
                box->Uncheck();
            else
                box->Check();
        }
}

void CMessageSettingItem::StoreFlags()
{
    // A switch the template lacks keeps its flag.
    const auto on = [this](const char* name, bool flag) {
        const CCheckbox* box = GetSwitch(name);
        return box != nullptr ? !box->IsChecked() : flag;
    };
    m_type->SetLog(on(LOG_SWITCH, m_type->IsLog()));
    m_type->SetPopup(on(POPUP_SWITCH, m_type->IsPopup()));
    m_type->SetOnMap(on(MAP_SWITCH, m_type->IsOnMap()));
    m_type->SetPausePopup(on(PAUSE_SWITCH, m_type->IsPausePopup()));
}

bool CMessageSettingItem::IsSettingIcon(const CWidget& element) const
{
    for (const char* name : {LOG_SWITCH, POPUP_SWITCH, MAP_SWITCH})
        if (GetSwitch(name) == &element)
            return true;
    return false;
}

bool CMessageSettingItem::ContainsElement(const CWidget& element) const
{
    // A part the template lacks comes back as null, which never equals the address of a real
    // element, so a missing button or switch needs no test of its own.
    if (OwnsWidget(&element) || GetMessageButton() == &element)
        return true;
    if (GetWindow() != nullptr && GetWindow()->GetTextBox("text") == &element)
        return true;
    for (const char* name : SWITCHES)
        if (GetSwitch(name) == &element)
            return true;
    return false;
}

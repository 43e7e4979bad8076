#include "game/interface/ingame/unitpanel.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/definitions/gamesettings.h"
#include "game/military/combat.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"

#include <algorithm>

namespace
{
CPoint PositionOf(CGuiManager& gui, const char* name)
{
    const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
    return type != nullptr ? type->GetPosition() : CPoint{};
}

// The main window's "chat_list", as whatever element it is; null without.
CGraphicalObject* FindChatList(CFixedWindow* window)
{
    if (window == nullptr)
        return nullptr;
    CWidget* element = window->FindElement("chat_list");
    if (element == nullptr)
        element = window->GetListBox("chat_list");
    return dynamic_cast<CGraphicalObject*>(element);
}
} // namespace

// --- A row ------------------------------------------------------------------------

CUnitPanelEntry::CUnitPanelEntry(CUnit& unit, CGuiManager& gui) : m_unit(unit), m_gui(gui)
{
    m_window = gui.CreateWindow("unitpanel");
    Refresh();
}

CUnitPanelEntry::~CUnitPanelEntry()
{
    if (m_window != nullptr && m_gui.Contains(m_window))
        m_window->Close();
}

void CUnitPanelEntry::Refresh()
{
    if (m_window == nullptr)
        return;
    if (CTextBox* name = m_window->GetTextBox("name"))
        name->SetText(m_unit.GetName());
}

// --- The panel -----------------------------------------------------------------------

CUnitPanel::CUnitPanel(CGuiManager& gui) : m_gui(gui) {}

CUnitPanel::~CUnitPanel()
{
    Destroy();
}

void CUnitPanel::Build(CFixedWindow* mainWindow, int32_t* viewIndex)
{
    m_mainWindow = mainWindow;
    m_viewIndex = viewIndex;
    if (CGraphicalObject* chat = FindChatList(mainWindow)) {
        m_chatHome = chat->GetPosition();
        m_hasChatHome = true;
    }
    m_multiPanel = m_gui.CreateWindow("multi_unitpanel");
    if (m_multiPanel != nullptr)
        m_multiPanel->Hide();
    else
        ReportSkipped("window multi_unitpanel");
}

void CUnitPanel::Destroy()
{
    m_entries.clear();
    if (m_multiPanel != nullptr && m_gui.Contains(m_multiPanel))
        m_multiPanel->Close();
    m_multiPanel = nullptr;
    m_mainWindow = nullptr;
    m_singleUnit = nullptr;
    m_battle = nullptr;
    m_siege = nullptr;
}

bool CUnitPanel::IsMultiPanelShown() const
{
    return m_multiPanel != nullptr && m_multiPanel->IsShown();
}

void CUnitPanel::ReportSkipped(const std::string& what)
{
    if (m_skipped.insert(what).second)
        TARN_LOG(LOG_ERROR) << "The unit panel passes over the " << what << ", which is not built yet.\n";
}

void CUnitPanel::SetDescription(const CUnit& kindOf)
{
    m_description = std::to_string(m_entries.size()) + " " +
                    GetText(TARN_SOURCE_LOCATION, kindOf.IsArmy() ? "ARMIES" : "NAVIES")
                        .GetString(GetSettings().GetTextFormat());
    if (m_multiPanel != nullptr)
        if (CTextBox* desc = m_multiPanel->GetTextBox("desc"))
            desc->SetText(m_description);
}

void CUnitPanel::Add(CUnit& unit)
{
    if (m_viewIndex != nullptr && *m_viewIndex == VIEW_DIPLOMACY)
        *m_viewIndex = VIEW_DYNASTIC;
    if (CGraphicalObject* chat = FindChatList(m_mainWindow))
        chat->SetPosition(CPoint(CHAT_LIST_X, m_chatHome.y));
    m_entries.push_back(std::make_unique<CUnitPanelEntry>(unit, m_gui));
    Layout();
    if (m_entries.size() == 2 && m_multiPanel != nullptr)
        m_multiPanel->Show();
    AfterChange(&unit);
}

void CUnitPanel::Remove(const CUnit& unit)
{
    std::erase_if(m_entries, [&unit](const std::unique_ptr<CUnitPanelEntry>& entry) {
        return &entry->GetUnit() == &unit;
    });
    Layout();
    if (m_entries.size() < 2 && m_multiPanel != nullptr)
        m_multiPanel->Hide();
    if (m_entries.empty()) {
        AfterChange(nullptr);
        if (CGraphicalObject* chat = FindChatList(m_mainWindow); chat != nullptr && m_hasChatHome)
            chat->SetPosition(m_chatHome);
        return;
    }
    AfterChange(&m_entries.front()->GetUnit());
}

void CUnitPanel::Clear()
{
    m_entries.clear();
    if (m_multiPanel != nullptr)
        m_multiPanel->Hide();
    AfterChange(nullptr);
    if (CGraphicalObject* chat = FindChatList(m_mainWindow); chat != nullptr && m_hasChatHome)
        chat->SetPosition(m_chatHome);
}

void CUnitPanel::AfterChange(const CUnit* kindOf)
{
    // One unit alone is the single unit view's; the reorganisation window
    // closes with any change.
    m_singleUnit = m_entries.size() == 1 ? &m_entries.front()->GetUnit() : nullptr;
    if (m_singleUnit != nullptr)
        ReportSkipped("single unit view");
    RefreshCombatPanels();
    if (kindOf != nullptr)
        SetDescription(*kindOf);
}

void CUnitPanel::Layout()
{
    const CPoint start = PositionOf(m_gui, "unitlist_start");
    const CPoint step = PositionOf(m_gui, "unitlist_offset");
    int32_t k = 0;
    for (const std::unique_ptr<CUnitPanelEntry>& entry : m_entries) {
        if (CFixedWindow* window = entry->GetWindow()) {
            window->SetPosition(CPoint(static_cast<int16_t>(start.x + k * step.x),
                                       static_cast<int16_t>(start.y + k * step.y)));
            window->Show();
        }
        entry->Refresh();
        ++k;
    }
}

void CUnitPanel::RefreshCombatPanels()
{
    const CCombat* battle = nullptr;
    const CCombat* siege = nullptr;
    bool battleStays = false;
    bool siegeStays = false;
    for (const std::unique_ptr<CUnitPanelEntry>& entry : m_entries) {
        const CUnit& unit = entry->GetUnit();
        if (const CCombat* fight = unit.GetCombat(); fight != nullptr && !fight->IsFinished()) {
            if (fight == m_battle)
                battleStays = true;
            else if (battle == nullptr)
                battle = fight;
        }
        if (const CCombat* held = unit.GetSiege(); held != nullptr && !held->IsFinished()) {
            if (held == m_siege)
                siegeStays = true;
            else if (siege == nullptr)
                siege = held;
        }
    }
    bool opened = false;
    if (!battleStays) {
        m_battle = battle;
        opened = battle != nullptr;
    }
    // A battle panel leaves no room for a siege panel.
    if (m_battle != nullptr)
        m_siege = nullptr;
    else if (!siegeStays) {
        m_siege = siege;
        opened = opened || siege != nullptr;
    }
    if (m_battle != nullptr)
        ReportSkipped("battle panel");
    else if (m_siege != nullptr)
        ReportSkipped("siege panel");
    if (m_battle != nullptr || m_siege != nullptr)
        m_singleUnit = nullptr;
    else if (m_entries.size() == 1)
        m_singleUnit = &m_entries.front()->GetUnit();
    if (opened && onCombatPanelOpened)
        onCombatPanelOpened();
}

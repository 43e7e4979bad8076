/*
 * Adds shield icons to a window type and keeps them in step with the window. The type collects
 * shield names while its script block is read; CreateWindow builds the plain window and then has
 * BuildShields make one icon for each usable name. From then on showing, hiding, closing and
 * raising the window are repeated for its shields.
 */
#include "engine/gui/dialogwindow.h"

#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/quadbutton.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

void CTq3DialogType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_SHIELDTYPE) {
        CWindowType::HandleToken(reader, keyId);
        return;
    }
    auto shield = std::make_unique<CIconType>(m_graphics, m_manager);
    shield->SetFileName(reader.GetFileName());
    reader.Read(*shield);
    // The name is copied before the move, after which shield is null. It is recorded only if
    // AddChild accepts the type, so a refused block leaves no name behind.
    const std::string name = shield->GetName();
    if (AddChild(std::move(shield)))
        m_shieldNames.push_back(name);
}

std::unique_ptr<CFixedWindow> CTq3DialogType::CreateWindow(CGraphics* graphics, CGuiManager* manager,
                                                           CGraphicalObject* elementDrawParent, int32_t anchorWidth,
                                                           int32_t anchorHeight, CGraphicalObject* windowDrawParent)
{
    auto window =
        std::make_unique<CTq3DialogWindow>(this, graphics, manager, elementDrawParent, anchorWidth, anchorHeight);
    // Build has to come first, since BuildShields uses the window's visual and its background.
    window->Build(windowDrawParent);
    window->BuildShields(*this);
    return window;
}

// The background's listener is a member of this window and its callback captures this, so it must
// come off while the manager still holds the background.
CTq3DialogWindow::~CTq3DialogWindow()
{
    if (GetBackground() != nullptr && GetManager()->Contains(GetBackground()))
        GetBackground()->RemoveListener(&m_frontListener);
}

void CTq3DialogWindow::BuildShields(CTq3DialogType& type)
{
    CGuiManager& manager = *GetManager();
    const CPoint size = type.GetSize();
    for (const std::string& name : type.GetShieldNames()) {
        // A name that finds no child, or a child that is not an icon type, gives null and is
        // skipped.
        CIconType* iconType = dynamic_cast<CIconType*>(type.FindChildType(name));
        if (iconType == nullptr)
            continue;
        CIcon* shield = manager.Adopt(iconType->CreateIcon(GetGraphics(), &manager, GetVisual(), size.x, size.y));
        if (shield == nullptr)
            continue;
        shield->Show();
        CheckBounds(shield);
        // The table serves GetShield by name, the list serves the walks in Show, Hide, CloseAll
        // and BringToFront.
        m_shields.Insert(name, shield);
        m_shieldList.push_back(shield);
    }
    if (CQuadButton* background = GetBackground()) {
        background->SetVisualSize(PackPoint(size.x, size.y));
        m_frontListener.onPress = [this] { BringToFront(); };
        background->AddListener(&m_frontListener);
    }
    // Setting the unchanged position again runs the window's placement once more, now that the
    // shields exist.
    SetPosition(GetPosition());
}

void CTq3DialogWindow::Show()
{
    CFixedWindow::Show();
    for (CIcon* shield : m_shieldList)
        shield->Show();
}

void CTq3DialogWindow::Hide()
{
    CFixedWindow::Hide();
    for (CIcon* shield : m_shieldList)
        shield->Hide();
}

void CTq3DialogWindow::CloseAll()
{
    for (CIcon* shield : m_shieldList)
        shield->Close();
    CFixedWindow::CloseAll();
}

// The shields are raised after the window itself, so that they do not end up behind it.
void CTq3DialogWindow::BringToFront()
{
    CFixedWindow::BringToFront();
    for (CIcon* shield : m_shieldList)
        GetManager()->BringToFront(shield);
}

CIcon* CTq3DialogWindow::GetShield(const std::string& name) const
{
    CIcon* const* found = m_shields.Find(name);
    return found != nullptr ? *found : nullptr;
}

// The game's dialog windows ("tq3dialogtype" in the interface files): a
// window type whose windows also show shields, the flag icons of the
// countries a dialog is about ("LeftShield", "RightShield" ...), declared in
// nested "shieldtype" blocks. A press on a dialog's background brings the
// dialog to the front. Popups build their windows from such types (the
// game's GUI manager reads the keyword).
#pragma once

#include "engine/gui/fixedwindow.h"
#include "engine/gui/windowtype.h"

#include <string>
#include <vector>

class CTq3DialogType : public CWindowType
{
public:
    using CWindowType::CWindowType;

    // "shieldtype": an icon type for the child table and the shield names;
    // everything else as a window type.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // A dialog window.
    std::unique_ptr<CFixedWindow> CreateWindow(CGraphics* graphics, CGuiManager* manager,
                                               CGraphicalObject* elementDrawParent, int32_t anchorWidth,
                                               int32_t anchorHeight, CGraphicalObject* windowDrawParent) override;

    const std::vector<std::string>& GetShieldNames() const { return m_shieldNames; }

private:
    std::vector<std::string> m_shieldNames;
};

class CTq3DialogWindow : public CFixedWindow
{
public:
    using CFixedWindow::CFixedWindow;
    ~CTq3DialogWindow() override;

    // The shields, each an icon of its shield type in the window, shown;
    // then the background's size and its press bringing the dialog in front.
    void BuildShields(CTq3DialogType& type);

    void Show() override;
    void Hide() override;
    void CloseAll() override;
    void BringToFront() override;

    // The shield of the name, or null.
    CIcon* GetShield(const std::string& name) const;

private:
    CNameTable<CIcon*> m_shields;
    std::vector<CIcon*> m_shieldList;
    CMemberCallback m_frontListener;
};

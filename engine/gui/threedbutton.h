// 3D buttons ("3dButtonType"): buttons whose visual is an object of a 3D
// object type (usually a mesh) placed in the interface's 3D scene, with a
// 3D text or a texture on it, and a tooltip and a delayed tooltip shown
// while the mouse rests on it. The button's states are the button base's;
// the object shows frame state + 1.
//
// A type inherits each of its unset values ("buttonMesh", "parent",
// "tooltipText", "position", "delayedTooltipText", "tooltip", "buttonText",
// "buttonFont") from its parent chain. A string is unset when empty, the
// position when a coordinate is negative; "3dposition" counts as always
// set. When the chain ends with tooltip values still unset they become
// "NOTOOLTIP", "Please add Text" and "Please add Text To the delayTooltip".
// The walk ends, with a log line, at a name that is no 3D button type and
// at a parent met twice.
//
// Main thread only.
#pragma once

#include "engine/gui/buttontooltip.h"
#include "engine/gui/guitype.h"
#include "engine/gui/widget.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CClock;
class CGraphicalObject;
class CObjectType;

class C3dButton;

class C3dButtonType : public CGuiType
{
public:
    static constexpr const char* DEFAULT_TOOLTIP_TEXT = "Please add Text";
    static constexpr const char* DEFAULT_DELAYED_TOOLTIP_TEXT = "Please add Text To the delayTooltip";

    C3dButtonType(CGraphics* graphics, CGuiManager* manager);

    // "parent", "buttonMesh", "buttonText", "buttonFont", "textureFile",
    // "tooltip", "tooltipText", "delayedTooltipText", "position" ({ x y }),
    // "3dposition" ({ x y z }); "name" and other keys as in the base.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return m_parent; }
    std::string GetLuaClick() const override { return {}; }

    bool IsSet(int32_t keyId) const;
    // The member of the key (the pair for "position", the three floats for
    // "3dposition"); null for other keys.
    const void* GetValue(int32_t keyId) const;
    void SetValue(int32_t keyId, const void* value);
    bool HasUnsetValue() const;

    // A button under the 3D parent (the interface's root group for null);
    // null, with a log line, when the button mesh names no 3D object type.
    std::unique_ptr<C3dButton> Create3dButton(CGuiManager* manager, CGraphicalObject* parent3D = nullptr);

    // The texts of the keys, localised.
    std::string GetButtonText(const CGuiManager* manager) const;
    std::string GetTooltipText(const CGuiManager* manager) const;
    std::string GetDelayedTooltipText(const CGuiManager* manager) const;

    const std::string& GetTooltip() const { return m_tooltip; }
    const std::string& GetButtonTextKey() const { return m_buttonText; }
    const std::string& GetTooltipTextKey() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipTextKey() const { return m_delayedTooltipText; }
    const std::string& GetButtonFont() const { return m_buttonFont; }
    const std::string& GetButtonMesh() const { return m_buttonMesh; }
    const std::string& GetTextureFile() const { return m_textureFile; }
    const CPoint& GetPosition() const { return m_position; }
    const std::array<float, 3>& Get3DPosition() const { return m_position3D; }

private:
    std::string* FindString(int32_t keyId);
    const std::string* FindString(int32_t keyId) const;
    // The tooltip values still unset at the end of a chain.
    void ApplyTooltipDefaults();

    std::vector<int32_t> m_inheritable;
    std::string m_parent;
    std::string m_tooltip;
    std::string m_buttonText;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    std::string m_buttonFont;
    std::string m_buttonMesh;
    std::string m_textureFile;
    CPoint m_position;
    std::array<float, 3> m_position3D{};
    CGraphics* m_graphics;
    CGuiManager* m_manager;
};

class C3dButton : public CButton
{
public:
    // Made by its type once the button mesh is known to name a 3D type.
    C3dButton(C3dButtonType* type, CGraphics* graphics, CGuiManager* manager, CGraphicalObject* parent3D);
    ~C3dButton() override;

    // The frame of the state, and the tooltip while the mouse rests on the
    // button (over).
    void UpdateVisual(CInputHandler* handler) override;
    void Show() override;
    void Hide() override;
    // Detaches and hides the object, which the graphics manager forgets,
    // and marks the button for removal.
    void Close() override;
    CPoint GetPosition() const override { return UnpackPoint(m_position); }
    CGraphicalObject* GetVisual() const override { return m_object; }
    // x and y of the packed position become the 3D position's, z 0.
    void SetPosition(uint32_t packed) override;
    void Set3DPosition(float x, float y, float z);
    const std::array<float, 3>& Get3DPosition() const { return m_position3D; }
    int32_t GetShownState() const { return m_shownState; }
    CButtonTooltip& GetTooltip() { return m_tooltip; }
    const std::string& GetButtonText() const { return m_buttonText; }

private:
    void PlaceObject();

    CGraphics* m_graphics;
    CGraphicalObject* m_parent3D;
    uint32_t m_position;
    uint32_t m_tooltipPosition;
    std::array<float, 3> m_position3D;
    CGraphicalObject* m_object = nullptr;
    CObjectType* m_font = nullptr;
    std::string m_buttonText;
    CButtonTooltip m_tooltip;
    int32_t m_shownState = STATE_UP;
};

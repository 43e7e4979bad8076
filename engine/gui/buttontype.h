// The button type ("guiButtonType", and inside windows "multiSpriteButtonType"
// and "checkboxType"): the sprite type of the button's visual, its text and
// font, tooltips, sounds, shortcut, position, size, orientation, format and
// rotation. Unset values come from the parent button type at resolution;
// only the quad texture sprite and the two tooltip texts are in practice
// inherited (the position counts as always set). The type builds the button
// elements; each copies the type's values, except that standard buttons keep
// a pointer to the type for their sounds, shortcut and format.
#pragma once

#include "engine/gui/guitype.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBasicButton;
class CCheckbox;
class CGraphicalObject;
class CGuiButton;
class CHoverButton;
class CQuadButton;

class CGuiButtonType : public CGuiType
{
public:
    // Given to a tooltip type name, no tooltip is made.
    static constexpr const char* NO_TOOLTIP = "NOTOOLTIP";
    static constexpr const char* DEFAULT_TOOLTIP_TEXT = "Please add Text";
    static constexpr const char* DEFAULT_DELAYED_TOOLTIP_TEXT = "Please add Text To the delayTooltip";

    CGuiButtonType(CGraphics* graphics, CGuiManager* manager);

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Inheritance from the parents, then the orientation number.
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return m_parent; }
    std::string GetLuaClick() const override { return m_luaClick; }

    // Inheritance by keyword id: the position is always set, a string when
    // it is not empty; other ids are never set and hold no value.
    bool IsSet(int32_t keyId) const;
    std::string GetValue(int32_t keyId) const;
    void SetValue(int32_t keyId, const std::string& value);
    bool HasUnsetValue() const;

    // The tooltip texts localised for an element; empty for an empty key.
    std::string GetTooltipText() const;
    std::string GetDelayedTooltipText() const;

    // The elements; the draw parent null means the interface's root, the
    // anchor is the area the orientation is measured against.
    std::unique_ptr<CQuadButton> CreateQuadButton(CGraphics* graphics, CGuiManager* manager,
                                                  CGraphicalObject* drawParent, int32_t anchorWidth,
                                                  int32_t anchorHeight);
    std::unique_ptr<CGuiButton> CreateButton(CGraphics* graphics, CGuiManager* manager, CGraphicalObject* drawParent,
                                             int32_t anchorWidth, int32_t anchorHeight);
    std::unique_ptr<CCheckbox> CreateCheckbox(CGraphics* graphics, CGuiManager* manager, CGraphicalObject* drawParent,
                                              int32_t anchorWidth, int32_t anchorHeight);
    std::unique_ptr<CBasicButton> CreateBasicButton(CGraphics* graphics, CGuiManager* manager,
                                                    CGraphicalObject* drawParent);
    std::unique_ptr<CHoverButton> CreateHoverButton(CGraphics* graphics, CGuiManager* manager,
                                                    CGraphicalObject* drawParent);

    const std::string& GetQuadTextureSprite() const { return m_quadTextureSprite; }
    const std::string& GetTooltip() const { return m_tooltip; }
    const std::string& GetButtonText() const { return m_buttonText; }
    const std::string& GetButtonFont() const { return m_buttonFont; }
    const std::string& GetOverSound() const { return m_overSound; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetDownSound() const { return m_downSound; }
    const std::string& GetClickSound() const { return m_clickSound; }
    const std::string& GetShortcut() const { return m_shortcut; }
    const std::string& GetTooltipTextKey() const { return m_tooltipText; }
    const std::string& GetDelayedTooltipTextKey() const { return m_delayedTooltipText; }
    CPoint GetPosition() const { return m_position; }
    CPoint GetSize() const { return m_size; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFormat() const { return m_format; }
    float GetRotation() const { return m_rotation; }

private:
    std::string* FindString(int32_t keyId);

    CGuiManager* m_manager;
    std::vector<int32_t> m_inheritable;
    std::string m_upSprite;
    std::string m_downSprite;
    std::string m_buttonFont;
    std::string m_overSprite;
    std::string m_disabledSprite;
    std::string m_quadTextureSprite;
    std::string m_tooltip;
    std::string m_parent;
    std::string m_overSound;
    std::string m_clickSound;
    std::string m_downSound;
    std::string m_upSound;
    std::string m_luaClick;
    std::string m_shortcut;
    std::string m_buttonText;
    std::string m_tooltipText;
    std::string m_delayedTooltipText;
    CPoint m_position;
    std::string m_orientationName = "UPPER_LEFT";
    int32_t m_orientation = 0;
    CGraphics* m_graphics;
    CPoint m_size;
    int32_t m_format = 2;
    float m_rotation = 0.0f;
};

// A format keyword value: "left" 0, "right" 1, "centre" 2; any other leaves
// the format as it was.
void ReadFormat(CScriptReader& reader, int32_t& format);

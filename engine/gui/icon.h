// Icons: clickable pictures (portraits, flags, symbols) or models. The type
// ("iconType") names the sprite type, the position, orientation, frame,
// scale and rotation; the icon is a button whose visual is that sprite.
//
// A type read with "3dposition" (after any "position") names a 3D model
// ("buttonMesh" or "spriteType" names its object type): its icons are that
// model in the GUI manager's group of 3D objects, at the 3D position, scaled
// and turned about the upright axis by the rotation, found under the mouse
// through the 3D picking. ("3dposition" begins with a digit, so only the
// binary form of the script brings it.)
#pragma once

#include "engine/gui/guitype.h"
#include "engine/gui/widget.h"

#include <array>
#include <memory>
#include <string>

class CGraphics;

class CIconType : public CGuiType
{
public:
    CIconType(CGraphics* graphics, CGuiManager* manager);

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Resolve(CGuiTypeTable&) override {}
    std::string GetParentName() const override { return {}; }

    // A 2D icon at the type's position, placed by its orientation against
    // the anchor, showing the type's frame; for a 3D type, a 3D icon at the
    // type's 3D position.
    std::unique_ptr<class CIcon> CreateIcon(CGraphics* graphics, CGuiManager* manager, CGraphicalObject* drawParent,
                                            int32_t anchorWidth, int32_t anchorHeight);

    bool Is2D() const { return m_is2D; }
    CPoint GetPosition() const { return m_position; }
    const std::array<float, 3>& Get3DPosition() const { return m_position3D; }
    const std::string& GetSpriteName() const { return m_spriteName; }
    int32_t GetFrame() const { return m_frame; }
    int32_t GetOrientation() const { return m_orientation; }
    float GetScale() const { return m_scale; }
    float GetRotation() const { return m_rotation; }

private:
    std::string m_spriteName;
    std::array<float, 3> m_position3D{};
    CPoint m_position;
    // Without either key an icon is a 2D picture at (0, 0).
    bool m_is2D = true;
    float m_scale = 1.0f;
    int32_t m_orientation = 0;
    int32_t m_frame = 1;
    float m_rotation = 0.0f;
};

class CIcon : public CButton
{
public:
    // A 2D icon.
    CIcon(CIconType* type, CGraphics* graphics, CGuiManager* manager, CGraphicalObject* drawParent,
          const CPoint& position, int32_t orientation, int32_t anchorWidth, int32_t anchorHeight, float scale);
    // A 3D icon.
    CIcon(CIconType* type, CGraphics* graphics, CGuiManager* manager, const std::array<float, 3>& position,
          float scale, float rotation);
    ~CIcon() override;

    // The highlight: white under the mouse, the set colour elsewhere; a
    // disabled icon keeps its colour under the mouse too.
    void Update(CInputHandler* handler) override;
    void HandleMouseState(CInputHandler* handler) override;
    void UpdateVisual(CInputHandler*) override {}
    void Close() override;
    // Does nothing once hidden for good.
    void Show() override;
    void Hide() override;
    void SetSecondFrame(int16_t frame) override;
    int32_t GetSecondFrame() const override { return m_secondFrame; }
    // Shows frame state + 1.
    void SetState(int32_t state) override;
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;
    void SetColor(const CColor& colour) override;
    // Placement by the orientation against the anchor.
    void SetPosition(uint32_t packed) override;
    CGraphicalObject* GetVisual() const override { return m_visual; }
    // The visual's index, or the one stored when the visual keeps none.
    int32_t GetIndex() const override;
    void SetIndex(int32_t index) override;

    // A 3D icon's model at the position, unturned, then scaled and turned.
    void SetPosition3D(float x, float y, float z);
    bool Is3D() const { return m_3D; }
    const std::array<float, 3>& GetPosition3D() const { return m_position3D; }

    // A sprite type of that name becomes the visual (frames, scale and
    // position and its place in the drawing kept); an unknown name changes
    // nothing.
    void SetSprite(const std::string& spriteType);
    void SetScale(float scale);
    float GetScale() const { return m_scale; }
    void HideForGood();
    CPoint GetPosition() const override { return m_position; }
    CPoint GetVisualSize() const;

private:
    void PlaceVisual();
    void ReleaseVisual();

    CGraphics* m_graphics;
    CGraphicalObject* m_visual = nullptr;
    CGraphicalObject* m_drawParent;
    CPoint m_position;
    int32_t m_orientation;
    int32_t m_anchorWidth;
    int32_t m_anchorHeight;
    float m_scale;
    int16_t m_secondFrame = 1;
    CColor m_highlight;
    bool m_highlighting = false;
    bool m_hiddenForGood = false;
    int32_t m_index = -1;
    bool m_3D = false;
    std::array<float, 3> m_position3D{};
    float m_rotation = 0.0f;
};

// The button elements a button type builds besides the quad button:
//
// - CGuiButton, the standard button: a sprite of four frames, a text in a
//   font over it (rendered into a text sprite when the sprite type is a text
//   sprite type), or a text alone; placed by its orientation against its
//   anchor area; plays its over, up, down and click sounds; shows its
//   tooltip after 0.5 s under the mouse and the delayed one after 2 s; its
//   shortcut key clicks it.
// - CBasicButton: a sprite button with a tooltip and nothing else.
//
// Frames: 1 up, 2 down, 3 over, 4 disabled.
#pragma once

#include "engine/gui/widget.h"

#include <memory>
#include <string>
#include <vector>

class CButtonTooltip;
class CGraphics;
class CGuiButtonType;
class CGuiText;

class CGuiButton : public CButton
{
public:
    // What the type hands a new button.
    struct SArguments
    {
        std::string spriteType;
        CPoint position;
        std::string tooltipType;
        std::string tooltipText;
        std::string delayedTooltipText;
        CGraphicalObject* drawParent = nullptr;
        std::string text;
        std::string font;
        int32_t orientation = 0;
        int32_t anchorWidth = 0;
        int32_t anchorHeight = 0;
        CPoint size;
        float rotation = 0.0f;
    };

    // A box of this size holds a text-only button's text when the type
    // gives no size.
    static constexpr int32_t DEFAULT_TEXT_BOX_SIZE = 200;

    CGuiButton(CGuiButtonType* type, CGraphics* graphics, CGuiManager* manager, const SArguments& arguments);
    ~CGuiButton() override;

    void Close() override;
    void Show() override;
    void Hide() override;
    // The tooltip is drawn above whatever came to the front with the button.
    void BringChildrenToFront() override;
    CPoint GetPosition() const override { return m_position; }
    void SetSecondFrame(int16_t frame) override;
    int32_t GetSecondFrame() const override;
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;
    void AddToScreen() override;
    void RemoveFromScreen() override;
    int32_t GetIndex() const override;
    void SetBlocking(bool blocking) override;
    // Placement by the orientation against the anchor.
    void SetPosition(uint32_t packed) override;
    // A null font is the button's own.
    void SetText(const std::string& text, const std::string* font) override;
    const std::string& GetText() const override { return m_text; }
    void SetIndex(int32_t index) override;
    CGraphicalObject* GetVisual() const override { return m_visual; }
    void PlayClickSound() override;
    void UpdateVisual(CInputHandler* handler) override;

    virtual void OnUp();
    virtual void OnDown();
    virtual void OnOver(CInputHandler* handler);
    virtual void OnDisabled();

    // A sprite type of that name replaces the visual in its place among its
    // siblings; an unknown name changes nothing.
    void SetSprite(const std::string& spriteType);
    void SetVisualSize(uint32_t packed);
    void SetHomePosition(const CPoint& position) { m_homePosition = position; }
    CPoint GetHomePosition() const { return m_homePosition; }
    const std::string& GetFontName() const { return m_fontName; }
    CButtonTooltip& GetTooltip() const { return *m_tooltip; }
    CGraphics* GetGraphics() const { return m_graphics; }
    // Where the visual is placed in its draw parent: the position moved by
    // the orientation against the anchor.
    CPoint GetPlacedPosition() const;
    // The sound ids; -1 for none.
    int32_t GetOverSound() const { return m_overSound; }
    int32_t GetClickSound() const { return m_clickSound; }

private:
    void BuildVisual(const std::string& spriteType);
    bool IsTextSpriteType(const std::string& spriteType) const;
    CGraphicalObject* CreateTextSprite(const std::string& spriteType);
    void SetFrame(int16_t frame);
    void PlaySound(int32_t id) const;

    CGraphics* m_graphics;
    CPoint m_position;
    CPoint m_homePosition;
    CGraphicalObject* m_visual = nullptr;
    // The text over a sprite, a child of the sprite.
    CGuiText* m_label = nullptr;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    std::string m_spriteType;
    std::string m_text;
    std::string m_fontName;
    CGraphicalObject* m_drawParent;
    int32_t m_orientation;
    int32_t m_anchorWidth;
    int32_t m_anchorHeight;
    int32_t m_overSound = -1;
    int32_t m_downSound = -1;
    int32_t m_upSound = -1;
    int32_t m_clickSound = -1;
    int16_t m_frame = 1;
    int16_t m_secondFrame = 1;
    CPoint m_size;
    CGuiButtonType* m_buttonType;
    int32_t m_index = -1;
    float m_rotation;
};

class CBasicButton : public CButton
{
public:
    CBasicButton(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                 const CPoint& position, const std::string& tooltipType, const std::string& tooltipText,
                 const std::string& delayedTooltipText, CGraphicalObject* drawParent);
    ~CBasicButton() override;

    void Close() override;
    void Show() override;
    void Hide() override;
    // The tooltip is drawn above whatever came to the front with the button.
    void BringChildrenToFront() override;
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;
    void AddToScreen() override;
    void RemoveFromScreen() override;
    // Moves the visual there and the tooltip to the position plus (30, 10).
    void SetPosition(uint32_t packed) override;
    CGraphicalObject* GetVisual() const override { return m_visual; }
    void UpdateVisual(CInputHandler* handler) override;

    void SetVisualSize(uint32_t packed);
    void SetHomePosition(const CPoint& position) { m_homePosition = position; }
    CButtonTooltip& GetTooltip() const { return *m_tooltip; }

private:
    CGraphics* m_graphics;
    CPoint m_position;
    CPoint m_homePosition;
    CGraphicalObject* m_visual = nullptr;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    CGraphicalObject* m_drawParent;
};

// A standard button that carries a grid of further sprites over its own
// (a list of unit pictures, say), each showing the button's frame.
class CMultiSpriteButton : public CGuiButton
{
public:
    using CGuiButton::CGuiButton;
    ~CMultiSpriteButton() override;

    // The sprites of the types named in the list (separated by ";"), as
    // children of the button's visual: from its upper-left corner down the
    // first column, then the next columns, spread over the visual's width.
    // A sprite type of no size is left out. A sprite taller than the visual
    // makes one row.
    void SetSprites(const std::string& names);
    // The set-up's property "sprites" names the sprites (SetSprites).
    void ApplyProperties(CPropertyList& properties) override;
    const std::vector<CGraphicalObject*>& GetSprites() const { return m_sprites; }

    void OnUp() override;
    void OnDown() override;
    void OnOver(CInputHandler* handler) override;
    void OnDisabled() override;

private:
    void SetSpriteFrames(int16_t frame);

    std::vector<CGraphicalObject*> m_sprites;
};

// The hover button: a sprite that stays on its first frame under the mouse,
// shows its tooltip there and keeps the mouse position; held down it tells
// its listeners every frame (states: the button's, and 4 held). It follows
// the mouse's buttons by polling (HandleMouseState).
class CHoverButton : public CButton
{
public:
    static constexpr int32_t STATE_HELD = 4;

    CHoverButton(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
                 const CPoint& position, const std::string& tooltipType, const std::string& tooltipText,
                 const std::string& delayedTooltipText, CGraphicalObject* drawParent);
    ~CHoverButton() override;

    void Close() override;
    void Show() override;
    void Hide() override;
    // The tooltip is drawn above whatever came to the front with the button.
    void BringChildrenToFront() override;
    bool IsMarked() const override { return m_marked; }
    void SetPosition(uint32_t packed) override;
    CGraphicalObject* GetVisual() const override { return m_visual; }
    void HandleMouseState(CInputHandler* handler) override;
    void UpdateVisual(CInputHandler* handler) override;

    // The size given to the visual, as it was given.
    void SetVisualSize(uint32_t packed);
    CPoint GetVisualSize() const { return m_visualSize; }
    void SetMarked(bool marked, void* data)
    {
        m_marked = marked;
        m_markData = data;
    }
    void* GetMarkData() const { return m_markData; }
    CPoint GetMousePosition() const { return m_mouse; }
    CButtonTooltip& GetTooltip() const { return *m_tooltip; }

private:
    CGraphicalObject* m_visual = nullptr;
    CGraphics* m_graphics;
    CPoint m_position;
    CPoint m_mouse;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    bool m_marked = false;
    void* m_markData = nullptr;
    CPoint m_visualSize;
};

// The frame of a button state: 1 up, 2 down, 3 over, 4 disabled.
int16_t FrameOfState(int32_t state);

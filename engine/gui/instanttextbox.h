// The instant text box: the light text widget of the views, the ledger and the
// outliner, which set its text every time they refresh. Its visual is an
// instant text (CInstantText), a text drawn in a font straight from the text
// each frame, inside a box, aligned by a format and placed by an orientation
// against an anchor area; nothing is rendered into a texture and no text is
// compared with the last. Made from an "instantTextBoxType".
//
// Main thread only.
#pragma once

#include "engine/graphics/textelement.h"
#include "engine/gui/guitype.h"
#include "engine/gui/widget.h"

#include <memory>
#include <string>

class CFont;
class CGraphics;

class CInstantText : public CTextElement
{
public:
    // A box of 0 becomes DEFAULT_BOX_SIZE (after the first text was fitted
    // into the box as given).
    static constexpr int32_t DEFAULT_BOX_SIZE = 200;

    struct SArguments
    {
        std::string font;
        CPoint position;
        int32_t boxWidth = 0;
        int32_t boxHeight = 0;
        std::string text;
        CPoint border;
        // 0 left, 1 right, 2 centred.
        int32_t format = 0;
        int32_t orientation = 0;
        int32_t anchorWidth = 0;
        int32_t anchorHeight = 0;
        // Every new text is cut to the box by the font.
        bool fit = false;
        // Hit tests never hit.
        bool alwaysTransparent = false;
    };

    CInstantText(CGraphics& graphics, const SArguments& arguments);

    // With the fit flag, a text that is not empty is cut to the box.
    bool SetText(const std::string& text) override;
    // A font given replaces the font; the format is kept; then SetText.
    void SetFormattedText(CGraphics& graphics, const std::string& text, const std::string& font,
                          int32_t format) override;
    void SetBoxWidth(int32_t width);
    void SetBoxHeight(int32_t height);
    int32_t GetBoxWidth() const { return m_boxWidth; }
    int32_t GetBoxHeight() const { return m_boxHeight; }
    int32_t GetFormat() const { return m_format; }
    CFont* GetFont() const { return m_font; }
    // The offset from the anchor of the orientation; the object lies at
    // that anchor of its parent.
    void SetPosition(const CPoint& position) override;
    CPoint GetOffset() const { return m_offset; }

    // What the font measures for the text in the box, at least the box.
    SObjectSize GetSize() const override;
    // Strictly inside the box at the screen position; never when always
    // transparent.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;

private:
    std::string Fitted(const std::string& text) const;

    CGraphics& m_graphics;
    CPoint m_offset;
    int32_t m_borderX;
    int32_t m_borderY;
    int32_t m_boxWidth;
    int32_t m_boxHeight;
    int32_t m_orientation;
    int32_t m_format;
    int32_t m_anchorWidth;
    int32_t m_anchorHeight;
    bool m_fit;
    CFont* m_font = nullptr;
    bool m_alwaysTransparent;
};

class CInstantTextBox : public CWidget
{
public:
    // The draw list may be null: the interface's root.
    CInstantTextBox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, CGraphicalObject* drawList,
                    const CInstantText::SArguments& arguments);
    ~CInstantTextBox() override;

    // Formats the text at once, even when it is the text shown already.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    const std::string& GetFontName() const { return m_fontName; }
    void SetColor(const CColor& colour) override;
    const CColor& GetColor() const { return m_colour; }
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetFormat() const { return m_format; }
    void SetPosition(const CPoint& position);
    // Takes the text out of its draw list.
    virtual void Detach();
    void AddToDefaultList();
    CPoint GetSize() const;
    CInstantText* GetVisual() const { return m_visual.get(); }

    bool LetsMouseThrough() const override { return true; }
    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Show() override;
    void Hide() override;
    void Close() override;
    CPoint GetPosition() const override { return m_position; }
    // The text's screen position; a right-aligned box reports its right
    // edge.
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;

private:
    CGraphics* m_graphics;
    std::string m_fontName;
    int32_t m_width;
    int32_t m_height;
    std::unique_ptr<CInstantText> m_visual;
    CColor m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_text;
    int32_t m_format;
};

// The type of "instantTextBoxType": font, text (localised when read), box,
// position, border, alignment (left unless "format" says otherwise), anchor
// orientation and the fit and transparency flags. "textureFile" is read and
// has no effect.
class CInstantTextBoxType : public CGuiType
{
public:
    CInstantTextBoxType(CGraphics* graphics, CGuiManager* manager);

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The orientation from its text.
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return {}; }

    // An instant text box placed in an anchor area of the size, under the
    // draw parent (the interface's root for null).
    std::unique_ptr<CInstantTextBox> CreateInstantTextBox(CGuiManager* manager, CGraphicalObject* drawParent,
                                                          int32_t anchorWidth, int32_t anchorHeight);

    const std::string& GetFont() const { return m_font; }
    const std::string& GetText() const { return m_text; }
    CPoint GetMaxSize() const { return {m_maxWidth, m_maxHeight}; }
    CPoint GetPosition() const { return m_position; }
    CPoint GetBorderSize() const { return m_borderSize; }
    bool IsFixedSize() const { return m_fixedSize; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFormat() const { return m_format; }
    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }

private:
    CGraphics* m_graphics;
    CGuiManager* m_manager;
    std::string m_font;
    std::string m_text;
    uint16_t m_maxWidth = 0;
    uint16_t m_maxHeight = 0;
    CPoint m_position;
    CPoint m_borderSize;
    bool m_fixedSize = false;
    int32_t m_orientation = 0;
    std::string m_orientationText;
    int32_t m_format = 0;
    bool m_alwaysTransparent = false;
};

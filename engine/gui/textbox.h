// The text box: a text in a font, placed against its anchor area by one of
// seven orientations; window titles, labels and the tooltips of buttons. Its
// visual is a text sprite of the graphics engine, whose type and background
// are the box's texture file (the type is made on demand); it renders the
// text into its own texture, again only when the text changes. The text is
// rendered in the box's text colour, the font's at first.
//
// Text blocks given with the box are drawn with it, each in its own box at
// its offset from the box's upper-left corner, in its font (the box's when
// its own is no bitmap font) and alignment; the text sprite draws the main
// text, the blocks are texts of their own that follow the sprite wherever
// it is drawn.
#pragma once

#include "engine/gui/guitype.h"
#include "engine/gui/widget.h"

#include <memory>
#include <string>
#include <vector>

class CFont;
class CGraphics;
class CGuiText;
class CTextFormat;

class CTextBox : public CWidget
{
public:
    struct SArguments
    {
        std::string textureFile;
        std::string font;
        std::string text;
        int32_t maxWidth = 0;
        int32_t maxHeight = 0;
        int32_t borderX = 0;
        int32_t borderY = 0;
        int32_t format = 0;
        bool fixedSize = false;
        int32_t orientation = 0;
        int32_t anchorWidth = 0;
        int32_t anchorHeight = 0;
        CPoint position;
        // The type's text blocks; the type owns them.
        std::vector<const CTextFormat*> textBlocks;
    };

    CTextBox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const SArguments& arguments);
    ~CTextBox() override;

    // Answers 0 and changes nothing for the text shown already; otherwise
    // renders the new text and answers 1.
    int32_t SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    // A new text laid out with the alignment given for it (the box keeps
    // its own for later texts); with `wrapOnly` its height is not limited.
    void SetTextWithFormat(const std::string& text, int32_t format, bool wrapOnly);
    // A tooltip's text: wrapped at the box's maximum width less three
    // borders, the box as wide as its widest line and as high as its lines
    // (each border added), at most its maximum height (a longer text is cut
    // to fit, ending in " ..."); a box of fixed size keeps its maximum size.
    // Answers 0 for the text shown already.
    int32_t SetTooltipText(const std::string& text);
    // The room a tooltip keeps between its text and each side border, so
    // that no glyph touches the frame.
    static constexpr int32_t TOOLTIP_PADDING_X = 3;
    // The corner sizes of a textured box.
    void SetBorders(int16_t width, int16_t height, int16_t width2, int16_t height2);
    // The colour the text is rendered in from now on (the text shown is
    // rendered again); the font's colour at first.
    void SetTextColour(const CColor& colour);
    const CColor& GetTextColour() const { return m_textColour; }
    // Takes the box out of the picking, leaving it drawn.
    void Unregister();
    // Placement by the orientation (see the .cpp).
    void SetPosition(uint32_t packed);
    CPoint GetSize() const;
    uint16_t GetMaxWidth() const { return m_maxWidth; }
    CPoint GetBorderSize() const { return {m_borderX, m_borderY}; }
    CPoint GetBasePosition() const { return m_basePosition; }
    const std::string& GetFontName() const { return m_fontName; }
    const std::vector<const CTextFormat*>& GetTextBlocks() const { return m_textBlocks; }
    virtual void ShowTooltipBox();
    void HideTooltipBox();
    bool IsTooltipShown() const { return m_tooltipShown; }
    CGraphicalObject* GetVisual() const { return m_visual; }
    const std::string& GetSpriteTypeName() const { return m_spriteTypeName; }

    bool LetsMouseThrough() const override { return true; }
    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Close() override;
    void Show() override;
    void Hide() override;
    CPoint GetPosition() const override { return m_position; }
    CPoint GetScreenPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;
    void AddToScreen() override;
    void RemoveFromScreen() override;
    void BringVisualToTop() override;

private:
    // Renders the text in the text colour with the alignment and the height
    // given.
    void Render(const std::string& text, int32_t format, int32_t height);
    // The tooltip layout of the text shown; a hidden box lays it out when it
    // is shown.
    void FitTooltip();
    // A shown tooltip higher than the maximum height is laid out again in a
    // box of that height, its text cut to fit.
    void LimitTooltipHeight();
    // The texts of the text blocks, made once.
    void BuildBlockTexts();
    // Links the block texts into the visual's sibling chain right after it
    // (out of every chain while the visual is in none).
    void KeepBlocksWithVisual();
    void PlaceBlockTexts(const CPoint& placed);
    void ShowBlockTexts(bool shown);

    CGraphics* m_graphics;
    // Made and owned by the graphics engine.
    CGraphicalObject* m_visual = nullptr;
    CGraphicalObject* m_drawList = nullptr;
    std::string m_spriteTypeName;
    std::string m_fontName;
    uint16_t m_maxWidth;
    uint16_t m_maxHeight;
    int32_t m_borderX;
    int32_t m_borderY;
    CPoint m_basePosition;
    CPoint m_position;
    bool m_tooltipShown = false;
    // The text is laid out as a tooltip (SetTooltipText).
    bool m_fitted = false;
    int32_t m_format;
    bool m_fixedSize;
    int32_t m_orientation;
    int32_t m_anchorWidth;
    int32_t m_anchorHeight;
    std::string m_text;
    CColor m_textColour;
    CFont* m_font = nullptr;
    std::vector<const CTextFormat*> m_textBlocks;
    // One per text block, in order; owned by the box.
    std::vector<std::unique_ptr<CGuiText>> m_blockTexts;
};

// The type of "textBoxType": font, text (localised when read), box, border,
// alignment, anchor and any number of text blocks. A text block whose own
// reading records an error is dropped with a log line; errors elsewhere in
// the file do not touch it.
class CTextBoxType : public CGuiType
{
public:
    CTextBoxType(CGraphics* graphics, CGuiManager* manager);
    ~CTextBoxType() override;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The orientation from its text.
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return {}; }

    // A text box placed in an area of the size (the window's, or the
    // screen's for a top-level box), under the draw parent.
    std::unique_ptr<CTextBox> CreateTextBox(CGraphics* graphics, CGuiManager* manager, CGraphicalObject* parent,
                                            int32_t areaWidth, int32_t areaHeight);

    const std::string& GetFont() const { return m_font; }
    const std::string& GetText() const { return m_text; }
    CPoint GetPosition() const { return m_position; }
    int32_t GetFormat() const { return m_format; }
    int32_t GetOrientation() const { return m_orientation; }
    bool IsFixedSize() const { return m_fixedSize; }
    CPoint GetMaxSize() const { return {m_maxWidth, m_maxHeight}; }
    CPoint GetBorderSize() const { return m_borderSize; }
    const std::vector<std::unique_ptr<CTextFormat>>& GetTextBlocks() const { return m_textBlocks; }

private:
    CPoint m_borderSize;
    std::string m_textureFile;
    std::string m_font;
    std::string m_text;
    int32_t m_maxWidth = 0;
    int32_t m_maxHeight = 0;
    CGraphics* m_graphics;
    CPoint m_position;
    bool m_fixedSize = false;
    int32_t m_orientation = 0;
    std::string m_orientationText;
    int32_t m_format = 0;
    std::vector<std::unique_ptr<CTextFormat>> m_textBlocks;
    CGuiManager* m_manager;
};

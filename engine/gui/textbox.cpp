/*
 * Shows a text in a sprite made by the graphics, with optional extra texts of their own font and
 * colour, and reads the script type such boxes are built from. The type gathers its values token
 * by token, works out the orientation in Resolve() and passes everything to a new box in
 * CreateTextBox(). A box is rendered either plainly, up to its maximum size, or fitted as a
 * tooltip, and m_fitted records which, so that later changes repeat the right layout. The extra
 * texts are separate objects: whatever moves, shows or relinks the sprite has to do the same for
 * them.
 */
#include "engine/gui/textbox.h"

#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/textformat.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitext.h"
#include "engine/gui/quadbutton.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>

// The maximum sizes are kept in 16 bits, so they range from 0 to 65535. The sprite may turn out
// null, which leaves a box that keeps its text but draws nothing.
CTextBox::CTextBox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const SArguments& arguments)
    : CWidget(type, manager), m_graphics(graphics), m_spriteTypeName(arguments.textureFile),
      m_fontName(arguments.font), m_maxWidth(static_cast<uint16_t>(arguments.maxWidth)),
      m_maxHeight(static_cast<uint16_t>(arguments.maxHeight)), m_borderX(arguments.borderX),
      m_borderY(arguments.borderY), m_basePosition(arguments.position), m_format(arguments.format),
      m_fixedSize(arguments.fixedSize), m_orientation(arguments.orientation), m_anchorWidth(arguments.anchorWidth),
      m_anchorHeight(arguments.anchorHeight), m_text(arguments.text), m_textBlocks(arguments.textBlocks)
{
    m_visual = graphics->CreateTextObject(m_spriteTypeName, m_text, m_fontName, m_spriteTypeName, m_maxWidth,
                                          m_maxHeight, m_borderX, m_borderY, &graphics->GetGuiTree(), m_format,
                                          m_fixedSize);
    if (m_visual != nullptr)
        graphics->AddGuiListener(m_visual, this);
    BuildBlockTexts();
    // Has to follow BuildBlockTexts(), since it places the block texts together with the sprite.
    SetPosition(PackPoint(arguments.position.x, arguments.position.y));
    // Kept for its colour only: the sprite is given the font by name. Without such a font the box
    // renders without setting a colour.
    m_font = dynamic_cast<CFont*>(graphics->FindObjectType(m_fontName));
    if (m_font != nullptr)
        m_textColour = m_font->GetColor();
}

CTextBox::~CTextBox()
{
    // The block texts are linked behind the visual, so they go before it is released.
    m_blockTexts.clear();
    if (m_visual == nullptr)
        return;
    m_graphics->RemoveGuiListener(m_visual, this);
    m_graphics->ReleaseObject(m_visual, false);
}

void CTextBox::BuildBlockTexts()
{
    if (m_visual == nullptr)
        return;
    // A block's own font counts only if it names a bitmap font; otherwise the box's font is used.
    // The size is fixed only if both sides are given: 100 x 20 is fixed, 100 x 0 is not.
    for (const CTextFormat* block : m_textBlocks) {
        if (block == nullptr)
            continue;
        const bool ownFont = dynamic_cast<CBitmapFont*>(m_graphics->FindObjectType(block->font)) != nullptr;
        auto text = std::make_unique<CGuiText>(*m_graphics, ownFont ? block->font : m_fontName);
        text->SetTextAndFont(block->text, ownFont ? block->font : m_fontName, "", block->sizeX, block->sizeY, 0, 0,
                             block->format, block->sizeX > 0 && block->sizeY > 0);
        // A colour equal to the default is taken as none given, and the text keeps the look of its
        // font.
        if (!(block->color == CColor()))
            text->SetColor(block->color, true);
        m_blockTexts.push_back(std::move(text));
    }
    KeepBlocksWithVisual();
}

// Links the block texts directly behind the visual so that they are drawn with it, or takes them
// out of their list if the visual is in none. It has to run after every relinking of the visual,
// or the texts would stay behind in the old place.
void CTextBox::KeepBlocksWithVisual()
{
    CGraphicalObject* previous = m_visual;
    const bool linked = m_visual != nullptr && m_visual->GetPrevious() != nullptr;
    for (const std::unique_ptr<CGuiText>& text : m_blockTexts) {
        text->Detach();
        if (!linked)
            continue;
        text->InsertAfter(previous);
        // Moving on to the text just linked keeps the blocks in order; inserting each behind the
        // visual would reverse them.
        previous = text.get();
    }
}

void CTextBox::PlaceBlockTexts(const CPoint& placed)
{
    // The texts were made for the blocks in order, none for a missing one.
    size_t next = 0;
    // With the blocks A, missing, B there are two texts, and B takes the second: the text index
    // advances only for a block that has one. A block at (8, 4) in a box placed at (100, 50) goes
    // to (108, 54).
    for (const CTextFormat* block : m_textBlocks) {
        if (block == nullptr || next >= m_blockTexts.size())
            continue;
        m_blockTexts[next++]->SetPosition({placed.x + block->positionX, placed.y + block->positionY});
    }
}

void CTextBox::ShowBlockTexts(bool shown)
{
    for (const std::unique_ptr<CGuiText>& text : m_blockTexts) {
        if (shown)
            text->Show();
        else
            text->Hide();
    }
}

// The font is shared, so the box's colour is pushed for this one rendering and popped straight
// after. The two calls must stay paired.
void CTextBox::Render(const std::string& text, int32_t format, int32_t height)
{
    if (m_visual == nullptr)
        return;
    if (m_font != nullptr)
        m_font->PushColor(m_textColour);
    m_visual->SetTextAndFont(text, m_fontName, m_spriteTypeName, m_maxWidth, height, m_borderX, m_borderY, format,
                             m_fixedSize);
    if (m_font != nullptr)
        m_font->PopColor();
}

int32_t CTextBox::SetText(const std::string& text)
{
    // The same text is still rendered again if it was last fitted as a tooltip, because the layout
    // differs.
    if (text == m_text && !m_fitted)
        return 0;
    m_text = text;
    m_fitted = false;
    Render(m_text, m_format, m_maxHeight);
    return 1;
}

int32_t CTextBox::SetTooltipText(const std::string& text)
{
    // A box of fixed size keeps its maximum size instead of fitting its text.
    if (m_fixedSize)
        return SetText(text);
    if (text == m_text && m_fitted)
        return 0;
    m_text = text;
    m_fitted = true;
    FitTooltip();
    return 1;
}

void CTextBox::FitTooltip()
{
    if (m_visual == nullptr)
        return;
    // Three borders: the frame's two and a margin for the last glyph.
    const int32_t wrap = std::max(m_maxWidth - 3 * m_borderX, 1);
    if (m_font != nullptr)
        m_font->PushColor(m_textColour);
    m_visual->SetTextAndFont(m_text, m_fontName, m_spriteTypeName, wrap, 0, m_borderX + TOOLTIP_PADDING_X, m_borderY,
                             m_format, false);
    if (m_font != nullptr)
        m_font->PopColor();
    LimitTooltipHeight();
}

// Lays the tooltip out a second time, at a fixed maximum height, if the fitted one came out too
// tall. With a maximum of 60, a height of 60 stays and 61 is cut to 60; a maximum of 0 means no
// limit.
void CTextBox::LimitTooltipHeight()
{
    // A hidden sprite lays its text out when it is shown: the size is known
    // only then.
    if (m_visual == nullptr || !m_visual->IsShown() || m_maxHeight == 0 || GetSize().y <= m_maxHeight)
        return;
    const int32_t wrap = std::max(m_maxWidth - 3 * m_borderX, 1);
    if (m_font != nullptr)
        m_font->PushColor(m_textColour);
    m_visual->SetTextAndFont(m_text, m_fontName, m_spriteTypeName, wrap, m_maxHeight, m_borderX + TOOLTIP_PADDING_X,
                             m_borderY, m_format, true);
    if (m_font != nullptr)
        m_font->PopColor();
}

// The orientations as ApplyOrientation places them, except that a centred
// box with centred text is placed so that its maximum width is centred on
// the anchor.
void CTextBox::SetPosition(uint32_t packed)
{
    // Kept as given, before orientation and centring, so the place on the screen can differ from
    // it.
    m_position = UnpackPoint(packed);
    CPoint placed = ApplyOrientation(m_orientation, m_position, m_anchorWidth, m_anchorHeight);
    // With an anchor point at x = 500 and a maximum width of 200 the box starts at 400. The text's
    // real width plays no part.
    if (m_orientation == 4 && m_format == 2)
        placed.x -= m_maxWidth / 2;
    if (m_visual != nullptr)
        m_visual->SetPosition(placed);
    PlaceBlockTexts(placed);
}

// The format serves this rendering only: m_format is left alone, and a later change of colour
// renders with it. With wrapOnly the height is passed as 0 in place of the maximum. An unchanged
// text returns early, whatever the format.
void CTextBox::SetTextWithFormat(const std::string& text, int32_t format, bool wrapOnly)
{
    if (text == m_text && !m_fitted)
        return;
    m_text = text;
    m_fitted = false;
    Render(m_text, format, wrapOnly ? 0 : m_maxHeight);
}

void CTextBox::SetBorders(int16_t width, int16_t height, int16_t width2, int16_t height2)
{
    if (m_visual == nullptr)
        return;
    m_visual->SetCornerSize(width, height);
    m_visual->SetCornerSize2(width2, height2);
}

void CTextBox::SetTextColour(const CColor& colour)
{
    m_textColour = colour;
    // The colour is part of the rendered text, so it has to be rendered again, in whichever of the
    // two layouts is in use.
    if (m_fitted)
        FitTooltip();
    else
        Render(m_text, m_format, m_maxHeight);
}

void CTextBox::Unregister()
{
    if (m_visual != nullptr)
        m_graphics->RemoveGuiListener(m_visual, this);
}

CPoint CTextBox::GetSize() const
{
    if (m_visual == nullptr)
        return {};
    const SObjectSize size = m_visual->GetSize();
    return {size.width, size.height};
}

void CTextBox::ShowTooltipBox()
{
    if (m_tooltipShown)
        return;
    if (m_visual != nullptr)
        m_visual->Show();
    // Must follow Show(): before that the sprite has no size to compare with the maximum.
    if (m_fitted)
        LimitTooltipHeight();
    ShowBlockTexts(true);
    m_tooltipShown = true;
}

void CTextBox::HideTooltipBox()
{
    if (!m_tooltipShown)
        return;
    if (m_visual != nullptr)
        m_visual->Hide();
    ShowBlockTexts(false);
    m_tooltipShown = false;
}

void CTextBox::Close()
{
    if (m_visual != nullptr) {
        // Detached first, so that KeepBlocksWithVisual() finds the visual in no list and takes the
        // block texts out as well. The visual itself is released only in the destructor.
        m_visual->Detach();
        m_visual->Hide();
    }
    KeepBlocksWithVisual();
    ShowBlockTexts(false);
    MarkClosed();
}

void CTextBox::Show()
{
    m_shown = true;
    if (m_visual != nullptr)
        m_visual->Show();
    if (m_fitted)
        LimitTooltipHeight();
    ShowBlockTexts(true);
}

void CTextBox::Hide()
{
    m_shown = false;
    if (m_visual != nullptr)
        m_visual->Hide();
    ShowBlockTexts(false);
}

CPoint CTextBox::GetScreenPosition() const
{
    return TruncatedScreenPosition(m_visual);
}

void CTextBox::SetDrawParent(CGraphicalObject* parent)
{
    // Remembered for AddToScreen() and RemoveFromScreen(), which put the visual back in relation
    // to it.
    m_drawList = parent;
    ReattachVisual(*m_graphics, m_visual, parent);
    KeepBlocksWithVisual();
}

// Changes two orders that have to agree: the drawing list, and the manager's own list of widgets.
// RemoveFromScreen() is its counterpart for both.
void CTextBox::AddToScreen()
{
    m_graphics->MoveObjectToList(m_visual, m_drawList);
    KeepBlocksWithVisual();
    m_manager->BringToFront(this);
}

void CTextBox::RemoveFromScreen()
{
    m_graphics->InsertObjectBefore(m_visual, m_drawList);
    KeepBlocksWithVisual();
    m_manager->SendToBack(this);
}

// Moves the drawing alone: m_drawList and the manager's order stay, so a later AddToScreen()
// returns the visual to its own list.
void CTextBox::BringVisualToTop()
{
    m_graphics->MoveObjectToGuiTree(m_visual);
    KeepBlocksWithVisual();
}

// CTextBoxType ---------------------------------------------------------------------

CTextBoxType::CTextBoxType(CGraphics* graphics, CGuiManager* manager) : m_graphics(graphics), m_manager(manager) {}

CTextBoxType::~CTextBoxType() = default;

void CTextBoxType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_POSITION:
        reader.ReadPoint(m_position);
        break;
    case KEYWORD_BORDERSIZE:
        reader.ReadPoint(m_borderSize);
        break;
    case KEYWORD_FONT:
        reader.ReadString(m_font);
        break;
    case KEYWORD_TEXTUREFILE:
        reader.ReadString(m_textureFile);
        break;
    case KEYWORD_TEXT:
        reader.ReadString(m_text);
        // Translated while reading, so the boxes made from this type receive the finished text.
        if (!m_text.empty())
            m_text = LocaliseGuiText(m_manager, m_text, "textboxtype", __LINE__);
        break;
    case KEYWORD_MAXWIDTH:
        reader.ReadInt(m_maxWidth);
        break;
    case KEYWORD_MAXHEIGHT:
        reader.ReadInt(m_maxHeight);
        break;
    case KEYWORD_FIXEDSIZE:
        reader.ReadBool(m_fixedSize);
        break;
    case KEYWORD_FORMAT:
        ReadFormat(reader, m_format);
        break;
    case KEYWORD_ORIENTATION:
        reader.ReadString(m_orientationText);
        break;
    case KEYWORD_TEXTBLOCK: {
        // Judged by the errors of its own block only: what the reader holds
        // from before is logged first, as the enclosing block would.
        if (!reader.HasNoErrors()) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Error: \"" << reader.GetErrors() << "\" in file: \""
                                           << reader.GetFileName() << "\".\n";
            reader.ClearErrors();
        }
        auto block = std::make_unique<CTextFormat>();
        // A block that fails to read is dropped and logged, so the list holds only complete blocks
        // and the rest of the type is still read.
        if (block->ReadFrom(reader))
            m_textBlocks.push_back(std::move(block));
        else
            TARN_LOG(LOG_KERNEL_DEBUG) << "Error reading textblock in file " << reader.GetFileName() << "\n";
        break;
    }
    default:
        CGuiType::HandleToken(reader, keyId);
        break;
    }
}

// Turns the orientation's name into its number, which boxes are built with; it has to run before
// CreateTextBox().
void CTextBoxType::Resolve(CGuiTypeTable&)
{
    m_orientation = ParseOrientation(m_orientationText);
}

std::unique_ptr<CTextBox> CTextBoxType::CreateTextBox(CGraphics* graphics, CGuiManager* manager,
                                                      CGraphicalObject* parent, int32_t areaWidth,
                                                      int32_t areaHeight)
{
    CTextBox::SArguments arguments;
    arguments.textureFile = m_textureFile;
    arguments.font = m_font;
    arguments.text = m_text;
    arguments.maxWidth = m_maxWidth;
    arguments.maxHeight = m_maxHeight;
    arguments.borderX = m_borderSize.x;
    arguments.borderY = m_borderSize.y;
    arguments.format = m_format;
    arguments.fixedSize = m_fixedSize;
    arguments.orientation = m_orientation;
    arguments.anchorWidth = areaWidth;
    arguments.anchorHeight = areaHeight;
    arguments.position = m_position;
    // The box receives plain pointers to blocks that this type owns and reads them again whenever
    // it is moved, so the type has to outlive its boxes.
    for (const std::unique_ptr<CTextFormat>& block : m_textBlocks)
        arguments.textBlocks.push_back(block.get());
    auto box = std::make_unique<CTextBox>(this, graphics, manager, arguments);
    // Without a parent the box stays in the GUI tree, where its constructor put the sprite.
    if (parent != nullptr)
        box->SetDrawParent(parent);
    return box;
}

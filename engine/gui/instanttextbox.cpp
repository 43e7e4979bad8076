/*
 * Draws wrapped text straight from a font, and wraps it in a widget that script types can create.
 * The type collects the script values, Resolve turns the orientation keyword into its number, and
 * CreateInstantTextBox hands everything over in one argument block. The widget owns the text
 * object and forwards changes to it, keeping copies of values such as text and width. The text
 * object places itself by its orientation against the anchor and, when asked to fit, cuts the text
 * to its box.
 */
#include "engine/gui/instanttextbox.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/quadbutton.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <array>

namespace {

// Packs the resolution for the base class, width in the low half: 800 by 600 becomes 0x02580320.
uint32_t ScreenSize(const CGraphics& graphics)
{
    const auto [width, height] = graphics.GetResolution();
    return PackPoint(width, height);
}

} // namespace

// CInstantText ---------------------------------------------------------------------

CInstantText::CInstantText(CGraphics& graphics, const SArguments& arguments)
    : CTextElement(ScreenSize(graphics)), m_graphics(graphics), m_offset(arguments.position),
      m_borderX(arguments.border.x), m_borderY(arguments.border.y), m_boxWidth(arguments.boxWidth),
      m_boxHeight(arguments.boxHeight), m_orientation(arguments.orientation), m_format(arguments.format),
      m_anchorWidth(arguments.anchorWidth), m_anchorHeight(arguments.anchorHeight), m_fit(arguments.fit),
      m_alwaysTransparent(arguments.alwaysTransparent)
{
    m_font = dynamic_cast<CFont*>(graphics.FindObjectType(arguments.font));
    // The text starts in the font's own colour, or in opaque white when the name gave no font.
    SetColor(m_font != nullptr ? m_font->GetColor() : CColor(1.0f, 1.0f, 1.0f, 1.0f), false);
    m_text = arguments.text;
    // Fitting uses the box sizes as they were given, before a zero is replaced by the default
    // below.
    if (!m_text.empty() && m_fit)
        m_text = Fitted(m_text);
    if (m_boxWidth == 0)
        m_boxWidth = DEFAULT_BOX_SIZE;
    if (m_boxHeight == 0)
        m_boxHeight = DEFAULT_BOX_SIZE;
    SetOwnSize(static_cast<int16_t>(m_boxWidth), static_cast<int16_t>(m_boxHeight));
    // Placement follows the size. Within the constructor this call reaches the class's own
    // SetPosition, which adds the anchor.
    SetPosition(m_offset);
}

std::string CInstantText::Fitted(const std::string& text) const
{
    // Nothing can be measured without a font, so the text is kept whole.
    if (m_font == nullptr)
        return text;
    std::string fitted = text;
    m_font->TruncateToFit(text, fitted, m_boxWidth, m_boxHeight, m_borderX, m_borderY);
    return fitted;
}

bool CInstantText::SetText(const std::string& text)
{
    m_text = text;
    if (!m_text.empty() && m_fit)
        m_text = Fitted(m_text);
    return true;
}

void CInstantText::SetFormattedText(CGraphics&, const std::string& text, const std::string& font, int32_t format)
{
    // An unknown font name keeps the current font, unlike in the constructor, where it leaves
    // none.
    if (CFont* found = dynamic_cast<CFont*>(m_graphics.FindObjectType(font)))
        m_font = found;
    m_format = format;
    // The text is set last so that fitting measures it in the new font.
    SetText(text);
}

void CInstantText::SetBoxWidth(int32_t width)
{
    m_boxWidth = width;
    SetOwnSize(static_cast<int16_t>(m_boxWidth), static_cast<int16_t>(m_boxHeight));
    // The stored offset is passed, not the placed position, because SetPosition adds the anchor.
    // With orientation 1, an anchor 800 wide and an offset of -100 the text lies at 700; passing
    // 700 back would move it to 1500.
    SetPosition(m_offset);
}

void CInstantText::SetBoxHeight(int32_t height)
{
    m_boxHeight = height;
    SetOwnSize(static_cast<int16_t>(m_boxWidth), static_cast<int16_t>(m_boxHeight));
    SetPosition(m_offset);
}

void CInstantText::SetPosition(const CPoint& position)
{
    m_offset = position;
    CTextElement::SetPosition(ApplyOrientation(m_orientation, position, m_anchorWidth, m_anchorHeight));
}

SObjectSize CInstantText::GetSize() const
{
    std::array<uint16_t, 2> size{};
    if (m_font != nullptr && !m_text.empty())
        m_font->MeasureText(m_text, m_boxWidth, m_boxHeight, m_borderX, m_borderY, size);
    // The size is at least the box and grows with text that overflows it: a box of 200 by 20 with
    // text measuring 180 by 48 gives 200 by 48.
    return {static_cast<int16_t>(std::max<int32_t>(size[0], m_boxWidth)),
            static_cast<int16_t>(std::max<int32_t>(size[1], m_boxHeight))};
}

float CInstantText::HitTest(float x, float y, const CMatrix4&, const CVector3&, CVector3*, bool)
{
    // Such a text reports no hit anywhere, whatever lies under the mouse.
    if (m_alwaysTransparent)
        return 0.0f;
    const CVector2 corner = GetDrawnScreenPosition();
    const auto left = static_cast<int16_t>(corner.x);
    const auto top = static_cast<int16_t>(corner.y);
    const auto px = static_cast<int32_t>(x);
    const auto py = static_cast<int32_t>(y);
    // The edges do not count: with the left side at 10 and a width of 100, only 11 to 109 hit. The
    // test uses the box, not the larger size GetSize may give.
    const bool inside = left < px && px < left + m_boxWidth && top < py && py < top + m_boxHeight;
    return inside ? 1.0f : 0.0f;
}

void CInstantText::Draw(CGraphics&, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    if (m_font == nullptr || m_text.empty())
        return;
    // The font places its glyphs on the screen itself, on the interface's
    // plane.
    CMatrix4 plane;
    plane.m[3][2] = -1.0f;
    device.SetTransform(D3DTS_WORLD, plane);
    const CVector2 corner = GetDrawnScreenPosition();
    std::array<int32_t, 2> screen{};
    // The colour is pushed on the font for this text alone and must be popped after drawing, or
    // later users of the font would inherit it.
    m_font->PushColor(GetColor());
    m_font->DrawText(m_text, m_format, 0, static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y), m_boxWidth,
                     m_boxHeight, m_borderX, m_borderY, screen);
    m_font->PopColor();
}

// CInstantTextBox ---------------------------------------------------------------------

CInstantTextBox::CInstantTextBox(CGuiType* type, CGraphics* graphics, CGuiManager* manager,
                                 CGraphicalObject* drawList, const CInstantText::SArguments& arguments)
    : CWidget(type, manager), m_graphics(graphics), m_fontName(arguments.font), m_width(arguments.boxWidth),
      m_height(arguments.boxHeight), m_text(arguments.text), m_format(arguments.format)
{
    m_position = arguments.position;
    m_visual = std::make_unique<CInstantText>(*graphics, arguments);
    // The sizes are read back because the text object replaces a zero with its default size.
    m_width = m_visual->GetBoxWidth();
    m_height = m_visual->GetBoxHeight();
    // Without a list of its own the text is drawn in the general interface tree.
    m_visual->AttachTo(drawList != nullptr ? drawList : &graphics->GetGuiTree());
    graphics->AddGuiListener(m_visual.get(), this);
}

CInstantTextBox::~CInstantTextBox()
{
    // The listener is removed here, while the text object still exists; m_visual is destroyed only
    // after this body has run.
    m_graphics->RemoveGuiListener(m_visual.get(), this);
}

void CInstantTextBox::SetText(const std::string& text)
{
    // The widget keeps the full text, while the text object may hold a version cut to fit.
    m_text = text;
    m_visual->SetText(m_text);
}

void CInstantTextBox::SetColor(const CColor& colour)
{
    m_colour = colour;
    m_visual->SetColor(colour, colour.IsOpaqueWhite());
}

void CInstantTextBox::SetWidth(int32_t width)
{
    // The width is kept here too because GetScreenPosition needs it for format 1.
    m_width = width;
    m_visual->SetBoxWidth(width);
}

void CInstantTextBox::SetHeight(int32_t height)
{
    m_visual->SetBoxHeight(height);
    m_height = height;
}

void CInstantTextBox::SetPosition(const CPoint& position)
{
    // This is the offset from the anchor, not a pixel position; the text object applies the
    // orientation.
    m_position = position;
    m_visual->SetPosition(position);
}

void CInstantTextBox::Detach()
{
    m_visual->Detach();
}

void CInstantTextBox::AddToDefaultList()
{
    m_graphics->MoveObjectToGuiTree(m_visual.get());
}

CPoint CInstantTextBox::GetSize() const
{
    // This is the text object's measured size, so it can exceed the width and height set.
    const SObjectSize size = m_visual->GetSize();
    return {size.width, size.height};
}

void CInstantTextBox::Show()
{
    m_shown = true;
    m_visual->Show();
}

void CInstantTextBox::Hide()
{
    m_shown = false;
    m_visual->Hide();
}

void CInstantTextBox::Close()
{
    // The text object is hidden and detached but lives on until the destructor, so later calls
    // still have a valid object.
    m_visual->Hide();
    m_visual->Detach();
    MarkClosed();
}

CPoint CInstantTextBox::GetScreenPosition() const
{
    CPoint position = TruncatedScreenPosition(m_visual.get());
    // Format 1 reports the right edge instead of the left: a box at 300 with a width of 200 gives
    // 500.
    if (m_format == 1)
        position.x += m_width;
    return position;
}

void CInstantTextBox::SetDrawParent(CGraphicalObject* parent)
{
    ReattachVisual(*m_graphics, m_visual.get(), parent);
}

// CInstantTextBoxType ---------------------------------------------------------------------

CInstantTextBoxType::CInstantTextBoxType(CGraphics* graphics, CGuiManager* manager)
    : m_graphics(graphics), m_manager(manager)
{
}

void CInstantTextBoxType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_FONT: reader.ReadString(m_font); break;
    case KEYWORD_TEXT:
        reader.ReadString(m_text);
        // The key is replaced by its localised text while reading, so boxes built later share that
        // text. An empty text is no key and is not looked up.
        if (!m_text.empty())
            m_text = LocaliseGuiText(m_manager, m_text, "instanttextboxtype", __LINE__);
        break;
    case KEYWORD_MAXWIDTH: reader.ReadUnsignedShort(m_maxWidth); break;
    case KEYWORD_MAXHEIGHT: reader.ReadUnsignedShort(m_maxHeight); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position); break;
    case KEYWORD_BORDERSIZE: reader.ReadPoint(m_borderSize); break;
    case KEYWORD_FIXEDSIZE: reader.ReadBool(m_fixedSize); break;
    // Only the keyword is stored here; it becomes a number in Resolve.
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); break;
    case KEYWORD_FORMAT: ReadFormat(reader, m_format); break;
    case KEYWORD_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
    case KEYWORD_TEXTUREFILE: {
        // The value has to be read although it is not used, so that the reader goes on at the next
        // key.
        std::string ignored;
        reader.ReadString(ignored);
        break;
    }
    default: CGuiType::HandleToken(reader, keyId); break;
    }
}

void CInstantTextBoxType::Resolve(CGuiTypeTable&)
{
    // This must run before boxes are created, since CreateInstantTextBox passes the number and not
    // the keyword.
    m_orientation = ParseOrientation(m_orientationText);
}

std::unique_ptr<CInstantTextBox> CInstantTextBoxType::CreateInstantTextBox(CGuiManager* manager,
                                                                           CGraphicalObject* drawParent,
                                                                           int32_t anchorWidth, int32_t anchorHeight)
{
    CInstantText::SArguments arguments;
    arguments.font = m_font;
    arguments.position = m_position;
    // The maximum sizes serve as the box; a zero in either is replaced by the default size in the
    // text object.
    arguments.boxWidth = m_maxWidth;
    arguments.boxHeight = m_maxHeight;
    arguments.text = m_text;
    arguments.border = m_borderSize;
    arguments.format = m_format;
    arguments.orientation = m_orientation;
    arguments.anchorWidth = anchorWidth;
    arguments.anchorHeight = anchorHeight;
    // A fixed size means here that text too large for the box is cut, not that the box keeps its
    // size.
    arguments.fit = m_fixedSize;
    arguments.alwaysTransparent = m_alwaysTransparent;
    return std::make_unique<CInstantTextBox>(this, m_graphics, manager, drawParent, arguments);
}

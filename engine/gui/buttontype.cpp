/*
 * Turns the keywords of a button definition into fields, completes them from parent types and
 * hands them to the button elements. The order is reading through HandleToken, then Resolve, then
 * the Create methods, which pass on whatever the fields hold at that moment. FindString is the one
 * map from keyword id to string field, shared by reading, inheritance and the IsSet, GetValue and
 * SetValue calls.
 */
#include "engine/gui/buttontype.h"

#include "engine/gui/checkbox.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/quadbutton.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

// The list drives HasUnsetValue and the copying in Resolve. Two entries never cause a copy: the
// position counts as set, and the parent name is already filled whenever Resolve inherits.
CGuiButtonType::CGuiButtonType(CGraphics* graphics, CGuiManager* manager)
    : m_manager(manager),
      m_inheritable{KEYWORD_QUADTEXTURESPRITE, KEYWORD_PARENT, KEYWORD_TOOLTIPTEXT, KEYWORD_POSITION,
                    KEYWORD_DELAYEDTOOLTIPTEXT},
      m_graphics(graphics)
{
}

void ReadFormat(CScriptReader& reader, int32_t& format)
{
    // The match is exact and case-sensitive, so "Centre" changes nothing and a button keeps its
    // initial 2, the same number "centre" gives.
    const std::string_view value = reader.GetValue().GetTextView();
    if (value == "centre")
        format = 2;
    else if (value == "right")
        format = 1;
    else if (value == "left")
        format = 0;
}

// Returns the field itself, so callers can both test and overwrite it; null means the id has no
// string here. An id added here becomes readable through HandleToken, but is inherited only if it
// is also in m_inheritable.
std::string* CGuiButtonType::FindString(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_UPSPRITE: return &m_upSprite;
    case KEYWORD_DOWNSPRITE: return &m_downSprite;
    case KEYWORD_DISSABLESPRITE: return &m_disabledSprite;
    case KEYWORD_OVERSPRITE: return &m_overSprite;
    case KEYWORD_QUADTEXTURESPRITE: return &m_quadTextureSprite;
    case KEYWORD_PARENT: return &m_parent;
    case KEYWORD_TOOLTIP: return &m_tooltip;
    case KEYWORD_TOOLTIPTEXT: return &m_tooltipText;
    case KEYWORD_DELAYEDTOOLTIPTEXT: return &m_delayedTooltipText;
    case KEYWORD_BUTTONTEXT: return &m_buttonText;
    case KEYWORD_BUTTONFONT: return &m_buttonFont;
    default: return nullptr;
    }
}

// Ids with their own handling return from the switch; the rest try FindString, and what that does
// not know goes to the base type.
void CGuiButtonType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ORIGO:
        reader.ReadString(m_buttonFont);
        return;
    case KEYWORD_OVERSOUND:
        reader.ReadString(m_overSound);
        return;
    case KEYWORD_CLICKSOUND:
        reader.ReadString(m_clickSound);
        return;
    case KEYWORD_DOWNSOUND:
        reader.ReadString(m_downSound);
        return;
    case KEYWORD_UPSOUND:
        reader.ReadString(m_upSound);
        return;
    case KEYWORD_LUACLICK:
        reader.ReadString(m_luaClick);
        return;
    case KEYWORD_SHORTCUT:
        reader.ReadString(m_shortcut);
        return;
    case KEYWORD_ORIENTATION:
        reader.ReadString(m_orientationName);
        return;
    case KEYWORD_POSITION:
        reader.ReadPoint(m_position);
        return;
    case KEYWORD_SIZE:
        reader.ReadPoint(m_size);
        return;
    case KEYWORD_FORMAT:
        ReadFormat(reader, m_format);
        return;
    case KEYWORD_ROTATION:
        reader.ReadFloat(m_rotation);
        return;
    case KEYWORD_BUTTONTEXT:
        reader.ReadString(m_buttonText);
        // Localised once while reading, unlike the tooltip texts, which stay keys until an element
        // is created.
        if (!m_buttonText.empty())
            m_buttonText = LocaliseGuiText(m_manager, m_buttonText, "buttontype", __LINE__);
        return;
    default:
        break;
    }
    if (std::string* field = FindString(keyId))
        reader.ReadString(*field);
    else
        CGuiType::HandleToken(reader, keyId);
}

bool CGuiButtonType::IsSet(int32_t keyId) const
{
    // The position has no string field, so without this it would count as unset for good and
    // HasUnsetValue could never become false.
    if (keyId == KEYWORD_POSITION)
        return true;
    // The cast only lets a const method share the lookup; the field is read, not changed.
    const std::string* field = const_cast<CGuiButtonType*>(this)->FindString(keyId);
    return field != nullptr && !field->empty();
}

std::string CGuiButtonType::GetValue(int32_t keyId) const
{
    // An empty result can mean either an unset field or an id without one.
    const std::string* field = const_cast<CGuiButtonType*>(this)->FindString(keyId);
    return field != nullptr ? *field : std::string();
}

// Ids without a string field are ignored.
void CGuiButtonType::SetValue(int32_t keyId, const std::string& value)
{
    if (std::string* field = FindString(keyId))
        *field = value;
}

bool CGuiButtonType::HasUnsetValue() const
{
    for (const int32_t keyId : m_inheritable)
        if (!IsSet(keyId))
            return true;
    return false;
}

void CGuiButtonType::Resolve(CGuiTypeTable& table)
{
    // A type without a parent skips the whole block, so its empty tooltip texts stay empty and get
    // no default.
    if (HasUnsetValue() && !m_parent.empty()) {
        // Fills only what is still unset, so the first visited parent with a value wins: a sprite
        // taken from one parent is not replaced by the next. The result tells whether anything is
        // still missing.
        InheritFromParents(*this, table, [this](CGuiButtonType& parent) {
            for (const int32_t keyId : m_inheritable)
                if (!IsSet(keyId))
                    SetValue(keyId, parent.GetValue(keyId));
            return HasUnsetValue();
        });
        // The defaults come after the walk; set earlier, they would count as values and block the
        // parents' texts.
        if (m_tooltipText.empty())
            m_tooltipText = DEFAULT_TOOLTIP_TEXT;
        if (m_delayedTooltipText.empty())
            m_delayedTooltipText = DEFAULT_DELAYED_TOOLTIP_TEXT;
    }
    // Done for types without a parent too; with no orientation keyword the initial "UPPER_LEFT" is
    // parsed.
    m_orientation = ParseOrientation(m_orientationName);
}

// Looks the key up anew on each call; an empty key skips the lookup.
std::string CGuiButtonType::GetTooltipText() const
{
    return m_tooltipText.empty() ? std::string() : LocaliseGuiText(m_manager, m_tooltipText, "buttontype", __LINE__);
}

std::string CGuiButtonType::GetDelayedTooltipText() const
{
    return m_delayedTooltipText.empty() ? std::string()
                                        : LocaliseGuiText(m_manager, m_delayedTooltipText, "buttontype", __LINE__);
}

// The anchor size is ignored, and the tooltip type name is passed without any texts.
std::unique_ptr<CQuadButton> CGuiButtonType::CreateQuadButton(CGraphics* graphics, CGuiManager* manager,
                                                              CGraphicalObject* drawParent, int32_t, int32_t)
{
    return std::make_unique<CQuadButton>(this, graphics, manager, m_quadTextureSprite, m_tooltip, m_position,
                                         drawParent);
}

std::unique_ptr<CGuiButton> CGuiButtonType::CreateButton(CGraphics* graphics, CGuiManager* manager,
                                                         CGraphicalObject* drawParent, int32_t anchorWidth,
                                                         int32_t anchorHeight)
{
    // The values are matched by position, so their order must follow the members of SArguments.
    CGuiButton::SArguments arguments{m_quadTextureSprite, m_position,   m_tooltip,   GetTooltipText(),
                                     GetDelayedTooltipText(), drawParent, m_buttonText, m_buttonFont,
                                     m_orientation,           anchorWidth, anchorHeight, m_size,
                                     m_rotation};
    return std::make_unique<CGuiButton>(this, graphics, manager, arguments);
}

std::unique_ptr<CCheckbox> CGuiButtonType::CreateCheckbox(CGraphics* graphics, CGuiManager* manager,
                                                          CGraphicalObject* drawParent, int32_t anchorWidth,
                                                          int32_t anchorHeight)
{
    return std::make_unique<CCheckbox>(this, graphics, manager, m_quadTextureSprite, m_position, m_orientation,
                                       anchorWidth, anchorHeight, drawParent, this);
}

std::unique_ptr<CBasicButton> CGuiButtonType::CreateBasicButton(CGraphics* graphics, CGuiManager* manager,
                                                                CGraphicalObject* drawParent)
{
    return std::make_unique<CBasicButton>(this, graphics, manager, m_quadTextureSprite, m_position, m_tooltip,
                                          GetTooltipText(), GetDelayedTooltipText(), drawParent);
}

// Takes the same arguments as CreateBasicButton; neither passes an orientation or anchor.
std::unique_ptr<CHoverButton> CGuiButtonType::CreateHoverButton(CGraphics* graphics, CGuiManager* manager,
                                                                CGraphicalObject* drawParent)
{
    return std::make_unique<CHoverButton>(this, graphics, manager, m_quadTextureSprite, m_position, m_tooltip,
                                          GetTooltipText(), GetDelayedTooltipText(), drawParent);
}

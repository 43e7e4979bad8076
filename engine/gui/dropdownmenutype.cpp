/*
 * Reads a drop-down menu type from script tokens and fills its gaps from parent types. HandleToken
 * stores the values as they come; Resolve must run afterwards, with the type table at hand, to
 * inherit what is unset and to turn the orientation text into its value.
 */
#include "engine/gui/dropdownmenutype.h"

#include "engine/gui/listboxtype.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

CDropDownMenuType::CDropDownMenuType(CGraphics* graphics, CGuiManager* manager)
    : m_graphics(graphics), m_manager(manager)
{
}

void CDropDownMenuType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size); break;
    case KEYWORD_BACKGROUND: reader.ReadString(m_background); break;
    case KEYWORD_DROPDOWN: reader.ReadString(m_dropDown); break;
    case KEYWORD_HEADING: reader.ReadString(m_heading); break;
    case KEYWORD_PRIORITY: reader.ReadFloat(m_priority); break;
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationText); break;
    default: CGuiType::HandleToken(reader, keyId); break;
    }
}

bool CDropDownMenuType::IsSet(int32_t keyId) const
{
    switch (keyId) {
    case KEYWORD_SIZE: return IsPointSet(m_size);
    case KEYWORD_POSITION: return IsPointSet(m_position);
    case KEYWORD_PARENT: return !m_parent.empty();
    case KEYWORD_BACKGROUND: return !m_background.empty();
    case KEYWORD_DROPDOWN: return !m_dropDown.empty();
    case KEYWORD_HEADING: return !m_heading.empty();
    // Zero stands for unset, so a priority written as 0 in the script also reports false.
    case KEYWORD_PRIORITY: return m_priority != 0.0f;
    default: return false;
    }
}

// Only these three values keep the walk over the parents going, and they are the same three that
// Resolve inherits.
bool CDropDownMenuType::HasUnsetValue() const
{
    return !IsSet(KEYWORD_SIZE) || !IsSet(KEYWORD_POSITION) || !IsSet(KEYWORD_BACKGROUND);
}

// The parents are walked while something is unset; the walk stops at a name
// that is no drop-down menu type, at this type's own name and at a loop of
// parents (InheritFromParents).
void CDropDownMenuType::Resolve(CGuiTypeTable& table)
{
    if (HasUnsetValue())
        InheritFromParents(*this, table, [this](CDropDownMenuType& parent) {
            // With only the size set, a first parent that has just a position fills that and the
            // walk goes on; a second with a background completes the set, false is returned and
            // the walk ends. Values already set are kept.
            InheritIfUnset(m_size, parent.m_size);
            InheritIfUnset(m_position, parent.m_position);
            InheritIfUnset(m_background, parent.m_background);
            return HasUnsetValue();
        });
    // Outside the condition, so the text is parsed even when nothing had to be inherited.
    m_orientation = ParseOrientation(m_orientationText);
}

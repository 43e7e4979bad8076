/*
 * Reads the script keys of a list box type, completes it from its parents and creates list boxes
 * from it. Each key known here fills one field, and the others go to the base type. Resolve then
 * takes from the parents only what is still unset among size, position, border and background.
 */
#include "engine/gui/listboxtype.h"

#include "engine/gui/listbox.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

CListBoxType::CListBoxType(CGraphics*, CGuiManager*) {}

std::unique_ptr<CListBox> CListBoxType::CreateListBox(CGraphics* graphics, CGuiManager* manager)
{
    // The list box keeps a pointer to this type and asks it during row layout whether it is
    // horizontal, so the type must outlive the box.
    return std::make_unique<CListBox>(this, graphics, manager);
}

void CListBoxType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ORIENTATION: reader.ReadString(m_orientationName); break;
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_BACKGROUND: reader.ReadString(m_background); break;
    case KEYWORD_DROPDOWN: reader.ReadString(m_dropDown); break;
    case KEYWORD_HEADING: reader.ReadString(m_heading); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position); break;
    case KEYWORD_OFFSET: reader.ReadPoint(m_offset); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size); break;
    case KEYWORD_BORDERSIZE: reader.ReadPoint(m_borderSize); break;
    case KEYWORD_PRIORITY: reader.ReadFloat(m_priority); break;
    // Both keys write the same field, so the later one in the block wins.
    case KEYWORD_SPACING:
    case KEYWORD_STEP: reader.ReadInt(m_spacing); break;
    case KEYWORD_HORIZONTAL: reader.ReadBool(m_horizontal); break;
    case KEYWORD_SCROLLBARTYPE: reader.ReadString(m_scrollbarType); break;
    case KEYWORD_MEMBERNAME: reader.ReadString(m_memberName); break;
    case KEYWORD_ALLWAYSTRANSPARENT: reader.ReadBool(m_alwaysTransparent); break;
    default: CGuiType::HandleToken(reader, keyId); break;
    }
}

bool CListBoxType::IsComplete() const
{
    return IsPointSet(m_size) && IsPointSet(m_position) && IsPointSet(m_borderSize) && !m_background.empty();
}

void CListBoxType::Resolve(CGuiTypeTable& table)
{
    if (IsComplete())
        return;
    InheritFromParents(*this, table, [this](CListBoxType& parent) {
        InheritIfUnset(m_size, parent.m_size);
        InheritIfUnset(m_position, parent.m_position);
        InheritIfUnset(m_background, parent.m_background);
        InheritIfUnset(m_borderSize, parent.m_borderSize);
        // True while one of the four values is still unset.
        return !IsComplete();
    });
}

/*
 * Reads the definitions of scroll bars and of the two kinds of groups, fills their gaps from
 * parent types and makes widgets from them. HandleToken stores what the script gives, Resolve then
 * inherits what is still unset, and the Create functions look up nested types by name when a
 * widget is wanted. Parts and group members are handed to the manager and come back as plain
 * pointers, while whole bars and groups made for an outside caller come back as unique pointers.
 */
#include "engine/gui/scrollbartype.h"

#include "engine/gui/buttontype.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/scrollbargroup.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

namespace {

// A missing nested type ends in a log entry and a null result from the Create function, so callers
// have to check; CScrollbarGroup, for one, skips such a member.
void ReportMissingNested(const std::string& owner, const char* kind, const std::string& name)
{
    TARN_LOG(LOG_ERROR) << "Type \"" << owner << "\" has no nested " << kind << " type \"" << name << "\".\n";
}

} // namespace

// CScrollbarType ------------------------------------------------------------------

CScrollbarType::CScrollbarType(CGraphics* graphics, CGuiManager* manager)
    : m_graphics(graphics), m_manager(manager),
      m_inheritable{KEYWORD_TRACK,     KEYWORD_SLIDER,   KEYWORD_RIGHTBUTTON, KEYWORD_LEFTBUTTON, KEYWORD_POSITION,
                    KEYWORD_PRIORITY,  KEYWORD_SIZE,     KEYWORD_BORDERSIZE,  KEYWORD_MAXVALUE,   KEYWORD_MINVALUE,
                    KEYWORD_STEPSIZE,  KEYWORD_STARTVALUE, KEYWORD_HORIZONTAL}
{
}

CScrollbarType::~CScrollbarType() = default;

void CScrollbarType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SLIDER: reader.ReadString(m_slider); break;
    case KEYWORD_TRACK: reader.ReadString(m_track); break;
    case KEYWORD_RIGHTBUTTON: reader.ReadString(m_rightButton); break;
    case KEYWORD_LEFTBUTTON: reader.ReadString(m_leftButton); break;
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size); break;
    case KEYWORD_BORDERSIZE: reader.ReadPoint(m_borderSize); break;
    case KEYWORD_MAXVALUE: reader.ReadFloat(m_maxValue); break;
    case KEYWORD_MINVALUE: reader.ReadFloat(m_minValue); break;
    case KEYWORD_STEPSIZE: reader.ReadFloat(m_stepSize); break;
    case KEYWORD_STARTVALUE: reader.ReadFloat(m_startValue); break;
    case KEYWORD_PRIORITY: reader.ReadFloat(m_priority); break;
    case KEYWORD_HORIZONTAL: reader.ReadInt(m_horizontal); break;
    case KEYWORD_LOCKABLE: reader.ReadBool(m_lockable); break;
    case KEYWORD_DRAG: reader.ReadBool(m_drag); break;
    // A nested type gets the file name before it is read, so that it is known while its own tokens
    // are handled, and joins the table once it is complete.
    case KEYWORD_GUIBUTTONTYPE: {
        auto button = std::make_unique<CGuiButtonType>(m_graphics, m_manager);
        button->SetFileName(reader.GetFileName());
        reader.Read(*button);
        m_buttonTypes.Add(std::move(button));
        break;
    }
    default: CGuiType::HandleToken(reader, keyId); break;
    }
}

// Tells a given value from a missing one by the value itself: an empty name or a zero number
// counts as not given. A minimum written as 0 is therefore open to inheritance, and a parent's
// minimum of 5 would replace it.
bool CScrollbarType::IsSet(int32_t keyId) const
{
    switch (keyId) {
    case KEYWORD_TRACK: return !m_track.empty();
    case KEYWORD_SLIDER: return !m_slider.empty();
    case KEYWORD_RIGHTBUTTON: return !m_rightButton.empty();
    case KEYWORD_LEFTBUTTON: return !m_leftButton.empty();
    case KEYWORD_POSITION: return m_position.x != 0 && m_position.y != 0;
    case KEYWORD_SIZE: return m_size.x != 0 && m_size.y != 0;
    case KEYWORD_BORDERSIZE: return m_borderSize.x != 0 && m_borderSize.y != 0;
    case KEYWORD_PRIORITY: return m_priority != 0.0f;
    case KEYWORD_MAXVALUE: return m_maxValue != 0.0f;
    case KEYWORD_MINVALUE: return m_minValue != 0.0f;
    case KEYWORD_STEPSIZE: return m_stepSize != 0.0f;
    case KEYWORD_STARTVALUE: return m_startValue != 0.0f;
    // The direction is compared with a marker of its own instead of zero.
    case KEYWORD_HORIZONTAL: return m_horizontal != INHERIT_HORIZONTAL;
    // Keywords outside the inheritable list, such as KEYWORD_LOCKABLE and KEYWORD_DRAG, count as
    // set and so are not taken from a parent.
    default: return true;
    }
}

// Has to cover the same keywords as IsSet and m_inheritable: one that IsSet can call unset but
// that is not copied here would stay open through all parents. The parent's value may be unset
// itself; the keyword then simply remains open.
void CScrollbarType::CopyFrom(int32_t keyId, const CScrollbarType& parent)
{
    switch (keyId) {
    case KEYWORD_TRACK: m_track = parent.m_track; break;
    case KEYWORD_SLIDER: m_slider = parent.m_slider; break;
    case KEYWORD_RIGHTBUTTON: m_rightButton = parent.m_rightButton; break;
    case KEYWORD_LEFTBUTTON: m_leftButton = parent.m_leftButton; break;
    case KEYWORD_POSITION: m_position = parent.m_position; break;
    case KEYWORD_SIZE: m_size = parent.m_size; break;
    case KEYWORD_BORDERSIZE: m_borderSize = parent.m_borderSize; break;
    case KEYWORD_PRIORITY: m_priority = parent.m_priority; break;
    case KEYWORD_MAXVALUE: m_maxValue = parent.m_maxValue; break;
    case KEYWORD_MINVALUE: m_minValue = parent.m_minValue; break;
    case KEYWORD_STEPSIZE: m_stepSize = parent.m_stepSize; break;
    case KEYWORD_STARTVALUE: m_startValue = parent.m_startValue; break;
    case KEYWORD_HORIZONTAL: m_horizontal = parent.m_horizontal; break;
    default: break;
    }
}

bool CScrollbarType::HasUnsetValue() const
{
    for (const int32_t keyId : m_inheritable)
        if (!IsSet(keyId))
            return true;
    return false;
}

void CScrollbarType::Resolve(CGuiTypeTable& table)
{
    // The nested button types are resolved first because the early return below must not skip them
    // when the bar itself lacks nothing.
    m_buttonTypes.Resolve();
    if (!HasUnsetValue())
        return;
    // Values already set win over the parent's: a bar with a maximum of 10 and no track, under a
    // parent with a maximum of 20 and a track, keeps 10 and takes the track name. The result says
    // whether anything is still missing, and so whether a further parent could help.
    InheritFromParents(*this, table, [this](CScrollbarType& parent) {
        for (const int32_t keyId : m_inheritable)
            if (!IsSet(keyId))
                CopyFrom(keyId, parent);
        return HasUnsetValue();
    });
}

CGuiButtonType* CScrollbarType::FindButtonType(const std::string& name) const
{
    // Own nested types hide those of the same name in the parent. The parent has to be searched
    // because Resolve copies just the name of a part, not the button type it refers to.
    if (CGuiButtonType* own = m_buttonTypes.Find(name))
        return own;
    // A type naming itself as parent would only repeat the search that has just failed.
    if (m_parent.empty() || m_parent == m_name || m_manager == nullptr)
        return nullptr;
    // The cast gives null for a parent of another kind, which ends as not found. Only the direct
    // parent's own table is searched.
    const auto* parent = dynamic_cast<const CScrollbarType*>(m_manager->FindType(m_parent));
    return parent != nullptr ? parent->m_buttonTypes.Find(name) : nullptr;
}

std::unique_ptr<CScrollbar> CScrollbarType::CreateScrollbar(CGraphics* graphics, CGuiManager* manager)
{
    // Nothing is registered here: the bar belongs to the caller, and
    // CScrollbarGroupType::CreateScrollbar passes it on to the manager.
    return std::make_unique<CScrollbar>(this, graphics, manager);
}

CBasicButton* CScrollbarType::CreateBasicButton(const std::string& name, CGraphicalObject* drawParent)
{
    CGuiButtonType* type = FindButtonType(name);
    if (type == nullptr) {
        ReportMissingNested(m_name, "button", name);
        return nullptr;
    }
    // Adopt takes over the unique pointer, so the pointer returned here must not be deleted by the
    // caller. The two functions below work the same way with other kinds of button.
    return m_manager->Adopt(type->CreateBasicButton(m_graphics, m_manager, drawParent));
}

CGuiButton* CScrollbarType::CreateButton(const std::string& name, CGraphicalObject* drawParent)
{
    CGuiButtonType* type = FindButtonType(name);
    if (type == nullptr) {
        ReportMissingNested(m_name, "button", name);
        return nullptr;
    }
    return m_manager->Adopt(type->CreateButton(m_graphics, m_manager, drawParent, 0, 0));
}

CQuadButton* CScrollbarType::CreateQuadButton(const std::string& name, CGraphicalObject* drawParent)
{
    CGuiButtonType* type = FindButtonType(name);
    if (type == nullptr) {
        ReportMissingNested(m_name, "button", name);
        return nullptr;
    }
    return m_manager->Adopt(type->CreateQuadButton(m_graphics, m_manager, drawParent, 0, 0));
}

// The group types ---------------------------------------------------------------------

template <typename TNested>
bool CGroupType<TNested>::HandleSharedToken(CScriptReader& reader, int32_t keyId, int32_t memberKey,
                                            int32_t nestedKey)
{
    // The keywords for members and nested types differ between the group kinds and come in as
    // parameters. The result tells whether the token was consumed; on false the caller passes it
    // to CGuiType.
    if (keyId == KEYWORD_PARENT) {
        reader.ReadString(m_parent);
    } else if (keyId == KEYWORD_PRIORITY) {
        reader.ReadUnsignedShort(m_priority);
    } else if (keyId == memberKey) {
        std::string name;
        reader.ReadString(name);
        // The keyword may be repeated, and each name that is not empty is appended. The order of
        // the script is thus the order in which CScrollbarGroup makes its bars and numbers them.
        if (!name.empty())
            m_memberNames.push_back(name);
    } else if (keyId == nestedKey) {
        auto nested = std::make_unique<TNested>(m_graphics, m_manager);
        nested->SetFileName(reader.GetFileName());
        reader.Read(*nested);
        m_nested.Add(std::move(nested));
    } else {
        return false;
    }
    return true;
}

template <typename TNested>
void CGroupType<TNested>::Resolve(CGuiTypeTable& table)
{
    m_nested.Resolve();
    // The priority is all that a group copies from its parent, with 0 standing for not given;
    // member names stay its own.
    if (m_priority != 0 || m_parent.empty() || m_parent == m_name)
        return;
    CGuiType** found = table.Find(m_parent);
    // The cast asks for the same instantiation, so a group of buttons takes nothing from a group
    // of scroll bars.
    const auto* parent = found != nullptr ? dynamic_cast<const CGroupType*>(*found) : nullptr;
    if (parent != nullptr)
        m_priority = parent->m_priority;
}

template <typename TNested>
TNested* CGroupType<TNested>::FindNestedType(const std::string& name) const
{
    // Nested types are not copied by Resolve but looked up on demand, first here and then in the
    // direct parent, as in CScrollbarType::FindButtonType.
    if (TNested* own = m_nested.Find(name))
        return own;
    if (m_parent.empty() || m_parent == m_name || m_manager == nullptr)
        return nullptr;
    const auto* parent = dynamic_cast<const CGroupType*>(m_manager->FindType(m_parent));
    return parent != nullptr ? parent->m_nested.Find(name) : nullptr;
}

// The member functions of the template are defined in this source file, so other sources can link
// only to the instantiations named here; a group of another nested type needs its own line.
template class CGroupType<CGuiButtonType>;
template class CGroupType<CScrollbarType>;

void CRadioButtonGroupType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (!HandleSharedToken(reader, keyId, KEYWORD_RADIOBUTTON, KEYWORD_GUIBUTTONTYPE))
        CGuiType::HandleToken(reader, keyId);
}

std::unique_ptr<CRadioButtonGroup> CRadioButtonGroupType::CreateRadioButtonGroup(CGuiManager* manager,
                                                                                 CFixedWindow* window)
{
    return std::make_unique<CRadioButtonGroup>(this, manager, window, m_memberNames, static_cast<float>(m_priority));
}

CCheckbox* CRadioButtonGroupType::CreateCheckbox(const std::string& name, CGraphicalObject* drawParent)
{
    CGuiButtonType* type = FindButtonType(name);
    if (type == nullptr) {
        ReportMissingNested(m_name, "check box", name);
        return nullptr;
    }
    return m_manager->Adopt(type->CreateCheckbox(m_graphics, m_manager, drawParent, 0, 0));
}

void CScrollbarGroupType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (!HandleSharedToken(reader, keyId, KEYWORD_RADIOSCROLLBAR, KEYWORD_SCROLLBARTYPE))
        CGuiType::HandleToken(reader, keyId);
}

std::unique_ptr<CScrollbarGroup> CScrollbarGroupType::CreateScrollbarGroup(CGraphics* graphics, CGuiManager* manager)
{
    return std::make_unique<CScrollbarGroup>(this, graphics, manager);
}

CScrollbar* CScrollbarGroupType::CreateScrollbar(const std::string& name)
{
    // A member name of the group is at the same time the name of the nested type its bar is made
    // from.
    CScrollbarType* type = FindScrollbarType(name);
    if (type == nullptr) {
        ReportMissingNested(m_name, "scroll bar", name);
        return nullptr;
    }
    return m_manager->Adopt(type->CreateScrollbar(m_graphics, m_manager));
}

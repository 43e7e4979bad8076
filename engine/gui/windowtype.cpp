/*
 * Describes a window as read from a script and builds windows and their elements from that
 * description. HandleToken fills in the window's own properties and creates a type object for each
 * nested element, which AddChild stores by name. Resolve then completes missing properties from
 * parent types and has to run before elements are created, because many of them are given the
 * window's size. The Create methods look a child type up by name, let it make the element and hand
 * that to the manager; the two that create whole windows give ownership to the caller instead.
 */
#include "engine/gui/windowtype.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/listboxtype.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/scrollbartype.h"
#include "engine/gui/scrollingwindow.h"
#include "engine/gui/textbox.h"
#include "engine/gui/threedbutton.h"
#include "engine/gui/threedgui.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <typeinfo>

CWindowType::CWindowType(CGraphics* graphics, CGuiManager* manager) : m_graphics(graphics), m_manager(manager) {}

CWindowType::~CWindowType() = default;

// Takes ownership of the child, or destroys it when it is refused. A name may be used again by a
// child of the same dynamic type. The earlier child then stays in m_ownedChildren, so pointers to
// it remain valid.
bool CWindowType::AddChild(std::unique_ptr<CGuiType> child)
{
    CGuiType** existing = m_children.Find(child->GetName());
    const CGuiType& added = *child;
    if (existing != nullptr && typeid(**existing) != typeid(added)) {
        TARN_LOG(LOG_ERROR) << "Window type \"" << m_name << "\" in " << m_fileName << " already has a child named \""
                            << child->GetName() << "\" of another kind; the later one is left out.\n";
        return false;
    }
    // The table gets the plain pointer before the move, which leaves child null.
    m_children.Insert(child->GetName(), child.get());
    m_ownedChildren.push_back(std::move(child));
    return true;
}

// Properties of the window are read and done with inside the switch. The element keywords only
// choose the type object and the name list that goes with it, then share the code below the
// switch.
void CWindowType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::unique_ptr<CGuiType> child;
    std::vector<std::string>* list = nullptr;
    // Whether the name also goes into the list that mixes the kinds in script order. Multi-sprite
    // buttons stay out of it.
    bool ordered = true;
    switch (keyId) {
    case KEYWORD_PARENT: reader.ReadString(m_parent); return;
    case KEYWORD_BACKGROUND: reader.ReadString(m_background); return;
    case KEYWORD_POSITION: reader.ReadPoint(m_position); return;
    case KEYWORD_SIZE: reader.ReadPoint(m_size); return;
    case KEYWORD_VERTICALSCROLLBAR: reader.ReadString(m_verticalScrollbar); return;
    case KEYWORD_HORIZONTALSCROLLBAR: reader.ReadString(m_horizontalScrollbar); return;
    case KEYWORD_HORIZONTALBORDER: reader.ReadString(m_horizontalBorder); return;
    case KEYWORD_VERTICALBORDER: reader.ReadString(m_verticalBorder); return;
    case KEYWORD_PRIORITY: reader.ReadFloat(m_priority); return;
    case KEYWORD_MOVEABLE: reader.ReadInt(m_moveable); return;
    case KEYWORD_FULLSCREEN: reader.ReadBool(m_fullScreen); return;
    case KEYWORD_UPSOUND: reader.ReadString(m_upSound); return;
    case KEYWORD_DOWNSOUND: reader.ReadString(m_downSound); return;
    case KEYWORD_ORIENTATION: {
        std::string text;
        reader.ReadString(text);
        m_orientation = ParseOrientation(text);
        return;
    }
    // Buttons, multi-sprite buttons and check boxes share one type class, so AddChild sees them as
    // the same kind. What sets them apart is the name list they are put in.
    case KEYWORD_GUIBUTTONTYPE:
        child = std::make_unique<CGuiButtonType>(m_graphics, m_manager);
        list = &m_names.buttons;
        break;
    case KEYWORD_MULTISPRITEBUTTONTYPE:
        child = std::make_unique<CGuiButtonType>(m_graphics, m_manager);
        list = &m_names.multiSpriteButtons;
        ordered = false;
        break;
    case KEYWORD_CHECKBOXTYPE:
        child = std::make_unique<CGuiButtonType>(m_graphics, m_manager);
        list = &m_names.checkboxes;
        break;
    case KEYWORD_3DBUTTONTYPE:
        child = std::make_unique<C3dButtonType>(m_graphics, m_manager);
        list = &m_names.threeDButtons;
        break;
    case KEYWORD_TEXTBOXTYPE:
        child = std::make_unique<CTextBoxType>(m_graphics, m_manager);
        list = &m_names.textBoxes;
        break;
    case KEYWORD_INSTANTTEXTBOXTYPE:
        child = std::make_unique<CInstantTextBoxType>(m_graphics, m_manager);
        list = &m_names.instantTextBoxes;
        break;
    case KEYWORD_EDITBOXTYPE:
        child = std::make_unique<CEditBoxType>(m_graphics, m_manager);
        list = &m_names.editBoxes;
        break;
    case KEYWORD_SCROLLBARTYPE:
        child = std::make_unique<CScrollbarType>(m_graphics, m_manager);
        list = &m_names.scrollbars;
        break;
    case KEYWORD_THREEDGUITYPE:
        child = std::make_unique<CThreeDGuiType>(m_graphics, m_manager);
        list = &m_names.threeDGuis;
        break;
    case KEYWORD_OVERLAPPINGELEMENTSBOXTYPE:
        child = std::make_unique<COverlappingElementsBoxType>();
        list = &m_names.overlappingBoxes;
        break;
    case KEYWORD_ICONTYPE:
        child = std::make_unique<CIconType>(m_graphics, m_manager);
        list = &m_names.icons;
        break;
    case KEYWORD_LISTBOXTYPE:
        child = std::make_unique<CListBoxType>(m_graphics, m_manager);
        list = &m_names.listBoxes;
        break;
    // Windows nest: the child reads its own block with this same method and keeps its own children
    // and name lists.
    case KEYWORD_WINDOWTYPE:
        child = std::make_unique<CWindowType>(m_graphics, m_manager);
        list = &m_names.windows;
        break;
    // Keys that are not special to windows are left to the base class.
    default:
        CGuiType::HandleToken(reader, keyId);
        return;
    }
    // Set before reading, because a nested window names its file in the error it logs while its
    // own children are being added.
    child->SetFileName(reader.GetFileName());
    reader.Read(*child);
    // A copy, since the child is moved away before its name is last used.
    const std::string name = child->GetName();
    // A button named like the background is the background's type.
    const bool background = (keyId == KEYWORD_GUIBUTTONTYPE || keyId == KEYWORD_MULTISPRITEBUTTONTYPE) &&
                            name == m_background;
    // AddChild runs first, so the background is stored among the children and can be found by
    // name, yet it joins neither name list. The background's name is compared as read so far, so
    // in the script it has to come before the button.
    if (!AddChild(std::move(child)) || background)
        return;
    list->push_back(name);
    if (ordered)
        m_names.ordered.push_back(name);
}

// Covers just the five properties that Resolve can take from a parent. Scroll bars, sounds and the
// other properties play no part in it.
bool CWindowType::IsComplete() const
{
    return IsPointSet(m_size) && IsPointSet(m_position) && !m_background.empty() && !m_verticalBorder.empty() &&
           !m_horizontalBorder.empty();
}

// Children are resolved against this window's own child table, so they find their parents among
// their siblings, while the window itself looks in the table it is given.
void CWindowType::Resolve(CGuiTypeTable& table)
{
    // The children are gathered first because each one is handed the same table when it is
    // resolved; this way no visit of the table is under way meanwhile.
    std::vector<CGuiType*> children;
    m_children.Visit([&children](CGuiType* child) { children.push_back(child); });
    for (CGuiType* child : children)
        child->Resolve(m_children);
    // Values are taken parent by parent, and the callback answers whether something is still
    // unset. Child types are not copied; FindChildType looks into the parent when asked.
    if (!IsComplete())
        InheritFromParents(*this, table, [this](CWindowType& parent) {
            InheritIfUnset(m_size, parent.m_size);
            InheritIfUnset(m_position, parent.m_position);
            InheritIfUnset(m_background, parent.m_background);
            InheritIfUnset(m_verticalBorder, parent.m_verticalBorder);
            InheritIfUnset(m_horizontalBorder, parent.m_horizontalBorder);
            return !IsComplete();
        });
    // Comes after the inheritance so that the screen's resolution wins over a size from the script
    // or from a parent. At 1920 by 1080 the size becomes exactly that.
    if (m_fullScreen && m_graphics != nullptr) {
        const auto [width, height] = m_graphics->GetResolution();
        m_size = {width, height};
    }
}

// A child of this window hides one of the same name in the parent. The search goes up one level
// only: it looks straight into the parent's table, not through the parent's own FindChildType. A
// window naming itself as parent is not searched twice.
CGuiType* CWindowType::FindChildType(const std::string& name) const
{
    CGuiType* const* found = m_children.Find(name);
    if (found != nullptr)
        return *found;
    if (m_parent.empty() || m_parent == m_name || m_manager == nullptr)
        return nullptr;
    // The cast gives null both for an unknown parent and for one that is not a window type.
    const CWindowType* parent = dynamic_cast<const CWindowType*>(m_manager->FindType(m_parent));
    if (parent == nullptr)
        return nullptr;
    CGuiType* const* inherited = parent->m_children.Find(name);
    return inherited != nullptr ? *inherited : nullptr;
}

// With ownOnly set, the parent's children are left out of the search. A child of another kind
// counts as missing: the cast gives null, and the same error is logged as for an unknown name.
template <typename T>
T* CWindowType::FindChild(const std::string& name, const char* kind, bool ownOnly) const
{
    CGuiType* const* own = m_children.Find(name);
    T* type = dynamic_cast<T*>(ownOnly ? (own != nullptr ? *own : nullptr) : FindChildType(name));
    if (type == nullptr)
        TARN_LOG(LOG_ERROR) << "Window type \"" << m_name << "\" has no " << kind << " type \"" << name << "\".\n";
    return type;
}

// The window is constructed first and then built under its draw parent. The caller owns it; it is
// not handed to the manager here.
std::unique_ptr<CFixedWindow> CWindowType::CreateWindow(CGraphics* graphics, CGuiManager* manager,
                                                        CGraphicalObject* elementDrawParent, int32_t anchorWidth,
                                                        int32_t anchorHeight, CGraphicalObject* windowDrawParent)
{
    auto window = std::make_unique<CFixedWindow>(this, graphics, manager, elementDrawParent, anchorWidth, anchorHeight);
    window->Build(windowDrawParent);
    return window;
}

// The background may be a child of this window or its parent, or else a type known to the manager
// under that name. It is created with the window's size. Null when neither place has a button type
// of that name.
CQuadButton* CWindowType::CreateBackground(CGuiManager& manager, CGraphicalObject* drawParent)
{
    CGuiButtonType* type = FindChild<CGuiButtonType>(m_background, "background button");
    if (type == nullptr)
        type = dynamic_cast<CGuiButtonType*>(manager.FindType(m_background));
    if (type == nullptr)
        return nullptr;
    return manager.Adopt(type->CreateQuadButton(m_graphics, &manager, drawParent, m_size.x, m_size.y));
}

// The common path of the element creators: find the type, make the element, let the manager adopt
// it and answer a plain pointer. Null when the type is not found, which FindChild has logged by
// then.
template <typename TType, typename TMake>
auto CWindowType::CreateChild(CGuiManager& manager, const std::string& name, const char* kind, bool ownOnly,
                              TMake make)
{
    // The expression inside decltype is never run, so a null type does no harm there. It only
    // supplies the element class, which gives the null branch the same pointer type as the other
    // one.
    TType* type = FindChild<TType>(name, kind, ownOnly);
    using TElement = typename decltype(make(*type))::element_type;
    return type != nullptr ? manager.Adopt(make(*type)) : static_cast<TElement*>(nullptr);
}

CGuiButton* CWindowType::CreateButton(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent,
                                      bool multiSprite)
{
    // The lambda captures by reference, which holds because CreateChild calls it before returning.
    return CreateChild<CGuiButtonType>(manager, name, "button", false, [&](CGuiButtonType& type) {
        if (!multiSprite)
            return type.CreateButton(m_graphics, &manager, drawParent, m_size.x, m_size.y);
        // A multi-sprite button is a sprite placed at its position as it is.
        CGuiButton::SArguments arguments{type.GetQuadTextureSprite(), type.GetPosition(), type.GetTooltip(),
                                         type.GetTooltipText(), type.GetDelayedTooltipText(), drawParent,
                                         type.GetButtonText(), std::string(), 4, 0, 0, CPoint{}, 0.0f};
        // Converted to the base pointer explicitly: both returns of the lambda must have the same
        // type for it to be deduced.
        return std::unique_ptr<CGuiButton>(
            std::make_unique<CMultiSpriteButton>(&type, m_graphics, &manager, arguments));
    });
}

CTextBox* CWindowType::CreateTextBox(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent)
{
    return CreateChild<CTextBoxType>(manager, name, "text box", false, [&](CTextBoxType& type) {
        return type.CreateTextBox(m_graphics, &manager, drawParent, m_size.x, m_size.y);
    });
}

CIcon* CWindowType::CreateIcon(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent)
{
    return CreateChild<CIconType>(manager, name, "icon", false, [&](CIconType& type) {
        return type.CreateIcon(m_graphics, &manager, drawParent, m_size.x, m_size.y);
    });
}

// Looks for a button type, the class that HandleToken creates for check boxes. The same type
// object can therefore make a button or a check box, depending on the method called.
CCheckbox* CWindowType::CreateCheckbox(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent)
{
    return CreateChild<CGuiButtonType>(manager, name, "check box", false, [&](CGuiButtonType& type) {
        return type.CreateCheckbox(m_graphics, &manager, drawParent, m_size.x, m_size.y);
    });
}

// Unlike the button and text creators, this one passes neither a draw parent nor the window's
// size.
CScrollbar* CWindowType::CreateScrollbar(CGuiManager& manager, const std::string& name)
{
    return CreateChild<CScrollbarType>(manager, name, "scroll bar", false, [&](CScrollbarType& type) {
        return type.CreateScrollbar(m_graphics, &manager);
    });
}

CListBox* CWindowType::CreateListBox(CGuiManager& manager, const std::string& name)
{
    return CreateChild<CListBoxType>(manager, name, "list box", false,
                                     [&](CListBoxType& type) { return type.CreateListBox(m_graphics, &manager); });
}

COverlappingElementsBox* CWindowType::CreateOverlappingElementsBox(CGuiManager& manager, const std::string& name)
{
    return CreateChild<COverlappingElementsBoxType>(
        manager, name, "overlapping elements box", false,
        [&](COverlappingElementsBoxType& type) { return type.CreateBox(m_graphics, &manager); });
}

// Searches this window's own children only. A 3D GUI type that just the parent has gives an error
// in the log and null.
CThreeDGuiElement* CWindowType::CreateThreeDGui(CGuiManager& manager, const std::string& name)
{
    return CreateChild<CThreeDGuiType>(manager, name, "3D GUI", true,
                                       [&](CThreeDGuiType& type) { return type.CreateElement(&manager); });
}

// Own children only, as for the 3D GUI elements, but placed with the draw parent and the window's
// size.
CInstantTextBox* CWindowType::CreateInstantTextBox(CGuiManager& manager, const std::string& name,
                                                   CGraphicalObject* drawParent)
{
    return CreateChild<CInstantTextBoxType>(manager, name, "instant text box", true, [&](CInstantTextBoxType& type) {
        return type.CreateInstantTextBox(&manager, drawParent, m_size.x, m_size.y);
    });
}

C3dButton* CWindowType::Create3dButton(CGuiManager& manager, const std::string& name)
{
    return CreateChild<C3dButtonType>(manager, name, "3D button", false,
                                      [&](C3dButtonType& type) { return type.Create3dButton(&manager); });
}

// The script's edit box type makes an edit field, so a name from the edit box list belongs here.
CEditField* CWindowType::CreateEditField(CGuiManager& manager, const std::string& name,
                                         CGraphicalObject* drawParent)
{
    return CreateChild<CEditBoxType>(manager, name, "edit box", false, [&](CEditBoxType& type) {
        return type.CreateEditField(m_graphics, &manager, drawParent, m_size.x, m_size.y);
    });
}

// Can answer null, so the caller has to test the result. The null tests stand first because
// CanBuild is given a reference to the manager; the window is constructed only after CanBuild has
// agreed.
std::unique_ptr<CScrollingWindow> CWindowType::CreateScrollingWindow(CGraphics* graphics, CGuiManager* manager)
{
    if (graphics == nullptr || manager == nullptr || !CScrollingWindow::CanBuild(*this, *manager))
        return nullptr;
    return std::make_unique<CScrollingWindow>(this, graphics, manager);
}

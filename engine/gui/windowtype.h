// The window type ("windowType"): the template of a window. Its position,
// size, background, sounds and flags, and its child element types, read from
// type blocks nested in its own block (to any depth for nested windows),
// with the names of its children by kind and in file order. Unset size,
// position (a zero coordinate counts as unset), background and borders come
// from the parent window type; a full-screen type takes the screen's size.
//
// Child type names are one name space per window type: a later child of the
// same kind replaces an earlier one of its name, a child of another kind
// under a name already held is refused with a log line.
#pragma once

#include "engine/gui/guitype.h"

#include <memory>
#include <string>
#include <vector>

class C3dButton;
class CCheckbox;
class CEditField;
class CFixedWindow;
class CGraphicalObject;
class CGuiButton;
class CGuiButtonType;
class CIcon;
class CInstantTextBox;
class CListBox;
class COverlappingElementsBox;
class CQuadButton;
class CScrollbar;
class CScrollingWindow;
class CTextBox;
class CThreeDGuiElement;

class CWindowType : public CGuiType
{
public:
    CWindowType(CGraphics* graphics, CGuiManager* manager);
    ~CWindowType() override;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The children first (in name order, with the own child table), then
    // the values inherited from the parents, then the full-screen size.
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return m_parent; }

    // A window of the type. Its elements go under the element draw parent
    // (the interface's root for null) and then under the window's visual;
    // the window's visual goes under its own draw parent when one is given.
    // The anchor is the area its orientation is measured against.
    virtual std::unique_ptr<CFixedWindow> CreateWindow(CGraphics* graphics, CGuiManager* manager,
                                                       CGraphicalObject* elementDrawParent, int32_t anchorWidth,
                                                       int32_t anchorHeight, CGraphicalObject* windowDrawParent);

    // The scrolling window of the type; null, with a log line, when the
    // type lacks the scroll bar types or the background or border button
    // types it needs.
    std::unique_ptr<CScrollingWindow> CreateScrollingWindow(CGraphics* graphics, CGuiManager* manager);

    // The child type of the name: the own table's, else the parent type's.
    CGuiType* FindChildType(const std::string& name) const;
    CGuiTypeTable& GetChildTable() { return m_children; }

    // Element creation by child type name, each element registered with the
    // manager; null (with a log line) for a name that is no child type of
    // the kind. The elements placed by an orientation are placed against the
    // window type's size. Instant text boxes and 3D GUI elements are looked
    // for among the own children only.
    CQuadButton* CreateBackground(CGuiManager& manager, CGraphicalObject* drawParent);
    CGuiButton* CreateButton(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent,
                             bool multiSprite);
    CTextBox* CreateTextBox(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent);
    CIcon* CreateIcon(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent);
    CCheckbox* CreateCheckbox(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent);
    CScrollbar* CreateScrollbar(CGuiManager& manager, const std::string& name);
    CListBox* CreateListBox(CGuiManager& manager, const std::string& name);
    COverlappingElementsBox* CreateOverlappingElementsBox(CGuiManager& manager, const std::string& name);
    CThreeDGuiElement* CreateThreeDGui(CGuiManager& manager, const std::string& name);
    CInstantTextBox* CreateInstantTextBox(CGuiManager& manager, const std::string& name,
                                          CGraphicalObject* drawParent);
    C3dButton* Create3dButton(CGuiManager& manager, const std::string& name);
    CEditField* CreateEditField(CGuiManager& manager, const std::string& name, CGraphicalObject* drawParent);

    const std::string& GetBackground() const { return m_background; }
    CPoint GetPosition() const { return m_position; }
    CPoint GetSize() const { return m_size; }
    int32_t GetMoveable() const { return m_moveable; }
    bool IsFullScreen() const { return m_fullScreen; }
    int32_t GetOrientation() const { return m_orientation; }
    float GetPriority() const { return m_priority; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetDownSound() const { return m_downSound; }
    const std::string& GetVerticalBorder() const { return m_verticalBorder; }
    const std::string& GetHorizontalBorder() const { return m_horizontalBorder; }

    // The names of the children by kind, in file order.
    struct SChildNames
    {
        std::vector<std::string> buttons;
        std::vector<std::string> multiSpriteButtons;
        std::vector<std::string> checkboxes;
        std::vector<std::string> threeDButtons;
        std::vector<std::string> textBoxes;
        std::vector<std::string> instantTextBoxes;
        std::vector<std::string> editBoxes;
        std::vector<std::string> scrollbars;
        std::vector<std::string> icons;
        std::vector<std::string> listBoxes;
        std::vector<std::string> windows;
        std::vector<std::string> threeDGuis;
        std::vector<std::string> overlappingBoxes;
        // Every child but the multi-sprite buttons and the background.
        std::vector<std::string> ordered;
    };
    const SChildNames& GetChildNames() const { return m_names; }

protected:
    // Reads a child type's block into the child table; false when it was
    // refused.
    bool AddChild(std::unique_ptr<CGuiType> child);
    // Whether every inheritable value is set.
    bool IsComplete() const;

    CGraphics* m_graphics;
    CGuiManager* m_manager;
    std::string m_parent;
    std::string m_background;
    CPoint m_position;
    CPoint m_size;
    std::string m_verticalScrollbar;
    std::string m_horizontalScrollbar;
    std::string m_horizontalBorder;
    std::string m_verticalBorder;
    float m_priority = 0.0f;
    int32_t m_moveable = 1;
    bool m_fullScreen = false;
    int32_t m_orientation = 0;
    std::string m_upSound;
    std::string m_downSound;
    CGuiTypeTable m_children;
    std::vector<std::unique_ptr<CGuiType>> m_ownedChildren;
    SChildNames m_names;

private:
    // The child type of the name and kind (the own table's only, or the
    // parent type's too); null, with a log line, when there is none.
    template <typename T>
    T* FindChild(const std::string& name, const char* kind, bool ownOnly = false) const;
    // The element `make` builds from the child type, registered with the
    // manager; null when there is no such child type.
    template <typename TType, typename TMake>
    auto CreateChild(CGuiManager& manager, const std::string& name, const char* kind, bool ownOnly, TMake make);
};

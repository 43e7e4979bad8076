// The least form of the element kinds whose own widgets are still to come
// (and, at the end, of the types that build nothing yet):
// scroll bars ("scrollbarType"), edit fields ("editBoxType"), instant text
// boxes ("instantTextBoxType"), overlapping-element boxes
// ("OverlappingElementsBoxType") and list boxes ("listBoxType", whose type
// is listboxtype.h). 3D buttons and 3D GUI elements are threedbutton.h and
// threedgui.h. Each is a widget of its type that a window builds, finds by
// name, shows, hides and closes with its other elements; it draws nothing
// and takes no input. Their types read their name and pass every other key
// over for now.
#pragma once

#include "engine/gui/guitype.h"
#include "engine/gui/threedbutton.h"
#include "engine/gui/threedgui.h"
#include "engine/gui/widget.h"

#include <memory>

class CPlainWidget : public CWidget
{
public:
    CPlainWidget(CGuiType* type, CGuiManager* manager, const CPoint& position = {}) : CWidget(type, manager)
    {
        m_position = position;
    }

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    CPoint GetPosition() const override { return m_position; }
};

// The type of such an element: it resolves nothing and names no parent.
class CPlainElementType : public CGuiType
{
public:
    void Resolve(CGuiTypeTable&) override {}
    std::string GetParentName() const override { return {}; }

protected:
    template <typename TElement>
    std::unique_ptr<TElement> MakeElement(CGuiManager* manager)
    {
        return std::make_unique<TElement>(this, manager);
    }
};

class CScrollbar : public CPlainWidget
{
public:
    using CPlainWidget::CPlainWidget;
};
class CScrollbarType : public CPlainElementType
{
public:
    std::unique_ptr<CScrollbar> CreateScrollbar(CGuiManager* manager) { return MakeElement<CScrollbar>(manager); }
};

class CEditField : public CPlainWidget
{
public:
    using CPlainWidget::CPlainWidget;
};
class CEditBoxType : public CPlainElementType
{
public:
    std::unique_ptr<CEditField> CreateEditField(CGuiManager* manager) { return MakeElement<CEditField>(manager); }
};

class CInstantTextBox : public CPlainWidget
{
public:
    using CPlainWidget::CPlainWidget;
};
class CInstantTextBoxType : public CPlainElementType
{
public:
    std::unique_ptr<CInstantTextBox> CreateInstantTextBox(CGuiManager* manager)
    {
        return MakeElement<CInstantTextBox>(manager);
    }
};

class COverlappingElementsBox : public CPlainWidget
{
public:
    using CPlainWidget::CPlainWidget;
};
class COverlappingElementsBoxType : public CPlainElementType
{
public:
    std::unique_ptr<COverlappingElementsBox> CreateBox(CGuiManager* manager)
    {
        return MakeElement<COverlappingElementsBox>(manager);
    }
};

class CListBox : public CPlainWidget
{
public:
    using CPlainWidget::CPlainWidget;
};

// Types of the interface files that build nothing yet: radio button groups
// ("radioButtonGroupType"), scroll bar groups ("scrollbargroupType"),
// drop-down menus ("dropDownMenuType"), positions ("positionType") and
// layouts ("layout"). They are read, kept and found by name.
class CRadioButtonGroupType : public CPlainElementType
{
};
class CScrollbarGroupType : public CPlainElementType
{
};
class CDropDownMenuType : public CPlainElementType
{
};
class CPositionType : public CPlainElementType
{
};
class CLayoutType : public CPlainElementType
{
};

// The least form of the element kinds whose own widgets are still to come:
// 3D GUI elements ("threeDguiType") and 3D buttons ("3dButtonType"). Each is
// a widget of its type that a window builds, finds by name, shows, hides and
// closes with its other elements; it draws nothing and takes no input. Their
// types read their name and pass every other key over for now.
#pragma once

#include "engine/gui/guitype.h"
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

class CThreeDGuiElement : public CPlainWidget
{
public:
    using CPlainWidget::CPlainWidget;
};
class CThreeDGuiType : public CPlainElementType
{
public:
    std::unique_ptr<CThreeDGuiElement> CreateElement(CGuiManager* manager)
    {
        return MakeElement<CThreeDGuiElement>(manager);
    }
};

// A button: it answers as one of the window's buttons.
class C3dButton : public CButton
{
public:
    using CButton::CButton;
    void UpdateVisual(CInputHandler*) override {}
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
};
class C3dButtonType : public CPlainElementType
{
public:
    std::unique_ptr<C3dButton> Create3dButton(CGuiManager* manager) { return MakeElement<C3dButton>(manager); }
};

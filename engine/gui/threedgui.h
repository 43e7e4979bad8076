// 3D GUI elements ("threeDguiType", only inside a window type): a rectangle
// of the screen that a window keeps for content drawn by someone else (a 3D
// scene, a model view). The element owns an invisible screen object of its
// size, which the mouse can hit and under which children can hang, and hands
// the input events it gets while the mouse is over it to its listeners.
//
// Its placement reads its own orientation texts, exactly: "LOWER_LEFT" puts
// it at (x + W / 2, H / 2 + y - H) on a screen of W x H, "CENTRE" at (x,
// 2 H); any other text (also "CENTER") at (0, 0).
//
// Main thread only.
#pragma once

#include "engine/graphics/textelement.h"
#include "engine/gui/guitype.h"
#include "engine/gui/widget.h"

#include <memory>
#include <string>
#include <vector>

class CGuiEvent;
class CInputHandler;
class CThreeDGuiElement;

// Hears the input events of a 3D GUI element.
class CThreeDGuiListener
{
public:
    virtual ~CThreeDGuiListener() = default;
    virtual void OnInput(CGuiEvent& event, CInputHandler* handler) = 0;
};

// The screen object of an element: hit on its rectangle, edges included.
class CThreeDGuiSurface final : public CTextElement
{
public:
    explicit CThreeDGuiSurface(uint32_t packedScreenSize);
};

class CThreeDGuiType : public CGuiType
{
public:
    // What the type answers as its parent's name: it names no type.
    static constexpr const char* NO_PARENT = "<no parent>";

    CThreeDGuiType(CGraphics* graphics, CGuiManager* manager) : m_graphics(graphics), m_manager(manager) {}

    // "position", "size" ({ x = int y = int }), "orientation"; "name" and
    // other keys as in the base.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Resolve(CGuiTypeTable&) override {}
    std::string GetParentName() const override { return NO_PARENT; }
    std::string GetLuaClick() const override { return {}; }

    // The element placed for the screen, under the parent object (none for
    // null).
    std::unique_ptr<CThreeDGuiElement> CreateElement(CGuiManager* manager, CGraphicalObject* parent = nullptr);

    // Where an element of the orientation text and position goes on a
    // screen of the size (halves rounded toward zero).
    static CPoint ComputePlacement(const std::string& orientation, const CPoint& position, int32_t width,
                                   int32_t height);

    const CPoint& GetPosition() const { return m_position; }
    const CPoint& GetSize() const { return m_size; }
    const std::string& GetOrientation() const { return m_orientation; }

private:
    CGraphics* m_graphics;
    CGuiManager* m_manager;
    CPoint m_position;
    std::string m_orientation;
    CPoint m_size;
};

class CThreeDGuiElement : public CWidget
{
public:
    CThreeDGuiElement(CThreeDGuiType* type, CGuiManager* manager, CGraphicalObject* parent, const CPoint& size,
                      const CPoint& placement);
    ~CThreeDGuiElement() override;

    // While the mouse is over the element: the event to every listener, in
    // the order they were added.
    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    void Update(CInputHandler*) override {}
    void Show() override;
    // Hides the screen object; the element stays hovered, not visible.
    void Hide() override;
    CPoint GetPosition() const override { return m_placement; }
    // The screen object hangs last under the new parent.
    void MoveUnder(CGraphicalObject* parent);
    void ShowSurface();
    void HideSurface();

    void AddListener(CThreeDGuiListener* listener) { m_listeners.push_back(listener); }
    // Takes out the first entry of the listener.
    void RemoveListener(CThreeDGuiListener* listener);

    CThreeDGuiSurface& GetSurface() const { return *m_surface; }
    const CPoint& GetSize() const { return m_size; }
    bool IsVisible() const { return m_visible; }
    // The elements alive in the process.
    static int32_t GetInstanceCount();

private:
    std::vector<CThreeDGuiListener*> m_listeners;
    CGraphicalObject* m_parent;
    std::unique_ptr<CThreeDGuiSurface> m_surface;
    CGraphics* m_graphics;
    CPoint m_size;
    CPoint m_placement;
    bool m_visible = false;
};

/*
 * Keeps a rectangle of the screen for a window and passes the input that reaches it to listeners.
 * The type reads position, size and orientation, computes the placement from the current
 * resolution and makes the element. The element owns the surface, hangs it under the parent and
 * registers itself as its GUI listener; its destructor undoes these steps.
 */
#include "engine/gui/threedgui.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/guimanager.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>

namespace {

int32_t g_elementCount = 0;

} // namespace

// The surface starts with no extent; the element gives it its size before showing it.
CThreeDGuiSurface::CThreeDGuiSurface(uint32_t packedScreenSize) : CTextElement(packedScreenSize)
{
    SetName({});
    SetOwnSize(0, 0);
}

void CThreeDGuiType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_POSITION:
        reader.ReadPoint(m_position);
        break;
    case KEYWORD_SIZE:
        reader.ReadPoint(m_size);
        break;
    case KEYWORD_ORIENTATION:
        reader.ReadString(m_orientation);
        break;
    default:
        CGuiType::HandleToken(reader, keyId);
        break;
    }
}

// The element's own size plays no part. On a 1024 x 768 screen, position (10, 20) gives (522,
// -364) for "LOWER_LEFT" and (10, 1536) for "CENTRE", which ignores the position's y.
CPoint CThreeDGuiType::ComputePlacement(const std::string& orientation, const CPoint& position, int32_t width,
                                        int32_t height)
{
    if (orientation == "LOWER_LEFT")
        return {position.x + width / 2, height / 2 + position.y - height};
    if (orientation == "CENTRE")
        return {position.x, 2 * height};
    return {0, 0};
}

std::unique_ptr<CThreeDGuiElement> CThreeDGuiType::CreateElement(CGuiManager* manager, CGraphicalObject* parent)
{
    const std::pair<int32_t, int32_t> screen = manager->GetResolution();
    const CPoint placement = ComputePlacement(m_orientation, m_position, screen.first, screen.second);
    return std::make_unique<CThreeDGuiElement>(this, manager, parent, m_size, placement);
}

CThreeDGuiElement::CThreeDGuiElement(CThreeDGuiType* type, CGuiManager* manager, CGraphicalObject* parent,
                                     const CPoint& size, const CPoint& placement)
    : CWidget(type, manager), m_parent(parent), m_graphics(manager->GetGraphics()), m_size(size),
      m_placement(placement)
{
    ++g_elementCount;
    const std::pair<int32_t, int32_t> screen = manager->GetResolution();
    m_surface = std::make_unique<CThreeDGuiSurface>(PackPoint(screen.first, screen.second));
    if (m_parent != nullptr)
        m_surface->AttachTo(m_parent);
    m_surface->SetOwnSize(static_cast<int16_t>(size.x), static_cast<int16_t>(size.y));
    m_surface->SetPosition(placement);
    if (m_graphics != nullptr)
        m_graphics->AddGuiListener(m_surface.get(), this);
    m_surface->Show();
}

CThreeDGuiElement::~CThreeDGuiElement()
{
    // The surface is freed only after this body, as a member, so the graphics engine and the
    // parent must let go of it here or they would keep a dangling pointer.
    m_surface->Hide();
    if (m_graphics != nullptr)
        m_graphics->RemoveGuiListener(m_surface.get(), this);
    m_surface->Detach();
    --g_elementCount;
}

int32_t CThreeDGuiElement::GetInstanceCount()
{
    return g_elementCount;
}

void CThreeDGuiElement::HandleInput(CGuiEvent& event, CInputHandler* handler)
{
    if (!m_hovered)
        return;
    // A listener may remove itself while it is told.
    const std::vector<CThreeDGuiListener*> listeners = m_listeners;
    // A listener taken out by an earlier one is still told of this event, so it must stay alive
    // until the loop ends.
    for (CThreeDGuiListener* listener : listeners)
        listener->OnInput(event, handler);
}

void CThreeDGuiElement::Show()
{
    m_surface->Show();
    m_hovered = true;
    m_shown = true;
    m_visible = true;
}

void CThreeDGuiElement::Hide()
{
    m_surface->Hide();
    m_hovered = true;
    m_shown = false;
    m_visible = false;
}

void CThreeDGuiElement::MoveUnder(CGraphicalObject* parent)
{
    // The surface leaves its old parent first; with null it then hangs under none. Its placement
    // is not computed again.
    m_surface->Detach();
    if (parent != nullptr)
        m_surface->AttachTo(parent);
    m_parent = parent;
}

// Touches the screen object alone: unlike Show, it leaves the shown, hovered and visible flags as
// they are.
void CThreeDGuiElement::ShowSurface()
{
    m_surface->Show();
}

void CThreeDGuiElement::HideSurface()
{
    m_surface->Hide();
}

// A listener added twice stays registered once after this, and an unknown one is ignored. The
// element does not own its listeners.
void CThreeDGuiElement::RemoveListener(CThreeDGuiListener* listener)
{
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

// What the interface and the map register with the graphics manager to hear
// of the objects under the mouse (CGraphics::AddGuiListener,
// AddObjectListener): a listener that is switched off is passed over.
#pragma once

class CGraphicalObject;

class CPickListener
{
public:
    virtual ~CPickListener() = default;
    // The object of the registration lies under the mouse.
    virtual void OnPicked(CGraphicalObject& object) = 0;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    bool m_enabled = true;
};

// The graphics manager as the application's main loop sees it: one
// process-wide object, present once the game has created it, whose device
// may be lost (the loop then idles until it is usable again).
#pragma once

class CGraphics
{
public:
    CGraphics() { Instance() = this; }
    virtual ~CGraphics()
    {
        if (Instance() == this)
            Instance() = nullptr;
    }

    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    // The graphics manager, or null before it is created.
    static CGraphics* GetGraphics() { return Instance(); }

    // False from a lost device until the device is usable again.
    bool IsDeviceReady() const { return m_deviceReady; }

protected:
    void SetDeviceReady(bool ready) { m_deviceReady = ready; }

private:
    static CGraphics*& Instance()
    {
        static CGraphics* instance = nullptr;
        return instance;
    }

    bool m_deviceReady = true;
};

// Loads the OpenGL driver on a thread of its own while the video system
// starts on the calling thread. Loading the driver's libraries (hundreds of
// thousands of symbols to bind) is the largest part of starting the video
// system; the rest (the desktop connection, the keyboard tables, the input
// method) does not need it, so the two run side by side.
//
// The thread opens a desktop connection of its own and asks it for the
// OpenGL extensions, which makes the GL library load the driver that this
// desktop uses. It keeps the connection, and so the driver, until Release:
// by then the video system has loaded the driver for itself, and the
// connection closes without unloading it. Without an X desktop (or with SDL
// told to use another video driver) nothing is done.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class COsDriverPreload
{
public:
    COsDriverPreload();
    // Releases and waits for the thread.
    ~COsDriverPreload();

    COsDriverPreload(const COsDriverPreload&) = delete;
    COsDriverPreload& operator=(const COsDriverPreload&) = delete;

    // The driver is held elsewhere now: the thread closes its connection
    // (without the caller waiting for it).
    void Release();

private:
    void Load();

    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::thread m_thread;
};

// Mesa unloads its driver module (and its GLX or EGL library unloads with
// the GL library that loaded it) when the desktop connection that loaded it
// closes, and loads it again for the next. Once loaded (by the preload or by
// a window's context) these modules stay loaded for the life of the process:
// a window made anew does not load it again, and what the driver keeps for
// itself until the end stays reachable from the module's own data, so that
// a leak check at exit (the tests run one) does not take it for lost memory
// of an unloaded library whose frames nothing can name.
void KeepGlDriverLoaded();

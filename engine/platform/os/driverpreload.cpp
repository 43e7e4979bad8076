#include "engine/platform/os/driverpreload.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The GL library's name and the one call that makes it load the driver.
constexpr const char* GL_LIBRARY = "libGL.so.1";
constexpr const char* QUERY_EXTENSIONS = "glXQueryExtensionsString";
using QueryExtensions = const char* (*)(Display*, int);

// SDL uses the X desktop unless it is told to use another video driver.
bool UsesX11()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver == nullptr || *driver == '\0' || std::strcmp(driver, "x11") == 0;
}

} // namespace

COsDriverPreload::COsDriverPreload()
{
    if (!UsesX11())
        return;
    // Two threads talk to the desktop from now on: Xlib must lock its
    // connections, which it does only when told before its first call.
    if (XInitThreads() == 0)
        return;
    try {
        m_thread = std::thread([this] { Load(); });
    } catch (const std::system_error&) {
        // No thread to spare: the video system loads the driver by itself.
    }
}

COsDriverPreload::~COsDriverPreload()
{
    Release();
    if (m_thread.joinable())
        m_thread.join();
}

void COsDriverPreload::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = true;
    }
    m_released.notify_one();
}

void COsDriverPreload::Load()
{
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    void* const library = dlopen(GL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library != nullptr) {
        const auto query = reinterpret_cast<QueryExtensions>(dlsym(library, QUERY_EXTENSIONS));
        if (query != nullptr)
            query(display, DefaultScreen(display));
        KeepGlDriverLoaded();
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released.wait(lock, [this] { return m_release; });
    }
    XCloseDisplay(display);
    if (library != nullptr)
        dlclose(library);
}

void KeepGlDriverLoaded()
{
    std::vector<std::string> drivers;
    // Collected first: the module list is locked while it is walked.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            // The driver, and the GLX or EGL vendor library that loads it.
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::string_view file = name.substr(name.rfind('/') + 1);
            if (file.ends_with("_dri.so") || file.starts_with("libGLX_") || file.starts_with("libEGL_"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

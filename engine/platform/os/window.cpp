#include "engine/platform/os/window.h"

#include "engine/platform/os/driverpreload.h"
#include "engine/platform/os/keys.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/text.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After SDL: Xlib defines macros (None, Bool) that other headers use as names.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Ends SDL when nothing uses it any more: the last user also releases what
// SDL set up for itself (its desktop-bus connection among others).
void QuitVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

COsVideoSystem* g_videoSystem = nullptr;

// The desktop's errors. Xlib's own handlers end the program on the spot, from
// inside whatever call met the error, with the program's objects alive and its
// threads running; their destructors then meet each other half torn down.
// Instead a window (or its drawing surface) that the desktop destroyed under
// the program asks the program to close, once, and the calls that still name
// it until then fail without harm; other errors are reported and passed over.
bool g_closeAsked = false;

int OnDesktopError(Display* display, XErrorEvent* event)
{
    const bool gone = event->error_code == BadDrawable || event->error_code == BadWindow;
    if (gone && g_closeAsked)
        return 0;
    char text[160] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "%s:%d: the desktop reported an error: %s (request %d.%d)%s\n", __FILE__, __LINE__, text,
                 event->request_code, event->minor_code, gone ? "; the window is gone, the program closes it" : "");
    if (gone) {
        g_closeAsked = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return 0;
}

// A lost connection leaves nothing to draw on or to close: the program ends at
// once, without running the destructors of objects that still draw.
int OnDesktopLost(Display*)
{
    std::fprintf(stderr, "%s:%d: the connection to the desktop is lost; the program ends\n", __FILE__, __LINE__);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

void HandleDesktopErrors()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    g_closeAsked = false;
    XSetErrorHandler(OnDesktopError);
    XSetIOErrorHandler(OnDesktopLost);
}

} // namespace

COsVideoSystem::COsVideoSystem() : m_driverPreload(std::make_unique<COsDriverPreload>())
{
    m_videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The driver stays loaded while a load is held (windows hold their own).
    m_driverLoaded = m_videoStarted && SDL_GL_LoadLibrary(nullptr) == 0;
    m_driverPreload->Release();
    if (g_videoSystem == nullptr)
        g_videoSystem = this;
}

void COsVideoSystem::KeepWindow(std::unique_ptr<COsWindow> window)
{
    if (g_videoSystem == nullptr || !window || !window->IsOpen())
        return;
    window->Detach();
    g_videoSystem->m_keptWindow = std::move(window);
}

std::unique_ptr<COsWindow> COsVideoSystem::TakeWindow()
{
    return g_videoSystem != nullptr ? std::move(g_videoSystem->m_keptWindow) : nullptr;
}

COsVideoSystem::~COsVideoSystem()
{
    if (g_videoSystem == this)
        g_videoSystem = nullptr;
    // Its thread has let the driver go (or does so now) before it unloads.
    m_driverPreload.reset();
    // The window holds video and driver loads of its own, released first.
    m_keptWindow.reset();
    if (m_driverLoaded)
        SDL_GL_UnloadLibrary();
    if (m_videoStarted)
        QuitVideo();
}

void ScaleToDrawing(int32_t& x, int32_t& y, int32_t windowWidth, int32_t windowHeight, int32_t drawingWidth,
                    int32_t drawingHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0 || drawingWidth <= 0 || drawingHeight <= 0)
        return;
    // Rounded toward minus infinity, so that a pixel of the window lands on
    // the picture's pixel that covers it, also left of or above the window.
    const auto scale = [](int32_t value, int32_t from, int32_t to) {
        const int64_t product = int64_t{value} * to;
        int64_t quotient = product / from;
        if (product % from != 0 && product < 0)
            --quotient;
        return static_cast<int32_t>(quotient);
    };
    x = scale(x, windowWidth, drawingWidth);
    y = scale(y, windowHeight, drawingHeight);
}

namespace {

// The name under which an SDL window keeps its window object.
constexpr const char* WINDOW_DATA_NAME = "tarn.window";

// Before a window asks for the full screen: it covers its display at the
// size of the mode the display will take for the size asked (the closest one
// it has). A desktop whose window manager does not answer the request for
// the full screen, or that has none, keeps the window as it is while its
// drawable takes the mode's size; the picture would be cut.
void CoverDisplay(SDL_Window* window, int width, int height)
{
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    SDL_Rect bounds{};
    if (SDL_GetClosestDisplayMode(display, &wanted, &closest) == nullptr || SDL_GetDisplayBounds(display, &bounds) != 0)
        return;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, closest.w, closest.h);
}
} // namespace

std::unique_ptr<COsWindow> COsWindow::Create(const SDescription& description, COsMessageQueue& queue,
                                             Procedure procedure, std::string& error)
{
    std::unique_ptr<COsWindow> window(new COsWindow(queue, std::move(procedure), description.fullScreen));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    window->m_videoStarted = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    const std::string title = Windows1252ToUtf8(description.title);
    // Not resizable: the client area keeps the size the settings give.
    Uint32 flags = SDL_WINDOW_OPENGL;
    int x = description.x;
    int y = description.y;
    if (description.fullScreen)
        x = y = SDL_WINDOWPOS_UNDEFINED;
    else
        flags |= SDL_WINDOW_HIDDEN;
    window->m_window = SDL_CreateWindow(title.c_str(), x, y, description.width, description.height, flags);
    if (window->m_window == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    HandleDesktopErrors();
    if (description.fullScreen) {
        CoverDisplay(window->m_window, description.width, description.height);
        if (SDL_SetWindowFullscreen(window->m_window, SDL_WINDOW_FULLSCREEN) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
    }
    SDL_SetWindowData(window->m_window, WINDOW_DATA_NAME, window.get());
    window->m_context = SDL_GL_CreateContext(window->m_window);
    if (window->m_context == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    KeepGlDriverLoaded();
    return window;
}

bool COsWindow::Reuse(const SDescription& description, COsMessageQueue& queue, Procedure procedure,
                      std::string& error)
{
    if (m_window == nullptr) {
        error = "the window is closed";
        return false;
    }
    m_queue = &queue;
    m_procedure = std::move(procedure);
    SDL_SetWindowTitle(m_window, Windows1252ToUtf8(description.title).c_str());
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    if (width != description.width || height != description.height)
        SDL_SetWindowSize(m_window, description.width, description.height);
    if (description.fullScreen != m_fullScreen) {
        if (description.fullScreen)
            CoverDisplay(m_window, description.width, description.height);
        if (SDL_SetWindowFullscreen(m_window, description.fullScreen ? SDL_WINDOW_FULLSCREEN : 0) != 0) {
            error = SDL_GetError();
            return false;
        }
        m_fullScreen = description.fullScreen;
    }
    if (!m_fullScreen)
        SDL_SetWindowPosition(m_window, description.x, description.y);
    return true;
}

COsWindow::COsWindow(COsMessageQueue& queue, Procedure procedure, bool fullScreen)
    : m_queue(&queue), m_procedure(std::move(procedure)), m_fullScreen(fullScreen)
{
}

void COsWindow::Detach()
{
    m_queue = nullptr;
    m_procedure = [](uint32_t, uint32_t, uint32_t) { return 0u; };
}

COsWindow::~COsWindow()
{
    Close();
    if (m_videoStarted)
        QuitVideo();
}

void COsWindow::Show()
{
    if (m_window != nullptr)
        SDL_ShowWindow(m_window);
}

void COsWindow::Destroy()
{
    if (m_window == nullptr)
        return;
    Dispatch({WM_DESTROY, 0, 0});
    Close();
}

void COsWindow::Close()
{
    if (m_context != nullptr)
        SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
    if (m_window == nullptr)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Display* desktop = SDL_GetWindowWMInfo(m_window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11
                           ? info.info.x11.display
                           : nullptr;
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    // The desktop answers the destruction of a window it destroyed first
    // with an error. It is taken here, by the handler above: once the video
    // system ends, Xlib's own handler is back and would end the program.
    if (desktop != nullptr)
        XSync(desktop, False);
}

uint32_t COsWindow::Dispatch(const SOsMessage& message)
{
    // A destroyed window receives nothing more.
    if (m_window == nullptr)
        return 0;
    return m_procedure(message.message, message.wParam, message.lParam);
}

uint32_t COsWindow::DefaultProcedure(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    switch (message) {
    case WM_CLOSE:
        Destroy();
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & KEY_ALT_CONTEXT_BIT) != 0 && m_queue != nullptr)
            m_queue->PostMessage({WM_CLOSE, 0, 0});
        break;
    default:
        break;
    }
    return 0;
}

void COsWindow::GetClientOrigin(int32_t& x, int32_t& y) const
{
    x = y = 0;
    if (m_window != nullptr)
        SDL_GetWindowPosition(m_window, &x, &y);
}

void COsWindow::SetDrawingSize(int32_t width, int32_t height)
{
    m_drawingWidth = width;
    m_drawingHeight = height;
}

void COsWindow::ToDrawing(int32_t& x, int32_t& y) const
{
    int32_t width = 0;
    int32_t height = 0;
    GetClientSize(width, height);
    ScaleToDrawing(x, y, width, height, m_drawingWidth, m_drawingHeight);
}

COsWindow* COsWindow::FromSdlWindow(SDL_Window* window)
{
    return window != nullptr ? static_cast<COsWindow*>(SDL_GetWindowData(window, WINDOW_DATA_NAME)) : nullptr;
}

void COsWindow::GetClientSize(int32_t& width, int32_t& height) const
{
    width = height = 0;
    if (m_window != nullptr)
        SDL_GetWindowSize(m_window, &width, &height);
}

void COsWindow::SwapBuffers()
{
    if (m_window != nullptr)
        SDL_GL_SwapWindow(m_window);
}

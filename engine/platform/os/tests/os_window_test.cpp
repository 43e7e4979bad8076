#include "engine/platform/os/messagebox.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/platform/os/window.h"
#include "engine/platform/os/tests/scopedvariable.h"

#include <SDL.h>
#include <gtest/gtest.h>
// After the test framework: Xlib defines macros (None, Bool) that its
// templates use as names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How long the tests wait at most for the desktop to settle a window: long
// enough for a machine loaded several times over its cores.
constexpr std::chrono::seconds SETTLE_LIMIT{60};

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// A window asked for the full screen covers its display at the size of the
// display's mode, made as new and taken up again, even where no window
// manager answers the request (as under Xvfb): the desktop's own geometry of
// the window, not only SDL's idea of it.
TEST(WindowTest, AFullScreenWindowCoversItsDisplayWithoutAWindowManager)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    COsMessageQueue queue;
    const auto procedure = [](uint32_t, uint32_t, uint32_t) -> uint32_t { return 0; };
    COsWindow::SDescription description;
    description.title = "Tarn";
    description.width = 320;
    description.height = 240;
    std::string error;
    auto window = COsWindow::Create(description, queue, procedure, error);
    ASSERT_NE(window, nullptr) << error;
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);

    // The desktop's geometry of the window once it covers the display (its
    // corner there, when `atCorner`), or as it stands when the desktop has
    // not settled within the bound.
    const auto geometry = [&bounds](const COsWindow& shown, const SDL_DisplayMode& mode, bool atCorner) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(shown.GetSdlWindow(), &info));
        SDL_Rect rect{};
        const auto end = std::chrono::steady_clock::now() + SETTLE_LIMIT;
        while (true) {
            SDL_PumpEvents();
            ::Window root = 0;
            unsigned width = 0;
            unsigned height = 0;
            unsigned border = 0;
            unsigned depth = 0;
            XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &rect.x, &rect.y, &width, &height,
                         &border, &depth);
            rect.w = static_cast<int>(width);
            rect.h = static_cast<int>(height);
            const bool covers = rect.x == bounds.x && rect.w == mode.w && rect.h == mode.h &&
                                (!atCorner || rect.y == bounds.y);
            if (covers || std::chrono::steady_clock::now() >= end)
                return rect;
            SDL_Delay(10);
        }
    };

    description.fullScreen = true;
    ASSERT_TRUE(window->Reuse(description, queue, procedure, error)) << error;
    SDL_DisplayMode wanted{};
    wanted.w = description.width;
    wanted.h = description.height;
    SDL_DisplayMode closest{};
    ASSERT_NE(SDL_GetClosestDisplayMode(0, &wanted, &closest), nullptr);
    const SDL_Rect reused = geometry(*window, closest, true);
    EXPECT_EQ(reused.x, bounds.x);
    EXPECT_EQ(reused.y, bounds.y);
    EXPECT_EQ(reused.w, closest.w);
    EXPECT_EQ(reused.h, closest.h);

    // Made for the full screen (while the first stays: a video system
    // started again would load the driver again).
    const auto second = COsWindow::Create(description, queue, procedure, error);
    ASSERT_NE(second, nullptr) << error;
    const SDL_Rect fresh = geometry(*second, closest, false);
    EXPECT_EQ(fresh.x, bounds.x);
    EXPECT_EQ(fresh.w, closest.w);
    EXPECT_EQ(fresh.h, closest.h);
}

// A point of the window lands on the pixel of the picture that covers it.
TEST(WindowTest, PointsOfTheWindowMoveOntoThePictureStretchedOverIt)
{
    struct SCase
    {
        int32_t x, y, windowWidth, windowHeight, drawingWidth, drawingHeight, drawnX, drawnY;
    };
    const SCase cases[] = {
        {640, 512, 1280, 1024, 1024, 768, 512, 384},    // the middle
        {1279, 1023, 1280, 1024, 1024, 768, 1023, 767}, // the last pixel
        {0, 0, 1280, 1024, 1024, 768, 0, 0},
        {5, 3, 1280, 1024, 1024, 768, 4, 2},            // 4.0 and 2.25
        {-5, -3, 1280, 1024, 1024, 768, -4, -3},        // left of and above the window
        {300, 200, 800, 600, 1600, 1200, 600, 400},     // a picture larger than the window
        {300, 200, 1024, 768, 1024, 768, 300, 200},     // one size
        {300, 200, 1280, 1024, 0, 0, 300, 200},         // no picture yet
        {300, 200, 0, 0, 1024, 768, 300, 200},          // no window
    };
    for (const SCase& c : cases) {
        int32_t x = c.x;
        int32_t y = c.y;
        ScaleToDrawing(x, y, c.windowWidth, c.windowHeight, c.drawingWidth, c.drawingHeight);
        EXPECT_EQ(x, c.drawnX) << c.x << "," << c.y << " in " << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(y, c.drawnY) << c.x << "," << c.y << " in " << c.windowWidth << "x" << c.windowHeight;
    }
}

// A full-screen window asking for a mode its display lacks covers the
// display at the display's own size, while the picture keeps the size
// asked: a click lands on the picture's pixel under the mouse.
TEST(WindowTest, AClickOnAStretchedPictureIsCountedOnThePicture)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    COsMessageQueue queue;
    const auto procedure = [](uint32_t, uint32_t, uint32_t) -> uint32_t { return 0; };
    COsWindow::SDescription description;
    description.title = "Tarn";
    description.width = 320;
    description.height = 240;
    description.fullScreen = true;
    std::string error;
    auto window = COsWindow::Create(description, queue, procedure, error);
    ASSERT_NE(window, nullptr) << error;
    // The window's size once the desktop has given it the display's, or
    // after the bound when the display took the mode.
    int32_t width = 0;
    int32_t height = 0;
    const auto end = std::chrono::steady_clock::now() + SETTLE_LIMIT;
    do {
        SDL_PumpEvents();
        window->GetClientSize(width, height);
        if (width != description.width || height != description.height)
            break;
        SDL_Delay(10);
    } while (std::chrono::steady_clock::now() < end);
    if (width == description.width && height == description.height)
        GTEST_SKIP() << "the display took the mode";
    window->SetDrawingSize(description.width, description.height);

    const auto click = [&](int32_t x, int32_t y) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.type = SDL_MOUSEBUTTONDOWN;
        event.button.windowID = SDL_GetWindowID(window->GetSdlWindow());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        std::vector<SOsMessage> out;
        COsMessageQueue::TranslateEvent(event, out);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? SOsMessage{} : out[0];
    };
    EXPECT_EQ(click(width / 2, height / 2), (SOsMessage{WM_LBUTTONDOWN, 0, MakeParam(160, 120)}));
    EXPECT_EQ(click(width - 1, height - 1), (SOsMessage{WM_LBUTTONDOWN, 0, MakeParam(319, 239)}));
    EXPECT_EQ(click(0, 0), (SOsMessage{WM_LBUTTONDOWN, 0, MakeParam(0, 0)}));

    // The same window's picture at its own size counts clicks as they come.
    window->SetDrawingSize(width, height);
    EXPECT_EQ(click(width / 2, height / 2),
              (SOsMessage{WM_LBUTTONDOWN, 0, MakeParam(static_cast<uint32_t>(width / 2),
                                                       static_cast<uint32_t>(height / 2))}));
}

// Opens a real window with its GL context (run under Xvfb), pumps the
// desktop's events, and closes it through the close request.
TEST(WindowTest, OpensWithGl33CoreContextPumpsAndCloses)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";

    COsMessageQueue queue;
    std::vector<uint32_t> seen;
    COsWindow* window = nullptr;
    const auto procedure = [&](uint32_t message, uint32_t wParam, uint32_t lParam) -> uint32_t {
        seen.push_back(message);
        if (message == WM_DESTROY) {
            queue.PostQuitMessage(0);
            return 0;
        }
        return window->DefaultProcedure(message, wParam, lParam);
    };

    COsWindow::SDescription description;
    description.title = "Tarn \xE9"; // Windows-1252 title
    description.width = 320;
    description.height = 240;
    std::string error;
    auto created = COsWindow::Create(description, queue, procedure, error);
    ASSERT_NE(created, nullptr) << error;
    window = created.get();
    EXPECT_TRUE(window->IsOpen());
    EXPECT_FALSE(window->IsFullScreen());

    int major = 0;
    int minor = 0;
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_EQ(SDL_GetWindowTitle(window->GetSdlWindow()), std::string("Tarn \xC3\xA9"));

    window->Show();
    int32_t width = 0;
    int32_t height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    window->SwapBuffers();

    // A few passes of the pump, then the desktop's close request.
    SOsMessage message;
    for (int pass = 0; pass < 3; ++pass)
        while (queue.PeekMessage(message))
            window->Dispatch(message);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);

    bool quitSeen = false;
    for (int pass = 0; pass < 100 && !quitSeen; ++pass) {
        while (queue.PeekMessage(message)) {
            if (message.message == WM_QUIT) {
                quitSeen = true;
                break;
            }
            window->Dispatch(message);
        }
    }
    EXPECT_TRUE(quitSeen);
    EXPECT_FALSE(window->IsOpen());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], WM_CLOSE);
    EXPECT_EQ(seen.back(), WM_DESTROY);
}

TEST(WindowTest, AltF4AsksTheWindowToClose)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";

    COsMessageQueue queue;
    std::string error;
    auto window = COsWindow::Create({}, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);
    ASSERT_NE(window, nullptr) << error;
    window->DefaultProcedure(WM_SYSKEYDOWN, 115, KEY_ALT_CONTEXT_BIT);
    SOsMessage message;
    ASSERT_TRUE(queue.PeekMessage(message));
    EXPECT_EQ(message, (SOsMessage{WM_CLOSE, 0, 0}));
    window->DefaultProcedure(WM_CLOSE, 0, 0);
    EXPECT_FALSE(window->IsOpen());
}

// A window that the desktop destroys under the program (another client does
// here, as its X server does on the way out) asks to close as its close box
// does, however many calls still name it: the program goes on to its own end
// and closes the window without a word from the desktop ending it first.
TEST(WindowTest, AWindowTheDesktopDestroyedAsksToCloseAndClosesQuietly)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    COsMessageQueue queue;
    std::string error;
    COsWindow::SDescription description;
    description.width = 320;
    description.height = 240;
    COsWindow* window = nullptr;
    const auto procedure = [&](uint32_t message, uint32_t wParam, uint32_t lParam) -> uint32_t {
        if (message == WM_DESTROY) {
            queue.PostQuitMessage(0);
            return 0;
        }
        return window->DefaultProcedure(message, wParam, lParam);
    };
    auto created = COsWindow::Create(description, queue, procedure, error);
    ASSERT_NE(created, nullptr) << error;
    window = created.get();
    window->Show();
    window->SwapBuffers();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->GetSdlWindow(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);

    // Frames go on drawing into the gone window until the close comes round.
    int32_t closes = 0;
    bool quitSeen = false;
    SOsMessage message;
    // The desktop answers slowly on a loaded machine.
    const auto end = std::chrono::steady_clock::now() + SETTLE_LIMIT;
    while (!quitSeen && std::chrono::steady_clock::now() < end) {
        window->SwapBuffers();
        XSync(info.info.x11.display, False);
        while (queue.PeekMessage(message)) {
            if (message.message == WM_QUIT) {
                quitSeen = true;
                break;
            }
            closes += message.message == WM_CLOSE ? 1 : 0;
            window->Dispatch(message);
        }
        SDL_Delay(5);
    }
    EXPECT_TRUE(quitSeen);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window->IsOpen());
    created.reset();
}

// The graphics check's window is kept by the live video system and taken up
// by the program's window: the same desktop window and context, with the
// new title, size, queue and procedure.
TEST(WindowTest, AKeptWindowIsTakenUpWithItsContext)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";

    COsMessageQueue probeQueue;
    COsWindow::SDescription description;
    description.title = "probe";
    description.width = 64;
    description.height = 48;
    std::string error;
    // Without a video system nothing is kept.
    COsVideoSystem::KeepWindow(
        COsWindow::Create(description, probeQueue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error));
    EXPECT_FALSE(COsVideoSystem::TakeWindow());

    std::unique_ptr<COsWindow> probe =
        COsWindow::Create(description, probeQueue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error);
    ASSERT_TRUE(probe) << error;
    SDL_Window* const desktopWindow = probe->GetSdlWindow();
    void* const context = SDL_GL_GetCurrentContext();

    COsVideoSystem video;
    COsVideoSystem::KeepWindow(std::move(probe));
    std::unique_ptr<COsWindow> window = COsVideoSystem::TakeWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(COsVideoSystem::TakeWindow()) << "taken once";

    COsMessageQueue queue;
    std::vector<uint32_t> seen;
    description.title = "Tarn \xE9";
    description.width = 320;
    description.height = 200;
    ASSERT_TRUE(window->Reuse(
        description, queue,
        [&](uint32_t message, uint32_t wParam, uint32_t lParam) {
            seen.push_back(message);
            return window->DefaultProcedure(message, wParam, lParam);
        },
        error))
        << error;
    EXPECT_EQ(window->GetSdlWindow(), desktopWindow);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
    EXPECT_STREQ(SDL_GetWindowTitle(desktopWindow), "Tarn \xC3\xA9");
    int32_t width = 0;
    int32_t height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);

    // Alt+F4 reaches the new queue through the new procedure.
    window->Dispatch({WM_SYSKEYDOWN, 115, KEY_ALT_CONTEXT_BIT});
    SOsMessage message;
    ASSERT_TRUE(queue.PeekMessage(message));
    EXPECT_EQ(message, (SOsMessage{WM_CLOSE, 0, 0}));
    EXPECT_EQ(seen, std::vector<uint32_t>{WM_SYSKEYDOWN});
}

// A window kept and never taken goes with the video system.
TEST(WindowTest, AWindowKeptAndNotTakenClosesWithTheVideoSystem)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    COsMessageQueue queue;
    COsWindow::SDescription description;
    std::string error;
    {
        COsVideoSystem video;
        COsVideoSystem::KeepWindow(
            COsWindow::Create(description, queue, [](uint32_t, uint32_t, uint32_t) { return 0u; }, error));
    }
    EXPECT_FALSE(COsVideoSystem::TakeWindow());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

TEST(MessageBoxTest, WithoutADisplayTheMessageGoesToTheFallbackStream)
{
    const CNoDesktop noDesktop;
    std::ostringstream fallback;
    ShowMessageBox("The working directory doesn't seem to be correct.", "Error", MB_OK, fallback);
    ShowMessageBox("Caf\xE9", "Warning", MB_ICONEXCLAMATION, fallback);
    EXPECT_EQ(fallback.str(), "Error: The working directory doesn't seem to be correct.\nWarning: Caf\xC3\xA9\n");
}

} // namespace

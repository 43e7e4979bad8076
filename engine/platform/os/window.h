// The program's top-level window with its OpenGL 3.3 core context. Messages
// that the queue hands out are dispatched to the window's procedure; the
// procedure passes what it does not handle to DefaultProcedure, which closes
// the window on WM_CLOSE (and on Alt+F4) by destroying it: the procedure
// then receives WM_DESTROY. A window that the desktop destroys under the
// program (its X server going away) asks to close as its close box does; a
// lost connection to the desktop ends the program at once (exit code 1).
#pragma once

#include "engine/platform/os/messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
class COsDriverPreload;
class COsMessageQueue;

class COsWindow;

// Keeps the video system and the OpenGL driver loaded while it lives. Each
// window starts the video system and loads the driver for itself and releases
// both when it goes; the last release unloads them. The program holds one of
// these from before the graphics check until its real window is gone, so that
// the driver is loaded once in a run, not once per window. The driver's
// libraries load on a thread of their own while the video system starts.
//
// It also keeps the window the graphics check opened, context and all, for
// the program's window to take up: opening a second window and context costs
// more than the whole check. One video system lives at a time.
class COsVideoSystem
{
public:
    COsVideoSystem();
    ~COsVideoSystem();

    COsVideoSystem(const COsVideoSystem&) = delete;
    COsVideoSystem& operator=(const COsVideoSystem&) = delete;

    // False when the video system could not be started; windows then fail
    // with the reason when they are created.
    bool IsStarted() const { return m_videoStarted; }

    // Keeps an open window for a later TakeWindow of the live video system;
    // without one (or for a closed window) the window is simply closed. A
    // window kept before is closed in its place.
    static void KeepWindow(std::unique_ptr<COsWindow> window);
    // The window kept, or null.
    static std::unique_ptr<COsWindow> TakeWindow();

private:
    // Loads the driver ahead while the video system starts.
    std::unique_ptr<COsDriverPreload> m_driverPreload;
    bool m_videoStarted = false;
    bool m_driverLoaded = false;
    std::unique_ptr<COsWindow> m_keptWindow;
};

// A point of a client area `windowWidth` x `windowHeight` moved onto a
// picture of `drawingWidth` x `drawingHeight` stretched over it (a screen
// that could not take the mode asked for keeps its own size, and the
// picture drawn at the mode's size covers it). Sizes of 0 leave the point.
void ScaleToDrawing(int32_t& x, int32_t& y, int32_t windowWidth, int32_t windowHeight, int32_t drawingWidth,
                    int32_t drawingHeight);

class COsWindow
{
public:
    using Procedure = std::function<uint32_t(uint32_t message, uint32_t wParam, uint32_t lParam)>;

    struct SDescription
    {
        std::string title; // Windows-1252
        int32_t width = 1024;
        int32_t height = 768;
        bool fullScreen = false;
        // Screen position of the client area of a windowed window.
        int32_t x = 30;
        int32_t y = 30;
    };

    // Opens the window and its context: full screen at once, windowed hidden
    // until Show. Answers null, with the reason in `error`, when the desktop
    // refuses either.
    static std::unique_ptr<COsWindow> Create(const SDescription& description, COsMessageQueue& queue,
                                             Procedure procedure, std::string& error);
    // Takes the window up as if it had been opened from the description:
    // title, size, position and full screen, the queue and the procedure.
    // The context stays, with everything made in it. False, with the reason
    // in `error`, when the desktop refuses full screen.
    bool Reuse(const SDescription& description, COsMessageQueue& queue, Procedure procedure, std::string& error);
    ~COsWindow();

    COsWindow(const COsWindow&) = delete;
    COsWindow& operator=(const COsWindow&) = delete;

    // False once the window has been destroyed.
    bool IsOpen() const { return m_window != nullptr; }

    void Show();
    // Sends WM_DESTROY to the procedure, then closes the window.
    void Destroy();

    // Hands the message to the procedure and answers its result (0 once the
    // window is destroyed).
    uint32_t Dispatch(const SOsMessage& message);
    // What the window does with a message that the procedure leaves alone.
    uint32_t DefaultProcedure(uint32_t message, uint32_t wParam, uint32_t lParam);

    // The screen position of the client area's top-left corner.
    void GetClientOrigin(int32_t& x, int32_t& y) const;
    // The size of the client area.
    void GetClientSize(int32_t& width, int32_t& height) const;
    bool IsFullScreen() const { return m_fullScreen; }

    // The size of the picture drawn into the window (the back buffer's),
    // which is stretched over the client area when the two differ; 0 until
    // the graphics set it.
    void SetDrawingSize(int32_t width, int32_t height);
    // A point of the client area as a point of the picture.
    void ToDrawing(int32_t& x, int32_t& y) const;
    // The window object of an SDL window this layer opened; null for others.
    static COsWindow* FromSdlWindow(SDL_Window* window);

    // Presents the frame drawn into the context.
    void SwapBuffers();
    SDL_Window* GetSdlWindow() const { return m_window; }

private:
    friend class COsVideoSystem;

    COsWindow(COsMessageQueue& queue, Procedure procedure, bool fullScreen);
    void Close();
    // Kept for a later owner: no queue, and a procedure that does nothing.
    void Detach();

    // Null while the window is kept for a later owner.
    COsMessageQueue* m_queue;
    Procedure m_procedure;
    bool m_fullScreen;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_videoStarted = false;
    int32_t m_drawingWidth = 0;
    int32_t m_drawingHeight = 0;
};

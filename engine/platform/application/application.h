// The application base: it owns the program's one window, the window's
// message queue and procedure, the input objects, the current screen (an
// idler) and two version records, and runs the main loop on the main thread
// until the window is destroyed. The game's application derives from it. As
// a script object it reads only its name ("name") and writes no statement.
//
// Each pass of the main loop: a short sleep (none while the window is active),
// every waiting message dispatched to the window procedure, changed volumes
// handed to the sound manager and the music player, the sound manager's
// update, the mouse speed, the current idler's update, and last the switch to
// a pending idler. The window procedure turns key and mouse messages into
// events for the current idler.
//
// Main thread only: the window procedure runs inside the message dispatch,
// never at the same time as an idler's update.
#pragma once

#include "engine/platform/application/applicationidler.h"
#include "engine/platform/observable.h"
#include "engine/platform/os/messagequeue.h"
#include "engine/script/persistent.h"
#include "engine/session/gameversion.h"

#include <cstdint>
#include <memory>
#include <string>

class CApplicationSettings;
class CDirectInput;
class CGraphicsSettings;
class CInputHandler;
class COsWindow;
class CSystem;

// Told when the main loop has ended.
class CApplicationObserver
{
public:
    virtual ~CApplicationObserver() = default;
    virtual void OnRunEnd() = 0;
};

class CApplication : public CPersistent, public CObservable<CApplicationObserver>
{
public:
    // The name and stamp that showing the window gives the version record.
    static constexpr const char* SHOWN_VERSION_NAME = "vyr3 1.0";
    static constexpr int32_t SHOWN_EXECUTABLE_CHECKSUM = 668;
    static constexpr int32_t SHOWN_DATA_CHECKSUM = 667;

    // Opens the window (hidden until ShowAppWindow unless full screen); both
    // version records take the version name. The system and the settings
    // are not owned and must outlive the application. Throws CException when
    // the desktop gives no window.
    CApplication(CSystem* system, CApplicationSettings* settings, std::string name, std::string versionName);
    virtual ~CApplication();

    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // "name" reads the name; other keys are passed over without an error.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Shows the window, makes the real input objects and stamps the version
    // record (SHOWN_VERSION_NAME and its checksums). The game's application
    // calls it from its start-up.
    virtual void ShowAppWindow();
    // Called once when the main loop starts.
    virtual void OnRunStart() {}
    // The version record this machine shows its peers.
    virtual const CGameVersion& GetVersion() const { return m_version; }

    // The main loop; returns once WM_QUIT has been removed from the queue.
    void Run();

    // Makes the idler the current one at the end of the current pass of the
    // main loop. A second call before then replaces (and destroys) the first
    // idler, which is never entered. A null idler is ignored.
    void SetIdler(std::unique_ptr<CApplicationIdler> idler);

    // The window procedure: handles one message and answers its result.
    uint32_t WindowProc(uint32_t message, uint32_t wParam, uint32_t lParam);

    CApplicationSettings* GetSettings() const { return m_settings; }
    const CGraphicsSettings& GetGraphicsSettings() const;
    COsWindow* GetWindow() const { return m_window.get(); }
    CInputHandler* GetInputHandler() const { return m_inputHandler.get(); }
    CDirectInput* GetKeyboard() const { return m_keyboard.get(); }
    CApplicationIdler* GetIdler() const { return m_idler.get(); }
    COsMessageQueue& GetMessageQueue() { return m_queue; }
    const std::string& GetName() const { return m_name; }
    bool IsActive() const { return m_active; }

    // The mouse speed (1 to 4) for a mouse_speed setting (0 to 100).
    static int32_t MouseSpeedFromSetting(float mouseSpeed);

    // A screen at rest with no input for REST_AFTER_SECONDS is drawn once
    // every `milliseconds` (0, the default, draws every pass), and after
    // DEEP_REST_AFTER_SECONDS once every DEEP_REST_FACTOR times as long.
    // Input wakes the loop at once.
    void SetRestFrameTime(uint32_t milliseconds) { m_restFrameMs = milliseconds; }
    static constexpr double REST_AFTER_SECONDS = 1.0;
    static constexpr double DEEP_REST_AFTER_SECONDS = 5.0;
    static constexpr uint32_t DEEP_REST_FACTOR = 4;
    // How long a pass waits for input before it draws: 0 unless rest frames
    // are on, the screen is at rest and no input came for
    // REST_AFTER_SECONDS; then what is left of the rest frame time (or of
    // the deep rest's) since the last pass.
    static uint32_t ChooseRestWait(uint32_t restFrameMs, bool atRest, double secondsSinceInput,
                                   double secondsSinceFrame);

protected:
    // The pause at the start of a pass: 0 ms (a yield) while the window is
    // active, 50 ms while it is not, 100 ms while the graphics device is lost.
    uint32_t ChooseSleepTime() const;
    virtual void Sleep(uint32_t milliseconds);
    // Whether the graphics device is lost. The graphics engine sits above
    // this library: the game's application answers from it; the base has no
    // device to lose.
    virtual bool IsDeviceLost() const { return false; }

    // The first version record, named after the version name: the game's
    // start-up adds the checksum of its data files to it.
    CGameVersion& GetFirstVersion() { return m_firstVersion; }
    // Replaces the second record, the one GetVersion answers.
    void SetVersion(const CGameVersion& version) { m_version = version; }
    // While the window is being destroyed, before its drawing context goes;
    // the main loop ends after the pass.
    virtual void OnWindowDestroyed() {}
    // Tells the current idler to leave, then destroys it and the pending one:
    // a derived application whose screens use its members calls it before
    // those go. The main loop then ends without an idler to leave.
    void LeaveAndDestroyIdlers()
    {
        if (m_idler)
            m_idler->Leave();
        DestroyIdlers();
    }
    // Destroys the current and the pending idler without telling them to
    // leave.
    void DestroyIdlers()
    {
        m_nextIdler.reset();
        m_switchPending = false;
        m_idler.reset();
    }

private:
    void CreateAppWindow();
    void DispatchKey(uint32_t message, uint32_t wParam, uint32_t lParam);
    void DispatchMouse(uint32_t message, uint32_t wParam, uint32_t lParam, int32_t action, int32_t button);
    void ApplyVolumes();
    void SwitchIdler();

    CGameVersion m_firstVersion;
    CGameVersion m_version;
    CSystem* m_system;
    CApplicationSettings* m_settings;
    std::string m_name;
    COsMessageQueue m_queue;
    std::unique_ptr<COsWindow> m_window;
    std::unique_ptr<CInputHandler> m_inputHandler;
    std::unique_ptr<CDirectInput> m_keyboard;
    std::unique_ptr<CApplicationIdler> m_idler;
    std::unique_ptr<CApplicationIdler> m_nextIdler;
    bool m_switchPending = false;
    bool m_quit = false;
    bool m_active = true;
    // The volumes last handed to the sound manager and the music player; -1
    // so that the first pass hands both.
    float m_appliedEffectsVolume = -1.0f;
    float m_appliedMusicVolume = -1.0f;
    uint32_t m_restFrameMs = 0;
};

// The application that last opened its window, or null.
CApplication* GetApplication();

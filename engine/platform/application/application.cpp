/*
 * Runs the program's window and main loop: messages drained from the queue reach WindowProc, which
 * filters them and turns key and mouse input into events for the current idler, before that
 * idler's update in the same pass. Null input objects and an empty idler are in place from
 * construction, so messages and updates have something to work on until ShowAppWindow and the
 * first idler switch replace them. Idlers receive plain pointers to the input objects, which fixes
 * the order of set-up and teardown. A requested idler change is held until the end of the pass,
 * when no idler call is running.
 */
#include "engine/platform/application/application.h"

#include "engine/graphics/graphicssettings.h"
#include "engine/platform/application/emptyidler.h"
#include "engine/platform/applicationsettings.h"
#include "engine/platform/audio/music.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/exception.h"
#include "engine/platform/guievent.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/window.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace {

// Not owned: set once an application has its window and cleared by that application's destructor.
CApplication* g_application = nullptr;

constexpr uint32_t SLEEP_ACTIVE_MS = 0;
constexpr uint32_t SLEEP_INACTIVE_MS = 50;
constexpr uint32_t SLEEP_DEVICE_LOST_MS = 100;

} // namespace

CApplication* GetApplication()
{
    return g_application;
}

// The first version record copies the name before the second moves it away; this relies on
// m_firstVersion being declared before m_version. The window is opened in the body, after every
// member is set, because its procedure captures this and uses the input objects without a null
// check.
CApplication::CApplication(CSystem* system, CApplicationSettings* settings, std::string name,
                           std::string versionName)
    : m_firstVersion(versionName),
      m_version(std::move(versionName)),
      m_system(system),
      m_settings(settings),
      m_name(std::move(name)),
      m_inputHandler(std::make_unique<CNullInputHandler>()),
      m_keyboard(std::make_unique<CNullDirectInput>()),
      m_idler(CreateEmptyIdler())
{
    CreateAppWindow();
}

CApplication::~CApplication()
{
    // The idlers go before the input objects they hold, those before the
    // window the input handler reads.
    m_nextIdler.reset();
    m_idler.reset();
    m_inputHandler.reset();
    m_keyboard.reset();
    m_window.reset();
    // A later application may have taken the global over, so it is cleared only while it still
    // points here.
    if (g_application == this)
        g_application = nullptr;
}

void CApplication::CreateAppWindow()
{
    const CGraphicsSettings& graphics = GetGraphicsSettings();
    COsWindow::SDescription description;
    description.title = m_name;
    description.width = graphics.GetSize().x;
    description.height = graphics.GetSize().y;
    description.fullScreen = graphics.IsFullScreen();
    std::string error;
    COsWindow::Procedure procedure = [this](uint32_t message, uint32_t wParam, uint32_t lParam) {
        return WindowProc(message, wParam, lParam);
    };
    // The window the graphics check opened is taken up when it is kept.
    m_window = COsVideoSystem::TakeWindow();
    // The procedure is passed without a move here, so that it is still available for Create when
    // the window taken over cannot be reused.
    if (m_window && !m_window->Reuse(description, m_queue, procedure, error))
        m_window.reset();
    if (!m_window)
        m_window = COsWindow::Create(description, m_queue, std::move(procedure), error);
    if (!m_window) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Could not create the window: " << error << "\n";
        TARN_THROW(CException, "Could not create the window: " + error);
    }
    // Reached only with a window in hand: when creation throws, the global keeps its earlier
    // value.
    g_application = this;
    // The game draws its own cursor until a screen sets one.
    ShowOsCursor(false);
}

// The assignments destroy the null input objects, or those of an earlier call. SwitchIdler hands
// idlers plain pointers to these objects, so this must run before an idler that keeps them is
// entered. Only the second version record is stamped; the first keeps the name given at
// construction.
void CApplication::ShowAppWindow()
{
    m_window->Show();
    m_keyboard = m_system->CreateDirectInput();
    const CGraphicsSettings& graphics = GetGraphicsSettings();
    m_inputHandler = m_system->CreateInputHandler(m_window.get(), graphics.IsFullScreen());
    m_inputHandler->SetMousePosition(CPoint(0, 0));
    m_inputHandler->SetScreenSize(graphics.GetSize().x, graphics.GetSize().y);
    m_version = CGameVersion(SHOWN_VERSION_NAME);
    m_version.SetExecutableChecksum(SHOWN_EXECUTABLE_CHECKSUM);
    m_version.SetDataChecksum(SHOWN_DATA_CHECKSUM);
}

// The window took its title from m_name at construction, so a name read here does not change the
// title.
void CApplication::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else
        reader.SkipBlock();
}

const CGraphicsSettings& CApplication::GetGraphicsSettings() const
{
    return m_settings->GetGraphicsSettings();
}

void CApplication::Run()
{
    OnRunStart();
    // What the start-up logged reaches the files before the first frame.
    FlushLogs();
    SOsMessage message;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastInput = Clock::now();
    Clock::time_point lastFrame = lastInput;
    // Events counted up to this point do not register as new input. As lastInput also starts at
    // the present time, a rest cannot begin until REST_AFTER_SECONDS into the loop.
    uint64_t seenEvents = m_queue.GetEventCount();
    while (!m_quit) {
        Sleep(ChooseSleepTime());
        const auto seconds = [](Clock::duration duration) { return std::chrono::duration<double>(duration).count(); };
        // Taken after the sleep, so the time slept counts towards the rest frame time and is not
        // waited twice.
        const Clock::time_point before = Clock::now();
        const uint32_t rest = ChooseRestWait(m_restFrameMs, m_idler != nullptr && m_idler->IsAtRest(),
                                             seconds(before - lastInput), seconds(before - lastFrame));
        if (rest > 0)
            m_queue.WaitForEvent(rest);

        // The quit message ends the pass at once: messages the desktop sends
        // after it (focus changes of the closing window) are left unread.
        while (m_queue.PeekMessage(message) && message.message != WM_QUIT)
            m_window->Dispatch(message);
        if (message.message == WM_QUIT) {
            m_quit = true;
            break;
        }
        // Measured before the updates, so the time they take is part of the next rest frame rather
        // than added to it.
        lastFrame = Clock::now();
        if (m_queue.GetEventCount() != seenEvents) {
            seenEvents = m_queue.GetEventCount();
            lastInput = lastFrame;
        }

        ApplyVolumes();
        GetSoundManager().Update(static_cast<float>(m_system->GetTime()));
        m_inputHandler->SetMouseSpeed(MouseSpeedFromSetting(m_settings->GetMouseSpeed()));
        m_inputHandler->AnimateCursor(static_cast<double>(m_system->GetTime()));
        m_idler->Update();
        if (m_switchPending)
            SwitchIdler();
        // The frame's log lines reach the files.
        FlushLogs();
    }
    // There is no idler left when a derived class destroyed it earlier, for example from
    // OnWindowDestroyed; leaving it again is then skipped. Observers are told after the idler has
    // left.
    if (m_idler)
        m_idler->Leave();
    NotifyObservers([](CApplicationObserver& observer) { observer.OnRunEnd(); });
}

// With a rest frame of 100 ms, 2 s since input and 0.03 s since the last frame, 70 ms are left to
// wait. With 6 s since input the frame becomes 400 ms and 370 ms are left. An overdue frame gives
// 0, and so does a remainder below one millisecond, since the conversion cuts the fraction.
uint32_t CApplication::ChooseRestWait(uint32_t restFrameMs, bool atRest, double secondsSinceInput,
                                      double secondsSinceFrame)
{
    // Written as a negated comparison so that a NaN time also means no wait.
    if (restFrameMs == 0 || !atRest || !(secondsSinceInput >= REST_AFTER_SECONDS))
        return 0;
    const double frame =
        static_cast<double>(restFrameMs) * (secondsSinceInput >= DEEP_REST_AFTER_SECONDS ? DEEP_REST_FACTOR : 1);
    const double left = frame - std::max(secondsSinceFrame, 0.0) * 1000.0;
    return left > 0.0 ? static_cast<uint32_t>(std::min(left, frame)) : 0;
}

uint32_t CApplication::ChooseSleepTime() const
{
    // A lost device is checked first, so its longer pause applies even while the window is active.
    if (IsDeviceLost())
        return SLEEP_DEVICE_LOST_MS;
    return m_active ? SLEEP_ACTIVE_MS : SLEEP_INACTIVE_MS;
}

void CApplication::Sleep(uint32_t milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Polls the settings on each pass, so a changed volume takes effect without a notification.
// Settings are percentages and the master scales both others: master 80 and effects 50 give 0.4.
// The exact float comparison is enough, because unchanged settings give the same product again.
void CApplication::ApplyVolumes()
{
    const float master = m_settings->GetMasterVolume() * 0.01f;
    const float effects = m_settings->GetSoundFxVolume() * 0.01f * master;
    const float music = m_settings->GetMusicVolume() * 0.01f * master;
    if (effects != m_appliedEffectsVolume)
        GetSoundManager().SetVolume(effects);
    if (music != m_appliedMusicVolume)
        GetMusicPlayer().SetVolume(music);
    m_appliedEffectsVolume = effects;
    m_appliedMusicVolume = music;
}

// The single-precision constant lies slightly below 0.01, which decides the upper edge of each
// step: 25 gives about 1.99999998 and is cut to 1, where an exact 0.01 would give 2. NaN fails the
// range check and gives 0, as do values outside the int32_t range.
int32_t CApplication::MouseSpeedFromSetting(float mouseSpeed)
{
    // Double precision with 0.01 as the single-precision constant, cut toward
    // zero: 0-25 gives 1, 26-50 gives 2, 51-75 gives 3, 76-100 gives 4.
    const double speed = static_cast<double>(mouseSpeed) * static_cast<double>(0.01f) * 4.0 + 1.0;
    // The setting comes from a file: keep the conversion defined for any value.
    if (!(speed > std::numeric_limits<int32_t>::min() && speed < std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(speed);
}

// Only stores the idler. The caller may be the current idler itself, inside its update or input
// handling, and switching here would destroy it during its own call.
void CApplication::SetIdler(std::unique_ptr<CApplicationIdler> idler)
{
    if (!idler)
        return;
    m_switchPending = true;
    m_nextIdler = std::move(idler);
}

// The old idler leaves before the move assignment destroys it, and the new one has its input
// objects before it is entered. The pending flag is cleared before Enter, so a SetIdler call made
// from Enter or AfterEnter stays pending and is carried out at the end of the next pass.
void CApplication::SwitchIdler()
{
    m_idler->Leave();
    m_idler = std::move(m_nextIdler);
    m_switchPending = false;
    m_idler->SetContext(m_inputHandler.get(), m_keyboard.get());
    m_idler->Enter();
    m_idler->AfterEnter();
}

namespace {

// The mouse messages the screens see, as an action on a button. Presses,
// releases and double clicks in the window's frame count as in its client area.
struct SMouseMessage
{
    uint32_t message;
    int32_t action;
    int32_t button;
};

constexpr SMouseMessage MOUSE_MESSAGES[] = {
    {WM_LBUTTONDOWN, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT},
    {WM_NCLBUTTONDOWN, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT},
    {WM_LBUTTONUP, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT},
    {WM_NCLBUTTONUP, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT},
    {WM_LBUTTONDBLCLK, MOUSE_ACTION_DOUBLE_CLICK, MOUSE_BUTTON_LEFT},
    {WM_NCLBUTTONDBLCLK, MOUSE_ACTION_DOUBLE_CLICK, MOUSE_BUTTON_LEFT},
    {WM_RBUTTONDOWN, MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT},
    {WM_NCRBUTTONDOWN, MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT},
    {WM_RBUTTONUP, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT},
    {WM_NCRBUTTONUP, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT},
    {WM_RBUTTONDBLCLK, MOUSE_ACTION_DOUBLE_CLICK, MOUSE_BUTTON_RIGHT},
    {WM_NCRBUTTONDBLCLK, MOUSE_ACTION_DOUBLE_CLICK, MOUSE_BUTTON_RIGHT},
    {WM_MBUTTONDOWN, MOUSE_ACTION_PRESS, MOUSE_BUTTON_MIDDLE},
    {WM_NCMBUTTONDOWN, MOUSE_ACTION_PRESS, MOUSE_BUTTON_MIDDLE},
    {WM_MBUTTONUP, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_MIDDLE},
    {WM_NCMBUTTONUP, MOUSE_ACTION_RELEASE, MOUSE_BUTTON_MIDDLE},
    {WM_MBUTTONDBLCLK, MOUSE_ACTION_DOUBLE_CLICK, MOUSE_BUTTON_MIDDLE},
    {WM_NCMBUTTONDBLCLK, MOUSE_ACTION_DOUBLE_CLICK, MOUSE_BUTTON_MIDDLE},
    {WM_MOUSEWHEEL, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL},
};

// Null means that the message is no mouse action for the screens, and WindowProc then leaves it to
// the window's default procedure.
const SMouseMessage* FindMouseMessage(uint32_t message)
{
    for (const SMouseMessage& mouse : MOUSE_MESSAGES)
        if (mouse.message == message)
            return &mouse;
    return nullptr;
}

} // namespace

// A case that returns 0 has consumed the message; one that breaks passes it on to the window's
// default procedure.
uint32_t CApplication::WindowProc(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    switch (message) {
    case WM_DESTROY:
        // The hook runs before the quit message is posted, so a derived class can still release
        // its screens. Run stops on the quit message before it reaches the idler's update, which
        // has no null check.
        OnWindowDestroyed();
        m_queue.PostQuitMessage(0);
        return 0;

    case WM_ACTIVATE:
        // Any other value leaves m_active as it was. The flag sets the pause that ChooseSleepTime
        // picks for each pass.
        if (wParam == WA_INACTIVE)
            m_active = false;
        else if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE)
            m_active = true;
        break;

    case WM_ACTIVATEAPP:
    case WM_SETCURSOR:
        m_inputHandler->SetCursor(m_inputHandler->GetCursor());
        return 0;

    case WM_KEYDOWN:
        // A plain character key is dropped here because it arrives again as WM_CHAR, so the
        // screens see each key once: A alone comes through as WM_CHAR, Ctrl+A as WM_KEYDOWN.
        // Dropped messages do not reach m_keyboard either.
        if (IsControlKey({wParam, WM_KEYDOWN}) || m_keyboard->IsCtrlDown())
            DispatchKey(WM_KEYDOWN, wParam, lParam);
        return 0;

    case WM_CHAR:
        // Ctrl with a key is a key-down event; its character is dropped.
        if (!m_keyboard->IsCtrlDown() && !IsControlKey({wParam, WM_CHAR}))
            DispatchKey(WM_CHAR, wParam, lParam);
        return 0;

    case WM_SYSKEYDOWN:
        // Alt+Return is the one system key the screens see.
        if (wParam == VK_RETURN && (lParam & KEY_ALT_CONTEXT_BIT) != 0) {
            DispatchKey(WM_SYSKEYDOWN, wParam, lParam);
            return 0;
        }
        break;

    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        // A press on the caption is left to the window, so that it can be dragged.
        if (wParam == HIT_CAPTION)
            break;
        [[fallthrough]];

    default:
        if (const SMouseMessage* mouse = FindMouseMessage(message)) {
            DispatchMouse(message, wParam, lParam, mouse->action, mouse->button);
            return 0;
        }
        break;
    }
    return m_window->DefaultProcedure(message, wParam, lParam);
}

// The idler handles the event before the keyboard object takes in the message, so during
// HandleInput m_keyboard still shows the state from before this key.
void CApplication::DispatchKey(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    CGuiEvent event(CInputEvent{wParam, message});
    if (m_idler)
        m_idler->HandleInput(event);
    m_keyboard->HandleKeyMessage(message, wParam, lParam);
}

// The reverse of the key order: the event is built on the input handler, which must have taken in
// this message before the idler looks at it.
void CApplication::DispatchMouse(uint32_t message, uint32_t wParam, uint32_t lParam, int32_t action, int32_t button)
{
    m_inputHandler->HandleMouseMessage(message, wParam, lParam);
    CGuiEvent event(m_inputHandler.get(), action, button);
    if (m_idler)
        m_idler->HandleInput(event);
}

/*
 * Keeps keyboard and mouse state for polling, and loads and animates the mouse cursors. Window
 * messages arrive between updates and are recorded by HandleKeyMessage and HandleMouseMessage; the
 * Update of each class then checks that record against the system's current state and drops what
 * has expired. Key queries read two bit sets, one for keys held and one for keys pressed since the
 * last Update. The mouse side also notifies its listeners, presses and wheel steps while the
 * message is handled, movement during Update. Cursor selection and animation work on a table that
 * LoadCursors fills, and activate nothing while the selected entry is empty.
 */
#include "engine/platform/input.h"

#include "engine/platform/log.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/messages.h"
#include "engine/platform/os/window.h"
#include "engine/platform/path.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace {

// Pairs a script name with the complete key event. The message belongs to the key, since events
// compare equal only when code and message both match: SPACE and ENTER are characters here, the
// others key-down events.
struct SNamedKey
{
    std::string_view name;
    CInputEvent key;
};

constexpr SNamedKey NAMED_KEYS[] = {
    {"RIGHT", {VK_RIGHT, WM_KEYDOWN}},  {"LEFT", {VK_LEFT, WM_KEYDOWN}},
    {"UP", {VK_UP, WM_KEYDOWN}},        {"DOWN", {VK_DOWN, WM_KEYDOWN}},
    {"ESCAPE", {VK_ESCAPE, WM_KEYDOWN}}, {"SPACE", {VK_SPACE, WM_CHAR}},
    {"ENTER", {VK_RETURN, WM_CHAR}},    {"PAGE_UP", {VK_PRIOR, WM_KEYDOWN}},
    {"PAGE_DOWN", {VK_NEXT, WM_KEYDOWN}}, {"F1", {VK_F1, WM_KEYDOWN}},
    {"F2", {VK_F1 + 1, WM_KEYDOWN}},    {"F3", {VK_F1 + 2, WM_KEYDOWN}},
    {"F4", {VK_F1 + 3, WM_KEYDOWN}},    {"F5", {VK_F1 + 4, WM_KEYDOWN}},
    {"F6", {VK_F1 + 5, WM_KEYDOWN}},    {"F7", {VK_F1 + 6, WM_KEYDOWN}},
    {"F8", {VK_F1 + 7, WM_KEYDOWN}},
};

// Cursor files hold one or a few images of at most 256 x 256 pixels; anything
// larger is not a cursor file.
constexpr std::streamsize MAX_CURSOR_FILE_SIZE = 4 * 1024 * 1024;

bool IsCursorIndex(int32_t index)
{
    return index >= 0 && index < CInputHandler::CURSOR_COUNT;
}

// A point of the window's client area as a point of the picture drawn into
// it, which may be stretched over the window.
CPoint ToDrawing(const COsWindow* window, CPoint inWindow)
{
    if (window != nullptr)
        window->ToDrawing(inWindow.x, inWindow.y);
    return inWindow;
}
} // namespace

// Table names match exactly, case included, and are tried first. Any other one-byte name becomes a
// character event, so "a" gives code 97 with WM_CHAR; the empty name and unknown longer names give
// the empty key.
CInputEvent KeyFromName(const std::string& name)
{
    for (const SNamedKey& named : NAMED_KEYS)
        if (named.name == name)
            return named.key;
    // Through unsigned char, a byte above 127 keeps its Windows-1252 code: 0xE9 becomes 233 rather
    // than a sign-extended 32-bit value.
    if (name.size() == 1)
        return {static_cast<unsigned char>(name[0]), WM_CHAR};
    return {};
}

// --- CWinDirectInput -------------------------------------------------------

bool CWinDirectInput::HandleKeyMessage(uint32_t message, uint32_t key, uint32_t lParam)
{
    // The code indexes the bit sets below, so one out of range is dropped here, though still
    // reported as handled.
    if (key >= VIRTUAL_KEY_COUNT)
        return true;
    switch (message) {
    case WM_SYSKEYDOWN:
        // Alt held: the Alt key counts as pressed with the key.
        if ((lParam & KEY_ALT_CONTEXT_BIT) != 0) {
            m_down.set(VK_MENU);
            m_pressed.set(VK_MENU);
        }
        [[fallthrough]];
    case WM_KEYDOWN:
    case WM_CHAR:
        m_down.set(key);
        m_pressed.set(key);
        break;
    // Key releases change nothing here; Update notices them by reading the keyboard.
    default:
        break;
    }
    return true;
}

bool CWinDirectInput::Update()
{
    // The mask can only clear bits. A key therefore counts as down once a message has reported it
    // and until an Update finds it released; a key held without any message never appears.
    m_down &= ReadHeldKeys();
    m_pressed.reset();
    return true;
}

bool CWinDirectInput::WasKeyPressed(uint32_t key) const
{
    return key < VIRTUAL_KEY_COUNT && m_pressed[key];
}

// The second argument has no effect on the answer.
bool CWinDirectInput::WasKeyPressedEx(uint32_t key, uint32_t) const
{
    return WasKeyPressed(key);
}

bool CWinDirectInput::AnyKeyPressed() const
{
    return m_pressed.any();
}

bool CWinDirectInput::IsKeyDown(uint32_t key) const
{
    return key < VIRTUAL_KEY_COUNT && m_down[key];
}

bool CWinDirectInput::IsShiftDown() const
{
    return m_down[VK_SHIFT];
}

bool CWinDirectInput::IsAltDown() const
{
    return m_down[VK_MENU];
}

bool CWinDirectInput::IsCtrlDown() const
{
    return m_down[VK_CONTROL];
}

CInputEvent CWinDirectInput::KeyFromName(const std::string& name) const
{
    // The leading :: selects the free function; without it the member would call itself without
    // end.
    return ::KeyFromName(name);
}

std::bitset<VIRTUAL_KEY_COUNT> CWinDirectInput::ReadHeldKeys() const
{
    return GetHeldVirtualKeys();
}

// --- CWinInputHandler ------------------------------------------------------

CWinInputHandler::CWinInputHandler(COsWindow* window, bool, int32_t x, int32_t y, int32_t width, int32_t height)
    : m_window(window), m_position(x, y), m_width(width), m_height(height)
{
}

CWinInputHandler::~CWinInputHandler() = default;

// Choosing the current cursor again is ignored, so repeated calls don't restart its animation.
// Index 0 is the exception: it is activated anew every time.
void CWinInputHandler::SetCursor(int32_t index)
{
    if (!IsCursorIndex(index) || (index == m_cursor && m_cursor != 0))
        return;
    // Must precede RestartAnimation, which activates the entry m_cursor names.
    m_cursor = index;
    RestartAnimation();
}

void CWinInputHandler::RestartAnimation()
{
    // With no start time, the next AnimateCursor call takes its own time as the start of step 0.
    m_animationStart.reset();
    m_shownStep = 0;
    if (m_cursors[m_cursor])
        ActivateCursor(*m_cursors[m_cursor], 0);
}

void CWinInputHandler::AnimateCursor(double seconds)
{
    const COsCursor* cursor = m_cursors[m_cursor].get();
    if (cursor == nullptr || cursor->GetStepCount() < 2)
        return;
    // A clock that went back starts the animation again.
    if (!m_animationStart || seconds < *m_animationStart)
        m_animationStart = seconds;
    // Time is counted from the first call after a restart, and the system cursor is touched only
    // when the step differs from the one shown.
    const size_t step = cursor->StepAt(seconds - *m_animationStart);
    if (step == m_shownStep)
        return;
    m_shownStep = step;
    ActivateCursor(*cursor, step);
}

// Afterwards no entry is null unless the arrow itself could not be made: a missing or empty path
// gets the arrow silently, a file that fails to load gets it with a log line. Paths beyond the
// table's size are ignored.
void CWinInputHandler::LoadCursors(const std::vector<std::string>& paths)
{
    for (auto& cursor : m_cursors)
        cursor.reset();
    for (size_t i = 0; i < m_cursors.size(); ++i) {
        if (i < paths.size() && !paths[i].empty()) {
            m_cursors[i] = LoadCursorFile(paths[i]);
            if (m_cursors[i])
                continue;
            TARN_LOG(LOG_KERNEL_RELEASE) << "Error loading cursor: " << paths[i] << "\n";
        }
        m_cursors[i] = COsCursor::Arrow();
    }
    // The selected entry was replaced: its new cursor starts from its first frame.
    m_animationStart.reset();
    m_shownStep = 0;
}

const COsCursor* CWinInputHandler::GetCursorEntry(int32_t index) const
{
    return IsCursorIndex(index) ? m_cursors[index].get() : nullptr;
}

std::unique_ptr<COsCursor> CWinInputHandler::LoadCursorFile(const std::string& path)
{
    // Opened at its end, so that tellg yields the file's size; the read needs the seek back to 0.
    std::ifstream file(ToSystemPath(path), std::ios::binary | std::ios::ate);
    if (!file)
        return nullptr;
    const std::streamsize size = file.tellg();
    if (size <= 0 || size > MAX_CURSOR_FILE_SIZE)
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return nullptr;
    if (IsAnimatedCursorFile(bytes)) {
        const auto animation = DecodeAnimatedCursorFile(bytes);
        return animation ? COsCursor::FromAnimation(*animation) : nullptr;
    }
    const auto image = DecodeCursorFile(bytes);
    return image ? COsCursor::FromImage(*image) : nullptr;
}

bool CWinInputHandler::HandleMouseMessage(uint32_t message, uint32_t wParam, uint32_t lParam)
{
    // The wheel word is signed: -120 gives -1 step, 240 gives 2, and 50 gives 0.
    if (message == WM_MOUSEWHEEL) {
        // One step per 100 units, cut toward zero: a notch (120) is one step.
        const int32_t steps = static_cast<int16_t>(HighWord(wParam)) / 100;
        const int32_t previous = m_wheelDelta;
        CObservable<CMouseWheelListener>::NotifyObservers([previous](auto& l) { l.OnMouseWheel(previous); });
        m_wheelDelta = steps;
        // Added as unsigned, because the total may wrap and signed overflow is undefined.
        m_wheelTotal = static_cast<int32_t>(static_cast<uint32_t>(m_wheelTotal) + static_cast<uint32_t>(steps));
        m_wheelPending = true;
    } else if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) {
        // The buttons' messages come in threes (down, up, double click):
        // left, right, middle.
        const uint32_t button = (message - WM_LBUTTONDOWN) / 3;
        // For example WM_RBUTTONUP is 4 above WM_LBUTTONDOWN: 4 / 3 = 1 is the right button, 4 % 3
        // = 1 a release.
        const uint32_t kind = (message - WM_LBUTTONDOWN) % 3;
        const auto x = static_cast<int32_t>(LowWord(lParam));
        const auto y = static_cast<int32_t>(HighWord(lParam));
        CMouseButtonRecord record;
        bool* down = nullptr;
        switch (button) {
        case 0: record.leftX = x, record.leftY = y, down = &m_leftDown; break;
        case 1: record.rightX = x, record.rightY = y, down = &m_rightDown; break;
        default: record.middleX = x, record.middleY = y, down = &m_middleDown; break;
        }
        switch (kind) {
        case 0:
            *down = true;
            CObservable<CMousePressListener>::NotifyObservers([&record](auto& l) { l.OnMousePressed(record); });
            break;
        case 1:
            *down = false;
            CObservable<CMouseReleaseListener>::NotifyObservers([&record](auto& l) { l.OnMouseReleased(record); });
            break;
        default:
            CObservable<CMouseDoubleClickListener>::NotifyObservers(
                [&record](auto& l) { l.OnMouseDoubleClick(record); });
            break;
        }
    } else {
        return false;
    }
    m_event = true;
    return true;
}

bool CWinInputHandler::Update()
{
    m_event = false;
    // Counted on the picture, which may be stretched over the window.
    const CPoint origin = ReadClientOrigin();
    // The mapping applies to client coordinates, so the origin is taken off first and added back.
    // With the origin at x = 100 and a picture drawn at twice its size, screen x 300 is 200 in the
    // window, 100 in the picture, and 200 here.
    const CPoint cursor = origin + ToDrawing(m_window, ReadSystemCursor() - origin);
    m_delta = cursor - m_position;
    const bool moved = cursor != m_position;
    if (moved)
        CObservable<CMouseMoveListener>::NotifyObservers([&cursor](auto& l) { l.OnMouseMoved(cursor.x, cursor.y); });
    // Stored after the listeners ran, so during OnMouseMoved the handler still holds the former
    // position.
    m_position = cursor;
    ClampPosition();
    // A wheel message's steps are seen by the update after it and cleared by
    // the next one.
    if (m_wheelPending)
        m_wheelPending = false;
    else
        m_wheelDelta = 0;
    return moved;
}

// A speed outside 1 to 4 leaves the current one in place.
void CWinInputHandler::SetMouseSpeed(int32_t speed)
{
    if (speed >= 1 && speed <= 4)
        m_mouseSpeed = speed;
}

void CWinInputHandler::SetWheelFactor(int32_t factor)
{
    m_wheelFactor = factor;
}

// Moves the stored position alone, without telling listeners. The next Update measures its delta
// from here and then takes the system cursor's position again.
void CWinInputHandler::SetMousePosition(const CPoint& position)
{
    m_position = position;
    ClampPosition();
}

// The stored position is fitted to the new size at the next Update or SetMousePosition.
void CWinInputHandler::SetScreenSize(int32_t width, int32_t height)
{
    m_width = width;
    m_height = height;
}

CPoint CWinInputHandler::GetCursorPosInWindow() const
{
    return ToDrawing(m_window, ReadSystemCursor() - ReadClientOrigin());
}

// The factor is applied on reading, so changing it also rescales steps already counted: a total of
// 3 reads 6 with factor 2. The unsigned product wraps where a signed one would be undefined.
int32_t CWinInputHandler::GetWheelTotal() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(m_wheelFactor) * static_cast<uint32_t>(m_wheelTotal));
}

int32_t CWinInputHandler::GetWheelDelta() const
{
    return static_cast<int32_t>(static_cast<uint32_t>(m_wheelFactor) * static_cast<uint32_t>(m_wheelDelta));
}

void CWinInputHandler::ClampPosition()
{
    // Both ends are allowed, so a width of 800 permits 0 to 800. A negative size counts as 0,
    // since std::clamp requires its upper bound not to lie below the lower.
    m_position.x = std::clamp(m_position.x, 0, std::max(m_width, 0));
    m_position.y = std::clamp(m_position.y, 0, std::max(m_height, 0));
}

CPoint CWinInputHandler::ReadSystemCursor() const
{
    CPoint cursor;
    GetCursorScreenPosition(cursor.x, cursor.y);
    return cursor;
}

CPoint CWinInputHandler::ReadClientOrigin() const
{
    CPoint origin;
    if (m_window != nullptr)
        m_window->GetClientOrigin(origin.x, origin.y);
    return origin;
}

void CWinInputHandler::ActivateCursor(const COsCursor& cursor, size_t step)
{
    cursor.Activate(step);
}

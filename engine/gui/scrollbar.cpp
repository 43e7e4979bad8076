/*
 * Runs a bar of up to four parts, a track, two arrows and a slider, that together edit one number
 * within a stepped range. Input on the parts arrives through CPartListener, which passes it to the
 * arrow methods or to DragToMouse; these change m_value by way of ChangeValue, which tells the
 * value listeners, and PlaceSliderForValue then puts the slider where the value belongs. The range
 * is held in whole thousandths and m_value as a float, so values pass through ToThousandths and
 * Snap on the way. Layout has to place the arrows before the slider, because the slider's travel
 * is measured between them.
 */
#include "engine/gui/scrollbar.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/textelement.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/scrollbartype.h"
#include "engine/platform/clock.h"
#include "engine/platform/input.h"

#include <algorithm>
#include <cmath>

// Rounds to the nearest thousandth, so that a float just below its decimal value does not lose
// one: 0.29f is held as 0.28999999, which cut off would give 289 but here gives 290. The floor
// makes this hold for negative values too: -1.5 gives -1500.
int32_t ToThousandths(float value)
{
    return static_cast<int32_t>(std::floor((static_cast<double>(value) + 0.0005) * 1000.0));
}

// CScrollRange ---------------------------------------------------------------------

CScrollRange CScrollRange::Make(int32_t minimum, int32_t maximum, int32_t step)
{
    CScrollRange range{minimum, maximum, step, 1};
    if (step != 0) {
        // Counted in 64 bits because the width times 1000 can exceed 32. From 0 to 1000 a step of
        // 250 gives 5 positions; a step of 300 gives 4 (0, 300, 600, 900), as an incomplete last
        // step is dropped. A zero step keeps the count of 1.
        const int64_t width = static_cast<int64_t>(maximum) - minimum;
        range.count = static_cast<int32_t>(width * 1000 / step / 1000 + 1);
    }
    return range;
}

int32_t CScrollRange::Snap(int32_t n) const
{
    // With a step of 1 every thousandth is allowed, so clamping is enough. The ends are put in
    // order first because std::clamp needs the lower one first.
    if (step == 1)
        return std::clamp(n, std::min(minimum, maximum), std::max(minimum, maximum));
    if (count <= 0 || step <= 0 || n <= minimum)
        return minimum;
    // The positions grow with k, so the nearest is the rounded quotient,
    // an exact half going to the lower one, and the last beyond the end.
    const int64_t distance = static_cast<int64_t>(n) - minimum;
    // With a minimum of 0 and a step of 250, 375 has k = 1 and a remainder of 125; twice that is
    // not above 250, so it answers 250, while 376 goes on to 500.
    int64_t k = distance / step;
    if (2 * (distance % step) > step)
        ++k;
    k = std::min<int64_t>(k, count - 1);
    return static_cast<int32_t>(minimum + k * step);
}

// CValueControl -----------------------------------------------------------------------

void CValueControl::RemoveListener(CValueListener* listener)
{
    const auto it = std::find(m_valueListeners.begin(), m_valueListeners.end(), listener);
    // The place is cleared, not erased, so that a listener removed during NotifyValue does not
    // shift the ones still to be called.
    if (it != m_valueListeners.end())
        *it = nullptr;
}

void CValueControl::NotifyValue(int32_t value)
{
    // Goes by index and reads the size anew each time, so the loop stands a vector that grows
    // during a call. Every OnValueChanged call comes before the first OnChanged.
    for (size_t i = 0; i < m_valueListeners.size(); ++i)
        if (CValueListener* listener = m_valueListeners[i])
            listener->OnValueChanged(*this, value);
    for (size_t i = 0; i < m_valueListeners.size(); ++i)
        if (CValueListener* listener = m_valueListeners[i])
            listener->OnChanged();
    std::erase(m_valueListeners, nullptr);
}

// CScrollbar --------------------------------------------------------------------------

CScrollbar::CScrollbar(CScrollbarType* type, CGraphics* graphics, CGuiManager* manager)
    : CWidget(type, manager), m_graphics(graphics), m_barType(type)
{
    const auto [screenWidth, screenHeight] = graphics->GetResolution();
    // The parts hang under one container of the screen's size, so the whole bar can be moved or
    // given another parent without being laid out again.
    m_container = std::make_unique<CTextElement>(PackPoint(screenWidth, screenHeight));
    m_container->SetPosition({screenWidth / 2, screenHeight / 2});
    m_container->AttachTo(&graphics->GetGuiTree());

    m_range = CScrollRange::Make(ToThousandths(type->GetMinValue()), ToThousandths(type->GetMaxValue()),
                                 ToThousandths(type->GetStepSize()));
    m_horizontal = type->GetHorizontal() != 0;
    m_lockable = type->IsLockable();
    m_drag = type->IsDrag();
    m_width = static_cast<int16_t>(type->GetSize().x);
    m_height = static_cast<int16_t>(type->GetSize().y);
    m_position = type->GetPosition();
    // Snapped, so the bar starts on an allowed position even if the type's start value is none.
    m_value = static_cast<float>(m_range.Snap(ToThousandths(type->GetStartValue()))) / 1000.0f;

    CGraphicalObject* parent = m_container.get();
    m_track = type->CreateBasicButton(type->GetTrack(), parent);
    m_leftButton = type->CreateButton(type->GetLeftButton(), parent);
    m_rightButton = type->CreateButton(type->GetRightButton(), parent);
    m_slider = type->CreateQuadButton(type->GetSlider(), parent);
    Layout(m_position.x, m_position.y);
    PlaceSliderForValue();
    m_repeatClock = manager->CreateClock();
    // With dragging, the slider and the track both lead to DragToMouse. A bar that is merely
    // lockable listens to its slider for the double click and right click that toggle the lock.
    if (m_drag) {
        if (m_slider != nullptr)
            m_slider->AddListener(&m_sliderListener);
        if (m_track != nullptr)
            m_track->AddListener(&m_trackListener);
    } else if (m_lockable && m_slider != nullptr) {
        m_slider->AddListener(&m_sliderListener);
    }
    if (m_leftButton != nullptr)
        m_leftButton->AddListener(&m_leftListener);
    if (m_rightButton != nullptr)
        m_rightButton->AddListener(&m_rightListener);
    // The parts stay hidden until Show, which makes the layout again.
    for (CWidget* part : GetParts())
        part->Hide();
    if (m_slider != nullptr)
        manager->BringToFront(m_slider);
}

CScrollbar::~CScrollbar()
{
    // Parts the manager still holds stop telling this bar.
    CGuiManager* manager = GetManager();
    // The manager is asked whether it still holds the part before the part is touched, as it may
    // be deleted already. A surviving part would otherwise go on calling listeners that are
    // members of this destroyed bar.
    const auto unhook = [manager](CButton* part, CMemberCallbackBase* listener) {
        if (part != nullptr && manager->Contains(part))
            part->RemoveListener(listener);
    };
    unhook(m_slider, &m_sliderListener);
    unhook(m_track, &m_trackListener);
    unhook(m_leftButton, &m_leftListener);
    unhook(m_rightButton, &m_rightListener);
}

std::vector<CWidget*> CScrollbar::GetParts() const
{
    std::vector<CWidget*> parts;
    // The slider comes last, so that bringing the parts to the front in this order leaves it above
    // the track.
    for (CWidget* part : std::initializer_list<CWidget*>{m_track, m_leftButton, m_rightButton, m_slider})
        if (part != nullptr)
            parts.push_back(part);
    return parts;
}

CPoint CScrollbar::PartSize(int32_t part) const
{
    CGraphicalObject* visual = nullptr;
    switch (part) {
    case PART_SLIDER: visual = m_slider != nullptr ? m_slider->GetVisual() : nullptr; break;
    case PART_TRACK: visual = m_track != nullptr ? m_track->GetVisual() : nullptr; break;
    case PART_LEFT: visual = m_leftButton != nullptr ? m_leftButton->GetVisual() : nullptr; break;
    case PART_RIGHT: visual = m_rightButton != nullptr ? m_rightButton->GetVisual() : nullptr; break;
    default: break;
    }
    // A part that is missing or has no sprite counts as zero by zero, which lets the layout sums
    // run without it.
    if (visual == nullptr)
        return {};
    const SObjectSize size = visual->GetSize();
    return {size.width, size.height};
}

void CScrollbar::Layout(int32_t x, int32_t y)
{
    m_layoutOrigin = {x, y};
    // The right arrow's size stands for both arrows. A horizontal bar 200 wide with arrows 16 wide
    // gets its right arrow at x + 184 and a track 168 wide from x + 16.
    const CPoint right = PartSize(PART_RIGHT);
    if (m_horizontal) {
        m_leftPosition = {x, y};
        m_rightPosition = {x + m_width - right.x, y};
        m_trackPosition = {x + right.x, y};
        if (m_track != nullptr)
            m_track->SetVisualSize(PackPoint(std::max(m_width - 2 * right.x, 0), m_height));
        // Across the bar the slider has this fixed coordinate; along it, m_sliderX is an offset
        // from the first arrow's far edge, which the callers set afterwards.
        m_sliderY = static_cast<float>(y);
    } else {
        // In a vertical bar the right arrow is the upper one and the left arrow the lower one.
        m_rightPosition = {x, y};
        m_leftPosition = {x, y + m_height - right.y};
        m_trackPosition = {x, y + right.y};
        if (m_track != nullptr)
            m_track->SetVisualSize(PackPoint(m_width, std::max(m_height - 2 * right.y, 0)));
        m_sliderX = static_cast<float>(x);
    }
    if (m_leftButton != nullptr)
        m_leftButton->SetPosition(PackPoint(m_leftPosition.x, m_leftPosition.y));
    if (m_rightButton != nullptr)
        m_rightButton->SetPosition(PackPoint(m_rightPosition.x, m_rightPosition.y));
    if (m_track != nullptr)
        m_track->SetPosition(PackPoint(m_trackPosition.x, m_trackPosition.y));
}

float CScrollbar::GetTravel() const
{
    // The pixels the slider can move: the room between the arrows less its own length. With the
    // arrows' corners 184 apart, an arrow of 16 and a slider of 20, that is 148. A bar too short
    // for its parts gives zero or less.
    const CPoint slider = PartSize(PART_SLIDER);
    if (m_horizontal)
        return static_cast<float>(m_rightPosition.x - m_leftPosition.x - PartSize(PART_LEFT).x - slider.x);
    return static_cast<float>(m_leftPosition.y - m_rightPosition.y - PartSize(PART_RIGHT).y - slider.y);
}

// A range without width has its only value at the start.
float CScrollbar::OffsetOf(float value) const
{
    const int32_t width = m_range.maximum - m_range.minimum;
    if (width == 0)
        return 0.0f;
    const float minimum = static_cast<float>(m_range.minimum) / 1000.0f;
    const float maximum = static_cast<float>(m_range.maximum) / 1000.0f;
    // Linear from the start of the range: with 148 pixels of travel and values from 0 to 1, 0.25
    // lies at 37.
    return GetTravel() * (value - minimum) / (maximum - minimum);
}

void CScrollbar::PlaceSlider()
{
    if (m_slider == nullptr)
        return;
    if (m_horizontal) {
        // Rounding to whole pixels touches only the drawn position; m_sliderX keeps its fraction.
        const float x = static_cast<float>(m_leftPosition.x + PartSize(PART_LEFT).x) + m_sliderX;
        m_slider->SetPosition(PackPoint(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(m_sliderY)));
    } else {
        const float y = static_cast<float>(m_rightPosition.y + PartSize(PART_RIGHT).y) + m_sliderY;
        m_slider->SetPosition(PackPoint(static_cast<int32_t>(m_sliderX), static_cast<int32_t>(std::lround(y))));
    }
}

void CScrollbar::PlaceSliderForValue()
{
    (m_horizontal ? m_sliderX : m_sliderY) = OffsetOf(m_value);
    PlaceSlider();
}

void CScrollbar::ChangeValue(int32_t delta, bool notify)
{
    // A change past an end lands exactly on that end, even where the steps do not reach it: from 0
    // to 1000 by 300, going up from 900 gives 1000, while Snap alone would answer 900. A delta of
    // 0 snaps the value anew.
    const int32_t n = ToThousandths(m_value) + delta;
    if (n < m_range.minimum)
        m_value = static_cast<float>(m_range.minimum) / 1000.0f;
    else if (n > m_range.maximum)
        m_value = static_cast<float>(m_range.maximum) / 1000.0f;
    else
        m_value = static_cast<float>(m_range.Snap(n)) / 1000.0f;
    // The flag only decides whether m_changed is set here; the listeners are called either way,
    // also when the value stays the same.
    if (notify)
        m_changed = true;
    NotifyValue(ToThousandths(m_value));
}

void CScrollbar::SetValue(int32_t thousandths, bool notify)
{
    m_value = static_cast<float>(m_range.Snap(thousandths)) / 1000.0f;
    (m_horizontal ? m_sliderX : m_sliderY) = OffsetOf(m_value);
    // A horizontal bar reads its value back from the slider's offset, which calls the listeners
    // once before the ChangeValue below calls them again.
    if (m_horizontal)
        SetFromOffset(m_sliderX);
    PlaceSlider();
    ChangeValue(0, notify);
}

void CScrollbar::SetValue(float value)
{
    SetValue(ToThousandths(value), true);
}

void CScrollbar::SetRange(int32_t minimum, int32_t maximum, int32_t step, int32_t count)
{
    // The count is taken as given, not worked out as in Make, so the caller has to keep it in line
    // with the other three; Snap uses it to find the last position.
    m_range = {minimum, maximum, step, count};
    // The upper bound is never below the lower one, as std::clamp requires, even when the maximum
    // is less than the minimum. The value is clamped but not snapped, and no listener is told.
    m_value = std::clamp(m_value, static_cast<float>(minimum) / 1000.0f,
                         std::max(static_cast<float>(minimum), static_cast<float>(maximum)) / 1000.0f);
    PlaceSliderForValue();
}

// A bar without travel keeps its value: no offset stands for another one.
void CScrollbar::SetFromOffset(float offset)
{
    const float travel = GetTravel();
    if (travel > 0.0f) {
        const float width = static_cast<float>(m_range.maximum - m_range.minimum) / 1000.0f;
        // With a travel of 148 and a range of 0 to 1000, an offset of 40 gives 270, which a step
        // of 250 snaps to 250.
        const int32_t n = ToThousandths(width * offset / travel) + m_range.minimum;
        m_value = static_cast<float>(m_range.Snap(n)) / 1000.0f;
    }
    ChangeValue(0, true);
}

void CScrollbar::SetSize(int32_t width, int32_t height)
{
    // For either side -1 means keep it, while other negative sizes become DEFAULT_SIZE further
    // down.
    if (width == -1)
        width = m_width;
    if (height == -1)
        height = m_height;
    if (width == m_width && height == m_height)
        return;
    m_width = width < 0 ? DEFAULT_SIZE : width;
    m_height = height < 0 ? DEFAULT_SIZE : height;
    // The layout starts from the container's own origin from now on, since Layout remembers the
    // point and Show uses it again.
    Layout(0, 0);
    m_dragging = false;
    PlaceSliderForValue();
}

void CScrollbar::SetBarPosition(int32_t x, int32_t y)
{
    m_position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    const auto [screenWidth, screenHeight] = m_graphics->GetResolution();
    // Only the container moves; the parts keep their coordinates inside it. Half the screen is
    // added as in the constructor, so (0, 0) is where the container began.
    m_container->SetPosition({m_position.x + screenWidth / 2, m_position.y + screenHeight / 2});
}

void CScrollbar::Lock()
{
    // While this is set, ToggleLock cannot enable the slider again.
    m_locked = true;
    if (m_slider != nullptr)
        m_slider->Disable();
}

bool CScrollbar::IsSliderDisabled() const
{
    // A bar without a slider never counts as disabled, so its arrows keep working.
    return m_slider != nullptr && m_slider->GetState() == CButton::STATE_DISABLED;
}

// Input of the parts ------------------------------------------------------------------

void CScrollbar::ArrowClick(int32_t part)
{
    if (IsSliderDisabled())
        return;
    // A step of 1 would hardly move the bar, so an arrow then moves by 10 thousandths. Shift makes
    // that 100 with a multiplier of 1.
    int32_t d = m_range.step == 1 ? 10 : m_range.step;
    const CDirectInput* keyboard = GetManager()->GetKeyboard();
    if (keyboard != nullptr && keyboard->IsShiftDown())
        d *= 10 * m_stepMultiplier;
    // The right arrow raises the value in a horizontal bar, but in a vertical one, where it is at
    // the top, it lowers it and the left arrow raises it.
    const bool increase = (part == PART_RIGHT) == m_horizontal;
    ChangeValue(increase ? d : -d, true);
    PlaceSliderForValue();
}

// Held: nothing on the first frame; then the step once for every 0.15 s the
// arrow has been held beyond the first 0.15 s, each frame.
void CScrollbar::ArrowHeld(int32_t part)
{
    if (IsSliderDisabled())
        return;
    // A clock at zero marks the first frame of a hold; the arrow is noted so that only its own
    // release ends the repeat.
    if (m_repeatClock->GetTime() == 0.0) {
        m_repeatClock->Start();
        m_heldArrow = part;
        return;
    }
    const float interval = 0.3f * REPEAT_DELAY;
    // Taken from the whole time held, not from what the last frame left over, so the steps in a
    // frame grow with the hold: three at 0.5 s, six at 1 s.
    m_repeatAccumulator = static_cast<float>(m_repeatClock->GetTime());
    while (m_repeatAccumulator > interval) {
        m_repeatAccumulator -= interval;
        ArrowClick(part);
    }
}

// Every button off the mouse lets go on each frame: only the arrow that is
// repeating stops the repeat.
void CScrollbar::ArrowReleased(int32_t part)
{
    if (part != m_heldArrow)
        return;
    m_heldArrow = -1;
    m_repeatClock->Stop();
    m_repeatAccumulator = 0.0f;
}

void CScrollbar::DragToMouse()
{
    if (m_inputHandler == nullptr || IsSliderDisabled())
        return;
    const CPoint mouse = m_inputHandler->GetCursorPosInWindow();
    // The first arrow's far edge on the screen.
    CPoint origin = m_horizontal ? m_leftPosition : m_rightPosition;
    const CPoint containerShift{m_position.x, m_position.y};
    CButton* first = m_horizontal ? static_cast<CButton*>(m_leftButton) : static_cast<CButton*>(m_rightButton);
    // The sprite tells where the arrow stands on the screen, whatever the container hangs under;
    // the stored layout plus the bar's position serves when there is no sprite.
    if (first != nullptr && first->GetVisual() != nullptr) {
        const CVector2 screen = first->GetVisual()->GetScreenPosition();
        origin = {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
    } else {
        origin = {origin.x + containerShift.x, origin.y + containerShift.y};
    }
    const float travel = GetTravel();
    // How far the mouse is past the arrow's far edge: with the arrow at 100, 16 wide, and the
    // mouse at 156, it is 40.
    const float off = m_horizontal ? static_cast<float>(mouse.x - origin.x - PartSize(PART_LEFT).x)
                                   : static_cast<float>(mouse.y - origin.y - PartSize(PART_RIGHT).y);
    float offset = m_horizontal ? m_sliderX : m_sliderY;
    if (off > 0.0f && off < travel) {
        offset = off;
        m_lastMouse = mouse;
    } else if (off < 0.0f) {
        // A mouse beyond either end pins the slider to that end, so a drag may overshoot the bar.
        offset = 0.0f;
    } else if (off > travel) {
        offset = travel;
    }
    SetFromOffset(offset);
    // Placed from the snapped value and not from the mouse, so the slider jumps from step to step.
    // It follows the listeners' calls and so shows a value they may have set.
    PlaceSliderForValue();
    if (m_inputHandler->IsLeftButtonDown())
        m_lastMouse = mouse;
}

void CScrollbar::ToggleLock()
{
    if (!m_lockable || m_slider == nullptr)
        return;
    const int32_t state = m_slider->GetState();
    // A slider being dragged is left alone, as disabling it would break off the hold.
    if (state == CQuadButton::STATE_HELD)
        return;
    if (state == CButton::STATE_DISABLED && !m_locked)
        m_slider->SetState(CButton::STATE_UP);
    else
        m_slider->Disable();
}

void CScrollbar::CPartListener::OnClick()
{
    switch (m_part) {
    case PART_SLIDER:
        // Without dragging the slider is listened to only for its lock, so its clicks do nothing.
        if (!m_bar.m_drag)
            return;
        if (!m_bar.m_dragging) {
            m_bar.m_dragging = true;
            if (m_bar.m_inputHandler != nullptr)
                m_bar.m_lastMouse = m_bar.m_inputHandler->GetCursorPosInWindow();
        }
        // A held quad button reports each mouse movement as a click, which is what makes the
        // slider follow the mouse.
        m_bar.DragToMouse();
        break;
    case PART_TRACK: m_bar.DragToMouse(); break;
    default: m_bar.ArrowClick(m_part); break;
    }
}

void CScrollbar::CPartListener::OnPress()
{
    if (m_part == PART_LEFT || m_part == PART_RIGHT)
        m_bar.ArrowHeld(m_part);
}

void CScrollbar::CPartListener::OnRelease()
{
    if (m_part == PART_LEFT || m_part == PART_RIGHT)
        m_bar.ArrowReleased(m_part);
    else if (m_part == PART_SLIDER)
        m_bar.m_dragging = false;
}

void CScrollbar::CPartListener::OnDoubleClicked(CWidget*)
{
    if (m_part == PART_SLIDER)
        m_bar.ToggleLock();
}

void CScrollbar::CPartListener::OnRightClicked(CWidget*)
{
    if (m_part == PART_SLIDER)
        m_bar.ToggleLock();
}

// The widget ----------------------------------------------------------------------------

void CScrollbar::Close()
{
    MarkClosed();
    // The parts are closed, not deleted, and stay hooked to this bar until its destructor.
    for (CWidget* part : GetParts())
        part->Close();
}

// The parts' sizes are known once their sprites are shown: the layout is
// made again around the same point.
void CScrollbar::Show()
{
    m_shown = true;
    for (CWidget* part : GetParts())
        part->Show();
    Layout(m_layoutOrigin.x, m_layoutOrigin.y);
    // Has to follow Layout, since the offset depends on the arrows' new positions and sizes.
    PlaceSliderForValue();
}

void CScrollbar::Hide()
{
    m_shown = false;
    for (CWidget* part : GetParts())
        part->Hide();
}

CPoint CScrollbar::GetPosition() const
{
    return m_position;
}

void CScrollbar::SetDrawParent(CGraphicalObject* parent)
{
    // The parts are attached under the container and come along with it.
    m_container->Detach();
    m_container->AttachTo(parent != nullptr ? parent : &m_graphics->GetGuiTree());
}

void CScrollbar::SetName(const std::string& name)
{
    CWidget::SetName(name);
    for (CWidget* part : GetParts())
        part->SetName(name);
}

void CScrollbar::SetDepth(float depth)
{
    CWidget::SetDepth(depth);
    for (CWidget* part : GetParts())
        part->SetDepth(depth);
}

void CScrollbar::BringChildrenToFront()
{
    for (CWidget* part : GetParts())
        GetManager()->BringToFront(part);
}

bool CScrollbar::IsSame(const CWidget* widget) const
{
    if (widget == this)
        return true;
    const std::vector<CWidget*> parts = GetParts();
    // A hit on a part counts as a hit on the bar.
    return std::find(parts.begin(), parts.end(), widget) != parts.end();
}

void CScrollbar::SetClickable(bool clickable)
{
    // Passed to the parts alone, as they are what takes the mouse; the bar's own flag is not
    // changed here.
    for (CWidget* part : GetParts())
        part->SetClickable(clickable);
}

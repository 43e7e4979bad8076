// The scroll bar and slider ("scrollbarType"): a horizontal or vertical bar
// of a track, two arrow buttons and a slider that holds a number between a
// minimum and a maximum in fixed steps. Lists scroll with it, views choose
// amounts with it; its value listeners hear of every change.
//
// Values travel in thousandths (an integer n stands for n / 1000): a real
// number v of the interface files becomes floor((v + 0.0005) x 1000). The
// bar keeps its value as a real in units.
//
// The four parts are buttons of the nested button types of the bar's type,
// separate widgets of the GUI manager (which hands them the input), hung
// under one invisible container: moving the container moves the bar. Along
// its axis a horizontal bar grows to the right, a vertical one downward (its
// slider at the top is the minimum).
//
// Main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class CBasicButton;
class CClock;
class CGraphics;
class CGuiButton;
class CQuadButton;
class CScrollbarType;
class CTextElement;

// A real number of the interface files in thousandths.
int32_t ToThousandths(float value);

// The value range: minimum, maximum and step in thousandths, and the number
// of step positions.
struct CScrollRange
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 0;
    int32_t count = 0;

    // The count computed from the three: the whole steps that fit plus one,
    // 1 for a step of 0.
    static CScrollRange Make(int32_t minimum, int32_t maximum, int32_t step);

    // The allowed value nearest to n: with a step of one thousandth n clamped
    // into the range, otherwise the nearest of minimum + k x step for k below
    // the count, the lower of two equally near; the minimum for no positions.
    int32_t Snap(int32_t n) const;
};

class CValueControl;

class CValueListener
{
public:
    virtual ~CValueListener() = default;
    // The control's new value in thousandths.
    virtual void OnValueChanged(CValueControl& control, int32_t value) = 0;
    // Right after every OnValueChanged.
    virtual void OnChanged() {}
};

// What an owner sees of a control that holds a value in a range.
class CValueControl
{
public:
    virtual ~CValueControl() = default;

    void AddListener(CValueListener* listener) { m_valueListeners.push_back(listener); }
    void RemoveListener(CValueListener* listener);
    virtual float GetValue() const = 0;
    // Stores the range as given, count included, clamps the value into it
    // and places the slider; nobody is told.
    virtual void SetRange(int32_t minimum, int32_t maximum, int32_t step, int32_t count) = 0;
    virtual CScrollRange GetRange() const = 0;
    // The value snapped from thousandths (see CScrollbar).
    virtual void SetValue(int32_t thousandths, bool notify) = 0;
    void SetUserValue(int32_t value) { m_userValue = value; }
    int32_t GetUserValue() const { return m_userValue; }

protected:
    // Every listener's OnValueChanged, then every listener's OnChanged; a
    // listener may remove itself.
    void NotifyValue(int32_t value);

private:
    std::vector<CValueListener*> m_valueListeners;
    int32_t m_userValue = 0;
};

class CScrollbar : public CWidget, public CValueControl
{
public:
    // How long an arrow is held before it repeats is 0.3 times this.
    static constexpr float REPEAT_DELAY = 0.5f;
    // The size a negative one given to SetSize becomes.
    static constexpr int32_t DEFAULT_SIZE = 40;

    // The bar of the type, hidden until shown, its parts made with the
    // container as their draw parent and registered with the manager.
    CScrollbar(CScrollbarType* type, CGraphics* graphics, CGuiManager* manager);
    ~CScrollbar() override;

    // CValueControl.
    float GetValue() const override { return m_value; }
    void SetRange(int32_t minimum, int32_t maximum, int32_t step, int32_t count) override;
    CScrollRange GetRange() const override { return m_range; }
    // The value becomes the snapped one and the slider moves there; a
    // horizontal bar sets its value once more from the slider's offset (its
    // listeners hear of it twice), then the listeners are told.
    void SetValue(int32_t thousandths, bool notify) override;

    // The value in units, through SetValue with notification.
    void SetValue(float value);
    // The value moved by delta thousandths: outside the range it becomes the
    // nearer bound, inside it is snapped. The listeners are told even when
    // nothing changed; with notify the changed flag is set.
    void ChangeValue(int32_t delta, bool notify);
    float GetMinimum() const { return static_cast<float>(m_range.minimum) / 1000.0f; }
    float GetMaximum() const { return static_cast<float>(m_range.maximum) / 1000.0f; }
    float GetStep() const { return static_cast<float>(m_range.step) / 1000.0f; }

    // -1 keeps a dimension, a negative one becomes DEFAULT_SIZE; the parts
    // are laid out again around (0, 0), so that SetBarPosition places them.
    void SetSize(int32_t width, int32_t height);
    // Moves the container so that the parts stand at their laid-out places
    // shifted by (x, y).
    void SetBarPosition(int32_t x, int32_t y);
    void Lock();
    bool IsLocked() const { return m_locked; }
    bool TakeChanged() { return std::exchange(m_changed, false); }
    bool IsHorizontal() const { return m_horizontal; }
    // The pixels the slider travels between the arrow buttons.
    float GetTravel() const;
    // The slider's offset along the axis from the end of the first arrow.
    float GetSliderOffset() const { return m_horizontal ? m_sliderX : m_sliderY; }
    // Places the slider for the current value.
    void PlaceSliderForValue();
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    CQuadButton* GetSlider() const { return m_slider; }
    CBasicButton* GetTrack() const { return m_track; }
    // The left button of a horizontal bar, the bottom one of a vertical bar.
    CGuiButton* GetLeftButton() const { return m_leftButton; }
    // The right button of a horizontal bar, the top one of a vertical bar.
    CGuiButton* GetRightButton() const { return m_rightButton; }
    CTextElement* GetContainer() const { return m_container.get(); }

    // The widget.
    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler* handler) override { m_inputHandler = handler; }
    void Close() override;
    void Show() override;
    void Hide() override;
    CPoint GetPosition() const override;
    void SetDrawParent(CGraphicalObject* parent) override;
    void SetName(const std::string& name) override;
    void SetDepth(float depth) override;
    void BringChildrenToFront() override;
    bool IsSame(const CWidget* widget) const override;
    void SetClickable(bool clickable) override;

private:
    // A part's notifications routed to the bar.
    class CPartListener : public CMemberCallbackBase
    {
    public:
        CPartListener(CScrollbar& bar, int32_t part) : m_bar(bar), m_part(part) {}
        void OnClick() override;
        void OnPress() override;
        void OnRelease() override;
        void OnDoubleClicked(CWidget*) override;
        void OnRightClicked(CWidget*) override;

    private:
        CScrollbar& m_bar;
        int32_t m_part;
    };
    enum EPart : int32_t
    {
        PART_SLIDER,
        PART_TRACK,
        PART_LEFT,
        PART_RIGHT,
    };

    std::vector<CWidget*> GetParts() const;
    void Layout(int32_t x, int32_t y);
    float OffsetOf(float value) const;
    void SetFromOffset(float offset);
    void PlaceSlider();
    void DragToMouse();
    void ArrowClick(int32_t part);
    void ArrowHeld(int32_t part);
    void ArrowReleased(int32_t part);
    void ToggleLock();
    bool IsSliderDisabled() const;
    CPoint PartSize(int32_t part) const;

    CGraphics* m_graphics;
    CScrollbarType* m_barType;
    bool m_dragging = false;
    CPoint m_position;
    // The point the parts were last laid out around.
    CPoint m_layoutOrigin;
    CPoint m_trackPosition;
    CPoint m_leftPosition;
    CPoint m_rightPosition;
    float m_sliderX = 0.0f;
    float m_sliderY = 0.0f;
    CQuadButton* m_slider = nullptr;
    CBasicButton* m_track = nullptr;
    CGuiButton* m_leftButton = nullptr;
    CGuiButton* m_rightButton = nullptr;
    CPartListener m_sliderListener{*this, PART_SLIDER};
    CPartListener m_trackListener{*this, PART_TRACK};
    CPartListener m_leftListener{*this, PART_LEFT};
    CPartListener m_rightListener{*this, PART_RIGHT};
    std::unique_ptr<CClock> m_repeatClock;
    int32_t m_stepMultiplier = 1;
    CPoint m_lastMouse;
    CInputHandler* m_inputHandler = nullptr;
    int32_t m_height = 0;
    int32_t m_width = 0;
    float m_value = 0.0f;
    float m_repeatAccumulator = 0.0f;
    int32_t m_heldArrow = -1;
    CScrollRange m_range;
    bool m_horizontal = false;
    bool m_lockable = false;
    bool m_drag = true;
    bool m_changed = false;
    bool m_locked = false;
    std::unique_ptr<CTextElement> m_container;
};

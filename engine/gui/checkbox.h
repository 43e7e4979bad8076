// Check boxes ("checkboxType" children of windows, made by the button type)
// and radio button groups ("radioButtonGroupType").
//
// A check box is a sprite of four frames (1 unchecked, 2 checked, 4
// disabled) that a left press toggles; its check listeners hear of it. Under
// the mouse an unchecked box shows its tooltip after 0.5 s and the delayed
// tooltip after 2 s. A box in a radio group is not unchecked by a click.
//
// States: 0 unchecked, 1 checked, 2 unchecked under the mouse, 3 disabled.
// IsChecked reads the state; the separate checked value changes only through
// Check, Uncheck and their notifying forms.
//
// A radio button group binds named check boxes of a window so that one of
// them is checked; it owns neither the boxes nor their visuals.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/guitype.h"
#include "engine/gui/spritewidget.h"
#include "engine/script/nametable.h"

#include <memory>
#include <string>
#include <vector>

class CButtonTooltip;
class CCheckbox;
class CFixedWindow;
class CGuiButtonType;

class CCheckbox : public CSpriteWidget
{
public:
    enum EState : int32_t
    {
        STATE_UNCHECKED = 0,
        STATE_CHECKED = 1,
        STATE_UNCHECKED_OVER = 2,
        STATE_DISABLED = 3,
    };

    // The type gives the tooltip type and texts; null gives none.
    CCheckbox(CGuiType* type, CGraphics* graphics, CGuiManager* manager, const std::string& spriteType,
              const CPoint& position, int32_t orientation, int32_t anchorWidth, int32_t anchorHeight,
              CGraphicalObject* drawParent, CGuiButtonType* buttonType = nullptr);
    ~CCheckbox() override;

    void Check();
    // Does nothing to a disabled box in a group.
    void Uncheck();
    bool IsChecked() const { return m_state == STATE_CHECKED; }
    void CheckAndNotify();
    void UncheckAndNotify();
    // Whether the box was checked in its group since the last call.
    bool TakeChanged() { return std::exchange(m_changed, false); }
    int32_t GetState() const { return m_state; }
    void Disable() { m_state = STATE_DISABLED; }
    void Enable()
    {
        if (m_state == STATE_DISABLED)
            m_state = STATE_UNCHECKED;
    }
    int32_t GetCheckedValue() const { return m_checked; }
    void SetInGroup(bool inGroup) { m_inGroup = inGroup; }
    bool IsInGroup() const { return m_inGroup; }
    // Drawn centred in the font, or the box's own font when none is given;
    // a box without a font keeps the text only.
    void SetText(const std::string& text, const std::string* font = nullptr);
    const std::string& GetText() const { return m_text; }
    bool WasClickedThisFrame() const { return m_clickedThisFrame; }

    void AddListener(CMultiCallbackBase* listener) { m_listeners.push_back(listener); }
    void RemoveListener(CMultiCallbackBase* listener);

    // The visual placed at the position moved by the orientation.
    void SetPosition(const CPoint& position);
    CPoint GetPosition() const override { return m_position; }

    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    void Update(CInputHandler* handler) override;
    void Close() override;
    void Hide() override;
    void SetDrawParent(CGraphicalObject* parent) override;
    void SetClickable(bool clickable) override { m_clickable = clickable; }

    CButtonTooltip* GetTooltip() const { return m_tooltip.get(); }

private:
    template <typename F>
    void Notify(F call);

    std::vector<CMultiCallbackBase*> m_listeners;
    int32_t m_state = STATE_UNCHECKED;
    CPoint m_basePosition;
    std::unique_ptr<CButtonTooltip> m_tooltip;
    std::string m_text;
    std::string m_font;
    bool m_inGroup = false;
    bool m_changed = false;
    int32_t m_checked = 0;
    int32_t m_orientation;
    int32_t m_anchorWidth;
    int32_t m_anchorHeight;
    CGraphicalObject* m_drawParent;
    bool m_clickedThisFrame = false;
    bool m_clickable = true;
};

// Told when the group's selection changes.
class CRadioGroupListener
{
public:
    virtual ~CRadioGroupListener() = default;
    virtual void OnSelectionChanged() = 0;
};

class CRadioButtonGroupType;

class CRadioButtonGroup : public CWidget
{
public:
    // The window's check boxes of the names, in order, become members
    // (unchecked with notification); a name that names no check box of the
    // window is passed over.
    CRadioButtonGroup(CGuiType* type, CGuiManager* manager, CFixedWindow* window,
                      const std::vector<std::string>& memberNames, float depth);
    // A group without members, for code.
    explicit CRadioButtonGroup(CGuiManager* manager);
    ~CRadioButtonGroup() override;

    void AddMember(CCheckbox* checkbox, const std::string& name);
    // Forgets the members (the boxes stay).
    void Clear();
    // Unchecks every member and checks the named one quietly; a name that
    // is no member leaves none checked.
    void SelectByName(const std::string& name);
    CCheckbox* GetSelected() const { return m_selected; }
    // Case-insensitive.
    CCheckbox* FindMember(const std::string& name) const;
    std::vector<CCheckbox*> GetMembers() const;

    void AddListener(CRadioGroupListener* listener) { m_listeners.push_back(listener); }
    void RemoveListener(CRadioGroupListener* listener) { std::erase(m_listeners, listener); }

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }

private:
    class CMemberListener : public CMultiCallbackBase
    {
    public:
        explicit CMemberListener(CRadioButtonGroup& group) : m_group(group) {}
        void Notify() override;
        void OnClickWidget(CWidget* widget) override;

    private:
        CRadioButtonGroup& m_group;
    };

    CNameTable<CCheckbox*> m_members;
    // The members in the order they came, for walks.
    std::vector<CCheckbox*> m_order;
    CMemberListener m_checkListener{*this};
    std::vector<CRadioGroupListener*> m_listeners;
    CCheckbox* m_selected = nullptr;
};

// Listeners of widgets: the screens attach a listener to a button and hear of
// its presses, clicks, releases, double clicks, right clicks, holds and the
// mouse entering it (CMemberCallbackBase; CCallbackList is the button's list
// of them), to a check box and hear of its checks (CMultiCallbackBase), to an
// edit box and hear of its text (CEditCallbackBase); a chooser window tells
// the window that opened it what was chosen (CSelectCallbackBase). The
// ...Callback classes run functions of their owner, one place per operation.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class CWidget;

// Every operation does nothing here; a listener overrides what it needs.
class CMemberCallbackBase
{
public:
    virtual ~CMemberCallbackBase() = default;

    virtual void OnClicked(CWidget*) {}
    virtual void OnClick() {}
    virtual void OnPress() {}
    virtual void OnRelease() {}
    // A widget kind that is activated, once it has played its sound.
    virtual void OnActivate() {}
    virtual void OnDoubleClicked(CWidget*) {}
    virtual void OnDoubleClick() {}
    virtual void OnRightClicked(CWidget*) {}
    virtual void OnHeld() {}
    virtual void OnMouseEnter() {}
};

// A listener whose handlers are functions of its owner, one place per
// operation: click, press, release, activation, hold, mouse enter, double
// click, and the click, right click and double click that name the widget.
// An unset place does nothing. The owner sets the places it needs (usually
// the click) and keeps the listener as a member, taken off its buttons (or
// their window released) before it goes.
class CMemberCallback : public CMemberCallbackBase
{
public:
    std::function<void()> onClick;
    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void()> onActivate;
    std::function<void()> onHold;
    std::function<void()> onMouseEnter;
    std::function<void()> onDoubleClick;
    std::function<void(CWidget*)> onClicked;
    std::function<void(CWidget*)> onRightClicked;
    std::function<void(CWidget*)> onDoubleClicked;

    void OnClicked(CWidget* widget) override { Call(onClicked, widget); }
    void OnClick() override { Call(onClick); }
    void OnPress() override { Call(onPress); }
    void OnRelease() override { Call(onRelease); }
    void OnActivate() override { Call(onActivate); }
    void OnDoubleClicked(CWidget* widget) override { Call(onDoubleClicked, widget); }
    void OnDoubleClick() override { Call(onDoubleClick); }
    void OnRightClicked(CWidget* widget) override { Call(onRightClicked, widget); }
    void OnHeld() override { Call(onHold); }
    void OnMouseEnter() override { Call(onMouseEnter); }

    // Drops every handler, so that the owner may go.
    void Reset() { *this = CMemberCallback(); }

private:
    template <typename F, typename... Args>
    static void Call(const F& function, Args... args)
    {
        if (function)
            function(args...);
    }
};

// The listeners in the order they were added. A notification calls every
// listener of the list as it was when the notification began; a listener
// removed meanwhile (it may remove itself) is passed over, and the others
// are still called.
class CCallbackList
{
public:
    void Add(CMemberCallbackBase* listener) { m_listeners.push_back(listener); }
    // Takes out the first entry of the listener.
    void Remove(CMemberCallbackBase* listener)
    {
        for (CMemberCallbackBase*& entry : m_listeners)
            if (entry == listener) {
                entry = nullptr;
                break;
            }
        if (m_walking == 0)
            Compact();
    }
    size_t GetCount() const
    {
        size_t count = 0;
        for (const CMemberCallbackBase* entry : m_listeners)
            count += entry != nullptr ? 1 : 0;
        return count;
    }

    void NotifyClicked(CWidget* widget) { Notify([widget](CMemberCallbackBase& l) { l.OnClicked(widget); }); }
    void NotifyClick() { Notify([](CMemberCallbackBase& l) { l.OnClick(); }); }
    void NotifyPress() { Notify([](CMemberCallbackBase& l) { l.OnPress(); }); }
    void NotifyRelease() { Notify([](CMemberCallbackBase& l) { l.OnRelease(); }); }
    void NotifyActivate() { Notify([](CMemberCallbackBase& l) { l.OnActivate(); }); }
    void NotifyDoubleClicked(CWidget* widget)
    {
        Notify([widget](CMemberCallbackBase& l) { l.OnDoubleClicked(widget); });
    }
    void NotifyDoubleClick() { Notify([](CMemberCallbackBase& l) { l.OnDoubleClick(); }); }
    void NotifyRightClicked(CWidget* widget)
    {
        Notify([widget](CMemberCallbackBase& l) { l.OnRightClicked(widget); });
    }
    void NotifyHeld() { Notify([](CMemberCallbackBase& l) { l.OnHeld(); }); }
    void NotifyMouseEnter() { Notify([](CMemberCallbackBase& l) { l.OnMouseEnter(); }); }

private:
    template <typename F>
    void Notify(F call)
    {
        ++m_walking;
        const size_t count = m_listeners.size();
        for (size_t i = 0; i < count; ++i)
            if (CMemberCallbackBase* listener = m_listeners[i])
                call(*listener);
        if (--m_walking == 0)
            Compact();
    }

    void Compact() { std::erase(m_listeners, nullptr); }

    std::vector<CMemberCallbackBase*> m_listeners;
    int m_walking = 0;
};

// Listeners of check boxes, told in this order of operations: a press that
// checks a box fires OnChecked then OnClickWidget with the box, one that
// unchecks it OnUnchecked; the firing setters fire OnChecked or OnUnchecked,
// the silent ones nothing. Check boxes never send Notify; a radio group's
// listener resets the group on it. A listener overrides what it needs.
class CMultiCallbackBase
{
public:
    virtual ~CMultiCallbackBase() = default;

    virtual void Notify() {}
    virtual void OnChecked() {}
    virtual void OnUnchecked() {}
    virtual void OnClickWidget(CWidget*) {}
};

// A check-box listener whose handlers are functions of its owner; an unset
// place does nothing.
class CMultiCallback : public CMultiCallbackBase
{
public:
    std::function<void()> onNotify;
    std::function<void()> onChecked;
    std::function<void()> onUnchecked;
    std::function<void(CWidget*)> onClickWidget;

    void Notify() override { Call(onNotify); }
    void OnChecked() override { Call(onChecked); }
    void OnUnchecked() override { Call(onUnchecked); }
    void OnClickWidget(CWidget* widget) override { Call(onClickWidget, widget); }

private:
    template <typename F, typename... Args>
    static void Call(const F& function, Args... args)
    {
        if (function)
            function(args...);
    }
};

// Listeners of edit boxes: told when the text changed and when Enter was
// pressed. Notify is not called by the edit box.
class CEditCallbackBase
{
public:
    virtual ~CEditCallbackBase() = default;

    virtual void Notify() = 0;
    virtual void OnTextChanged() = 0;
    virtual void OnReturn() = 0;
};

// An edit listener whose handlers are functions of its owner; an unset
// handler does nothing.
class CEditCallback : public CEditCallbackBase
{
public:
    std::function<void()> onNotify;
    std::function<void()> onTextChanged;
    std::function<void()> onReturn;

    void Notify() override { Call(onNotify); }
    void OnTextChanged() override { Call(onTextChanged); }
    void OnReturn() override { Call(onReturn); }

private:
    static void Call(const std::function<void()>& function)
    {
        if (function)
            function();
    }
};

// A chooser window (the characters for a post, say) hands the chosen item
// back to the window that opened it through this listener: the opener keeps
// it as a member, the chooser holds its address without owning it (or
// none). The item is null when the choice is none, as when the present
// holder is removed.
template <typename Item>
class CSelectCallbackBase
{
public:
    virtual ~CSelectCallbackBase() = default;

    virtual void OnSelect(const Item* item) = 0;
};

// A select listener whose handler is a function of its owner; unset, the
// choice is dropped.
template <typename Item>
class CSelectCallback final : public CSelectCallbackBase<Item>
{
public:
    std::function<void(const Item*)> onSelect;

    void OnSelect(const Item* item) override
    {
        if (onSelect)
            onSelect(item);
    }
};

// The GUI manager: the root of the interface. It holds the table of element
// types read from the ".gui" files, creates windows and elements from a type
// name, owns every widget created through it (its object list), hands each
// frame's input events to them and keeps the keyboard focus. One exists per
// run (GetGuiManager); the game derives its own (CGameGuiManager).
//
// The object list. The head is asked first; creation puts a widget at the
// head, so the newest is asked first. A widget asks to be deleted by closing
// itself; the manager deletes it at the start of its next dispatch, so that
// no widget is deleted while its own handler runs. DestroyAll called during
// a dispatch is deferred the same way and ends the dispatch's walks.
//
// Interface files: each "guitypes" block of a file is read into the type
// table in one batch; a type read under a name already held replaces it in
// the table and stays alive for what was built from it. After the last file
// every type is resolved once.
//
// Main thread only.
#pragma once

#include "engine/graphics/objectgroup.h"
#include "engine/platform/guievent.h"
#include "engine/platform/recordlist.h"
#include "engine/gui/guitype.h"
#include "engine/platform/localisedtext.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class C3dButton;
class CBasicButton;
class CCheckbox;
class CClock;
class CDirectInput;
class CEditBox;
class CEditField;
class CFixedWindow;
class CGraphicalObject;
class CGraphics;
class CGuiButton;
class CIcon;
class CInputHandler;
class CInstantTextBox;
class COverlappingElementsBox;
class CQuadButton;
class CRadioButtonGroup;
class CScrollbar;
class CScrollbarGroup;
class CScrollingWindow;
class CTextBox;
class CWidget;

// The files of the interface folders with the (lower-case) extension, ".gui"
// or ".gfx", in the order they are read: the base game's (unless the mod
// replaces the folder), then the mod's (when it has the folder), each in name
// order; a base file named like a mod file is left out. Names compare in
// lower case. Modes: 0 base only, 1 the mod's only, 2 both.
std::vector<std::string> ListInterfaceFiles(const std::string& baseFolder, const std::string& modFolder,
                                            int32_t modMode, const std::string& extension = ".gui");

class CGuiManager : public CPersistent, public CScriptObjectFactory
{
public:
    using ClockFactory = std::function<std::unique_ptr<CClock>()>;

    // The type a missing text box type falls back to, and the text it shows.
    static constexpr const char* DEFAULT_TEXT_BOX = "defaultTextBox";
    static constexpr const char* MISSING_TEXT_BOX_TEXT = "ERROR: The textbox didn't exist";
    // The font of the edit boxes CreateEditBox makes.
    static constexpr const char* EDIT_BOX_FONT = "fps";

    // The graphics engine may be null for a manager that only reads types.
    explicit CGuiManager(CGraphics* graphics);
    ~CGuiManager() override;

    CGuiManager(const CGuiManager&) = delete;
    CGuiManager& operator=(const CGuiManager&) = delete;

    // The manager of the run, or null.
    static CGuiManager* GetGuiManager();

    // Interface files ---------------------------------------------------------

    // "guitypes": its block is read into the type table in one batch. Other
    // top-level keys are passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The type factory of the "guitypes" entries.
    std::unique_ptr<CPersistent> CreateObject(CScriptReader& reader, int32_t keyId) override;
    // A new empty type for the type keyword, with the reader's file name;
    // null after reporting any other key as unexpected.
    virtual std::unique_ptr<CGuiType> CreateGuiType(CScriptReader& reader, int32_t keyId);
    // Reads one file and logs "Loaded GUI Definition File: " and its path.
    void ReadInterfaceFile(const std::string& path);
    // Reads the files in order, resolves every type and logs the time taken
    // as "Loading GUI <seconds>".
    void LoadInterfaceFiles(const std::vector<std::string>& paths);
    // Resolves every type of the table, in name order.
    void ResolveTypes();
    // Reads one more ".gui" file (a bare name is looked for in "interface\")
    // and resolves the table again; runs a ".lua" name through the script
    // runner (a bare name in "script\"). Only relative names inside those two
    // folders are accepted (no "..", no absolute path or drive): others are
    // refused with a log line and answer false. A missing file reads or runs
    // nothing and answers true; a script error answers false; other names
    // do nothing and answer true.
    bool ReloadInterfaceFile(const std::string& name);
    // Runs a script file for ReloadInterfaceFile: answers true on success.
    // Without a runner, nothing runs and the answer is true.
    void SetScriptRunner(std::function<bool(const std::string&)> runner) { m_scriptRunner = std::move(runner); }

    CGuiType* FindType(const std::string& name) const;
    // The type of the name when it is of the kind T; null, with a log line
    // naming the kind wanted, when it is missing or of another kind.
    template <typename T>
    T* FindTypeOf(const std::string& name, const char* kind) const
    {
        T* type = dynamic_cast<T*>(FindType(name));
        if (type == nullptr)
            ReportMissingType(name, kind);
        return type;
    }
    // The type to build an element of: as FindTypeOf, and null (with a log
    // line) for a manager without graphics, which reads types only.
    template <typename T>
    T* FindTypeToBuild(const std::string& name, const char* kind) const
    {
        if (m_graphics == nullptr) {
            ReportNoGraphics(name);
            return nullptr;
        }
        return FindTypeOf<T>(name, kind);
    }
    CGuiTypeTable& GetTypeTable() { return m_typeTable; }

    // Input ----------------------------------------------------------------------

    // The frame's input: deletes the closed widgets, offers each event
    // (consumed ones are taken out of the list), runs the shown widgets'
    // updates and grants a focus request. See the .cpp for the order.
    void DispatchEvents(CInputHandler* handler, CDirectInput* keyboard, CFixedRecordList& events);
    // The same for records gathered in a vector (a test's frame): the
    // records left stay in it, in their order.
    void DispatchEvents(CInputHandler* handler, CDirectInput* keyboard, std::vector<CGuiEvent>& events);
    // DispatchEvents with one key event.
    void DispatchKey(CInputHandler* handler, CDirectInput* keyboard, const CInputEvent& key);
    // A Tab nobody took moves the focus; a left press on nothing takes the
    // focus away. Answers whether the event was consumed.
    virtual bool HandleUnconsumedEvent(CGuiEvent& event);
    // Moves the focus to the next newer widget that can take it, wrapping
    // round to the oldest; false when there is none.
    bool FocusNext();
    void SetFocus(CWidget* widget);
    CWidget* GetFocus() const { return m_focus; }

    // Creation by type name --------------------------------------------------------
    //
    // Each looks the type up, builds the element (placed against the screen
    // where the kind is placed at all), puts it at the head of the object
    // list and answers it; an unknown name, or a type of another kind, gives
    // null and a log line. Text boxes fall back to DEFAULT_TEXT_BOX.

    CGuiButton* CreateButton(const std::string& typeName);
    CQuadButton* CreateQuadButton(const std::string& typeName);
    CBasicButton* CreateBasicButton(const std::string& typeName);
    CFixedWindow* CreateWindow(const std::string& typeName, CGraphicalObject* parent = nullptr);
    CTextBox* CreateTextBox(const std::string& typeName);
    CIcon* CreateIcon(const std::string& typeName, CGraphicalObject* parent = nullptr);
    CCheckbox* CreateCheckbox(const std::string& typeName);
    CScrollbar* CreateScrollbar(const std::string& typeName);
    // The group over the window's check boxes of the type's member names;
    // without a window it has no members until some are added.
    CRadioButtonGroup* CreateRadioButtonGroup(const std::string& typeName, CFixedWindow* window = nullptr);
    // The group and its member scroll bars.
    CScrollbarGroup* CreateScrollbarGroup(const std::string& typeName);
    // Null, with a log line, for a window type that lacks what a scrolling
    // window needs.
    CScrollingWindow* CreateScrollingWindow(const std::string& typeName);
    CEditField* CreateEditField(const std::string& typeName);
    CInstantTextBox* CreateInstantTextBox(const std::string& typeName);
    // A text-wrapping tool: an edit box on the manager's clipboard in the
    // font EDIT_BOX_FONT (none when it is missing), not in the list and
    // owned by the caller.
    std::unique_ptr<CEditBox> CreateEditBox();
    COverlappingElementsBox* CreateOverlappingElementsBox(const std::string& typeName);
    C3dButton* Create3dButton(const std::string& typeName);
    // A dialog window of the game's dialog type; the game's manager builds
    // it. Null here, with a log line.
    virtual CFixedWindow* CreateDialog(const std::string& typeName, void* owner);

    // The object list ------------------------------------------------------------

    // Puts a widget made elsewhere at the head of the list; the manager owns
    // it from then on.
    CWidget* AddObject(std::unique_ptr<CWidget> widget);
    template <typename T>
    T* Adopt(std::unique_ptr<T> widget)
    {
        T* raw = widget.get();
        if (raw != nullptr)
            AddObject(std::move(widget));
        return raw;
    }
    // The greatest depth among the widgets of the list; -1 for none.
    float GetTopLayer() const;
    // Deletes every widget (later, when a dispatch runs) and ends the
    // running dispatch's walks.
    void DestroyAll();
    void BringToFront(const CWidget* widget);
    void SendToBack(const CWidget* widget);
    bool Contains(const CWidget* widget) const;
    // The widgets in list order.
    std::vector<CWidget*> GetObjects() const;
    // How many widgets were ever added; a mark for GetObjectsAddedSince.
    uint64_t GetAddedCount() const { return m_addedCount; }
    // The widgets of the list added after the mark was taken, in list order.
    std::vector<CWidget*> GetObjectsAddedSince(uint64_t mark) const;

    // Shared state ---------------------------------------------------------------

    CGraphics* GetGraphics() const { return m_graphics; }
    // The group that holds the interface's 3D objects (the models of 3D
    // icons); the screen that shows them draws it.
    CObjectGroup& GetRootGroup() { return m_rootGroup; }
    CDirectInput* GetKeyboard() const { return m_keyboard; }
    void SetKeyboard(CDirectInput* keyboard) { m_keyboard = keyboard; }
    CWidget* GetHovered() const { return m_hovered; }
    void SetHovered(CWidget* widget) { m_hovered = widget; }
    // The topmost widget under the mouse this frame, also one that lets the
    // mouse through to the hovered one (a figure over its bar); null for none.
    CWidget* GetTopmostUnderMouse() const { return m_topmost; }
    void ForgetTopmostUnderMouse(const CWidget* widget)
    {
        if (m_topmost == widget)
            m_topmost = nullptr;
    }
    // Whether a mouse button went down over a widget in this frame's events.
    bool WasPressedOverWidget() const { return m_pressedOverWidget; }
    // Whether a mouse button came up over a widget in this frame's events.
    bool WasReleasedOverWidget() const { return m_releasedOverWidget; }
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }
    // While the screen shows its own tooltip for the element under the
    // mouse, the widgets keep their own tooltip boxes hidden: one box at a
    // time.
    void SetScreenTooltipShown(bool shown) { m_screenTooltipShown = shown; }
    bool IsScreenTooltipShown() const { return m_screenTooltipShown; }
    // While the screen holds the tooltips back (after a click, until the
    // mouse moves), the widgets keep their own tooltip boxes hidden too:
    // none comes up over what the click opened.
    void SetWidgetTooltipsHeld(bool held) { m_widgetTooltipsHeld = held; }
    bool AreWidgetTooltipsHeld() const { return m_widgetTooltipsHeld; }
    const std::string& GetClipboard() const { return m_clipboard; }
    void SetClipboard(std::string text) { m_clipboard = std::move(text); }
    // The clipboard the edit boxes copy to and paste from.
    std::string& GetClipboardText() { return m_clipboard; }
    const std::string& GetDefaultClickSound() const { return m_defaultClickSound; }
    // The language and form texts of the interface are rendered in.
    const CTextAttributes& GetTextAttributes() const { return m_textAttributes; }
    void SetTextAttributes(const CTextAttributes& attributes) { m_textAttributes = attributes; }
    // The clocks of tooltips and timers; the system's unless a factory is set.
    std::unique_ptr<CClock> CreateClock() const;
    void SetClockFactory(ClockFactory factory) { m_clockFactory = std::move(factory); }
    // The screen's size: the graphics engine's resolution.
    std::pair<int32_t, int32_t> GetResolution() const;

protected:
    // The widgets whose objects lie under the mouse, the topmost first.
    virtual std::vector<CWidget*> PickWidgets(float x, float y);
    // Reads the "guitypes" block at the reader into the table.
    void ReadTypeBlock(CScriptReader& reader);

private:
    struct SEntry
    {
        std::unique_ptr<CWidget> widget;
        // The count of widgets added before this one: unique for the
        // manager's life, where an address may be taken again.
        uint64_t serial = 0;
    };

    // The element `make` builds from the type of the name and kind, at the
    // head of the list; null when there is no such type.
    template <typename TType, typename TMake>
    auto CreateFromType(const std::string& typeName, const char* kind, TMake make);
    static void ReportMissingType(const std::string& name, const char* kind);
    static void ReportNoGraphics(const std::string& name);
    void DeleteClosed();
    void OfferKeyEvent(CGuiEvent& event);
    void OfferMouseEvent(CGuiEvent& event, const std::vector<CWidget*>& picked);
    // A turn of the wheel over a list or one of its rows scrolls that list
    // (consuming the event) when it has a scroll bar, and when nothing else
    // (a popup, another window) lies over it under the mouse.
    void OfferWheelToList(CGuiEvent& event, const std::vector<CWidget*>& picked);
    void GrantFocusRequest();
    std::list<SEntry>::iterator Find(const CWidget* widget);

    std::string m_defaultClickSound;
    CGraphics* m_graphics;
    CGuiTypeTable m_typeTable;
    // Every type read, replaced ones too: they live as long as the manager.
    std::vector<std::unique_ptr<CGuiType>> m_types;
    std::list<SEntry> m_objects;
    uint64_t m_addedCount = 0;
    // The widgets' closings and the list's additions when DeleteClosed last
    // searched the list: with neither changed since, no widget on it is
    // closed and the search is skipped.
    uint64_t m_searchedClosings = 0;
    uint64_t m_searchedAdded = 0;
    std::string m_clipboard;
    CWidget* m_hovered = nullptr;
    CWidget* m_topmost = nullptr;
    bool m_stop = false;
    bool m_dispatching = false;
    bool m_destroyPending = false;
    CWidget* m_focus = nullptr;
    CDirectInput* m_keyboard = nullptr;
    bool m_busy = false;
    bool m_screenTooltipShown = false;
    bool m_widgetTooltipsHeld = false;
    bool m_pressedOverWidget = false;
    bool m_releasedOverWidget = false;
    CTextAttributes m_textAttributes;
    ClockFactory m_clockFactory;
    std::function<bool(const std::string&)> m_scriptRunner;
    // After the widgets, which give their objects back to it.
    CObjectGroup m_rootGroup;
};

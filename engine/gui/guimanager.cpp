/*
 * Keeps the interface's widgets and the types they are built from, and passes each frame's input
 * to the widgets. Script files fill a table of named types, ResolveTypes then links the types to
 * each other, and the Create methods look a type up by name and put the widget it builds at the
 * head of one owned list. DispatchEvents walks copies of that list and the widgets picked under
 * the mouse, so handlers may add, reorder or close widgets meanwhile. Closing a widget only marks
 * it: DeleteClosed frees it at the start of a later dispatch. DestroyAll during a dispatch
 * likewise raises m_stop and leaves the deleting to that step.
 */
#include "engine/gui/guimanager.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/dropdownmenutype.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/listboxtype.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/scrollbargroup.h"
#include "engine/gui/scrollbartype.h"
#include "engine/gui/scrollingwindow.h"
#include "engine/gui/textbox.h"
#include "engine/gui/threedbutton.h"
#include "engine/gui/threedgui.h"
#include "engine/gui/windowtype.h"
#include "engine/platform/clock.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <algorithm>
#include <chrono>

namespace {

// Not owned. It points to the manager constructed last, and the destructor clears it only when it
// still points to the manager that is going.
CGuiManager* g_guiManager = nullptr;

// True when the name lies in the folder (compared without case, either
// separator).
bool IsInFolder(const std::string& name, const std::string& folder)
{
    // A name must be longer than the folder, which also keeps the read of name[folder.size()]
    // below within the name. The bare folder name itself is therefore not "in" the folder.
    if (name.size() <= folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
        // Only the name is lowered, so the folder must be passed in lower case: "Interface/a.gui"
        // matches "interface", but no name matches a folder given as "Interface".
        if (a != folder[i])
            return false;
    }
    // Without the separator test a sibling such as "interface2\a.gui" would pass for a name in
    // "interface".
    const char separator = name[folder.size()];
    return separator == '\\' || separator == '/';
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char may hold for letters outside ASCII.
std::string LowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Names come back in lower case and sorted, so the load order does not depend on the order the
// system lists files in, and names from two folders can be compared directly. The extension must
// be given in lower case.
std::vector<std::string> ListFilesOf(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> names;
    const CList<std::string> files = GetSystem()->GetFiles(folder, "", false);
    for (const auto* node = files.GetHead(); node != nullptr; node = node->GetNext()) {
        const std::string name = LowerCase(node->GetValue());
        // Strictly longer, so a file named just ".gui" is left out, and the subtraction in the
        // compare cannot wrap below zero.
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Mode 0 lists the base folder alone, mode 1 the mod folder alone, and other modes both, with a
// mod file replacing the base file of its name. With a.gui and b.gui in the base and b.gui in the
// mod, mode 2 gives base\a.gui, then mod\b.gui. Mode 1 with an empty mod folder gives an empty
// list.
std::vector<std::string> ListInterfaceFiles(const std::string& baseFolder, const std::string& modFolder,
                                            int32_t modMode, const std::string& extension)
{
    std::vector<std::string> modFiles;
    if (modMode != 0 && !modFolder.empty())
        modFiles = ListFilesOf(modFolder, extension);
    std::vector<std::string> paths;
    if (modMode != 1)
        for (const std::string& name : ListFilesOf(baseFolder, extension))
            if (std::find(modFiles.begin(), modFiles.end(), name) == modFiles.end())
                paths.push_back(baseFolder + "\\" + name);
    // The mod's files come last, so they are read after the base files when the list goes to
    // LoadInterfaceFiles.
    for (const std::string& name : modFiles)
        paths.push_back(modFolder + "\\" + name);
    return paths;
}

CGuiManager::CGuiManager(CGraphics* graphics) : m_graphics(graphics)
{
    g_guiManager = this;
}

CGuiManager::~CGuiManager()
{
    m_busy = true;
    // Every widget is closed while all of them still exist; the deleting starts only after this
    // loop.
    for (SEntry& entry : m_objects)
        entry.widget->Close();
    // These are plain pointers into the list, so they are cleared before the widgets they point to
    // are deleted.
    m_focus = nullptr;
    m_hovered = nullptr;
    m_topmost = nullptr;
    // Off the list before they go, the newest first: what a widget's
    // destructor asks of the list finds it empty.
    std::list<SEntry> objects = std::move(m_objects);
    m_objects.clear();
    objects.clear();
    // The types go after the widgets, since a widget may hold a pointer to the type that built it.
    // The table goes before m_types because it only points to the types that m_types owns.
    m_typeTable.Clear();
    m_types.clear();
    if (g_guiManager == this)
        g_guiManager = nullptr;
}

CGuiManager* CGuiManager::GetGuiManager()
{
    return g_guiManager;
}

// Interface files ------------------------------------------------------------

void CGuiManager::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Blocks under other keywords are skipped whole, so a file may hold them without stopping the
    // read.
    if (keyId == KEYWORD_GUITYPES)
        ReadTypeBlock(reader);
    else
        reader.SkipBlock();
}

void CGuiManager::ReadTypeBlock(CScriptReader& reader)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    m_typeTable.BeginBatch();
    while (reader.NextBlockStatement()) {
        std::unique_ptr<CGuiType> type = CreateGuiType(reader, reader.GetKey().GetId());
        // CreateGuiType has already reported the unknown keyword. Only this statement is passed
        // over, and the block is read on.
        if (type == nullptr)
            continue;
        // The type must be read before it is inserted, because the table files it under the name
        // that GetName returns.
        reader.Read(*type);
        m_typeTable.Insert(type->GetName(), type.get());
        // m_types owns the type and the table holds a plain pointer. This only appends: a type
        // read again on a reload does not free the earlier one, so widgets built from the earlier
        // one keep a valid type pointer.
        m_types.push_back(std::move(type));
    }
    m_typeTable.EndBatch();
}

std::unique_ptr<CPersistent> CGuiManager::CreateObject(CScriptReader& reader, int32_t keyId)
{
    return CreateGuiType(reader, keyId);
}

// Maps a block's keyword to an empty type object; the caller then has the reader fill it. A new
// kind of type needs a case here, or its blocks are reported as unexpected and give null.
std::unique_ptr<CGuiType> CGuiManager::CreateGuiType(CScriptReader& reader, int32_t keyId)
{
    std::unique_ptr<CGuiType> type;
    switch (keyId) {
    case KEYWORD_GUIBUTTONTYPE:
        type = std::make_unique<CGuiButtonType>(m_graphics, this);
        break;
    case KEYWORD_TEXTBOXTYPE:
        type = std::make_unique<CTextBoxType>(m_graphics, this);
        break;
    case KEYWORD_WINDOWTYPE:
        type = std::make_unique<CWindowType>(m_graphics, this);
        break;
    case KEYWORD_LISTBOXTYPE:
        type = std::make_unique<CListBoxType>(m_graphics, this);
        break;
    case KEYWORD_ICONTYPE:
        type = std::make_unique<CIconType>(m_graphics, this);
        break;
    case KEYWORD_SCROLLBARTYPE:
        type = std::make_unique<CScrollbarType>(m_graphics, this);
        break;
    case KEYWORD_EDITBOXTYPE:
        type = std::make_unique<CEditBoxType>(m_graphics, this);
        break;
    case KEYWORD_3DBUTTONTYPE:
        type = std::make_unique<C3dButtonType>(m_graphics, this);
        break;
    case KEYWORD_INSTANTTEXTBOXTYPE:
        type = std::make_unique<CInstantTextBoxType>(m_graphics, this);
        break;
    case KEYWORD_RADIOBUTTONGROUPTYPE:
        type = std::make_unique<CRadioButtonGroupType>(m_graphics, this);
        break;
    case KEYWORD_SCROLLBARGROUPTYPE:
        type = std::make_unique<CScrollbarGroupType>(m_graphics, this);
        break;
    case KEYWORD_DROPDOWNMENUTYPE:
        type = std::make_unique<CDropDownMenuType>(m_graphics, this);
        break;
    case KEYWORD_POSITIONTYPE:
        type = std::make_unique<CPositionType>();
        break;
    case KEYWORD_LAYOUT:
        type = std::make_unique<CLayoutType>();
        break;
    default:
        reader.ReportUnexpected();
        return nullptr;
    }
    // Reached only for a known keyword. The type remembers the file it came from.
    type->SetFileName(reader.GetFileName());
    return type;
}

void CGuiManager::ReadInterfaceFile(const std::string& path)
{
    {
        // The inner scope ends the reader, with the token source it owns, before the file is
        // logged as loaded.
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), path);
        reader.Read(*this);
    }
    TARN_LOG(LOG_GAME) << "Loaded GUI Definition File: " << path << "\n";
}

void CGuiManager::LoadInterfaceFiles(const std::vector<std::string>& paths)
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : paths)
        ReadInterfaceFile(path);
    // Resolved once, after the last file, so a type may name another that stands later in its own
    // file or in a later one.
    ResolveTypes();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    TARN_LOG(LOG_GAME) << "Loading GUI <" << seconds.count() << ">\n";
}

// Resolves every type in the table, not just new ones. After a reload the types already resolved
// go through Resolve again, so Resolve must bear being run repeatedly.
void CGuiManager::ResolveTypes()
{
    std::vector<CGuiType*> types;
    // The types are gathered first and resolved afterwards, so Resolve can use the table without a
    // visit of it being under way.
    m_typeTable.Visit([&types](CGuiType* type) { types.push_back(type); });
    for (CGuiType* type : types)
        type->Resolve(m_typeTable);
}

// Returns false only for a refused name or when the script runner returns false. A name that is
// neither kind of file, or a file that does not exist, counts as success with nothing done.
bool CGuiManager::ReloadInterfaceFile(const std::string& name)
{
    // The search is case-sensitive and finds the text anywhere in the name. ".gui" wins when a
    // name holds both.
    const bool gui = name.find(".gui") != std::string::npos;
    const bool lua = !gui && name.find(".lua") != std::string::npos;
    if (!gui && !lua)
        return true;
    if (!IsRelativeDataPath(name)) {
        TARN_LOG(LOG_ERROR) << "Refused to reload \"" << name << "\": not a relative name.\n";
        return false;
    }
    const std::string folder = gui ? "interface" : "script";
    std::string path = name;
    // A bare name is put into the folder and any other folder is refused: "main.gui" becomes
    // "interface\main.gui", "Interface/main.gui" is kept as it stands, and "other/main.gui" gives
    // false.
    if (!IsInFolder(path, folder)) {
        if (name.find_first_of("/\\") != std::string::npos) {
            TARN_LOG(LOG_ERROR) << "Refused to reload \"" << name << "\": not in " << folder << ".\n";
            return false;
        }
        path = folder + "\\" + name;
    }
    if (!FileSystem::FileExists(path))
        return true;
    // Without a script runner a Lua file is left alone and the call still succeeds.
    if (lua)
        return m_scriptRunner ? m_scriptRunner(path) : true;
    ReadInterfaceFile(path);
    // The types read again are new objects with unresolved references, and other types may refer
    // to them, so the whole table is resolved again.
    ResolveTypes();
    return true;
}

CGuiType* CGuiManager::FindType(const std::string& name) const
{
    // The table stores pointers, so Find gives a pointer to the stored pointer, or null for an
    // unknown name.
    CGuiType* const* found = m_typeTable.Find(name);
    return found != nullptr ? *found : nullptr;
}

void CGuiManager::ReportMissingType(const std::string& name, const char* kind)
{
    TARN_LOG(LOG_ERROR) << "No " << kind << " type named \"" << name << "\".\n";
}

void CGuiManager::ReportNoGraphics(const std::string& name)
{
    TARN_LOG(LOG_ERROR) << "No graphics to build \"" << name << "\" with.\n";
}

// Input ----------------------------------------------------------------------

std::vector<CWidget*> CGuiManager::PickWidgets(float x, float y)
{
    std::vector<CWidget*> widgets;
    if (m_graphics == nullptr)
        return widgets;
    // Listeners that are not widgets are dropped and the order of the pick is kept. Callers rely
    // on that order: the front element is taken as the topmost widget.
    for (const auto& [listener, object] : m_graphics->PickAtMouse(x, y))
        if (CWidget* widget = dynamic_cast<CWidget*>(listener))
            widgets.push_back(widget);
    return widgets;
}

void CGuiManager::DeleteClosed()
{
    // The list is searched only if a widget was closed or added since the last search. The added
    // count matters too: a widget closed before it joined the list may already have had its
    // closing counted by an earlier search.
    if (!m_destroyPending && CWidget::GetClosingCount() == m_searchedClosings && m_addedCount == m_searchedAdded)
        return;
    // Taken before the search: a widget closed or added while it runs (by
    // a destructor) brings the next call back to the list.
    m_searchedClosings = CWidget::GetClosingCount();
    m_searchedAdded = m_addedCount;
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        // After a DestroyAll made during a dispatch every widget goes, whether it says it is
        // closed or not.
        if (!m_destroyPending && !it->widget->IsClosed()) {
            ++it;
            continue;
        }
        m_busy = true;
        if (m_focus == it->widget.get())
            m_focus = nullptr;
        // Taken off the list before it goes, so that nothing it closes in
        // its destructor finds it there.
        std::unique_ptr<CWidget> widget = std::move(it->widget);
        // Erasing gives the next position before the destructor runs. Widgets a destructor adds go
        // to the head of the std::list, which leaves this iterator valid; they are not visited in
        // this pass.
        it = m_objects.erase(it);
        widget.reset();
        m_busy = false;
    }
    m_destroyPending = false;
}

// The frame's input, in this order:
// 1. the widgets that closed are deleted (the focus is cleared with its own);
// 2. the widgets under the mouse are found; the topmost is marked hovered,
//    and those below it too while the ones above let the mouse through;
// 3. each event in turn: a key event goes to the focus (when shown), then to
//    the shown widgets from the head; a mouse event to the shown widgets
//    under the mouse, the topmost first; the first that consumes it ends the
//    offer and takes the event out of the list;
// 4. the events left go to HandleUnconsumedEvent;
// 5. every shown widget, from the head, runs its update;
// 6. a focus request is granted (the oldest asking widget; a locked focus
//    stays).
// A DestroyAll from a handler ends the walks.
void CGuiManager::DispatchEvents(CInputHandler* handler, CDirectInput* keyboard, std::vector<CGuiEvent>& events)
{
    CFixedRecordList records;
    for (const CGuiEvent& event : events)
        records.PushBack(event);
    DispatchEvents(handler, keyboard, records);
    // The caller's vector is cut down to the events that were not consumed, in their order.
    events.assign(records.begin(), records.end());
}

void CGuiManager::DispatchEvents(CInputHandler* handler, CDirectInput* keyboard, CFixedRecordList& events)
{
    m_keyboard = keyboard;
    // Done before the pick and before any walk, so the pointers gathered below do not include
    // widgets that had closed by the end of the last frame.
    DeleteClosed();
    // From here to the end DestroyAll only hides and closes the widgets instead of deleting them
    // under the walks.
    m_dispatching = true;

    m_hovered = nullptr;
    m_topmost = nullptr;
    m_pressedOverWidget = false;
    m_releasedOverWidget = false;
    std::vector<CWidget*> picked;
    if (handler != nullptr) {
        const CPoint mouse = handler->GetCursorPosInWindow();
        picked = PickWidgets(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
        m_topmost = picked.empty() ? nullptr : picked.front();
        // Only the topmost widget that takes the mouse is under it: what it
        // covers (another window's elements too) is not. Widgets that only
        // show something let the mouse through to the one below.
        for (CWidget* widget : picked) {
            widget->SetHovered();
            if (!widget->LetsMouseThrough())
                break;
        }
    }

    for (CGuiEvent& event : events) {
        if (m_stop)
            break;
        if (event.IsKeyEvent()) {
            OfferKeyEvent(event);
        } else {
            // The wheel's notches come as presses: they are no click.
            const bool wheel = event.GetButton() == MOUSE_BUTTON_WHEEL;
            // Noted before the event is offered, so the flags tell that a click fell on a hovered
            // widget even when no widget consumes it.
            if (event.GetAction() == MOUSE_ACTION_PRESS && m_hovered != nullptr && !wheel)
                m_pressedOverWidget = true;
            if (event.GetAction() == MOUSE_ACTION_RELEASE && m_hovered != nullptr && !wheel)
                m_releasedOverWidget = true;
            // Lists get the wheel first. If they leave it, OfferMouseEvent offers it like other
            // mouse events; if they consume it, that call returns at once.
            if (wheel)
                OfferWheelToList(event, picked);
            OfferMouseEvent(event, picked);
        }
    }
    // The first removal leaves only unconsumed events for the loop below; the second takes out
    // those that loop consumed, such as a Tab that moved the focus.
    events.RemoveHandled();
    for (CGuiEvent& event : events)
        if (!m_stop)
            HandleUnconsumedEvent(event);
    events.RemoveHandled();

    // Walks a copy of the list, so a widget added by an update gets its own first update in the
    // next dispatch.
    for (CWidget* widget : GetObjects()) {
        if (m_stop)
            break;
        if (widget->IsShown())
            widget->RunUpdate(handler);
    }
    // Runs after the events and updates, so a request made by either is granted in the same frame.
    if (!m_stop)
        GrantFocusRequest();
    // DestroyAll leaves m_stop raised during a dispatch. Lowering it here lets the next one run
    // its walks.
    m_stop = false;
    m_dispatching = false;
}

void CGuiManager::OfferKeyEvent(CGuiEvent& event)
{
    if (m_focus != nullptr && m_focus->IsShown()) {
        m_focus->HandleInput(event, event.GetInputHandler());
        if (event.IsConsumed())
            return;
    }
    for (CWidget* widget : GetObjects()) {
        if (m_stop || event.IsConsumed())
            return;
        // Tested for each widget at its turn, since an earlier handler of the same key may have
        // hidden or closed it.
        if (widget->IsShown() && !widget->IsClosed())
            widget->HandleInput(event, event.GetInputHandler());
    }
}

// Goes down the picked widgets from the topmost. With a row's button over an inner list that lies
// in an outer list's row, the inner list is asked first, and the outer one only while the event
// stays unconsumed. With a popup over a list, the popup belongs to no row and the walk ends there.
void CGuiManager::OfferWheelToList(CGuiEvent& event, const std::vector<CWidget*>& picked)
{
    // The rows of a list lie over it and take the mouse (a row's button or
    // background, an element of a window nested in the row): the wheel over
    // a row scrolls its list all the same, the innermost list under the
    // mouse first. Anything else under the mouse (a popup over the list,
    // another window) covers the lists below it: the walk ends there and the
    // wheel is no list's.
    for (CWidget* widget : picked) {
        if (event.IsConsumed())
            return;
        if (auto* list = dynamic_cast<CListBox*>(widget); list != nullptr && list->IsShown()) {
            list->ScrollByWheel(event);
            continue;
        }
        CListBox* owner = nullptr;
        // Finds the first shown list, from the head, that has a shown row whose window claims this
        // widget. No handler runs inside this loop, so it can walk m_objects itself rather than a
        // copy. Entries without a row or a window are passed over.
        for (const SEntry& entry : m_objects) {
            auto* list = dynamic_cast<CListBox*>(entry.widget.get());
            if (list == nullptr || !list->IsShown() || list->IsClosed())
                continue;
            const std::vector<CListEntry*>& rows = list->GetRows();
            if (std::any_of(rows.begin(), rows.end(), [widget](const CListEntry* row) {
                    return row != nullptr && row->IsShown() && row->GetWindow() != nullptr &&
                           row->GetWindow()->IsSame(widget);
                })) {
                owner = list;
                break;
            }
        }
        if (owner == nullptr)
            return;
        owner->ScrollByWheel(event);
    }
}

// The walk does not stop where the hover stops: an event that the topmost widget leaves unconsumed
// goes on to the widgets it covers.
void CGuiManager::OfferMouseEvent(CGuiEvent& event, const std::vector<CWidget*>& picked)
{
    for (CWidget* widget : picked) {
        if (m_stop || event.IsConsumed())
            return;
        if (widget->IsShown() && Contains(widget))
            widget->HandleInput(event, event.GetInputHandler());
    }
}

void CGuiManager::GrantFocusRequest()
{
    CWidget* candidate = nullptr;
    // Runs to the end instead of stopping at the first request, so the asking widget nearest the
    // tail wins. With A, B, C from the head and requests from A and C, C is chosen. Hidden widgets
    // are not asked.
    for (CWidget* widget : GetObjects())
        if (widget->IsShown() && widget->TakeFocusRequest())
            candidate = widget;
    if (candidate == nullptr || candidate->IsClosed() || candidate == m_focus)
        return;
    // A locked focus keeps its place, and the candidate found here is not remembered for later.
    if (m_focus != nullptr && m_focus->IsFocusLocked())
        return;
    SetFocus(candidate);
}

// Runs a whole dispatch for the one key, including the deleting of closed widgets, the hover
// search and the updates, not just the offer of the key.
void CGuiManager::DispatchKey(CInputHandler* handler, CDirectInput* keyboard, const CInputEvent& key)
{
    // A list of its own: a handler of the key may dispatch another.
    CFixedRecordList records;
    records.PushBack(CGuiEvent(key));
    DispatchEvents(handler, keyboard, records);
}

bool CGuiManager::HandleUnconsumedEvent(CGuiEvent& event)
{
    if (event.IsKeyEvent()) {
        // Tab is consumed only if the focus really moved; otherwise it stays in the list for the
        // caller.
        if (event.GetKey().code == VK_TAB && FocusNext())
            event.Consume();
    } else if (m_focus != nullptr && IsLeftButtonDownAt(event)) {
        // A left press that no widget consumed takes the focus away. The event itself is not
        // consumed, so the caller still gets it.
        m_focus->OnLoseFocus();
        m_focus = nullptr;
    }
    return event.IsConsumed();
}

// New widgets join at the head, so walking toward the head follows the order of adding unless
// widgets were reordered. With A, B, C, D from the head and the focus on C, it tries B, A, then D,
// and after that B and A again.
bool CGuiManager::FocusNext()
{
    if (m_stop)
        return false;
    const std::vector<CWidget*> objects = GetObjects();
    const auto acceptable = [this](CWidget* widget) {
        return widget->CanTakeFocus() && widget->IsShown() && widget != m_focus && !widget->IsClosed();
    };
    CWidget* found = nullptr;
    // From the focus toward the head, then from the tail toward the head.
    const auto focus = std::find(objects.begin(), objects.end(), m_focus);
    // With no focus the search gives end(), this part is skipped, and the walk starts at the tail.
    // The reverse iterator made from the focus starts at the widget just before it.
    if (focus != objects.end())
        for (auto it = std::make_reverse_iterator(focus); it != objects.rend() && found == nullptr; ++it)
            if (acceptable(*it))
                found = *it;
    for (auto it = objects.rbegin(); it != objects.rend() && found == nullptr; ++it)
        if (acceptable(*it))
            found = *it;
    if (found == nullptr)
        return false;
    SetFocus(found);
    return true;
}

void CGuiManager::SetFocus(CWidget* widget)
{
    // The old focus is told while m_focus still points to it, and the new one once m_focus points
    // to it. Null just clears the focus.
    if (m_focus != nullptr)
        m_focus->OnLoseFocus();
    m_focus = widget;
    if (m_focus != nullptr)
        m_focus->OnGainFocus();
}

// Creation ---------------------------------------------------------------------

std::pair<int32_t, int32_t> CGuiManager::GetResolution() const
{
    return m_graphics != nullptr ? m_graphics->GetResolution() : std::pair<int32_t, int32_t>{0, 0};
}

// Shared path of most Create methods: find the type, let the callback build the widget, and hand
// its unique_ptr to Adopt. The caller gets a plain pointer it does not own, or null when no type
// was found, in which case the callback is not run.
template <typename TType, typename TMake>
auto CGuiManager::CreateFromType(const std::string& typeName, const char* kind, TMake make)
{
    TType* type = FindTypeToBuild<TType>(typeName, kind);
    using TElement = typename decltype(make(*type))::element_type;
    // The cast gives both branches the same pointer type. The decltype above only names the
    // callback's result and evaluates nothing, so a null type does no harm there.
    return type != nullptr ? Adopt(make(*type)) : static_cast<TElement*>(nullptr);
}

CGuiButton* CGuiManager::CreateButton(const std::string& typeName)
{
    const std::pair<int32_t, int32_t> screen = GetResolution();
    return CreateFromType<CGuiButtonType>(typeName, "button", [&](CGuiButtonType& type) {
        return type.CreateButton(m_graphics, this, nullptr, screen.first, screen.second);
    });
}

CQuadButton* CGuiManager::CreateQuadButton(const std::string& typeName)
{
    return CreateFromType<CGuiButtonType>(typeName, "button", [&](CGuiButtonType& type) {
        // Passes zeros where CreateButton passes the screen's width and height.
        return type.CreateQuadButton(m_graphics, this, nullptr, 0, 0);
    });
}

CBasicButton* CGuiManager::CreateBasicButton(const std::string& typeName)
{
    return CreateFromType<CGuiButtonType>(typeName, "button", [&](CGuiButtonType& type) {
        return type.CreateBasicButton(m_graphics, this, nullptr);
    });
}

CCheckbox* CGuiManager::CreateCheckbox(const std::string& typeName)
{
    const std::pair<int32_t, int32_t> screen = GetResolution();
    return CreateFromType<CGuiButtonType>(typeName, "check box", [&](CGuiButtonType& type) {
        return type.CreateCheckbox(m_graphics, this, nullptr, screen.first, screen.second);
    });
}

CScrollbar* CGuiManager::CreateScrollbar(const std::string& typeName)
{
    return CreateFromType<CScrollbarType>(typeName, "scroll bar", [&](CScrollbarType& type) {
        return type.CreateScrollbar(m_graphics, this);
    });
}

CRadioButtonGroup* CGuiManager::CreateRadioButtonGroup(const std::string& typeName, CFixedWindow* window)
{
    return CreateFromType<CRadioButtonGroupType>(typeName, "radio button group", [&](CRadioButtonGroupType& type) {
        return type.CreateRadioButtonGroup(this, window);
    });
}

CScrollbarGroup* CGuiManager::CreateScrollbarGroup(const std::string& typeName)
{
    return CreateFromType<CScrollbarGroupType>(typeName, "scroll bar group", [&](CScrollbarGroupType& type) {
        return type.CreateScrollbarGroup(m_graphics, this);
    });
}

CScrollingWindow* CGuiManager::CreateScrollingWindow(const std::string& typeName)
{
    CWindowType* type = FindTypeToBuild<CWindowType>(typeName, "window");
    return type != nullptr ? Adopt(type->CreateScrollingWindow(m_graphics, this)) : nullptr;
}

CEditField* CGuiManager::CreateEditField(const std::string& typeName)
{
    const std::pair<int32_t, int32_t> screen = GetResolution();
    return CreateFromType<CEditBoxType>(typeName, "edit box", [&](CEditBoxType& type) {
        return type.CreateEditField(m_graphics, this, nullptr, screen.first, screen.second);
    });
}

// Unlike the widgets made by the other Create methods, the edit box does not join the list: the
// caller owns it. Each one gets the manager's one clipboard, and a null font when there are no
// graphics or the name gives no CFont.
std::unique_ptr<CEditBox> CGuiManager::CreateEditBox()
{
    CFont* font = m_graphics != nullptr ? dynamic_cast<CFont*>(m_graphics->FindObjectType(EDIT_BOX_FONT)) : nullptr;
    return std::make_unique<CEditBox>(&m_clipboard, font);
}

CInstantTextBox* CGuiManager::CreateInstantTextBox(const std::string& typeName)
{
    return CreateFromType<CInstantTextBoxType>(typeName, "instant text box", [&](CInstantTextBoxType& type) {
        return type.CreateInstantTextBox(this, nullptr, 0, 0);
    });
}

COverlappingElementsBox* CGuiManager::CreateOverlappingElementsBox(const std::string& typeName)
{
    return CreateFromType<COverlappingElementsBoxType>(
        typeName, "overlapping elements box",
        [&](COverlappingElementsBoxType& type) { return type.CreateBox(m_graphics, this); });
}

C3dButton* CGuiManager::Create3dButton(const std::string& typeName)
{
    return CreateFromType<C3dButtonType>(typeName, "3D button",
                                         [&](C3dButtonType& type) { return type.Create3dButton(this); });
}

CFixedWindow* CGuiManager::CreateWindow(const std::string& typeName, CGraphicalObject* parent)
{
    const std::pair<int32_t, int32_t> screen = GetResolution();
    return CreateFromType<CWindowType>(typeName, "window", [&](CWindowType& type) {
        return type.CreateWindow(m_graphics, this, nullptr, screen.first, screen.second, parent);
    });
}

// An unknown name, or one of another kind of type, gives a box of the default type whose text ends
// in the missing name, so the gap shows on screen. Null comes back only without graphics or when
// the default type is missing too.
CTextBox* CGuiManager::CreateTextBox(const std::string& typeName)
{
    // Tested here because the first lookup below goes straight to FindType and builds with
    // m_graphics.
    if (m_graphics == nullptr) {
        ReportNoGraphics(typeName);
        return nullptr;
    }
    const auto [width, height] = GetResolution();
    if (CTextBoxType* type = dynamic_cast<CTextBoxType*>(FindType(typeName)))
        return Adopt(type->CreateTextBox(m_graphics, this, nullptr, width, height));
    CTextBoxType* fallback = FindTypeOf<CTextBoxType>(DEFAULT_TEXT_BOX, "text box");
    if (fallback == nullptr)
        return nullptr;
    CTextBox* box = Adopt(fallback->CreateTextBox(m_graphics, this, nullptr, width, height));
    box->SetText(std::string(MISSING_TEXT_BOX_TEXT) + typeName);
    return box;
}

CIcon* CGuiManager::CreateIcon(const std::string& typeName, CGraphicalObject* parent)
{
    const std::pair<int32_t, int32_t> screen = GetResolution();
    return CreateFromType<CIconType>(typeName, "icon", [&](CIconType& type) {
        return type.CreateIcon(m_graphics, this, parent, screen.first, screen.second);
    });
}

CFixedWindow* CGuiManager::CreateDialog(const std::string& typeName, void*)
{
    TARN_LOG(LOG_ERROR) << "No dialog type named \"" << typeName << "\".\n";
    return nullptr;
}

// The object list ---------------------------------------------------------------

CWidget* CGuiManager::AddObject(std::unique_ptr<CWidget> widget)
{
    CWidget* raw = widget.get();
    // The serial is the count before the increment: with the count at 7 the widget gets 7 and the
    // count becomes 8. The raised count also makes DeleteClosed search the list again.
    m_objects.push_front(SEntry{std::move(widget), m_addedCount++});
    return raw;
}

float CGuiManager::GetTopLayer() const
{
    // Gives -1 for an empty list, and never less than that.
    float top = -1.0f;
    for (const SEntry& entry : m_objects)
        top = std::max(top, entry.widget->GetDepth());
    return top;
}

void CGuiManager::DestroyAll()
{
    m_busy = true;
    m_stop = true;
    // Done first, so the focused widget hears of its loss while it still exists.
    SetFocus(nullptr);
    m_hovered = nullptr;
    m_topmost = nullptr;
    if (m_dispatching) {
        for (SEntry& entry : m_objects) {
            // Hiding makes the IsShown tests in the walks pass the widget over for the rest of the
            // dispatch.
            entry.widget->Hide();
            entry.widget->Close();
        }
        m_destroyPending = true;
    } else {
        // No walk is under way, so the widgets are deleted now, off the list first as in the
        // destructor. No dispatch will lower m_stop, so that is done here.
        std::list<SEntry> objects = std::move(m_objects);
        m_objects.clear();
        objects.clear();
        m_stop = false;
    }
    m_busy = false;
}

std::list<CGuiManager::SEntry>::iterator CGuiManager::Find(const CWidget* widget)
{
    return std::find_if(m_objects.begin(), m_objects.end(),
                        [widget](const SEntry& entry) { return entry.widget.get() == widget; });
}

void CGuiManager::BringToFront(const CWidget* widget)
{
    const auto it = Find(widget);
    if (it != m_objects.end())
        m_objects.splice(m_objects.begin(), m_objects, it);
}

void CGuiManager::SendToBack(const CWidget* widget)
{
    const auto it = Find(widget);
    if (it != m_objects.end())
        m_objects.splice(m_objects.end(), m_objects, it);
}

bool CGuiManager::Contains(const CWidget* widget) const
{
    // Compares addresses only and calls nothing on the widget.
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [widget](const SEntry& entry) { return entry.widget.get() == widget; });
}

// A copy in list order, head first. Walks that run handlers use it so that changes to m_objects do
// not disturb them. It does not keep the widgets alive.
std::vector<CWidget*> CGuiManager::GetObjects() const
{
    std::vector<CWidget*> objects;
    objects.reserve(m_objects.size());
    for (const SEntry& entry : m_objects)
        objects.push_back(entry.widget.get());
    return objects;
}

std::vector<CWidget*> CGuiManager::GetObjectsAddedSince(uint64_t mark) const
{
    std::vector<CWidget*> objects;
    // The mark is an earlier value of the added count, and a widget whose serial equals it is
    // included. The result is in list order, which BringToFront and SendToBack may have made
    // differ from the order of adding.
    for (const SEntry& entry : m_objects)
        if (entry.serial >= mark)
            objects.push_back(entry.widget.get());
    return objects;
}

std::unique_ptr<CClock> CGuiManager::CreateClock() const
{
    // A factory, when set, replaces the system's clock for every clock made here.
    if (m_clockFactory)
        return m_clockFactory();
    return GetSystem()->CreateClock();
}

/*
 * Reads one page of a lesson from script and then plays it on the in-game screen. HandleToken
 * fills the fields and Start uses them: it runs the effects, then takes the interactive or the
 * non-interactive path, which create the windows and hook up the buttons. Update is polled each
 * frame until a button or the trigger sets m_done, and End detaches the callbacks and closes the
 * windows. The GUI manager owns the windows, so after Start the stored pointers pass through
 * Existing before they are used.
 */
#include "game/interface/frontend/tutorial/tutorialpage.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/quadbutton.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/idler.h"
#include "game/map/valueblock.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <span>
#include <utility>

namespace
{
// The panels that open a view of the same name.
constexpr const char* VIEW_PANELS[] = {
    "overview", "economy", "court",      "military", "religion", "leader",     "dynasty", "technology",
    "diplomacy", "hre",    "papacy",     "peace",    "message_log", "outliner", "ledger",
};
// The panels that open a tab of the province panel.
constexpr const char* PROVINCE_TABS[] = {"build_army", "build_navy", "build_buildings", "cot"};

// Compares characters, not pointers, since one side is a std::string.
bool Contains(std::span<const char* const> names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&name](const char* entry) { return name == entry; });
}

bool IsYes(const CScriptReader& reader)
{
    // Only the exact word "yes" turns a flag on; any other value turns it off, even where the
    // lesson had set it.
    return reader.GetValue().GetTextView() == "yes";
}

// The pair block { x y } as two numbers; a value that is not a block leaves
// the pair as it was.
void ReadPair(CScriptReader& reader, CPoint& pair)
{
    int32_t values[2] = {0, 0};
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    ReadIntegerBlock(reader, values);
    pair = {values[0], values[1]};
}

bool IsSet(const CPoint& pair)
{
    // { 0 0 } doubles as "not given", so a page cannot ask for that exact pair; { 0 40 } counts as
    // given.
    return pair.x != 0 || pair.y != 0;
}

// The scope of the page's effects and condition: the lesson's country,
// today.
CScope PageScopeOf(const CCountryTag& country)
{
    // Built anew for each use, so a condition tested over many frames sees the date move on.
    CScope scope(0);
    scope.SetThis(country);
    scope.SetDate(GetGameState()->GetDate());
    return scope;
}

std::string LocalText(const std::string& key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}
} // namespace

// The arguments are defaults that the page's own entries may override while it is read. Both
// callbacks capture this page, and buttons are given the callbacks' addresses, so the page must
// not move in memory while its windows are up.
CTutorialPage::CTutorialPage(std::string tutorialWindow, bool exclusive, bool interactive, const CCountryTag& country)
    : m_tutorialWindowName(std::move(tutorialWindow)), m_interactive(interactive), m_exclusive(exclusive),
      m_country(country)
{
    m_nextCallback.onClick = [this] { OnNext(); };
    m_hintCallback.onClick = [this] { OnHint(); };
}

CScope CTutorialPage::PageScope() const
{
    return PageScopeOf(m_country);
}

CTutorialPage::~CTutorialPage()
{
    // Has to run while the callbacks are still alive, because buttons may point at them. For a
    // page never started, or already ended, every window pointer is null and nothing happens.
    End();
}

// --- Reading ------------------------------------------------------------------------

void CTutorialPage::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // The window "text", "window_position" and "window_size" are about.
    const int32_t last = m_windowCount - 1;
    // Relies on the ids of text1 to text10 being consecutive: "text3" lands in m_paragraphs[2],
    // which StartNonInteractive puts into "Text3".
    if (keyId >= KEYWORD_TEXT1 && keyId <= KEYWORD_TEXT10) {
        reader.ReadString(m_paragraphs[static_cast<size_t>(keyId - KEYWORD_TEXT1)]);
        return;
    }
    switch (keyId) {
    case KEYWORD_EFFECT: ReadObjectBlock(reader, m_effects); break;
    case KEYWORD_TRIGGER: ReadObjectBlock(reader, m_condition); break;
    case KEYWORD_TUTORIAL_WINDOW: reader.ReadString(m_tutorialWindowName); break;
    case KEYWORD_TUTORIAL_WINDOW_POSITION: ReadPair(reader, m_tutorialWindowPosition); break;
    case KEYWORD_TUTORIAL_WINDOW_SIZE: ReadPair(reader, m_tutorialWindowSize); break;
    case KEYWORD_WINDOW:
        // The count is also the next free slot. The first "window" fills slot 0 and makes the
        // count 1, so a "text" read after it finds last = 0 and belongs to that window.
        if (m_windowCount < MAX_WINDOWS) {
            reader.ReadString(m_windowNames[static_cast<size_t>(m_windowCount)]);
            ++m_windowCount;
        } else {
            reader.SkipBlock();
        }
        break;
    case KEYWORD_TEXT:
    case KEYWORD_WINDOW_POSITION:
    case KEYWORD_WINDOW_SIZE: {
        // Before the first window these are passed over.
        if (last < 0) {
            reader.SkipBlock();
            break;
        }
        const auto window = static_cast<size_t>(last);
        if (keyId == KEYWORD_TEXT)
            reader.ReadString(m_windowTexts[window]);
        else
            ReadPair(reader, keyId == KEYWORD_WINDOW_SIZE ? m_windowSizes[window] : m_windowPositions[window]);
        break;
    }
    case KEYWORD_ARGS: ReadArguments(reader); break;
    case KEYWORD_PANEL:
    case KEYWORD_DOMESTIC_PANEL:
    // The three keys share one list, and the panels open in the order they were read.
    case KEYWORD_PROVINCE_PANEL: reader.ReadString(m_panels.emplace_back()); break;
    case KEYWORD_CLOSE_WINDOW: reader.ReadString(m_windowsToClose.emplace_back()); break;
    case KEYWORD_SELECT_PROVINCE: m_selectedProvince = reader.GetValue().ToInt(); break;
    case KEYWORD_GOTO: {
        // Inside the province table: 1 up to the count less one.
        const int32_t count = GetGameState()->GetProvinceCount();
        // With 100 provinces, 0 becomes 1 and 250 becomes 99. A page without this key keeps -1,
        // which Start takes as "leave the map where it is".
        m_gotoProvince = reader.GetValue().ToInt();
        if (m_gotoProvince < 1)
            m_gotoProvince = 1;
        if (m_gotoProvince >= count)
            m_gotoProvince = count - 1;
        break;
    }
    case KEYWORD_MAPMODE: reader.ReadString(m_mapMode); break;
    case KEYWORD_ZOOM: m_zoom = reader.GetValue().ToInt(); break;
    case KEYWORD_SELECT_UNITS: m_selectedUnits = reader.GetValue().ToInt(); break;
    case KEYWORD_EXCLUSIVE: m_exclusive = IsYes(reader); break;
    case KEYWORD_INTERACTIVE: m_interactive = IsYes(reader); break;
    default:
        // Other keys (among them "select_army", "select_navy" and
        // "message_log") are passed over.
        reader.SkipBlock();
        break;
    }
}

void CTutorialPage::ReadArguments(CScriptReader& reader)
{
    // A second "args" block therefore overwrites the first one's pairs instead of adding to them.
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        return;
    }
    // Every block fills the pairs from the first one on.
    size_t next = 0;
    while (reader.NextBlockStatement()) {
        // Nested blocks and surplus pairs are skipped one at a time instead of ending the loop, so
        // the reader still gets to the end of the block.
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE) || next >= m_arguments.size()) {
            reader.SkipBlock();
            continue;
        }
        CTutorialArgument& argument = m_arguments[next++];
        argument.key = reader.GetKey().GetText();
        reader.ReadString(argument.value);
    }
}

// --- Running ------------------------------------------------------------------------

CFixedWindow* CTutorialPage::MakeWindow(const std::string& typeName)
{
    CGuiManager& gui = m_screen->GetGui();
    // Checked before creation so that a missing type gives null, which the callers test for. The
    // set of reported names lives as long as the page, so showing the page again does not log the
    // same name twice.
    if (gui.FindType(typeName) == nullptr) {
        if (m_reportedMissing.insert(typeName).second)
            TARN_LOG(LOG_ERROR) << "Tutorial: no window type \"" << typeName << "\"; the page goes on without it.\n";
        return nullptr;
    }
    return gui.CreateWindow(typeName);
}

CFixedWindow* CTutorialPage::Existing(CFixedWindow* window) const
{
    // A window may have gone while the page still holds its pointer, so the manager is asked
    // before anything is called on it. The null tests come first because there is no screen to ask
    // before Start.
    return window != nullptr && m_screen != nullptr && m_screen->GetGui().Contains(window) ? window : nullptr;
}

void CTutorialPage::Command(const std::string& command, const std::string& argument, const std::string& second,
                            int32_t index)
{
    // Usable only once Start has set m_screen.
    m_screen->HandleCommand(command, argument, second, index);
}

void CTutorialPage::AttachNext(CFixedWindow* window)
{
    // Takes null and windows without the button, so callers can pass on what MakeWindow returned.
    if (CButton* next = window != nullptr ? window->GetButton("NextButton") : nullptr)
        next->AddListener(&m_nextCallback);
}

// End must come before a second Start: the window slots are overwritten here, and the page would
// lose track of windows still open with its callbacks attached.
void CTutorialPage::Start(CIdler& screen)
{
    // Set first, since Command and MakeWindow both work through it.
    m_screen = &screen;
    // A page shown again waits for the player again.
    m_done = false;
    CScope scope = PageScope();
    // The effects run before any window or command, so what the page opens already meets the
    // changed game.
    m_effects.Execute(scope);
    // Done before the page opens anything of its own, so "close_all" cannot take the new windows
    // away.
    for (const std::string& name : m_windowsToClose)
        if (name == "all")
            Command("close_all");
    if (m_gotoProvince >= 0)
        m_screen->GoToProvinceByIndex(m_gotoProvince);
    if (m_interactive)
        StartInteractive();
    else
        StartNonInteractive();
    m_screen->RequestUpdate(CIdler::REFRESH_PROVINCES, CIdler::ALL_PROVINCES);
}

void CTutorialPage::StartInteractive()
{
    // Only slots 0 to 2 play a part here. Window positions, the tutorial window, panels, map mode,
    // zoom and selections are used by the non-interactive path alone.
    for (size_t i = 0; i < 3; ++i) {
        CFixedWindow* window = MakeWindow(m_windowNames[i]);
        m_windows[i] = window;
        if (window == nullptr)
            continue;
        if (IsSet(m_windowSizes[i]))
            window->SetSize(m_windowSizes[i]);
        CTextBox* text = window->GetTextBox("Text1");
        if (text != nullptr && !m_windowTexts[i].empty()) {
            // Each argument's value is itself a text key: with NAME = "TUT_ARG", the variable NAME
            // is replaced by the localised text of TUT_ARG. Window texts and arguments are applied
            // only on interactive pages.
            CInternationalizedText shown = GetText(TARN_SOURCE_LOCATION, m_windowTexts[i]);
            for (const CTutorialArgument& argument : m_arguments)
                if (!argument.key.empty())
                    shown.AddVariable(argument.key, LocalText(argument.value));
            text->SetText(shown.GetString(CTextAttributes{}));
        }
        // All three start hidden; the task is shown below, the hint by OnHint and the success
        // window by Update.
        window->Hide();
    }
    if (m_windows[0] != nullptr) {
        m_windows[0]->Show();
        AttachNext(m_windows[0]);
        if (CButton* hint = m_windows[0]->GetButton("HintButton"))
            hint->AddListener(&m_hintCallback);
    }
    // Shares the hint callback because OnHint toggles: pressed while the hint is visible, it hides
    // it.
    if (CButton* close = m_windows[1] != nullptr ? m_windows[1]->GetButton("CloseButton") : nullptr)
        close->AddListener(&m_hintCallback);
    // The task window has the same listener, so the player can leave the page before the condition
    // holds.
    AttachNext(m_windows[2]);
}

void CTutorialPage::StartNonInteractive()
{
    m_tutorialWindow = MakeWindow(m_tutorialWindowName);
    // Without the tutorial window the commands and declared windows below still go ahead.
    if (m_tutorialWindow != nullptr) {
        if (IsSet(m_tutorialWindowPosition))
            m_tutorialWindow->SetAnchoredPosition(m_tutorialWindowPosition);
        if (IsSet(m_tutorialWindowSize))
            m_tutorialWindow->SetSize(m_tutorialWindowSize);
        // Every numbered text the window has gets its paragraph.
        for (int32_t n = 1; n <= PARAGRAPHS; ++n)
            if (CTextBox* text = m_tutorialWindow->GetTextBox("Text" + std::to_string(n))) {
                // A box without a paragraph is emptied, so no text from the window type remains in
                // it.
                const std::string& key = m_paragraphs[static_cast<size_t>(n - 1)];
                text->SetText(key.empty() ? std::string() : LocalText(key));
            }
        AttachNext(m_tutorialWindow);
        m_tutorialWindow->Show();
        // The heavier frame behind the window only while the page holds
        // the game.
        if (CQuadButton* background = m_tutorialWindow->GetBackground()) {
            if (m_exclusive)
                background->Show();
            else
                background->Hide();
        }
    }
    if (m_selectedProvince >= 0) {
        // Comes after the "goto" in Start, so on a page with both the map ends at the selected
        // province.
        m_screen->GoToProvinceByIndex(m_selectedProvince);
        Command("province", "open", "", m_selectedProvince);
    }
    if (m_zoom > 0)
        Command("zoom", "", "", m_zoom);
    if (!m_mapMode.empty())
        Command("mapmode", m_mapMode);
    if (m_selectedUnits > 0)
        Command("units", "", "", m_selectedUnits);
    // "economy" is sent as a command of its own, while "cot" becomes "province" with "tab" and
    // "cot". A name in neither table sends nothing.
    for (const std::string& panel : m_panels) {
        if (Contains(VIEW_PANELS, panel))
            Command(panel);
        else if (Contains(PROVINCE_TABS, panel))
            Command("province", "tab", panel);
    }
    for (size_t i = 0; i < MAX_WINDOWS; ++i) {
        if (m_windowNames[i].empty())
            continue;
        CFixedWindow* window = MakeWindow(m_windowNames[i]);
        m_windows[i] = window;
        if (window == nullptr)
            continue;
        window->Show();
        if (IsSet(m_windowPositions[i]))
            window->SetAnchoredPosition(m_windowPositions[i]);
        if (IsSet(m_windowSizes[i]))
            window->SetSize(m_windowSizes[i]);
    }
    // The declared windows were shown after it and could cover it, so it is raised last.
    if (m_tutorialWindow != nullptr)
        m_tutorialWindow->BringToFront();
    // Sent for "no" as well, so that an earlier page's "yes" does not stay in force.
    Command("exclusive", m_exclusive ? "yes" : "no");
}

bool CTutorialPage::Update()
{
    // Repeated each frame so that windows opened meanwhile do not stay on top. An interactive page
    // has no tutorial window and takes the second branch, where the success window is raised last.
    // A page that is neither exclusive nor interactive is left where it is.
    if (m_exclusive && Existing(m_tutorialWindow) != nullptr) {
        m_tutorialWindow->BringToFront();
    } else if (m_interactive) {
        for (size_t i = 0; i < 3; ++i)
            if (CFixedWindow* window = Existing(m_windows[i]))
                window->BringToFront();
    }
    // A page without a trigger ends only by a button.
    if (!m_condition.GetChildren().empty()) {
        if (m_condition.Evaluate(PageScope())) {
            // The condition only swaps the windows here; m_done waits for "NextButton". The swap
            // repeats while the condition holds, so a reopened hint is hidden again, and it is not
            // undone if the condition later fails.
            if (m_interactive) {
                for (size_t i = 0; i < 2; ++i)
                    if (CFixedWindow* window = Existing(m_windows[i]))
                        window->Hide();
                if (CFixedWindow* success = Existing(m_windows[2]))
                    success->Show();
            } else {
                m_done = true;
            }
        }
    }
    return !m_done;
}

void CTutorialPage::OnNext()
{
    // Only marks the page; the next Update returns false, and the windows stay until End.
    m_done = true;
    if (CFixedWindow* window = Existing(m_tutorialWindow))
        if (CButton* next = window->GetButton("NextButton"))
            next->RemoveListener(&m_nextCallback);
}

void CTutorialPage::OnHint()
{
    if (CFixedWindow* hint = Existing(m_windows[1])) {
        if (hint->IsShown())
            hint->Hide();
        else
            hint->Show();
    }
}

void CTutorialPage::DetachCallbacks()
{
    // Tries each name on each window, whether or not a listener was added there or OnNext has
    // already removed it, so RemoveListener has to accept a callback that is not attached.
    auto detach = [](CFixedWindow* window, const char* name, CMemberCallback& callback) {
        if (CButton* button = window != nullptr ? window->GetButton(name) : nullptr)
            button->RemoveListener(&callback);
    };
    CFixedWindow* tutorial = Existing(m_tutorialWindow);
    detach(tutorial, "NextButton", m_nextCallback);
    // Declared windows of a non-interactive page never get listeners, so the three interactive
    // slots are enough.
    for (size_t i = 0; i < 3; ++i) {
        CFixedWindow* window = Existing(m_windows[i]);
        detach(window, "NextButton", m_nextCallback);
        detach(window, "HintButton", m_hintCallback);
        detach(window, "CloseButton", m_hintCallback);
    }
}

void CTutorialPage::End()
{
    // Must come before the pointers are cleared, as the buttons are found through them.
    DetachCallbacks();
    if (CFixedWindow* window = Existing(m_tutorialWindow)) {
        window->Close();
        window->Hide();
    }
    m_tutorialWindow = nullptr;
    for (CFixedWindow*& slot : m_windows) {
        if (CFixedWindow* window = Existing(slot)) {
            window->Hide();
            window->Close();
        }
        // Clearing the slots makes a repeated End, such as the destructor's, find nothing left to
        // close.
        slot = nullptr;
    }
}

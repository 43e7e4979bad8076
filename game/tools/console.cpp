/*
 * Runs the text console of the in-game screen: an edit field for typing above a capped list of
 * printed lines. Return in the field leads through Execute to ExecuteLine, which trims the text,
 * records it in the history, refuses it in multiplayer and otherwise splits it into words for
 * RunCommand. Answers come back through Print. The edit field may be missing, so the methods that
 * use it check for null first. InstallConsole gives the in-game screen the function that makes its
 * console.
 */
#include "game/tools/console.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/editfield.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listboxtype.h"
#include "engine/platform/log.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/state/gamestate.h"
#include "game/tools/consolelist.h"
#include "game/tools/luainterface.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

CConsole::CConsole(CGraphics& graphics, CGuiManager& gui) : m_graphics(graphics), m_gui(gui)
{
    // The callback captures this and is registered by address, so the destructor has to remove it
    // from the field before the console goes.
    m_editCallback.onReturn = [this] { Execute(); };
    m_edit = gui.CreateEditField(EDIT_TYPE);

    CConsoleList::SPlacement placement;
    // Without this type the placement keeps its default values, apart from the two set below.
    if (const auto* type = gui.FindTypeOf<CListBoxType>(LIST_TYPE, "list box")) {
        placement.background = type->GetBackground();
        placement.position = type->GetPosition();
        placement.size = type->GetSize();
        placement.orientation = type->GetOrientation();
        placement.border = type->GetBorderSize().x;
    }
    // The console's lines stack downward with no gap, whatever the type says.
    placement.spacing = 0;
    placement.vertical = true;
    m_list = std::make_unique<CConsoleList>(graphics, gui, placement);

    if (m_edit != nullptr) {
        m_edit->AddListener(&m_editCallback);
        // The toggle key is never typed into the line.
        m_edit->RefuseCharacter(TOGGLE_CHARACTER);
        m_edit->RefuseCharacter(TOGGLE_KEY_CHARACTER);
    }
}

CConsole::~CConsole()
{
    m_list->DeleteAll();
    m_list.reset();
    // The field belongs to the GUI manager, which may already have dropped it; Contains is asked
    // before the pointer is used. Listener and focus are released before Close, so that neither
    // refers to a closing field.
    if (m_edit != nullptr && m_gui.Contains(m_edit)) {
        m_edit->RemoveListener(&m_editCallback);
        if (m_gui.GetFocus() == m_edit)
            m_gui.SetFocus(nullptr);
        m_edit->Close();
    }
    if (m_window != nullptr && m_gui.Contains(m_window))
        m_window->Close();
    m_history.clear();
}

void CConsole::Show()
{
    m_list->Show();
    // The lines measured while hidden are placed again as they show.
    m_list->Layout();
    if (m_edit != nullptr) {
        m_edit->Show();
        m_gui.SetFocus(m_edit);
        m_edit->BringToFront();
    }
    // Raised after the edit field, so the list ends up in front of it.
    m_list->BringToFront();
    m_shown = true;
}

void CConsole::Hide()
{
    m_list->Hide();
    if (m_edit != nullptr) {
        // The focus is given up only when this field has it, so another control keeps its own.
        if (m_gui.GetFocus() == m_edit)
            m_gui.SetFocus(nullptr);
        m_edit->Hide();
    }
    m_shown = false;
}

void CConsole::Print(const std::string& text)
{
    auto* entry = new CConsoleTextEntry(m_gui, text);
    // A line printed while the console is hidden waits for the next Show.
    if (m_shown)
        entry->Show();
    else
        entry->Hide();
    m_list->AddEntry(entry, true);
    // Each call adds one line, so removing one is enough to stay at MAX_LINES. RemoveEntry only
    // takes the entry off the list; the object made with new is deleted here.
    if (m_list->GetCount() > MAX_LINES) {
        CConsoleTextEntry* oldest = m_list->GetEntries().front();
        m_list->RemoveEntry(oldest, true);
        delete oldest;
    }
    if (m_shown) {
        m_list->Show();
        entry->BringToFront(m_list->GetFrame());
    }
}

void CConsole::PrintLines(const std::string& text)
{
    size_t start = 0;
    // The <= lets a trailing line break count: "a\n" prints "a" and then an empty line, and an
    // empty text prints one empty line.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        Print(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

std::vector<std::string> CConsole::GetLines() const
{
    std::vector<std::string> lines;
    for (const CConsoleTextEntry* entry : m_list->GetEntries())
        lines.push_back(entry->GetText());
    return lines;
}

void CConsole::ShowHistoryLine()
{
    if (m_edit == nullptr)
        return;
    // Index -1 stands for no recalled line and empties the field.
    m_edit->SetText(m_historyIndex >= 0 ? m_history[static_cast<size_t>(m_historyIndex)] : std::string());
    m_edit->RefreshText();
}

void CConsole::RecallOlder()
{
    // New lines go to the front, so index 0 is the newest and a higher index is older. With three
    // lines the index stops at 2. The cast to a signed type makes an empty history give -1, which
    // returns here instead of wrapping round.
    if (m_historyIndex >= static_cast<int32_t>(m_history.size()) - 1)
        return;
    ++m_historyIndex;
    ShowHistoryLine();
}

void CConsole::RecallNewer()
{
    // From index 0 one more step leads to -1, the empty line; further steps do nothing.
    if (m_historyIndex < 0)
        return;
    --m_historyIndex;
    ShowHistoryLine();
}

std::string CConsole::Trim(const std::string& text)
{
    const char* blanks = "\n\t ";
    const size_t first = text.find_first_not_of(blanks);
    // Text made only of blanks must return here, because substr would throw with npos as its
    // start.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Splits at every single space, so "a  b" with two spaces gives "a", "" and "b". An empty line
// gives one empty word, so the result has at least one element. Tabs inside the line do not split
// it.
std::vector<std::string> CConsole::SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return words;
        start = end + 1;
    }
}

int32_t CConsole::ReadNumber(const std::string& word)
{
    const char* text = word.c_str();
    while (*text == ' ' || *text == '\t' || *text == '\n')
        ++text;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // No digits were read, so "abc" gives 0, the same as a typed 0. Trailing text is ignored:
    // "12abc" gives 12.
    if (end == text)
        return 0;
    // Where long is wider than int, the value is held to the int range instead of being cut off by
    // the cast.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int32_t>(value);
}

void CConsole::Execute()
{
    // The text is copied before the field is cleared, and the field is already empty when the
    // command runs.
    const std::string typed = m_edit != nullptr ? m_edit->GetText() : std::string();
    if (m_edit != nullptr) {
        m_edit->SetText("");
        m_edit->RefreshText();
    }
    ExecuteLine(typed);
}

void CConsole::ExecuteLine(const std::string& typed)
{
    const std::string line = Trim(typed);
    // Recorded before the multiplayer check, so a refused line can be recalled too, as can an
    // empty one. The oldest line drops out beyond MAX_HISTORY, and the reset index makes the next
    // RecallOlder start at the newest.
    m_history.push_front(line);
    if (static_cast<int32_t>(m_history.size()) > MAX_HISTORY)
        m_history.pop_back();
    m_historyIndex = -1;

    // Without an in-game screen the command still runs; RequireInGameScreen is there for those
    // that need one.
    if (CInGameIdler* screen = GetInGameScreen(); screen != nullptr && screen->IsMultiplayer()) {
        Print("No cheats in MP");
        return;
    }
    RunCommand(SplitWords(line));
}

CInGameIdler* CConsole::GetInGameScreen()
{
    CGameState* game = PeekGameState();
    // The cast also gives null when there is no current screen or it is of another kind.
    return game != nullptr ? dynamic_cast<CInGameIdler*>(game->GetIdler()) : nullptr;
}

// Like GetInGameScreen, but prints the reason when there is none; the caller still has to check
// for null and stop.
CInGameIdler* CConsole::RequireInGameScreen()
{
    CInGameIdler* screen = GetInGameScreen();
    if (screen == nullptr)
        Print("This command needs a running game.");
    return screen;
}

void InstallConsole()
{
    // No console is built here: the maker builds one from the graphics and the GUI of the screen
    // it is called with.
    CInGameIdler::SetConsoleMaker(
        [](CInGameIdler& screen) { return std::make_unique<CConsole>(screen.GetGraphics(), screen.GetGui()); });
    InstallLuaScriptRunner();
}

/*
 * Puts a game event on screen as a window with its text, the portraits of the characters concerned
 * and one button per option, and turns the player's choice into a command for the session. The
 * constructor collects the characters first, because they decide which window template is used and
 * where the buttons start. After that, Update keeps the buttons locked for a short while and
 * answers for the player once the deadline has passed. Clicks and the deadline both end in Post,
 * which clears the open flag that Update returns. The destructor takes the event off the screen's
 * list and detaches the callbacks before closing the window.
 */
#include "game/interface/ingame/eventwindow.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/gui/icon.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/windowtype.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/country/countrytag.h"
#include "game/events/event.h"
#include "game/events/selecteventoptioncommand.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/interface/portrait.h"
#include "game/script/eventtext.h"
#include "game/state/gamestate.h"

#include <memory>

namespace
{
// Between the description and what the immediate block did.
constexpr const char* IMMEDIATE_SEPARATOR = "\n\n\xA7W";
// Goes in front of OPTION_START to name the position type used when portraits are shown.
constexpr const char* CHARACTER_PREFIX = "char_";
constexpr const char* OPTION_CHILD_PREFIX = "event_option";
constexpr const char* PORTRAIT_CONTAINER = "portrait_container";
constexpr const char* PORTRAIT_LIST = "portraits";
constexpr const char* PORTRAIT_ICON = "portrait";
constexpr const char* DEAD_MARK = "character_dead";

std::string Text(const CScope& scope, const std::string& key)
{
    return FormatEventText(scope, key, CCountryTag());
}

// The point of the position type; (0, 0), with a log line, when the
// interface files have none of the name.
CPoint FindPosition(const CGuiManager& gui, const std::string& name)
{
    // The cast gives null both for a missing name and for a type of another kind, so both end at
    // (0, 0).
    const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
    if (type == nullptr) {
        TARN_LOG(LOG_ERROR) << "Event window: no position type \"" << name << "\"; the buttons start at (0, 0).\n";
        return {};
    }
    return type->GetPosition();
}

// Without a game state this is a default-constructed date.
CDate CurrentDate()
{
    const CGameState* game = PeekGameState();
    return game != nullptr ? game->GetDate() : CDate();
}
} // namespace

// CEventWindow ---------------------------------------------------------------------

CEventWindow::CEventWindow(CInGameIdler& screen, const CEvent& event, const CScope& scope)
    : m_screen(screen), m_event(event), m_scope(scope), m_openingTime(screen.GetClock().GetTime())
{
    // Changes only the window's copy of the scope, and comes before the first use of it, so
    // characters, texts and the posted command all see the same root.
    m_scope.MakeOwnRoot();
    // One callback serves all the buttons and does not say which was pressed; OnOptionClicked
    // finds that out.
    m_clickCallback.onClick = [this] { OnOptionClicked(); };

    // Each character once: those of the options when real, and every one
    // of an immediate block that did something.
    TCharacterSet characters;
    for (const auto& option : m_event.GetOptions())
        for (CCharacter* character : option->GetConcernedCharacters(m_scope))
            if (character != nullptr && character->IsValid())
                characters.insert(character);
    // A description of zero or one character counts as nothing told. The characters of the
    // immediate block are inserted without a validity test, so AddPortraits tests again.
    const bool immediateTold = m_event.GetImmediate().GetDescription(m_scope).size() > 1;
    if (immediateTold)
        for (CCharacter* character : m_event.GetImmediate().GetConcernedCharacters(m_scope))
            characters.insert(character);

    CGuiManager& gui = screen.GetGui();
    const bool withCharacters = !characters.empty();
    m_window = gui.CreateWindow(withCharacters ? WINDOW_WITH_CHARACTERS : WINDOW, screen.GetMainWindow());
    if (m_window == nullptr && withCharacters) {
        TARN_LOG(LOG_ERROR) << "Event window: no template \"" << WINDOW_WITH_CHARACTERS << "\"; \"" << WINDOW
                            << "\" shows the event without portraits.\n";
        m_window = gui.CreateWindow(WINDOW, screen.GetMainWindow());
    }
    // Compares the template's name because the fallback above may have made the plain window,
    // whose buttons start elsewhere.
    const bool portraits = withCharacters && m_window != nullptr &&
                           m_window->GetWindowType()->GetName() == WINDOW_WITH_CHARACTERS;
    if (portraits)
        AddPortraits(characters);

    if (m_window != nullptr) {
        SetWindowTitle(m_window, Text(m_scope, m_event.GetTitle()));
        std::string description = Text(m_scope, m_event.GetDesc());
        // Index -1 selects the text of the immediate block instead of that of an option.
        if (immediateTold)
            description += IMMEDIATE_SEPARATOR + m_event.GetOptionDescription(m_scope, -1);
        SetWindowDescription(m_window, description);
        AddButtons(portraits);
    }

    // The deadline counts in game time, while the click delay runs on the screen's clock.
    m_deadline = CurrentDate();
    m_deadline.SetMonth(m_deadline.GetMonth() + DEADLINE_MONTHS);

    if (m_window != nullptr) {
        m_window->Show();
        for (CButton* button : m_buttons)
            button->Show();
        // Repeated after Show, though each row hid its mark when built, so that showing the window
        // cannot leave a mark visible.
        for (CEventPortraitEntry* row : m_rows)
            row->HideDeadMark();
    }
    GetSoundManager().PlaySound(SOUND);
    screen.AddOpenEvent(m_event, m_scope);
}

CEventWindow::~CEventWindow()
{
    m_screen.RemoveOpenEvent(m_event);
    // The button pointers are used only while the manager still holds the window. The listeners go
    // first, since the callback is a member that dies with this object.
    if (m_window != nullptr && m_screen.GetGui().Contains(m_window)) {
        for (CButton* button : m_buttons)
            button->RemoveListener(&m_clickCallback);
        m_window->CloseAll();
    }
    m_clickCallback.Reset();
}

void CEventWindow::AddPortraits(const TCharacterSet& characters)
{
    CFixedWindow* container = m_window->GetWindow(PORTRAIT_CONTAINER);
    CListBox* list = container != nullptr ? container->GetListBox(PORTRAIT_LIST) : nullptr;
    if (list == nullptr) {
        TARN_LOG(LOG_ERROR) << "Event window: \"" << WINDOW_WITH_CHARACTERS << "\" has no list box \""
                            << PORTRAIT_LIST << "\" in \"" << PORTRAIT_CONTAINER << "\"; no portraits are shown.\n";
        return;
    }
    list->DestroyAllRows();
    for (CCharacter* character : characters)
        if (character != nullptr && character->IsValid()) {
            auto* row = new CEventPortraitEntry(m_screen, *character,
                                                CEventPortraitEntry::NAME_PREFIX +
                                                    std::to_string(character->GetId().GetNumber()));
            list->AddRow(row);
            // Kept only to reach the rows later; this class does not delete them.
            m_rows.push_back(row);
        }
}

void CEventWindow::AddButtons(bool withCharacters)
{
    CGuiManager& gui = m_screen.GetGui();
    const CPoint start =
        FindPosition(gui, withCharacters ? std::string(CHARACTER_PREFIX) + OPTION_START : std::string(OPTION_START));
    const CPoint step = FindPosition(gui, OPTION_OFFSET);
    const auto& options = m_event.GetOptions();
    const std::string id = std::to_string(m_event.GetId().GetNumber());
    for (size_t i = 0; i < options.size(); ++i) {
        CGuiButton* button = gui.CreateButton(OPTION_BUTTON);
        // Stopping here, not skipping, keeps m_buttons[i] matched to option i.
        if (button == nullptr)
            break; // the manager has logged the missing type
        const int32_t index = static_cast<int32_t>(i);
        button->SetText(Text(m_scope, options[i]->GetName()), &button->GetFontName());
        // With a start of (20, 300) and a step of (0, 30), the third button (index 2) lands at
        // (20, 360).
        button->SetPosition(PackPoint(start.x + index * step.x, start.y + index * step.y));
        m_window->AddWindow(OPTION_CHILD_PREFIX + std::to_string(index), button);
        // The third option of event 1234 gets the name "1234_2".
        button->SetName(id + "_" + std::to_string(index));
        button->AddListener(&m_clickCallback);
        m_buttons.push_back(button);
    }
    const int32_t count = static_cast<int32_t>(options.size());
    // The template's height is kept for up to two options; four options with a step of 30 add 2 x
    // 30 = 60 pixels.
    if (count > 2) {
        const CPoint size = m_window->GetSize();
        m_window->SetSize({size.x, size.y + (count - 2) * step.y});
    }
}

bool CEventWindow::Update()
{
    const bool early = m_screen.GetClock().GetTime() - m_openingTime < CLICK_DELAY_SECONDS;
    for (CButton* button : m_buttons) {
        if (early)
            button->Disable();
        else
            button->Enable();
    }
    // The window stays open on the deadline day itself; only a later date picks the first option.
    if (m_open && CurrentDate() > m_deadline) {
        Post(0);
        return false;
    }
    return m_open;
}

void CEventWindow::OnOptionClicked()
{
    if (!m_open)
        return;
    // The pressed button is taken to be the one under the pointer; if none is hovered, nothing is
    // posted and the window stays open.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->IsHovered()) {
            Post(static_cast<int32_t>(i));
            return;
        }
}

void CEventWindow::Post(int32_t option)
{
    // Cleared before posting and even without a session, so a second click or the deadline cannot
    // answer again.
    m_open = false;
    if (CSession* session = m_screen.GetSession())
        session->PostCommand(std::make_unique<CSelectEventOptionCommand>(m_event, m_scope, option));
}

// CEventPortraitEntry -----------------------------------------------------------------

CEventPortraitEntry::CEventPortraitEntry(CInGameIdler& screen, CCharacter& character, const std::string& name)
    : CListEntry(screen.GetGui(), screen.GetMainWindow(), TEMPLATE), m_character(character), m_screen(screen),
      m_name(name)
{
    m_clickCallback.onClick = [this] { OnPortraitClicked(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CIcon* portrait = window->GetIcon(PORTRAIT_ICON)) {
        SetCharacterPortrait(portrait, &m_character);
        portrait->AddListener(&m_clickCallback);
    }
    HideDeadMark();
    SetName(name);
}

void CEventPortraitEntry::HideDeadMark()
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // Looks for an icon first, then for an element of another kind by the same name; a template
    // with neither is left as it is.
    CWidget* dead = window->GetIcon(DEAD_MARK);
    if (dead == nullptr)
        dead = window->FindElement(DEAD_MARK);
    if (dead != nullptr)
        dead->Hide();
}

CEventPortraitEntry::~CEventPortraitEntry()
{
    CFixedWindow* window = GetWindow();
    if (window != nullptr && m_screen.GetGui().Contains(window))
        if (CIcon* portrait = window->GetIcon(PORTRAIT_ICON))
            portrait->RemoveListener(&m_clickCallback);
    m_clickCallback.Reset();
}

void CEventPortraitEntry::OnPortraitClicked()
{
    // Tested at the click, as the character may have stopped being valid since the row was built.
    if (m_character.IsValid())
        m_screen.OpenDynasticView(m_character);
}

// The event window: a fired event shown to the local player whose country it
// concerns, with its title, its description (and what the immediate block
// did), the portraits of the characters its effects concern and one button
// per option. A click posts the option (CSelectEventOptionCommand) to the
// session, which runs it on every machine; the window changes nothing
// itself. A window left open answers with the first option once the game's
// date has passed the opening date plus four months.
//
// The names it reads from the interface files: the templates "EventWindow"
// (no character concerned) and "EventWindowChars" (with the sub-window
// "portrait_container" holding the list box "portraits"), the text boxes
// "Title" and "Description", the position types "event_option_start" (or
// "char_event_option_start") and "event_option_offset" that place the
// buttons, the button type "EventOptionButton" and the row template
// "event_portrait_entry" with its icon "portrait" and its element
// "character_dead". Button i is added as "event_option<i>" and named
// "<event id>_<i>"; a portrait row is named "EVENTPORTRAIT_<character id>".
// What the files lack is logged and left out: a missing position places the
// buttons from (0, 0), a missing list box shows no portraits, and without
// any template the window still answers at the deadline.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/dialoginterface.h"
#include "engine/gui/popupdialog.h"
#include "engine/script/date.h"
#include "game/script/effect.h"
#include "game/script/scope.h"

#include <cstdint>
#include <string>
#include <vector>

class CButton;
class CCharacter;
class CEvent;
class CFixedWindow;
class CEventPortraitEntry;
class CInGameIdler;

class CEventWindow final : public CDialogInterface
{
public:
    static constexpr const char* WINDOW = "EventWindow";
    static constexpr const char* WINDOW_WITH_CHARACTERS = "EventWindowChars";
    static constexpr const char* OPTION_BUTTON = "EventOptionButton";
    static constexpr const char* OPTION_START = "event_option_start";
    static constexpr const char* OPTION_OFFSET = "event_option_offset";
    static constexpr const char* SOUND = "events_general";
    // How long the buttons stay disabled after the window opened.
    static constexpr double CLICK_DELAY_SECONDS = 1.0;
    // How long the window waits before it takes the first option.
    static constexpr int32_t DEADLINE_MONTHS = 4;

    // Builds and shows the window of the event fired in the scope (copied)
    // and records the event as open on the screen.
    CEventWindow(CInGameIdler& screen, const CEvent& event, const CScope& scope);
    // Takes the record out and closes the window.
    ~CEventWindow() override;

    // The buttons disabled during the first second; option 0 posted once
    // the date is past the deadline. False once an option has been posted.
    bool Update() override;
    // The button under the mouse posts its option; nothing after the first
    // choice.
    void OnOptionClicked();

    // Null when the interface files have neither template.
    CFixedWindow* GetWindow() const { return m_window; }
    const std::vector<CButton*>& GetButtons() const { return m_buttons; }
    const CScope& GetScope() const { return m_scope; }
    const CDate& GetDeadline() const { return m_deadline; }
    bool IsOpen() const { return m_open; }

private:
    void Post(int32_t option);
    void AddPortraits(const TCharacterSet& characters);
    void AddButtons(bool withCharacters);

    CInGameIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    const CEvent& m_event;
    CScope m_scope;
    bool m_open = true;
    CMemberCallback m_clickCallback;
    std::vector<CButton*> m_buttons;
    // The list box owns them.
    std::vector<CEventPortraitEntry*> m_rows;
    CDate m_deadline;
    double m_openingTime = 0.0;
};

// The row of one concerned character in the window's portrait list: his
// portrait, whose click opens the screen's family view on him.
class CEventPortraitEntry final : public CListEntry
{
public:
    // Its own row: the family view's "character_tree_entry" is a smaller
    // one, and the one table of interface types holds a name once.
    static constexpr const char* TEMPLATE = "event_portrait_entry";
    static constexpr const char* NAME_PREFIX = "EVENTPORTRAIT_";

    CEventPortraitEntry(CInGameIdler& screen, CCharacter& character, const std::string& name);
    ~CEventPortraitEntry() override;

    void OnPortraitClicked();
    // Hides the row's "character_dead" element, which showing the row shows.
    void HideDeadMark();
    CCharacter& GetCharacter() const { return m_character; }
    const std::string& GetName() const { return m_name; }

private:
    CCharacter& m_character;
    CMemberCallback m_clickCallback;
    CInGameIdler& m_screen;
    std::string m_name;
};

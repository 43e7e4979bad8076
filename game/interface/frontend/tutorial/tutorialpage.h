// One page of a tutorial lesson: windows with texts that explain, commands
// that steer the in-game screen, and a wait for the player.
//
// A page is the block of a lesson's "page" entry:
//
//     page = {
//         text1 = "TUT_MAP_1"            # paragraphs 1 to 10 of the tutorial window
//         tutorial_window = "tutorial_window"
//         tutorial_window_position = { 0 40 }
//         tutorial_window_size = { 420 260 }
//         goto = 12                      # the map looks at province 12
//         select_province = 12           # the province's panel opens
//         select_units = 12              # the player's units there are selected
//         mapmode = "political"
//         zoom = 400
//         panel = "economy"              # also domestic_panel, province_panel
//         close_window = all             # only "all" closes anything
//         window = "tut_task"  text = "TUT_TASK"  window_position = { 10 10 }  window_size = { 300 200 }
//         args = { NAME = "TUT_ARG" }    # text variables, each value a text key
//         effect = { ... }               # run in the lesson's country as the page starts
//         trigger = { ... }              # the condition the page waits for
//         exclusive = yes
//         interactive = yes
//     }
//
// A pair is a block of two numbers. A page holds at most 10 windows and 10
// argument pairs; a further "window" and a further pair are ignored, and
// "text", "window_position" and "window_size" before the first "window"
// are ignored. "goto" is kept inside the province table (1 to the count
// less one).
//
// A non-interactive page shows the tutorial window (its "Text1" to
// "Text10" filled with the paragraphs, its background only on an exclusive
// page) and the declared windows, and sends the in-game screen its
// commands; it ends when "NextButton" is pressed or, as soon as its
// condition holds, by itself. An interactive page shows its own three
// windows: 0 the task ("NextButton", "HintButton"), 1 the hint
// ("CloseButton") and 2 the success; when the condition holds, 0 and 1 hide
// and 2 shows, and 2's "NextButton" ends the page.
//
// A window type the interface files lack is logged once and the page runs
// without that window. The windows belong to the GUI manager; the page
// closes those that still exist when it ends or goes.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/platform/point.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/script/effect.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>

class CFixedWindow;
class CGuiManager;
class CIdler;

// A text variable of the page's windows: its name and the key of its text.
struct CTutorialArgument
{
    std::string key;
    std::string value;
};

class CTutorialPage : public CPersistent
{
public:
    static constexpr int32_t MAX_WINDOWS = 10;
    static constexpr int32_t MAX_ARGUMENTS = 10;
    static constexpr int32_t PARAGRAPHS = 10;

    // The lesson's tutorial window, exclusive and interactive flags and
    // country as they stand when the page's entry is read.
    CTutorialPage(std::string tutorialWindow, bool exclusive, bool interactive, const CCountryTag& country);
    // Closes the windows that still exist.
    ~CTutorialPage() override;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Runs the page's start on the screen (which outlives the page's run).
    void Start(CIdler& screen);
    // One frame; answers whether the page still runs.
    bool Update();
    // Hides and closes the windows that still exist.
    void End();
    // A "NextButton": the page is done.
    void OnNext();
    // "HintButton" or "CloseButton": the hint shows or hides.
    void OnHint();

    bool IsInteractive() const { return m_interactive; }
    bool IsExclusive() const { return m_exclusive; }
    bool IsDone() const { return m_done; }
    const std::string& GetTutorialWindowName() const { return m_tutorialWindowName; }
    const CPoint& GetTutorialWindowPosition() const { return m_tutorialWindowPosition; }
    const CPoint& GetTutorialWindowSize() const { return m_tutorialWindowSize; }
    const std::string& GetParagraph(int32_t index) const { return m_paragraphs[static_cast<size_t>(index)]; }
    const std::deque<std::string>& GetPanels() const { return m_panels; }
    const std::deque<std::string>& GetWindowsToClose() const { return m_windowsToClose; }
    int32_t GetSelectedProvince() const { return m_selectedProvince; }
    int32_t GetGotoProvince() const { return m_gotoProvince; }
    const std::string& GetMapMode() const { return m_mapMode; }
    int32_t GetZoom() const { return m_zoom; }
    int32_t GetSelectedUnits() const { return m_selectedUnits; }
    int32_t GetWindowCount() const { return m_windowCount; }
    const std::string& GetWindowName(int32_t index) const { return m_windowNames[static_cast<size_t>(index)]; }
    const std::string& GetWindowText(int32_t index) const { return m_windowTexts[static_cast<size_t>(index)]; }
    const CPoint& GetWindowPosition(int32_t index) const { return m_windowPositions[static_cast<size_t>(index)]; }
    const CPoint& GetWindowSize(int32_t index) const { return m_windowSizes[static_cast<size_t>(index)]; }
    const CTutorialArgument& GetArgument(int32_t index) const { return m_arguments[static_cast<size_t>(index)]; }
    const CCountryTag& GetCountry() const { return m_country; }
    const CTriggerAnd& GetCondition() const { return m_condition; }
    // The windows of the running page; null where none is.
    CFixedWindow* GetWindow(int32_t index) const { return m_windows[static_cast<size_t>(index)]; }
    CFixedWindow* GetTutorialWindow() const { return m_tutorialWindow; }

private:
    void ReadArguments(CScriptReader& reader);
    // The lesson's country, on the game's date.
    CScope PageScope() const;
    // The window of the type, or null (logged once) when no such type exists.
    CFixedWindow* MakeWindow(const std::string& typeName);
    void StartInteractive();
    void StartNonInteractive();
    // The window when the GUI manager still holds it.
    CFixedWindow* Existing(CFixedWindow* window) const;
    void Command(const std::string& command, const std::string& argument = {},
                 const std::string& second = {}, int32_t index = 0);
    void AttachNext(CFixedWindow* window);
    void DetachCallbacks();

    CEffect m_effects;
    std::string m_tutorialWindowName;
    CPoint m_tutorialWindowPosition{};
    CPoint m_tutorialWindowSize{};
    std::array<std::string, PARAGRAPHS> m_paragraphs;
    std::deque<std::string> m_panels;
    std::deque<std::string> m_windowsToClose;
    bool m_interactive;
    bool m_exclusive;
    int32_t m_selectedProvince = -1;
    int32_t m_gotoProvince = -1;
    std::string m_mapMode;
    int32_t m_zoom = 0;
    int32_t m_windowCount = 0;
    std::array<std::string, MAX_WINDOWS> m_windowNames;
    std::array<std::string, MAX_WINDOWS> m_windowTexts;
    std::array<CPoint, MAX_WINDOWS> m_windowPositions{};
    std::array<CPoint, MAX_WINDOWS> m_windowSizes{};
    std::array<CTutorialArgument, MAX_ARGUMENTS> m_arguments;
    int32_t m_selectedUnits = -1;
    std::array<CFixedWindow*, MAX_WINDOWS> m_windows{};
    CCountryTag m_country;
    CTriggerAnd m_condition;
    bool m_done = false;
    CFixedWindow* m_tutorialWindow = nullptr;
    CMemberCallback m_nextCallback;
    CMemberCallback m_hintCallback;

    // The screen of the running page; null before the first start.
    CIdler* m_screen = nullptr;
    std::set<std::string> m_reportedMissing;
};

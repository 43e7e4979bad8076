// The developer console: one input line ("console_edit") over a short list
// of output lines ("console_list", each line a "ConsoleText" box), hidden
// until its owner shows it. Enter in the input line runs the line
// (Execute): it is trimmed, emptied from the input, put at the front of the
// history (the ten newest lines are kept; Up and Down walk them) and then
// interpreted as a command (consolecommands.cpp). The list keeps the 32
// newest lines.
//
// The commands work on the game state's current screen when it is the
// in-game screen. In a game of several machines every line is refused with
// "No cheats in MP": the commands act on this machine alone, outside the
// session's ordered commands, and would set it apart from the others. The
// one command that changes the game for everyone, "tag", posts its change
// to the session. A command that needs the in-game screen refuses with a
// line of its own when there is none.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "game/interface/ingame/ingameconsole.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CConsoleList;
class CEditField;
class CFixedWindow;
class CGraphics;
class CGuiManager;
class CInGameIdler;
class CProvince;

class CConsole : public IInGameConsole
{
public:
    static constexpr int32_t MAX_LINES = 32;
    static constexpr int32_t MAX_HISTORY = 10;
    static constexpr uint32_t TOGGLE_CHARACTER = 0xA7;
    // What the key left of "1" types on keyboards without "\xA7".
    static constexpr uint32_t TOGGLE_KEY_CHARACTER = '`';
    static constexpr const char* EDIT_TYPE = "console_edit";
    static constexpr const char* LIST_TYPE = "console_list";

    CConsole(CGraphics& graphics, CGuiManager& gui);
    // Deletes the lines and the list, closes the input line and the window
    // "window open" made.
    ~CConsole() override;

    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    void Show() override;
    void Hide() override;
    bool IsShown() const override { return m_shown; }
    void RecallOlder() override;
    void RecallNewer() override;

    // One output line, as it is.
    void Print(const std::string& text);
    // One output line for each line of the text: a line break ends a line,
    // so a text that ends in one leaves an empty line after it.
    void PrintLines(const std::string& text);
    // Enter in the input line: its text is run (ExecuteLine) and emptied.
    void Execute();
    // Runs a typed line: trimmed, into the history, then the command.
    void ExecuteLine(const std::string& typed);

    // The output lines, oldest first; the history, newest first.
    std::vector<std::string> GetLines() const;
    const std::deque<std::string>& GetHistory() const { return m_history; }
    int32_t GetHistoryIndex() const { return m_historyIndex; }
    CEditField* GetEditField() const { return m_edit; }
    CConsoleList* GetList() const { return m_list.get(); }
    // The window "window open" made; null when none is open.
    CFixedWindow* GetOpenWindow() const { return m_window; }

    // The debug switches "rbord" and "rcorn" flip (read by nothing else).
    static bool GetRbord();
    static bool GetRcorn();

    // The line trimmed of "\n", "\t" and " " at both ends.
    static std::string Trim(const std::string& text);
    // The line's words split at every blank: two blanks give an empty word,
    // an empty line one empty word.
    static std::vector<std::string> SplitWords(const std::string& line);
    // A number as C reads one from the word's start: an optional sign and
    // digits, 0 for none; beyond the range of int the nearest end.
    static int32_t ReadNumber(const std::string& word);

private:
    void ShowHistoryLine();
    void RunCommand(const std::vector<std::string>& words);
    // The in-game screen the commands work on; null when the game state's
    // screen is another (the placement editor) or there is none.
    static CInGameIdler* GetInGameScreen();
    // The command needs the in-game screen: null after printing a refusal.
    CInGameIdler* RequireInGameScreen();
    // The province the command's second word names: null without one, and
    // null after printing "Invalid Province" for an index outside the
    // province table.
    CProvince* TypedProvince(const std::vector<std::string>& words);

    // The commands that take more than a line (consolecommands.cpp).
    void RunWindow(const std::vector<std::string>& words);
    void RunReload(const std::vector<std::string>& words);
    void RunReloadFx(const std::vector<std::string>& words);
    void RunReloadInterface();
    void RunTestChar();
    void RunTestCountry();
    void RunEvent(const std::vector<std::string>& words);
    void RunTag(const std::vector<std::string>& words);
    void RunKill(const std::vector<std::string>& words);
    void RunLoyalty(const std::vector<std::string>& words);
    void RunFogOfWar(const std::vector<std::string>& words);
    void RunRevolt(const std::vector<std::string>& words);
    void RunHorde(const std::vector<std::string>& words);
    void RunGovernorRevolt(const std::vector<std::string>& words);
    void RunCountryCivilWar(const std::vector<std::string>& words, bool populist);
    void RunMoreHumans(const std::vector<std::string>& words);
    void RunFullScreen();
    void RunCash();
    void RunStability();

    CGraphics& m_graphics;
    CGuiManager& m_gui;
    std::unique_ptr<CConsoleList> m_list;
    CEditCallback m_editCallback;
    CEditField* m_edit = nullptr;
    bool m_shown = false;
    std::deque<std::string> m_history;
    int32_t m_historyIndex = -1;
    CFixedWindow* m_window = nullptr;
};

// Makes every in-game screen entered from now on build a console, and the
// interface manager's reload run ".lua" files through the Lua interface.
void InstallConsole();

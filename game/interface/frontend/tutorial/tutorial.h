// The tutorial: scripted lessons that run inside a normal game.
//
// Each ".txt" file of the "tutorial" folder is one lesson, read in byte-wise
// name order, so that a lesson's number (its place in that order, from 1)
// is the same on every machine. A lesson file:
//
//     country = ALD                  # the country the player plays ("---" when unknown)
//     title = "TUT1_TITLE"           # text keys for the tutorial menu
//     desc = "TUT1_DESC"
//     save_game = "tut1.tarn"        # a file of the tutorial folder; empty: the start date
//     tutorial_window = "tutorial_window"
//     exclusive = yes                # "yes" exactly, anything else is no
//     interactive = no
//     page = { ... }                 # the pages, in order (tutorialpage.h)
//
// "country", "tutorial_window", "exclusive" and "interactive" apply to the
// pages that follow them; a page may set its own. A lesson file the reader
// stops on keeps the pages it read, and the reader's errors are logged.
//
// CTutorial is the runner: the tutorial menu builds one to list the lessons,
// the in-game screen one to run the lesson being played. Its update runs
// the current page; a page that is done ends and the next starts; after the
// last the lesson is over, and the in-game screen then returns to the front
// end. While a non-interactive page runs, the player cannot switch the
// pause (IsInteractive).
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/interface/frontend/tutorial/tutorialpage.h"
#include "game/interface/ingame/ingametutorial.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CIdler;

class CTutorialLesson : public CPersistent
{
public:
    CTutorialLesson() = default;
    ~CTutorialLesson() override = default;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The current page := 0, which starts on the screen (when there is one).
    void Start(CIdler& screen);
    // Runs the current page; answers whether the lesson is finished.
    bool Update(CIdler& screen);
    // Ends the current page and closes the screen's views ("close_all").
    void End(CIdler& screen);

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetDescription() const { return m_desc; }
    bool IsExclusive() const { return m_exclusive; }
    bool IsInteractive() const { return m_interactive; }
    const std::string& GetTutorialWindow() const { return m_tutorialWindow; }
    const std::string& GetSaveGame() const { return m_saveGame; }
    const CCountryTag& GetCountry() const { return m_country; }
    int32_t GetPageCount() const { return static_cast<int32_t>(m_pages.size()); }
    CTutorialPage& GetPage(int32_t index) const { return *m_pages[static_cast<size_t>(index)]; }
    // -1 before the lesson starts.
    int32_t GetCurrentPage() const { return m_currentPage; }

    // Whether a "save_game" names a file of the tutorial folder: a bare
    // name, without separators, "..", ":" or a leading ".".
    static bool IsSafeSaveName(const std::string& name);

private:
    std::string m_title;
    std::string m_desc;
    bool m_exclusive = false;
    bool m_interactive = false;
    std::string m_tutorialWindow;
    std::string m_saveGame;
    CCountryTag m_country;
    std::deque<std::unique_ptr<CTutorialPage>> m_pages;
    int32_t m_currentPage = -1;
};

class CTutorial : public IInGameTutorial
{
public:
    // The lessons' folder.
    static constexpr const char* FOLDER = "tutorial";

    // Loads every lesson; a runner without a screen only lists them.
    explicit CTutorial(CIdler* screen = nullptr);
    ~CTutorial() override;

    CTutorial(const CTutorial&) = delete;
    CTutorial& operator=(const CTutorial&) = delete;

    // Reads every lesson file of the folder, in byte-wise name order.
    void LoadLessons();
    // Ends the running lesson and starts the one of the index (0-based,
    // kept to the lessons there are); nothing without lessons or a screen.
    void StartLesson(int32_t index);
    // Advances the running lesson; answers whether it is finished.
    bool Update() override;
    // True with no lesson running, before its first page, after its last,
    // or while its page is interactive.
    bool IsInteractive() const override;

    int32_t GetLessonCount() const { return static_cast<int32_t>(m_lessons.size()); }
    // The lesson of the number (1 to the count); null for another number.
    CTutorialLesson* GetLesson(int32_t number) const;
    // -1 while none runs.
    int32_t GetCurrentLesson() const { return m_currentLesson; }
    bool IsFinished() const { return m_finished; }

private:
    CIdler* m_screen;
    std::deque<std::unique_ptr<CTutorialLesson>> m_lessons;
    int32_t m_currentLesson = -1;
    bool m_finished = false;
};

// The in-game screen's maker of runners (CInGameIdler::SetTutorialMaker),
// installed by the program.
void InstallTutorial();

#include "game/interface/frontend/tutorial/tutorialmenu.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/widget.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendview.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"
#include "game/state/tarnapplication.h"

#include <utility>

namespace
{
// Every lesson button and the lesson it starts.
constexpr std::pair<const char*, int32_t> LESSON_BUTTONS[] = {
    {"tutorial_button_1a", 1}, {"tutorial_button_1b", 2}, {"tutorial_button_1c", 3}, {"tutorial_button_1d", 4},
    {"tutorial_button_3a", 5}, {"tutorial_button_2a", 6}, {"tutorial_button_2b", 7}, {"tutorial_button_2c", 8},
};
// The session a lesson is played in: this machine alone.
constexpr const char* LESSON_SESSION = "Launch";
} // namespace

CTutorialMenu::CTutorialMenu(CFrontEnd& frontEnd, CFixedWindow* window)
    : m_frontEnd(frontEnd), m_window(window), m_tutorial(std::make_unique<CTutorial>())
{
    m_backCallback.onClick = [this] { OnBack(); };
    if (CButton* back = m_window != nullptr ? m_window->GetButton("back_button") : nullptr)
        back->AddListener(&m_backCallback);
    for (size_t i = 0; i < BOUND_BUTTONS.size(); ++i) {
        const std::string name = BOUND_BUTTONS[i];
        m_lessonCallbacks[i].onClick = [this, name] { OnLessonButton(name); };
        if (CButton* button = m_window != nullptr ? m_window->GetButton(name) : nullptr)
            button->AddListener(&m_lessonCallbacks[i]);
    }
}

CTutorialMenu::~CTutorialMenu()
{
    m_tutorial.reset();
    if (m_window == nullptr)
        return;
    if (CButton* back = m_window->GetButton("back_button"))
        back->RemoveListener(&m_backCallback);
    for (size_t i = 0; i < BOUND_BUTTONS.size(); ++i)
        if (CButton* button = m_window->GetButton(BOUND_BUTTONS[i]))
            button->RemoveListener(&m_lessonCallbacks[i]);
}

void CTutorialMenu::Show()
{
    if (m_window == nullptr)
        return;
    m_window->Show();
    // The buttons that start a lesson name it; the others are put away.
    for (const auto& [name, number] : LESSON_BUTTONS) {
        CButton* button = m_window->GetButton(name);
        if (button == nullptr)
            continue;
        const bool bound = std::find(BOUND_BUTTONS.begin(), BOUND_BUTTONS.end(), std::string_view(name)) !=
                           BOUND_BUTTONS.end();
        const CTutorialLesson* lesson = m_tutorial->GetLesson(number);
        if (!bound || lesson == nullptr) {
            button->Hide();
            continue;
        }
        button->SetText(GetText(TARN_SOURCE_LOCATION, lesson->GetTitle()).GetString(GetSettings().GetTextFormat()),
                        nullptr);
        button->Show();
    }
}

void CTutorialMenu::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
}

int32_t CTutorialMenu::LessonOfButton(const std::string& name)
{
    for (const auto& [button, number] : LESSON_BUTTONS)
        if (name == button)
            return number;
    return 0;
}

void CTutorialMenu::OnBack()
{
    CGameState* game = GetGameState();
    game->SetTutorial(false);
    game->SetTutorialNumber(0);
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_MAIN_MENU);
}

void CTutorialMenu::OnLessonButton(const std::string& name)
{
    const int32_t number = LessonOfButton(name);
    if (number == 0 || number > m_tutorial->GetLessonCount())
        return;
    const CTutorialLesson& lesson = *m_tutorial->GetLesson(number);
    CGameState* game = GetGameState();
    game->SetTutorial(true);
    game->SetTutorialNumber(number);
    // What the world posts before the lesson shows is dropped.
    CMessageHandler::GetInstance().Disable();
    PrepareGame(lesson);

    // The lesson is played alone, on this machine, by "Mr Human".
    SetFrontEndGameMode(FRONT_END_SINGLE_PLAYER);
    m_frontEnd.SetMultiplayer(false);
    if (CSession* old = m_frontEnd.GetSession())
        old->Disconnect(0);
    m_frontEnd.SetSession(std::make_unique<CSession>(LESSON_SESSION, "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0,
                                                     CGameVersion()));
    CSession* session = m_frontEnd.GetSession();
    const int32_t machine = session->GetLocalPlayer();
    session->PostCommand(std::make_unique<CAddPlayerCommand>(PLAYER_NAME, machine, true));
    session->PostCommand(std::make_unique<CSetControllerCommand>(lesson.GetCountry(), CCountryTag(), machine));
    // The player holds the country before the launch hands the countries
    // without a player to the computer.
    m_frontEnd.GetApplication().ExecuteSessions();
    m_frontEnd.RequestLaunch();
}

void CTutorialMenu::PrepareGame(const CTutorialLesson& lesson)
{
    CGameState* game = GetGameState();
    const CDate start = GetDefines().GetStartDate();
    const std::string& save = lesson.GetSaveGame();
    if (save.empty()) {
        // A new game: the world as the history has it at the start date
        // (the front end's world is no game yet, whatever its date).
        game->StartNewGame(start);
    } else if (!CTutorialLesson::IsSafeSaveName(save)) {
        TARN_LOG(LOG_ERROR) << "Tutorial: the save \"" << save
                            << "\" is no file name of the tutorial folder; nothing is loaded.\n";
    } else if (const std::string path = std::string(CTutorial::FOLDER) + "\\" + save; FileSystem::FileExists(path)) {
        m_frontEnd.SetCursor(1);
        SetInSyncSection(false);
        if (!game->LoadGameFile(path)) {
            // Never a half-read game: the world starts clean at the start date.
            game->StartNewGame(start);
        }
        SetInSyncSection(true);
        m_frontEnd.SetCursor(0);
    } else {
        TARN_LOG(LOG_ERROR) << "Tutorial: no save " << path << "; the lesson starts from the game as it is.\n";
    }
    // The generator starts again from the game's seed.
    SeedGlobalRandom();
    GetSystem()->SetRandomCount(0);
}

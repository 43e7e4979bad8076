#include "game/interface/frontend/gamesetup.h"

#include "engine/gui/callback.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/session/session.h"
#include "engine/session/setrandomcommand.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"
#include "game/interface/frontend/frontendview.h"
#include "game/map/province.h"
#include "game/state/bookmarks.h"
#include "game/state/controlcommands.h"
#include "game/state/gamestate.h"
#include "game/state/headlessgame.h"

#include <chrono>
#include <functional>

CGameSetup::CGameSetup(CFrontEnd& frontEnd, CFixedWindow* window) : m_frontEnd(frontEnd), m_window(window)
{
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"play_button", [this] { OnPlay(); }},
        {"back_button", [this] { m_frontEnd.ShowPanel(CFrontEnd::PANEL_MAIN_MENU); }},
    };
    for (const auto& [name, handler] : buttons) {
        auto callback = std::make_unique<CMemberCallback>();
        callback->onClick = handler;
        if (CButton* button = m_window != nullptr ? m_window->GetButton(name) : nullptr)
            button->AddListener(callback.get());
        m_callbacks.push_back(std::move(callback));
    }
}

CGameSetup::~CGameSetup()
{
    const char* names[] = {"play_button", "back_button"};
    for (size_t i = 0; i < std::size(names); ++i)
        if (CButton* button = m_window != nullptr ? m_window->GetButton(names[i]) : nullptr)
            button->RemoveListener(m_callbacks[i].get());
}

int32_t CGameSetup::GetLocalMachineId() const
{
    const CSession* session = m_frontEnd.GetSession();
    return session != nullptr ? session->GetLocalPlayer() : 0;
}

void CGameSetup::Reset()
{
    const CBookmarkList& bookmarks = GetBookmarkList();
    m_startDate = bookmarks.IsEmpty() ? GetDefines().GetStartDate() : bookmarks.GetBookmarks().front().GetDate();
    m_startRequested = false;
    CGameState* game = GetGameState();
    game->ResetControllers();
    // In a game of several machines each player joins through the session,
    // so that every machine knows him: the host's here, a joining
    // machine's once its session runs.
    const int32_t mode = GetFrontEndGameMode();
    CSession* session = m_frontEnd.GetSession();
    if (mode == FRONT_END_SINGLE_PLAYER || session == nullptr)
        game->AddPlayer({LOCAL_PLAYER_NAME, GetLocalMachineId(), CCountryTag()});
    else if (mode == FRONT_END_MULTIPLAYER && session->IsHost())
        session->PostCommand(
            std::make_unique<CAddPlayerCommand>(m_frontEnd.GetLaunchInfo().name, GetLocalMachineId(), true));
    // The world as it stands at the date: its provinces get their owners,
    // whom the map shows and the player picks from.
    PrepareHeadlessGame(m_startDate, GetSeed());
    m_frontEnd.RequestUpdate(CIdler::REFRESH_COLOURS, 0);
    // The view opens over the land of the first country the first bookmark
    // suggests, not over the middle of the map, which may be open sea.
    if (!bookmarks.IsEmpty())
        for (const CCountryTag& tag : bookmarks.GetBookmarks().front().GetCountries())
            if (const CCountry* country = tag.GetCountry())
                if (const CProvince* capital =
                        country->GetCapital() > 0 ? game->GetProvince(country->GetCapital()) : nullptr) {
                    m_frontEnd.CentreOnProvince(*capital);
                    break;
                }
    ShowTexts();
}

int32_t CGameSetup::GetSeed() const
{
    return m_seed.value_or(
        static_cast<int32_t>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFF));
}

namespace
{
bool WindowHolds(const CFixedWindow& window, const CWidget& element)
{
    for (const CWidget* child : window.GetOrderedChildren()) {
        if (child == &element)
            return true;
        if (const auto* nested = dynamic_cast<const CFixedWindow*>(child); nested != nullptr && WindowHolds(*nested, element))
            return true;
    }
    return false;
}
} // namespace

bool CGameSetup::OwnsElement(const CWidget& element) const
{
    return m_window != nullptr && (&element == m_window || WindowHolds(*m_window, element));
}

void CGameSetup::Show()
{
    if (m_window != nullptr)
        m_window->Show();
    ShowTexts();
}

void CGameSetup::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
    m_frontEnd.RestoreMenuView();
}

CCountryTag CGameSetup::GetChosenCountry() const
{
    const CGameState* game = GetGameState();
    return game->FindPlayerEntry(GetLocalMachineId()).country;
}

void CGameSetup::ShowTexts()
{
    if (m_window == nullptr)
        return;
    if (CTextBox* date = m_window->GetTextBox("start_date"))
        date->SetText(m_startDate.ToString());
    if (CTextBox* country = m_window->GetTextBox("selected_country")) {
        const CCountryTag chosen = GetChosenCountry();
        country->SetText(chosen.IsValid() ? chosen.GetName()
                                          : GetText(TARN_SOURCE_LOCATION, "SELECT_COUNTRY")
                                                .GetString(GetSettings().GetTextFormat()));
    }
}

void CGameSetup::OnProvinceClicked(CProvince& province)
{
    const CCountryTag owner = province.GetOwner();
    if (!owner.IsValid())
        return;
    CSession* session = m_frontEnd.GetSession();
    if (session == nullptr)
        return;
    const int32_t machine = GetLocalMachineId();
    session->PostCommand(std::make_unique<CSetControllerCommand>(owner, GetChosenCountry(), machine));
    m_frontEnd.CentreOnProvince(province);
}

void CGameSetup::Update()
{
    ShowTexts();
    if (!m_startRequested && !m_frontEnd.IsStartRequested())
        return;
    // Without a country there is nothing to play: the click is forgotten.
    if (!GetChosenCountry().IsValid()) {
        m_startRequested = false;
        return;
    }
    if (!m_launched)
        Launch();
}

void CGameSetup::OnPlay()
{
    const int32_t mode = GetFrontEndGameMode();
    CSession* session = m_frontEnd.GetSession();
    if (mode == FRONT_END_SINGLE_PLAYER || session == nullptr) {
        RequestStart();
        return;
    }
    // The host starts the game on every machine, from one random state;
    // a joined machine waits for it.
    if (mode != FRONT_END_MULTIPLAYER || !session->IsHost() || !GetChosenCountry().IsValid())
        return;
    session->PostCommand(std::make_unique<CSetRandomCommand>(GetSeed(), 0));
    session->PostCommand(std::make_unique<CStartGameCommand>());
}

void CGameSetup::Launch()
{
    m_launched = true;
    const bool multiplayer = GetFrontEndGameMode() != FRONT_END_SINGLE_PLAYER;
    m_frontEnd.SetMultiplayer(multiplayer);
    // The new game starts afresh at the date, as a game without a screen
    // does; the chosen country keeps its player. Every machine of a network
    // game starts from the seed the host's "setrandom" gave them all.
    PrepareHeadlessGame(m_startDate, multiplayer ? GetSystem()->GetRandomSeed() : GetSeed());
    if (CSession* session = m_frontEnd.GetSession(); multiplayer && session != nullptr)
        session->SetStarted(true);
    m_frontEnd.RequestLaunch();
}

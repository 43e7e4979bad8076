// Who plays which country when a game is prepared or starts, and the check
// of the world's consistency when the in-game screen is entered.
#include "game/state/gamestate.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/session/session.h"
#include "game/ai/aiagent.h"
#include "game/ai/airandom.h"
#include "game/ai/countryai.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologygroup.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/state/gameidler.h"

#include <algorithm>
#include <optional>

// Reads the flag and clears it in one call, so a change is reported once: after
// ClearAllControllers the first call answers true and the next false, until the flag is set again.
bool CGameState::TakePlayersChanged()
{
    const bool changed = m_playersChanged;
    m_playersChanged = false;
    return changed;
}

// The players keep their seats and lose only their countries: the entries of m_players stay, with
// a default tag, while ResetControllers removes the entries themselves.
void CGameState::ClearAllControllers()
{
    std::fill(m_controllers.begin(), m_controllers.end(), CONTROLLER_COMPUTER);
    CountHumanControllers();
    for (CPlayerEntry& player : m_players)
        player.country = CCountryTag();
    m_playerTagIndex = -1;
    m_playersChanged = true;
    InstallPlayerDirectory();
}

void CGameState::ResetControllers()
{
    // A game is prepared afresh: its players join and choose again.
    m_inPreparation = true;
    m_players.clear();
    std::fill(m_controllers.begin(), m_controllers.end(), CONTROLLER_COMPUTER);
    CountHumanControllers();
    m_playerTagIndex = -1;
    InstallPlayerDirectory();
}

// Gives the computer every real country marked as human that no entry of m_players plays. With
// humans set at 3 and 5 and one player on 5, index 3 goes back to CONTROLLER_COMPUTER with a log
// line and 5 stays.
void CGameState::DropMissingHumans()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (size_t index = 0; index < m_controllers.size(); ++index) {
        const auto tagIndex = static_cast<int32_t>(index);
        const CCountry* country = tagIndex < countries.GetCount() ? countries.GetCountry(tagIndex) : nullptr;
        if (tagIndex == 0 || country == nullptr || country->GetTag().IsNull())
            continue;
        const bool played = std::any_of(m_players.begin(), m_players.end(), [tagIndex](const CPlayerEntry& entry) {
            return entry.country.GetIndex() == tagIndex;
        });
        if (played || m_controllers[index] == CONTROLLER_COMPUTER)
            continue;
        m_controllers[index] = CONTROLLER_COMPUTER;
        if (m_playerTagIndex == tagIndex)
            m_playerTagIndex = -1;
        TARN_LOG(LOG_ERROR) << "Human controller set for " << country->GetTag().GetName()
                            << ", human does not exist. AI takes over" << std::endl;
    }
    CountHumanControllers();
    InstallPlayerDirectory();
}

// Answers false without a screen, without a session, before the session starts and on a machine
// that is not the host. StartCountryAIs then does nothing, so the screen must be set and its
// session started before StartAI is called.
bool CGameState::HoldsAIAuthority() const
{
    CSession* session = m_idler != nullptr ? m_idler->GetSession() : nullptr;
    return session != nullptr && session->IsStarted() && session->IsHost();
}

void CGameState::StartAI()
{
    StartCountryAIs(m_loadedGame);
}

void CGameState::RestartAI()
{
    // Tested before DropAI: StartCountryAIs would return for the same reason, and the computer
    // players would be gone with none built in their place.
    if (!HoldsAIAuthority())
        return;
    DropAI();
    StartCountryAIs(true);
}

void CGameState::DropAI()
{
    // The queue and the countries point into the computer players: they let
    // go first.
    ClearAIJobs();
    // A country is released only while it still points to this computer player; one that was given
    // another keeps it.
    for (const std::unique_ptr<CCountryAI>& ai : m_countryAIs)
        if (CCountry* country = ai->GetTag().GetCountry(); country != nullptr && country->GetAI() == ai.get()) {
            country->SetAI(nullptr);
            country->SetAIController(nullptr);
        }
    m_countryAIs.clear();
    CAIAgentClearSubscriptions();
}

// Appends to m_countryAIs without emptying it, so the list must be empty on entry, which is why
// RestartAI calls DropAI first. Otherwise the earlier computer players would stay in the list
// beside the new ones.
void CGameState::StartCountryAIs(bool keepGenerator)
{
    // Only the machine that holds the session's authority runs computer
    // players; the others learn their decisions from the commands.
    if (!HoldsAIAuthority())
        return;
    TARN_LOG(LOG_AI) << "Starting AI" << std::endl;
    const CSyncSection section;
    // A loaded game's computer players are built afresh, but their
    // generator goes on where the save left it: what building them draws
    // (their first wake-ups) is drawn from it and put back, so that the game
    // decides on as the game saved would have, whatever starting them took.
    struct SKeptGenerator
    {
        // Empty when the generator is to move on, and the destructor then leaves it alone. As kept
        // is declared after section, it is destroyed first: the state is put back while the
        // section still lasts, and after the war events below were sent.
        std::optional<uint32_t> state;
        ~SKeptGenerator()
        {
            if (state)
                SeedAIRandom(*state);
        }
    } kept;
    if (keepGenerator)
        kept.state = GetAIRandomState();
    const CCountryDatabase& countries = GetCountryDatabase();
    // Every country of the table, the null country and the rebels, pirates
    // and barbarians included; one past the controller table is the
    // computer's.
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        if (!IsAIControlled(country.GetTag())) {
            TARN_LOG(LOG_AI) << "Human takes control of " << country.GetName() << std::endl;
            continue;
        }
        // The list owns the computer player and the country gets plain pointers to it. They stay
        // good as the list grows, since growth moves the unique_ptrs and not the objects they own.
        m_countryAIs.push_back(std::make_unique<CCountryAI>(country.GetTag()));
        country.SetAI(m_countryAIs.back().get());
        country.SetAIController(m_countryAIs.back().get());
        TARN_LOG(LOG_AI) << "AI takes control of " << country.GetName() << std::endl;
    }
    // The computer players learn of the wars already fought.
    for (const std::unique_ptr<CWar>& war : GetActiveWars().GetWars())
        for (const CCountryTag& attacker : war->GetAttackers())
            for (const CCountryTag& defender : war->GetDefenders()) {
                // Each attacker is paired with each defender: two against three give six events. A
                // tag without a country is left out, as the event takes references.
                CCountry* first = countries.GetCountry(attacker);
                CCountry* second = countries.GetCountry(defender);
                if (first != nullptr && second != nullptr)
                    CAIAgentDispatch(AI_EVENT_WAR_JOINED, &CAIAgent::OnWarJoined, *first, *second);
            }
}

void CGameState::CheckConsistency() const
{
    const std::string date = m_date.ToString();
    for (const CProvince* province : m_provinces) {
        const CCountryTag owner = province->GetOwner();
        const CCountryTag& controller = province->GetController();
        if (owner.GetIndex() == controller.GetIndex())
            continue;
        // A controller other than the owner is in order only as an occupier at war with the owner;
        // a controller tag with no country behind it is logged too.
        const CCountry* occupier = controller.GetCountry();
        if (occupier != nullptr && occupier->IsAtWarWith(owner))
            continue;
        TARN_LOG(LOG_ERROR) << date << " : Inconsistency in owner/controller for #" << province->GetId() << " ("
                            << province->GetName() << " )   (Owner = " << owner.GetLetters()
                            << " ) (Controller = " << controller.GetLetters() << " ) when not at war." << std::endl;
    }

    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry& country = *countries.GetCountry(index);
        const CCountryTag& tag = country.GetTag();
        const std::string& letters = tag.GetLetters();
        const std::string name = country.GetName();
        // These tags, and countries with a region, are spared only the four definition checks; if
        // they exist, their ruler and relations are still checked below.
        if (tag.GetIndex() != 0 && letters != "XXX" && letters != "REB" && letters != "PIR" && letters != "BAR" &&
            country.GetRegion().empty()) {
            if (!country.GetPrimaryCulture().IsValid())
                TARN_LOG(LOG_ERROR) << date << " " << name << " has no primary culture specified." << std::endl;
            if (!country.GetGovernment().IsValid())
                TARN_LOG(LOG_ERROR) << date << " " << name << " has no government type specified." << std::endl;
            if (!country.GetTechnologyGroup().IsValid())
                TARN_LOG(LOG_ERROR) << date << " " << name << " has no technology group specified." << std::endl;
            if (!country.GetReligion().IsValid())
                TARN_LOG(LOG_ERROR) << date << " " << name << " has no religion specified." << std::endl;
        }
        if (!country.Exists())
            continue;
        const CCharacter* ruler = country.GetMonarch().Get<CCharacter>();
        if (ruler == nullptr || !ruler->IsValid())
            TARN_LOG(LOG_ERROR) << date << " " << name << " lacks a ruler." << std::endl;
        // Relations are read from each existing country's side, so a contradiction that both sides
        // hold is logged twice, once in each order. The text is built before any test: 200
        // existing countries in a table of 300 make 200 * 299 = 59,800 strings.
        for (int32_t other = 1; other < countries.GetCount(); ++other) {
            const CCountryRelation& relation = country.GetRelation(other);
            const std::string pair = date + " " + name + " and " + countries.GetCountry(other)->GetName();
            const bool atWar = relation.IsAtWar();
            if (atWar && relation.HasAlliance())
                TARN_LOG(LOG_ERROR) << pair << " has an alliance when at WAR." << std::endl;
            // The union is tested first so that it is logged once; HasUnionOrTribute is asked only
            // of pairs at war without one.
            if (atWar && relation.HasUnion())
                TARN_LOG(LOG_ERROR) << pair << " has a union when at WAR." << std::endl;
            else if (atWar && relation.HasUnionOrTribute())
                TARN_LOG(LOG_ERROR) << pair << " has a vassal-relationship when at WAR." << std::endl;
            if (relation.HasUnion() && !relation.HasAlliance())
                TARN_LOG(LOG_ERROR) << pair << " is set to be in a union, but lacks a military alliance."
                                    << std::endl;
        }
    }
}

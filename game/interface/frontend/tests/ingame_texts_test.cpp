// Every text the in-game screen shows on the sample world has its key in the
// localisation tables: the screen with each map mode, the menu and its save
// page, the log row of every message kind and its label in the settings, the
// window of every sample event and the dialog and texts of every kind of
// proposal. A key no table defines would show as itself; the text database
// notes each such key, and the test lists those it saw.

#include "engine/gui/fixedwindow.h"
#include "engine/platform/localisation.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/events/event.h"
#include "game/interface/diplomacy/diplomaticofferdialog.h"
#include "game/events/eventmanager.h"
#include "game/interface/frontend/tests/ingamescreentest.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using ingametest::CTestInGameIdler;
using ingametest::InGameScreenTest;

// The computer country whose envoys make the proposals.
constexpr const char* PROPOSING = "WES";

std::string Listed(const std::vector<std::string>& keys)
{
    std::ostringstream out;
    for (const std::string& key : keys)
        out << "\n  " << key;
    return out.str();
}

class InGameTextsTest : public InGameScreenTest
{
protected:
    static CCountry& Country(const char* letters) { return *GetCountryDatabase().FindTag(letters).GetCountry(); }

    static void ShowEveryMapMode(CTestInGameIdler& screen)
    {
        for (const char* mode : {"political", "religion", "trade", "diplomacy", "region", "terrain"})
            screen.HandleCommand("mapmode", mode, "", 0);
    }

    // Each message kind posted as the simulation posts it, and its label
    // in the message settings.
    static void PostEveryMessageKind()
    {
        CMessageHandler& handler = CMessageHandler::GetInstance();
        const CCountryTag player = GetCountryDatabase().FindTag(PLAYER);
        const CCountryTag other = GetCountryDatabase().FindTag(PROPOSING);
        for (const CMessageType* type : handler.GetMessageTypes()) {
            handler.PostMessage(CMessage(type->GetName(), CTextVariables(), player, other,
                                         Country(PLAYER).GetCapital(), std::string()));
            CMessageHandler::GetSetupText(*type);
        }
    }

    // Every event of the sample, in the scope of the player's country, its
    // capital and its first character.
    static void ShowEveryEvent(CTestInGameIdler& screen)
    {
        CCountry& player = Country(PLAYER);
        const CEventManager& events = GetEventManager();
        int32_t shown = 0;
        for (const CEventManager::TEventList* list :
             {&events.GetCountryEvents(), &events.GetProvinceEvents(), &events.GetCharacterEvents()})
            for (const auto& event : *list) {
                CScope scope(SEED);
                scope.SetThis(player.GetTag());
                scope.SetFrom(Country(PROPOSING).GetTag());
                scope.SetProvince(player.GetCapitalProvince());
                if (!player.GetCharacters().empty())
                    scope.SetCharacter(player.GetCharacters().front().Get<CCharacter>());
                screen.ShowEvent(*event, scope);
                ++shown;
            }
        EXPECT_GT(shown, 0);
    }

    // Every kind of proposal the computer country could send the player:
    // its dialog and the texts of the diplomacy window.
    static void ShowEveryProposal(CTestInGameIdler& screen)
    {
        CCountry& proposing = Country(PROPOSING);
        CCountry& player = Country(PLAYER);
        ASSERT_FALSE(proposing.GetCharacters().empty());
        for (int32_t keyword : GetDiplomaticActionKeywords()) {
            std::unique_ptr<CDiplomaticAction> action = CreateDiplomaticActionOfKind(keyword);
            action->SetActor(proposing.GetTag());
            action->SetRecipient(player.GetTag());
            action->SetTargetProvince(player.GetCapitalProvince());
            if (auto* route = dynamic_cast<CTradeRouteAction*>(action.get())) {
                route->SetFrom(proposing.GetCapitalProvince());
                route->SetTo(player.GetCapitalProvince());
            }
            action->GetTitle();
            action->GetDescription();
            action->GetStatusText();
            action->GetRequestText();
            for (int32_t option = 0; option < CDiplomaticOfferDialog::OPTION_COUNT; ++option)
                if (action->IsAnswerOffered(option))
                    action->GetAnswerText(option);
            screen.OpenProposal(0, *action, proposing.GetTag());
            action->ShowProposal(screen);
        }
    }
};

TEST_F(InGameTextsTest, EveryScreenDialogMessageAndEventHasItsTexts)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    screen.beforeFrame = [&](int32_t frame) {
        switch (frame) {
        case 1:
            ShowEveryMapMode(screen);
            screen.OpenMenu();
            break;
        case 2:
            screen.OpenSaveDialog();
            break;
        case 3:
            PostEveryMessageKind();
            break;
        case 4:
            ShowEveryEvent(screen);
            break;
        case 5:
            ShowEveryProposal(screen);
            break;
        default:
            break;
        }
    };
    RunFrames(8);
    EXPECT_TRUE(CMessageHandler::GetInstance().GetPosted().empty()) << "the screen took every message";
    const std::vector<std::string>& missing = GetTextDatabase().GetMissingKeys();
    // The log names where each was asked for.
    std::vector<std::string> reports;
    for (const std::string& line : m_log->GetTexts(LOG_TEXT_WARNINGS))
        if (line.starts_with("Missing text-key"))
            reports.push_back(line.substr(0, line.size() - 1));
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys without a text:" << Listed(reports);
}
} // namespace

// The in-game screen's chat on the sample world: the players' entries, the
// recipients kept in the game's player entries, lines coming back through
// the session into the chat list, the rows' expiry, and each row's shield of
// its sender's country (a stored picture).
#include "ingamescreentest.h"

#include "game/definitions/gamesettings.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/icon.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/listbox.h"
#include "engine/session/chatmessage.h"
#include "game/interface/ingame/chat.h"
#include "game/interface/ingame/selection.h"
#include "game/render/flagobjects.h"
#include "game/state/messagehandler.h"

#include <algorithm>

using namespace ingametest;

namespace
{
void AddPlayers(const std::vector<std::pair<const char*, const char*>>& players)
{
    int32_t id = 2;
    for (const auto& [name, tag] : players)
        GetGameState()->AddPlayer({name, id++, GetCountryDatabase().FindTag(tag)});
}

std::vector<bool> CheckedShields(const CInGameChat& chat)
{
    std::vector<bool> checked;
    for (CFixedWindow* entry : chat.GetPlayerEntries())
        checked.push_back(entry->GetCheckbox("shield") != nullptr && entry->GetCheckbox("shield")->IsChecked());
    return checked;
}
} // namespace

TEST_F(InGameScreenTest, ChatEntriesAreLongForFourPlayersAndShortForFive)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    CInGameChat* chat = screen.GetChat();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->GetChatWindow(), nullptr);

    // A game of one machine has no chat.
    chat->OpenChat(screen.IsMultiplayer());
    EXPECT_FALSE(chat->IsChatOpen());

    screen.SetMultiplayer(true);
    AddPlayers({{"Cato", "EAS"}, {"Brutus", "NOR"}, {"Livia", "RED"}});
    chat->OpenChat(true);
    ASSERT_TRUE(chat->IsChatOpen());
    const std::vector<CFixedWindow*>& entries = chat->GetPlayerEntries();
    ASSERT_EQ(entries.size(), 4u);
    for (CFixedWindow* entry : entries)
        EXPECT_NE(entry->GetButton("name"), nullptr);
    EXPECT_EQ(entries[1]->GetPosition().x - entries[0]->GetPosition().x, 96);
    EXPECT_EQ(chat->GetChatWindow()->GetWindow("player_2"), entries[1]);

    AddPlayers({{"Marcus", "WES"}});
    chat->OpenChat(true);
    ASSERT_EQ(chat->GetPlayerEntries().size(), 5u);
    for (CFixedWindow* entry : chat->GetPlayerEntries())
        EXPECT_EQ(entry->GetButton("name"), nullptr);
    EXPECT_EQ(chat->GetPlayerEntries()[1]->GetPosition().x - chat->GetPlayerEntries()[0]->GetPosition().x, 40);

    // The presets live in the game's player entries: a reopened window shows them.
    chat->ChatSelectNone();
    EXPECT_EQ(CheckedShields(*chat), std::vector<bool>(5, true));
    chat->CloseChat();
    chat->OpenChat(true);
    EXPECT_EQ(CheckedShields(*chat), std::vector<bool>(5, true));
    for (const CPlayerEntry& player : GetGameState()->GetPlayers())
        EXPECT_FALSE(player.chatRecipient) << player.name;
    chat->ChatSelectAll();
    EXPECT_EQ(CheckedShields(*chat), std::vector<bool>(5, false));
    chat->CloseChat();
}

TEST_F(InGameScreenTest, ChatLinesComeBackThroughTheSessionAndExpireRowByRow)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    std::vector<std::vector<std::string>> shown;
    std::vector<size_t> rows;
    screen.beforeFrame = [&](int32_t frame) {
        CInGameChat& chat = *screen.GetChat();
        if (frame == 0) {
            chat.SendChatLine("   ");
            chat.SendChatLine("  Ave  ");
            // Nobody sees his line before the session has ordered it.
            EXPECT_TRUE(chat.GetShownLines().empty());
            return;
        }
        if (frame == 1) {
            shown.push_back(chat.GetShownLines());
            // The line is also a game message, in the message log, on a row
            // of its own.
            const std::string logged =
                GetGameState()->GetDate().ToLongText(false, GetSettings().GetTextFormat()) + " Tester(Aldmoor): Ave";
            const std::vector<std::string> rows = screen.GetMessageLog()->GetRowTexts();
            ASSERT_GE(rows.size(), 1u);
            EXPECT_EQ(rows.back(), logged);
            // A private line shows only to its sender and recipients.
            chat.GetBuffer().AddMessage(CCountryChatMessage("psst", "Cato", false, {"Brutus"}, 2, "Eastfold"));
            chat.GetBuffer().AddMessage(CCountryChatMessage("psst", "Cato", false, {"Tester"}, 2, "Eastfold"));
            shown.push_back(chat.GetShownLines());
            // Eleven rows: the oldest goes in the next frame.
            for (int i = 0; i < 9; ++i)
                chat.GetBuffer().AddMessage(CCountryChatMessage(std::to_string(i), "Cato", true, {}, 2, "Eastfold"));
            return;
        }
        rows.push_back(chat.GetChatList()->GetRows().size());
        // Idle rows go one by one, each once eleven seconds have passed
        // since the previous change.
        if (frame == 3 || frame == 4)
            m_now += 11.0;
    };
    RunFrames(6);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::vector<std::string>{"Tester(Aldmoor): Ave"});
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Tester(Aldmoor): Ave", "Cato(Eastfold)*: psst"}));
    // Frames 2 to 5: 10 once the eleventh has gone, 10 while not idle, then
    // 9 and 8.
    EXPECT_EQ(rows, (std::vector<size_t>{10, 10, 9, 8}));
}

TEST_F(InGameScreenTest, EachChatRowShowsItsSendersShield)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    const CCountryTag eastfold = GetCountryDatabase().FindTag("EAS");
    screen.beforeFrame = [&](int32_t frame) {
        if (frame != 1)
            return;
        CChatBuffer& buffer = screen.GetChat()->GetBuffer();
        buffer.AddMessage(CCountryChatMessage("Ave", "Cato", true, {}, eastfold.GetIndex(), "Eastfold"));
        buffer.AddMessage(CCountryChatMessage("Salve", "Tester", true, {}, PlayerTag().GetIndex(), "Aldmoor"));
    };
    RunFrames(3);
    const std::vector<CListEntry*>& rows = screen.GetChat()->GetChatList()->GetRows();
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> shown;
    for (CListEntry* row : rows) {
        CIcon* shield = row->GetWindow()->GetIcon("shield");
        ASSERT_NE(shield, nullptr);
        auto* visual = dynamic_cast<CMaskedShield*>(shield->GetVisual());
        ASSERT_NE(visual, nullptr) << "the row's shield is a country's shield";
        shown.push_back(visual->GetCountry().GetLetters());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"EAS", "ALD"}));

    // The rows over a black screen: each shield shows its country's flag.
    CGraphics& graphics = *m_application->GetGraphics();
    const auto [width, height] = graphics.GetResolution();
    ASSERT_EQ(width, 1024);
    const std::vector<uint32_t> pixels = ReadInterfaceOverBlack(true);
    const CPoint at = rows[0]->GetWindow()->GetIcon("shield")->GetScreenPosition();
    ASSERT_GE(at.x, 0);
    ASSERT_GE(at.y, 0);
    ExpectScreenshot(pixels, static_cast<uint32_t>(width),
                     {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y), 120, 40}, "chat_rows_shields", 8, 20);
}

// Resting on a player's shield names him and his country, over the shield;
// the shield keeps that place on the screen.
TEST_F(InGameScreenTest, APlayersShieldNamesHimAndHisCountry)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    screen.SetMultiplayer(true);
    AddPlayers({{"Cato", "EAS"}, {"Brutus", "NOR"}});
    CInGameChat* chat = screen.GetChat();
    chat->OpenChat(true);
    const std::vector<SChatPlayer> players = screen.GetChatPlayers();
    ASSERT_EQ(players.size(), 3u);
    ASSERT_EQ(chat->GetPlayerEntries().size(), players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        CCheckbox& shield = *chat->GetPlayerEntries()[i]->GetCheckbox("shield");
        const std::string country = GetCountryDatabase().GetTagAt(players[i].countryIndex).GetName();
        const CTooltipText tooltip = screen.GetTooltip(shield);
        EXPECT_EQ(tooltip.GetHeader(), players[i].name + " (" + country + ")");
        EXPECT_EQ(tooltip.GetFirstValue(), shield.GetScreenPosition().x);
        EXPECT_EQ(tooltip.GetSecondValue(), shield.GetScreenPosition().y - 40);
    }
    chat->CloseChat();
}

// The received lines float over the map and take no mouse: a press where
// the list stands, empty or holding a line, starts a press on the map.
TEST_F(InGameScreenTest, TheChatListLetsThePressThroughToTheMap)
{
    CTestInGameIdler& screen = Enter();
    CInGameChat* chat = screen.GetChat();
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->GetChatList(), nullptr);
    guitest::CFakeMouse mouse;
    screen.SetContext(&mouse, m_application->GetKeyboard());
    // The main window fills the screen from its corner.
    const CPoint corner = chat->GetChatList()->GetPosition();
    mouse.cursor = {corner.x + 40, corner.y + 8};
    for (const bool withLine : {false, true}) {
        SCOPED_TRACE(withLine ? "a line shown" : "empty");
        if (withLine) {
            chat->GetBuffer().AddMessage(CCountryChatMessage("Ave", "Cato", true, {}, 2, "Eastfold"));
            screen.Update();
            ASSERT_FALSE(chat->GetChatList()->GetRows().empty());
        }
        (void)screen.GetSelectionControl().Release();
        screen.GetInputEvents().PushBack(CGuiEvent(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT));
        screen.Update();
        EXPECT_TRUE(screen.GetSelectionControl().IsPressPending());
        (void)screen.GetSelectionControl().Release();
    }
    screen.SetContext(nullptr, nullptr);
}

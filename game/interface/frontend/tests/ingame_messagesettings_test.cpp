// The in-game screen's message settings on the sample world: posted messages
// routed by their types' flags, the menu's settings page with a row of four
// switches for every type, the settings window of one type, the custom file
// written when the page or the window closes, the reset, and the switches'
// tooltips.
#include "ingamescreentest.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/dialogwindow.h"
#include "engine/gui/icon.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/listbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "game/country/country.h"
#include "engine/script/tokensource.h"
#include "engine/script/scriptreader.h"
#include "game/character/charactermessage.h"
#include "game/interface/ingame/messagelog.h"
#include "game/interface/ingame/messagesettings.h"
#include "game/interface/messages/messagepopup.h"
#include "game/interface/messages/messagesettingwindow.h"
#include "game/state/messagehandler.h"


using namespace ingametest;

namespace
{
CMessage Message(const std::string& type, const std::string& text = "line")
{
    CTextVariables variables;
    variables.Add("TEXT", text);
    return CMessage(type, std::move(variables), CCountryTag(), CCountryTag(), 0, text);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Click(CButton* button)
{
    ASSERT_NE(button, nullptr);
    button->GetListeners().NotifyClick();
    button->GetListeners().NotifyClicked(button);
}

CMessageType& Type(const char* name)
{
    return *CMessageHandler::GetInstance().FindMessageType(name);
}
} // namespace

class InGameMessageSettingsTest : public InGameScreenTest
{
protected:
    CFixedWindow* Page() const { return m_screen->GetMenuWindow()->GetWindow("menu_message_settings"); }
    CFixedWindow* Panel() const { return m_screen->GetMenuWindow()->GetWindow("menu_panel"); }
    std::vector<CMessageSettingItem*> Rows() const
    {
        std::vector<CMessageSettingItem*> rows;
        for (CListEntry* row : m_screen->GetMessageSettingsList()->GetRows())
            rows.push_back(dynamic_cast<CMessageSettingItem*>(row));
        return rows;
    }
    CMessageSettingItem* RowOf(const char* name) const
    {
        for (CMessageSettingItem* row : Rows())
            if (row != nullptr && row->GetType().GetName() == name)
                return row;
        return nullptr;
    }
    std::filesystem::path CustomFile() const { return m_root / "interface" / "messagetypes_custom.txt"; }

    // One more frame of the entered screen (the main loop runs once per
    // test).
    void Frame() { m_screen->Update(); }
    // Posts the message and runs a frame, which shows it.
    void PostAndShow(const std::string& type, const std::string& text)
    {
        CMessageHandler::GetInstance().PostMessage(Message(type, text));
        Frame();
    }
    // The free texts of the messages logged from the row on, each once
    // (a long line runs on to the next rows), the game's own (of no text)
    // left out.
    std::vector<std::string> LoggedTexts(int32_t from) const
    {
        std::vector<std::string> texts;
        const std::vector<CListEntry*>& rows = m_screen->GetMessageLog()->GetList()->GetRows();
        const CMessage* last = nullptr;
        for (size_t i = static_cast<size_t>(from); i < rows.size(); ++i) {
            const auto* row = dynamic_cast<const CMessageLogEntry*>(rows[i]);
            if (row == nullptr || row->GetMessage().GetText().empty())
                continue;
            if (last == nullptr || last->GetText() != row->GetMessage().GetText() ||
                last->GetType() != row->GetMessage().GetType())
                texts.push_back(row->GetMessage().GetText());
            last = &row->GetMessage();
        }
        return texts;
    }
    bool LogEndsWith(const std::string& text) const
    {
        const std::vector<std::string> rows = m_screen->GetMessageLog()->GetRowTexts();
        return !rows.empty() && rows.back().ends_with(" " + text);
    }
};

// The flags decide what a posted message does: the log flag its rows, the
// pause flag a pause of a game of one machine; an unknown type is logged as
// the null type, with an error line.
TEST_F(InGameMessageSettingsTest, PostedMessagesGoWhereTheirTypesSay)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    ASSERT_NE(screen.GetMessageLog(), nullptr);
    ASSERT_GT(CMessageHandler::GetInstance().GetTypeCount(), 0);
    CMessageType& chat = Type("CHATMESSAGE");
    ASSERT_NE(&chat, &GetNullMessageType());
    // The game starts paused.
    screen.RequestPauseToggle();
    ASSERT_FALSE(screen.IsPaused());
    // The first month's messages came before.
    const int32_t before = screen.GetMessageLog()->GetRowCount();

    PostAndShow("CHATMESSAGE", "logged");
    EXPECT_TRUE(LogEndsWith("logged"));
    EXPECT_TRUE(m_log->Contains(LOG_GAME, "logged"));

    chat.SetLog(false);
    PostAndShow("CHATMESSAGE", "not logged");
    EXPECT_TRUE(LogEndsWith("logged"));
    // Still written to the game's log.
    EXPECT_TRUE(m_log->Contains(LOG_GAME, "not logged"));
    EXPECT_FALSE(screen.IsPaused());

    chat.SetPausePopup(true);
    PostAndShow("CHATMESSAGE", "pauses");
    Frame();
    EXPECT_TRUE(screen.IsPaused());
    EXPECT_TRUE(LogEndsWith("logged"));

    PostAndShow("NO_SUCH_TYPE", "unknown");
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "Failed to find message type: NO_SUCH_TYPE"));
    EXPECT_EQ(LoggedTexts(before), (std::vector<std::string>{"logged", "unknown"}));
}

// A type that pops up opens a popup of the message's texts (a pausing one
// too, without the popup flag); a pausing one pauses only a running game,
// once; CenterOK closes it and the next frame deletes it.
TEST_F(InGameMessageSettingsTest, APoppingTypeOpensAPopupThatPausesARunningGameOnce)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    screen.RequestPauseToggle();
    Frame();
    ASSERT_FALSE(screen.IsPaused());
    CMessageType& chat = Type("CHATMESSAGE");
    chat.SetPausePopup(true);
    ASSERT_FALSE(chat.IsPopup());
    const size_t before = screen.GetPopupCount();

    CMessageHandler::GetInstance().PostMessage(Message("CHATMESSAGE", "pops"));
    CMessageHandler::GetInstance().PostMessage(Message("CHATMESSAGE", "pops again"));
    Frame();
    ASSERT_EQ(screen.GetPopupCount(), before + 2);
    auto* first = dynamic_cast<CMessagePopup*>(screen.GetPopups()[before].get());
    auto* second = dynamic_cast<CMessagePopup*>(screen.GetPopups()[before + 1].get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->GetWindow(), nullptr);
    // Each stands one step (10 pixels) further right and down.
    EXPECT_EQ(second->GetPosition().x - first->GetPosition().x, CMessagePopup::CASCADE_PIXELS);
    EXPECT_EQ(second->GetPosition().y - first->GetPosition().y, CMessagePopup::CASCADE_PIXELS);
    // Every text starts white.
    EXPECT_EQ(first->GetWindow()->GetTextBox("Header")->GetText().rfind("\xA7W", 0), 0u);
    // The first line starts below the shields, the header between them (in
    // the popup, from its corner).
    const auto* dialog = dynamic_cast<const CTq3DialogWindow*>(first->GetWindow());
    ASSERT_NE(dialog, nullptr);
    const CTextBox* header = dialog->GetTextBox("Header");
    const CTextBox* line = dialog->GetTextBox("Line1");
    for (const char* name : {"LeftShield", "RightShield"}) {
        SCOPED_TRACE(name);
        const CIcon* shield = dialog->GetShield(name);
        ASSERT_NE(shield, nullptr);
        ASSERT_NE(shield->GetVisual(), nullptr);
        const SObjectSize extent = shield->GetVisual()->GetSize();
        ASSERT_GT(extent.height, 0);
        // The right shield counts from the popup's right edge.
        CPoint corner = shield->GetPosition();
        if (corner.x < 0)
            corner.x += dialog->GetSize().x;
        // The drawn size, the icon's scale in it.
        const int32_t right = corner.x + extent.width;
        const int32_t bottom = corner.y + extent.height;
        EXPECT_GE(line->GetPosition().y, bottom);
        const bool beside = header->GetPosition().x >= right || header->GetPosition().x + header->GetSize().x <= corner.x;
        EXPECT_TRUE(beside);
    }
    EXPECT_FALSE(first->GetWindow()->GetButton("AgreeButton")->IsShown());
    EXPECT_FALSE(first->GetWindow()->GetButton("DeclineButton")->IsShown());
    CButton* ok = first->GetWindow()->GetButton("CenterOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->IsShown());
    // Two pausing messages of one frame pause the running game once: the
    // second sees the first's pause still on its way.
    Frame();
    EXPECT_TRUE(screen.IsPaused());

    Click(ok);
    EXPECT_FALSE(first->IsOpen());
    Frame();
    EXPECT_EQ(screen.GetPopupCount(), before + 1);

    // Paused, a pausing message only pops up.
    CMessageHandler::GetInstance().PostMessage(Message("CHATMESSAGE", "paused"));
    Frame();
    EXPECT_EQ(screen.GetPopupCount(), before + 2);
    EXPECT_TRUE(screen.IsPaused());
}

// A type of two answers: "AgreeButton" only closes, "DeclineButton" answers
// the message once and closes; without an answer both only close.
TEST_F(InGameMessageSettingsTest, AnOptionTypesDeclineAnswersOnceAndAgreeOnlyCloses)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    static int answers = 0;
    answers = 0;
    std::ofstream(m_root / "asking.txt") << "ASKING = { option = yes popup = yes }\n";
    CScriptReader reader(std::make_unique<CTextTokenSource>("asking.txt"), "UNNAMED_SESSION");
    CMessageHandler::GetInstance().ReadMessageTypes(reader);
    const CMessageType& asking = Type("ASKING");
    ASSERT_TRUE(asking.HasOption());
    CMessage message = Message("ASKING");
    message.SetAnswer(7, [](int32_t owner, const CMessage&) { answers += owner == 7 ? 1 : 100; });

    CMessagePopup declined(screen, message, asking, 0);
    ASSERT_NE(declined.GetWindow(), nullptr);
    EXPECT_FALSE(declined.GetWindow()->GetButton("CenterOK")->IsShown());
    Click(declined.GetWindow()->GetButton("DeclineButton"));
    Click(declined.GetWindow()->GetButton("DeclineButton"));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(declined.IsOpen());

    CMessagePopup agreed(screen, message, asking, 0);
    Click(agreed.GetWindow()->GetButton("AgreeButton"));
    EXPECT_FALSE(agreed.IsOpen());
    EXPECT_EQ(answers, 1);

    CMessagePopup unanswered(screen, Message("ASKING"), asking, 0);
    Click(unanswered.GetWindow()->GetButton("DeclineButton"));
    EXPECT_FALSE(unanswered.IsOpen());
    EXPECT_EQ(answers, 1);
}

// A message's place: its province; else the first country's capital when
// that tag is valid (none when that country has none, whatever the second
// has); else the second's. A type shown on the map floats its text there
// and is logged all the same without a place.
TEST_F(InGameMessageSettingsTest, AMessagesPlaceAndItsMapText)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    const CCountryTag player = screen.GetPlayerTag();
    ASSERT_TRUE(player.IsValid());
    CCountry* country = player.GetCountry();
    ASSERT_NE(country, nullptr);
    const int32_t capital = country->GetCapital();
    ASSERT_GT(capital, 0);
    const CCountryTag none;
    const CCountryTag noCountry("XXX", 0);
    struct SCase
    {
        const char* name;
        CCountryTag first;
        CCountryTag second;
        int32_t province;
        int32_t place;
    };
    for (const SCase& c : {SCase{"its province", player, player, 3, 3}, SCase{"the first's capital", player, none, 0, capital},
                           SCase{"the second's capital", noCountry, player, 0, capital},
                           SCase{"no tag and no province", none, none, 0, 0}}) {
        const CMessage message("CHATMESSAGE", CTextVariables(), c.first, c.second, c.province, "");
        EXPECT_EQ(FindMessagePlace(message), c.place) << c.name;
    }

    CMessageType& chat = Type("CHATMESSAGE");
    chat.SetOnMap(true);
    const int32_t rows = screen.GetMessageLog()->GetRowCount();
    CMessageHandler::GetInstance().PostMessage(CMessage("CHATMESSAGE", CTextVariables(), none, none, 0, "placeless"));
    Frame();
    EXPECT_EQ(LoggedTexts(rows), (std::vector<std::string>{"placeless"}));
}

// The page lists every type in the handler's order with its label and its
// flags (a checked switch is off); a switch changes its flag at once, and
// closing the page writes the custom file and returns to the main panel.
TEST_F(InGameMessageSettingsTest, ThePageTogglesAFlagAndWritesItOnClose)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    ASSERT_NE(Page(), nullptr);
    Type("TECH").SetPopup(true);

    screen.OpenMenu();
    Click(Panel()->GetButton("menu_message_button"));
    EXPECT_TRUE(Page()->IsShown());
    EXPECT_FALSE(Panel()->IsShown());
    const std::vector<CMessageType*> types = CMessageHandler::GetInstance().GetMessageTypes();
    const std::vector<CMessageSettingItem*> rows = Rows();
    ASSERT_EQ(rows.size(), types.size());
    // Every type of the data has its label.
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(rows[i], nullptr);
        EXPECT_EQ(&rows[i]->GetType(), types[i]);
        const std::string label = rows[i]->GetWindow()->GetTextBox("text")->GetText();
        EXPECT_FALSE(label.empty() || label.ends_with("_SETUP")) << types[i]->GetName() << ": " << label;
    }
    CMessageSettingItem* tech = RowOf("TECH");
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(tech->GetWindow()->GetTextBox("text")->GetText(), "An advance in technology");
    EXPECT_FALSE(tech->GetSwitch("messageicon_log")->IsChecked());
    EXPECT_FALSE(tech->GetSwitch("messageicon_dialog")->IsChecked());
    EXPECT_TRUE(tech->GetSwitch("messageicon_map")->IsChecked());
    EXPECT_TRUE(tech->GetSwitch("messageicon_pause")->IsChecked());

    // Checking the log switch turns the log off at once.
    CMessageSettingItem* chat = RowOf("CHATMESSAGE");
    ASSERT_NE(chat, nullptr);
    chat->GetSwitch("messageicon_log")->CheckAndNotify();
    chat->GetSwitch("messageicon_pause")->UncheckAndNotify();
    EXPECT_FALSE(Type("CHATMESSAGE").IsLog());
    EXPECT_TRUE(Type("CHATMESSAGE").IsPausePopup());
    EXPECT_FALSE(std::filesystem::exists(CustomFile()));
    chat->GetSwitch("messageicon_pause")->CheckAndNotify();

    Click(Page()->GetButton("close"));
    EXPECT_FALSE(Page()->IsShown());
    EXPECT_TRUE(Panel()->IsShown());
    const std::string written = ReadFile(CustomFile());
    EXPECT_NE(written.find("CHATMESSAGE={\nlog=no\nonmap=no\npopup=no\n"), std::string::npos) << written;
    EXPECT_NE(written.find("TECH={\nlog=yes\nonmap=no\npopup=yes\n"), std::string::npos) << written;

    // A chat line no longer reaches the log; the reopened page shows the
    // switch checked still.
    const int32_t logged = screen.GetMessageLog()->GetRowCount();
    PostAndShow("CHATMESSAGE", "quiet");
    EXPECT_EQ(screen.GetMessageLog()->GetRowCount(), logged);
    screen.OpenMessageSettingsMenu();
    ASSERT_EQ(Rows().size(), types.size());
    EXPECT_TRUE(RowOf("CHATMESSAGE")->GetSwitch("messageicon_log")->IsChecked());

    // The next start reads the player's flags back.
    CMessageHandler::GetInstance().LoadMessageTypes();
    EXPECT_FALSE(Type("CHATMESSAGE").IsLog());
    EXPECT_TRUE(Type("TECH").IsPopup());
}

// A row's "message" button opens its type's settings window at the row, one
// at a time; OK stores the window's switches, writes the custom file and
// refreshes the page's rows; cancel changes nothing; either hands the window
// to the popups, which let it go once it is finished.
TEST_F(InGameMessageSettingsTest, TheTypeSettingsWindowStoresOnOkAndNotOnCancel)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    screen.OpenMessageSettingsMenu();
    CMessageSettingItem* omen = RowOf("OMEN");
    CMessageSettingItem* tech = RowOf("TECH");
    ASSERT_NE(omen, nullptr);
    ASSERT_NE(tech, nullptr);

    Click(omen->GetMessageButton());
    CMessageSettingWindow* first = screen.GetMessageTypeSettingWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->GetType(), &Type("OMEN"));
    Click(tech->GetMessageButton());
    CMessageSettingWindow* window = screen.GetMessageTypeSettingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(&window->GetType(), &Type("TECH"));
    EXPECT_EQ(window->GetPosition(), tech->GetWindow()->GetScreenPosition());
    EXPECT_EQ(screen.GetPopupCount(), 0u);

    // Cancel: the flags stay; the custom file is written as they are.
    window->GetWindow()->GetCheckbox("popup_button")->Uncheck();
    Click(window->GetCancelButton());
    EXPECT_EQ(screen.GetMessageTypeSettingWindow(), nullptr);
    EXPECT_EQ(screen.GetPopupCount(), 1u);
    EXPECT_FALSE(Type("TECH").IsPopup());
    EXPECT_TRUE(std::filesystem::exists(CustomFile()));
    Frame();
    EXPECT_EQ(screen.GetPopupCount(), 0u);

    // OK: the unchecked popup box turns the popup on, and the page's row
    // shows it.
    Click(tech->GetMessageButton());
    window = screen.GetMessageTypeSettingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetWindow()->GetCheckbox("popup_button")->IsChecked());
    window->GetWindow()->GetCheckbox("popup_button")->Uncheck();
    window->GetWindow()->GetCheckbox("log_button")->Check();
    Click(window->GetOkButton());
    EXPECT_TRUE(Type("TECH").IsPopup());
    EXPECT_FALSE(Type("TECH").IsLog());
    EXPECT_FALSE(tech->GetSwitch("messageicon_dialog")->IsChecked());
    EXPECT_TRUE(tech->GetSwitch("messageicon_log")->IsChecked());
    EXPECT_NE(ReadFile(CustomFile()).find("TECH={\nlog=no\nonmap=no\npopup=yes\n"), std::string::npos);
    Frame();
    EXPECT_EQ(screen.GetPopupCount(), 0u);

    // A window still open when the page closes stays as a popup until its
    // player answers it.
    Click(omen->GetMessageButton());
    ASSERT_NE(screen.GetMessageTypeSettingWindow(), nullptr);
    screen.CloseMessageSettings();
    EXPECT_EQ(screen.GetMessageTypeSettingWindow(), nullptr);
    Frame();
    ASSERT_EQ(screen.GetPopupCount(), 1u);
    auto* open = dynamic_cast<CMessageSettingWindow*>(screen.GetPopups()[0].get());
    ASSERT_NE(open, nullptr);
    Click(open->GetOkButton());
    Frame();
    EXPECT_EQ(screen.GetPopupCount(), 0u);
}

// "reset" deletes the custom file and tells of the restart; the running
// game keeps its flags. Without a custom file the notice comes all the same.
TEST_F(InGameMessageSettingsTest, ResetDeletesTheCustomFileAndKeepsTheFlags)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    screen.OpenMessageSettingsMenu();
    RowOf("TECH")->GetSwitch("messageicon_map")->UncheckAndNotify();
    screen.CloseMessageSettings();
    ASSERT_TRUE(std::filesystem::exists(CustomFile()));

    screen.OpenMessageSettingsMenu();
    Click(Page()->GetButton("reset"));
    EXPECT_FALSE(std::filesystem::exists(CustomFile()));
    EXPECT_TRUE(Type("TECH").IsOnMap());
    EXPECT_FALSE(RowOf("TECH")->GetSwitch("messageicon_map")->IsChecked());
    ASSERT_EQ(screen.GetPopupCount(), 1u);
    auto* notice = dynamic_cast<CPopupDialog*>(screen.GetPopups()[0].get());
    ASSERT_NE(notice, nullptr);

    screen.ResetMessageSettings();
    EXPECT_EQ(screen.GetPopupCount(), 2u);
    EXPECT_FALSE(m_log->Contains(LOG_ERROR, "messagetypes_custom"));
}

// A right click on a log row opens its type's window 150 pixels above the
// mouse, moved in from the right and bottom edges; a custom file that
// cannot be written keeps the flags for this run with an error line.
TEST_F(InGameMessageSettingsTest, ALogRowsRightClickOpensItsTypeInsideTheScreen)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    const auto [width, height] = m_application->GetGuiManager()->GetResolution();
    const struct
    {
        CPoint mouse;
        // Where the window's corner goes; in the far corner, the screen's
        // size less the window's.
        CPoint expected;
        bool farCorner;
    } cases[] = {
        {{100, 400}, {100, 250}, false},
        {{width - 5, height - 5}, {}, true},
        // Near the top it starts above the screen.
        {{50, 20}, {50, -130}, false},
    };
    for (const auto& c : cases) {
        CMessageSettingWindow* window = screen.OpenMessageSettingWindowAt(Type("STABDROP"), c.mouse);
        ASSERT_NE(window, nullptr);
        const CPoint size = window->GetSize();
        ASSERT_GT(size.x, 0);
        const CPoint expected = c.farCorner ? CPoint{width - size.x, height - size.y} : c.expected;
        EXPECT_EQ(window->GetPosition(), expected) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(&window->GetType(), &Type("STABDROP"));
    }
    EXPECT_EQ(screen.GetPopupCount(), 3u);

    // The log's right click reaches the screen for a row, not for another
    // element.
    screen.AddMessageLogEntry(Message("STABDROP"));
    CButton* button = screen.GetMessageLog()->GetList()->GetRows().back()->GetWindow()->GetButton("messagelogbutton");
    ASSERT_NE(button, nullptr);
    button->GetListeners().NotifyRightClicked(button);
    EXPECT_EQ(screen.GetPopupCount(), 4u);
    screen.OnMessageLogRightClick(Page());
    EXPECT_EQ(screen.GetPopupCount(), 4u);
    // So does a message popup's settings button.
    const CMessagePopup popup(screen, Message("STABDROP"), Type("STABDROP"), 0);
    popup.OpenSettings();
    ASSERT_EQ(screen.GetPopupCount(), 5u);
    auto* fromPopup = dynamic_cast<CMessageSettingWindow*>(screen.GetPopups().back().get());
    ASSERT_NE(fromPopup, nullptr);
    EXPECT_EQ(&fromPopup->GetType(), &Type("STABDROP"));

    // A folder that refuses the file: the window's OK keeps the flag.
    auto* last = dynamic_cast<CMessageSettingWindow*>(screen.GetPopups().back().get());
    ASSERT_NE(last, nullptr);
    std::filesystem::remove_all(m_root / "interface" / "messagetypes_custom.txt");
    std::filesystem::create_directory(m_root / "interface" / "messagetypes_custom.txt");
    last->GetWindow()->GetCheckbox("log_button")->Check();
    Click(last->GetOkButton());
    EXPECT_FALSE(Type("STABDROP").IsLog());
    EXPECT_TRUE(m_log->Contains(LOG_ERROR, "The message settings were not saved"));
}

// The tooltip of a row's log, popup and map switch tells whether the type
// uses that way; the pause switch and other elements have none.
TEST_F(InGameMessageSettingsTest, TheSwitchesTooltipsTellTheirFlags)
{
    PrepareGame();
    CTestInGameIdler& screen = InstallScreen();
    RunFrames(1);
    Type("TECH").SetOnMap(true);
    Type("TECH").SetPopup(false);
    screen.OpenMessageSettingsMenu();
    CMessageSettingItem* tech = RowOf("TECH");
    ASSERT_NE(tech, nullptr);
    const struct
    {
        const char* element;
        const char* text;
    } cases[] = {
        {"messageicon_log", "Shown in the message log: yes"},
        {"messageicon_dialog", "Shown as a popup: no"},
        {"messageicon_map", "Shown on the map: yes"},
        {"messageicon_pause", ""},
    };
    for (const auto& c : cases) {
        const CTooltipText tooltip = screen.BuildMessageSettingTooltip(*tech->GetSwitch(c.element));
        EXPECT_EQ(tooltip.GetHeader() + tooltip.GetBody(), c.text) << c.element;
    }
    EXPECT_TRUE(tech->IsSettingIcon(*tech->GetSwitch("messageicon_map")));
    EXPECT_FALSE(tech->IsSettingIcon(*tech->GetSwitch("messageicon_pause")));
    EXPECT_EQ(screen.BuildMessageSettingTooltip(*tech->GetMessageButton()).GetHeader(), "");
    // The screen's tooltip builder finds them by the rows' source name, and
    // its answer stands even when empty.
    for (const auto& c : cases) {
        EXPECT_EQ(tech->GetSwitch(c.element)->GetName(), "message_setting_item") << c.element;
        const CTooltipText tooltip = screen.GetTooltip(*tech->GetSwitch(c.element));
        EXPECT_EQ(tooltip.GetHeader() + tooltip.GetBody(), c.text) << c.element;
    }
    EXPECT_EQ(tech->GetMessageButton()->GetName(), "message_setting_item");
}

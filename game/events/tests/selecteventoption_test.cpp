// The event-option command: which commands are valid, what the host accepts
// from whom, the message its execution posts, and that a command read back
// from its block runs the same option with the same draws.
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/session/commandauthority.h"
#include "game/character/characterhistory.h"
#include "game/character/family.h"
#include "game/events/tests/eventsupport.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/script/eventtext.h"
#include "game/script/tests/effectsupport.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace
{
using effecttest::EffectWorldTest;
using eventtest::ReadEvent;

class SelectEventOptionTest : public EffectWorldTest
{
protected:
    static int32_t Treasury(const char* letters) { return Country(letters).GetTreasury().GetThousandths(); }
    // The country's ruler: its monarch, or else its first living character
    // made monarch.
    static CCharacter& Ruler(const char* letters)
    {
        CCountry& country = Country(letters);
        if (CCharacter* monarch = country.GetMonarch().Get<CCharacter>())
            return *monarch;
        for (CCharacter* character : CFamilyDatabase::GetInstance().GetLiving())
            if (character->GetCountryTag() == Tag(letters)) {
                country.SetMonarch(*character);
                return *character;
            }
        throw std::logic_error(std::string("nobody lives in ") + letters);
    }
};

// Valid: an event's id (type 40) and one of its options; option 0 of an
// event without options (it runs nothing); a dead character's event is not.
TEST_F(SelectEventOptionTest, OnlyAnEventsOwnOptionsAreValid)
{
    const CEvent& harvest = *FindEvent(6001); // two options
    const CEvent& festival = *FindEvent(6004); // none
    const CScope scope = ScopeOf("ALD");
    // Both fired in the scope and wait for a choice.
    GetEventManager().AwaitChoice(harvest, scope);
    GetEventManager().AwaitChoice(festival, scope);
    struct SCase
    {
        const CEvent* event;
        int32_t option;
        bool valid;
    };
    for (const SCase& c : {SCase{&harvest, -1, false}, SCase{&harvest, 0, true}, SCase{&harvest, 1, true},
                           SCase{&harvest, 2, false}, SCase{&festival, 0, true}, SCase{&festival, 1, false},
                           SCase{&festival, -1, false}})
        EXPECT_EQ(CSelectEventOptionCommand(*c.event, scope, c.option).IsValid(), c.valid)
            << c.event->GetId().GetNumber() << " option " << c.option;

    // An id of another kind with an event's number names no event.
    CSelectEventOptionCommand command(harvest, scope, 0);
    scripttest::ReadText(command, "event = { id = 6001 type = 44 }");
    EXPECT_FALSE(command.IsValid());

    CCharacter& dead = MakeCharacter("ALD");
    dead.Die(GetToday());
    EXPECT_FALSE(CSelectEventOptionCommand(harvest, ScopeOf(nullptr, 0, &dead), 0).IsValid());
}

// An event without options runs nothing; an option runs in the carried
// scope, its generator started again from the seed.
// A choice is taken only for an event that fired in that scope, once: a
// hostile machine could name any event, for its own country, in any scope,
// as often as it liked.
TEST_F(SelectEventOptionTest, AChoiceIsTakenOnlyForAFiredEventOnce)
{
    const CEvent& harvest = *FindEvent(6001);
    CScope scope = ScopeOf("ALD");
    scope.SetSeed(77);
    EXPECT_FALSE(CSelectEventOptionCommand(harvest, scope, 0).IsValid());
    GetEventManager().AwaitChoice(harvest, scope);
    CScope otherSeed = scope;
    otherSeed.SetSeed(78);
    CScope otherCountry = ScopeOf("EAS");
    otherCountry.SetSeed(77);
    CScope withProvince = scope;
    withProvince.SetProvince(FindProvince(1));
    struct SCase
    {
        const char* what;
        const CEvent* event;
        const CScope* scope;
        bool valid;
    };
    const SCase cases[] = {
        {"the fired event in its scope", &harvest, &scope, true},
        {"another event", FindEvent(6005), &scope, false},
        {"another seed", &harvest, &otherSeed, false},
        {"another country", &harvest, &otherCountry, false},
        {"a province added", &harvest, &withProvince, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CSelectEventOptionCommand(*c.event, *c.scope, 0).IsValid(), c.valid) << c.what;
    // Read back from its block as a peer sends it, it is the same choice.
    CSelectEventOptionCommand received;
    scripttest::RoundTrip(CSelectEventOptionCommand(harvest, scope, 1), received, true);
    EXPECT_TRUE(received.IsValid());
    // Run once, the event waits no more; fired twice, it is chosen twice.
    CSelectEventOptionCommand(harvest, scope, 0).Execute();
    EXPECT_FALSE(received.IsValid());
    GetEventManager().AwaitChoice(harvest, scope);
    GetEventManager().AwaitChoice(harvest, scope);
    EXPECT_TRUE(received.IsValid());
    received.Execute();
    EXPECT_TRUE(received.IsValid());
    received.Execute();
    EXPECT_FALSE(received.IsValid());
    // A new or loaded game waits for nothing.
    GetEventManager().AwaitChoice(harvest, scope);
    GetEventManager().RestartChoices();
    EXPECT_FALSE(received.IsValid());
}

TEST_F(SelectEventOptionTest, ExecutingRunsTheChosenOptionOnce)
{
    const int32_t before = Treasury("ALD");
    CSelectEventOptionCommand(*FindEvent(6001), ScopeOf("ALD"), 0).Execute();
    EXPECT_EQ(Treasury("ALD") - before, 20000);
    CSelectEventOptionCommand(*FindEvent(6004), ScopeOf("ALD"), 0).Execute();
    EXPECT_EQ(Treasury("ALD") - before, 20000);
}

// The host takes a country's choice only from the machine that plays it, and
// its own (the computer's) for any country.
TEST_F(SelectEventOptionTest, TheHostRefusesAChoiceForACountryTheSenderDoesNotPlay)
{
    class CDirectory final : public CPlayerDirectory
    {
    public:
        std::string GetPlayerName(int32_t machineId) const override { return machineId == 2 ? "Livia" : ""; }
        bool PlaysCountry(int32_t machineId, const std::string& tag) const override
        {
            return machineId == 2 && tag == "ALD";
        }
    } directory;
    SetPlayerDirectory(&directory);
    struct SCase
    {
        const char* country;
        int32_t sender;
        bool accepted;
    };
    for (const SCase& c : {SCase{"ALD", 2, true}, SCase{"EAS", 2, false}, SCase{"ALD", 3, false},
                           SCase{"EAS", kHostMachineId, true}}) {
        std::unique_ptr<CCommand> command =
            std::make_unique<CSelectEventOptionCommand>(*FindEvent(6001), ScopeOf(c.country), 0);
        EXPECT_EQ(AuthoriseCommand(command, c.sender), c.accepted) << c.country << " from " << c.sender;
    }
    // A province event is the owner's, a character event his country's.
    CSelectEventOptionCommand province(*FindEvent(6002),
                                       ScopeOf(nullptr, Country("ALD").GetOwnedProvinces().GetHead()->GetValue()), 0);
    EXPECT_EQ(province.GetActingCountry(), "ALD");
    CSelectEventOptionCommand character(*FindEvent(6003), ScopeOf(nullptr, 0, &Ruler("EAS")), 0);
    EXPECT_EQ(character.GetActingCountry(), "EAS");
    SetPlayerDirectory(nullptr);
}

// The message of the execution, by whose event it is.
TEST_F(SelectEventOptionTest, TheMessageTypeFollowsWhoseEventItIs)
{
    GetGameState()->AddPlayer({"Livia", 1, CCountryTag()});
    ASSERT_TRUE(GetGameState()->SetPlayerCountry(1, Tag("ALD"), true));
    CCharacter& courtier = MakeCharacter("ALD");
    const auto single = ReadEvent("title = T desc = D option = { name = A }");
    const auto singleMajor = ReadEvent("title = T desc = D major = yes option = { name = A }");
    const auto choice = ReadEvent("title = T desc = D option = { name = A } option = { name = B }");
    const auto choiceMajor = ReadEvent("title = T desc = D major = yes option = { name = A } option = { name = B }");
    const auto majorCharacter = ReadEvent("title = T desc = D major_character = yes option = { name = A }");
    const int32_t player = Tag("ALD").GetIndex();
    struct SCase
    {
        const CEvent* event;
        CScope scope;
        const char* type;
    };
    const SCase cases[] = {
        {single.get(), ScopeOf("ALD"), "EVENTHAPPENUS"},
        {single.get(), ScopeOf(nullptr, 0, &Ruler("ALD")), "EVENTHAPPENUS"},
        {single.get(), ScopeOf(nullptr, 0, &courtier), "EVENTHAPPENUSTOO"},
        {majorCharacter.get(), ScopeOf(nullptr, 0, &courtier), "EVENTHAPPENUS"},
        {single.get(), ScopeOf("EAS"), "EVENTHAPPENOTHER"},
        {singleMajor.get(), ScopeOf("EAS"), "MAJOREVENTHAPPENOTHER"},
        {choice.get(), ScopeOf("EAS"), "EVENTHAPPENOTHEROPTION"},
        {choiceMajor.get(), ScopeOf("EAS"), "MAJOREVENTHAPPENOTHEROPTION"},
        {choice.get(), ScopeOf("REB"), ""}, // owns nothing
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CSelectEventOptionCommand::FindMessageType(*c.event, c.scope, player), c.type) << c.type;

    // Executed, the courtier's event names him.
    CMessageHandler::GetInstance().TakePosted();
    CSelectEventOptionCommand(*FindEvent(6003), ScopeOf(nullptr, 0, &courtier), 0).Execute();
    const auto posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "EVENTHAPPENUS"); // 6003 is major_character
    ASSERT_NE(posted[0].GetVariables().Find("COUNTRY"), nullptr);
}

// Written and read back, the command runs the same option with the same draws.
TEST_F(SelectEventOptionTest, ACommandReadFromItsBlockRunsTheSameOption)
{
    CScope scope = ScopeOf("ALD");
    scope.SetSeed(4242);
    CSelectEventOptionCommand sent(*FindEvent(6005), scope, 1);
    GetEventManager().AwaitChoice(*FindEvent(6005), scope);
    CSelectEventOptionCommand received;
    scripttest::RoundTrip(sent, received, true);
    EXPECT_EQ(received.GetOption(), 1);
    EXPECT_EQ(received.GetEvent().GetId(), FindEvent(6005)->GetId());
    EXPECT_EQ(received.GetScope().GetSeed(), 4242);
    ASSERT_TRUE(received.IsValid());
    const int32_t before = Treasury("ALD");
    sent.Execute();
    const int32_t once = Treasury("ALD") - before;
    received.Execute();
    EXPECT_EQ(Treasury("ALD") - before, 2 * once);
}
} // namespace

namespace
{
// The event lands in the history of the scope's character, with its option
// and scope, and is read back from his save as the same event.
TEST_F(SelectEventOptionTest, TheEventIsRecordedInTheCharactersHistory)
{
    CCharacter& courtier = MakeCharacter("ALD");
    const size_t before = courtier.GetHistory().GetChildCount();
    CEvent& event = *FindEvent(6003);
    CSelectEventOptionCommand(event, ScopeOf("ALD", 1, &courtier), 0).Execute();
    ASSERT_EQ(courtier.GetHistory().GetChildCount(), before + 1);
    const auto& block = courtier.GetHistory().GetChildren().back();
    EXPECT_EQ(block->GetDate(), GetToday());
    ASSERT_EQ(block->GetChildCount(), 1u);
    const auto* entry = dynamic_cast<const CCharacterHistoryEvent*>(block->GetChildren()[0].get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetEvent(), &event);
    EXPECT_EQ(entry->GetOption(), 0);
    EXPECT_EQ(entry->GetScope().GetRealCharacter(), &courtier);

    CCharacterHistory copy(&courtier);
    scripttest::ReadText(copy, scripttest::WriteText(*block));
    ASSERT_EQ(copy.GetChildCount(), 1u);
    const auto* read = dynamic_cast<const CCharacterHistoryEvent*>(copy.GetChildren()[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetEvent(), &event);
    EXPECT_EQ(read->GetTitle(), entry->GetTitle());

    // A country's event leaves the characters' histories alone.
    const size_t after = courtier.GetHistory().GetChildCount();
    CSelectEventOptionCommand(event, ScopeOf("ALD"), 0).Execute();
    EXPECT_EQ(courtier.GetHistory().GetChildCount(), after);
}

TEST_F(SelectEventOptionTest, AnEventEntryShowsItsTitleAndOption)
{
    modifiertest::InstallTexts("EVENTHISTORY_TITLE;$EVENT$: $OPTION$;\n");
    CCharacter& courtier = MakeCharacter("ALD");
    const auto event = ReadEvent("title = \"Stormy night\" desc = D option = { name = \"Stay in\" }");
    const CScope scope = ScopeOf(nullptr, 0, &courtier);
    struct SCase
    {
        int32_t option;
        const char* title;
    };
    for (const SCase& c : {SCase{0, "Stormy night: Stay in"}, SCase{1, "Stormy night: "}, SCase{-1, "Stormy night: "}}) {
        CCharacterHistoryEvent entry(&courtier);
        entry.Set(event.get(), c.option, scope);
        EXPECT_EQ(entry.GetTitle(), c.title) << c.option;
    }
    // Only an event's own id names an event.
    CCharacterHistory block(&courtier);
    scripttest::ReadText(block, "event = { id = { id = 6003 type = 44 } option = 1 }");
    ASSERT_EQ(block.GetChildCount(), 1u);
    EXPECT_EQ(block.GetChildren()[0]->GetTitle(), "");
    EXPECT_EQ(scripttest::WriteText(block), "");
}

// Without a character the entry goes to the scope's province, else to its
// country; a scope with neither records nothing. Each comes back from its
// history's save block as the same event, option and title.
TEST_F(SelectEventOptionTest, AProvinceOrCountryEventIsRecordedInItsHistory)
{
    modifiertest::InstallTexts("EVENTHISTORY_TITLE;$EVENT$: $OPTION$;\n");
    const CEvent& harvest = *FindEvent(6001);
    CProvince& province = Province(Country("ALD").GetOwnedProvinces().GetHead()->GetValue());
    CCountry& country = Country("EAS");
    const size_t provinceBefore = province.GetHistory().GetChildCount();
    const size_t countryBefore = country.GetHistory().GetChildCount();
    const size_t aldmoorBefore = Country("ALD").GetHistory().GetChildCount();

    CSelectEventOptionCommand(harvest, ScopeOf("ALD", province.GetId()), 1).Execute();
    CSelectEventOptionCommand(harvest, ScopeOf("EAS"), 0).Execute();
    CSelectEventOptionCommand(harvest, ScopeOf(nullptr), 0).Execute();
    // The province took its event, not the country named beside it.
    EXPECT_EQ(Country("ALD").GetHistory().GetChildCount(), aldmoorBefore);
    ASSERT_EQ(province.GetHistory().GetChildCount(), provinceBefore + 1);
    ASSERT_EQ(country.GetHistory().GetChildCount(), countryBefore + 1);

    const auto check = [&](const CHistoryEntry& history, auto* kind, int32_t option) -> std::string {
        using Entry = std::remove_pointer_t<decltype(kind)>;
        const CHistoryEntry& block = *history.GetChildren().back();
        EXPECT_EQ(block.GetDate(), GetToday());
        const auto* entry = block.GetChildCount() == 1 ? dynamic_cast<const Entry*>(block.GetChildren()[0].get())
                                                       : nullptr;
        if (entry == nullptr) {
            ADD_FAILURE() << "no event entry alone in the block";
            return {};
        }
        EXPECT_EQ(entry->GetRecord().GetEvent(), &harvest);
        EXPECT_EQ(entry->GetRecord().GetOption(), option);
        const std::string optionName =
            FormatEventText(entry->GetRecord().GetScope(), harvest.GetOptions()[static_cast<size_t>(option)]->GetName(),
                            CCountryTag());
        EXPECT_EQ(entry->GetTitle(),
                  FormatEventText(entry->GetRecord().GetScope(), harvest.GetTitle(), CCountryTag()) + ": " + optionName);
        CScope described = entry->GetRecord().GetScope();
        described.ResetRandom();
        EXPECT_EQ(entry->GetDescription(), harvest.GetOptionDescription(described, option));
        EXPECT_NE(entry->GetDescription(), "");
        // Applying or undoing it changes nothing, and it reads back whole.
        const std::string written = scripttest::WriteText(block);
        EXPECT_NE(written.find("event={"), std::string::npos) << written;
        return written;
    };
    const std::string provinceText = check(province.GetHistory(), static_cast<CProvinceHistoryEvent*>(nullptr), 1);
    const std::string countryText = check(country.GetHistory(), static_cast<CCountryHistoryEvent*>(nullptr), 0);

    CProvinceHistory provinceCopy(&province);
    scripttest::ReadText(provinceCopy, provinceText);
    ASSERT_EQ(provinceCopy.GetChildCount(), 1u);
    EXPECT_EQ(scripttest::WriteText(provinceCopy), provinceText);
    EXPECT_EQ(provinceCopy.GetChildren()[0]->GetTitle(), province.GetHistory().GetChildren().back()->GetChildren()[0]->GetTitle());
    CCountryHistory countryCopy(&country);
    scripttest::ReadText(countryCopy, countryText);
    ASSERT_EQ(countryCopy.GetChildCount(), 1u);
    EXPECT_EQ(scripttest::WriteText(countryCopy), countryText);
}

// An entry that names no event, or an id of another kind, writes nothing and
// has no title; an option the event lacks has an empty name and description.
TEST_F(SelectEventOptionTest, AProvinceOrCountryEventEntryWithoutItsEventShowsNothing)
{
    modifiertest::InstallTexts("EVENTHISTORY_TITLE;$EVENT$: $OPTION$;\n");
    CProvinceHistory province(&Province(1));
    scripttest::ReadText(province, "event = { event = { id = 6001 type = 44 } option = 0 }\n"
                                   "event = { option = 1 }\n");
    CCountryHistory country(&Country("ALD"));
    scripttest::ReadText(country, "event = { event = { id = 99999 type = 40 } }\n");
    for (const CHistoryEntry* history : {static_cast<const CHistoryEntry*>(&province), static_cast<const CHistoryEntry*>(&country)}) {
        for (const auto& entry : history->GetChildren()) {
            EXPECT_EQ(entry->GetTitle(), "");
            EXPECT_EQ(entry->GetDescription(), "");
        }
        EXPECT_EQ(scripttest::WriteText(*history), "");
    }
    EXPECT_EQ(province.GetChildCount(), 2u);
    EXPECT_EQ(country.GetChildCount(), 1u);

    const auto event = ReadEvent("title = \"Stormy night\" desc = D option = { name = \"Stay in\" }");
    CProvinceHistoryEvent entry(&Province(1));
    for (const int32_t option : {1, -1}) {
        entry.Set(event.get(), option, ScopeOf(nullptr, 1));
        EXPECT_EQ(entry.GetTitle(), "Stormy night: ") << option;
        EXPECT_EQ(entry.GetDescription(), "") << option;
    }
}
} // namespace

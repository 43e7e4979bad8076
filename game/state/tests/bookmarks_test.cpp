// The bookmarks on the sample world's countries and texts: what a file
// gives (texts localised, bad tags left out, a damaged bookmark ending the
// read), the sample file itself, and a bookmark's journey to another
// machine, alone and inside "selectbookmark".
#include "game/state/tests/worldsupport.h"

#include "engine/platform/bytebuffer.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/session/commandregistry.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/definitions/defines.h"
#include "game/state/bookmarkcommands.h"
#include "game/state/bookmarks.h"
#include "game/state/controlcommands.h"
#include "game/definitions/gamesettings.h"
#include "engine/script/maprenderingoptions.h"
#include "game/state/headlessgame.h"
#include "game/state/gameidler.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using statetest::WorldTest;

// Each test works on a freshly loaded sample world, because country tags and localised texts are
// looked up in it. The helpers turn script text into a list, and a list or the log into something
// that can be compared.
class BookmarksTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
    }
    void TearDown() override
    {
        // The list behind GetBookmarkList is global, so it is emptied here to keep one test's
        // bookmarks from the next.
        DestroyBookmarkList();
        WorldTest::TearDown();
    }

    // The bookmarks of the text, in the list given.
    static void Read(CBookmarkList& list, const std::string& text)
    {
        // The buffer is declared before the reader and so outlives it. It holds just the
        // characters of the text, without a closing zero, so an empty text gives an empty buffer.
        CByteBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
        std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
        ReadBookmarkFile(list, *reader);
    }
    static std::string Letters(const CBookmark& bookmark)
    {
        // A space follows each tag, the last one too, so ALD and EAS give "ALD EAS ". The order is
        // the bookmark's own, which lets the tests see a reordering.
        std::string letters;
        for (const CCountryTag& tag : bookmark.GetCountries())
            letters += tag.GetLetters() + " ";
        return letters;
    }
    int32_t Logged(const std::string& text) const
    {
        // Counts lines, not occurrences: a line holding the text twice adds 1. Lines of every
        // channel since the log was last cleared are looked at.
        int32_t count = 0;
        for (const auto& [channel, line] : m_log->lines)
            count += line.find(text) != std::string::npos;
        return count;
    }
};

TEST_F(BookmarksTest, WhatAFileGives)
{
    struct SCase
    {
        const char* text;
        // The bookmarks read: each its name, date and countries.
        std::vector<std::string> read;
        // The number of log lines expected to contain "Bad tag ", one for each tag left out.
        int32_t badTags;
        // True where the read ends early, which must be logged exactly once; otherwise that line
        // must not appear.
        bool failed;
    };
    const SCase cases[] = {
        {"", {}, 0, false},
        {"a = { name = \"BM_FOUNDING\" desc = \"BM_FOUNDING_DESC\" date = 480.6.2 country = ALD country = EAS }",
         {"The founding years|480.6.2|ALD EAS "},
         0,
         false},
        // Without a name or a date: empty texts, the date type's default.
        {"a = { country = NOR }", {"|" + CDate().ToString() + "|NOR "}, 0, false},
        // "XXX" and an unknown tag are left out; the bookmark stays.
        {"a = { name = \"BM_SUCCESSION\" country = XXX country = QQQ country = RED }",
         {"The new kings|" + CDate().ToString() + "|RED "},
         2,
         false},
        // A key a bookmark does not know, or a damaged block, ends the read:
        // the bookmarks before stay.
        {"a = { date = 474.1.1 } b = { date = 475.1.1 colour = red } c = { date = 476.1.1 }", {"|474.1.1|"}, 0, true},
        {"a = { date = 474.1.1 } b = { date = 475.1.1 = } c = { date = 476.1.1 }", {"|474.1.1|"}, 0, true},
        {"a = { date = 474.1.1 } b = 3", {"|474.1.1|"}, 0, true},
    };
    // One list serves all cases, so a read that added to it instead of replacing it would fail at
    // the first case, where an empty text has to leave no bookmarks.
    CBookmarkList list;
    // What the list held before is gone.
    list.PushBack(CBookmark());
    for (const SCase& c : cases) {
        // Without this the two bad tags of the "XXX" case would be counted again in the next case,
        // which expects none.
        m_log->lines.clear();
        Read(list, c.text);
        std::vector<std::string> read;
        for (const CBookmark& bookmark : list.GetBookmarks())
            read.push_back(bookmark.GetName() + "|" + bookmark.GetDate().ToString() + "|" + Letters(bookmark));
        EXPECT_EQ(read, c.read) << c.text;
        EXPECT_EQ(Logged("Bad tag "), c.badTags) << c.text;
        EXPECT_EQ(Logged("Failed to read bookmarkfile."), c.failed ? 1 : 0) << c.text;
    }
    // The message has to name the bookmark by its localised text, not by the key BM_SUCCESSION.
    m_log->lines.clear();
    Read(list, "a = { name = \"BM_SUCCESSION\" country = QQQ }");
    EXPECT_EQ(Logged("Bad tag QQQ in bookmark The new kings"), 1);
}

TEST_F(BookmarksTest, TheSampleFileStartsAtTheDefinesDate)
{
    LoadBookmarks();
    const CBookmarkList& list = GetBookmarkList();
    ASSERT_EQ(list.GetCount(), 3u);
    // This and the second bookmark are references into the global list, so they may be used only
    // until LoadBookmarks runs again below.
    const CBookmark& first = list.GetBookmarks()[0];
    EXPECT_EQ(first.GetDate(), GetDefines().GetStartDate());
    EXPECT_EQ(Letters(first), "ALD EAS NOR RED WES ");
    EXPECT_EQ(first.GetDescription(), "Five countries share the valley at the start of the game.");
    const CBookmark& second = list.GetBookmarks()[1];
    // Together with the next check this puts the second bookmark strictly between the defines'
    // start and end, as the first one equals the start.
    EXPECT_LT(first.GetDate().GetHours(), second.GetDate().GetHours());
    EXPECT_LT(second.GetDate().GetHours(), GetDefines().GetEndDate().GetHours());
    // The last lies before the defines' start, which the set-up takes instead.
    EXPECT_LT(list.GetBookmarks()[2].GetDate(), GetDefines().GetStartDate());
    EXPECT_EQ(Logged("Bad tag "), 0);

    // Without the file the list is empty.
    std::filesystem::remove("common/bookmarks.txt");
    // The three bookmarks loaded before must not survive a load that finds no file.
    LoadBookmarks();
    EXPECT_TRUE(GetBookmarkList().IsEmpty());
}

TEST_F(BookmarksTest, ABookmarkTravelsWithItsKeysAndIsLocalisedAgain)
{
    CBookmarkList list;
    // WES stands before ALD on purpose of the check below: the countries have to arrive in the
    // order written, not sorted by letters.
    Read(list, "a = { name = \"BM_FOUNDING\" desc = \"BM_FOUNDING_DESC\" date = 480.6.2 country = WES country = ALD }");
    ASSERT_EQ(list.GetCount(), 1u);
    const CBookmark& sent = list.GetBookmarks()[0];
    for (bool binary : {false, true}) {
        // A new bookmark for each form, so that the binary pass cannot succeed on values left by
        // the text pass.
        CBookmark received;
        scripttest::RoundTrip(sent, received, binary);
        // The receiver must end up with both the key and the text it stands for, since other code
        // asks for either.
        EXPECT_EQ(received.GetNameKey(), "BM_FOUNDING");
        EXPECT_EQ(received.GetDescriptionKey(), "BM_FOUNDING_DESC");
        EXPECT_EQ(received.GetName(), "The founding years");
        EXPECT_EQ(received.GetDescription(), sent.GetDescription());
        EXPECT_EQ(received.GetDate(), sent.GetDate());
        EXPECT_EQ(Letters(received), "WES ALD ");
    }
}
// A screen that keeps the bookmarks it is given.
class CBookmarkScreen final : public IGameIdler
{
public:
    // There is no session here; the tests execute the commands themselves.
    CSession* GetSession() override { return nullptr; }
    void AddInfoPopup(const std::string&, const std::string&, const std::string&) override {}
    void SelectBookmark(const CBookmark& bookmark) override { selected.push_back(bookmark.GetNameKey()); }
    void ClearBookmark() override { selected.push_back("cleared"); }
    // The date is read from the game state at the moment of the call, so the entry also shows that
    // the new date was already in place when the screen was told.
    void OnHistoricalDateSet() override { selected.push_back("date " + GetGameState()->GetDate().ToString()); }
    void OnRevertSave(bool clear) override { selected.push_back(clear ? "revert clear" : "revert"); }
    // One entry for each recorded call, in order, shared by all the callbacks; the tests compare
    // the whole list or its newest entry.
    std::vector<std::string> selected;
};

TEST_F(BookmarksTest, SelectBookmarkCarriesTheBookmarkToTheScreen)
{
    InstallBookmarkCommandTypes();
    RegisterAllCommands();
    CBookmarkList list;
    Read(list, "a = { name = \"BM_FOUNDING\" desc = \"BM_FOUNDING_DESC\" date = 480.6.2 country = WES country = ALD }");
    ASSERT_EQ(list.GetCount(), 1u);
    CBookmarkScreen screen;
    // The game state is handed the address of a local object, so the idler is set back to null
    // before the test ends and the screen goes.
    GetGameState()->SetIdler(&screen);
    for (bool binary : {false, true}) {
        const std::unique_ptr<CCommand> read =
            commandtest::RoundTrip(CSelectBookmarkCommand(list.GetBookmarks()[0]), binary);
        // A null result covers both a command that could not be read and one that came back as
        // another type.
        const auto* back = dynamic_cast<const CSelectBookmarkCommand*>(read.get());
        ASSERT_NE(back, nullptr) << binary;
        ASSERT_TRUE(back->IsValid());
        EXPECT_EQ(back->GetBookmark().GetName(), "The founding years");
        EXPECT_EQ(back->GetBookmark().GetDate().ToString(), "480.6.2");
        EXPECT_EQ(Letters(back->GetBookmark()), "WES ALD ");
        // Execution reaches the screen through the game state's idler, not through any argument.
        read->Execute();
        const std::unique_ptr<CCommand> cleared = commandtest::RoundTrip(CClearBookmarkCommand(), binary);
        ASSERT_NE(cleared, nullptr);
        cleared->Execute();
    }
    // Two passes, text and binary, each add the name key and then "cleared", which makes four
    // entries.
    EXPECT_EQ(screen.selected, (std::vector<std::string>{"BM_FOUNDING", "cleared", "BM_FOUNDING", "cleared"}));

    // A bookmark block with a key it does not know, or a bookmark of more
    // countries than there are: refused.
    const std::string unknown = "selectbookmark = { bookmark = { date = 480.6.2 colour = red } }";
    CByteBuffer buffer(std::vector<uint8_t>(unknown.begin(), unknown.end()));
    std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
    CCommandFactory factory;
    std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
    const auto* damaged = dynamic_cast<const CSelectBookmarkCommand*>(object.get());
    // Either outcome counts as a refusal: no command was made, or one was made that does not pass
    // IsValid.
    EXPECT_TRUE(damaged == nullptr || !damaged->IsValid());
    std::string many = "a = { date = 480.6.2";
    // With <= the loop adds one country more than the database holds: a count of 5 would give six
    // entries. They all name ALD, so repeated tags have to count towards the limit too.
    for (int32_t i = 0; i <= GetCountryDatabase().GetCount(); ++i)
        many += " country = ALD";
    Read(list, many + " }");
    // The read itself accepts the long list; it is the command's IsValid that has to turn it down.
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_FALSE(CSelectBookmarkCommand(list.GetBookmarks()[0]).IsValid());
    GetGameState()->SetIdler(nullptr);
    ClearCommandRegistry();
}

// The set-up's other commands on the wire and on execution: a date kept to
// the defines' limits where it executes (whatever the poster sent), the
// history run to it; the return to a new game with its flag; a difficulty
// only from 0 to 4.
TEST_F(BookmarksTest, TheSetUpsDateResetAndDifficultyCommands)
{
    InstallControlCommandTypes();
    RegisterAllCommands();
    const CDefines& defines = GetDefines();
    StartHeadlessGame(defines.GetStartDate(), 7);
    CBookmarkScreen screen;
    GetGameState()->SetIdler(&screen);
    // Mask and map mode start from 0 so that the values checked after the loop can only come from
    // what ran in between.
    GetSettings().GetMapRenderingOptions().SetMask(0);
    GetSettings().GetMapRenderingOptions().SetMapMode(0);
    // 8760 hours are 365 days, so this lies 40 such years and 45 days after the start, 351480
    // hours in all. The first case needs it to fall before the defines' end.
    const CDate inside = CDate::FromHours(defines.GetStartDate().GetHours() + 40 * 8760 + 24 * 45);
    struct SCase
    {
        CDate sent;
        CDate taken;
    };
    // The cases also move the game backwards: from the inside date to the start, and from the end
    // to the start again. The smallest 32-bit hour count checks that limiting a date copes with
    // the far edge of the range.
    const SCase cases[] = {
        {inside, inside},
        {CDate::FromHours(defines.GetStartDate().GetHours() - 24), defines.GetStartDate()},
        {CDate::FromHours(defines.GetEndDate().GetHours() + 8760), defines.GetEndDate()},
        {CDate::FromHours(std::numeric_limits<int32_t>::min()), defines.GetStartDate()},
        {defines.GetStartDate(), defines.GetStartDate()},
    };
    for (bool binary : {false, true})
        for (const SCase& c : cases) {
            const std::unique_ptr<CCommand> read =
                commandtest::RoundTrip(CSetHistoricalDateCommand(c.sent), binary);
            const auto* back = dynamic_cast<const CSetHistoricalDateCommand*>(read.get());
            ASSERT_NE(back, nullptr);
            // The date travels unchanged, even outside the limits; only execution brings it within
            // them. Hence the command also counts as valid for every case.
            EXPECT_EQ(back->GetDate(), c.sent);
            ASSERT_TRUE(read->IsValid());
            read->Execute();
            EXPECT_EQ(GetGameState()->GetDate(), c.taken) << c.sent.ToString();
            EXPECT_EQ(screen.selected.back(), "date " + c.taken.ToString());
        }
    auto& settings = GetSettings();
    EXPECT_EQ(settings.GetMapRenderingOptions().GetMask(), 0xFF9A);
    EXPECT_EQ(settings.GetMapRenderingOptions().GetMapMode(), 2);

    for (bool clear : {false, true}) {
        const std::unique_ptr<CCommand> read = commandtest::RoundTrip(CResetGameCommand(clear), false);
        ASSERT_NE(read, nullptr);
        read->Execute();
        EXPECT_EQ(screen.selected.back(), clear ? "revert clear" : "revert");
    }

    // -1 and 5 lie just outside the accepted range and 0 and 4 are its ends. Only valid commands
    // are executed, so a refused number never reaches the game state.
    for (int32_t difficulty : {-1, 0, 2, 4, 5, 1000}) {
        const std::unique_ptr<CCommand> read = commandtest::RoundTrip(CSetDifficultyCommand(difficulty), true);
        ASSERT_NE(read, nullptr);
        const bool valid = difficulty >= 0 && difficulty <= 4;
        EXPECT_EQ(read->IsValid(), valid) << difficulty;
        if (valid) {
            read->Execute();
            EXPECT_EQ(GetGameState()->GetDifficulty(), difficulty);
        }
    }
    GetGameState()->SetIdler(nullptr);
    ClearCommandRegistry();
}
} // namespace

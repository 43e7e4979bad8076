/*
 * Exercises the text database from raw table bytes to rendered text, and the gathering of table
 * files from a base and a mod folder. SplitTableRows cuts a table into rows, CreateTextDatabase
 * installs a database made from a table, and GetText or Show reads texts back;
 * ReadLocalisationTables supplies the bytes where files matter. The database and the system are
 * global, so the fixture installs a system before its tests and drops both afterwards. Much of the
 * checking goes through the captured log, where a build writes an opening and a closing entry
 * around its warnings.
 */
#include "engine/platform/localisation.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// BASE and MOD are built from FIXTURES during static initialisation, which runs in order of
// definition within a source file, so FIXTURES has to stay first.
const std::string FIXTURES = std::string(TARN_TEST_FIXTURES) + "/localisation";
const std::string BASE = FIXTURES + "/base";
const std::string MOD = FIXTURES + "/mod";

// Binary mode keeps line breaks and bytes above 0x7F as they are on disc, since the result is
// compared byte for byte with the joined tables. A file that cannot be opened gives an empty
// string.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes a view with its own length, so a table with a zero byte in the middle reaches the buffer
// whole.
CByteBuffer BufferOf(std::string_view text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    return buffer;
}

std::string TextOf(const CByteBuffer& buffer)
{
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// The log capture is a member, so it is in place before SetUp runs and lasts until after TearDown;
// messages from both fall within its life.
class LocalisationTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        SetSystem(std::make_unique<CWinSystem>()); // the folder listings
    }
    void TearDown() override
    {
        // Without this the next test would start with this one's texts. The tests that look a key
        // up before any build depend on finding no database installed.
        SetTextDatabase(nullptr);
        DeleteSystem();
        CTempFolderTest::TearDown();
    }

    // The text of a key in the installed database, rendered in `language`.
    static std::string Show(std::string_view key, int32_t language = LANGUAGE_ENGLISH)
    {
        return GetTextDatabase().GetTextForKey(key).GetString({language});
    }
    // Asks FindEntry and not GetText, because GetText adds a missing key to the database and so
    // would change what is being asked.
    static bool IsDefined(std::string_view key) { return GetTextDatabase().FindEntry(key) != nullptr; }

    void Build(std::string_view tables, int32_t language = LANGUAGE_ENGLISH)
    {
        CreateTextDatabase(BufferOf(tables), language);
    }

    // Opens (and closes) a file, so that it is the last opened one.
    void OpenFileNamed(const std::string& name)
    {
        // The file has to exist before it can be opened for reading; its content does not matter,
        // only its name.
        WriteBytes(name, "");
        CDiscFile file(At(name), false);
    }

    platformtest::CLogCapture m_log;
};

// ---- Languages --------------------------------------------------------------

TEST(Languages, NamesAndSettingsWords)
{
    EXPECT_EQ(GetLanguageName(LANGUAGE_NONE), "CODE");
    EXPECT_EQ(GetLanguageName(LANGUAGE_ENGLISH), "ENGLISH");
    EXPECT_EQ(GetLanguageName(LANGUAGE_PORTUGESE), "PORTUGESE");
    EXPECT_EQ(GetLanguageName(LANGUAGE_FINNISH), "FINNISH");
    // The valid numbers run from 0 to 13, so 14 and -1 lie just outside on either side and must
    // not index past the names.
    EXPECT_EQ(GetLanguageName(14), "");
    EXPECT_EQ(GetLanguageName(-1), "");

    // The position in this list plus one is the language number: "l_english" at index 0 is
    // language 1, "l_finnish" at index 12 is language 13. The loop checks the mapping in both
    // directions.
    const std::vector<std::string> words = {"l_english",   "l_french", "l_german",  "l_polish", "l_spanish",
                                            "l_italian",   "l_swedish", "l_czech",  "l_hungarian", "l_dutch",
                                            "l_portugese", "l_russian", "l_finnish"};
    for (int32_t language = 1; language <= LANGUAGE_COUNT; ++language)
    {
        EXPECT_EQ(GetLanguageKeyword(language), words[static_cast<size_t>(language - 1)]);
        EXPECT_EQ(FindLanguageByKeyword(words[static_cast<size_t>(language - 1)]), language);
    }
    EXPECT_EQ(GetLanguageKeyword(LANGUAGE_NONE), "");
    EXPECT_EQ(FindLanguageByKeyword(""), LANGUAGE_NONE);
    // Words are matched exactly: neither upper case nor another spelling is accepted. The settings
    // word is "l_portugese", so "l_portuguese" finds nothing.
    EXPECT_EQ(FindLanguageByKeyword("L_ENGLISH"), LANGUAGE_NONE);
    EXPECT_EQ(FindLanguageByKeyword("l_portuguese"), LANGUAGE_NONE);
}

// ---- Splitting the tables into rows -----------------------------------------

struct SSplitCase
{
    const char* m_name;
    std::string m_text;
    // Number of the column to take, counted from the key: 1 is the first cell after it, and 0
    // takes no cell.
    int32_t m_language;
    std::vector<std::pair<std::string, std::string>> m_rows;
};

class SplitTableRowsTest : public ::testing::TestWithParam<SSplitCase>
{
};

// Compares the complete list of rows, so a row too many or too few fails as well as a wrong cell.
TEST_P(SplitTableRowsTest, YieldsKeyAndColumn)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const STextRow& row : SplitTableRows(GetParam().m_text, GetParam().m_language))
        rows.emplace_back(row.m_key, row.m_text);
    EXPECT_EQ(rows, GetParam().m_rows);
}

// A cell ends at the next semicolon, even past a line break, while the next row starts after the
// first line break that follows the key. In "k;a;b;c\nx;y;z;w;\n" the third cell of k is therefore
// "c\nx", and x still begins its own row with the text "w". A row with too few cells gets an empty
// text and does not borrow from the next line. Words after the last semicolon are dropped, unless
// the table has no semicolon at all; then its first line becomes a key.
INSTANTIATE_TEST_SUITE_P(
    Tables, SplitTableRowsTest,
    ::testing::Values(
        SSplitCase{"ThirdColumn", "k;en;fr;de;\nj;1;2;3;\n", 3, {{"k", "de"}, {"j", "3"}}},
        SSplitCase{"ShortRowHasEmptyText", "k;en;\nnext;a;b;c;\n", 3, {{"k", ""}, {"next", "c"}}},
        SSplitCase{"LastRowWithoutLineBreak", "a;1;\nb;2;", 1, {{"a", "1"}, {"b", "2"}}},
        SSplitCase{"CellRunsIntoTheNextRow", "k;a;b;c\nx;y;z;w;\n", 3, {{"k", "c\nx"}, {"x", "w"}}},
        SSplitCase{"EmptyLineIsAnEmptyRow", "a;1;\n\nb;2;\n", 1, {{"a", "1"}, {"", ""}, {"b", "2"}}},
        SSplitCase{"LineWithoutSemicolonIsItsOwnKey", "a,1\nb,2\nc;3;\n", 1, {{"a,1", ""}, {"b,2", ""}, {"c", "3"}}},
        SSplitCase{"NoSemicolonKeyEndsAtItsLine", "a b\nc d", 1, {{"a b", ""}}},
        SSplitCase{"NothingAfterTheLastSemicolon", "a;1;\ntrailing words\n", 1, {{"a", "1"}}},
        SSplitCase{"NoSemicolonAtAll", "just words", 1, {{"just words", ""}}},
        SSplitCase{"NoCellAfterTheKey", "a;1;\nb;", 1, {{"a", "1"}, {"b", ""}}},
        SSplitCase{"LanguageZeroTakesNoColumn", "a;1;\nb;2;\n", 0, {{"a", ""}, {"b", ""}}},
        SSplitCase{"CarriageReturnsAreOrdinary", "a;1;\r\nb;2\r;\r\n", 1, {{"a", "1"}, {"b", "2\r"}}},
        SSplitCase{"ByteOrderMarkStaysInTheKey", "\xEF\xBB\xBF" "a;1;\n", 1, {{"\xEF\xBB\xBF" "a", "1"}}},
        SSplitCase{"EmptyText", "", 1, {}}),
    [](const auto& info) { return std::string(info.param.m_name); });

// ---- Building the database ---------------------------------------------------

TEST_F(LocalisationTest, BuildLogsItsFramesOnTheRightChannels)
{
    Build("a;1;2;3;\n", LANGUAGE_GERMAN);
    EXPECT_EQ(m_log.GetTexts(LOG_KERNEL_RELEASE), (std::vector<std::string>{"Create table\n", "Create text database\n"}));
    // A build without complaints writes exactly these two entries. Later tests count on it: they
    // expect 2 entries for a faultless table, or find the first warning at index 1.
    EXPECT_EQ(m_log.GetTexts(LOG_TEXT_WARNINGS),
              (std::vector<std::string>{"Text-log for language: GERMAN\n\n",
                                        "\n\n" + std::string(59, '*') + "\n\n\n"}));
}

TEST_F(LocalisationTest, TableTextEndsAtTheFirstZeroByte)
{
    // The explicit length of 15 carries the view past the zero byte. Built from the bare literal
    // it would end there, and the row for c would never reach the database.
    Build(std::string_view("a;1;\nb;2;\0c;3;\n", 15));
    EXPECT_EQ(Show("b"), "2");
    EXPECT_FALSE(IsDefined("c"));
}

TEST_F(LocalisationTest, ShortRowIsLoggedAsEmptyAndShowsItsKey)
{
    // German is column 3 and the middle row has only one cell, so its text is empty and the key is
    // shown instead. The rows around it must keep their own third cells.
    Build("a;A1;A2;A3;\nshort;x;\nc;C1;C2;C3;\n", LANGUAGE_GERMAN);
    EXPECT_EQ(Show("a", LANGUAGE_GERMAN), "A3");
    EXPECT_EQ(Show("short", LANGUAGE_GERMAN), "short");
    EXPECT_EQ(Show("c", LANGUAGE_GERMAN), "C3");
    const std::vector<std::string> warnings = m_log.GetTexts(LOG_TEXT_WARNINGS);
    // Opening entry, one warning, closing entry.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[1], "Empty key \"short\" found.\n");
}

TEST_F(LocalisationTest, CellEscapesAndVariantsAreTaken)
{
    // These bytes are what the table holds: "\\n" is a backslash and an n, not a line break. A
    // tilde separates variants, and 0xBD separates a variant's text from its attribute words,
    // which are joined by "|".
    Build("lines;one\\ntwo\\tthree;\n"
          "three;a~b~c;\n"
          "tilde;~;\n"
          "quoted;$x~y$~\x80p~q\x80~z;\n"
          "apple;apple\xBDPLURAL|bogus|FEMININE;\n"
          "hidden;$a\xBD$\xBDPLURAL;\n");
    // Only the written \n turns into a line break; the written \t stays as two characters.
    EXPECT_EQ(Show("lines"), "one\ntwo\\tthree");

    const auto variantsOf = [](std::string_view key) { return GetTextDatabase().FindEntry(key)->GetVariants(); };
    EXPECT_EQ(variantsOf("three").size(), 3u);
    // A lone tilde has an empty variant on each side, hence two.
    EXPECT_EQ(variantsOf("tilde").size(), 2u);
    // Tildes between two '$' or between two 0x80 bytes do not split, so the variants are "$x~y$",
    // the 0x80 pair with "p~q" inside, and "z".
    EXPECT_EQ(variantsOf("quoted").size(), 3u);

    // The lambda returns by value, and binding the result to a const reference keeps it alive
    // until the end of the test.
    const auto& apple = variantsOf("apple");
    ASSERT_EQ(apple.size(), 1u);
    // The fields are language, number, case and gender. PLURAL sets the number to 1 and FEMININE
    // the gender to 1; the unknown word between them is skipped without spoiling the rest.
    EXPECT_EQ(apple[0].GetAttributes(), (CTextAttributes{LANGUAGE_ENGLISH, 1, 0, 1}));
    EXPECT_EQ(apple[0].GetTemplate().Render({}, {LANGUAGE_ENGLISH}), "apple");

    // A 0xBD between two '$' is no attribute separator.
    const auto& hidden = variantsOf("hidden");
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].GetAttributes().m_number, 1);
    EXPECT_EQ(hidden[0].GetTemplate().GetSegments().size(), 1u);
    EXPECT_EQ(hidden[0].GetTemplate().GetSegments()[0]->GetSource(), "$a\xBD$");
}

TEST_F(LocalisationTest, AFormatMayEndInLiteralText)
{
    // The part after the colon is a printf-like format for the variable. Literal text may follow
    // the conversion, and "%%" gives one percent sign. Names are case-sensitive: n is 42 and N is
    // 50 in the same text.
    Build("TIMES;$n:%dx$;\nSHARE;$n:%d%%$ of $N:%d$;\nTWO;$n:%d%d$;\n");
    const auto show = [](std::string_view key) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
        text.AddVariable("n", 42);
        text.AddVariable("N", 50);
        return text.GetString({LANGUAGE_ENGLISH});
    };
    EXPECT_EQ(show("TIMES"), "42x");
    EXPECT_EQ(show("SHARE"), "42% of 50");
    // Two conversions for a single value are refused, and the format itself is shown in place of
    // the number.
    EXPECT_EQ(show("TWO"), "Unknown format: %d%d");
}

TEST_F(LocalisationTest, FirstDefinitionWinsAndDuplicatesAreLogged)
{
    // A key that starts with '#' makes no entry. Of the three rows for "key" the first is kept and
    // the other two are each logged, hence the count of 2.
    Build("#comment;not a text;\nkey;first;\nkey;second;\nkey;third;\n");
    EXPECT_EQ(Show("key"), "first");
    EXPECT_FALSE(IsDefined("#comment"));
    const std::vector<std::string> warnings = m_log.GetTexts(LOG_TEXT_WARNINGS);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Duplicate text-key \"key\".\n"), 2);
}

// Careless tables: whatever they hold, every byte lands in at most one key and
// at most one text, so the rows (and the time to make them) grow with the table.
struct SHostileTable
{
    const char* m_name;
    // Makes the table for a given number of lines, so that one case can be measured at several
    // sizes. A plain function pointer is enough, as the lambdas capture nothing.
    std::string (*m_make)(int lines);
    int32_t m_language;
};

// LocalisationTest is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second ::testing::Test base.
class HostileTableTest : public LocalisationTest, public ::testing::WithParamInterface<SHostileTable>
{
};

TEST_P(HostileTableTest, RowsGrowLinearlyAndTheTableStillLoads)
{
    // The same bounds are checked at two sizes, ten times apart. If the rows held text in
    // proportion to the square of the line count, the limit would soon be passed.
    for (const int lines : {1000, 10000})
    {
        const std::string table = GetParam().m_make(lines) + "END;last;\n";
        size_t held = 0;
        const std::vector<STextRow> rows = SplitTableRows(table, GetParam().m_language);
        for (const STextRow& row : rows)
            held += row.m_key.size() + row.m_text.size();
        // Twice the table size, because a byte can be in one key and in one text at the same time,
        // like the x in "c\nx" of the split cases.
        EXPECT_LE(held, 2 * table.size()) << lines << " lines";
        // The two extra rows cover the END line and, in the table with the open cell, the line
        // that holds only the closing semicolon.
        EXPECT_LE(rows.size(), static_cast<size_t>(lines) + 2) << lines << " lines";
    }
    // END is the last row, so finding it shows that the load got through everything before it.
    // Only its presence is checked: in the Finnish case it has a single cell and thus no text in
    // that column.
    Build(GetParam().m_make(10000) + "END;last;\n", GetParam().m_language);
    EXPECT_TRUE(IsDefined("END"));
}

INSTANTIATE_TEST_SUITE_P(
    Careless, HostileTableTest,
    ::testing::Values(
        SHostileTable{"SavedWithCommas",
                      [](int lines) {
                          // No line here has a semicolon, so the first one in the whole table is
                          // that of END. Each line must still end its own key and not run on to
                          // that semicolon.
                          std::string table;
                          for (int i = 0; i < lines; ++i)
                              table += "KEY_" + std::to_string(i) + ",English text,Texte\n";
                          return table;
                      },
                      LANGUAGE_ENGLISH},
        SHostileTable{"EmptyLines", [](int lines) { return std::string(static_cast<size_t>(lines), '\n'); },
                      LANGUAGE_ENGLISH},
        SHostileTable{"CellOverCommaLines",
                      [](int lines) {
                          // The cell after OPEN is closed only behind all the comma lines, so it
                          // holds them all as one text, while those lines are also split into rows
                          // of their own.
                          std::string table = "OPEN;";
                          for (int i = 0; i < lines; ++i)
                              table += "a,b,c\n";
                          return table + ";\n";
                      },
                      LANGUAGE_ENGLISH},
        SHostileTable{"ShortRowsInTheLastLanguage",
                      [](int lines) {
                          // Each row has one cell where the thirteenth is wanted, so the search
                          // for the column has to give up at the end of the row.
                          std::string table;
                          for (int i = 0; i < lines; ++i)
                              table += "k" + std::to_string(i) + ";a;\n";
                          return table;
                      },
                      LANGUAGE_FINNISH}),
    [](const auto& info) { return std::string(info.param.m_name); });

TEST_F(LocalisationTest, SampleFaultTableReadsAsDocumented)
{
    // Reads the base fixture folder alone, with no mod folder, and takes the German column.
    CreateTextDatabase(ReadLocalisationTables(BASE, "", LOCALISATION_MOD_NONE), LANGUAGE_GERMAN);
    EXPECT_EQ(Show("FIRST", LANGUAGE_GERMAN), "Erster Text");
    EXPECT_EQ(Show("EMPTY_CELL", LANGUAGE_GERMAN), "EMPTY_CELL");
    EXPECT_EQ(Show("TWO_LINES", LANGUAGE_GERMAN), "Line one\nLine two");
    EXPECT_EQ(Show("VARIANTS", LANGUAGE_GERMAN), "one");
    EXPECT_EQ(Show("NOTHING", LANGUAGE_GERMAN), "");
    EXPECT_FALSE(IsDefined("#CODE"));

    CInternationalizedText greeting = GetText(TARN_SOURCE_LOCATION, "GREETING");
    greeting.AddVariable("NAME", "Livia");
    EXPECT_EQ(greeting.GetString({LANGUAGE_GERMAN}), "Hello Livia!");

    CInternationalizedText count = GetText(TARN_SOURCE_LOCATION, "COUNT");
    count.AddVariable("N", 12);
    EXPECT_EQ(count.GetString({LANGUAGE_GERMAN}), "12 items");

    // The same key is asked twice and only the value of N differs: 1 gives the singular wording, 5
    // the plural.
    for (const auto& [n, expected] : std::vector<std::pair<int32_t, std::string>>{{1, "1 apple"}, {5, "5 apples"}})
    {
        CInternationalizedText apples = GetText(TARN_SOURCE_LOCATION, "APPLES");
        apples.AddVariable("N", n);
        EXPECT_EQ(apples.GetString({LANGUAGE_GERMAN}), expected);
    }

    // The table itself carries the format "%s%s%n". It must come out as plain text with a log
    // entry and never reach a formatting call, where it would read arguments that were not passed.
    CInternationalizedText hostile = GetText(TARN_SOURCE_LOCATION, "HOSTILE");
    hostile.AddVariable("X", "boom");
    EXPECT_EQ(hostile.GetString({LANGUAGE_GERMAN}), "Value: Unknown format: %s%s%n");

    const std::vector<std::string> warnings = m_log.GetTexts(LOG_TEXT_WARNINGS);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Duplicate text-key \"FIRST\".\n"), 1);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Empty key \"EMPTY_CELL\" found.\n"), 1);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Refused text format \"%s%s%n\" of variable \"X\".\n"),
              1);
}

// ---- Choosing a variant ------------------------------------------------------

struct SSelectCase
{
    const char* m_name;
    // The order counts: the variants are added in this order, and between equal scores the earlier
    // one wins.
    std::vector<CTextAttributes> m_variants;
    CTextAttributes m_requested;
    std::string m_expected; // "v" and the index of the chosen variant
};

class SelectVariantTest : public ::testing::TestWithParam<SSelectCase>
{
};

TEST_P(SelectVariantTest, TakesTheFirstBestScore)
{
    CTextDatabase database;
    CTextEntry& entry = database.FindOrCreateEntry("key");
    // Each variant's text is its own index, so the rendered string tells directly which one was
    // chosen.
    for (size_t i = 0; i < GetParam().m_variants.size(); ++i)
        entry.AddVariant("v" + std::to_string(i), GetParam().m_variants[i]);
    EXPECT_EQ(entry.Render({}, GetParam().m_requested), GetParam().m_expected);
}

constexpr int32_t EN = LANGUAGE_ENGLISH;
constexpr int32_t FR = LANGUAGE_FRENCH;

// Attributes are listed as language, number, case, gender. For a request of {EN, 1, 1, 1}, {EN, 0,
// 0, 0} beats {FR, 1, 1, 1}: the right language weighs more than all the grammar together. It does
// not beat everything: for {EN, 0, 0, 0}, a variant without a language that matches in full wins
// over {EN, 1, 0, 0}, whose number is wrong. Below language the weight falls from number to case
// to gender.
INSTANTIATE_TEST_SUITE_P(
    Scores, SelectVariantTest,
    ::testing::Values(
        SSelectCase{"NoVariantRendersEmpty", {}, {EN, 0, 0, 0}, ""},
        SSelectCase{"OnlyVariantWhateverItsAttributes", {{FR, 1, 2, 2}}, {EN, 0, 0, 0}, "v0"},
        SSelectCase{"LanguageOutweighsGrammar", {{FR, 1, 1, 1}, {EN, 0, 0, 0}}, {EN, 1, 1, 1}, "v1"},
        SSelectCase{"NoLanguageFullMatchBeatsNumberMismatch", {{EN, 1, 0, 0}, {0, 0, 0, 0}}, {EN, 0, 0, 0}, "v1"},
        SSelectCase{"FullMatchBeatsNoLanguageFullMatch", {{0, 0, 0, 0}, {EN, 0, 0, 0}}, {EN, 0, 0, 0}, "v1"},
        SSelectCase{"NumberOutweighsCaseAndGender", {{EN, 0, 1, 1}, {EN, 1, 0, 0}}, {EN, 1, 1, 1}, "v1"},
        SSelectCase{"CaseOutweighsGender", {{EN, 0, 0, 1}, {EN, 0, 1, 0}}, {EN, 0, 1, 1}, "v1"},
        SSelectCase{"GenderDecidesLast", {{EN, 0, 0, 0}, {EN, 0, 0, 2}}, {EN, 0, 0, 2}, "v1"},
        SSelectCase{"EqualScoresKeepTheFirst", {{EN, 0, 0, 0}, {EN, 0, 0, 0}, {EN, 1, 0, 0}}, {EN, 0, 0, 0}, "v0"},
        SSelectCase{"NoRequestedLanguageTreatsAllAlike", {{EN, 0, 0, 0}, {FR, 1, 0, 0}}, {0, 1, 0, 0}, "v1"}),
    [](const auto& info) { return std::string(info.param.m_name); });

// ---- Looking keys up ---------------------------------------------------------

TEST_F(LocalisationTest, MissingKeyShowsItselfAndIsReportedOnce)
{
    Build("present;Here;\n");
    // Opened after the build, so that this name is the last opened file when the lookup below
    // reports it.
    OpenFileNamed("window.gui");

    EXPECT_EQ(GetText({"caller.cpp", 42}, "MISSING_KEY").GetString({EN}), "MISSING_KEY");
    // The first lookup has added the key to the database, so this one finds it and logs nothing;
    // the report keeps the location of the first caller, 42.
    EXPECT_EQ(GetText({"caller.cpp", 43}, "MISSING_KEY").GetString({EN}), "MISSING_KEY");
    EXPECT_EQ(GetText({"caller.cpp", 44}, "present").GetString({EN}), "Here");

    std::vector<std::string> warnings = m_log.GetTexts(LOG_TEXT_WARNINGS);
    warnings.erase(warnings.begin(), warnings.begin() + 2); // the build's frame
    EXPECT_EQ(warnings, std::vector<std::string>{"Missing text-key \"MISSING_KEY\" added to database [last file: " +
                                                 At("window.gui") + ", sourcefile: caller.cpp(42)].\n"});
}

TEST_F(LocalisationTest, MissingKeyNamesTheLastFileOnlyAfterInterfaceAndScriptFiles)
{
    // The flag tells whether the report names the file. The extension is compared with its case,
    // so "a.TXT" does not count, and a file called just "gui" has no extension at all.
    const std::vector<std::pair<std::string, bool>> lastFiles = {
        {"a.gui", true}, {"a.cpp", true}, {"a.txt", true}, {"a.csv", false}, {"a.TXT", false}, {"gui", false}};
    // A key is reported only once, so each round needs a fresh one.
    int key = 0;
    for (const auto& [name, reported] : lastFiles)
    {
        OpenFileNamed(name);
        // Cleared after the file is opened, so that only the lookup's own message remains. No
        // database is built in this test; the first lookup makes one without writing the frame
        // entries, which keeps the count at 1 in the first round too.
        m_log.Clear();
        const std::string missing = "MISSING_" + std::to_string(key++);
        EXPECT_EQ(GetText({"caller.cpp", 7}, missing).GetString({EN}), missing);
        const std::vector<std::string> warnings = m_log.GetTexts(LOG_TEXT_WARNINGS);
        ASSERT_EQ(warnings.size(), 1u) << name;
        EXPECT_EQ(warnings[0], "Missing text-key \"" + missing + "\" added to database [" +
                                   (reported ? "last file: " + At(name) + ", " : std::string()) +
                                   "sourcefile: caller.cpp(7)].\n")
            << name;
    }
}

TEST_F(LocalisationTest, MissingKeysAreNotedOnceInTheOrderAsked)
{
    Build("present;Here;\n");
    // The reference is good only as long as no other database is installed, so nothing may be
    // built between here and the last check.
    CTextDatabase& database = GetTextDatabase();
    EXPECT_TRUE(database.GetMissingKeys().empty());

    GetText(TARN_SOURCE_LOCATION, "FIRST");
    GetText(TARN_SOURCE_LOCATION, "present");
    GetText(TARN_SOURCE_LOCATION, "SECOND");
    GetText(TARN_SOURCE_LOCATION, "FIRST");
    // The empty key is asked for twice but does not belong in the list of missing keys.
    GetText(TARN_SOURCE_LOCATION, "");
    GetText(TARN_SOURCE_LOCATION, "");
    EXPECT_EQ(database.GetMissingKeys(), (std::vector<std::string>{"FIRST", "SECOND"}));
}

TEST_F(LocalisationTest, FirstLookupBeforeTheTablesMakesAnEmptyDatabase)
{
    OpenFileNamed("early.txt");
    EXPECT_EQ(GetText(TARN_SOURCE_LOCATION, "EARLY").GetString({EN}), "EARLY");
    // One entry for the missing key and none for a frame: the database made on demand does not go
    // through a logged build.
    EXPECT_EQ(m_log.GetTexts(LOG_TEXT_WARNINGS).size(), 1u);

    // The built database replaces the early one, missing keys and all.
    Build("EARLY;Now defined;\n");
    EXPECT_EQ(Show("EARLY"), "Now defined");
}

TEST_F(LocalisationTest, EmptyKeyYieldsTheDefaultEntryOnce)
{
    Build("a;1;\n");
    OpenFileNamed("interface.gui");
    m_log.Clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetText(TARN_SOURCE_LOCATION, "").GetString({EN}), "");
    // The three lookups neither entered the empty key nor added a variant to the default entry
    // each time; that entry still has one variant, and only the first lookup was logged.
    EXPECT_FALSE(IsDefined(""));
    EXPECT_EQ(GetTextDatabase().FindOrCreateEntry("").GetVariants().size(), 1u);
    EXPECT_EQ(m_log.GetTexts(LOG_TEXT_WARNINGS).size(), 1u);
}

TEST_F(LocalisationTest, KeyEnteredWithoutTextIsPresentAndEmpty)
{
    Build("a;1;\n");
    // Entered but given no variant. Unlike a missing key, which shows itself, this one renders as
    // nothing, and the lookup logs nothing on any channel.
    GetTextDatabase().FindOrCreateEntry("ENTERED");
    OpenFileNamed("interface.gui");
    m_log.Clear();
    EXPECT_EQ(GetText(TARN_SOURCE_LOCATION, "ENTERED").GetString({EN}), "");
    EXPECT_TRUE(m_log.GetLines().empty());
}

// ---- Gathering the tables ----------------------------------------------------

TEST_F(LocalisationTest, TablesAreJoinedBaseFirstThenMod)
{
    // Compares raw bytes, which also shows that nothing is put between two files. A table without
    // a final line break therefore runs straight into the next one.
    const std::string joined = TextOf(ReadLocalisationTables(BASE, MOD, LOCALISATION_MOD_EXTEND));
    // By name ignoring case; the base "shadowed.csv" gives way to the mod's.
    EXPECT_EQ(joined, ReadFileBytes(BASE + "/faults.csv") + ReadFileBytes(BASE + "/LOUD.CSV") +
                          ReadFileBytes(BASE + "/tail.csv") + ReadFileBytes(MOD + "/extra.csv") +
                          ReadFileBytes(MOD + "/shadowed.csv"));
}

TEST_F(LocalisationTest, BaseTablesOnly)
{
    // The mod folder is passed but must be ignored in this mode: SHADOWED keeps its base text and
    // EXTRA does not exist.
    CreateTextDatabase(ReadLocalisationTables(BASE, MOD, LOCALISATION_MOD_NONE), EN);
    EXPECT_EQ(Show("SHADOWED"), "Base shadowed text");
    EXPECT_EQ(Show("LOUD"), "Upper-case extension");
    EXPECT_EQ(Show("TAIL"), "Tail text");
    EXPECT_FALSE(IsDefined("NOT_A_TABLE"));
    EXPECT_FALSE(IsDefined("EXTRA"));
}

TEST_F(LocalisationTest, ModReplacesTheBaseTables)
{
    CreateTextDatabase(ReadLocalisationTables(BASE, MOD, LOCALISATION_MOD_REPLACE), EN);
    EXPECT_EQ(Show("SHADOWED"), "Mod shadowed text");
    // With no base table in front, this row starts at a line of its own and is defined. In the
    // extending mode the same row is lost.
    EXPECT_EQ(Show("SWALLOWED"), "Joined to the row before it");
    EXPECT_EQ(Show("BASE_ONLY"), "Mod text for a base key");
    EXPECT_FALSE(IsDefined("FIRST"));
    EXPECT_FALSE(IsDefined("TAIL"));
}

TEST_F(LocalisationTest, ModExtendsAndShadowsByFileName)
{
    // Shadowing works on whole files: the base table of the same name is left out entirely, so a
    // key that only it defined disappears. Tables with other names are all kept, base first, and
    // the first definition of a key wins.
    CreateTextDatabase(ReadLocalisationTables(BASE, MOD, LOCALISATION_MOD_EXTEND), EN);
    EXPECT_EQ(Show("SHADOWED"), "Mod shadowed text");
    EXPECT_FALSE(IsDefined("SHADOW_BASE_ONLY"));
    // A mod table of another name cannot change a base text.
    EXPECT_EQ(Show("BASE_ONLY"), "Base text");
    EXPECT_EQ(Show("EXTRA"), "Extra text");
    // The base table without a final line break swallows the mod's first row.
    EXPECT_EQ(Show("TAIL"), "Tail text");
    EXPECT_FALSE(IsDefined("SWALLOWED"));

    // The mod's row for BASE_ONLY comes second in the joined tables, so it is logged as a
    // duplicate and dropped.
    const std::vector<std::string> warnings = m_log.GetTexts(LOG_TEXT_WARNINGS);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Duplicate text-key \"BASE_ONLY\".\n"), 1);
}

TEST_F(LocalisationTest, AnyOtherModeExtends)
{
    // A mode number without a meaning of its own must give the very same bytes as the extending
    // mode.
    EXPECT_EQ(TextOf(ReadLocalisationTables(BASE, MOD, 7)),
              TextOf(ReadLocalisationTables(BASE, MOD, LOCALISATION_MOD_EXTEND)));
}

TEST_F(LocalisationTest, FoldersWithoutTablesGiveNothing)
{
    // Folders that do not exist count as empty and not as an error. The same holds for a folder
    // whose only file is no table.
    EXPECT_EQ(ReadLocalisationTables(At("missing"), At("missing_too"), LOCALISATION_MOD_EXTEND).GetSize(), 0);
    WriteBytes("notes.txt", "a;1;\n");
    EXPECT_EQ(ReadLocalisationTables(m_root.string(), "", LOCALISATION_MOD_NONE).GetSize(), 0);
}

TEST_F(LocalisationTest, BackslashPathsReachTheTables)
{
    // The folder is made with a capital L and asked for in lower case behind a backslash, so both
    // the separator and the case have to be resolved on the way to the file.
    std::filesystem::create_directories(m_root / "Localisation");
    WriteBytes("Localisation/t.csv", "k;v;\n");
    EXPECT_EQ(TextOf(ReadLocalisationTables(m_root.string() + "\\localisation", "", LOCALISATION_MOD_NONE)), "k;v;\n");
}

// ---- The shipped tables ------------------------------------------------------

TEST_F(LocalisationTest, ShippedTablesDefineTheCalendarInEveryLanguage)
{
    // Full and short names of the months and weekdays. "May" is listed once, since its short form
    // is the same word.
    const std::vector<std::string> keys = {
        "January", "February", "March",    "April",  "May",      "June",     "July",   "August", "September",
        "October", "November", "December", "Jan",    "Feb",      "Mar",      "Apr",    "Jun",    "Jul",
        "Aug",     "Sep",      "Oct",      "Nov",    "Dec",      "Monday",   "Tuesday", "Wednesday", "Thursday",
        "Friday",  "Saturday", "Sunday",   "Mon",    "Tue",      "Wed",      "Thu",    "Fri",    "Sat",
        "Sun"};
    const CByteBuffer tables = ReadLocalisationTables(std::string(TARN_DATA_DIR) + "/localisation", "", 0);
    ASSERT_GT(tables.GetSize(), 0);

    // The same bytes are built once for each language, and each build replaces the database before
    // it. The log is cleared every time so that the count below covers one build.
    for (int32_t language = 1; language <= LANGUAGE_COUNT; ++language)
    {
        m_log.Clear();
        CreateTextDatabase(tables, language);
        // Nothing but the log's frame: no duplicate and no empty cell.
        EXPECT_EQ(m_log.GetTexts(LOG_TEXT_WARNINGS).size(), 2u) << GetLanguageName(language);
        for (const std::string& key : keys)
        {
            // Fetched anew in each round, because the entry belongs to the database that the next
            // build replaces.
            const CTextEntry* entry = GetTextDatabase().FindEntry(key);
            ASSERT_NE(entry, nullptr) << key;
            EXPECT_EQ(entry->GetMaxLanguage(), language) << key;
            // An empty cell would show its key and still pass here; the log count above is what
            // rules out empty cells.
            EXPECT_FALSE(Show(key, language).empty()) << key;
        }
    }

    CreateTextDatabase(tables, LANGUAGE_FRENCH);
    // The shipped tables hold accented letters as single bytes, 0xE9 and 0xF6 here, and the text
    // comes out with those bytes unchanged.
    EXPECT_EQ(Show("February", LANGUAGE_FRENCH), "F\xE9vrier");
    CreateTextDatabase(tables, LANGUAGE_SWEDISH);
    EXPECT_EQ(Show("Sat", LANGUAGE_SWEDISH), "L\xF6r");
    CreateTextDatabase(tables, LANGUAGE_ENGLISH);
    EXPECT_EQ(Show("May"), "May");
    EXPECT_EQ(Show("Wednesday"), "Wednesday");
}
} // namespace

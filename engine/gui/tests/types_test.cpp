// Reading the interface files into the type table and resolving the types:
// replacement across files, letter case, unknown kinds, inheritance and its
// limits, text blocks, orientations and reloading.

#include "engine/gui/buttontype.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listboxtype.h"
#include "engine/gui/scrollbartype.h"
#include "engine/gui/textbox.h"
#include "engine/gui/threedbutton.h"
#include "engine/gui/threedgui.h"
#include "engine/gui/windowtype.h"
#include "engine/graphics/textformat.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/scriptreader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The paths are joined with forward slashes, and some tests build the expected log lines from the
// same string, so the spelling here has to match what the manager writes to the log.
std::string Fixture(const std::string& name)
{
    return std::string(TARN_TEST_FIXTURES) + "/interface/" + name;
}

// Each test gets a fresh manager with an empty type table: it loads its fixtures with
// LoadInterfaceFiles, then looks at the resolved types through Type and at the messages through
// m_log.
class TypesTest : public ::testing::Test
{
protected:
    template <typename T>
    T& Type(const std::string& name)
    {
        // The cast gives null for a missing name as well as for a type of another kind, so one
        // check covers both.
        T* type = dynamic_cast<T*>(m_manager.FindType(name));
        EXPECT_NE(type, nullptr) << name;
        return *type;
    }

    // Declared before the manager, so it is constructed first and destroyed last: what the manager
    // logs during its whole life is captured.
    platformtest::CLogCapture m_log;
    CGuiManager m_manager{nullptr};
};

TEST_F(TypesTest, TheLastFileWinsNamesIgnoreCaseAndBothBlocksAreRead)
{
    // The order of the list matters: "shared" is defined more than once, and the font expected
    // below is the one from the file read last.
    m_manager.LoadInterfaceFiles({Fixture("first.gui"), Fixture("second.gui")});
    EXPECT_EQ(Type<CTextBoxType>("shared").GetFont(), "second_font");
    // Comparing addresses shows that both spellings reach the same object and not two equal ones.
    EXPECT_EQ(&Type<CTextBoxType>("Shared"), &Type<CTextBoxType>("SHARED"));
    EXPECT_EQ(Type<CTextBoxType>("second_block").GetFormat(), 2);
    EXPECT_EQ(Type<CTextBoxType>("second_block").GetOrientation(), 0);
    // An unknown kind costs only its own block: it leaves no entry and an "Unexpected" line in the
    // log, and the type behind it is still read.
    EXPECT_NE(m_manager.FindType("after_unknown"), nullptr);
    EXPECT_EQ(m_manager.FindType("unknown"), nullptr);
    EXPECT_NE(dynamic_cast<CScrollbarType*>(m_manager.FindType("top_scrollbar")), nullptr);
    EXPECT_NE(dynamic_cast<CRadioButtonGroupType*>(m_manager.FindType("top_group")), nullptr);
    EXPECT_NE(dynamic_cast<CLayoutType*>(m_manager.FindType("top_layout")), nullptr);
    EXPECT_TRUE(m_log.Contains(LOG_KESTROWIND_ERROR, "Unexpected"));
    EXPECT_TRUE(m_log.Contains(LOG_GAME, "Loaded GUI Definition File: " + Fixture("first.gui")));
    EXPECT_TRUE(m_log.Contains(LOG_GAME, "Loading GUI <"));
}

TEST_F(TypesTest, ButtonTypesInheritTheirSpriteAndTooltipTexts)
{
    m_manager.LoadInterfaceFiles({Fixture("first.gui")});
    const CGuiButtonType& child = Type<CGuiButtonType>("inherits_sprite");
    EXPECT_EQ(child.GetQuadTextureSprite(), "GFX_base");
    EXPECT_EQ(child.GetTooltipTextKey(), "OWN_TIP");
    // Neither the child nor its parent supplies this text, so resolving ends at the default.
    // Having a parent makes the difference: "no_texts" below has none and keeps an empty string.
    EXPECT_EQ(child.GetDelayedTooltipTextKey(), CGuiButtonType::DEFAULT_DELAYED_TOOLTIP_TEXT);
    EXPECT_EQ(child.GetPosition(), (CPoint{0, 0}));
    const CGuiButtonType& plain = Type<CGuiButtonType>("without_texts");
    EXPECT_EQ(plain.GetTooltipTextKey(), CGuiButtonType::DEFAULT_TOOLTIP_TEXT);
    EXPECT_EQ(plain.GetFormat(), 2);
    EXPECT_EQ(plain.GetOrientation(), 0);
    // Without a parent the texts stay empty.
    EXPECT_EQ(Type<CGuiButtonType>("no_texts").GetTooltipTextKey(), "");
    EXPECT_EQ(Type<CGuiButtonType>("after_unknown").GetButtonFont(), "sans");
}

TEST_F(TypesTest, ALoopOfParentsEndsWithALogLine)
{
    m_manager.LoadInterfaceFiles({Fixture("first.gui")});
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "\"loop_a\""));
    // The loop is cut, not fatal: the type stays in the table and gets the default text, like any
    // child whose parents supply none.
    EXPECT_EQ(Type<CGuiButtonType>("loop_a").GetTooltipTextKey(), CGuiButtonType::DEFAULT_TOOLTIP_TEXT);
}

TEST_F(TypesTest, ListBoxTypesTakeUnsetValuesFromTheirParents)
{
    m_manager.LoadInterfaceFiles({Fixture("first.gui")});
    const CListBoxType& child = Type<CListBoxType>("list_child");
    EXPECT_EQ(child.GetPosition(), (CPoint{50, 60})); // a zero coordinate counts as unset
    EXPECT_EQ(child.GetSize(), (CPoint{10, 10}));
    EXPECT_EQ(child.GetSpacing(), 6);
    EXPECT_EQ(Type<CListBoxType>("list_self").GetSize(), (CPoint{0, 0}));
}

TEST_F(TypesTest, TheSampleWindowsResolve)
{
    std::filesystem::path old = std::filesystem::current_path();
    // The interface file is named relative to the data folder. The working folder belongs to the
    // whole process, so it is put back before the first check, and the early return of ASSERT_NE
    // below cannot leave it changed for later tests.
    std::filesystem::current_path(TARN_DATA_DIR);
    m_manager.LoadInterfaceFiles({"interface\\sample.gui"});
    std::filesystem::current_path(old);
    const CWindowType& derived = Type<CWindowType>("derived_window");
    EXPECT_EQ(derived.GetPosition(), (CPoint{40, 30}));
    EXPECT_EQ(derived.GetSize(), (CPoint{360, 220}));
    EXPECT_EQ(derived.GetBackground(), "sample_background");
    const CWindowType& sample = Type<CWindowType>("sample_window");
    const CWindowType::SChildNames& names = sample.GetChildNames();
    EXPECT_EQ(names.buttons, (std::vector<std::string>{"AgreeButton", "DeclineButton", "text_button"}));
    EXPECT_EQ(names.windows, (std::vector<std::string>{"inner_window"}));
    // "Title" is in neither list above: the ordered list runs across the kinds of children.
    EXPECT_EQ(names.ordered.front(), "Title");
    // The child is declared as "AgreeButton": child lookup ignores case too, while the name lists
    // keep the spelling of the file.
    const CGuiButtonType* agree = dynamic_cast<const CGuiButtonType*>(sample.FindChildType("agreebutton"));
    ASSERT_NE(agree, nullptr);
    EXPECT_EQ(agree->GetQuadTextureSprite(), "GFX_button");
}

TEST_F(TypesTest, ATextBlockIsDroppedOnlyForItsOwnError)
{
    m_manager.LoadInterfaceFiles({Fixture("second.gui"), Fixture("late_error.gui")});
    const auto& blocks = Type<CTextBoxType>("shared").GetTextBlocks();
    // ASSERT and not EXPECT, because the lines below index up to blocks[2].
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0]->text, "one");
    EXPECT_EQ(blocks[1]->format, 1);
    EXPECT_EQ(blocks[2]->text, "three");
    // One line for both files together: the bad block of second.gui is reported, and
    // late_error.gui adds no report of its own.
    EXPECT_EQ(m_log.GetTexts(LOG_KERNEL_DEBUG).size(), 1u);
    EXPECT_TRUE(m_log.Contains(LOG_KERNEL_DEBUG, "Error reading textblock in file " + Fixture("second.gui")));
    EXPECT_EQ(Type<CTextBoxType>("with_error").GetTextBlocks().size(), 1u);
}

TEST_F(TypesTest, AnUnfinishedFileKeepsWhatItRead)
{
    m_manager.LoadInterfaceFiles({Fixture("bad.gui")});
    EXPECT_NE(m_manager.FindType("bad"), nullptr);
}

TEST(OrientationTest, KeywordsAreExactAndAnchorsAddTheArea)
{
    EXPECT_EQ(ParseOrientation("CENTER_DOWN"), 6);
    EXPECT_EQ(ParseOrientation("UPPER_RIGHT"), 1);
    // Lower case is not recognised and falls back to 0, the same result as an empty string.
    EXPECT_EQ(ParseOrientation("center"), 0);
    EXPECT_EQ(ParseOrientation(""), 0);
    struct SCase
    {
        int32_t orientation;
        CPoint expected;
    };
    // The area is 200 by 100 and the offset -40 both ways. Orientation 1 adds the full width (-40
    // + 200 = 160), 2 the full height (-40 + 100 = 60), 3 both. 4 adds half of each (60 and 10), 5
    // half the width, 6 half the width and the full height. 9 stands for a number out of range and
    // adds nothing, like 0.
    for (const SCase& c : {SCase{0, {-40, -40}}, SCase{1, {160, -40}}, SCase{2, {-40, 60}}, SCase{3, {160, 60}},
                           SCase{4, {60, 10}}, SCase{5, {60, -40}}, SCase{6, {60, 60}}, SCase{9, {-40, -40}}})
        EXPECT_EQ(ApplyOrientation(c.orientation, {-40, -40}, 200, 100), c.expected) << c.orientation;
    // 10 + 1024 / 2 = 522 and 20 + 768 / 2 = 404.
    EXPECT_EQ(ApplyOrientation(4, {10, 20}, 1024, 768), (CPoint{522, 404}));
    // Halving truncates toward zero: 201 gives 100 and -101 gives -50, not -51.
    EXPECT_EQ(ApplyOrientation(4, {0, 0}, 201, -101), (CPoint{100, -50}));
}

TEST_F(TypesTest, AModFileShadowsTheBaseFileOfItsNameAndIsReadLast)
{
    // The system object is global, so the test that sets it also deletes it at its end.
    SetSystem(std::make_unique<CWinSystem>());
    const std::string base = std::string(TARN_TEST_FIXTURES) + "/interface";
    const std::string mod = std::string(TARN_TEST_FIXTURES) + "/mod";
    const std::vector<std::string> both = ListInterfaceFiles(base, mod, 2);
    // The base folder has a first.gui too, but only the mod's copy is listed. It comes after all
    // base files, not in its alphabetical place, so its types replace theirs.
    EXPECT_EQ(both, (std::vector<std::string>{base + "\\bad.gui", base + "\\late_error.gui", base + "\\second.gui",
                                              mod + "\\first.gui"}));
    EXPECT_EQ(ListInterfaceFiles(base, mod, 1), (std::vector<std::string>{mod + "\\first.gui"}));
    EXPECT_EQ(ListInterfaceFiles(base, mod, 0).size(), 4u);
    m_manager.LoadInterfaceFiles({Fixture("first.gui"), mod + "\\first.gui"});
    EXPECT_EQ(Type<CTextBoxType>("shared").GetFont(), "mod_font");
    DeleteSystem();
}

TEST_F(TypesTest, ReloadAcceptsOnlyNamesInsideItsFolders)
{
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(TARN_DATA_DIR);
    int runs = 0;
    // Counts the call and reports success in one expression. The count must still be 0 at the end:
    // none of the names below, the .lua ones included, may reach the runner.
    m_manager.SetScriptRunner([&runs](const std::string&) { return ++runs > 0; });
    EXPECT_TRUE(m_manager.ReloadInterfaceFile("sample.gui"));
    EXPECT_NE(m_manager.FindType("sample_window"), nullptr);
    // True means that the name was accepted, not that something was loaded: a missing file and a
    // foreign extension give it as well.
    EXPECT_TRUE(m_manager.ReloadInterfaceFile("missing.gui"));
    EXPECT_TRUE(m_manager.ReloadInterfaceFile("missing.lua"));
    EXPECT_TRUE(m_manager.ReloadInterfaceFile("readme.txt"));
    // Refused from here on: steps to a parent folder, an absolute path, a folder in front of the
    // name and a drive prefix.
    EXPECT_FALSE(m_manager.ReloadInterfaceFile("../interface/sample.gui"));
    EXPECT_FALSE(m_manager.ReloadInterfaceFile("/etc/passwd.gui"));
    EXPECT_FALSE(m_manager.ReloadInterfaceFile("interface\\..\\..\\x.gui"));
    EXPECT_FALSE(m_manager.ReloadInterfaceFile("common\\x.gui"));
    EXPECT_FALSE(m_manager.ReloadInterfaceFile("C:x.lua"));
    EXPECT_EQ(runs, 0);
    std::filesystem::current_path(old);
}

// Window types nested `levels` deep, one opened per line, then a type after
// them in the same block.
std::string NestedWindows(int32_t levels)
{
    std::string text = "guiTypes = {\n";
    for (int32_t i = 0; i < levels; ++i)
        text += "windowType = { name = \"level\"\n";
    text.append(static_cast<size_t>(levels), '}');
    return text + "\nwindowType = { name = \"after\" }\n}\n";
}

struct SWindowNesting
{
    const char* name;
    int32_t levels;
    // True when all levels are expected to be read without an error.
    bool whole;
};

class WindowNestingTest : public CTempFolderTest, public ::testing::WithParamInterface<SWindowNesting>
{
protected:
    platformtest::CLogCapture m_log;
    CGuiManager m_manager{nullptr};
};

TEST_P(WindowNestingTest, WindowTypesPastTheDepthLimitAreSkippedAndTheFileReadsOn)
{
    // The file's block and "guiTypes" are read by the manager: the
    // outermost window type is the second object block.
    constexpr int32_t Max = CScriptReader::MaxBlockDepth;
    const SWindowNesting& nesting = GetParam();
    WriteBytes("deep.gui", NestedWindows(nesting.levels));
    m_manager.LoadInterfaceFiles({At("deep.gui")});
    EXPECT_NE(dynamic_cast<CWindowType*>(m_manager.FindType("after")), nullptr);

    int32_t levels = 0;
    // All levels share one name, so the same lookup leads one level further down each time, until
    // a type has no such child.
    for (const CWindowType* type = dynamic_cast<CWindowType*>(m_manager.FindType("level")); type != nullptr;
         type = dynamic_cast<CWindowType*>(type->FindChildType("level")))
        ++levels;
    const std::vector<std::string> errors = m_log.GetTexts(LOG_KESTROWIND_ERROR);
    if (nesting.whole) {
        EXPECT_EQ(levels, nesting.levels);
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return;
    }
    // The type one level too deep is consumed unread: it has no name.
    EXPECT_EQ(levels, Max - 1);
    // A single message, however many levels lie below the limit: the block is skipped together
    // with everything inside it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Block nested deeper than " + std::to_string(Max) + " levels skipped in file: \"" +
                             At("deep.gui") + "\", line " + std::to_string(Max + 1) + "\n");
}

// The first and last cases fit only a limit from 1001 to 100000; the middle one follows the
// constant.
INSTANTIATE_TEST_SUITE_P(
    Depths, WindowNestingTest,
    ::testing::Values(SWindowNesting{"thousand", 1000, true},
                      SWindowNesting{"at_the_limit", CScriptReader::MaxBlockDepth - 1, true},
                      SWindowNesting{"hundred_thousand", 100000, false}),
    [](const ::testing::TestParamInfo<SWindowNesting>& info) { return std::string(info.param.name); });

} // namespace

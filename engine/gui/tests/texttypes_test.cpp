// The instant text box, edit box, position, layout and drop-down menu types
// as the interface files give them.

#include "engine/gui/dropdownmenutype.h"
#include "engine/gui/editfield.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/layouttype.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

namespace {

// Only types are read and looked up here, so the manager is made with a null argument and no
// widget is created.
class TextTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_manager.LoadInterfaceFiles({std::string(TARN_TEST_FIXTURES) + "/text/texttypes.gui"});
    }

    // Finds a type by name and checks its class at once: the cast gives null both for an unknown
    // name and for a type of another class.
    template <typename T>
    T& Type(const std::string& name)
    {
        T* type = dynamic_cast<T*>(m_manager.FindType(name));
        EXPECT_NE(type, nullptr) << name;
        // After a failed lookup the test goes on with this blank object instead of dereferencing
        // null. There is one for each T, shared by all calls, and T must be constructible from two
        // null pointers.
        static T empty{nullptr, nullptr};
        return type != nullptr ? *type : empty;
    }

    // Declared before the manager, so it is constructed first and destroyed last, and catches what
    // loading the file in SetUp logs.
    platformtest::CLogCapture m_log;
    CGuiManager m_manager{nullptr};
};

TEST_F(TextTypesTest, InstantTextBoxTypesAreLeftAlignedUnlessTheFormatSaysOtherwise)
{
    const CInstantTextBoxType& plain = Type<CInstantTextBoxType>("plain_label");
    // Format 0 is left alignment, the default the test's name speaks of; right_label below reports
    // 1.
    EXPECT_EQ(plain.GetFormat(), 0);
    EXPECT_EQ(plain.GetMaxSize(), (CPoint{0, 0}));
    EXPECT_EQ(plain.GetOrientation(), 0);
    EXPECT_FALSE(plain.IsFixedSize());
    EXPECT_FALSE(plain.IsAlwaysTransparent());

    const CInstantTextBoxType& right = Type<CInstantTextBoxType>("right_label");
    EXPECT_EQ(right.GetFormat(), 1);
    EXPECT_EQ(right.GetMaxSize(), (CPoint{120, 20}));
    EXPECT_EQ(right.GetPosition(), (CPoint{5, 6}));
    EXPECT_EQ(right.GetBorderSize(), (CPoint{1, 2}));
    EXPECT_EQ(right.GetOrientation(), 5);
    EXPECT_TRUE(right.IsFixedSize());
    EXPECT_TRUE(right.IsAlwaysTransparent());
    EXPECT_EQ(right.GetText(), "");
}

TEST_F(TextTypesTest, EditBoxTypesKeepTheirFieldsAndCompareOrientationsExactly)
{
    const CEditBoxType& entry = Type<CEditBoxType>("entry");
    EXPECT_EQ(entry.GetFont(), "sans_14");
    // The path holds single backslashes; they are doubled here only for the C++ literal.
    EXPECT_EQ(entry.GetTextureFile(), "gfx\\interface\\frame.tga");
    EXPECT_EQ(entry.GetPosition(), (CPoint{10, 20}));
    EXPECT_EQ(entry.GetSize(), (CPoint{200, 24}));
    EXPECT_EQ(entry.GetBorderSize(), (CPoint{4, 3}));
    EXPECT_EQ(entry.GetOrientation(), 3);
    EXPECT_EQ(Type<CEditBoxType>("bare_entry").GetOrientation(), 0);
}

TEST_F(TextTypesTest, PositionsAtTheTopAreTypesAndALayoutKeepsItsOwnWithoutCase)
{
    // A cast to a reference throws when the type found is of another class, which fails the test
    // without a separate check.
    EXPECT_EQ(dynamic_cast<CPositionType&>(*m_manager.FindType("pie_UL")).GetPosition(), (CPoint{10, 12}));
    EXPECT_EQ(dynamic_cast<CPositionType&>(*m_manager.FindType("no_position")).GetPosition(), (CPoint{0, 0}));

    CLayoutType* layout = dynamic_cast<CLayoutType*>(m_manager.FindType("hud"));
    ASSERT_NE(layout, nullptr);
    // The second of two names that differ in case only is kept.
    ASSERT_NE(layout->FindPosition("corner"), nullptr);
    EXPECT_EQ(layout->FindPosition("Corner")->GetPosition(), (CPoint{3, 4}));
    // The lookup ignores case, but the name comes back in the spelling of the entry that was kept.
    EXPECT_EQ(layout->FindPosition("Corner")->GetName(), "CORNER");
    ASSERT_NE(layout->FindPosition("inner_only"), nullptr);
    // The two scopes stay apart: a position inside a layout is unknown to the manager, and the
    // layout does not find one declared at the top, as the last check shows.
    EXPECT_EQ(m_manager.FindType("inner_only"), nullptr);
    EXPECT_EQ(layout->FindPosition("pie_UL"), nullptr);
}

TEST_F(TextTypesTest, DropDownMenusTakeWhatTheyLeaveUnsetFromTheirParents)
{
    const CDropDownMenuType& empty = Type<CDropDownMenuType>("empty_menu");
    EXPECT_EQ(empty.GetOrientation(), 0);
    EXPECT_EQ(empty.GetPosition(), (CPoint{0, 0}));
    EXPECT_EQ(empty.GetSize(), (CPoint{0, 0}));
    EXPECT_EQ(empty.GetBackground(), "");
    // Exact comparison of floats is fine here, since 0 and 2.5 have exact binary values.
    EXPECT_EQ(empty.GetPriority(), 0.0f);
    EXPECT_EQ(Type<CDropDownMenuType>("base_menu").GetOrientation(), 5);

    const CDropDownMenuType& half = Type<CDropDownMenuType>("half_position");
    EXPECT_EQ(half.GetPosition(), (CPoint{4, 8}));
    EXPECT_EQ(half.GetSize(), (CPoint{50, 10}));
    EXPECT_EQ(half.GetBackground(), "own_bg");
    EXPECT_EQ(half.GetOrientation(), 0);

    const CDropDownMenuType& complete = Type<CDropDownMenuType>("complete_menu");
    // False means that no value is left open once the parents have been asked.
    EXPECT_FALSE(complete.HasUnsetValue());
    EXPECT_EQ(complete.GetPosition(), (CPoint{10, 10}));
    EXPECT_EQ(complete.GetDropDown(), "list");
    EXPECT_EQ(complete.GetHeading(), "head");
    EXPECT_EQ(complete.GetPriority(), 2.5f);
}

// Following the parents without noticing the loop would never return, so this test would hang
// rather than fail.
TEST_F(TextTypesTest, ALoopOfDropDownParentsEndsWithALogLine)
{
    // Going round the loop supplies nothing new, so the type keeps its unset values, unlike
    // complete_menu above.
    EXPECT_TRUE(Type<CDropDownMenuType>("loop_a").HasUnsetValue());
    EXPECT_TRUE(m_log.Contains(LOG_ERROR, "\"loop_a\""));
}

} // namespace

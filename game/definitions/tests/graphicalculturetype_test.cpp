// The graphical culture types: a plain list of names, indexed in file order
// after the null type.

#include "game/definitions/graphicalculturetype.h"
#include "game/definitions/tests/modifiersupport.h"

#include <gtest/gtest.h>

namespace
{
// The database sits behind a global accessor and outlives a test, so it is freed after each one;
// otherwise names loaded here would be found by the next test.
class GraphicalCultureTypeTest : public ::testing::Test
{
protected:
    void TearDown() override { FreeGraphicalCultureTypeDatabase(); }
};
} // namespace

TEST_F(GraphicalCultureTypeTest, NamesTakeTheIndicesOfTheirOrderAfterTheNullType)
{
    struct SCase
    {
        const char* text;
        std::vector<std::string> names;
    };
    // Spaces and line breaks both part names, and a comment runs to the end of its line. The null
    // type is there even for an empty text, which gives a count of 1.
    for (const SCase& c : {SCase{"", {"noCultureType"}}, SCase{"A B C", {"noCultureType", "A", "B", "C"}},
                           SCase{"# a comment\ngreekgfx\n  romangfx", {"noCultureType", "greekgfx", "romangfx"}}}) {
        // Has to come before the reference is fetched, so that the case starts from a new database
        // and its indices begin at 0 again.
        FreeGraphicalCultureTypeDatabase();
        modifiertest::CTextReader reader(c.text);
        CGraphicalCultureTypeDatabase& database = GetGraphicalCultureTypeDatabase();
        database.Load(reader.Get());
        ASSERT_EQ(database.GetCount(), static_cast<int32_t>(c.names.size())) << c.text;
        for (size_t i = 0; i < c.names.size(); ++i) {
            const CGraphicalCultureType* type = database.GetByIndex(static_cast<int32_t>(i));
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->GetName(), c.names[i]);
            EXPECT_EQ(type->GetIndex(), static_cast<int32_t>(i));
            EXPECT_EQ(database.GetType(c.names[i]), type);
        }
        EXPECT_EQ(database.GetByIndex(database.GetCount()), nullptr);
    }
}

TEST_F(GraphicalCultureTypeTest, LookupsCountTheCaseAndFindTheLaterOfTwoEqualNames)
{
    modifiertest::CTextReader reader("romangfx greekgfx romangfx");
    CGraphicalCultureTypeDatabase& database = GetGraphicalCultureTypeDatabase();
    database.Load(reader.Get());
    EXPECT_EQ(database.GetType("ROMANGFX"), nullptr);
    EXPECT_EQ(database.GetType("Greekgfx"), nullptr);
    // Equal names are not merged: with the null type at 0, romangfx holds both 1 and 3.
    ASSERT_EQ(database.GetCount(), 4);
    EXPECT_EQ(database.GetType("romangfx"), database.GetByIndex(3));
    EXPECT_EQ(database.GetType("noCultureType"), database.GetByIndex(0));
}

TEST_F(GraphicalCultureTypeTest, TheDisplayNameIsTheNamesText)
{
    modifiertest::InstallTexts("romangfx;Roman;\n");
    modifiertest::CTextReader reader("romangfx");
    GetGraphicalCultureTypeDatabase().Load(reader.Get());
    EXPECT_EQ(GetGraphicalCultureTypeDatabase().GetType("romangfx")->GetDisplayName(), "Roman");
    // The fixture frees just the culture types, so the texts installed above are taken away here.
    SetTextDatabase(nullptr);
}

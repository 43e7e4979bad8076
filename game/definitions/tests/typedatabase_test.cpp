/*
 * Exercises the type database template through a small test type with one integer field, a null
 * object and a subclass that counts PostLoad calls. Script text goes through Load into a database
 * owned by the fixture, so each test starts with an unloaded one, while the null object is shared
 * by all of them. The tests then compare index lookup, name lookup and log lines. Indices count
 * the null object, which takes position 0, so the first entry of a text is number 1.
 */
#include "game/definitions/typedatabase.h"

#include "engine/platform/strings.h"
#include "engine/script/token.h"
#include "game/definitions/typeobject.h"
#include "modifiersupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using modifiertest::CTextReader;

// A type with one field of its own, "cost".
class CTestType : public CPersistent, public CTypeObject
{
public:
    CTestType(const std::string& key, int32_t index) : CTypeObject(key, index) {}

    virtual bool IsValid() const { return true; }
    int32_t GetCost() const { return m_cost; }

    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (keyId == KEYWORD_COST)
            reader.ReadInt(m_cost);
        else
            reader.ReportUnexpected();
    }

private:
    int32_t m_cost = 0;
};

class CNullTestType final : public CTestType
{
public:
    // The key and index match the place the null object takes in a loaded database: name "notest",
    // position 0.
    CNullTestType() : CTestType("notest", 0) {}
    bool IsValid() const override { return false; }
};

CTestType& GetNoTestType()
{
    // Made on the first call and kept until exit, so its address stays the same across databases
    // and tests and can be compared directly.
    static CNullTestType nullObject;
    return nullObject;
}

class CTestDatabase final : public CTypeDatabase<CTestType>
{
public:
    // The prefix opens the setup lines, as in "Test #0 tag = ...", and the function supplies the
    // null object.
    CTestDatabase() : CTypeDatabase<CTestType>("Test #", &GetNoTestType) {}
    int32_t GetPostLoads() const { return m_postLoads; }

protected:
    // Counts the calls so that a test can tell that the hook ran exactly once per Load.
    void PostLoad() override { ++m_postLoads; }

private:
    int32_t m_postLoads = 0;
};

class TypeDatabaseTest : public modifiertest::ModifierTest
{
protected:
    void SetUp() override
    {
        ModifierTest::SetUp();
        // "market" is left without a text on purpose: its setup line then shows the key itself as
        // the name.
        modifiertest::InstallTexts("notest;No test;\ntemple;Temple;\n");
    }
    void Load(const std::string& text)
    {
        CTextReader reader(text);
        m_database.Load(reader.Get());
    }

    CTestDatabase m_database;
};

struct SHashCase
{
    std::string name;
    uint32_t bucket;
};

TEST(NameHashTest, HashesAndBucketsFollowTheFormula)
{
    // The numbers fit a hash that adds each byte and then multiplies by 61: ((97 * 61 + 98) * 61 +
    // 99) * 61 = 22387854 for "abc".
    EXPECT_EQ(HashString("abc"), 22387854u);
    EXPECT_EQ(HashString("\xE9"), static_cast<uint32_t>(-23 * 61)); // the byte counts as -23
    EXPECT_GT(HashString("latin"), 0x80000000u);
    // The buckets fit the unsigned remainder by 511: 22387854 leaves 433. For the single byte,
    // -1403 wraps to 4294965893, which leaves 162; a signed remainder would be negative and no
    // usable bucket.
    const SHashCase cases[] = {{"abc", 433}, {"\xE9", 162}, {"latin", 385}, {"", 0}};
    for (const SHashCase& c : cases)
        EXPECT_EQ(CNameHash<CTestType>::GetBucket(c.name), c.bucket) << c.name;
}

TEST_F(TypeDatabaseTest, AFileWithoutEntriesHoldsOnlyTheNullObject)
{
    Load("");
    ASSERT_EQ(m_database.GetElements().size(), 1u);
    EXPECT_EQ(m_database.GetElementCount(), 1);
    EXPECT_EQ(&m_database.GetByIndex(0), &GetNoTestType());
    EXPECT_FALSE(m_database.GetByIndex(0).IsValid());
    EXPECT_EQ(m_database.GetByName("notest"), &GetNoTestType());
    EXPECT_EQ(LinesOn(LOG_SETUP), (std::vector<std::string>{"Test #0 tag = notest name = No test\n"}));
    // The hook runs even when the file has no entries.
    EXPECT_EQ(m_database.GetPostLoads(), 1);
}

TEST_F(TypeDatabaseTest, EntriesTakeTheirFilePositionsAndLaterNamesWin)
{
    Load("temple = { cost = 50 }\nmarket = { cost = 20 }\ntemple = { cost = 70 }\n");
    // Three entries plus the null object. Both temples keep their places, 1 and 3, and only the
    // lookup by name prefers the later one.
    ASSERT_EQ(m_database.GetElements().size(), 4u);
    EXPECT_EQ(m_database.GetElementCount(), 4);
    EXPECT_EQ(m_database.GetByIndex(1).GetCost(), 50);
    EXPECT_EQ(m_database.GetByIndex(3).GetCost(), 70);
    EXPECT_EQ(m_database.GetByName("temple"), &m_database.GetByIndex(3));
    EXPECT_EQ(m_database.GetByName("market")->GetIndex(), 2);
    EXPECT_TRUE(m_database.GetByName("market")->IsValid());
    // Names match whole and by case: neither another capital nor a leading part finds the entry.
    EXPECT_EQ(m_database.GetByName("Temple"), nullptr);
    EXPECT_EQ(m_database.GetByName("temp"), nullptr);
    EXPECT_EQ(LinesOn(LOG_SETUP), (std::vector<std::string>{"Test #0 tag = notest name = No test\n",
                                                             "Test #1 tag = temple name = Temple\n",
                                                             "Test #2 tag = market name = market\n",
                                                             "Test #3 tag = temple name = Temple\n"}));
}

TEST_F(TypeDatabaseTest, EveryKeyBecomesAKeyword)
{
    Load("aqueduct_of_tests = { }\n");
    const CTestType& aqueduct = m_database.GetByIndex(1);
    // An id in the registered range shows that the key was added while loading and is not one of
    // the built-in keywords.
    EXPECT_GE(aqueduct.GetKeywordId(), FIRST_REGISTERED_ID);
    EXPECT_EQ(FindKeywordId("aqueduct_of_tests"), aqueduct.GetKeywordId());
}

TEST_F(TypeDatabaseTest, IndicesOutsideTheVectorGiveTheNullObjectAndAnErrorLine)
{
    Load("temple = { }\n");
    // With two elements the valid indices are 0 and 1, so 2 is the first one past the end; -1 and
    // INT32_MAX cover the far sides.
    EXPECT_EQ(&m_database.GetByIndex(2), &GetNoTestType());
    EXPECT_EQ(&m_database.GetByIndex(-1), &GetNoTestType());
    EXPECT_EQ(&m_database.GetByIndex(INT32_MAX), &GetNoTestType());
    const std::vector<std::string> errors = LinesOn(LOG_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "No Test #2 among 2 elements: the null object stands in\n");

    // Before any Load the vector is empty, so even index 0 is out of range and takes the same
    // fallback.
    CTestDatabase unloaded;
    EXPECT_EQ(&unloaded.GetByIndex(0), &GetNoTestType());
}

TEST_F(TypeDatabaseTest, MalformedEntriesAreSkippedAndTheRestIsRead)
{
    Load("loose = 3\ntemple = { cost = 5 unknown = 1 }\n{ cost = 9 }\nmarket = { cost = 6 }\n");
    // The null object, temple and market. Temple stays, with its cost, although a key inside its
    // block was unexpected.
    ASSERT_EQ(m_database.GetElements().size(), 3u);
    EXPECT_EQ(m_database.GetByName("temple")->GetCost(), 5);
    EXPECT_EQ(m_database.GetByName("market")->GetCost(), 6);
    EXPECT_EQ(m_database.GetByName("loose"), nullptr);
    EXPECT_EQ(LinesOn(LOG_ERROR).size(), 2u);                // no block, no name
    EXPECT_EQ(LinesOn(LOG_KESTROWIND_ERROR).size(), 1u);     // "unknown" inside temple
}

TEST_F(TypeDatabaseTest, LoadingAgainStartsAfreshAndKeepsEarlierElementsAlive)
{
    Load("temple = { cost = 5 }\n");
    const CTestType* first = m_database.GetByName("temple");
    Load("market = { }\n");
    EXPECT_EQ(m_database.GetByName("temple"), nullptr);
    EXPECT_EQ(m_database.GetElements().size(), 2u);
    // The name is gone from the lookup, yet the element behind the old pointer still holds its
    // cost.
    EXPECT_EQ(first->GetCost(), 5);
}
} // namespace

/*
 * Checks the table of command types, the registry of prototypes filled from it, and the hash table
 * template. The fixture fills the registry before each test; a factory then turns a type id into a
 * new command by way of the registered prototype, and the caller reads the command's block into
 * it. The registry is shared state, so tests that add to it or clear it depend on the fixture to
 * start from a known content.
 */
#include "engine/session/tests/sessiontest.h"

#include "engine/platform/hashtable.h"
#include "engine/script/token.h"
#include "engine/session/commandfactory.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace sessiontest;

class CRegistryTest : public CSessionTest
{
};

// A command of any type id, for the registry's own rules.
class CTypedCommand final : public CCommand
{
public:
    CTypedCommand(int32_t typeId, int32_t tag) : CCommand(typeId, false), m_tag(tag) {}
    bool KeepsCopy() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string&) const override
    {
        // Copies the tag along with the type, so a created command shows which prototype it came
        // from. The session name is not used.
        return std::make_unique<CTypedCommand>(*this);
    }
    bool IsValid() const override { return true; }
    int32_t GetTag() const { return m_tag; }

private:
    int32_t m_tag;
};

std::string WriteText(const CCommand& command)
{
    return ToText(WriteToBuffer(false, [&](CScriptWriter& writer) { command.Write(writer); }));
}

TEST_F(CRegistryTest, TheTableHolds105DistinctTypesInRegistrationOrder)
{
    const std::span<const SCommandType> table = GetCommandTypeTable();
    ASSERT_EQ(table.size(), 105u);
    std::set<int32_t> ids;
    for (const SCommandType& type : table)
        EXPECT_TRUE(ids.insert(type.typeId).second) << GetTokenText(type.typeId);
    EXPECT_EQ(table.front().typeId, KEYWORD_APPOINT_TO_OFFICE);
    // The checks at fixed positions catch a change of order that the count and the set would miss.
    EXPECT_EQ(table[47].typeId, KEYWORD_DAILY_TICK);
    EXPECT_EQ(table[72].typeId, KEYWORD_REQUESTLOGIN);
    EXPECT_EQ(table.back().typeId, KEYWORD_SENDGAME);
}

// The command types whose classes exist so far; the rest of the table comes
// with later subsystems. A class added to the table shows up here.
TEST_F(CRegistryTest, RegistersTheBuiltTypesInTableOrder)
{
    std::vector<std::string> present;
    // An entry without makePrototype keeps its place in the table but has no class to register, so
    // it is skipped here and in the round trip test.
    for (const SCommandType& type : GetCommandTypeTable())
        if (type.makePrototype != nullptr)
            present.push_back(GetTokenText(type.typeId));
    EXPECT_EQ(present, (std::vector<std::string>{"setrandom", "pausegame", "doautosave", "daily_tick",
                                                 "increase_game_speed", "decrease_game_speed", "chatmessage",
                                                 "writetochatbuffer", "starttransfer", "sendchunk",
                                                 "chunkreceived"}));
    // The fixture registered them, and the test command.
    EXPECT_EQ(GetRegisteredCommandCount(), static_cast<int32_t>(present.size()) + 1);
}

// Every registered type: its prototype answers its type id, clones keep it,
// and its block written, read back and written again gives the same text.
TEST_F(CRegistryTest, EveryRegisteredTypeClonesAndRoundTrips)
{
    for (const SCommandType& type : GetCommandTypeTable()) {
        if (type.makePrototype == nullptr)
            continue;
        const std::string name = GetTokenText(type.typeId);
        // The pointer is to the registered prototype itself, not a copy, so the test only reads
        // from it and clones it.
        const CCommand* prototype = FindCommandPrototype(type.typeId);
        ASSERT_NE(prototype, nullptr) << name;
        EXPECT_EQ(prototype->GetType(), type.typeId) << name;
        // A prototype must be neutral: no tick, identity 0 and no asynchronous target, as commands
        // are made from it.
        EXPECT_EQ(prototype->GetTickstamp(), CCommand::kNoTickstamp) << name;
        EXPECT_EQ(prototype->GetIdentity(), 0u) << name;
        EXPECT_FALSE(prototype->IsTargetAsynchronous()) << name;
        EXPECT_EQ(prototype->Clone("x")->GetType(), type.typeId) << name;

        for (const bool binary : {false, true}) {
            CByteBuffer buffer = WriteToBuffer(binary, [&](CScriptWriter& writer) { prototype->Write(writer); });
            std::unique_ptr<CScriptReader> reader = MakeReader(buffer, binary);
            CCommandFactory factory;
            // CreateCommand gives a command of the right type; its content comes from the separate
            // ReadBlock call. For the binary form too, the comparison is made on text, so both
            // forms must carry the same values.
            std::unique_ptr<CCommand> read = factory.CreateCommand(*reader, type.typeId);
            ASSERT_NE(read, nullptr) << name;
            read->ReadBlock(*reader);
            EXPECT_TRUE(reader->HasNoErrors()) << name;
            EXPECT_EQ(WriteText(*read), WriteText(*prototype)) << name << " binary " << binary;
        }
    }
}

TEST_F(CRegistryTest, TheLaterOfTwoPrototypesOfOneTypeWins)
{
    // With 511 buckets, 1000, 1511 and 2022 all leave 489. The first two are registered and must
    // each be found; the third is not, so its lookup has to walk the same bucket and come back
    // empty.
    constexpr int32_t type = 1000;
    RegisterCommandPrototype(std::make_unique<CTypedCommand>(type, 1));
    RegisterCommandPrototype(std::make_unique<CTypedCommand>(type, 2));
    // Ids 511 apart share a bucket and are still told apart.
    RegisterCommandPrototype(std::make_unique<CTypedCommand>(type + 511, 3));

    // No bytes are needed, because the type id is passed as an argument and no block is read.
    CByteBuffer empty;
    std::unique_ptr<CScriptReader> reader = MakeReader(empty, true, "Reader");
    CCommandFactory factory;
    const std::unique_ptr<CCommand> later = factory.CreateCommand(*reader, type);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(static_cast<CTypedCommand&>(*later).GetTag(), 2);
    const std::unique_ptr<CCommand> neighbour = factory.CreateCommand(*reader, type + 511);
    ASSERT_NE(neighbour, nullptr);
    EXPECT_EQ(static_cast<CTypedCommand&>(*neighbour).GetTag(), 3);
    // An unknown type gives null and leaves the reader without an error, so the caller has to
    // check the result.
    EXPECT_EQ(factory.CreateCommand(*reader, type + 1022), nullptr);
    EXPECT_TRUE(reader->HasNoErrors());
}

TEST_F(CRegistryTest, AfterClearingNothingIsCreated)
{
    ClearCommandRegistry();
    EXPECT_EQ(GetRegisteredCommandCount(), 0);
    CByteBuffer empty;
    std::unique_ptr<CScriptReader> reader = MakeReader(empty, true);
    CCommandFactory factory;
    // Clearing empties the registry, not the table, so the loop still goes over all types, and
    // RegisterAllCommands can fill the registry from the table again.
    for (const SCommandType& type : GetCommandTypeTable())
        EXPECT_EQ(factory.CreateCommand(*reader, type.typeId), nullptr);
    // The registry can be filled again.
    RegisterAllCommands();
    EXPECT_NE(FindCommandPrototype(KEYWORD_DAILY_TICK), nullptr);
}

// Counts its destructions.
struct SCounted
{
    // Holds a reference, so the counter must outlive the object. The test declares it before the
    // table, which is therefore destroyed first.
    explicit SCounted(int& destroyed) : m_destroyed(destroyed) {}
    ~SCounted() { ++m_destroyed; }
    int& m_destroyed;
};

TEST(CHashTableTest, DeleteAllDestroysEveryObjectOnceAndLeavesEmptyBuckets)
{
    int destroyed = 0;
    // Three buckets for four keys force sharing: 1 and 4 are equal modulo 3, and so are 2 and 5.
    // DeleteAll thus has to follow chains, not just clear the first entry of each bucket.
    CHashTable<SCounted> table(3);
    table.Insert(1, std::make_unique<SCounted>(destroyed));
    table.Insert(4, std::make_unique<SCounted>(destroyed));
    table.Insert(2, std::make_unique<SCounted>(destroyed));
    // A null object is a valid entry: it counts towards the 4 but has nothing to destroy, hence 3
    // destructions.
    table.Insert(5, nullptr);
    EXPECT_EQ(table.GetCount(), 4);

    table.DeleteAll();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(table.GetCount(), 0);
    for (uint32_t bucket = 0; bucket < table.GetBucketCount(); ++bucket)
        EXPECT_TRUE(table.IsBucketEmpty(bucket));

    // The table must stay usable after DeleteAll, with the count starting again from 0.
    table.Insert(7, std::make_unique<SCounted>(destroyed));
    EXPECT_EQ(table.GetCount(), 1);
}

} // namespace

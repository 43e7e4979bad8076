#include "engine/script/id.h"
#include "engine/script/idholder.h"
#include "engine/script/idtables.h"

#include "engine/platform/tests/logcapture.h"
#include "scriptroundtrip.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
using platformtest::CLogCapture;

// Every test starts from the state the program entry sets up: machine 1,
// counter 0, both tables empty.
class IdTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeIdTables();
        InitIdTables(0, 1);
    }
    void TearDown() override { FreeIdTables(); }
};

class CTestHolder : public CIdHolder
{
public:
    CTestHolder() = default;
    explicit CTestHolder(const CId& id) : CIdHolder(id) {}
};

class COtherHolder : public CIdHolder
{
public:
    COtherHolder() = default;
    explicit COtherHolder(const CId& id) : CIdHolder(id) {}
};

class CDerivedHolder : public CTestHolder
{
public:
    explicit CDerivedHolder(const CId& id) : CTestHolder(id) {}
};

TEST(IdTest, HashKeyIsTypeShiftedPlusNumberWithWrapAround)
{
    EXPECT_EQ(CId(1, 2).GetHashKey(), 0x10002u);
    EXPECT_EQ(CId(4713, 5).GetHashKey(), (4713u << 16) + 5u);
    EXPECT_EQ(CId(0x10000, 7).GetHashKey(), 7u);
    EXPECT_EQ(CId(1, 0xFFFFFFFF).GetHashKey(), 0xFFFFu);
    EXPECT_TRUE(CId().IsNull());
    EXPECT_FALSE(CId(4712, 1).IsRunTime());
    EXPECT_TRUE(CId(4713, 1).IsRunTime());
}

TEST_F(IdTablesTest, NullIdTakesConsecutiveRunTimeIdsOfThisMachine)
{
    CTestHolder a;
    CTestHolder b;
    EXPECT_TRUE(a.Register(CId()));
    EXPECT_TRUE(b.Register(CId()));
    EXPECT_EQ(a.GetId(), CId(4713, 1));
    EXPECT_EQ(b.GetId(), CId(4713, 2));
    EXPECT_EQ(FindObjectById(CId(4713, 1)), &a);
    EXPECT_EQ(FindObjectById(CId(4713, 2)), &b);
    EXPECT_TRUE(b.AssignNewId());
    EXPECT_EQ(b.GetId(), CId(4713, 3));
    EXPECT_EQ(FindObjectById(CId(4713, 2)), nullptr);
    EXPECT_EQ(CId::Generate(), CId(4713, 4));
}

TEST_F(IdTablesTest, DuplicateIsLoggedAndTheLaterHolderIsFound)
{
    CTestHolder older(CId(26, 27));
    std::vector<platformtest::SLogLine> lines;
    {
        CLogCapture capture;
        auto newer = std::make_unique<CTestHolder>(CId(26, 27));
        EXPECT_TRUE(newer->IsRegistered());
        EXPECT_EQ(FindObjectById(CId(26, 27)), newer.get());
        lines = capture.GetLines();
        newer.reset();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].channel, LOG_KESTROWIND_ERROR);
    EXPECT_EQ(lines[0].text, "Failed to create id 27 26. Allready exists in game.\n");
    // The later holder's destruction uncovers the older one.
    EXPECT_EQ(FindObjectById(CId(26, 27)), &older);
}

TEST_F(IdTablesTest, ReRegisteringUnderTheSameIdLogsAndFilesOnce)
{
    CTestHolder holder(CId(5, 7));
    {
        CLogCapture capture;
        EXPECT_TRUE(holder.Register(CId(5, 7)));
        EXPECT_EQ(capture.GetLines().size(), 1u);
    }
    EXPECT_TRUE(holder.Unregister());
    EXPECT_FALSE(holder.IsRegistered());
    EXPECT_EQ(FindObjectById(CId(5, 7)), nullptr) << "a second entry was left behind";
}

TEST_F(IdTablesTest, ReRegisteringUnderANewIdMovesTheEntry)
{
    CTestHolder holder(CId(5, 7));
    EXPECT_TRUE(holder.Register(CId(5, 8)));
    EXPECT_EQ(FindObjectById(CId(5, 7)), nullptr);
    EXPECT_EQ(FindObjectById(CId(5, 8)), &holder);
    // Into the other table and back.
    EXPECT_TRUE(holder.Register(CId(9000, 1)));
    EXPECT_EQ(FindObjectById(CId(5, 8)), nullptr);
    EXPECT_EQ(FindObjectById(CId(9000, 1)), &holder);
}

// Ids sharing a bucket (same hash key) are told apart by type and number.
TEST_F(IdTablesTest, CollidingKeysAreToldApart)
{
    CTestHolder a(CId(1, 0));
    CTestHolder b(CId(0, 0x10000));
    ASSERT_EQ(CId(1, 0).GetHashKey(), CId(0, 0x10000).GetHashKey());
    EXPECT_EQ(FindObjectById(CId(1, 0)), &a);
    EXPECT_EQ(FindObjectById(CId(0, 0x10000)), &b);
    EXPECT_EQ(FindObjectById(CId(2, 0)), nullptr);
}

TEST_F(IdTablesTest, TypedLookupRefusesAnotherKindOfHolder)
{
    CTestHolder holder(CId(26, 27));
    EXPECT_EQ(FindObjectById<CTestHolder>(CId(26, 27)), &holder);
    EXPECT_EQ(FindObjectById<COtherHolder>(CId(26, 27)), nullptr);
    EXPECT_EQ(FindObjectById<CTestHolder>(CId(26, 28)), nullptr);
    // A holder of a derived kind is found as its base kind, and as its own,
    // but a holder of the base kind not as the derived one.
    CDerivedHolder derived(CId(26, 29));
    EXPECT_EQ(FindObjectById<CTestHolder>(CId(26, 29)), &derived);
    EXPECT_EQ(FindObjectById<CDerivedHolder>(CId(26, 29)), &derived);
    EXPECT_EQ(FindObjectById<CIdHolder>(CId(26, 29)), &derived);
    EXPECT_EQ(FindObjectById<CDerivedHolder>(CId(26, 27)), nullptr);
    EXPECT_EQ(FindObjectById<COtherHolder>(CId(26, 29)), nullptr);
}

TEST_F(IdTablesTest, BaseKindLookupsKeepAnsweringAfterTheKindFoundChanges)
{
    // A base-kind lookup remembers the derived kind it last accepted: holders
    // of that kind, of another derived kind and of an unrelated kind follow
    // one another, and each is answered by its own kind.
    struct CSecondDerivedHolder : CTestHolder
    {
        explicit CSecondDerivedHolder(const CId& id) : CTestHolder(id) {}
    };
    CDerivedHolder derived(CId(26, 30));
    CSecondDerivedHolder second(CId(26, 31));
    COtherHolder other(CId(26, 32));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(FindObjectById<CTestHolder>(CId(26, 30)), &derived);
        EXPECT_EQ(FindObjectById<CTestHolder>(CId(26, 32)), nullptr);
        EXPECT_EQ(FindObjectById<CTestHolder>(CId(26, 31)), &second);
        EXPECT_EQ(FindObjectById<CDerivedHolder>(CId(26, 31)), nullptr);
        EXPECT_EQ(FindObjectById<CTestHolder>(CId(26, 32)), nullptr);
    }
}

TEST_F(IdTablesTest, StartingAGameDropsRunTimeIdsOnly)
{
    CTestHolder fixed(CId(4712, 3)); // type 4712 is still a fixed type
    CTestHolder runTime(CId(4713, 3));
    InitIdTables(0, 2);
    EXPECT_TRUE(fixed.IsRegistered());
    EXPECT_EQ(FindObjectById(CId(4712, 3)), &fixed);
    EXPECT_FALSE(runTime.IsRegistered());
    EXPECT_EQ(FindObjectById(CId(4713, 3)), nullptr);
    EXPECT_FALSE(runTime.Unregister());
    EXPECT_EQ(CId::Generate(), CId(4714, 1)) << "machine 2, counter restarted";
}

TEST_F(IdTablesTest, MachineZeroKeepsItsRunTimeIdsInTheFixedTable)
{
    InitIdTables(0, 0);
    CTestHolder holder;
    holder.AssignNewId();
    EXPECT_EQ(holder.GetId(), CId(4712, 1));
    InitIdTables(0, 0);
    EXPECT_TRUE(holder.IsRegistered());
    EXPECT_EQ(FindObjectById(CId(4712, 1)), &holder);
}

TEST_F(IdTablesTest, ANonZeroCounterStartKeepsEveryRegistration)
{
    CTestHolder holder(CId(4713, 3));
    InitIdTables(100, 1);
    EXPECT_EQ(FindObjectById(CId(4713, 3)), &holder);
    EXPECT_EQ(CId::Generate(), CId(4713, 101));
}

// A new game gives out this machine's ids again from the highest still in
// use, keeping every registration; other machines' ids and fixed ones do
// not count. Machine 0's ids stand in the fixed table and count too.
TEST_F(IdTablesTest, RestartingTheCounterGoesBackToTheHighestOwnIdInUse)
{
    for (int32_t i = 0; i < 20; ++i)
        CId::Generate();
    CTestHolder kept(CId(4713, 7));
    CTestHolder other(CId(4714, 50));
    CTestHolder fixed(CId(30, 90));
    RestartIdCounter();
    EXPECT_EQ(FindObjectById(CId(4713, 7)), &kept);
    EXPECT_EQ(FindObjectById(CId(4714, 50)), &other);
    EXPECT_EQ(CId::Generate(), CId(4713, 8));
    kept.Unregister();
    RestartIdCounter();
    EXPECT_EQ(CId::Generate(), CId(4713, 1)) << "none in use: from the start";
    InitIdTables(0, 0);
    CTestHolder first;
    first.AssignNewId();
    CId::Generate();
    RestartIdCounter();
    EXPECT_EQ(CId::Generate(), CId(4712, 2));
}

TEST_F(IdTablesTest, WithoutTablesNothingIsFiledOrFound)
{
    auto holder = std::make_unique<CTestHolder>(CId(5, 7));
    FreeIdTables();
    EXPECT_FALSE(holder->IsRegistered());
    EXPECT_EQ(FindObjectById(CId(5, 7)), nullptr);
    EXPECT_FALSE(holder->Register(CId(5, 8)));
    EXPECT_TRUE(holder->IsRegistered());
    EXPECT_FALSE(holder->Unregister());
    holder.reset(); // touches no table
    InitIdTables(0, 1);
    EXPECT_EQ(FindObjectById(CId(5, 8)), nullptr);
}

// Reading an id into a registered holder changes its id, not its entry; the
// entry must still go when the holder does.
TEST_F(IdTablesTest, AHolderWhoseIdWasReadLeavesNoEntryBehind)
{
    auto holder = std::make_unique<CTestHolder>(CId(5, 7));
    scripttest::ReadText(*holder, "id = { id = 8 type = 6 }");
    EXPECT_EQ(holder->GetId(), CId(6, 8));
    EXPECT_EQ(FindObjectById(CId(6, 8)), nullptr) << "reading does not file the holder";
    holder.reset();
    EXPECT_EQ(FindObjectById(CId(5, 7)), nullptr);
    CTestHolder other(CId(5, 7));
    EXPECT_EQ(FindObjectById(CId(5, 7)), &other);
}

// The entry stays in the chain it was filed in but answers to the id read:
// found by the new id where that shares the chain, by the old one never.
TEST_F(IdTablesTest, AHolderWhoseIdWasReadAnswersToItInItsChain)
{
    CTestHolder holder(CId(5, 7));
    const CId sameChain(5, 7 + 8191);
    scripttest::ReadText(holder, "id = { id = 8198 type = 5 }");
    ASSERT_EQ(holder.GetId(), sameChain);
    EXPECT_EQ(FindObjectById(sameChain), &holder);
    EXPECT_EQ(FindObjectById(CId(5, 7)), nullptr);
    // Filing it again moves the entry under the new id and leaves no other.
    EXPECT_TRUE(holder.Register(sameChain));
    EXPECT_EQ(FindObjectById(sameChain), &holder);
    holder.Unregister();
    EXPECT_EQ(FindObjectById(sameChain), nullptr);
    EXPECT_EQ(FindObjectById(CId(5, 7)), nullptr);
}

// Holders leaving a chain in any order leave the others found, and of two
// holders of one id the later one is found until it goes, wherever in the
// chain the earlier one sits.
TEST_F(IdTablesTest, AChainKeepsItsOrderWhenAnyEntryLeaves)
{
    const CId id(5, 7);
    const CId sameChain(5, 7 + 8191);
    const CId third(5, 7 + 2 * 8191);
    CLogCapture capture; // the duplicates are logged
    auto oldest = std::make_unique<CTestHolder>(id);
    auto neighbour = std::make_unique<CTestHolder>(sameChain);
    auto newest = std::make_unique<CTestHolder>(id);
    CTestHolder last(third);
    EXPECT_EQ(FindObjectById(id), newest.get());
    oldest.reset();
    EXPECT_EQ(FindObjectById(id), newest.get());
    EXPECT_EQ(FindObjectById(sameChain), neighbour.get());
    EXPECT_EQ(FindObjectById(third), &last);
    // A holder filed after the oldest one left is the newest of its id.
    CTestHolder twin(sameChain);
    EXPECT_EQ(FindObjectById(sameChain), &twin);
    newest.reset();
    EXPECT_EQ(FindObjectById(id), nullptr);
    EXPECT_EQ(FindObjectById(sameChain), &twin);
    EXPECT_TRUE(twin.Unregister());
    EXPECT_EQ(FindObjectById(sameChain), neighbour.get());
    neighbour.reset();
    EXPECT_EQ(FindObjectById(sameChain), nullptr);
    EXPECT_EQ(FindObjectById(third), &last);
    EXPECT_TRUE(last.Unregister());
    EXPECT_EQ(FindObjectById(third), nullptr);
    CTestHolder again(id);
    EXPECT_EQ(FindObjectById(id), &again);
    // The latest entry leaving, of another id: the later of two holders
    // behind it is found.
    auto second = std::make_unique<CTestHolder>(id);
    auto top = std::make_unique<CTestHolder>(sameChain);
    top.reset();
    EXPECT_EQ(FindObjectById(id), second.get());
    second.reset();
    EXPECT_EQ(FindObjectById(id), &again);
}

TEST_F(IdTablesTest, IdStatementRoundTrip)
{
    for (const bool binary : {false, true})
    {
        CTestHolder written(CId(4713, 57));
        CTestHolder read;
        scripttest::RoundTrip(written, read, binary);
        EXPECT_EQ(read.GetId(), CId(4713, 57)) << binary;
        EXPECT_FALSE(read.IsRegistered());
    }
    CTestHolder holder(CId(47, 5));
    EXPECT_EQ(scripttest::WriteText(holder), "id={\nid=5\ntype=47\n}\n");
}

TEST_F(IdTablesTest, IdBlockVariants)
{
    CTestHolder holder;
    scripttest::ReadText(holder, "id = { idtype = 65537 id = 5 }");
    EXPECT_EQ(holder.GetId(), CId(1, 5)) << "the type keeps its low 16 bits";
    scripttest::ReadText(holder, "id = { id = 9 machineid = 3 }");
    EXPECT_EQ(holder.GetId(), CId(0, 9));
}

// ------------------------------------------------------------- save counter

// The save's id statements: id = { id = N type = T }.
class CIdStatements : public CPersistent
{
public:
    void Write(CScriptWriter& writer) const override
    {
        for (const CId& id : m_ids)
            writer.WriteKeyedId(KEYWORD_ID, id);
    }
    std::vector<CId> m_ids;
};

// What a save writes at its top level: one id statement per machine whose
// run-time type has a registered holder, in ascending type order.
std::string WriteSavedCounters()
{
    std::array<CId, kSavedIdCounterCount> entries;
    CollectHighestIdNumbers(entries);
    CIdStatements statements;
    for (const CId& entry : entries)
        if (entry.GetNumber() != 0)
            statements.m_ids.push_back(entry);
    return scripttest::WriteText(statements);
}

// What the save's reader does with each top-level id statement.
void ResumeFromSave(const std::string& text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
    while (reader->NextStatement())
        if (reader->GetKey().Is(KEYWORD_ID))
            ResumeIdCounter(reader->ReadId());
}

TEST_F(IdTablesTest, CollectsTheHighestNumberOfEveryMachine)
{
    CTestHolder a(CId(4713, 57));
    CTestHolder b(CId(4713, 12));
    CTestHolder c(CId(4712, 4));
    CTestHolder d(CId(4715, 0xFFFFFFF0));
    CTestHolder beyond(CId(4712 + kSavedIdCounterCount, 9)); // no entry for it
    CTestHolder fixed(CId(44, 1000));
    std::array<CId, kSavedIdCounterCount> entries;
    CollectHighestIdNumbers(entries);
    EXPECT_EQ(entries[0], CId(4712, 4));
    EXPECT_EQ(entries[1], CId(4713, 57));
    EXPECT_EQ(entries[2], CId(4714, 0));
    EXPECT_EQ(entries[3], CId(4715, 0xFFFFFFF0)) << "numbers compare unsigned";
    EXPECT_EQ(entries[kSavedIdCounterCount - 1], CId(4712 + kSavedIdCounterCount - 1, 0));
}

TEST_F(IdTablesTest, ASaveContinuesThisMachinesCounter)
{
    std::string save;
    {
        CTestHolder a(CId(4713, 57));
        CTestHolder b(CId(4714, 3));
        save = WriteSavedCounters();
    }
    EXPECT_EQ(save, "id={\nid=57\ntype=4713\n}\nid={\nid=3\ntype=4714\n}\n");

    InitIdTables(0, 1);
    ResumeFromSave(save);
    EXPECT_EQ(CId::Generate(), CId(4713, 58));

    InitIdTables(0, 2);
    ResumeFromSave("id = { id = 57 type = 4713 }");
    EXPECT_EQ(CId::Generate(), CId(4714, 1)) << "another machine's counter changes nothing";
}

TEST_F(IdTablesTest, ASavedCounterOfZeroDropsNothing)
{
    CTestHolder holder(CId(4713, 5));
    ResumeIdCounter(CId(4713, 0));
    EXPECT_EQ(FindObjectById(CId(4713, 5)), &holder);
    EXPECT_EQ(CId::Generate(), CId(4713, 1));
}

// ------------------------------------------------------------ named objects

class CNamedSession : public CNamedObject
{
public:
    explicit CNamedSession(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const override { return m_name; }

private:
    std::string m_name;
};

TEST_F(IdTablesTest, NamedObjectsAreFoundByExactName)
{
    CNamedSession first("game");
    CNamedSession second("game");
    CNamedSession other("Game");
    RegisterNamedObject(first);
    RegisterNamedObject(second);
    RegisterNamedObject(other);
    EXPECT_EQ(FindNamedObject("game"), &first);
    EXPECT_EQ(FindNamedObject("Game"), &other);
    EXPECT_EQ(FindNamedObject("gam"), nullptr);
    UnregisterNamedObject("game"); // the later registration
    EXPECT_EQ(FindNamedObject("game"), &first);
    UnregisterNamedObject("game");
    EXPECT_EQ(FindNamedObject("game"), nullptr);
    UnregisterNamedObject("game");
}

TEST_F(IdTablesTest, StartingAGameDropsNamedObjects)
{
    CNamedSession session("game");
    RegisterNamedObject(session);
    InitIdTables(0, 1);
    EXPECT_EQ(FindNamedObject("game"), nullptr);
}

TEST_F(IdTablesTest, RegisteringANamedObjectSetsUpMissingTablesForMachineZero)
{
    FreeIdTables();
    EXPECT_EQ(FindNamedObject("game"), nullptr);
    UnregisterNamedObject("game");
    CNamedSession session("game");
    RegisterNamedObject(session);
    EXPECT_EQ(FindNamedObject("game"), &session);
    EXPECT_EQ(CId::Generate(), CId(4712, 1));
}

// A derived class that numbers its own ids routes AssignNewId through its
// own Register.
class CCountingHolder : public CIdHolder
{
public:
    bool Register(const CId& id) override
    {
        ++m_registrations;
        return CIdHolder::Register(id);
    }
    int m_registrations = 0;
};

TEST_F(IdTablesTest, AssignNewIdCallsTheOverriddenRegister)
{
    CCountingHolder holder;
    EXPECT_TRUE(holder.AssignNewId());
    EXPECT_EQ(holder.m_registrations, 1);
    EXPECT_EQ(holder.GetId(), CId(4713, 1));
}
} // namespace

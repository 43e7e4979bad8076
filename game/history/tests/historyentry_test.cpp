// What every history shares: the order children keep, the date that a root
// gives the statements it takes, and the replay between two dates in both
// directions. A small kind of its own records what runs, so that the order
// of applying and undoing shows.
#include "game/history/historyentry.h"

#include "engine/platform/tests/logcapture.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Trace = std::vector<std::string>;

// A statement "name = value" that records "+value" when applied and
// "-value" when undone.
class CTraceEntry : public CHistoryEntry
{
public:
    CTraceEntry(Trace* trace, std::string value) : m_trace(trace), m_value(std::move(value)) {}
    int32_t GetToken() const override { return KEYWORD_NAME; }
    void Execute(bool apply) override { m_trace->push_back((apply ? "+" : "-") + m_value); }
    const std::string& GetValue() const { return m_value; }

private:
    Trace* m_trace;
    std::string m_value;
};

// The kind base: a dated block of the test kind.
class CTraceHistory : public CHistoryEntry
{
public:
    explicit CTraceHistory(Trace* trace) : m_trace(trace) {}
    int32_t GetToken() const override { return KEYWORD_HISTORY; }
    void HandleToken(CScriptReader& reader, int32_t) override
    {
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            ++unknown;
            SkipUnknown(reader, "unknown");
            return;
        }
        AddChild(std::make_shared<CTraceEntry>(m_trace, std::string(reader.GetValue().GetTextView())));
    }
    int32_t unknown = 0;

protected:
    Trace* m_trace;
};

class CTraceRoot final : public CTraceHistory
{
public:
    explicit CTraceRoot(Trace* trace) : CTraceHistory(trace) {}
    bool IsRoot() const override { return true; }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (ReadDatedBlock(reader, [this] { return std::make_shared<CTraceHistory>(m_trace); }) == nullptr)
            CTraceHistory::HandleToken(reader, keyId);
    }
};

// The values of the root's statements and blocks, each with its date:
// "a@1.1.1", a block as "[b c]@480.1.1".
std::vector<std::string> Layout(const CHistoryEntry& root)
{
    std::vector<std::string> layout;
    for (const CHistoryEntry::Pointer& child : root.GetChildren()) {
        std::string text;
        if (const auto* statement = dynamic_cast<const CTraceEntry*>(child.get())) {
            text = statement->GetValue();
        } else {
            text = "[";
            for (const CHistoryEntry::Pointer& inner : child->GetChildren())
                text += (text.size() > 1 ? " " : "") + static_cast<const CTraceEntry&>(*inner).GetValue() + "@" +
                        inner->GetDate().ToString();
            text += "]";
        }
        layout.push_back(text + "@" + child->GetDate().ToString());
    }
    return layout;
}

void Read(CHistoryEntry& root, const std::string& text)
{
    scripttest::ReadText(root, text);
}

TEST(HistoryEntryTest, UndatedStatementsBelongToTheFirstDayWhereverTheyStandAndBlocksKeepTheirOrder)
{
    Trace trace;
    CTraceRoot root(&trace);
    Read(root, "name = a\n"
               "480.1.1 = { name = b name = c }\n"
               "name = d\n"
               "470.6.1 = { name = e }\n"
               "480.1.1 = { name = f }\n"
               "1.1.1 = { name = g }\n"
               "475.1.1 = { }\n"
               "name = h\n");
    // The empty block falls back to the first day, like the block of that
    // day; the statements of a block carry its date.
    EXPECT_EQ(Layout(root), (std::vector<std::string>{"a@1.1.1", "d@1.1.1", "[g@1.1.1]@1.1.1", "[]@1.1.1",
                                                      "h@1.1.1", "[e@470.6.1]@470.6.1",
                                                      "[b@480.1.1 c@480.1.1]@480.1.1", "[f@480.1.1]@480.1.1"}));
}

TEST(HistoryEntryTest, ABlockInsideABlockIsNoDateButAnUnknownStatementSkippedWhole)
{
    Trace trace;
    CTraceRoot root(&trace);
    Read(root, "480.1.1 = { name = a 481.1.1 = { name = b } name = c }\n");
    ASSERT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(Layout(root), (std::vector<std::string>{"[a@480.1.1 c@480.1.1]@480.1.1"}));
    EXPECT_EQ(static_cast<const CTraceHistory&>(*root.GetChildren()[0]).unknown, 1);
}

TEST(HistoryEntryTest, AChildHeldAlreadyIsNotAddedTwiceAndResetLetsGoWithoutDestroying)
{
    Trace trace;
    CTraceRoot root(&trace);
    auto entry = std::make_shared<CTraceEntry>(&trace, "a");
    root.AddChild(entry);
    root.AddChild(entry);
    root.InsertChild(entry);
    EXPECT_EQ(root.GetChildCount(), 1u);

    // A second holder shares the entry; emptying it leaves the first's.
    CTraceRoot other(&trace);
    other.SetDate(CDate("480.1.1"));
    other.InsertChild(entry);
    other.Reset();
    EXPECT_EQ(other.GetChildCount(), 0u);
    EXPECT_EQ(other.GetDate(), CDate());
    EXPECT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(entry.use_count(), 2);
}

// A statement of another keyword.
class COwnerEntry final : public CTraceEntry
{
public:
    using CTraceEntry::CTraceEntry;
    int32_t GetToken() const override { return KEYWORD_OWNER; }
};

// Told to keep a bound of one keyword's statements, a root lets the oldest
// blocks that hold nothing else go (a statement of its own counts as such a
// block) until the bound holds; a block with another statement stays, and
// a block another history shares stays there.
TEST(HistoryEntryTest, TheOldestBlocksOfOneKeywordGoBeyondTheirBound)
{
    Trace trace;
    CTraceRoot root(&trace);
    Read(root, "name = a\n"
               "470.1.1 = { name = b }\n"
               "471.1.1 = { name = c name = d }\n"
               "472.1.1 = { name = e }\n"
               "473.1.1 = { name = f }\n");
    auto mixed = std::make_shared<CTraceHistory>(&trace);
    mixed->AddChild(std::make_shared<CTraceEntry>(&trace, "g"));
    mixed->AddChild(std::make_shared<COwnerEntry>(&trace, "h"));
    root.SetDate(CDate("470.6.1"));
    root.AddChild(mixed);
    CTraceRoot other(&trace);
    other.InsertChild(root.GetChildren()[1]);

    // Six of them in blocks of their own: at most six stay.
    root.DropOldestBlocksOf(KEYWORD_NAME, 6);
    EXPECT_EQ(root.GetChildCount(), 6u);
    root.DropOldestBlocksOf(KEYWORD_NAME, 3);
    EXPECT_EQ(Layout(root), (std::vector<std::string>{"[g@470.6.1 h@470.6.1]@470.6.1", "[e@472.1.1]@472.1.1",
                                                      "[f@473.1.1]@473.1.1"}));
    EXPECT_EQ(Layout(other), (std::vector<std::string>{"[b@470.1.1]@470.1.1"}));
    root.DropOldestBlocksOf(KEYWORD_NAME, 0);
    EXPECT_EQ(Layout(root), (std::vector<std::string>{"[g@470.6.1 h@470.6.1]@470.6.1"}));
}

TEST(HistoryEntryTest, AReplayAppliesForwardInDateOrderAndUndoesBackInTheReverse)
{
    Trace trace;
    CTraceRoot root(&trace);
    Read(root, "name = a\n"
               "470.1.1 = { name = b name = c }\n"
               "480.1.1 = { name = d }\n"
               "480.1.1 = { name = e }\n"
               "490.1.1 = { name = f }\n");
    struct SCase
    {
        const char* from;
        const char* to;
        Trace ran;
    };
    // An entry at the later date runs, one at the earlier date does not;
    // equal dates run nothing.
    const SCase cases[] = {
        {"-1.1.1", "2.1.1", {"+a"}},
        {"2.1.1", "480.1.1", {"+b", "+c", "+d", "+e"}},
        {"480.1.1", "480.1.1", {}},
        {"480.1.1", "470.1.1", {"-e", "-d"}},
        {"470.1.1", "490.1.1", {"+d", "+e", "+f"}},
        {"490.1.1", "-1.1.1", {"-f", "-e", "-d", "-c", "-b", "-a"}},
    };
    for (const SCase& step : cases) {
        trace.clear();
        root.ExecuteBetween(CDate(step.from), CDate(step.to));
        EXPECT_EQ(trace, step.ran) << step.from << " to " << step.to;
    }
}
} // namespace

#include "engine/platform/log.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logchannels.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <limits>

#include <sstream>

namespace {

// Collects the entries it receives.
class CRecordingLog final : public CLogger
{
public:
    void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) override
    {
        m_entries << channel << '|' << sourceFile << '|' << line << '|' << text << ';';
    }
    std::string Entries() const { return m_entries.str(); }

private:
    std::ostringstream m_entries;
};

// Installs a log manager for one test and removes it, with its bindings and
// the default log, at the end.
class LogTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        SetLogger(std::make_unique<CLogManager>());
    }
    void TearDown() override
    {
        SetLogger(nullptr);
        SetDefaultLog(nullptr);
        CTempFolderTest::TearDown();
    }
};

} // namespace

TEST(LogChannels, AllProgramChannelsAreRegistered)
{
    for (const auto& [id, name] : platformtest::kProgramLogChannels) {
        const CLogChannel* channel = FindLogChannel(id);
        ASSERT_NE(channel, nullptr) << id;
        EXPECT_EQ(channel->GetName(), name);
    }
    EXPECT_EQ(GetLogChannelCount(), 22);
    EXPECT_EQ(FindLogChannel(0x999), nullptr);
    // 0x10002 and 0x10002 + 511 share a bucket; only the registered one is found.
    EXPECT_EQ(FindLogChannel(0x10002 + 511), nullptr);
}

TEST(Logging, EntriesBeforeAnyLoggerAreDiscarded)
{
    SetLogger(nullptr);
    TARN_LOG(LOG_GAME) << "lost" << std::endl;
    EXPECT_NE(dynamic_cast<CNullLogger*>(&GetLogger()), nullptr);
    SetLogger(nullptr);
}

TEST_F(LogTest, GameEntryReachesTheGameLogInTheLineFormat)
{
    auto gameLog = std::make_unique<CFileLog>(At("logs\\game.log"));
    BindLogCategory(LOG_GAME, gameLog.get());
    SetDefaultLog(std::make_unique<CDebugOutputLog>());

    const int line = __LINE__ + 1;
    TARN_LOG(0x10002) << "Loaded " << 3 << " provinces\n";
    TARN_LOG(LOG_MEMORY) << "elsewhere\n";
    // Lines wait in the batch until the logs are flushed (at each frame's end).
    EXPECT_EQ(ReadBytes("logs/game.log"), "");
    FlushLogs();
    EXPECT_EQ(ReadBytes("logs/game.log"), "Game[log_test.cpp:" + std::to_string(line) + "]: Loaded 3 provinces\n");

    // The text gets no line break.
    TARN_LOG(LOG_GAME) << "no break";
    FlushLogs();
    EXPECT_EQ(ReadBytes("logs/game.log").substr(ReadBytes("logs/game.log").size() - 8), "no break");
    SetLogger(nullptr);
}

TEST_F(LogTest, BatchesReachTheFileWhenFullOnErrorsAndAtTheEnd)
{
    auto gameLog = std::make_unique<CFileLog>(At("logs\\game.log"));
    BindLogCategory(LOG_GAME, gameLog.get());
    BindLogCategory(LOG_ERROR, gameLog.get());

    // An entry on an error channel is written at once, after the batch before it.
    TARN_LOG(LOG_GAME) << "before\n";
    TARN_LOG(LOG_ERROR) << "failed\n";
    const std::string both = ReadBytes("logs/game.log");
    EXPECT_NE(both.find("before\n"), std::string::npos) << both;
    EXPECT_NE(both.find("failed\n"), std::string::npos) << both;

    // A full batch is written without waiting for a flush.
    const std::string line(1000, 'x');
    size_t entries = 0;
    while (ReadBytes("logs/game.log") == both) {
        TARN_LOG(LOG_GAME) << line << "\n";
        ASSERT_LE(++entries * line.size(), CFileLog::BatchSize + line.size());
    }
    EXPECT_GE((entries + 1) * (line.size() + 1), CFileLog::BatchSize);

    // The rest is written when the log goes.
    TARN_LOG(LOG_GAME) << "last\n";
    SetLogger(nullptr);
    gameLog.reset();
    const std::string text = ReadBytes("logs/game.log");
    EXPECT_EQ(text.substr(text.size() - 5), "last\n");
}

// Recursion that no compiler turns into a loop, until the stack runs out.
int32_t OverflowStack(int32_t depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == std::numeric_limits<int32_t>::max())
        return frame[0];
    return OverflowStack(depth + 1) + frame[0];
}

// A process that ends abnormally still writes what it logged: on a fatal
// signal (a stack overflow too) and on an unhandled exception.
TEST_F(LogTest, LinesLoggedBeforeAnAbnormalEndReachTheFile)
{
    const struct
    {
        const char* name;
        void (*end)();
    } ends[] = {
        {"abort", [] { std::abort(); }},
        {"exception", [] { std::terminate(); }},
        {"stack_overflow", [] { OverflowStack(0); }},
    };
    for (const auto& end : ends) {
        const std::string path = At(std::string("logs\\") + end.name + ".log");
        EXPECT_DEATH(
            {
                FlushLogsOnAbnormalEnd();
                CFileLog* log = new CFileLog(path); // never destroyed: the process ends first
                log->Write(LOG_GAME, "crash.cpp", 1, "last words\n");
                end.end();
            },
            "");
        EXPECT_EQ(ReadBytes(std::string("logs/") + end.name + ".log"), "Game[crash.cpp:1]: last words\n") << end.name;
    }
}

TEST_F(LogTest, UnboundChannelsGoToTheDefaultLog)
{
    std::ostringstream output;
    SetDefaultLog(std::make_unique<CDebugOutputLog>(&output));
    CRecordingLog game;
    BindLogCategory(LOG_GAME, &game);

    std::optional<CLogEntry> entry;
    OpenLogEntry(entry, "c:\\src\\engine\\memory.cpp", 12, LOG_MEMORY) << "used " << 5;
    CloseLogEntry(entry);
    OpenLogEntry(entry, "plain.cpp", 7, 0x999) << "odd";
    CloseLogEntry(entry);

    EXPECT_EQ(output.str(), "Memory[memory.cpp:12]: used 5\n"
                            "UNKNOWN CATEGORY: 2457  [plain.cpp:7]: odd\n");
    EXPECT_EQ(game.Entries(), "");
}

TEST_F(LogTest, LaterBindingHidesTheEarlierOne)
{
    CRecordingLog first;
    CRecordingLog second;
    BindLogCategory(LOG_AI, &first);
    BindLogCategory(LOG_AI, &second);
    TARN_LOG(LOG_AI) << "x";
    EXPECT_EQ(first.Entries(), "");
    EXPECT_NE(second.Entries().find("|x;"), std::string::npos);
}

TEST_F(LogTest, DestroyingTheManagerRemovesTheBindings)
{
    CRecordingLog bound;
    auto fallback = std::make_unique<CRecordingLog>();
    CRecordingLog* defaultLog = fallback.get();
    SetDefaultLog(std::move(fallback));
    BindLogCategory(LOG_SETUP, &bound);
    SetLogger(std::make_unique<CLogManager>());
    TARN_LOG(LOG_SETUP) << "after";
    EXPECT_EQ(bound.Entries(), "");
    EXPECT_NE(defaultLog->Entries().find("after"), std::string::npos);
}

// An entry is written only where a log receives its channel: elsewhere the
// values streamed into it are not even made.
TEST_F(LogTest, AnEntryNoLogReceivesIsNeverWritten)
{
    int32_t made = 0;
    const auto value = [&made] { return ++made; };
    CRecordingLog game;
    BindLogCategory(LOG_GAME, &game);
    CNullLogger silent;
    BindLogCategory(LOG_SETUP, &silent);
    std::ostringstream watched;
    struct
    {
        const char* title;
        std::unique_ptr<CLogger> defaultLog;
        uint32_t channel;
        bool received;
    } cases[] = {
        {"bound to a log", nullptr, LOG_GAME, true},
        {"bound to a null log", nullptr, LOG_SETUP, false},
        {"unbound, no default log", nullptr, LOG_AI, false},
        {"unbound, a null default log", std::make_unique<CNullLogger>(), LOG_AI, false},
        {"unbound, debugger output nobody watches", std::make_unique<CDebugOutputLog>(), LOG_AI, false},
        {"unbound, debugger output watched", std::make_unique<CDebugOutputLog>(&watched), LOG_AI, true},
    };
    int32_t line = 0;
    for (auto& c : cases) {
        SetDefaultLog(std::move(c.defaultLog));
        made = 0;
        EXPECT_EQ(IsLogReceived(c.channel), c.received) << c.title;
        line = __LINE__ + 1;
        TARN_LOG(c.channel) << "value " << value() << std::endl;
        EXPECT_EQ(made, c.received ? 1 : 0) << c.title;
    }
    EXPECT_EQ(game.Entries(), std::to_string(LOG_GAME) + "|log_test.cpp|" + std::to_string(line) + "|value 1\n;");
    EXPECT_EQ(watched.str(), "AI[log_test.cpp:" + std::to_string(line) + "]: value 1\n\n");

    // Without a manager, the installed logger alone decides; an else after
    // an entry binds to the if it follows.
    SetLogger(std::make_unique<CRecordingLog>());
    EXPECT_TRUE(IsLogReceived(LOG_AI));
    bool otherwise = false;
    if (made < 0)
        TARN_LOG(LOG_AI) << "never";
    else
        otherwise = true;
    EXPECT_TRUE(otherwise);
}

TEST(FileLog, FormatAndCallStack)
{
    CByteBuffer buffer;
    CFileLog log(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
    log.Write(LOG_KERNEL_RELEASE, "src\\main.cpp", 208, "Tarn v2.2\n");
    log.Write(LOG_GAME, "noslash.cpp", 1, "CALL_STACK");
    log.Write(LOG_GAME, "noslash.cpp", 2, "CALL_STACK\n");
    log.Flush();
    const std::string written(buffer.GetBytes().begin(), buffer.GetBytes().end());
    EXPECT_EQ(written, "Kernel Release[main.cpp:208]: Tarn v2.2\nGame[noslash.cpp:2]: CALL_STACK\n");
}

TEST(FileLog, WriteFailureIsNotThrownToTheCaller)
{
    CFileLog log(std::make_unique<CDiscFile>("/dev/full", FILE_KIND_TEXT, true));
    EXPECT_NO_THROW(log.Write(LOG_GAME, "a.cpp", 1, std::string(100000, 'x')));
}

TEST(LoggerEntry, OpenEntryOnALoggerBypassesTheInstalledOne)
{
    CRecordingLog log;
    std::optional<CLogEntry> entry;
    log.OpenEntry(entry, "file.cpp", 3, LOG_RANDOM) << "draw";
    EXPECT_EQ(log.Entries(), "");
    entry.reset();
    EXPECT_EQ(log.Entries(), "5|file.cpp|3|draw;");
}

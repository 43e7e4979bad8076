// Test helpers of the session tests: a fixture with the command registry,
// fresh id tables, a fresh random state and a log capture; a recording test
// command; readers and writers over memory.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/file.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/binarytoken.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "engine/session/command.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sessiontest
{
using platformtest::CLogCapture;

// The type id of the test command: a keyword that names no command type.
constexpr int32_t kTestCommandType = KEYWORD_SIZE;

// What test commands did when they ran, in order: their payloads, and the
// draw each took from the synchronised generator.
struct SRecord
{
    int32_t payload;
    int32_t draw;
    std::string name;
    bool operator==(const SRecord&) const = default;
};

inline std::vector<SRecord>& Records()
{
    static std::vector<SRecord> records;
    return records;
}

// A command that records its payload when it runs. Its validity and whether
// it keeps a copy travel with it; it may also run a hook when executed.
class CTestCommand final : public CCommand
{
public:
    CTestCommand() : CCommand(kTestCommandType, false) {}
    CTestCommand(int32_t payload, uint32_t identity, bool asynchronous = false, bool valid = true,
                 bool keepsCopy = false)
        : CCommand(kTestCommandType, asynchronous), m_payload(payload), m_valid(valid), m_keepsCopy(keepsCopy)
    {
        SetIdentity(identity);
    }

    void Write(CScriptWriter& writer) const override
    {
        CCommand::Write(writer);
        writer.WriteInt(KEYWORD_VALUE, m_payload);
        writer.WriteBool(KEYWORD_OPTION, m_valid);
        writer.WriteBool(KEYWORD_START, m_keepsCopy);
    }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        switch (keyId) {
        case KEYWORD_VALUE:
            reader.ReadInt(m_payload);
            break;
        case KEYWORD_OPTION:
            reader.ReadBool(m_valid);
            break;
        case KEYWORD_START:
            reader.ReadBool(m_keepsCopy);
            break;
        default:
            CCommand::HandleToken(reader, keyId);
            break;
        }
    }
    void Execute() override
    {
        Records().push_back({m_payload, Random(0), GetName()});
        if (s_onExecute)
            s_onExecute(*this);
    }
    bool KeepsCopy() const override { return m_keepsCopy; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override
    {
        auto clone = std::make_unique<CTestCommand>(*this);
        clone->SetName(name);
        return clone;
    }
    bool IsValid() const override { return m_valid; }

    int32_t GetPayload() const { return m_payload; }

    // Run by every Execute while set.
    static inline std::function<void(CTestCommand&)> s_onExecute;

private:
    int32_t m_payload = 0;
    bool m_valid = true;
    bool m_keepsCopy = false;
};

inline std::vector<int32_t> RecordedPayloads()
{
    std::vector<int32_t> payloads;
    for (const SRecord& record : Records())
        payloads.push_back(record.payload);
    return payloads;
}

// Remembers every notification.
class CRecordingListener final : public CSessionListener
{
public:
    void OnSessionNotification(int32_t code) override { codes.push_back(code); }
    void OnApplicationMessage() override { ++applicationMessages; }

    std::vector<int32_t> codes;
    int applicationMessages = 0;
};

// The fixture of every session test: the registry holds the built command
// types and the test command; ids, random state and records start afresh;
// the log is captured.
class CSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeIdTables();
        InitIdTables(0, 1);
        GetSystem()->SetRandomSeed(0);
        GetSystem()->SetRandomCount(0);
        SeedGlobalRandom();
        Records().clear();
        CTestCommand::s_onExecute = nullptr;
        RegisterAllCommands();
        RegisterCommandPrototype(std::make_unique<CTestCommand>());
        m_log = std::make_unique<CLogCapture>();
    }
    void TearDown() override
    {
        m_log.reset();
        CTestCommand::s_onExecute = nullptr;
        ClearCommandRegistry();
        FreeIdTables();
    }

    // The single-player session as the application makes it at start-up.
    static std::unique_ptr<CSession> MakeLocalSession(const std::string& name = "InitialSession")
    {
        return std::make_unique<CSession>(name, "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
    }

    // The texts of the captured lines of a channel, in order.
    std::vector<std::string> LogLines(uint32_t channel) const { return m_log->GetTexts(channel); }
    bool Logged(const std::string& text) const
    {
        const auto& lines = m_log->GetLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&text](const platformtest::SLogLine& line) { return line.text == text + "\n"; });
    }
    void ClearLog() { m_log->Clear(); }

    std::unique_ptr<CLogCapture> m_log;
};

// The statements of an object (or any writing) in memory.
template <typename Write>
CByteBuffer WriteToBuffer(bool binary, Write write)
{
    CByteBuffer buffer;
    {
        CScriptWriter writer(
            std::make_unique<CMemoryFile>(&buffer, true, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT));
        write(writer);
    }
    return buffer;
}

inline std::string ToText(const CByteBuffer& buffer)
{
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

// A reader named `name` over bytes that the caller keeps alive.
inline std::unique_ptr<CScriptReader> MakeReader(CByteBuffer& buffer, bool binary, const std::string& name = "test")
{
    auto file = std::make_unique<CMemoryFile>(&buffer, false, binary ? FILE_KIND_BINARY : FILE_KIND_TEXT);
    std::unique_ptr<CTokenSource> source;
    if (binary)
        source = std::make_unique<CBinaryTokenSource>(std::move(file));
    else
        source = std::make_unique<CTextTokenSource>(std::move(file));
    return std::make_unique<CScriptReader>(std::move(source), name);
}

inline CByteBuffer BufferOf(const std::string& text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    return buffer;
}
} // namespace sessiontest

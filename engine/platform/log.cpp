#include "engine/platform/log.h"

#include "engine/platform/discfile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <ostream>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Both tables hash an id into 511 buckets (id mod 511); within a bucket the
// newest entry is found first, so a later entry of the same id hides an
// earlier one.
constexpr uint32_t TABLE_BUCKETS = 511;

template <typename Value>
class CIdTable
{
public:
    void Add(uint32_t id, Value value)
    {
        m_buckets[id % TABLE_BUCKETS].emplace_back(id, value);
        ++m_count;
    }
    const Value* Find(uint32_t id) const
    {
        const auto& bucket = m_buckets[id % TABLE_BUCKETS];
        for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
            if (it->first == id)
                return &it->second;
        return nullptr;
    }
    int GetCount() const { return m_count; }

private:
    std::array<std::vector<std::pair<uint32_t, Value>>, TABLE_BUCKETS> m_buckets;
    int m_count = 0;
};

// Created by the first channel that registers, during static initialisation.
CIdTable<const CLogChannel*>& GetLogCategoryTable()
{
    static CIdTable<const CLogChannel*> table;
    return table;
}

// The installed logger, the default log and the bindings. The logger is
// declared last so that it is destroyed first: a log manager clears the
// bindings as it goes.
struct SLogState
{
    std::unique_ptr<CIdTable<CLogger*>> bindings;
    std::unique_ptr<CLogger> defaultLog;
    std::unique_ptr<CLogger> logger;
};

SLogState& GetLogState()
{
    static SLogState state;
    return state;
}

// The log an entry of the channel goes to: the one bound to it, else the
// default log; none when neither is set.
CLogger* ChannelLog(uint32_t channel)
{
    const SLogState& state = GetLogState();
    if (CLogger* const* bound = state.bindings ? state.bindings->Find(channel) : nullptr; bound != nullptr)
        return *bound;
    return state.defaultLog.get();
}

// The part of a source path after its last separator.
std::string FileNamePart(const std::string& sourceFile)
{
    const size_t separator = sourceFile.find_last_of("\\/");
    return separator == std::string::npos ? sourceFile : sourceFile.substr(separator + 1);
}

// "name[file:line]: ", or "UNKNOWN CATEGORY: <id>  [file:line]: " for an
// unregistered channel.
std::string LinePrefix(uint32_t channel, const std::string& sourceFile, int32_t line)
{
    const CLogChannel* found = FindLogChannel(channel);
    std::string prefix = found != nullptr ? found->GetName()
                                          : "UNKNOWN CATEGORY: " + std::to_string(channel) + "  ";
    return prefix + "[" + FileNamePart(sourceFile) + ":" + std::to_string(line) + "]: ";
}

// Entries on these channels are written at once, with whatever the batch
// held before them.
bool IsErrorChannel(uint32_t channel)
{
    return channel == LOG_ERROR || channel == LOG_KESTROWIND_ERROR;
}

// The file logs that exist, for FlushLogs and the signal handler: a fixed
// table, so that the handler neither allocates nor locks.
constexpr size_t MAX_FILE_LOGS = 32;
std::array<std::atomic<CFileLog*>, MAX_FILE_LOGS> g_fileLogs = {};

void RegisterFileLog(CFileLog* log)
{
    // A log beyond the table's size still flushes at its errors, its batch
    // size and its end.
    for (std::atomic<CFileLog*>& slot : g_fileLogs) {
        CFileLog* empty = nullptr;
        if (slot.compare_exchange_strong(empty, log))
            return;
    }
}

void UnregisterFileLog(CFileLog* log)
{
    for (std::atomic<CFileLog*>& slot : g_fileLogs) {
        CFileLog* expected = log;
        if (slot.compare_exchange_strong(expected, nullptr))
            return;
    }
}

// The program's channels, registered during static initialisation.
const CLogChannel g_setup(LOG_SETUP, "Setup");
const CLogChannel g_ai(LOG_AI, "AI");
const CLogChannel g_game(LOG_GAME, "Game");
const CLogChannel g_error(LOG_ERROR, "Error");
const CLogChannel g_memory(LOG_MEMORY, "Memory");
const CLogChannel g_timing(LOG_TIMING, "Timing");
const CLogChannel g_kernelDebug(LOG_KERNEL_DEBUG, "Kernel Debug");
const CLogChannel g_kernelCoarse(LOG_KERNEL_COARSE, "Kernel Coarse");
const CLogChannel g_kernelFine(LOG_KERNEL_FINE, "Kernel Fine");
const CLogChannel g_kernelRelease(LOG_KERNEL_RELEASE, "Kernel Release");
const CLogChannel g_kestrowindError(LOG_KESTROWIND_ERROR, "Kestrowind Error");
const CLogChannel g_messagingDebug(LOG_MESSAGING_DEBUG, "Messaging debug");
const CLogChannel g_applicationDebug(LOG_APPLICATION_DEBUG, "Application debug");
const CLogChannel g_systemDebug(LOG_SYSTEM_DEBUG, "System Debug");
const CLogChannel g_systemCoarse(LOG_SYSTEM_COARSE, "System Coarse");
const CLogChannel g_clockDebug(LOG_CLOCK_DEBUG, "Clock Debug");
const CLogChannel g_clockCoarse(LOG_CLOCK_COARSE, "Clock Coarse");
const CLogChannel g_clockFine(LOG_CLOCK_FINE, "Clock Fine");
const CLogChannel g_systemInterface(LOG_SYSTEM_INTERFACE, "System Interface");
const CLogChannel g_metaserver(LOG_METASERVER, "Metaserver");
const CLogChannel g_random(LOG_RANDOM, "Random");
const CLogChannel g_textWarnings(LOG_TEXT_WARNINGS, "Text warnings");

} // namespace

CLogChannel::CLogChannel(uint32_t id, std::string name) : m_id(id), m_name(std::move(name))
{
    GetLogCategoryTable().Add(id, this);
}

const CLogChannel* FindLogChannel(uint32_t id)
{
    const CLogChannel* const* found = GetLogCategoryTable().Find(id);
    return found != nullptr ? *found : nullptr;
}

int GetLogChannelCount()
{
    return GetLogCategoryTable().GetCount();
}

std::ostream& CLogger::OpenEntry(std::optional<CLogEntry>& entry, std::string sourceFile, int32_t line,
                                 uint32_t channel)
{
    entry.emplace(std::move(sourceFile), line, channel, this);
    return entry->GetStream();
}

CLogEntry::CLogEntry(std::string sourceFile, int32_t line, uint32_t channel, CLogger* logger)
    : m_logger(logger), m_sourceFile(std::move(sourceFile)), m_line(line), m_channel(channel)
{
}

CLogEntry::~CLogEntry()
{
    // Resolved at the close, so that an entry never outlives the logger it
    // is handed to.
    CLogger& logger = m_logger != nullptr ? *m_logger : GetLogger();
    logger.Write(m_channel, m_sourceFile, m_line, m_stream.str());
}

std::ostream& OpenLogEntry(std::optional<CLogEntry>& entry, std::string sourceFile, int32_t line, uint32_t channel)
{
    entry.emplace(std::move(sourceFile), line, channel);
    return entry->GetStream();
}

void CloseLogEntry(std::optional<CLogEntry>& entry)
{
    entry.reset();
}

CLogger& GetLogger()
{
    SLogState& state = GetLogState();
    if (!state.logger)
        state.logger = std::make_unique<CNullLogger>();
    return *state.logger;
}

bool IsLogReceived(uint32_t channel)
{
    return GetLogger().Receives(channel);
}

void SetLogger(std::unique_ptr<CLogger> logger)
{
    // Moved out first: the old logger's destructor may reach the state.
    std::unique_ptr<CLogger> previous = std::exchange(GetLogState().logger, std::move(logger));
}

void SetDefaultLog(std::unique_ptr<CLogger> log)
{
    std::unique_ptr<CLogger> previous = std::exchange(GetLogState().defaultLog, std::move(log));
}

void BindLogCategory(uint32_t channel, CLogger* log)
{
    SLogState& state = GetLogState();
    if (!state.bindings)
        state.bindings = std::make_unique<CIdTable<CLogger*>>();
    state.bindings->Add(channel, log);
}

CLogManager::~CLogManager()
{
    GetLogState().bindings.reset();
}

void CLogManager::Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text)
{
    if (CLogger* log = ChannelLog(channel); log != nullptr)
        log->Write(channel, sourceFile, line, text);
}

bool CLogManager::Receives(uint32_t channel) const
{
    const CLogger* log = ChannelLog(channel);
    return log != nullptr && log->Receives(channel);
}

CFileLog::CFileLog(const std::string& path) : CFileLog(std::make_unique<CDiscFile>(path, true)) {}

CFileLog::CFileLog(std::unique_ptr<CFile> file) : m_file(std::move(file))
{
    if (FILE* handle = m_file->GetHandle())
        m_descriptor = fileno(handle);
    m_batch.reserve(BatchSize + 1024);
    RegisterFileLog(this);
}

CFileLog::~CFileLog()
{
    UnregisterFileLog(this);
    Flush();
}

void CFileLog::Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text)
{
    if (text == "CALL_STACK")
        return;
    m_batch += LinePrefix(channel, sourceFile, line);
    m_batch += text;
    if (m_batch.size() >= BatchSize || IsErrorChannel(channel))
        Flush();
}

void CFileLog::Flush()
{
    // A log line must never fail its caller (entries close in destructors):
    // lines that cannot be written are lost.
    try {
        if (!m_batch.empty())
            m_file->WriteString(m_batch);
        m_file->Flush();
    } catch (const CException&) {
    }
    m_batch.clear();
}

void CFileLog::WriteFromSignalHandler()
{
    if (m_descriptor < 0)
        return;
    // What the file's stream holds was flushed with the last batch.
    const char* data = m_batch.data();
    size_t left = m_batch.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, left);
        if (written <= 0)
            return;
        data += written;
        left -= static_cast<size_t>(written);
    }
    m_batch.clear();
}

void FlushLogs()
{
    for (std::atomic<CFileLog*>& slot : g_fileLogs)
        if (CFileLog* log = slot.load())
            log->Flush();
}

void FlushLogsFromSignalHandler()
{
    for (std::atomic<CFileLog*>& slot : g_fileLogs)
        if (CFileLog* log = slot.load())
            log->WriteFromSignalHandler();
}

namespace {

constexpr std::array<int, 8> FLUSHED_SIGNALS = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGINT, SIGHUP};
// The action each signal had before, indexed like FLUSHED_SIGNALS.
std::array<struct sigaction, FLUSHED_SIGNALS.size()> g_previousActions = {};

void FlushOnSignal(int signal, siginfo_t* info, void*)
{
    FlushLogsFromSignalHandler();
    // The signal's previous action follows: a fault raised by an instruction
    // meets it when the instruction runs again; a sent signal is sent again.
    for (size_t index = 0; index < FLUSHED_SIGNALS.size(); ++index)
        if (FLUSHED_SIGNALS[index] == signal)
            sigaction(signal, &g_previousActions[index], nullptr);
    if (info == nullptr || info->si_code <= 0 || signal == SIGABRT || signal == SIGTERM || signal == SIGINT ||
        signal == SIGHUP)
        std::raise(signal);
}

std::terminate_handler g_previousTerminate = nullptr;

void FlushOnTerminate()
{
    FlushLogs();
    if (g_previousTerminate != nullptr)
        g_previousTerminate();
    std::abort();
}

} // namespace

void FlushLogsOnAbnormalEnd()
{
    static std::atomic<bool> installed = false;
    if (installed.exchange(true))
        return;
    // A stack overflow faults with no stack left to run the handler on: the
    // installing thread gets a stack of its own for it, unless it has one.
    static std::array<char, 64 * 1024> handlerStack;
    stack_t current = {};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t own = {};
        own.ss_sp = handlerStack.data();
        own.ss_size = handlerStack.size();
        sigaltstack(&own, nullptr);
    }
    struct sigaction action = {};
    action.sa_sigaction = FlushOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    for (size_t index = 0; index < FLUSHED_SIGNALS.size(); ++index)
        sigaction(FLUSHED_SIGNALS[index], &action, &g_previousActions[index]);
    g_previousTerminate = std::set_terminate(FlushOnTerminate);
}

CDebugOutputLog::CDebugOutputLog(std::ostream* output) : m_output(output) {}

void CDebugOutputLog::Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text)
{
    if (m_output != nullptr)
        *m_output << LinePrefix(channel, sourceFile, line) << text << '\n' << std::flush;
}

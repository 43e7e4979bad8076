// Logging: code opens an entry with its source file, line and channel, streams
// text into it, and the entry is handed to the installed logger when it closes.
//
//     TARN_LOG(LOG_GAME) << "Loaded " << count << " provinces" << std::endl;
//
// TARN_LOG fills in the base name of __FILE__ and __LINE__; the entry closes at
// the end of the statement. An entry that no log would receive (its channel
// goes to a null log, or to the debugger output nobody watches) is never
// opened: its text is not made, nor are the values streamed into it
// evaluated, so nothing streamed into an entry may be relied on for a side
// effect. End the text with a line break: file logs write the text as it is.
// Until a logger is installed (SetLogger), entries go to a null logger and are
// lost.
//
// The program installs a CLogManager, which hands each entry to the log bound
// to its exact channel id (BindLogCategory) or else to the default log. A file
// log writes "name[file:line]: text" lines in batches: it keeps the lines of
// a batch and writes and flushes them together when the batch is full, when
// an entry on an error channel arrives, whenever FlushLogs is called (the
// main loop does so at the end of every frame), when the log is destroyed,
// and, once FlushLogsOnAbnormalEnd is installed, when the process ends on a
// fatal signal, a termination request or an unhandled exception. So nothing
// logged before a crash is lost, and a line costs no system call of its own.
//
// Thread use: none of this is locked; all logging happens on the main thread.
#pragma once

#include "engine/platform/exception.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

class CFile;

// Channel ids. Ids are compared for equality only.
constexpr uint32_t LOG_SETUP = 0x10000;
constexpr uint32_t LOG_AI = 0x10001;
constexpr uint32_t LOG_GAME = 0x10002;
constexpr uint32_t LOG_ERROR = 0x10003;
constexpr uint32_t LOG_MEMORY = 0x10004;
constexpr uint32_t LOG_TIMING = 0x10005;
constexpr uint32_t LOG_KERNEL_DEBUG = 0;
constexpr uint32_t LOG_KERNEL_COARSE = 1;
constexpr uint32_t LOG_KERNEL_FINE = 2;
constexpr uint32_t LOG_KERNEL_RELEASE = 3;
constexpr uint32_t LOG_KESTROWIND_ERROR = 0x1000;
constexpr uint32_t LOG_MESSAGING_DEBUG = 0x301;
constexpr uint32_t LOG_APPLICATION_DEBUG = 0x302;
constexpr uint32_t LOG_SYSTEM_DEBUG = 0x101;
constexpr uint32_t LOG_SYSTEM_COARSE = 0x102;
constexpr uint32_t LOG_CLOCK_DEBUG = 0x104;
constexpr uint32_t LOG_CLOCK_COARSE = 0x105;
constexpr uint32_t LOG_CLOCK_FINE = 0x106;
constexpr uint32_t LOG_SYSTEM_INTERFACE = 0x107;
constexpr uint32_t LOG_METASERVER = 4;
constexpr uint32_t LOG_RANDOM = 5;
constexpr uint32_t LOG_TEXT_WARNINGS = 0xF00D;

// A named channel. The program's channels are globals that register
// themselves in the channel table when constructed; they are never removed.
class CLogChannel
{
public:
    CLogChannel(uint32_t id, std::string name);

    CLogChannel(const CLogChannel&) = delete;
    CLogChannel& operator=(const CLogChannel&) = delete;

    uint32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }

private:
    uint32_t m_id;
    std::string m_name;
};

// The registered channel of an id, or null.
const CLogChannel* FindLogChannel(uint32_t id);
// The number of registered channels.
int GetLogChannelCount();

class CLogEntry;

class CLogger
{
public:
    CLogger() = default;
    virtual ~CLogger() = default;

    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Receives one closed entry: its channel, source file, line and whole text.
    virtual void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) = 0;
    // Whether an entry of the channel would reach anything: when not, the
    // entry need not be written at all.
    virtual bool Receives(uint32_t /*channel*/) const { return true; }

    // Opens an entry in `entry` that this logger receives when it closes.
    std::ostream& OpenEntry(std::optional<CLogEntry>& entry, std::string sourceFile, int32_t line, uint32_t channel);
};

// One entry being written. Its destructor hands the text to its logger: the
// one it was opened on, or else the logger installed when it closes.
class CLogEntry
{
public:
    CLogEntry(std::string sourceFile, int32_t line, uint32_t channel, CLogger* logger = nullptr);
    ~CLogEntry();

    CLogEntry(const CLogEntry&) = delete;
    CLogEntry& operator=(const CLogEntry&) = delete;

    std::ostream& GetStream() { return m_stream; }

private:
    std::ostringstream m_stream;
    CLogger* m_logger;
    std::string m_sourceFile;
    int32_t m_line;
    uint32_t m_channel;
};

// Opens an entry in the caller's storage for the installed logger and answers
// its stream; CloseLogEntry (or the storage's end) writes it.
std::ostream& OpenLogEntry(std::optional<CLogEntry>& entry, std::string sourceFile, int32_t line, uint32_t channel);
void CloseLogEntry(std::optional<CLogEntry>& entry);

// Whether the installed logger receives entries of the channel.
bool IsLogReceived(uint32_t channel);

// Swallows the stream of an entry written, so that TARN_LOG is one
// expression whichever way it goes (and an `else` after it binds as read).
struct SLogEntryEnd
{
    void operator&(std::ostream&) const {}
};

#define TARN_LOG(channel)                                                                                              \
    !IsLogReceived(channel) ? void() : SLogEntryEnd() & CLogEntry(SourceBaseName(__FILE__), __LINE__, (channel)).GetStream()

// The installed logger; installs a CNullLogger when there is none.
CLogger& GetLogger();
// Installs `logger` (or none) and destroys the previous one.
void SetLogger(std::unique_ptr<CLogger> logger);
// Installs the log that receives entries of unbound channels.
void SetDefaultLog(std::unique_ptr<CLogger> log);
// Routes `channel` to `log`, which the caller keeps alive while bound. A later
// binding of the same id hides an earlier one.
void BindLogCategory(uint32_t channel, CLogger* log);

// The router the program installs. Destroying it removes every binding.
class CLogManager final : public CLogger
{
public:
    CLogManager() = default;
    ~CLogManager() override;
    void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) override;
    bool Receives(uint32_t channel) const override;
};

// Writes each entry to a file as "name[file:line]: text", in batches (see
// above). The text is written as given (it carries its own line break); an
// entry whose whole text is "CALL_STACK" is left out.
class CFileLog final : public CLogger
{
public:
    // A batch is written once it holds this many bytes.
    static constexpr size_t BatchSize = 16 * 1024;

    // Opens the path as a text file for writing.
    explicit CFileLog(const std::string& path);
    explicit CFileLog(std::unique_ptr<CFile> file);
    // Writes the batch, then closes the file.
    ~CFileLog() override;
    void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) override;
    // Writes the lines kept so far and flushes the file.
    void Flush();

private:
    // Writes the kept lines from a signal handler: one system call on the
    // file's descriptor, nothing that allocates or locks.
    void WriteFromSignalHandler();
    friend void FlushLogsFromSignalHandler();

    std::unique_ptr<CFile> m_file;
    int m_descriptor = -1; // of m_file, or -1 when it has none
    std::string m_batch;
};

// Writes every file log's batch and flushes the files: at the end of each
// frame, and before the process ends without running its destructors.
void FlushLogs();

// Makes the process write every file log's batch before it ends on a fatal
// signal (segmentation fault, bus error, illegal instruction, arithmetic
// fault, abort), a termination request (SIGTERM, SIGINT, SIGHUP) or an
// unhandled exception; the signal's own action follows. Installed once; later
// calls do nothing.
void FlushLogsOnAbnormalEnd();

// The debugger output: "name[file:line]: text" and a line break, or
// "UNKNOWN CATEGORY: <id>  [file:line]: text" for an unregistered id. Nobody
// watches it unless asked: it writes to `output` (the program passes std::cerr
// when it is started with the option "-debugoutput", see HasDebugOutputOption)
// and to nothing when that is null, so tests stay quiet.
class CDebugOutputLog final : public CLogger
{
public:
    explicit CDebugOutputLog(std::ostream* output = nullptr);
    void Write(uint32_t channel, const std::string& sourceFile, int32_t line, const std::string& text) override;
    bool Receives(uint32_t) const override { return m_output != nullptr; }

private:
    std::ostream* m_output;
};

// Discards every entry; stands in until a real logger is installed.
class CNullLogger final : public CLogger
{
public:
    void Write(uint32_t, const std::string&, int32_t, const std::string&) override {}
    bool Receives(uint32_t) const override { return false; }
};

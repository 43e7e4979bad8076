// Reading speed of the script format: a generated script of about 50 MB
// (nested blocks, numbers, strings, dates, comments) read into tokens in the
// text and binary forms, and into statements through the script reader; the
// same content converted to JSON read by RapidJSON's SAX parser in the same
// run, for comparison; building the keyword map; reading one small binary
// message as the network layer does.
//
// After the runs a summary gives the figures the goals name, from the median
// of the repetitions (five unless --benchmark_repetitions says otherwise):
//   text tokens at least as fast as RapidJSON SAX on the same content
//   (ratio >= 1.0), text statements >= 0.8 of it; binary tokens >= 1 GB/s;
//   binary statements >= 2x text statements; keyword map build < 1 ms;
//   an 86-byte binary message read in < 300 ns.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <benchmark/benchmark.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
constexpr size_t ScriptSize = 50u * 1024 * 1024;

const char* const Names[] = {"Capua Magna", "Roma", "Neapolis", "Tarentum", "Syracusae", "Carthago Nova"};
const char* const Tags[] = {"ROM", "CAR", "SYR", "MAC", "EGY", "SEL"};

// A save-game-like script: provinces with statements, a history block of
// dated entries, lists of bare values and comments.
const std::string& GeneratedScript()
{
    static const std::string script = [] {
        std::string text;
        text.reserve(ScriptSize + 4096);
        char line[1024];
        for (unsigned i = 0; text.size() < ScriptSize; ++i)
        {
            const char* tag = Tags[i % std::size(Tags)];
            std::snprintf(line, sizeof(line),
                          "# province %u\r\n"
                          "%u = {\r\n"
                          "    name = \"%s %u\"\r\n"
                          "    owner = %s\r\n"
                          "    controller = %s\r\n"
                          "    base_tax = %u.%03u\r\n"
                          "    manpower = %u\r\n"
                          "    culture = latin_%u\r\n"
                          "    hre = no\r\n"
                          "    history = {\r\n"
                          "        %u.%u.%u = { owner = %s add_core = %s }\r\n"
                          "        %u.%u.%u = { revolt_risk = -%u.250 }\r\n"
                          "    }\r\n"
                          "    values = { %u %u %u %u.5 -0.25 }\r\n"
                          "}\r\n",
                          i, i, Names[i % std::size(Names)], i, tag, tag, i % 13, (i * 7) % 1000, i % 97, i % 11,
                          400 + i % 300, 1 + i % 12, 1 + i % 28, tag, tag, 450 + i % 300, 1 + i % 12, 1 + i % 28,
                          i % 5, i, i * 3, i % 17, i % 9);
            text += line;
        }
        return text;
    }();
    return script;
}

CByteBuffer ToBuffer(const std::string& text)
{
    return CByteBuffer(std::vector<uint8_t>(text.begin(), text.end()));
}

// The same token stream in the binary form.
const CByteBuffer& GeneratedBinary()
{
    static const CByteBuffer binary = [] {
        CByteBuffer text = ToBuffer(GeneratedScript());
        CTextTokenSource source(std::make_unique<CMemoryFile>(&text, false, FILE_KIND_TEXT));
        std::vector<uint8_t> bytes;
        bytes.reserve(GeneratedScript().size());
        char record[MAX_BINARY_RECORD_SIZE];
        while (source.ReadToken())
        {
            const int32_t size = EncodeBinaryToken(source.GetToken(), record);
            bytes.insert(bytes.end(), record, record + size);
        }
        return CByteBuffer(std::move(bytes));
    }();
    return binary;
}

// The generated script as JSON: a block of statements is an object, a block
// of bare values an array; numbers stay numbers where JSON allows them (dates
// such as 1444.11.11 become strings), yes and no become true and false, and
// every other word a string. Comments are dropped: JSON has none.
class CJsonConverter
{
public:
    explicit CJsonConverter(CTokenSource& source) : m_source(source) {}

    std::string Convert()
    {
        m_json.reserve(GeneratedScript().size());
        WriteMembers();
        return std::move(m_json);
    }

private:
    // The statements or values up to "}" or the end of input, as one object
    // or array.
    void WriteMembers()
    {
        bool object = false;
        bool first = true;
        std::string opened;
        while (m_source.ReadToken() && !m_source.GetToken().Is(TOKEN_CLOSE_BRACE))
        {
            const CToken token = m_source.GetToken();
            const bool keyed = m_source.Peek().Is(TOKEN_EQUALS);
            if (first)
            {
                object = keyed;
                m_json += object ? '{' : '[';
            }
            else
                m_json += ',';
            first = false;
            if (keyed)
            {
                WriteString(token.GetTextView());
                m_json += ':';
                m_source.ReadToken(); // "="
                m_source.ReadToken();
                WriteValue(m_source.GetToken());
            }
            else
                WriteValue(token);
        }
        if (first)
            m_json += '[';
        m_json += object ? '}' : ']';
    }

    void WriteValue(const CToken& token)
    {
        const std::string_view text = token.GetTextView();
        if (token.Is(TOKEN_OPEN_BRACE))
            WriteMembers();
        else if (token.Is(KEYWORD_YES) || token.Is(KEYWORD_NO))
            m_json += token.Is(KEYWORD_YES) ? "true" : "false";
        else if (token.Is(TOKEN_INTEGER) && std::count(text.begin(), text.end(), '.') <= 1 && text != "-")
            m_json += text;
        else
            WriteString(text);
    }

    void WriteString(std::string_view text)
    {
        m_json += '"';
        for (const char c : text)
        {
            if (c == '"' || c == '\\')
                m_json += '\\';
            m_json += c;
        }
        m_json += '"';
    }

    CTokenSource& m_source;
    std::string m_json;
};

const std::string& GeneratedJson()
{
    static const std::string json = [] {
        CByteBuffer text = ToBuffer(GeneratedScript());
        CTextTokenSource source(std::make_unique<CMemoryFile>(&text, false, FILE_KIND_TEXT));
        return CJsonConverter(source).Convert();
    }();
    return json;
}

// Counts every SAX event, as the token benchmarks count tokens.
struct SJsonCounter : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SJsonCounter>
{
    int64_t events = 0;
    bool Default()
    {
        ++events;
        return true;
    }
};

// Reads every statement; block values are read as child objects.
class CBlockReader final : public CPersistent
{
public:
    void HandleToken(CScriptReader& reader, int32_t) override
    {
        ++m_statements;
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            ReadBlock(reader);
    }

    int64_t GetStatements() const { return m_statements; }

private:
    int64_t m_statements = 0;
};

// Out of line, as is every read the benchmarks time, so that a profiler
// (callgrind --toggle-collect) can count the read alone.
[[gnu::noinline]] int64_t CountTokens(CTokenSource& source)
{
    int64_t tokens = 0;
    while (source.ReadToken())
        ++tokens;
    return tokens;
}

void TextTokensFromMemory(benchmark::State& state)
{
    CByteBuffer text = ToBuffer(GeneratedScript());
    int64_t tokens = 0;
    for (auto _ : state)
    {
        CTextTokenSource source(std::make_unique<CMemoryFile>(&text, false, FILE_KIND_TEXT));
        tokens = CountTokens(source);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.GetSize());
    state.counters["tokens"] = static_cast<double>(tokens);
}

void TextTokensFromDisc(benchmark::State& state)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("tarn_bench_script." + std::to_string(::getpid()) + ".txt");
    {
        CDiscFile file(path.string(), FILE_KIND_BINARY, true);
        file.WriteString(GeneratedScript());
    }
    for (auto _ : state)
    {
        CTextTokenSource source(path.string());
        benchmark::DoNotOptimize(CountTokens(source));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GeneratedScript().size()));
    std::filesystem::remove(path);
}

void BinaryTokens(benchmark::State& state)
{
    CByteBuffer binary = GeneratedBinary();
    for (auto _ : state)
    {
        CBinaryTokenSource source(std::make_unique<CMemoryFile>(&binary, false, FILE_KIND_BINARY));
        benchmark::DoNotOptimize(CountTokens(source));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * binary.GetSize());
}

void TextStatements(benchmark::State& state)
{
    CByteBuffer text = ToBuffer(GeneratedScript());
    int64_t statements = 0;
    for (auto _ : state)
    {
        CScriptReader reader(std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&text, false, FILE_KIND_TEXT)),
                             "generated");
        CBlockReader object;
        reader.Read(object);
        statements = object.GetStatements();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.GetSize());
    state.counters["statements"] = static_cast<double>(statements);
}

void BinaryStatements(benchmark::State& state)
{
    CByteBuffer binary = GeneratedBinary();
    for (auto _ : state)
    {
        CScriptReader reader(
            std::make_unique<CBinaryTokenSource>(std::make_unique<CMemoryFile>(&binary, false, FILE_KIND_BINARY)),
            "generated");
        CBlockReader object;
        reader.Read(object);
        benchmark::DoNotOptimize(object.GetStatements());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * binary.GetSize());
}

// The SAX events of the JSON text, or -1 when RapidJSON refuses it.
[[gnu::noinline]] int64_t CountJsonEvents(const std::string& json)
{
    rapidjson::Reader reader;
    rapidjson::StringStream stream(json.c_str());
    SJsonCounter counter;
    if (!reader.Parse(stream, counter))
        return -1;
    return counter.events;
}

void RapidJsonSax(benchmark::State& state)
{
    const std::string& json = GeneratedJson();
    int64_t events = 0;
    for (auto _ : state)
    {
        events = CountJsonEvents(json);
        if (events < 0)
            state.SkipWithError("RapidJSON refused the converted content");
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
    state.counters["events"] = static_cast<double>(events);
}

// What every process does once: the keyword map from nothing.
void KeywordMapBuild(benchmark::State& state)
{
    for (auto _ : state)
    {
        ClearKeywords();
        CTokenSource::InitKeywords();
    }
}

// A command as the network layer receives it: a block of keyed values, a
// string and a nested date, 86 bytes in the binary form.
const CByteBuffer& SmallMessage()
{
    static const CByteBuffer message = [] {
        CByteBuffer buffer;
        {
            CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_BINARY));
            writer.WriteKey(KEYWORD_COMMANDLIST);
            writer.BeginBlock();
            writer.WriteInt(KEYWORD_TICKSTAMP, 123456);
            writer.WriteInt(KEYWORD_RECEIVER, 3);
            writer.WriteBool(KEYWORD_SERVER, true);
            writer.WriteString(KEYWORD_NAME, "Capua");
            writer.WriteKey(KEYWORD_DATE);
            writer.BeginBlock();
            writer.WriteInt(KEYWORD_YEAR, 1444);
            writer.WriteInt(KEYWORD_MONTH, 11);
            writer.WriteInt(KEYWORD_DAY, 11);
            writer.EndBlock();
            writer.EndBlock();
        }
        return buffer;
    }();
    return message;
}

void SmallBinaryMessage(benchmark::State& state)
{
    CByteBuffer message = SmallMessage();
    for (auto _ : state)
    {
        CScriptReader reader(
            std::make_unique<CBinaryTokenSource>(std::make_unique<CMemoryFile>(&message, false, FILE_KIND_BINARY)),
            "message");
        CBlockReader object;
        reader.Read(object);
        benchmark::DoNotOptimize(object.GetStatements());
    }
    state.counters["bytes"] = static_cast<double>(message.GetSize());
}
} // namespace

BENCHMARK(TextTokensFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(TextTokensFromDisc)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(TextStatements)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryStatements)->Unit(benchmark::kMillisecond);
BENCHMARK(RapidJsonSax)->Unit(benchmark::kMillisecond);
BENCHMARK(KeywordMapBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(SmallBinaryMessage)->Unit(benchmark::kNanosecond);

namespace
{
// Keeps the real time of every run, by benchmark name, besides printing it.
class CRecordingReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                m_seconds[run.run_name.function_name].push_back(seconds);
            else if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median real time of a benchmark's runs in seconds, or 0 when it did
    // not run.
    double Median(const std::string& name) const
    {
        if (const auto median = m_medians.find(name); median != m_medians.end())
            return median->second;
        const auto found = m_seconds.find(name);
        if (found == m_seconds.end())
            return 0.0;
        std::vector<double> seconds = found->second;
        std::sort(seconds.begin(), seconds.end());
        const size_t middle = seconds.size() / 2;
        return seconds.size() % 2 == 1 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> m_seconds;
    // The library's own medians, when only aggregates are reported.
    std::map<std::string, double> m_medians;
};

// "figure (goal: ...) met/MISSED"; nothing when a benchmark did not run.
void PrintGoal(const char* what, double figure, const char* unit, bool met, const char* goal)
{
    if (figure <= 0.0 || !std::isfinite(figure))
        return;
    std::printf("  %-44s %10.3f %-5s (goal: %s) %s\n", what, figure, unit, goal, met ? "met" : "MISSED");
}

void PrintSummary(const CRecordingReporter& reporter)
{
    const double json = reporter.Median("RapidJsonSax");
    const double textTokens = reporter.Median("TextTokensFromMemory");
    const double textStatements = reporter.Median("TextStatements");
    const double binaryTokens = reporter.Median("BinaryTokens");
    const double binaryStatements = reporter.Median("BinaryStatements");
    const double build = reporter.Median("KeywordMapBuild");
    const double message = reporter.Median("SmallBinaryMessage");
    const auto ratio = [](double numerator, double denominator) { return denominator > 0 ? numerator / denominator : 0.0; };

    std::printf("\nSummary (medians; the same content: %.1f MB of script, %.1f MB as JSON, %.1f MB binary)\n",
                GeneratedScript().size() / 1e6, GeneratedJson().size() / 1e6, GeneratedBinary().GetSize() / 1e6);
    const double tokenRatio = ratio(json, textTokens);
    const double statementRatio = ratio(json, textStatements);
    PrintGoal("text tokens vs RapidJSON SAX (speed ratio)", tokenRatio, "x", tokenRatio >= 1.0, ">= 1.0");
    PrintGoal("text statements vs RapidJSON SAX (speed ratio)", statementRatio, "x", statementRatio >= 0.8, ">= 0.8");
    const double binaryRate = ratio(static_cast<double>(GeneratedBinary().GetSize()), binaryTokens) / 1e9;
    PrintGoal("binary tokens", binaryRate, "GB/s", binaryRate >= 1.0, ">= 1 GB/s");
    const double statementSpeedUp = ratio(textStatements, binaryStatements);
    PrintGoal("binary statements vs text statements", statementSpeedUp, "x", statementSpeedUp >= 2.0, ">= 2x");
    PrintGoal("keyword map build", build * 1e3, "ms", build < 1e-3, "< 1 ms");
    char goal[64];
    std::snprintf(goal, sizeof(goal), "< 300 ns for %d bytes", static_cast<int>(SmallMessage().GetSize()));
    PrintGoal("small binary message read", message * 1e9, "ns", message < 300e-9, goal);
}
} // namespace

int main(int argc, char** argv)
{
    // Five repetitions unless the command line asks otherwise: the summary
    // takes medians.
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    if (std::none_of(arguments.begin(), arguments.end(),
                     [](const char* argument) { return std::strncmp(argument, "--benchmark_repetitions", 23) == 0; }))
        arguments.insert(arguments.begin() + 1, repetitions.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    CRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter);
    return 0;
}

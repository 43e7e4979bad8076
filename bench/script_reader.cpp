// Reading speed of the script format: a generated script of about 50 MB
// (nested blocks, numbers, strings, dates, comments) read into tokens in the
// text and binary forms, and into statements through the script reader.
// Goals on the development machine: 300 MB/s for text tokens, 1 GB/s for
// binary tokens.
#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/binarytoken.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

int64_t CountTokens(CTokenSource& source)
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
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarn_bench_script.txt";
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
} // namespace

BENCHMARK(TextTokensFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(TextTokensFromDisc)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(TextStatements)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryStatements)->Unit(benchmark::kMillisecond);

#include "game/tools/luainterface.h"

#include "engine/gui/guimanager.h"
#include "engine/platform/log.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <lua5.1/lua.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The Lua error lines logged so far.
std::vector<std::string> LuaErrors(const platformtest::CLogCapture& log)
{
    std::vector<std::string> errors;
    for (const std::string& text : log.GetTexts(LOG_KERNEL_DEBUG))
        if (text.rfind("LUA Error: ", 0) == 0)
            errors.push_back(text);
    return errors;
}

// The global of the name as a boolean.
bool GlobalIsTrue(CLuaInterface& lua, const char* name)
{
    lua_getglobal(lua.GetState(), name);
    const bool value = lua_toboolean(lua.GetState(), -1) != 0;
    lua_pop(lua.GetState(), 1);
    return value;
}

// A scratch folder as the working folder, with a "script" folder.
class LuaScriptFileTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        m_previous = std::filesystem::current_path();
        std::filesystem::create_directories(m_root / "script");
        std::filesystem::current_path(m_root);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        CTempFolderTest::TearDown();
    }

    std::filesystem::path m_previous;
};
} // namespace

TEST(LuaScriptPathTest, TheScriptIsTakenFromTheMessageAndMustStayInItsFolder)
{
    struct SCase
    {
        const char* message;
        const char* path;
    };
    const SCase cases[] = {
        {"script\\test.lua:12: attempt to call a nil value", "script\\test.lua"},
        {"script/test.lua:12: boom", "script\\test.lua"},
        {"[string \"x\"]:1: in script\\sub\\deep.lua, boom", "script\\sub\\deep.lua"},
        // The first ".lua" after the folder's name ends the path.
        {"script\\a.lua and script\\b.lua", "script\\a.lua"},
        // Nothing to reload.
        {"script\\ but no file", ""},
        {"no folder named, x.lua", ""},
        {"", ""},
        // The ".lua" is looked for from just after the folder's name.
        {"script\\.lua", "script\\.lua"},
        {"script.lua", ""},
        // Paths that would leave the folder.
        {"script\\..\\..\\x.lua", ""},
        {"script/../settings.lua", ""},
        {"script\\\\x.lua", ""},
        {"script\\c:x.lua", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ExtractScriptPath(c.message), c.path) << '"' << c.message << '"';
}

TEST(LuaInterfaceTest, ChunksRunAndErrorsWithoutAScriptAreOnlyLogged)
{
    platformtest::CLogCapture log;
    CLuaInterface lua;
    SetLuaRetryCounter(LUA_RETRIES);
    lua.RunChunk("x=1");
    lua.RunChunk("print(1)");
    EXPECT_TRUE(LuaErrors(log).empty());
    EXPECT_TRUE(GlobalIsTrue(lua, "x"));

    EXPECT_NE(lua.CallGlobal("nosuchfunction"), 0);
    // A chunk that does not load fails in the call on the load's message.
    lua.RunChunk("x = = 1");
    const std::vector<std::string> errors = LuaErrors(log);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("attempt to call a nil value"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(" - no script source to reload\n"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(" - no script source to reload\n"), std::string::npos) << errors[1];
    // Nothing was to be re-read: the counter starts again.
    EXPECT_EQ(GetLuaRetryCounter(), LUA_RETRIES);
}

TEST(LuaInterfaceTest, OnlyTheHarmlessLibrariesAreOpen)
{
    ::unsetenv("TARN_LUA_ALL_LIBRARIES");
    CLuaInterface lua;
    lua.RunChunk("closed = os == nil and io == nil and require == nil and dofile == nil and loadfile == nil "
                 "and package == nil and module == nil and debug == nil");
    lua.RunChunk("open = string.len('ab') == 2 and table.concat({'a', 'b'}) == 'ab' and math.floor(1.5) == 1 "
                 "and type(pcall) == 'function'");
    EXPECT_TRUE(GlobalIsTrue(lua, "closed"));
    EXPECT_TRUE(GlobalIsTrue(lua, "open"));

    ::setenv("TARN_LUA_ALL_LIBRARIES", "1", 1);
    CLuaInterface developer;
    ::unsetenv("TARN_LUA_ALL_LIBRARIES");
    developer.RunChunk("open = type(os.execute) == 'function' and io ~= nil");
    EXPECT_TRUE(GlobalIsTrue(developer, "open"));
}

// Chunks that loop or take memory without end are stopped with the reason
// kept, however they try to carry on (their own pcall, a coroutine, a
// metatable of the globals that a call's look-up runs); the chunk after
// each runs as usual, in the room the stopped one left.
TEST(LuaInterfaceTest, ChunksPastTheirBoundsAreStoppedAndTheNextRuns)
{
    constexpr int64_t kInstructions = 2'000'000;
    constexpr size_t kBytes = size_t{4} << 20;
    const std::string loops = "it ran more than 2000000 instructions";
    const std::string takes = "it needed more than 4 MB of memory";
    struct SCase
    {
        const char* chunk;
        const std::string& reason;
    };
    const SCase cases[] = {
        {"while true do end", loops},
        {"local n = 0 repeat n = n + 1 until n < 0", loops},
        {"while true do pcall(function() while true do end end) end", loops},
        {"coroutine.wrap(function() while true do end end)()", loops},
        {"while true do pcall(error, 'again') end", loops},
        {"local t = {} for i = 1, 1e9 do t[i] = i end", takes},
        {"local t = {} while true do t[#t + 1] = tostring(#t) .. string.rep('x', 100) end", takes},
        {"x = string.rep('x', 2^30)", takes},
        {"x = ('ab'):rep(2^29)", takes},
        // What the chunk's own pcall catches still stops it.
        {"while true do pcall(string.rep, 'x', 2^30) end", takes},
        {"local s = 'x' while true do s = s .. s end", takes},
    };
    platformtest::CLogCapture log;
    SetLuaRetryCounter(LUA_RETRIES);
    CLuaInterface lua;
    lua.SetLimits(kInstructions, kBytes);
    for (const SCase& c : cases) {
        log.Clear();
        lua.RunChunk(c.chunk);
        EXPECT_EQ(lua.GetStopReason(), c.reason) << c.chunk;
        const std::vector<std::string> errors = LuaErrors(log);
        EXPECT_EQ(errors.size(), 1u) << c.chunk;
        EXPECT_LE(lua.GetHeldBytes(), kBytes / 2) << c.chunk;
        lua.RunChunk("ok = string.rep('y', 1000):len() == 1000 and #string.rep('', 2^31) == 0");
        EXPECT_TRUE(lua.GetStopReason().empty()) << c.chunk;
        EXPECT_TRUE(GlobalIsTrue(lua, "ok")) << c.chunk;
        lua.RunChunk("ok = false");
    }
    // A global looked up through a metatable that loops: the call is
    // stopped, the program goes on.
    lua.RunChunk("setmetatable(_G, {__index = function() while true do end end})");
    EXPECT_NE(lua.CallGlobal("anything"), 0);
    EXPECT_EQ(lua.GetStopReason(), loops);
    lua.RunChunk("setmetatable(_G, nil) function counted() n = 0 for i = 1, 1000 do n = n + i end end");
    EXPECT_EQ(lua.CallGlobal("counted"), 0);
    EXPECT_TRUE(lua.GetStopReason().empty());
    lua_getglobal(lua.GetState(), "n");
    EXPECT_EQ(lua_tointeger(lua.GetState(), -1), 500500);
    lua_pop(lua.GetState(), 1);
}

// The program's own bounds stop the console's two lines of the report.
TEST(LuaInterfaceTest, TheGamesBoundsStopAnEndlessLoopAndAGibibyte)
{
    CLuaInterface lua;
    lua.RunChunk("while true do end");
    EXPECT_EQ(lua.GetStopReason(), "it ran more than " + std::to_string(LUA_INSTRUCTION_LIMIT) + " instructions");
    lua.RunChunk("x = string.rep('x', 2^30)");
    EXPECT_EQ(lua.GetStopReason(), "it needed more than 64 MB of memory");
    lua.RunChunk("x = #string.rep('x', 2^20)");
    EXPECT_TRUE(lua.GetStopReason().empty());
}

TEST(LuaInterfaceTest, OnlyInterfaceZeroExists)
{
    platformtest::CLogCapture log;
    CLuaInterface* first = GetLuaInterface(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLuaInterface(0), first);
    EXPECT_EQ(GetLuaInterface(1), nullptr);
    EXPECT_EQ(GetLuaInterface(-1), nullptr);
}

TEST_F(LuaScriptFileTest, AFailingScriptIsReadAgainTenTimesThenTheCounterStartsOver)
{
    WriteBytes("script/fail.lua", "error('always')\n");
    WriteBytes("script/good.lua", "function greet() greeted = true end\n");
    platformtest::CLogCapture log;
    CGuiManager gui(nullptr);
    InstallLuaScriptRunner();
    SetLuaRetryCounter(LUA_RETRIES);
    CLuaInterface* lua = GetLuaInterface(0);
    ASSERT_NE(lua, nullptr);

    EXPECT_NE(lua->RunFile("script\\fail.lua", ""), 0);
    const std::vector<std::string> errors = LuaErrors(log);
    // The first failure and ten more runs.
    ASSERT_EQ(errors.size(), 11u);
    for (const std::string& error : errors)
        EXPECT_NE(error.find("script/fail.lua:1: always"), std::string::npos) << error;
    EXPECT_EQ(GetLuaRetryCounter(), LUA_RETRIES);

    // The next failure has its ten runs again.
    log.Clear();
    EXPECT_NE(lua->RunFile("script\\fail.lua", ""), 0);
    EXPECT_EQ(LuaErrors(log).size(), 11u);

    // A good file runs and its function is called.
    log.Clear();
    EXPECT_EQ(lua->RunFile("script\\good.lua", "greet"), 0);
    EXPECT_TRUE(LuaErrors(log).empty());
    EXPECT_TRUE(GlobalIsTrue(*lua, "greeted"));
}

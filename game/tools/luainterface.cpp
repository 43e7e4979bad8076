#include "game/tools/luainterface.h"

#include "engine/gui/guimanager.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The interfaces by index; only index 0 is used.
std::vector<std::unique_ptr<CLuaInterface>>& Interfaces()
{
    static std::vector<std::unique_ptr<CLuaInterface>> interfaces;
    return interfaces;
}

int32_t RetryCounter = LUA_RETRIES;

bool AllLibrariesWanted()
{
    const char* wanted = std::getenv("TARN_LUA_ALL_LIBRARIES");
    return wanted != nullptr && std::string(wanted) == "1";
}

// Each library as lua.c opens them: through a call, so that it finds its
// own environment.
void OpenLibrary(lua_State* state, lua_CFunction open, const char* name)
{
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

// The interface whose state the Lua state is (the allocator's own pointer).
CLuaInterface& InterfaceOf(lua_State* state)
{
    void* self = nullptr;
    lua_getallocf(state, &self);
    return *static_cast<CLuaInterface*>(self);
}

void OpenLibraries(lua_State* state)
{
    if (AllLibrariesWanted()) {
        luaL_openlibs(state);
        return;
    }
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    // The base library's file loaders read any file of the machine.
    for (const char* loader : {"dofile", "loadfile"}) {
        lua_pushnil(state);
        lua_setglobal(state, loader);
    }
}

// "it needed more than 64 MB of memory" (the bytes when not whole
// megabytes).
std::string MemoryReason(size_t limit)
{
    constexpr size_t kMegabyte = size_t{1} << 20;
    const std::string amount = limit >= kMegabyte && limit % kMegabyte == 0 ? std::to_string(limit / kMegabyte) + " MB"
                                                                           : std::to_string(limit) + " bytes";
    return "it needed more than " + amount + " of memory";
}

// An error outside every protected call: logged, and the program ends as
// the library then ends it.
int Panic(lua_State* state)
{
    TARN_LOG(LOG_ERROR) << "Lua error outside a protected call: "
                        << (lua_isstring(state, -1) ? lua_tostring(state, -1) : "(no message)") << "\n";
    return 0;
}

// Calls the global named by the light userdata at the bottom of the stack.
int CallNamedGlobal(lua_State* state)
{
    const auto* name = static_cast<const char*>(lua_touserdata(state, 1));
    lua_getglobal(state, name);
    lua_call(state, 0, 0);
    return 0;
}

int CollectGarbage(lua_State* state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

// The parts of a path inside the script folder: no "..", "." or empty part.
bool StaysInScriptFolder(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('\\', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}
} // namespace

CLuaInterface::CLuaInterface()
{
    m_state = lua_newstate(&CLuaInterface::Allocate, this);
    if (m_state == nullptr)
        return;
    lua_atpanic(m_state, &Panic);
    lua_sethook(m_state, &CLuaInterface::CountInstructions, LUA_MASKCOUNT, LUA_HOOK_PERIOD);
    OpenLibraries(m_state);
    BoundStringRep();
}

void CLuaInterface::BoundStringRep()
{
    lua_getglobal(m_state, LUA_STRLIBNAME);
    if (!lua_istable(m_state, -1)) {
        lua_pop(m_state, 1);
        return;
    }
    lua_getfield(m_state, -1, "rep");
    lua_pushcclosure(m_state, &CLuaInterface::BoundedRep, 1);
    lua_setfield(m_state, -2, "rep");
    lua_pop(m_state, 1);
}

CLuaInterface::~CLuaInterface()
{
    // Finalizers may still run code: bounded like a call.
    if (m_state != nullptr) {
        BeginCall();
        lua_close(m_state);
    }
}

void CLuaInterface::SetLimits(int64_t instructions, size_t bytes)
{
    m_instructionLimit = instructions;
    m_memoryLimit = bytes;
}

void CLuaInterface::BeginCall()
{
    m_instructions = 0;
    m_stopReason.clear();
    m_calling = true;
}

void CLuaInterface::EndCall()
{
    m_calling = false;
    if (m_stopReason.empty())
        return;
    // What the stopped call left is collected at once, so that the next call
    // finds its room; finalizers run bounded like a call, with a little room
    // above the limit for the protected call itself.
    constexpr size_t kCollectionRoom = size_t{64} << 10;
    const std::string reason = m_stopReason;
    const size_t limit = m_memoryLimit;
    m_memoryLimit = limit + kCollectionRoom;
    BeginCall();
    lua_cpcall(m_state, &CollectGarbage, nullptr);
    m_calling = false;
    m_memoryLimit = limit;
    m_stopReason = reason;
}

void CLuaInterface::Stop(std::string reason)
{
    if (m_stopReason.empty())
        m_stopReason = std::move(reason);
}

void* CLuaInterface::Allocate(void* self, void* block, size_t oldSize, size_t newSize)
{
    CLuaInterface& lua = *static_cast<CLuaInterface*>(self);
    if (newSize == 0) {
        std::free(block);
        lua.m_heldBytes -= oldSize;
        return nullptr;
    }
    // Only growth is refused (Lua counts on a block that shrinks staying
    // where it is), only during a call (outside one, a refusal would end the
    // program), and all of it once the call was stopped.
    const size_t room = lua.m_memoryLimit - std::min(lua.m_heldBytes, lua.m_memoryLimit);
    if (lua.m_calling && newSize > oldSize && (!lua.m_stopReason.empty() || newSize - oldSize > room)) {
        lua.Stop(MemoryReason(lua.m_memoryLimit));
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (moved == nullptr)
        return nullptr;
    lua.m_heldBytes = lua.m_heldBytes - oldSize + newSize;
    return moved;
}

int CLuaInterface::BoundedRep(lua_State* state)
{
    size_t length = 0;
    luaL_checklstring(state, 1, &length);
    const lua_Integer times = luaL_checkinteger(state, 2);
    if (times <= 0 || length == 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    CLuaInterface& lua = InterfaceOf(state);
    if (static_cast<uint64_t>(times) > lua.m_memoryLimit / length) {
        lua.Stop(MemoryReason(lua.m_memoryLimit));
        return luaL_error(state, "The Lua chunk was stopped: %s", lua.m_stopReason.c_str());
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

void CLuaInterface::CountInstructions(lua_State* state, lua_Debug*)
{
    CLuaInterface& lua = InterfaceOf(state);
    // Outside a call the error would find no protected call to end.
    if (!lua.m_calling)
        return;
    lua.m_instructions += LUA_HOOK_PERIOD;
    if (lua.m_instructions > lua.m_instructionLimit)
        lua.Stop("it ran more than " + std::to_string(lua.m_instructionLimit) + " instructions");
    // Once stopped, every further count fails again: a pcall of the chunk's
    // own does not keep it going.
    if (!lua.m_stopReason.empty())
        luaL_error(state, "The Lua chunk was stopped: %s", lua.m_stopReason.c_str());
}

void CLuaInterface::RunChunk(const std::string& text)
{
    if (m_state == nullptr)
        return;
    BeginCall();
    // A chunk that does not load leaves its message, which the call then
    // fails on: the report sees that second error.
    luaL_loadbuffer(m_state, text.data(), text.size(), text.c_str());
    const int32_t status = lua_pcall(m_state, 0, 0, 0);
    EndCall();
    if (status != 0)
        ReportError();
}

void CLuaInterface::ReportError()
{
    // A script re-read by the report is a call of its own: the reason of
    // this one stays.
    const std::string reason = m_stopReason;
    ReportLuaError(m_state);
    m_stopReason = reason;
}

int32_t CLuaInterface::CallGlobal(const std::string& name)
{
    if (m_state == nullptr)
        return LUA_ERRRUN;
    BeginCall();
    const int32_t status = lua_cpcall(m_state, &CallNamedGlobal, const_cast<char*>(name.c_str()));
    EndCall();
    if (status != 0)
        ReportError();
    return status;
}

int32_t CLuaInterface::RunFile(const std::string& path, const std::string& function)
{
    if (m_state == nullptr)
        return LUA_ERRFILE;
    BeginCall();
    int32_t status = luaL_loadfile(m_state, ToSystemPath(path).c_str());
    if (status == 0)
        status = lua_pcall(m_state, 0, 0, 0);
    EndCall();
    if (status != 0) {
        ReportError();
        return status;
    }
    if (!function.empty())
        CallGlobal(function);
    return 0;
}

CLuaInterface* GetLuaInterface(int32_t index)
{
    std::vector<std::unique_ptr<CLuaInterface>>& interfaces = Interfaces();
    if (interfaces.empty())
        interfaces.resize(1);
    if (index < 0 || static_cast<size_t>(index) >= interfaces.size()) {
        TARN_LOG(LOG_ERROR) << "There is no Lua interface " << index << ".\n";
        return nullptr;
    }
    std::unique_ptr<CLuaInterface>& slot = interfaces[static_cast<size_t>(index)];
    if (slot == nullptr)
        slot = std::make_unique<CLuaInterface>();
    return slot.get();
}

std::string ExtractScriptPath(const std::string& message)
{
    const size_t back = message.find("script\\");
    const size_t forward = message.find("script/");
    const size_t start = std::min(back, forward);
    if (start == std::string::npos)
        return {};
    const size_t end = message.find(".lua", start + 7);
    if (end == std::string::npos)
        return {};
    std::string path = message.substr(start, end + 4 - start);
    for (char& c : path)
        if (c == '/')
            c = '\\';
    if (!StaysInScriptFolder(path) || !IsRelativeDataPath(path))
        return {};
    return path;
}

void ReportLuaError(lua_State* state)
{
    if (state == nullptr || !lua_isstring(state, -1))
        return;
    std::string message = lua_tostring(state, -1);
    lua_pop(state, 1);
    const std::string script = ExtractScriptPath(message);
    if (script.empty()) {
        message += " - no script source to reload";
        RetryCounter = 0;
    }
    CLogEntry("luainterface", 66, LOG_KERNEL_DEBUG).GetStream() << "LUA Error: " << message << "\n";
    if (RetryCounter <= 0) {
        RetryCounter = LUA_RETRIES;
        return;
    }
    --RetryCounter;
    CGuiManager* gui = CGuiManager::GetGuiManager();
    if (gui == nullptr || !gui->ReloadInterfaceFile(script))
        RetryCounter = LUA_RETRIES;
}

int32_t GetLuaRetryCounter()
{
    return RetryCounter;
}

void SetLuaRetryCounter(int32_t counter)
{
    RetryCounter = counter;
}

void InstallLuaScriptRunner()
{
    if (CGuiManager* gui = CGuiManager::GetGuiManager())
        gui->SetScriptRunner([](const std::string& path) {
            CLuaInterface* lua = GetLuaInterface(0);
            return lua != nullptr && lua->RunFile(path, "") == 0;
        });
}

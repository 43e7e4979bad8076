#include "game/tools/luainterface.h"

#include "engine/gui/guimanager.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"

#include <lua5.1/lua.hpp>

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

CLuaInterface::CLuaInterface() : m_state(luaL_newstate())
{
    if (m_state != nullptr)
        OpenLibraries(m_state);
}

CLuaInterface::~CLuaInterface()
{
    if (m_state != nullptr)
        lua_close(m_state);
}

void CLuaInterface::RunChunk(const std::string& text)
{
    if (m_state == nullptr)
        return;
    // A chunk that does not load leaves its message, which the call then
    // fails on: the report sees that second error.
    luaL_loadbuffer(m_state, text.data(), text.size(), text.c_str());
    if (lua_pcall(m_state, 0, 0, 0) != 0)
        ReportLuaError(m_state);
}

int32_t CLuaInterface::CallGlobal(const std::string& name)
{
    if (m_state == nullptr)
        return LUA_ERRRUN;
    lua_getglobal(m_state, name.c_str());
    const int32_t status = lua_pcall(m_state, 0, 0, 0);
    if (status != 0)
        ReportLuaError(m_state);
    return status;
}

int32_t CLuaInterface::RunFile(const std::string& path, const std::string& function)
{
    if (m_state == nullptr)
        return LUA_ERRFILE;
    int32_t status = luaL_loadfile(m_state, ToSystemPath(path).c_str());
    if (status == 0)
        status = lua_pcall(m_state, 0, 0, 0);
    if (status != 0) {
        ReportLuaError(m_state);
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

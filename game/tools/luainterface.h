// The Lua interface: one Lua 5.1 interpreter state, used by the developer
// console only ("luado" runs a typed chunk, "luarun" calls a global
// function). Nothing runs a script at start-up and the game registers no
// functions for scripts.
//
// A state opens the base, string, table and math libraries only: a line
// typed into the console or a script of the data folder (a mod's, too)
// gets no shell and no files. A developer who wants every standard library
// sets the environment variable TARN_LUA_ALL_LIBRARIES to 1 before the
// program starts.
//
// Errors are logged ("LUA Error: " and the message, on the kernel debug
// log). When the message names a script of the "script\" folder, that file
// is read and run again through the interface manager's reload, so that a
// developer can fix a script while the game runs; a script that keeps
// failing is re-read at most LUA_RETRIES times in a row (the retry counter),
// after which the counter starts again.
//
// Thread use: the main thread only; a state is never shared.
#pragma once

#include <cstdint>
#include <string>

struct lua_State;

class CLuaInterface
{
public:
    CLuaInterface();
    // Closes the state (the interfaces of GetLuaInterface live until the
    // program ends).
    ~CLuaInterface();

    CLuaInterface(const CLuaInterface&) = delete;
    CLuaInterface& operator=(const CLuaInterface&) = delete;

    // Loads the text as a chunk named by the text itself and calls it
    // protected; a failure goes to ReportLuaError (a chunk that does not
    // load fails in the call on the load's message).
    void RunChunk(const std::string& text);
    // Calls the global of the name protected, without arguments; a failure
    // goes to ReportLuaError. Answers the call's status (0 on success).
    int32_t CallGlobal(const std::string& name);
    // Loads and runs the file, then calls the function (when named): 0. A
    // load or run failure goes to ReportLuaError and its status is
    // answered.
    int32_t RunFile(const std::string& path, const std::string& function);

    lua_State* GetState() const { return m_state; }

private:
    lua_State* m_state;
};

// The times a failing script is re-read in a row.
constexpr int32_t LUA_RETRIES = 10;

// The interface of the index, made on first use; only index 0 exists: any
// other answers null (with a log line).
CLuaInterface* GetLuaInterface(int32_t index);
// The error report of the value on top of the state's stack (see above);
// nothing for a value that is neither a string nor a number.
void ReportLuaError(lua_State* state);
// The script a message names: from the first "script\" or "script/" up to
// and including the ".lua" that follows, with '/' made '\'; "" when either
// is missing, and "" for a path that would leave the folder ("..", an empty
// or "." part, a drive or a doubled separator).
std::string ExtractScriptPath(const std::string& message);
// The retry counter (tests set it to start from a known value).
int32_t GetLuaRetryCounter();
void SetLuaRetryCounter(int32_t counter);
// Makes the interface manager's reload run ".lua" files through interface 0.
void InstallLuaScriptRunner();

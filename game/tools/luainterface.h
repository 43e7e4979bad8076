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
// Every call into the state (a typed chunk, a global called, a script run,
// the finalizers of its closing) is bounded: it may run
// LUA_INSTRUCTION_LIMIT virtual-machine instructions at most (counted by a
// hook every LUA_HOOK_PERIOD instructions), and while it runs the state may
// hold LUA_MEMORY_LIMIT bytes at most (its allocator refuses to grow past
// that). A call that goes past either is stopped with a Lua error, and so is
// all it still tries until it returns, so that a "pcall" inside the chunk
// cannot carry on; the interface keeps the reason (GetStopReason) for the
// console's line "The Lua chunk was stopped: ", and collects the stopped
// call's garbage. "string.rep" stops a call at once when its result would
// be longer than the memory limit, and answers an empty string without
// repeating it: the library repeats in C, out of the hook's reach. (Other
// library functions that work long in C, a pattern that backtracks without
// end among them, are not bounded.)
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

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_Debug;
struct lua_State;

// The bounds of one call into a Lua state (see above).
constexpr int64_t LUA_INSTRUCTION_LIMIT = 100'000'000;
constexpr size_t LUA_MEMORY_LIMIT = size_t{64} << 20;
constexpr int32_t LUA_HOOK_PERIOD = 1000;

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
    // Calls the global of the name protected, without arguments (the look-up
    // too: a metatable of the globals may run code); a failure goes to
    // ReportLuaError. Answers the call's status (0 on success).
    int32_t CallGlobal(const std::string& name);
    // Loads and runs the file, then calls the function (when named): 0. A
    // load or run failure goes to ReportLuaError and its status is
    // answered.
    int32_t RunFile(const std::string& path, const std::string& function);

    lua_State* GetState() const { return m_state; }

    // Why the last call was stopped ("it ran more than 100000000
    // instructions", "it needed more than 64 MB of memory"); empty when it
    // ended by itself, with or without an error of its own.
    const std::string& GetStopReason() const { return m_stopReason; }
    // The bounds of the calls from now on (tests take small ones).
    void SetLimits(int64_t instructions, size_t bytes);
    size_t GetMemoryLimit() const { return m_memoryLimit; }
    // The bytes the state holds now.
    size_t GetHeldBytes() const { return m_heldBytes; }

private:
    static void* Allocate(void* self, void* block, size_t oldSize, size_t newSize);
    static void CountInstructions(lua_State* state, lua_Debug* record);
    // "string.rep", the library's own as its upvalue (see above).
    static int BoundedRep(lua_State* state);
    // string.rep becomes BoundedRep over the library's own.
    void BoundStringRep();
    // A new call begins: its count starts at 0 and no stop holds. Until it
    // ends, the bounds hold; a stopped call's garbage is collected at its end.
    void BeginCall();
    void EndCall();
    void Stop(std::string reason);
    // ReportLuaError of the error on the stack, the stop reason kept.
    void ReportError();

    int64_t m_instructionLimit = LUA_INSTRUCTION_LIMIT;
    size_t m_memoryLimit = LUA_MEMORY_LIMIT;
    int64_t m_instructions = 0;
    size_t m_heldBytes = 0;
    bool m_calling = false;
    std::string m_stopReason;
    // The state is made last: its allocator counts into the fields above.
    lua_State* m_state = nullptr;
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

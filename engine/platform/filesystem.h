// The engine's few file-system operations and its child processes, as the
// system object offers them (CWinSystem forwards here). Paths keep the
// engine's separators, '\' or '/', and are mapped by ToSystemPath at the
// system call, so a name written in another case is still found.
//
// Listings hold bare entry names. By name means ascending ignoring case
// (Windows-1252 lower case), with names equal ignoring case in byte order, so
// every machine lists the same folder the same way.
//
// Thread use: no state is kept between calls; the program calls them on the
// main thread.
#pragma once

#include "engine/platform/list.h"

#include <sys/types.h>

#include <string>

namespace FileSystem {

// Deletes the file; a failure leaves everything as it was.
void DeleteFile(const std::string& path);
// True for an existing file or directory.
bool FileExists(const std::string& path);
// Makes the file writable by its owner, as a file with normal attributes is.
void SetFileAttributes(const std::string& path);
// Creates every directory of the path that a separator ends: "a/b/c/" makes
// a, a/b and a/b/c; "a/b/c" makes a and a/b. Forward slashes are taken
// first, backslashes only once no forward slash is left; an empty part
// (a leading separator, or two in a row) makes nothing.
void CreateDirectory(const std::string& path);

// The directory's subdirectories by name, without "." and "..".
CList<std::string> GetSubdirectories(const std::string& directory);
// The directory's files whose names end with the extension, exactly and with
// case counting (every file for an empty extension; no dot is added): by
// name, or newest first (equal times by name) with `sortByTime`.
CList<std::string> GetFiles(const std::string& directory, const std::string& extension, bool sortByTime);
// As GetFiles by name, leaving out names equal (case counting) to one of `except`.
CList<std::string> GetFilesExcept(const std::string& directory, const CList<std::string>& except,
                                  const std::string& extension);

} // namespace FileSystem

// A child process, watched by polling; there is no blocking wait.
class CProcess
{
public:
    virtual ~CProcess() = default;

    // Ends a running child; true when that succeeded, false when not running.
    virtual bool Terminate() = 0;
    virtual bool IsRunning() = 0;
};

// The process of a system object that starts none: never running.
class CNullProcess final : public CProcess
{
public:
    bool Terminate() override { return false; }
    bool IsRunning() override { return false; }
};

class CWinProcess final : public CProcess
{
public:
    // Starts the command line at once: its first word names the program,
    // looked up on the PATH when it has no separator. Words are separated by
    // blanks; double quotes group blanks into one word. No shell is involved.
    // A child that cannot be started leaves an object that never runs.
    explicit CWinProcess(const std::string& commandLine);
    // Neither waits for the child nor ends it: the child keeps running, and
    // is reaped in the background once it ends.
    ~CWinProcess() override;

    CWinProcess(const CWinProcess&) = delete;
    CWinProcess& operator=(const CWinProcess&) = delete;

    bool Terminate() override;
    bool IsRunning() override;

private:
    pid_t m_pid = 0;
    bool m_exited = false;
};

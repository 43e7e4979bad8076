#include "engine/platform/filesystem.h"

#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/strings.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct SEntry
{
    std::string name;
    std::string lowerName;
    bool isDirectory;
    int64_t writeTime;
};

// Every entry of the directory but "." and "..", by name. Entries that
// cannot be examined (a dangling link) are left out.
std::vector<SEntry> ReadDirectory(const std::string& directory)
{
    std::vector<SEntry> entries;
    // An empty directory names the root, as the pattern "/*" does.
    const std::string path = directory.empty() ? "/" : ToSystemPath(directory);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir)
        return entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &info, 0) != 0)
            continue;
        std::string lowerName = name;
        MakeLower(lowerName);
        // The whole modification time: files written within one second
        // still list in the order they were written.
        const int64_t writeTime =
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(info.st_mtim.tv_nsec);
        entries.push_back({name, std::move(lowerName), S_ISDIR(info.st_mode), writeTime});
    }
    // Byte order of the lowered names; names equal ignoring case in byte order.
    std::sort(entries.begin(), entries.end(), [](const SEntry& a, const SEntry& b) {
        if (a.lowerName != b.lowerName)
            return a.lowerName < b.lowerName;
        return a.name < b.name;
    });
    return entries;
}

bool EndsWith(const std::string& name, const std::string& extension)
{
    return name.size() >= extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

template <typename Keep>
CList<std::string> ListFiles(const std::vector<SEntry>& entries, const std::string& extension, Keep keep)
{
    CList<std::string> result;
    for (const SEntry& entry : entries)
        if (!entry.isDirectory && EndsWith(entry.name, extension) && keep(entry))
            result.PushBack(entry.name);
    return result;
}

} // namespace

namespace FileSystem {

void DeleteFile(const std::string& path)
{
    ::unlink(ToSystemPath(path).c_str());
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(ToSystemPath(path).c_str(), &info) == 0;
}

void SetFileAttributes(const std::string& path)
{
    const std::string systemPath = ToSystemPath(path);
    struct stat info;
    if (::stat(systemPath.c_str(), &info) == 0)
        ::chmod(systemPath.c_str(), (info.st_mode & 07777) | S_IWUSR);
}

void CreateDirectory(const std::string& path)
{
    std::string_view remaining = path;
    size_t consumed = 0;
    for (;;) {
        size_t separator = remaining.find('/');
        if (separator == std::string_view::npos)
            separator = remaining.find('\\');
        if (separator == std::string_view::npos)
            return;
        // An existing directory is no error, so the result is not looked at.
        if (separator > 0)
            ::mkdir(ToSystemPath(path.substr(0, consumed + separator)).c_str(), 0755);
        remaining.remove_prefix(separator + 1);
        consumed += separator + 1;
    }
}

CList<std::string> GetSubdirectories(const std::string& directory)
{
    CList<std::string> result;
    for (const SEntry& entry : ReadDirectory(directory))
        if (entry.isDirectory)
            result.PushBack(entry.name);
    return result;
}

CList<std::string> GetFiles(const std::string& directory, const std::string& extension, bool sortByTime)
{
    std::vector<SEntry> entries = ReadDirectory(directory);
    if (sortByTime)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SEntry& a, const SEntry& b) { return a.writeTime > b.writeTime; });
    return ListFiles(entries, extension, [](const SEntry&) { return true; });
}

CList<std::string> GetFilesExcept(const std::string& directory, const CList<std::string>& except,
                                  const std::string& extension)
{
    return ListFiles(ReadDirectory(directory), extension,
                     [&except](const SEntry& entry) { return !except.Contains(entry.name); });
}

} // namespace FileSystem

namespace {

// Blanks separate words; a double quote starts or ends a quoted run, in
// which blanks belong to the word, and is itself dropped.
std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

pid_t Spawn(const std::string& commandLine)
{
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty())
        return 0;
    // A program named with a folder goes through the path mapping; a bare
    // name is looked up on the PATH.
    if (words[0].find_first_of("/\\") != std::string::npos)
        words[0] = ToSystemPath(words[0]);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child inherits no open file of ours besides the standard three.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    const int result = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : 0;
}

} // namespace

CWinProcess::CWinProcess(const std::string& commandLine) : m_pid(Spawn(commandLine))
{
    if (m_pid == 0)
        TARN_LOG(LOG_SYSTEM_COARSE) << "Could not start process: " << commandLine << std::endl;
}

CWinProcess::~CWinProcess()
{
    if (m_pid == 0 || m_exited)
        return;
    // The child outlives this object; a waiter collects its exit status when
    // it ends, so that it does not linger as a zombie.
    try {
        std::thread([pid = m_pid] { ::waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
    }
}

bool CWinProcess::Terminate()
{
    return IsRunning() && ::kill(m_pid, SIGKILL) == 0;
}

bool CWinProcess::IsRunning()
{
    if (m_pid == 0 || m_exited)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    // Ended, or collected elsewhere: either way it runs no more.
    m_exited = true;
    return false;
}

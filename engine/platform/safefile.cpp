#include "engine/platform/safefile.h"

#include "engine/platform/exception.h"
#include "engine/platform/fileerror.h"
#include "engine/platform/path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

std::string TemporaryPathFor(const std::string& systemPath)
{
    return systemPath + ".tmp";
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link), so that replacing it keeps the links. A chain that loops is cut.
std::string ResolveLinks(const std::string& systemPath)
{
    constexpr int MAX_LINKS = 40;
    std::filesystem::path path = systemPath;
    std::error_code error;
    for (int i = 0; i < MAX_LINKS && std::filesystem::is_symlink(path, error); ++i) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

// Makes the rename itself durable; failing to is not an error.
void SyncFolderOf(const std::string& systemPath)
{
    const size_t separator = systemPath.rfind('/');
    const std::string folder = separator == std::string::npos ? "." : systemPath.substr(0, separator + 1);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

CSafeFile::CSafeFile(const std::string& path, int kind)
    : CDiscFile(path, kind, TemporaryPathFor(ResolveLinks(ToSystemPath(path)))),
      m_targetPath(ResolveLinks(ToSystemPath(path))),
      m_temporaryPath(TemporaryPathFor(m_targetPath))
{
}

CSafeFile::~CSafeFile()
{
    Discard();
}

void CSafeFile::Commit()
{
    if (m_state == EState::Committed)
        return;
    bool written = m_state == EState::Open && !HasWriteFailed();
    std::string cause = written ? std::string() : "an earlier write to it failed";
    // The reason of the first step that fails.
    const auto step = [&cause](bool done) {
        if (!done && cause.empty())
            cause = DescribeSystemError(errno);
        return done;
    };
    if (written) {
        // The data must be on disc before the rename makes it the target.
        written = step(Flush()) && step(::fsync(::fileno(GetHandle())) == 0);
        written = step(CloseHandle()) && written;
        written = written && step(std::rename(m_temporaryPath.c_str(), m_targetPath.c_str()) == 0);
    }
    if (!written) {
        Discard();
        TARN_THROW_REFUSED("Could not replace file: " + GetName(), GetName(), cause);
    }
    m_state = EState::Committed;
    SyncFolderOf(m_targetPath);
}

void CSafeFile::Discard()
{
    if (m_state == EState::Committed)
        return;
    CloseHandle();
    std::remove(m_temporaryPath.c_str());
    m_state = EState::Discarded;
}

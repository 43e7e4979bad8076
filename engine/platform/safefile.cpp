/*
 * Replaces files by writing the new content to a temporary beside the target and renaming it over
 * the target, so the old content stays until the new is complete. CSafeFile does this for one
 * file: Commit flushes, syncs, closes and renames in that order, and destruction without a Commit
 * discards the temporary. CSafeFileBatch collects finished temporaries through Add, and its Commit
 * syncs once for all of them before the first rename. Failures throw after the temporaries still
 * pending in that step are removed.
 */
#include "engine/platform/safefile.h"

#include "engine/platform/exception.h"
#include "engine/platform/fileerror.h"
#include "engine/platform/path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

std::string TemporaryPathFor(const std::string& systemPath)
{
    // The temporary shares the target's folder because rename cannot move a file across file
    // systems.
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
        // A relative link target counts from the folder of the link: "/a/cur" pointing to "v2/x"
        // gives "/a/v2/x".
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.string();
}

// Makes the rename itself durable; failing to is not an error.
void SyncFolderOf(const std::string& systemPath)
{
    const size_t separator = systemPath.rfind('/');
    // The separator is kept so that a file directly under the root gives "/" and not an empty
    // name.
    const std::string folder = separator == std::string::npos ? "." : systemPath.substr(0, separator + 1);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

// The base is constructed before the members, so it cannot use m_temporaryPath and the path is
// worked out again for it. The class must declare m_targetPath before m_temporaryPath, which is
// built from it.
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

// A second call after success does nothing; a call after Discard throws.
void CSafeFile::Commit()
{
    if (m_state == EState::Committed)
        return;
    bool written = m_state == EState::Open && !HasWriteFailed();
    std::string cause = written ? std::string() : "an earlier write to it failed";
    // The reason of the first step that fails.
    const auto step = [&cause](bool done) {
        // errno is read straight after the failing step, and a later failure does not overwrite
        // the first cause.
        if (!done && cause.empty())
            cause = DescribeSystemError(errno);
        return done;
    };
    if (written) {
        // The data must be on disc before the rename makes it the target.
        written = step(Flush()) && step(::fsync(::fileno(GetHandle())) == 0);
        // CloseHandle stands first so that the handle is closed even when the flush or sync
        // failed.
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
    // After the rename the temporary's name is no longer this object's, so the destructor must not
    // remove it.
    if (m_state == EState::Committed)
        return;
    CloseHandle();
    std::remove(m_temporaryPath.c_str());
    m_state = EState::Discarded;
}

CSafeFileBatch::~CSafeFileBatch()
{
    RemoveTemporaries(0);
}

// Entries before `from` have already been renamed; the whole list is emptied either way.
void CSafeFileBatch::RemoveTemporaries(size_t from)
{
    for (size_t i = from; i < m_targets.size(); ++i)
        std::remove(TemporaryPathFor(m_targets[i]).c_str());
    m_targets.clear();
}

void CSafeFileBatch::Add(const std::string& systemTarget, const void* data, size_t size)
{
    const std::string temporary = TemporaryPathFor(systemTarget);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int error = descriptor < 0 ? errno : 0;
    const auto* bytes = static_cast<const char*>(data);
    size_t written = 0;
    while (error == 0 && written < size) {
        // write may take only part of the data: if 4 of 10 bytes go out, the next round offers the
        // 6 from offset 4. A result of 0 sets no errno, so it is reported as a full disc.
        const ssize_t step = ::write(descriptor, bytes + written, size - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            error = step < 0 ? errno : ENOSPC;
        else
            written += static_cast<size_t>(step);
    }
    // Closing can still report a write error, which counts unless an earlier one is held.
    if (descriptor >= 0 && ::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        std::remove(temporary.c_str());
        TARN_THROW_REFUSED("Could not open file: " + systemTarget, systemTarget, DescribeSystemError(error));
    }
    // Only complete temporaries are listed, so a failed Add leaves the earlier ones ready for
    // Commit.
    m_targets.push_back(systemTarget);
}

void CSafeFileBatch::Commit()
{
    if (m_targets.empty())
        return;
    // One sync brings every temporary's data to disc before any rename makes
    // it a target.
    const int descriptor = ::open(TemporaryPathFor(m_targets.front()).c_str(), O_RDONLY | O_CLOEXEC);
    // syncfs covers the whole file system holding this descriptor, so the targets of one batch
    // must share it.
    const bool synced = descriptor >= 0 && ::syncfs(descriptor) == 0;
    // Saved before close, which may change errno.
    const int error = synced ? 0 : errno;
    if (descriptor >= 0)
        ::close(descriptor);
    if (!synced) {
        const std::string first = m_targets.front();
        RemoveTemporaries(0);
        TARN_THROW_REFUSED("Could not replace file: " + first, first, DescribeSystemError(error));
    }
    std::set<std::string> folders;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        const std::string& target = m_targets[i];
        if (std::rename(TemporaryPathFor(target).c_str(), target.c_str()) != 0) {
            const int renameError = errno;
            // A copy, because RemoveTemporaries clears the list that `target` refers into. Targets
            // before i keep their new content.
            const std::string failed = target;
            RemoveTemporaries(i);
            TARN_THROW_REFUSED("Could not replace file: " + failed, failed, DescribeSystemError(renameError));
        }
        // The set syncs each folder once. "/a/b.dat" gives "/a/"; without a separator npos + 1
        // wraps to 0, and the empty name makes SyncFolderOf use ".".
        folders.insert(target.substr(0, target.rfind('/') + 1));
    }
    m_targets.clear();
    for (const std::string& folder : folders)
        SyncFolderOf(folder);
}

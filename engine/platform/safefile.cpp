#include "engine/platform/safefile.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace {

std::string TemporaryPathFor(const std::string& systemPath)
{
    return systemPath + ".tmp";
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
    : CDiscFile(path, kind, TemporaryPathFor(ToSystemPath(path))),
      m_targetPath(ToSystemPath(path)),
      m_temporaryPath(TemporaryPathFor(m_targetPath)),
      m_uncaughtAtOpen(std::uncaught_exceptions())
{
}

CSafeFile::~CSafeFile()
{
    if (m_state != EState::Open)
        return;
    // Committed only when the writer finished normally: not while an exception
    // unwinds through it, and not after a write failed.
    if (HasWriteFailed() || std::uncaught_exceptions() != m_uncaughtAtOpen) {
        Discard();
        return;
    }
    try {
        Commit();
    } catch (const CException& e) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << e.GetText() << std::endl;
    }
}

void CSafeFile::Commit()
{
    if (m_state == EState::Committed)
        return;
    bool written = m_state == EState::Open && !HasWriteFailed();
    if (written) {
        // The data must be on disc before the rename makes it the target.
        written = Flush() && ::fsync(::fileno(GetHandle())) == 0;
        written = CloseHandle() && written;
        written = written && std::rename(m_temporaryPath.c_str(), m_targetPath.c_str()) == 0;
    }
    if (!written) {
        Discard();
        TARN_THROW(CFileException, "Could not replace file: " + GetName());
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

// Writing a file so that a crash, a full disc or a failed write never leaves
// it half-written: the data goes to a temporary file beside the target, which
// Commit flushes to disc (fsync) and renames over the target. Until then the
// target keeps its old content, and a file destroyed without Commit is
// removed, so that every failure of the final flush reaches the caller of
// Commit as an exception instead of passing unseen in a destructor.
//
// A target that is a symbolic link stays one: the file it leads to is
// replaced.
//
// Settings, saves, autosaves, caches and screenshots are written this way.
#pragma once

#include "engine/platform/discfile.h"

#include <cstddef>
#include <string>
#include <vector>

class CSafeFile final : public CDiscFile
{
public:
    // Opens the temporary file for writing; the folders of `path` are created.
    // Throws CFileException "Could not open file: " + path.
    CSafeFile(const std::string& path, int kind);
    // Discards what was not committed.
    ~CSafeFile() override;

    // Flushes the data to disc and replaces the target with it. Throws
    // CFileException "Could not replace file: " + path, leaving the target
    // as it was; a write that failed earlier is refused the same way.
    void Commit();
    // Drops what was written; the target is left alone.
    void Discard();

    bool IsCommitted() const { return m_state == EState::Committed; }
    const std::string& GetTemporaryPath() const { return m_temporaryPath; }

private:
    enum class EState { Open, Committed, Discarded };

    std::string m_targetPath;
    std::string m_temporaryPath;
    EState m_state = EState::Open;
};

// Many small files written as safely as CSafeFile writes one, with one flush
// to disc for all of them instead of one per file: each file's bytes go to a
// temporary file beside its target at once; Commit brings every temporary
// to disc with one sync of the file system, then renames each over its
// target and syncs their folder. A batch destroyed without Commit removes
// its temporaries, and the targets keep their old content.
//
// Targets are system paths (see CFolderListing::Resolve), not resolved again.
class CSafeFileBatch
{
public:
    CSafeFileBatch() = default;
    ~CSafeFileBatch();
    CSafeFileBatch(const CSafeFileBatch&) = delete;
    CSafeFileBatch& operator=(const CSafeFileBatch&) = delete;

    // Writes the bytes to the target's temporary file. Throws CFileException
    // "Could not open file: " + target when it cannot be written; the
    // batch keeps the files added before.
    void Add(const std::string& systemTarget, const void* data, size_t size);
    // Flushes and replaces every target. Throws CFileException "Could not
    // replace file: " + target for the first that fails: the targets before
    // it are replaced, the temporaries after it removed.
    void Commit();
    // The files added and not yet committed.
    size_t GetCount() const { return m_targets.size(); }

private:
    void RemoveTemporaries(size_t from);

    std::vector<std::string> m_targets;
};

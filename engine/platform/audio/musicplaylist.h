// A list of music tracks read from a script block:
//
//     dir = "music\"
//     file = "theme.wav"
//     file = "march.wav"
//
// "dir" is put before every file name as it is (a folder ends with its
// separator; a later "dir" replaces an earlier one); each "file" appends a
// track; other keys are ignored. The list is never written back.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <vector>

class CMusicPlayList : public CPersistent
{
public:
    CMusicPlayList() = default;
    CMusicPlayList(const CMusicPlayList&) = default;
    CMusicPlayList& operator=(const CMusicPlayList&) = default;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Moves to the next track, back to the first after the last; answers the
    // new current index.
    int32_t NextIndex();
    bool IsEmpty() const { return m_files.empty(); }
    // The folder and the file name of a track; empty for an index outside
    // the list.
    std::string GetTrackPath(int32_t index) const;

    const std::vector<std::string>& GetFiles() const { return m_files; }
    const std::string& GetDir() const { return m_dir; }
    int32_t GetCurrent() const { return m_current; }

private:
    std::vector<std::string> m_files;
    std::string m_dir;
    int32_t m_current = 0;
};

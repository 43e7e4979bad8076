// The record that says which program and which data a machine runs: a name
// (the application's own), the checksum of the program file and the checksum
// of the game's data files. Machines compare their records when they connect;
// the screens show the display name.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>

class CGameVersion : public CPersistent
{
public:
    // Both checksums and the minimum value 0.
    explicit CGameVersion(std::string name = {});
    CGameVersion(const CGameVersion&) = default;
    CGameVersion& operator=(const CGameVersion&) = default;

    // "executable", "data", "name", then "minValue" only when above 0.
    void Write(CScriptWriter& writer) const override;
    // The four keys in any order; others are reported as unexpected.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    void SetExecutableChecksum(int32_t checksum) { m_executableChecksum = checksum; }
    void SetDataChecksum(int32_t checksum) { m_dataChecksum = checksum; }
    // Adds the file's checksum (ChecksumFile: its bytes summed as unsigned
    // values, 0 when it cannot be opened) to the data checksum, in 32-bit
    // wrap-around, and answers it.
    int32_t AddDataFileChecksum(const std::string& path);
    // Adds the checksum of every file that matches the pattern, a path whose
    // last part may hold the wildcards * and ? ("common\*.txt"), matched
    // without regard to case. Files are taken from the pattern's folder
    // (everything up to its last backslash; the current folder when it has
    // none), in name order; sub-folders are not entered.
    void AddDirectoryChecksum(const std::string& pattern);

    // Equal checksums and exactly equal names.
    bool IsEqual(const CGameVersion& other) const;
    // The name, " (", four capital letters derived from the checksums, ")".
    std::string GetDisplayName() const;

    const std::string& GetName() const { return m_name; }
    int32_t GetExecutableChecksum() const { return m_executableChecksum; }
    int32_t GetDataChecksum() const { return m_dataChecksum; }
    CFixedPoint GetMinimumValue() const { return m_minimumValue; }

private:
    CFixedPoint m_minimumValue;       // "minValue"
    int32_t m_executableChecksum = 0; // "executable"
    int32_t m_dataChecksum = 0;       // "data"
    std::string m_name;               // "name"
};

/*
 * Builds, stores and compares the record of a program and its data. File checksums are added one
 * after another into a single running sum, which the comparison and the display name then read.
 * Wildcard matching chooses the files of a folder for that sum. Nothing here resets the sum, so
 * adding a file twice counts it twice.
 */
#include "engine/session/gameversion.h"

#include "engine/platform/discfile.h"
#include "engine/platform/filesystem.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

char LowerAscii(char c)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// '*' matches any run of characters, '?' any one character; letters match
// without regard to case, as the file listing of the data's home platform
// does.
bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    size_t p = 0;
    size_t n = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::string_view::npos) {
            // On a mismatch the last '*' takes one more character and matching restarts behind it.
            // With "*.txt" and "a.b.txt", the first '.' matches but 't' fails on 'b', so the star
            // grows until it covers "a.b". Only the latest star needs to be remembered.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match an empty run, anything else left means no match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

int32_t WrappingAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is formed in unsigned arithmetic, which
    // wraps.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

CGameVersion::CGameVersion(std::string name) : m_name(std::move(name))
{
}

void CGameVersion::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_EXECUTABLE, m_executableChecksum);
    writer.WriteInt(KEYWORD_DATA, m_dataChecksum);
    writer.WriteString(KEYWORD_NAME, m_name);
    if (m_minimumValue.GetThousandths() > 0)
        writer.WriteFixedPoint(KEYWORD_MINVALUE, m_minimumValue);
}

void CGameVersion::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_EXECUTABLE:
        reader.ReadInt(m_executableChecksum);
        break;
    case KEYWORD_DATA:
        reader.ReadInt(m_dataChecksum);
        break;
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_MINVALUE:
        reader.ReadFixedPoint(m_minimumValue);
        break;
    default:
        CPersistent::HandleToken(reader, keyId);
        break;
    }
}

int32_t CGameVersion::AddDataFileChecksum(const std::string& path)
{
    const int32_t checksum = ChecksumFile(path);
    m_dataChecksum = WrappingAdd(m_dataChecksum, checksum);
    return checksum;
}

void CGameVersion::AddDirectoryChecksum(const std::string& pattern)
{
    const size_t separator = pattern.rfind('\\');
    // The folder keeps its backslash, so folder + name is a complete path: "common\*.txt" splits
    // into "common\" and "*.txt".
    const std::string folder = separator == std::string::npos ? std::string() : pattern.substr(0, separator + 1);
    const std::string namePattern = pattern.substr(folder.size());
    for (const std::string& name : FileSystem::GetFiles(folder.empty() ? "." : folder, "", false))
        if (MatchesWildcard(namePattern, name))
            AddDataFileChecksum(folder + name);
}

bool CGameVersion::IsEqual(const CGameVersion& other) const
{
    // The minimum value takes no part in the comparison.
    return m_executableChecksum == other.m_executableChecksum && m_dataChecksum == other.m_dataChecksum &&
           m_name == other.m_name;
}

std::string CGameVersion::GetDisplayName() const
{
    const int32_t sum = WrappingAdd(m_executableChecksum, m_dataChecksum);
    std::string letters;
    // Each letter is a remainder by 26 of the sum shifted by 0, 4, 8 or 12 bits: a sum of 0x1234
    // gives 6, 5, 18 and 1, so "GFSB". A negative sum leaves a negative remainder, which abs
    // brings back into 0 to 25.
    for (const int shift : {0, 4, 8, 12})
        letters += static_cast<char>('A' + std::abs((sum >> shift) % 26));
    return m_name + " (" + letters + ")";
}

/*
 * Reads and writes a colormap definition as script keywords, and loads its bitmap from the named
 * file once the whole definition is read. The free functions decide by file modification times
 * whether the colormap is stale: a stamp file is compared with the bitmap file, and rewriting the
 * stamp marks the colormap as current.
 */
#include "game/render/colormap.h"

#include "engine/graphics/bitmap.h"
#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/safefile.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <filesystem>

namespace
{

constexpr int32_t TIME_STAMP_WORD = 3;

bool GetModificationTime(const std::string& path, std::filesystem::file_time_type& time)
{
    // The error code overload reports a missing file as false instead of throwing.
    std::error_code error;
    time = std::filesystem::last_write_time(ToSystemPath(path), error);
    return !error;
}

} // namespace

CColormapDefinition::CColormapDefinition() = default;
CColormapDefinition::~CColormapDefinition() = default;

void CColormapDefinition::Write(CScriptWriter& writer) const
{
    writer.WriteString(KEYWORD_NAME, m_name);
    writer.WriteInt(KEYWORD_MULTIPLIER, m_multiplier);
}

void CColormapDefinition::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_NAME)
        reader.ReadString(m_name);
    else if (keyId == KEYWORD_MULTIPLIER)
        reader.ReadInt(m_multiplier);
    else
        CPersistent::HandleToken(reader, keyId);
}

// Loading waits until here because the name is known only after its keyword was read.
void CColormapDefinition::OnReadEnd()
{
    CDiscFile file(m_name, FILE_KIND_BINARY, false);
    m_bitmap = std::make_unique<CBitmap>(file);
}

void CColormapDefinition::ReleaseBitmap()
{
    m_bitmap.reset();
}

// Leaves the name alone, so Write still stores the earlier one.
void CColormapDefinition::SetBitmap(std::unique_ptr<CBitmap> bitmap, int32_t multiplier)
{
    m_bitmap = std::move(bitmap);
    m_multiplier = multiplier;
}

bool IsColormapOutOfDate()
{
    std::filesystem::file_time_type stamp;
    if (!GetModificationTime(COLORMAP_TIME_FILE, stamp))
        return true;
    std::filesystem::file_time_type bitmap;
    // With a stamp but no bitmap file there is nothing newer to compare, so the colormap counts as
    // current.
    if (!GetModificationTime(COLORMAP_BITMAP_FILE, bitmap))
        return false;
    // Equal times count as current.
    return stamp < bitmap;
}

void TouchColormapTime()
{
    try {
        CSafeFile file(COLORMAP_TIME_FILE, FILE_KIND_BINARY);
        // The check above looks only at the file's time, not at this word.
        file.WriteLong(TIME_STAMP_WORD);
        file.Commit();
    } catch (const CFileException& exception) {
        // The failure ends here; callers are not told of it.
        TARN_LOG(LOG_ERROR) << "File exception:\n" << exception.GetText() << "\n";
    }
}

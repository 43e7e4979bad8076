#include "game/definitions/systemsettings.h"

#include "engine/platform/exception.h"
#include "engine/platform/file.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/safefile.h"
#include "engine/platform/system.h"
#include "engine/platform/systemreport.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <filesystem>
#include <memory>

namespace {

// Errors of the settings file are logged under this name.
constexpr const char* READER_NAME = "UNNAMED_SESSION";

// The graphics settings as a block of the file.
class CGraphicsBlock final : public CPersistent
{
public:
    explicit CGraphicsBlock(CGraphicsSettings& settings) : m_settings(settings) {}
    void HandleToken(CScriptReader& reader, int32_t keyId) override { m_settings.HandleToken(reader, keyId); }

private:
    CGraphicsSettings& m_settings;
};

// Reads the statement's value block into `block`; a value that is no block
// is malformed.
void ReadValueBlock(CScriptReader& reader, CPersistent& block)
{
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        block.ReadBlock(reader);
    else
        reader.ReportMalformed();
}

bool IsReadOnly(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(ToSystemPath(path), error);
    return !error && std::filesystem::exists(status) &&
           (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

} // namespace

void CSystemSettings::Load(const std::string& path)
{
    ReadFile(path);
    LogSystemReport(QuerySystemReport());
    m_graphics.DetectCapabilities();
}

void CSystemSettings::ReadFile(const std::string& path)
{
    if (!GetSystem()->FileExists(path))
        return;
    try {
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), READER_NAME);
        reader.Read(*this);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << exception.GetText() << "\n";
    }
}

void CSystemSettings::SaveToFile(const std::string& path) const
{
    if (IsReadOnly(path))
        TARN_LOG(LOG_KERNEL_RELEASE) << "The settings file " << path
                                     << " is read-only: it is made writable to save the settings.\n";
    GetSystem()->SetFileAttributes(path);

    auto file = std::make_unique<CSafeFile>(path, FILE_KIND_TEXT);
    CSafeFile& target = *file;
    CScriptWriter writer(std::move(file));
    Write(writer);
    target.Commit();
}

void CSystemSettings::Write(CScriptWriter& writer) const
{
    writer.WriteObject(KEYWORD_GUI, m_gui);
    writer.WriteKey(KEYWORD_GRAPHICS);
    writer.BeginBlock();
    m_graphics.Write(writer);
    writer.EndBlock();
    writer.WriteFloat(KEYWORD_SOUND_FX_VOLUME, m_soundFxVolume);
    writer.WriteFloat(KEYWORD_MUSIC_VOLUME, m_musicVolume);
    writer.WriteFloat(KEYWORD_SCROLL_SPEED, m_scrollSpeed);
    writer.WriteFloat(KEYWORD_CAMERA_ROTATION_SPEED, m_cameraRotationSpeed);
    writer.WriteFloat(KEYWORD_ZOOM_SPEED, m_zoomSpeed);
    writer.WriteFloat(KEYWORD_MOUSE_SPEED, m_mouseSpeed);
    writer.WriteFloat(KEYWORD_MASTER_VOLUME, m_masterVolume);
    writer.WriteFloat(KEYWORD_AMBIENT_VOLUME, m_ambientVolume);
}

void CSystemSettings::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_GUI:
        ReadValueBlock(reader, m_gui);
        break;
    case KEYWORD_GRAPHICS: {
        CGraphicsBlock block(m_graphics);
        ReadValueBlock(reader, block);
        break;
    }
    case KEYWORD_MASTER_VOLUME: reader.ReadFloat(m_masterVolume); break;
    case KEYWORD_SOUND_FX_VOLUME: reader.ReadFloat(m_soundFxVolume); break;
    case KEYWORD_MUSIC_VOLUME: reader.ReadFloat(m_musicVolume); break;
    case KEYWORD_AMBIENT_VOLUME: reader.ReadFloat(m_ambientVolume); break;
    case KEYWORD_SCROLL_SPEED: reader.ReadFloat(m_scrollSpeed); break;
    case KEYWORD_CAMERA_ROTATION_SPEED: reader.ReadFloat(m_cameraRotationSpeed); break;
    case KEYWORD_ZOOM_SPEED: reader.ReadFloat(m_zoomSpeed); break;
    case KEYWORD_MOUSE_SPEED: reader.ReadFloat(m_mouseSpeed); break;
    default:
        reader.SkipBlock();
        break;
    }
}

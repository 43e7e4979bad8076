/*
 * Reads the player's settings from a script file and writes them back. Load reads what it can,
 * logs the system report and then lets the graphics settings detect capabilities; a malformed
 * statement costs its line, and reading starts again on the next one. ReadFile records in
 * m_unreadable that an existing file could not be opened or read, and SaveToFile uses that to set
 * the file aside before writing. Write and HandleToken share one set of keys and must change
 * together.
 */
#include "game/definitions/systemsettings.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/file.h"
#include "engine/platform/log.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/path.h"
#include "engine/platform/system.h"
#include "engine/platform/systemreport.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Errors of the settings file are logged under this name.
constexpr const char* READER_NAME = "UNNAMED_SESSION";

// The graphics settings as a block of the file.
class CGraphicsBlock final : public CPersistent
{
public:
    // Lends the graphics settings to ReadValueBlock, which needs a CPersistent, and passes each
    // key on to them. It holds a reference only, so it must not outlive the settings; HandleToken
    // makes one for a single statement.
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
    // With an error code the query does not throw; a missing file or a failed query counts as not
    // read-only.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(ToSystemPath(path), error);
    return !error && std::filesystem::exists(status) &&
           (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

} // namespace

// ReadFile returns normally for a missing file and for one that raises a CFileException, so the
// report and the detection run in those cases too.
void CSystemSettings::Load(const std::string& path)
{
    ReadFile(path);
    LogSystemReport(QuerySystemReport());
    m_graphics.DetectCapabilities();
}

void CSystemSettings::ReadFile(const std::string& path)
{
    // Reset first, so that a later successful load clears the mark of an earlier failure.
    m_unreadable = false;
    // A missing file is no error: the settings keep their present values and the next save simply
    // creates it.
    if (!GetSystem()->FileExists(path))
        return;
    CByteBuffer bytes;
    try {
        std::error_code error;
        // Something that exists but is no regular file, such as a directory, is thrown into the
        // handler below, so it is marked unreadable like a file that fails to open.
        if (!std::filesystem::is_regular_file(ToSystemPath(path), error))
            TARN_THROW(CFileException, "Could not open file: " + path);
        CDiscFile file(path, FILE_KIND_TEXT, false);
        file.ReadAll(bytes);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << exception.GetText() << "\n";
        m_unreadable = true;
        return;
    }

    // A statement that cannot be read is skipped with the rest of its line,
    // and reading goes on from the next line, so that one damaged line costs
    // only what it holds.
    const std::string text(bytes.GetBytes().begin(), bytes.GetBytes().end());
    size_t start = 0;
    int32_t firstLine = 1;
    while (start < text.size()) {
        const std::optional<int32_t> badLine = ReadStatements(std::string_view(text).substr(start));
        if (!badLine.has_value())
            break;
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Skipped a malformed statement at line " << firstLine + *badLine - 1
                                       << " of " << path << ".\n";
        for (int32_t line = 0; line < *badLine && start < text.size(); ++line) {
            const size_t lineEnd = text.find('\n', start);
            start = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        }
        firstLine += *badLine;
    }
    // Reached only after the file's bytes were read; both early returns pass it by.
    OnReadEnd();
}

// Applies statements until the input ends, which gives nullopt, or until one cannot be read, which
// gives its line counted from 1 within this text, not within the file.
std::optional<int32_t> CSystemSettings::ReadStatements(std::string_view text)
{
    // The memory file below is given a pointer to this buffer, so the buffer is declared first and
    // destroyed after the reader.
    CByteBuffer buffer(std::vector<uint8_t>(text.begin(), text.end()));
    CScriptReader reader(
        std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
        READER_NAME);
    for (;;) {
        const CToken& next = reader.PeekToken();
        if (next.Is(TOKEN_END_OF_INPUT))
            return std::nullopt;
        // Taken before NextStatement moves on, so the answer is the line where the statement
        // begins.
        const int32_t line = reader.GetSource().GetLine();
        // A '}' here closes nothing; a statement must be "key = value".
        if (next.Is(TOKEN_CLOSE_BRACE) || !reader.NextStatement())
            return line;
        HandleToken(reader, reader.GetKey().GetId());
        // An error inside a value does not end the reading. It is logged and cleared here, or it
        // would be reported again after the next statement.
        if (!reader.HasNoErrors()) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Error: \"" << reader.GetErrors() << "\" in file: \""
                                           << reader.GetFileName() << "\".\n";
            reader.ClearErrors();
        }
    }
}

void CSystemSettings::SaveToFile(const std::string& path) const
{
    // A file that could not be read is not replaced by the defaults unseen.
    if (m_unreadable && GetSystem()->FileExists(path)) {
        const std::string kept = path + ".bak";
        std::error_code error;
        // Nothing has been written yet, so when the rename fails the exception leaves the file
        // where it was.
        std::filesystem::rename(ToSystemPath(path), ToSystemPath(kept), error);
        if (error)
            TARN_THROW(CFileException, "Could not keep the unreadable " + path + " as " + kept);
        TARN_LOG(LOG_KERNEL_RELEASE) << "The settings file " << path << " could not be read: it is kept as " << kept
                                     << ".\n";
    }
    // After the rename above nothing stands at the path, so this message concerns only a file that
    // is about to be replaced.
    if (IsReadOnly(path))
        TARN_LOG(LOG_KERNEL_RELEASE) << "The settings file " << path
                                     << " is read-only: it is made writable to save the settings.\n";
    GetSystem()->SetFileAttributes(path);

    CScriptWriter writer(path);
    Write(writer);
    // Comes last, so an exception thrown while writing leaves the function before the commit.
    writer.Commit();
}

// The order of the keys does not matter for reading, but each key needs its case in HandleToken,
// or the next load passes over the value.
void CSystemSettings::Write(CScriptWriter& writer) const
{
    writer.WriteObject(KEYWORD_GUI, m_gui);
    // The key and the braces are written by hand around the graphics settings; CGraphicsBlock is
    // the counterpart when reading.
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

// A key absent from the file leaves its member unchanged, so a partial file is enough.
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
        // Unknown keys do not stop the load, but nothing keeps them, so the next save drops them.
        reader.SkipBlock();
        break;
    }
}

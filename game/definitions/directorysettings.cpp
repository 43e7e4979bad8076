/*
 * Gives each directory kind a base folder and, once a mod is loaded, a mode and a mod folder.
 * LoadMod runs the mod file through a script reader, which hands its statements to HandleToken;
 * TakeFolder records the modes, and OnReadEnd turns them into paths. GetDataFilePath then picks
 * between the two folders by the kind's mode. Modes and folders lie in parallel arrays indexed by
 * kind.
 */
#include "game/definitions/directorysettings.h"

#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"
#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <memory>

namespace {

constinit CSingletonOwner<CDirectorySettings> g_directorySettings;

// The position is the directory kind, so the order must follow EDirectoryKind. The names stay in
// lower case because TakeFolder lowers the mod file's text before it compares.
constexpr std::array<const char*, DIRECTORY_KIND_COUNT> BASE_FOLDERS = {
    "common", "events", "gfx", "history", "interface", "localisation", "map", "sound", "missions", "decisions"};

// Errors of the mod file are logged under this name.
constexpr const char* READER_NAME = "UNNAMED_SESSION";

} // namespace

CDirectorySettings::CDirectorySettings()
{
    for (size_t kind = 0; kind < BASE_FOLDERS.size(); ++kind)
        m_baseFolders[kind] = BASE_FOLDERS[kind];
}

bool CDirectorySettings::LoadMod(const std::string& name)
{
    TARN_LOG(LOG_KERNEL_RELEASE) << "Loading mod " << name << "\n";
    // Kinds the mod leaves alone keep this value, so GetModDirectory gives their base folder.
    m_modFolders = m_baseFolders;

    const std::string path = "mod\\" + name + ".mod";
    if (!GetSystem()->FileExists(path)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Modfile " << path << " couldn't be opened.\n";
        return false;
    }

    // Set before the read, because OnReadEnd builds the mod paths from it.
    m_modName = name;
    m_error = false;
    m_readComplete = false;
    try {
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), READER_NAME);
        reader.Read(*this);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Modfile " << path << " couldn't be opened. " << exception.GetText()
                                       << "\n";
        m_error = true;
    }
    // A read that the reader cut short leaves the mod half described: the
    // base game is safer than part of a mod.
    if (m_error || !m_readComplete) {
        Abandon();
        return false;
    }
    return true;
}

void CDirectorySettings::Abandon()
{
    m_modes.fill(MOD_MODE_NONE);
    m_modFolders = m_baseFolders;
    m_modName.clear();
    m_modTitle.clear();
}

int32_t CDirectorySettings::GetMode(int32_t kind) const
{
    // A negative kind becomes a huge size_t, so at() throws for it as well.
    return m_modes.at(static_cast<size_t>(kind));
}

std::string CDirectorySettings::GetBaseDirectory(int32_t kind) const
{
    return m_baseFolders.at(static_cast<size_t>(kind));
}

std::string CDirectorySettings::GetModDirectory(int32_t kind) const
{
    return m_modFolders.at(static_cast<size_t>(kind));
}

std::string CDirectorySettings::GetDataFilePath(int32_t kind, const std::string& file) const
{
    switch (GetMode(kind)) {
    case MOD_MODE_REPLACE: return GetModDirectory(kind) + file;
    // With a mod x that extends common, "\defines.txt" gives mod\x\common\defines.txt if that file
    // exists, else common\defines.txt.
    case MOD_MODE_EXTEND: return ResolveDataFilePath(GetModDirectory(kind), GetBaseDirectory(kind), file);
    default: return GetBaseDirectory(kind) + file;
    }
}

void CDirectorySettings::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_modTitle);
        break;
    case KEYWORD_REPLACE:
        TakeFolder(reader, MOD_MODE_REPLACE);
        break;
    case KEYWORD_EXTEND:
        TakeFolder(reader, MOD_MODE_EXTEND);
        break;
    default:
        reader.SkipBlock();
        break;
    }
}

void CDirectorySettings::TakeFolder(CScriptReader& reader, int32_t mode)
{
    std::string folder;
    reader.ReadString(folder);
    MakeLower(folder);
    for (size_t kind = 0; kind < m_baseFolders.size(); ++kind) {
        if (folder == m_baseFolders[kind]) {
            // A later statement for the same folder overwrites the mode: replace = map followed by
            // extend = map ends as extend.
            m_modes[kind] = mode;
            return;
        }
    }
    TARN_LOG(LOG_KESTROWIND_ERROR) << "Error in modfile. Token \"" << folder << "\" is not recognised.\n";
    // The flag does not stop the read, so further unknown folders are logged too; LoadMod drops
    // the whole mod afterwards.
    m_error = true;
}

void CDirectorySettings::OnReadEnd()
{
    m_readComplete = true;
    for (size_t kind = 0; kind < m_modes.size(); ++kind)
        if (m_modes[kind] != MOD_MODE_NONE)
            m_modFolders[kind] = "mod\\" + m_modName + "\\" + m_baseFolders[kind];
}

std::string ResolveDataFilePath(const std::string& modFolder, const std::string& baseFolder, const std::string& file)
{
    const std::string modPath = modFolder + file;
    return GetSystem()->FileExists(modPath) ? modPath : baseFolder + file;
}

void CreateDirectorySettings()
{
    // Get makes an object only when there is none, so the old one has to go first.
    g_directorySettings.Destroy();
    g_directorySettings.Get();
}

CDirectorySettings& GetDirectorySettings()
{
    return g_directorySettings.Get();
}

void DestroyDirectorySettings()
{
    g_directorySettings.Destroy();
}

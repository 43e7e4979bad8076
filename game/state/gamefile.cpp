/*
 * Saves a game in one pass through a script writer and turns a file exception into a log line, a
 * text for the caller and a false result.
 */
#include "game/state/gamefile.h"

#include "engine/platform/exception.h"
#include "engine/platform/fileerror.h"
#include "engine/platform/log.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptwriter.h"

std::string FileFailureCause(const CFileException& exception)
{
    const auto* refused = dynamic_cast<const CRefusedFileException*>(&exception);
    return refused != nullptr ? refused->GetCause() : exception.GetDescription();
}

bool WriteGameFile(const std::string& path, const CPersistent& game, std::string* error)
{
    try {
        // Commit comes last, so an exception in an earlier step skips it. Exceptions other than
        // CFileException pass on to the caller.
        CScriptWriter writer(path);
        writer.WriteTopLevel(game);
        writer.Commit();
        return true;
    } catch (const CFileException& exception) {
        // The player is told the file and why the system refused it (the
        // description names only what was being written).
        const std::string reason = FileFailureCause(exception);
        TARN_LOG(LOG_ERROR) << "Failed to write save file "
                            << "File exception: " << exception.GetDescription() << " (" << path << ": " << reason
                            << ")" << std::endl;
        // Set only on failure; a successful write leaves the caller's string as it was.
        if (error != nullptr)
            *error = path + ": " + reason;
        return false;
    }
}

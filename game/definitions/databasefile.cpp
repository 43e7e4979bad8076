/*
 * Finds and checks the next named block for a database's load loop, and words the log lines the
 * databases share.
 */
#include "game/definitions/databasefile.h"

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"

bool ReadEntryStatement(CScriptReader& reader)
{
    reader.NextStatement();
    // A nameless block arrives with its opening brace as the key.
    const bool named = !reader.GetKey().Is(TOKEN_OPEN_BRACE);
    if (named && reader.GetValue().Is(TOKEN_OPEN_BRACE))
        return true;
    reader.SkipBlock(); // a block without a name
    // The entry is already passed over here, so the line number is where the reader stands after
    // it.
    TARN_LOG(LOG_ERROR) << "Entry '" << reader.GetKey().GetText() << "' without a block near line "
                        << reader.GetLine() << " in file " << reader.GetFileName() << " skipped\n";
    return false;
}

void LogUnknownTriggerType(const CScriptReader& reader)
{
    TARN_LOG(LOG_ERROR) << "Unknown trigger-type " << reader.GetKey().GetTextView() << " in " << reader.GetFileName()
                        << " : " << reader.GetLine() << "\n";
}

void LogDatabaseEntry(const char* word, int32_t index, const std::string& name, const std::string& displayName)
{
    TARN_LOG(LOG_SETUP) << word << index << " tag = " << name << " name = " << displayName << "\n";
}

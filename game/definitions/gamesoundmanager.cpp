#include "game/definitions/gamesoundmanager.h"

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/definitions/gamesounddefinition.h"

void CGameSoundManager::ReadSoundDefinitions(CScriptReader& reader)
{
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.NextStatement();
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE) || reader.GetKey().Is(TOKEN_OPEN_BRACE)) {
            // Not a definition: reading it as one would take the entries
            // that follow as its keys. Its error is logged at once, so that
            // it does not stop the next definition from loading.
            reader.ReportUnexpected();
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Error: \"" << reader.GetErrors() << "\" in file: \""
                                           << reader.GetFileName() << "\".\n";
            reader.ClearErrors();
            continue;
        }
        CGameSoundDefinition definition(reader.GetKey().GetText());
        reader.Read(definition);
    }
}

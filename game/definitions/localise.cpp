/*
 * Looks up a key, passing the caller's file by base name, and renders it in the settings' text
 * format.
 */
#include "game/definitions/localise.h"

#include "engine/platform/exception.h"
#include "engine/platform/localisation.h"
#include "game/definitions/gamesettings.h"

std::string Localise(std::string_view key, const char* callerFile, int32_t callerLine)
{
    return GetText(CSourceLocation{SourceBaseName(callerFile), callerLine}, key)
        .GetString(GetSettings().GetTextFormat());
}

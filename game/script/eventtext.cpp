#include "game/script/eventtext.h"

#include "engine/platform/localisation.h"
#include "game/country/countrytag.h"
#include "game/definitions/gamesettings.h"
#include "game/script/scope.h"

std::string FormatEventText(const CScope&, const std::string& key, const CCountryTag&)
{
    const CInternationalizedText text = GetText(CSourceLocation{"eventwindow", __LINE__}, key);
    return text.GetString(GetSettings().GetTextFormat());
}

/*
 * Small helpers without state of their own: they reach a window's elements by name, trim or
 * localise text, turn an id into a character and build a party's tooltip. A null window is passed
 * over in silence, and a failed character lookup yields the null character, so callers get a
 * reference either way. Localised text takes its format from the settings.
 */
#include "game/interface/domestic/viewelements.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/party.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/gamesettings.h"

void SetElementText(CFixedWindow* window, const std::string& name, const std::string& text)
{
    if (window == nullptr)
        return;
    if (CInstantTextBox* box = window->GetInstantTextBox(name))
        box->SetText(text);
    else if (CTextBox* plain = window->GetTextBox(name))
        plain->SetText(text);
}

CButton* FindClickable(CFixedWindow* window, const std::string& name)
{
    if (window == nullptr)
        return nullptr;
    if (CButton* button = window->GetButton(name))
        return button;
    // An icon serves when no button has the name; its pointer converts to CButton*, so the caller
    // cannot tell which it got.
    return window->GetIcon(name);
}

std::string TrimmedText(const std::string& text)
{
    const size_t first = text.find_first_not_of("\n\t ");
    if (first == std::string::npos)
        return {};
    // The second search cannot fail, as a character to keep was found: "\n ab " has first 2 and
    // last 3, so the length is 2.
    return text.substr(first, text.find_last_not_of("\n\t ") - first + 1);
}

std::string ViewText(const std::string& key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

CCharacter& ResolveCharacter(const CId& id)
{
    if (!id.IsNull())
        if (CCharacter* character = FindObjectById<CCharacter>(id))
            return *character;
    return CCharacter::GetNullCharacter();
}

std::string PartyTooltipText(const CCountry* country, int32_t party)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "PARTY_IN_POWER");
    text.AddVariable("RULERTITLE", country != nullptr ? country->GetRulerTitle() : "");
    text.AddVariable("PARTY", GetPartyColorCode(party) + GetPartyName(party) + "\xA7W");
    std::string tooltip = text.GetString(GetSettings().GetTextFormat()) + "\n\n";
    // A party without a modifier keeps just the heading and its blank line.
    if (const CStaticModifier* modifier = GetPartyStaticModifier(party))
        tooltip += modifier->GetDescriptionText();
    return tooltip;
}

/*
 * Turns keys into localised text and builds messages whose answer concerns one character.
 * MakeCharacterMessage takes the answer handler installed at that moment, so a message made before
 * the interface installs one carries null.
 */
#include "game/character/charactermessages.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/localisation.h"
#include "game/character/character.h"
#include "game/character/charactermessage.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"

std::string RenderText(std::string_view key, std::initializer_list<std::pair<const char*, std::string>> variables)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    for (const auto& [name, value] : variables)
        text.AddVariable(name, value);
    return text.GetString(GetSettings().GetTextFormat());
}

std::string PossessivePronoun(const CCharacter& character)
{
    return Localise(character.IsFemale() ? "EV_HERS" : "EV_HIS");
}

void PlayNamedSound(const std::string& name)
{
    GetSoundManager().PlaySound(name);
}

void PostCharacterMessage(std::string type, CTextVariables variables, const CCountryTag& first,
                          const CCountryTag& second, int32_t province, const CCharacter& subject)
{
    // Unlike the overload that takes a CCallbackMessage, this one adds nothing to the list that
    // TakeCharacterPopups returns.
    CMessageHandler::GetInstance().PostMessage(
        MakeCharacterMessage(std::move(type), std::move(variables), first, second, province, subject));
}

CMessage MakeCharacterMessage(std::string type, CTextVariables variables, const CCountryTag& first,
                              const CCountryTag& second, int32_t province, const CCharacter& subject)
{
    CMessage message(std::move(type), std::move(variables), first, second, province, std::string(),
                     static_cast<int32_t>(subject.GetId().GetType()), static_cast<int32_t>(subject.GetId().GetNumber()));
    // The answer's owner is the id number alone; the id's type travels only as the first of the
    // message's two values.
    message.SetAnswer(static_cast<int32_t>(subject.GetId().GetNumber()), GetCharacterMessageHandler());
    return message;
}

// What the two appointments do when they run: the post's former holder
// leaves it, the new one takes it, and the country's modifier follows.
#include "engine/platform/log.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/charactermessage.h"
#include "game/character/charactermessages.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/localise.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"

namespace
{
// The character the reference names, or the null character.
CCharacter& FoundOrNull(CCharacter* character)
{
    // A failed lookup becomes the null character, so the code below asks IsValid() instead of
    // testing a pointer, and an invalid character means that the post is to stand empty.
    return character != nullptr ? *character : CCharacter::GetNullCharacter();
}

// Tells the player of the appointment; the message opens the government
// view.
void PostAppointment(const char* type, CCountry& country, const CCharacter& character, const std::string& office,
                     const char* titleKey, const std::string& sound)
{
    CTextVariables variables;
    variables.Add("CHAR", character.GetName());
    variables.Add("OFFICE", office);
    variables.Add(titleKey, country.GetRulerTitle());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
    CMessage message(type, std::move(variables), country.GetTag(), CCountryTag(), country.GetCapital(), std::string());
    message.SetAnswer(country.GetTag().GetIndex(), GetAppointmentMessageHandler());
    CMessageHandler::GetInstance().PostMessage(message);
    PlayNamedSound(sound);
}
} // namespace

// Fills or vacates a technology office. The refusals come before the first change, so a refused
// order leaves the former holder in place. With no valid character only the dismissal runs, and
// the office is left empty.
void CAppointToOfficeCommand::Execute()
{
    CCountry* country = GetCountry().IsValid() ? GetCountry().GetCountry() : nullptr;
    if (country == nullptr)
        return;
    const CTechnology* technology = GetTechnologyDatabase().GetTechnology(m_tag);
    CCharacter& character = FoundOrNull(LookUpCharacter());
    if (technology == nullptr) {
        TARN_LOG(LOG_ERROR) << "Attempt to appoint invalid character to office, Char ID: "
                            << GetCharacterRef().GetId().GetNumber() << " in country: " << GetCountry().GetLetters()
                            << "\n";
        return;
    }
    if (character.IsValid() && !CanHoldTechOffice(character, GetCountry(), *technology))
        return;
    // A leader without a job is passed over, as the title to dismiss him from is reached through
    // his job.
    if (CCharacter* former = FindCharacter(country->GetTechLeader(*technology));
        former != nullptr && former->IsValid() && former->HasJob()) {
        // Dismiss goes first: it works on the title reached through the job, which SetJob(nullptr)
        // then takes away.
        former->GetJob().GetTitle().Dismiss(GetCountry(), *former, true);
        former->SetJob(nullptr);
    }
    if (character.IsValid()) {
        // The job must be set before the gain effect is applied, since the title is read from the
        // new job.
        character.SetJob(std::make_unique<CCountryJob>(character, GetCountry(), *technology, GetToday()));
        character.GetJob().GetTitle().ApplyGainEffect(GetCountry(), character);
    }
    // Written even when nobody is appointed: the empty reference clears the former leader from the
    // office.
    country->SetTechLeader(*technology, character.IsValid() ? MakeCharacterRef(character) : CIdRef());
    // Comes after the change of leader, so that the modifier is worked out with the new one in
    // place.
    country->RecalculateModifier();
    if (IsPlayerCountry(GetCountry())) {
        // The office's name comes from the job, so without a job it is left empty.
        const std::string office =
            character.HasJob() ? character.GetJob().GetOfficeName(country->GetPrimaryCulture().GetName()) : std::string();
        PostAppointment("APPOINT", *country, character, office, "TITLE", "appoint_" + m_tag);
    }
}

// Here the post is a title and not a job, so the former holder has to be found by the kind of
// title. The character's claim to the title is tested before anyone is dismissed.
void CAppointToCourtCommand::Execute()
{
    CCountry* country = GetCountry().IsValid() ? GetCountry().GetCountry() : nullptr;
    if (country == nullptr)
        return;
    const CTitle& title = CTitleDatabase::GetInstance().GetTitle(m_tag);
    CCharacter& character = FoundOrNull(LookUpCharacter());
    if (character.IsValid() && !character.CanBeGrantedTitle(title, false))
        return;
    // Stays null, and nobody is dismissed, when the title is of none of the kinds below or the
    // value lies outside the list: with two censors, 0 and 1 name a holder and 2 does not.
    CId formerId;
    if (title.IsCourtier()) {
        formerId = country->GetTitleHolderId(title.GetKey());
    } else if (title.IsSenatorial() || title.IsCensor()) {
        // The value names the seat, or the censor's place.
        const std::vector<CId>& holders = title.IsCensor() ? country->GetCensors() : country->GetSenators();
        if (m_value >= 0 && m_value < static_cast<int32_t>(holders.size()))
            formerId = holders[static_cast<size_t>(m_value)];
    }
    if (CCharacter* former = formerId.IsNull() ? nullptr : FindCharacter(CCharacterRef(formerId, std::string()));
        former != nullptr && former->IsValid()) {
        title.Dismiss(GetCountry(), *former, true);
        former->RemoveTitle(title, true);
    }
    if (character.IsValid()) {
        title.ApplyGainEffect(GetCountry(), character);
        character.AddTitle(title, true);
    }
    country->RecalculateModifier();
    if (IsPlayerCountry(GetCountry()))
        PostAppointment("APPOINTCOURTIER", *country, character,
                        title.GetNameForCulture(country->GetPrimaryCulture().GetName()), "RULERTITLE",
                        "appoint_civic_tech");
}

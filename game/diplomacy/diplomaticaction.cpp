// The diplomatic action base: its block, the senate rule, the envoy, the
// answers and their chances, and what every execution shares.
#include "game/diplomacy/diplomaticaction.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unitlist.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Held, not owned: whoever installs the poster keeps it alive while it is set. Null until
// SetDiplomacyPoster runs, and Answer checks for that.
IDiplomacyPoster* g_poster = nullptr;

// Modifier kinds of a character read by the envoy's skill.
constexpr int32_t KIND_DIPLOMATIC_MISSIONS = 64;
constexpr int32_t KIND_CHARISMA = 112;

// Country defines: the senate support an action needs to be sent, and below
// which it costs the monarch popularity.
constexpr int32_t DEFINE_SENATE_SEND = 24;
constexpr int32_t DEFINE_SENATE_CONTENT = 25;

// In thousandths: the monarch loses 1.000 popularity.
constexpr int32_t MONARCH_POPULARITY_LOSS = -1000;


bool IsRepublic(const CCountry& country)
{
    return country.GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
}

// The country define as a whole number; the integer division drops the fraction, so 45.900 gives
// 45. The senate thresholds are therefore compared in whole points.
int32_t WholeDefine(int32_t index)
{
    return GetDefines().GetCountry(index).GetThousandths() / 1000;
}

bool IsLocal(const CCountryTag& tag)
{
    return tag.GetIndex() == GetPlayerTagIndex();
}

// The country's capital province, or 0 when the tag names no country.
int32_t Capital(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    return country != nullptr ? country->GetCapital() : 0;
}
} // namespace

void SetDiplomacyPoster(IDiplomacyPoster* poster)
{
    g_poster = poster;
}

IDiplomacyPoster* GetDiplomacyPoster()
{
    return g_poster;
}

void PlayInterfaceSound(const std::string& name)
{
    GetSoundManager().PlaySound(name);
}

// The last command date starts as the day the action was made, and the request number stays 0,
// which Write takes to mean that the request was never filed.
CDiplomaticAction::CDiplomaticAction(const CIdRef& envoy, const CCountryTag& actor, const CCountryTag& recipient,
                                     const CDate& date, int32_t type, bool value, CProvince* target)
    : m_character(envoy), m_actor(actor), m_recipient(recipient), m_type(type), m_date(date),
      m_lastCommandDate(date), m_value(value), m_target(target)
{
}

void CDiplomaticAction::Write(CScriptWriter& writer) const
{
    writer.WriteInt(KEYWORD_TYPE, m_type);
    writer.WriteString(KEYWORD_ACTOR, m_actor.GetLetters());
    writer.WriteString(KEYWORD_RECIPIENT, m_recipient.GetLetters());
    writer.WriteString(KEYWORD_DATE, m_date.ToString());
    writer.WriteBool(KEYWORD_VALUE, m_value);
    writer.WriteString(KEYWORD_LAST_COMMAND_DATE, m_lastCommandDate.ToString());
    writer.WriteKeyedId(KEYWORD_CHARACTER, m_character.GetId());
    if (m_target != nullptr)
        writer.WriteInt(KEYWORD_TARGET, m_target->GetId());
    if (m_requestNumber != 0)
        writer.WriteUnsigned(KEYWORD_ID, m_requestNumber);
}

// Each key overwrites only its own field. A block without a target or id, which Write leaves out
// when there is none, therefore keeps what the action already held, and a repeated key replaces
// the earlier value.
void CDiplomaticAction::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TYPE:
        reader.ReadInt(m_type);
        return;
    case KEYWORD_ACTOR:
    case KEYWORD_RECIPIENT: {
        std::string letters;
        reader.ReadString(letters);
        (keyId == KEYWORD_ACTOR ? m_actor : m_recipient) = GetCountryDatabase().FindTag(letters);
        return;
    }
    case KEYWORD_DATE:
    case KEYWORD_LAST_COMMAND_DATE: {
        // A date in any other form, or before the calendar's first day
        // (which would not be written back as it was read), leaves the one
        // held.
        std::string text;
        reader.ReadString(text);
        CDate date;
        if (date.Parse(text) && date.GetHours() >= CDate::kYearZeroHours)
            (keyId == KEYWORD_DATE ? m_date : m_lastCommandDate) = date;
        return;
    }
    case KEYWORD_VALUE:
        reader.ReadBool(m_value);
        return;
    case KEYWORD_CHARACTER:
        // Only the id is stored, with an empty name. The character need not be found at this
        // point, because GetCharacter looks him up when he is asked for.
        m_character = CIdRef(reader.ReadId(), std::string());
        return;
    case KEYWORD_TARGET: {
        // An id outside the province table names no province: no target.
        int32_t id = 0;
        reader.ReadInt(id);
        m_target = FindProvince(id);
        if (m_target == nullptr)
            TARN_LOG(LOG_ERROR) << "Diplomatic action target " << id << " names no province\n";
        return;
    }
    case KEYWORD_ID:
        reader.ReadUnsigned(m_requestNumber);
        return;
    default:
        CPersistent::HandleToken(reader, keyId);
        return;
    }
}

// Today's date is handed to the command separately because a clone filled by CopyForClone takes
// the day the action was made as its last command date, not the stamp set here.
std::unique_ptr<CDiplomaticActionCommand> CDiplomaticAction::CreateCommand()
{
    m_lastCommandDate = GetToday();
    return std::make_unique<CDiplomaticActionCommand>(Clone(), m_lastCommandDate);
}

// Leaves `support` untouched when it returns false, so callers must test the result before they
// read the number. True also guarantees that `self` names an existing country.
bool CDiplomaticAction::GetSenateSupport(const CCountryTag& self, const CCountryTag& other, int32_t& support) const
{
    CCountry* country = CountryOf(self);
    if (country == nullptr || !IsRepublic(*country))
        return false;
    std::vector<int32_t> opinions;
    GetPartyOpinions(opinions, self, other);
    std::array<int32_t, DIPLOMATIC_PARTY_COUNT> parties{};
    // Parties without an opinion count as 0 and surplus opinions are ignored: three values 10, 20,
    // 30 are weighed as 10, 20, 30, 0, 0.
    for (size_t i = 0; i < parties.size() && i < opinions.size(); ++i)
        parties[i] = opinions[i];
    support = country->GetSenateApproval(parties);
    return true;
}

void CDiplomaticAction::ApplySenateReaction()
{
    const bool request = m_type == ACTION_REQUEST;
    // A declined action commits neither side, so no senate reacts to it.
    if (!request && m_type != ACTION_ACCEPTED)
        return;
    // The senate that judges is that of the country taking the step now: the actor's when it asks,
    // the recipient's when it accepts. The opinions are then taken from that country's side.
    const CCountryTag& self = request ? m_actor : m_recipient;
    const CCountryTag& other = request ? m_recipient : m_actor;
    int32_t support = 0;
    if (!GetSenateSupport(self, other, support) || support >= WholeDefine(DEFINE_SENATE_CONTENT))
        return;
    // CountryOf cannot give null here, since GetSenateSupport has just found the same country. A
    // republic without a monarch loses nothing.
    if (CCharacter* monarch = CountryOf(self)->GetMonarch().Get<CCharacter>())
        monarch->AddPopularity(CFixedPoint::FromThousandths(MONARCH_POPULARITY_LOSS));
}

std::string CDiplomaticAction::GetTitle() const
{
    return Localise(GetTextKey() + "TITLE");
}

// Uses the two senate thresholds in turn. With defines of 30 and 50, a support of 29 shows only
// the opposition text, 30 to 49 adds the minority's remark to the status text, and 50 or more
// leaves the status text alone. The first threshold is the one CanSend applies, so the text and
// the permission to send must change together.
std::string CDiplomaticAction::GetDescription() const
{
    int32_t support = 0;
    if (!GetSenateSupport(m_actor, m_recipient, support))
        return GetStatusText();
    if (support < WholeDefine(DEFINE_SENATE_SEND))
        return Localise("SENATE_OPPOSITION");
    std::string text = GetStatusText();
    if (support < WholeDefine(DEFINE_SENATE_CONTENT))
        text += "\n" + Localise("SENATE_VOCAL_MINORITY");
    return text;
}

bool CDiplomaticAction::IsPossible() const
{
    const CCharacter* envoy = GetCharacter();
    return envoy != nullptr && envoy->IsValid();
}

// The fault is a sentence fragment without its subject, for the caller to complete, and is written
// only when the result is false. The countries are checked before the envoy because the later
// messages print the actor's letters.
bool CDiplomaticAction::IsSoundRequest(std::string& fault) const
{
    if (CountryOf(m_actor) == nullptr || CountryOf(m_recipient) == nullptr) {
        fault = "names no country as its actor or recipient";
        return false;
    }
    if (m_actor.GetIndex() == m_recipient.GetIndex() && !MayAddressActor()) {
        fault = "is addressed by " + m_actor.GetLetters() + " to itself";
        return false;
    }
    return IsSoundEnvoy(fault);
}

bool CDiplomaticAction::IsSoundEnvoy(std::string& fault) const
{
    if (m_character.GetId().IsNull())
        return true;
    const CCharacter* envoy = m_character.Get<CCharacter>();
    if (envoy == nullptr) {
        fault = "names no character as its envoy (id " + std::to_string(m_character.GetId().GetNumber()) +
                " type " + std::to_string(m_character.GetId().GetType()) + ")";
        return false;
    }
    // A character object that is not valid passes here; IsPossible is the check that turns it
    // down.
    if (!envoy->IsValid())
        return true;
    const std::string who = "its envoy " + std::to_string(envoy->GetId().GetNumber()) + " (" + envoy->GetName() + ")";
    // A woman stays one and a man grows no younger; a country's ruler is
    // none of the actor's men however the day went. Whether he still lives,
    // is free and without a post is asked as the request runs.
    if (m_actor.GetIndex() != m_recipient.GetIndex() && (envoy->IsFemale() || envoy->GetAge() < CCharacter::GetAdultAge())) {
        fault = who + " is no grown man of " + m_actor.GetLetters() + " who may go as envoy";
        return false;
    }
    // Only a foreign ruler is refused: the actor's own monarch passes, and so does a character
    // whose employer is no country.
    const CCountry* employer = CountryOf(envoy->GetEmployerTag());
    if (employer != nullptr && envoy->GetEmployerTag().GetIndex() != m_actor.GetIndex() &&
        employer->GetMonarch().GetId() == envoy->GetId()) {
        fault = who + " rules " + envoy->GetEmployerTag().GetLetters() + ": he is no free man of " +
                m_actor.GetLetters() + " who may go as envoy";
        return false;
    }
    return true;
}

bool CDiplomaticAction::HasSendableEnvoy() const
{
    if (!IsRequest() || m_character.GetId().IsNull())
        return true;
    // True here means that the envoy is left to other checks: IsSoundEnvoy refuses an id that
    // finds no character, and IsPossible one that is not valid.
    const CCharacter* envoy = m_character.Get<CCharacter>();
    if (envoy == nullptr || !envoy->IsValid())
        return true;
    // For an action on the actor itself nobody travels, so the age and sex rules of IsSoundEnvoy
    // do not apply and any living, free character in its employ will do.
    if (m_actor.GetIndex() == m_recipient.GetIndex())
        return envoy->IsLiving(GetToday()) && !envoy->IsPrisoner() &&
               envoy->GetEmployerTag().GetIndex() == m_actor.GetIndex();
    return CanActAsEnvoy(*envoy, m_actor);
}

bool CDiplomaticAction::IsSoundAmount(CFixedPoint amount, std::string& fault) const
{
    if (amount.GetThousandths() < 0) {
        fault = "offers " + std::to_string(amount.GetThousandths()) + " thousandths, less than nothing";
        return false;
    }
    return true;
}

// A treasury in debt counts as empty, so a request that offers 0 still passes at -5.000 while one
// of 0.001 fails. An actor that names no country can afford nothing.
bool CDiplomaticAction::IsAffordableRequest(CFixedPoint amount) const
{
    if (!IsRequest())
        return true;
    const CCountry* actor = CountryOf(m_actor);
    return actor != nullptr && amount.GetThousandths() <= std::max<int64_t>(0, actor->GetTreasury().GetThousandths());
}

bool CDiplomaticAction::CanSend() const
{
    int32_t support = 0;
    // A country that is no republic may send at once; the order of the two tests keeps `support`
    // from being judged when it was never filled in.
    return !GetSenateSupport(m_actor, m_recipient, support) || support >= WholeDefine(DEFINE_SENATE_SEND);
}

float CDiplomaticAction::GetArmyRatio() const
{
    const CCountry* actor = CountryOf(m_actor);
    const CCountry* recipient = CountryOf(m_recipient);
    float a = actor != nullptr ? static_cast<float>(SumArmyStrength(actor->GetUnits()).GetThousandths()) / 1000.0f
                               : 0.0f;
    const float b = recipient != nullptr
                        ? static_cast<float>(SumArmyStrength(recipient->GetUnits()).GetThousandths()) / 1000.0f
                        : 0.0f;
    // Avoids a division by zero and makes an unarmed actor look very weak: a recipient strength of
    // 10 gives a ratio of 10000. When both are unarmed the ratio is 0.
    if (a == 0.0f)
        a = 0.001f;
    return b / a;
}

// Grows with the actor's badboy and the recipient's poor opinion, scaled by the army ratio. Badboy
// 10 and opinion -80 give 10 + 10 = 20, and a ratio of 1.5 makes it 30. The result has no upper
// limit; above 99 it beats every draw of 0 to 99.
int32_t CDiplomaticAction::GetImprisonChance() const
{
    const CCountry* actor = CountryOf(m_actor);
    const CCountry* recipient = CountryOf(m_recipient);
    if (actor == nullptr || recipient == nullptr)
        return 0;
    const float opinion = static_cast<float>(recipient->GetRelation(m_actor).GetValue().GetThousandths()) / 1000.0f;
    const float s = static_cast<float>(actor->GetBadboy().GetThousandths()) / 1000.0f - opinion / 8.0f;
    const float ratio = GetArmyRatio();
    // A recipient with under half the actor's strength does not dare at all, and beyond twice its
    // strength the chance grows no further.
    const float factor = ratio > 2.0f ? 2.0f : ratio < 0.5f ? 0.0f : ratio;
    const float chance = factor * s;
    return chance < 0.0f ? 0 : static_cast<int32_t>(std::nearbyint(chance));
}

// Here the army ratio is a gate, not a factor: below 1 the chance is 0, otherwise the ratio plays
// no part. Badboy 10 and opinion -80 give 10 + 8 = 18, whether the ratio is 1 or 5.
int32_t CDiplomaticAction::GetKillChance() const
{
    const CCountry* actor = CountryOf(m_actor);
    const CCountry* recipient = CountryOf(m_recipient);
    if (actor == nullptr || recipient == nullptr)
        return 0;
    const float opinion = static_cast<float>(recipient->GetRelation(m_actor).GetValue().GetThousandths()) / 1000.0f;
    const float s = static_cast<float>(actor->GetBadboy().GetThousandths()) / 1000.0f - opinion / 10.0f;
    if (GetArmyRatio() < 1.0f || s < 0.0f)
        return 0;
    return static_cast<int32_t>(std::nearbyint(s));
}

CFixedPoint CDiplomaticAction::GetEnvoySkill(const CCharacter& character) const
{
    const CModifier& modifier = character.GetModifier();
    const int32_t charisma =
        std::max(0, character.GetCharisma() + modifier.GetValue(KIND_CHARISMA).GetThousandths() / 1000);
    // The added half thousandth keeps a float error from costing a point in the floor: charisma 7
    // gives 0.7005 * 1000 = 700.5, so 700 and not 699. With a missions modifier of 0.250 the skill
    // is 0.950.
    const int32_t skill = static_cast<int32_t>(std::floor((static_cast<float>(charisma) / 10.0f + 0.0005f) * 1000.0f));
    return CFixedPoint::FromThousandths(skill + modifier.GetValue(KIND_DIPLOMATIC_MISSIONS).GetThousandths());
}

void CDiplomaticAction::Answer(int32_t option)
{
    if (option < ANSWER_ACCEPT || option > ANSWER_DECLINE_KILL)
        return;
    // Set before CreateCommand, whose clone carries the type to the other machines. Both seizure
    // options count as a decline.
    m_type = option == ANSWER_ACCEPT ? ACTION_ACCEPTED : ACTION_DECLINED;
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    if (poster == nullptr) {
        TARN_LOG(LOG_ERROR) << "No session takes the answer to " << GetTextKey() << std::endl;
        return;
    }
    poster->PostCommand(CreateCommand());
    // Options 2 and 3 are the highest the range check lets through. The flag is true for
    // imprisonment and false for killing, and the decline itself goes out first.
    if (option >= ANSWER_DECLINE_IMPRISON)
        poster->PostCommand(std::make_unique<CSiezeEnvoyCommand>(GetCharacter(), option == ANSWER_DECLINE_IMPRISON,
                                                                 m_recipient));
}

// Answer does not consult this: it takes options 2 and 3 even though they are not offered here.
bool CDiplomaticAction::IsAnswerOffered(int32_t option) const
{
    return option == ANSWER_ACCEPT || option == ANSWER_DECLINE;
}

std::string CDiplomaticAction::GetAnswerText(int32_t option) const
{
    switch (option) {
    case ANSWER_ACCEPT:
        return Localise("DIP_ACCEPT");
    case ANSWER_DECLINE:
        return Localise("DIP_DECLINE");
    case ANSWER_DECLINE_IMPRISON:
        return Localise("DIP_DECLINE_IMPRISON");
    case ANSWER_DECLINE_KILL:
        return Localise("DIP_DECLINE_KILL");
    default:
        return std::string();
    }
}

// Appends and does not replace. On a vector that already holds values, the earlier ones stay in
// front, and GetSenateSupport reads just the first five.
void CDiplomaticAction::FillPartyOpinions(std::vector<int32_t>& opinions, int32_t value)
{
    opinions.insert(opinions.end(), DIPLOMATIC_PARTY_COUNT, value);
}

CCharacter* CDiplomaticAction::GetCharacter() const
{
    return m_character.Resolve<CCharacter>();
}

void CDiplomaticAction::SetCharacter(const CCharacter& character)
{
    m_character = CIdRef(character.GetId(), character.GetName());
}

void CDiplomaticAction::CopyFrom(const CDiplomaticAction& other)
{
    m_character = other.m_character;
    m_actor = other.m_actor;
    m_recipient = other.m_recipient;
    m_type = other.m_type;
    m_date = other.m_date;
    m_lastCommandDate = other.m_lastCommandDate;
    m_value = other.m_value;
    m_target = other.m_target;
    m_requestNumber = other.m_requestNumber;
}

// Differs from CopyFrom in two fields: the last command date falls back to the day the action was
// made, and the target is dropped. The request number is kept, since an answer is matched to its
// filed request by it.
void CDiplomaticAction::CopyForClone(const CDiplomaticAction& source)
{
    m_character = source.m_character;
    m_actor = source.m_actor;
    m_recipient = source.m_recipient;
    m_type = source.m_type;
    m_date = source.m_date;
    m_lastCommandDate = source.m_date;
    m_value = source.m_value;
    m_target = nullptr;
    m_requestNumber = source.m_requestNumber;
}

bool CDiplomaticAction::IsActorLocal() const
{
    return IsLocal(m_actor);
}

bool CDiplomaticAction::IsRecipientLocal() const
{
    return IsLocal(m_recipient);
}

void CDiplomaticAction::PostResultMessage(const SResultMessage& message) const
{
    const bool actorLocal = IsActorLocal();
    // When the local player is both actor and recipient, the actor's text wins, so exactly one key
    // is chosen.
    const bool recipientLocal = !actorLocal && IsRecipientLocal();
    const char* key = actorLocal ? message.actorKey : recipientLocal ? message.recipientKey : message.otherKey;
    CTextVariables variables;
    if (CCountry* player = GetCountryDatabase().GetCountry(GetPlayerTagIndex()))
        variables = player->GetTextVariables();
    for (const auto& [name, value] : message.variables)
        variables.Add(name, value);
    // Any province from 0 up counts as given; only a negative one falls back to a capital. An
    // onlooker who is neither party is pointed at the actor's.
    const int32_t province = message.province >= 0 ? message.province : Capital(actorLocal ? m_recipient : m_actor);
    CMessage posted(key, std::move(variables), m_actor, m_recipient, province, std::string());
    if (message.showsCapital)
        if (const CCountry* player = GetCountryDatabase().GetCountry(GetPlayerTagIndex()))
            player->AnswerByShowingCapital(posted);
    // Posted last because the message is moved away here; the capital answer above has to be
    // attached before that.
    CMessageHandler::GetInstance().PostMessage(std::move(posted));
}

// Does nothing when the envoy is gone or is no valid character, so an execution may call it
// without checking him first.
void CDiplomaticAction::RewardEnvoy(CFixedPoint amount) const
{
    CCharacter* envoy = GetCharacter();
    if (envoy != nullptr && envoy->IsValid())
        envoy->AddPopularity(amount);
}

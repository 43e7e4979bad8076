// What the six intrigues share: the answers to a discovered plot, the
// outcome draw, the waiting time and the message of the outcome.
#include "game/diplomacy/intrigueactions.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/charactermessages.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/localise.h"
#include "game/diplomacy/actionterms.h"
#include "game/map/gamelink.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <cmath>

namespace
{
// The kind of the proposal dialog that tells of a plot.
constexpr int32_t DIALOG_INTRIGUE = 13;
// A character's "intrigue_missions" modifier kind.
constexpr int32_t KIND_INTRIGUE_MISSIONS = 65;
// Character defines: the waiting time in months, and what a failure adds to
// the chance of staying hidden.
constexpr int32_t DEFINE_INTRIGUE_MONTHS = 10;
constexpr int32_t DEFINE_FAILURE_HIDDEN = 11;

// Both are in thousandths: a reward of 5.000 and a base chance of one half.
constexpr int32_t AGENT_REWARD = 5000;
constexpr int32_t BASE_HIDDEN = 500;
} // namespace

CFixedPoint CIntrigueAction::GetEnvoySkill(const CCharacter& character) const
{
    return character.GetIntrigueSkill();
}

void CIntrigueAction::ShowProposal(IProposalScreen& screen)
{
    // A hidden plot must stay silent here, or the dialog would give the actor away. Once Answer
    // has set another type, the plot is no longer a request and opens no dialog.
    if (!IsRequest() || !m_exposed)
        return;
    if (NoticeNeedsForeignActor() && GetActor().GetIndex() == GetRecipient().GetIndex())
        return;
    screen.OpenProposal(DIALOG_INTRIGUE, *this, GetActor());
}

// The comparisons rely on the options being numbered in order: accept 0, decline 1, imprison 2,
// kill 3. A value outside that range changes nothing.
void CIntrigueAction::Answer(int32_t option)
{
    if (option < ANSWER_ACCEPT || option > ANSWER_DECLINE_KILL)
        return;
    // Set before the agent is looked up, so the plot counts as declined even when the seizure
    // cannot be posted.
    SetType(option == ANSWER_ACCEPT ? ACTION_ACCEPTED : ACTION_DECLINED);
    if (option < ANSWER_DECLINE_IMPRISON)
        return;
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    const CCharacter* agent = GetCharacter();
    if (poster == nullptr || agent == nullptr) {
        TARN_LOG(LOG_ERROR) << "No seizure of the agent of " << GetTextKey() << std::endl;
        return;
    }
    // The command's flag set imprisons, clear kills.
    poster->PostCommand(
        std::make_unique<CSiezeEnvoyCommand>(agent, option == ANSWER_DECLINE_IMPRISON, GetRecipient()));
}

bool CIntrigueAction::IsAnswerOffered(int32_t option) const
{
    // Accepting is not offered, although Answer still takes it.
    return option >= ANSWER_DECLINE && option <= ANSWER_DECLINE_KILL;
}

std::string CIntrigueAction::GetAnswerText(int32_t option) const
{
    switch (option) {
    case ANSWER_DECLINE:
        return Localise("DIP_RELEASE");
    case ANSWER_DECLINE_IMPRISON:
        return Localise("DIP_DECLINE_IMPRISON");
    case ANSWER_DECLINE_KILL:
        return Localise("DIP_DECLINE_KILL");
    default:
        return std::string();
    }
}

int32_t CIntrigueAction::GetImprisonChance() const
{
    if (!m_exposed)
        return 0;
    const SSeizure chances = GetSeizureChances();
    // A discovered assassination, for example, gives 90 if the target was killed and 80 if the
    // attempt failed.
    return m_succeeded ? chances.imprisonSucceeded : chances.imprisonFailed;
}

int32_t CIntrigueAction::GetKillChance() const
{
    if (!m_exposed)
        return 0;
    const SSeizure chances = GetSeizureChances();
    return m_succeeded ? chances.killSucceeded : chances.killFailed;
}

void CIntrigueAction::CopyMembersInto(CDiplomaticAction& copy) const
{
    // Without the flags the copy would read as not exposed, and ShowProposal would tell the
    // recipient nothing. A copy of another kind is left as it is.
    if (auto* intrigue = dynamic_cast<CIntrigueAction*>(&copy))
        intrigue->SetOutcome(m_succeeded, m_exposed);
}

// For a success without modifiers, an actor at a quarter of its badboy limit has a share of 250,
// loses 300 and keeps 200. At half the limit it loses 600 and ends at -100, which the discovery
// draw treats as certain exposure.
int32_t CIntrigueAction::GetHiddenChance(bool succeeded) const
{
    int64_t hidden = BASE_HIDDEN;
    if (const CCharacter* agent = GetCharacter())
        hidden += agent->GetModifier().GetValue(KIND_INTRIGUE_MISSIONS).GetThousandths();
    if (!succeeded && !IsSeduction())
        hidden += GetDefines().GetCharacter(DEFINE_FAILURE_HIDDEN).GetThousandths();
    // The actor's notoriety: its badboy's share of its limit, in
    // thousandths; -1 for a limit of 0.
    int64_t share = 0;
    if (const CCountry* actor = CountryOf(GetActor())) {
        const int64_t limit = actor->GetBadboyLimit().GetThousandths();
        share = limit == 0 ? -1 : int64_t{actor->GetBadboy().GetThousandths()} * 1000 / limit;
    }
    float fraction = static_cast<float>(share) / 1000.0f;
    // Only the top is capped: beyond its limit an actor loses no more than 1200, while a negative
    // share raises the chance.
    if (fraction > 1.0f)
        fraction = 1.0f;
    // The 0.0005 makes the floor round to the nearest thousandth. The -1 of a zero limit comes to
    // -0.7, which floors to -1, so the chance rises by one thousandth. The result is compared with
    // synchronised draws, so a change in the arithmetic can change outcomes.
    hidden -= static_cast<int64_t>(std::floor((fraction * 1.2f + 0.0005f) * 1000.0f));
    return static_cast<int32_t>(std::clamp<int64_t>(hidden, INT32_MIN, INT32_MAX));
}

CDate CIntrigueAction::GetIntrigueCooldownEnd() const
{
    const CCountry* actor = CountryOf(GetActor());
    // The default date stands for no earlier intrigue, so a stored date that is not later than it
    // means no waiting time.
    if (actor == nullptr || !(CDate() < actor->GetAssassinationDate()))
        return CDate();
    CDate end = actor->GetAssassinationDate();
    // The define is in thousandths and its fraction is dropped: 18.500 counts as 18 months.
    end.SetMonth(end.GetMonth() + GetDefines().GetCharacter(DEFINE_INTRIGUE_MONTHS).GetThousandths() / 1000);
    return end;
}

bool CIntrigueAction::IsIntrigueCooldownOver() const
{
    // The end date itself already counts as over. The default date also passes, so an actor
    // without a waiting time may plot at once.
    return !(GetToday() < GetIntrigueCooldownEnd());
}

// The order is fixed because the draws are synchronised: success first, then discovery, whose
// chance depends on the first result. Another draw in between, or a swap, would give different
// outcomes from the same generator state.
void CIntrigueAction::DrawIntrigueOutcome()
{
    ApplySenateReaction();
    const int32_t chance = GetCost().GetThousandths();
    // The comparison is strict: with a chance of 650 a draw of 649 succeeds and 650 fails. A
    // chance of 0 or less cannot succeed.
    const bool succeeded = RandomFixed(RANDOM_TAG).GetThousandths() < chance;
    if (succeeded)
        RewardEnvoy(CFixedPoint::FromThousandths(AGENT_REWARD));
    bool exposed = false;
    if (!(succeeded && IsSeduction()))
        exposed = !(RandomFixed(RANDOM_TAG).GetThousandths() < GetHiddenChance(succeeded));
    SetOutcome(succeeded, exposed);
    // The recipient may seize the agent it caught (the seizure's test asks
    // this record, since an agent never comes to its court).
    CCountry* recipient = CountryOf(GetRecipient());
    // A country that plots against itself records no caught agent.
    if (exposed && recipient != nullptr && GetActor().GetIndex() != GetRecipient().GetIndex())
        recipient->AddExposedAgent(GetCharacterRef().GetId());
}

std::string CIntrigueAction::GetIntrigueStatus(const char* key) const
{
    // The waiting time outranks a diplomat under way, and the given key's text appears only when
    // neither applies.
    if (!IsIntrigueCooldownOver()) {
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "INTRIGUE_TOO_SOON");
        text.AddVariable("DATE", GetIntrigueCooldownEnd().ToString());
        return text.GetString(GetSettings().GetTextFormat());
    }
    if (IsDiplomatEnRoute(*this))
        return GetEnRouteText(*this);
    return Localise(key);
}

void CIntrigueAction::FillIntrigueOpinions(std::vector<int32_t>& opinions, const CCountryTag& self,
                                           const CCountryTag& other, int32_t military, int32_t mercantile)
{
    FillPartyOpinions(opinions, 0);
    opinions[0] = military;
    opinions[1] = mercantile;
    opinions[4] = -100;
    const CCountry* a = CountryOf(self);
    const CCountry* b = CountryOf(other);
    // A missing country leaves slots 2 and 3 as FillPartyOpinions set them.
    if (a == nullptr || b == nullptr)
        return;
    opinions[2] = offers::ByReligion(*a, *b, 50, -50, -50);
    opinions[3] = offers::ByCulture(*a, *b, 50, -50, -50);
}

CTextVariables CIntrigueAction::PlayerVariables()
{
    if (CCountry* player = GetCountryDatabase().GetCountry(GetPlayerTagIndex()))
        return player->GetTextVariables();
    return CTextVariables();
}

std::string CIntrigueAction::GetDiscoveryText() const
{
    if (!m_exposed)
        return Localise("ASSASSIN_UNKNOWN");
    const CCharacter* agent = GetCharacter();
    // When the agent can no longer be found, the name kept in the reference stands in, so the
    // message still names someone.
    return RenderText("ASSASSIN_KNOW", {{"NAME", agent != nullptr ? agent->GetName() : GetCharacterRef().GetName()},
                                        {"ACTOR", GetActor().GetName()}});
}

void CIntrigueAction::PostIntrigueMessage(const char* actorKey, const char* recipientKey, const char* otherKey,
                                          CTextVariables variables, const CTextVariables& recipientOnly,
                                          const CCountryTag& second, int32_t province,
                                          const CCharacter* subject) const
{
    const bool actorLocal = IsActorLocal();
    // The actor's side wins when both are local, so a country plotting against itself gets the
    // actor's text.
    const bool recipientLocal = !actorLocal && IsRecipientLocal();
    const char* key = actorLocal ? actorKey : recipientLocal ? recipientKey : otherKey;
    CCountryTag first = GetActor();
    if (recipientLocal) {
        for (const auto& [name, value] : recipientOnly.GetAll())
            variables.Add(name, value);
        // Emptying the first country keeps the message from revealing who was behind a hidden
        // plot.
        if (!m_exposed)
            first = CCountryTag();
    }
    // A message about a character goes through PostCharacterMessage, which is given him as well;
    // others go straight to the handler.
    if (subject != nullptr)
        PostCharacterMessage(key, std::move(variables), first, second, province, *subject);
    else
        CMessageHandler::GetInstance().PostMessage(
            CMessage(key, std::move(variables), first, second, province, std::string()));
}

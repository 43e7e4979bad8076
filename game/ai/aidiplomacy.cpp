#include "game/ai/aidiplomacy.h"

#include "game/ai/aiking.h"
#include "game/ai/airandom.h"
#include "game/character/character.h"
#include "game/character/characterattributes.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/government.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kDiplomaticMissions = 64;
constexpr int32_t kPopulistParty = 4;
// A wake-up posts its best action only above this score.
constexpr float kPostAboveScore = 50.0f;

// The war, diplomacy and unused events the agent listens to, and the order
// it leaves them in (the last two it never joined).
constexpr std::array<int32_t, 8> kSubscribedEvents = {15, 16, 20, 21, 14, 22, 23, 18};
constexpr std::array<int32_t, 10> kUnsubscribedEvents = {18, 15, 16, 20, 21, 14, 22, 23, 26, 27};

// Whole 365-day years since the calendar's start.
int32_t YearNumber(const CDate& date)
{
    const int32_t days = (date.GetHours() - CDate::kYearZeroHours) / CDate::kHoursPerDay;
    return static_cast<int32_t>(static_cast<double>(days) / 365.0);
}

bool IsReal(const CCharacter* character)
{
    return character != nullptr && character->IsValid();
}

// The character's ability in one field, its modifier counted.
int32_t Skill(const CCharacter& character, int32_t attribute)
{
    return character.GetEffectiveAttribute(attribute);
}

// A free man of the court that may be sent: no post, acting for the country,
// not held prisoner, and allowed to go as envoy.
bool IsEnvoyCandidate(const CCharacter& character, const CCountryTag& country)
{
    return character.IsValid() && !character.HasJob() && character.GetEmployerTag() == country &&
           !character.IsPrisoner() && CanActAsEnvoy(character, country);
}
} // namespace

CAIDiplomacyAgent::CAIDiplomacyAgent(CAIAgent& king)
    : CAISubAgent(king), m_diplomat(&CCharacter::GetNullCharacter()), m_intriguer(&CCharacter::GetNullCharacter()),
      m_herald(&CCharacter::GetNullCharacter())
{
}

CAIDiplomacyAgent::~CAIDiplomacyAgent()
{
    m_coreHolders.Clear();
    m_accessNeeded.Clear();
    m_distant.Clear();
}

CAIKing* CAIDiplomacyAgent::King()
{
    CAIAgent* king = GetKing();
    return king != nullptr && king->IsKing() ? static_cast<CAIKing*>(king) : nullptr;
}

void CAIDiplomacyAgent::Start()
{
    CAISubAgent::Start();
    for (const int32_t event : kSubscribedEvents)
        CAIAgentSubscribe(event, this, IsPlan());
    SetCountdown(AIRand() % 3 + 1);
}

void CAIDiplomacyAgent::Stop()
{
    for (const int32_t event : kUnsubscribedEvents)
        CAIAgentUnsubscribe(event, this);
    CAISubAgent::Stop();
}

void CAIDiplomacyAgent::Update()
{
    const int32_t year = YearNumber(GetToday());
    if (m_evaluatedYear < year)
        m_evaluatedYear = year;
    ++m_updateCount;
    CCountry* country = GetCountry();
    if (m_warTarget.GetIndex() != 0) {
        const CCountry* target = m_warTarget.GetCountry();
        if (target == nullptr || !target->Exists() || (country != nullptr && country->IsAtWarWith(m_warTarget))) {
            m_warTarget = CCountryTag();
            m_warTargetWeight = 0.0f;
        }
    }
    SetCountdown(AIRand() % 15 + 10);
    m_bestScore = 0.0f;
    m_bestAction.reset();
    if (country == nullptr)
        return;
    CollectCoreHolders();
    ChooseCharacters();
    if (!IsReal(m_diplomat))
        return;
    if (m_bestScore > kPostAboveScore && m_bestAction != nullptr)
        if (IDiplomacyPoster* poster = GetDiplomacyPoster())
            poster->PostCommand(m_bestAction->CreateCommand());
    m_bestAction.reset();
}

void CAIDiplomacyAgent::OnWarJoined(CCountry& /*first*/, CCountry& /*second*/) {}

void CAIDiplomacyAgent::AddCandidate(std::unique_ptr<CDiplomaticAction> action, float score)
{
    if (action != nullptr && score > m_bestScore) {
        m_bestAction = std::move(action);
        m_bestScore = score;
    }
}

float CAIDiplomacyAgent::SetWarTargetCandidate(const CCountryTag& country, float weight)
{
    if (weight > 50.0f && weight > m_warTargetWeight + 40.0f) {
        m_warTarget = country;
        m_warTargetWeight = weight;
    }
    return weight;
}

void CAIDiplomacyAgent::ChooseCharacters(const CList<CCharacter*>* excluded)
{
    CCharacter& none = CCharacter::GetNullCharacter();
    m_diplomat = &none;
    m_intriguer = &none;
    m_herald = &none;
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    const CCountryTag& own = GetCountryTag();
    const bool republic =
        country->GetGovernment().IsValid() && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
    const CIdRef& populist = country->GetParty(kPopulistParty).GetLeader();
    int32_t bestDiplomat = 0;
    int32_t bestIntriguer = 0;
    int32_t bestHerald = 0;
    const std::vector<CIdRef> characters = country->GetCharacters();
    for (const CIdRef& reference : characters) {
        CCharacter* character = FindCharacter(reference);
        if (character == nullptr || !IsEnvoyCandidate(*character, own))
            continue;
        if (excluded != nullptr && excluded->Contains(character))
            continue;
        const int32_t martial = Skill(*character, ATTRIBUTE_MARTIAL);
        const int32_t charisma = Skill(*character, ATTRIBUTE_CHARISMA);
        const int32_t finesse = Skill(*character, ATTRIBUTE_FINESSE);

        float share = static_cast<float>(charisma) / 10.0f;
        share = static_cast<float>(share + 0.0005);
        const int32_t diplomat = static_cast<int32_t>(std::floor(share * 1000.0f)) +
                                 character->GetModifier().GetValue(kDiplomaticMissions).GetThousandths();
        if (diplomat > bestDiplomat || !IsReal(m_diplomat)) {
            m_diplomat = character;
            bestDiplomat = diplomat;
        }
        const int32_t intriguer = character->GetIntrigueSkill().GetThousandths();
        if (intriguer > bestIntriguer || !IsReal(m_intriguer)) {
            m_intriguer = character;
            bestIntriguer = intriguer;
        }
        int32_t herald = (12 - finesse) * 1000 + (12 - martial) * 1000 + (12 - charisma) * 1000;
        if (republic && character->GetParty() == kPopulistParty && populist.GetId() == character->GetId())
            herald += charisma * 10000;
        if (herald > bestHerald || !IsReal(m_herald)) {
            m_herald = character;
            bestHerald = herald;
        }
    }
}

int32_t CAIDiplomacyAgent::CountAvailableEnvoys() const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return 0;
    int32_t count = 0;
    for (const CIdRef& reference : country->GetCharacters()) {
        const CCharacter* character = FindCharacter(reference);
        if (character != nullptr && character->IsValid() && !character->HasJob() &&
            CanActAsEnvoy(*character, GetCountryTag()))
            ++count;
    }
    return count;
}

void CAIDiplomacyAgent::CollectCoreHolders()
{
    m_coreHolders.Clear();
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return;
    for (const int32_t id : country->GetCoreProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        const CCountryTag& owner = province->GetOwner();
        if (owner.GetIndex() != 0 && !(owner == GetCountryTag()) && !m_coreHolders.Contains(owner))
            m_coreHolders.PushBack(owner);
    }
}

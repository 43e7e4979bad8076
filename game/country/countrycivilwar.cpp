// Civil wars, revolts and governor independence: the checks that raise a
// country's civil-war opponent against it (a succession crisis, a revolt of
// the councillors, a populist war, a commander's revolt), the split that
// gives the opponent a share of the country, and a governor who takes his
// region out of the country.
#include "game/country/country.h"

#include "engine/platform/audio/sound.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactermoves.h"
#include "game/character/title.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/characterview.h"
#include "game/definitions/culture.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/localise.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/war.h"
#include "game/definitions/graphicalculturetype.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Trace numbers of the draws.
constexpr int32_t kSuccessionDraw = 62;
constexpr int32_t kCouncillorDraw = 63;
constexpr int32_t kPopulistDraw = 64;
constexpr int32_t kGovernmentDraw = 65;
constexpr int32_t kProvinceDraw = 66;

constexpr int32_t kHoursPerDay = 24;
constexpr int32_t kFullLoyalty = 100000;
constexpr int32_t kMajorityStrength = 50;
// The party from which a change of strength is shared out: this month's.
constexpr int32_t kShareFromMonthsParty = 5;

// A councillor and the heir he prefers (null when that is no valid
// character).
struct SCouncillor
{
    CCharacter* councillor;
    CCharacter* claimant;
};

bool IsSame(const CCharacter* character, const CId& id)
{
    return character != nullptr && character->GetId() == id;
}

// The character registered under the id; null for none.
CCharacter* FindCharacterById(const CId& id)
{
    return id.IsNull() ? nullptr : FindObjectById<CCharacter>(id);
}

bool IsOfAge(const CCharacter& character)
{
    return character.GetAge() >= CCharacter::GetAdultAge();
}

// The heir he prefers, when that is a valid character; null otherwise.
CCharacter* PreferredHeirOf(const CCharacter& character)
{
    int64_t score = 0;
    CCharacter& heir = character.GetPreferredHeir(score);
    return heir.IsValid() ? &heir : nullptr;
}

// The holders of the court posts, then the technology leaders, each valid
// character once.
std::vector<SCouncillor> GatherCouncillors(const CCountry& country)
{
    std::vector<CId> ids;
    for (const auto& post : country.GetPostHolders())
        ids.push_back(post.second);
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i)
        ids.push_back(country.GetTechLeader(*technologies.GetTechnologyByIndex(i)).GetId());

    std::vector<SCouncillor> councillors;
    for (const CId& id : ids) {
        CCharacter* character = FindCharacterById(id);
        if (character == nullptr || !character->IsValid())
            continue;
        if (std::any_of(councillors.begin(), councillors.end(),
                        [character](const SCouncillor& listed) { return listed.councillor == character; }))
            continue;
        councillors.push_back({character, PreferredHeirOf(*character)});
    }
    return councillors;
}

// A councillor who prefers another heir than the primary one.
bool IsDisloyal(const SCouncillor& councillor, const CId& primaryHeir)
{
    return councillor.claimant != nullptr && !IsSame(councillor.claimant, primaryHeir);
}

// The councillors left once the leader and the claimant went over to the
// pretender's side.
std::vector<CCharacter*> RemainingCouncillors(const std::vector<SCouncillor>& councillors, const CCharacter* leader,
                                              const CCharacter* claimant)
{
    std::vector<CCharacter*> remaining;
    for (const SCouncillor& entry : councillors)
        if (entry.councillor != leader && entry.councillor != claimant)
            remaining.push_back(entry.councillor);
    return remaining;
}

// The opponent is waiting to rise (it names a country that owns no
// province), and the country itself holds at least two of its provinces.
bool IsReadyForCivilWar(const CCountry& country)
{
    const CCountryTag& opponent = country.GetCivilWarOpponent();
    const CCountry* rebels = opponent.IsValid() ? opponent.GetCountry() : nullptr;
    if (rebels == nullptr || rebels->Exists())
        return false;
    int32_t held = 0;
    for (const int32_t id : country.GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id);
            province != nullptr && province->GetControllerOrBesieger() == country.GetTag())
            ++held;
    return held >= 2;
}

void LogCivilWar(const CCountry& country, const std::string& text)
{
    TARN_LOG(LOG_GAME) << country.GetTag().GetLetters() << "; " << text << std::endl;
}

// The message of a civil war's start: the player's country hears "<kind>US"
// after the sound of war, the others read "<kind>OTHER".
void PostCivilWarMessage(const CCountry& country, const std::string& kind, CTextVariables variables)
{
    const bool player = country.IsPlayerCountry();
    if (player)
        GetSoundManager().PlaySound("other_start_war");
    CMessageHandler::GetInstance().PostMessage(CMessage(kind + (player ? "US" : "OTHER"), std::move(variables),
                                                        country.GetTag(), CCountryTag(), country.GetCapital(),
                                                        std::string()));
}

// The message of a pretender's war: "HEIR" names the claimant and
// "COUNCILLORS" the leader (when he is not the claimant) and the councillors
// on their side, one per line.
void PostPretenderMessage(CCountry& country, const std::string& kind, CCharacter& claimant,
                          CCharacter& leader, const std::vector<CCharacter*>& councillors)
{
    std::string names;
    if (&leader != &claimant)
        names += leader.GetDisplayName() + "\n";
    for (CCharacter* councillor : councillors)
        names += councillor->GetDisplayName() + "\n";
    names.erase(names.find_last_not_of(" \t\r\n") + 1);
    CTextVariables variables = country.GetTextVariables();
    variables.Add("HEIR", claimant.GetName());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
    variables.Add("COUNCILLORS", names);
    PostCivilWarMessage(country, kind, std::move(variables));
}

// Those of his family who rise with him: his spouse when she may plot, then
// each of his children of age who may plot.
std::vector<CCharacter*> GatherPlottingFamily(CCharacter& character)
{
    std::vector<CCharacter*> family;
    if (CCharacter* spouse = character.GetLivingSpouse(GetToday()); spouse != nullptr && spouse->CanPlot())
        family.push_back(spouse);
    for (const CIdRef& reference : character.GetChildren())
        if (CCharacter* child = FindCharacterById(reference.GetId());
            child != nullptr && IsOfAge(*child) && child->CanPlot())
            family.push_back(child);
    return family;
}

// The government of the name when the database holds it as a real one;
// null otherwise.
const CGovernment* FindRealGovernment(const std::string& name)
{
    const CGovernment* government = GetGovernmentDatabase().GetGovernment(name);
    return government != nullptr && government->IsValid() ? government : nullptr;
}

// Heirs, party leaders, clan chiefs and the summed modifier, after a country
// gained or lost people and land.
void RebuildAfterSplit(CCountry& country)
{
    country.RecalculateHeirs();
    country.ValidatePartyLeaders();
    country.UpdateClanChiefs();
    country.RecalculateModifier();
}
} // namespace

bool CCountry::CheckSuccessionCrisis()
{
    if (GetGovernment().GetKind() != GOVERNMENT_MONARCHY || !IsReadyForCivilWar(*this))
        return false;
    const CId primaryHeir = GetPrimaryHeirId();
    const std::vector<SCouncillor> councillors = GatherCouncillors(*this);
    std::vector<const SCouncillor*> pairs;
    for (const SCouncillor& councillor : councillors)
        if (IsDisloyal(councillor, primaryHeir))
            pairs.push_back(&councillor);
    if (pairs.size() < 2)
        return false;
    const int32_t draw = Random(kSuccessionDraw) % (IsAIControlled(m_tag) ? 30 : 10);
    if (draw >= static_cast<int32_t>(pairs.size()))
        return false;

    CCharacter& leader = *pairs[static_cast<size_t>(draw)]->councillor;
    CCharacter& claimant = *pairs[static_cast<size_t>(draw)]->claimant;
    std::vector<CCharacter*> supporters = RemainingCouncillors(councillors, &leader, &claimant);
    LogCivilWar(*this, "CIVIL WAR - Succession Crisis");
    PostPretenderMessage(*this, "SUCCWAR", claimant, leader, supporters);
    GatherCivilWarFollowers(&claimant, &leader, supporters, true);
    SplitForCivilWar(&claimant, &leader, supporters, &GetGovernment());
    return true;
}

void CCountry::CheckCouncillorRevolt(bool force)
{
    if (GetGovernment().GetKind() != GOVERNMENT_MONARCHY || !IsReadyForCivilWar(*this))
        return;
    const CId primaryHeir = GetPrimaryHeirId();
    const std::vector<SCouncillor> councillors = GatherCouncillors(*this);
    int32_t disloyal = 0;
    const SCouncillor* leading = nullptr;
    CFixedPoint bestProminence;
    for (const SCouncillor& councillor : councillors) {
        if (!IsDisloyal(councillor, primaryHeir))
            continue;
        ++disloyal;
        const CFixedPoint prominence = councillor.councillor->GetProminence();
        if (leading == nullptr || prominence.GetThousandths() > bestProminence.GetThousandths()) {
            leading = &councillor;
            bestProminence = prominence;
        }
    }
    const int32_t loyal = static_cast<int32_t>(councillors.size()) - disloyal;
    if ((disloyal < loyal || leading == nullptr) && !(force && disloyal > 0))
        return;

    CCharacter& leader = *leading->councillor;
    CCharacter& claimant = *leading->claimant;
    std::vector<CCharacter*> supporters = RemainingCouncillors(councillors, &leader, &claimant);
    const int64_t base =
        int64_t{IsAIControlled(m_tag) ? 2400000 : 300000} * GetStabilityFactor().GetThousandths() / 1000;
    int32_t chance = 100 - claimant.GetEffectiveLoyalty().GetThousandths() / 1000;
    if (IsAtWar())
        chance /= 4;
    const int32_t draw = Random(kCouncillorDraw) % static_cast<int32_t>(std::max<int64_t>(base / 1000, 1));
    if (draw >= chance && !force)
        return;

    LogCivilWar(*this, "CIVIL WAR - Councillor Revolt");
    PostPretenderMessage(*this, "COUNCILWAR", claimant, leader, supporters);
    GatherCivilWarFollowers(&claimant, &leader, supporters, true);
    SplitForCivilWar(&claimant, &leader, supporters, &GetGovernment());
}

void CCountry::CheckPopulistWar(bool force)
{
    if (GetGovernment().GetKind() != GOVERNMENT_REPUBLIC || !IsReadyForCivilWar(*this))
        return;
    const CCharacterView* ruler = m_monarch.Get<CCharacterView>();
    CCharacter* leader = FindCharacterById(GetParty(PARTY_POPULIST).GetLeader().GetId());
    if ((ruler != nullptr && ruler->GetParty() == PARTY_POPULIST) || leader == nullptr ||
        !leader->IsValid())
        return;
    int32_t strongest = 0;
    for (int32_t party = 1; party < PARTY_COUNT; ++party)
        if (GetParty(party).GetStrength() > GetParty(strongest).GetStrength())
            strongest = party;
    if (!force && (strongest != PARTY_POPULIST || GetParty(PARTY_POPULIST).GetStrength() < kMajorityStrength))
        return;

    int64_t unrest = kFullLoyalty - leader->GetEffectiveLoyalty().GetThousandths();
    if (IsAtWar())
        unrest /= 4;
    unrest = unrest * 1000 / std::max(GetStabilityFactor().GetThousandths(), 1);
    if (unrest < 1000) {
        if (!force)
            return;
        unrest = 1000;
    }
    const int32_t draw = Random(kPopulistDraw) % (IsAIControlled(m_tag) ? 3600 : 1200);
    if (draw >= unrest / 1000 && !force)
        return;

    LogCivilWar(*this, "CIVIL WAR - Populist War");
    const CId leaderId = leader->GetId();
    std::vector<CCharacter*> supporters;
    for (const CIdRef& reference : m_characters) {
        CCharacter* member = FindCharacterById(reference.GetId());
        if (member == nullptr || reference.GetId() == leaderId)
            continue;
        if (member->IsValid() && member->GetEffectiveLoyalty().GetThousandths() <= 90000 &&
            member->GetParty() == PARTY_POPULIST && IsOfAge(*member) && !member->IsFemale() && !member->IsPrisoner())
            supporters.push_back(member);
    }
    // Half of them rise, the odd one included.
    supporters.resize(supporters.size() - supporters.size() / 2);

    ChangePartyPopularity(PARTY_POPULIST, -(GetPartySeats(PARTY_POPULIST) / 2), kShareFromMonthsParty);

    std::vector<const CGovernment*> governments;
    for (const CGovernment* government : GetGovernmentDatabase().GetElements())
        if (government->IsValid() && government->GetKind() != GOVERNMENT_TRIBAL)
            governments.push_back(government);
    const CGovernment* government = &GetGovernment();
    if (!governments.empty())
        government = governments[static_cast<size_t>(Random(kGovernmentDraw) %
                                                     static_cast<int32_t>(governments.size()))];

    CTextVariables variables = GetTextVariables();
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
    PostCivilWarMessage(*this, "POPWAR", std::move(variables));
    SplitForCivilWar(leader, nullptr, supporters, government);
}

void CCountry::StartCharacterCivilWar(CCharacter& character)
{
    if (!IsReadyForCivilWar(*this))
        return;
    LogCivilWar(*this, "CIVIL WAR - " + character.GetName());
    CTextVariables variables = GetTextVariables();
    variables.Add("NAME", character.GetDisplayName());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
    PostCivilWarMessage(*this, "CHARWAR", std::move(variables));

    const std::vector<CCharacter*> supporters = GatherPlottingFamily(character);
    const CGovernment* government = nullptr;
    if (GetGovernment().GetKind() == GOVERNMENT_REPUBLIC)
        government = FindRealGovernment("dictatorship");
    SplitForCivilWar(&character, &character, supporters, government != nullptr ? government : &GetGovernment());
}

void CCountry::SplitForCivilWar(CCharacter* claimant, CCharacter* leader, const std::vector<CCharacter*>& supporters,
                                const CGovernment* government)
{
    const CCountryTag rebelTag = m_civilWarOpponent;
    CCountry* rebels = rebelTag.IsValid() ? rebelTag.GetCountry() : nullptr;
    if (rebels == nullptr || rebels == this)
        return;
    const CDate today = GetToday();

    ChangeStability(FixedFromThousandths(-1000));
    rebels->SetGovernment(government != nullptr ? *government : GetGovernment(), false);

    // The people: the pretender, his leader, their supporters; those who
    // stay grow more loyal.
    if (claimant != nullptr)
        MoveCharacterToCountry(*claimant, rebelTag, true, true, true);
    if (leader != nullptr && leader != claimant && leader->IsValid()) {
        MoveCharacterToCountry(*leader, rebelTag, true, false, true);
        leader->AddLoyalty(FixedFromThousandths(100000));
        // A title no tag bears gives nothing.
        if (!rebels->GetPostHolders().empty() && GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
            leader->AddTitle(CTitleDatabase::GetInstance().GetTitle(rebels->GetPostHolders().front().first), true);
    }
    for (CCharacter* supporter : supporters) {
        MoveCharacterToCountry(*supporter, rebelTag, true, false, true);
        supporter->AddLoyalty(FixedFromThousandths(50000));
    }
    for (const CIdRef& reference : m_characters)
        if (CCharacter* member = FindCharacterById(reference.GetId()))
            member->AddLoyalty(FixedFromThousandths(25000));

    // A third of the land, at least one province, never the capital nor a
    // province held by another: each draw picks the first such province
    // after its position in the owned list, else the last one before it.
    const int32_t target = std::max(m_ownedProvinces.GetCount() / 3, 1);
    while (rebels->m_ownedProvinces.GetCount() < target && !m_ownedProvinces.IsEmpty()) {
        const int32_t position = Random(kProvinceDraw) % m_ownedProvinces.GetCount();
        CProvince* chosen = nullptr;
        int32_t index = 0;
        for (const int32_t id : m_ownedProvinces) {
            CProvince* province = FindProvince(id);
            if (id != m_capital && province != nullptr && province->GetControllerOrBesieger() == m_tag) {
                chosen = province;
                if (index > position)
                    break;
            }
            ++index;
        }
        if (chosen == nullptr)
            break;
        chosen->ChangeOwner(rebelTag, today, true, true);
    }

    // The technology and the inventions in force.
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
        const CTechnology& technology = *technologies.GetTechnologyByIndex(i);
        rebels->m_technology.SetLevel(technology, m_technology.GetLevel(technology), false);
    }
    rebels->m_inventions[0] = m_inventions[0];

    rebels->m_civilWarFaction = true;
    rebels->m_civilWarStart = today;
    m_civilWarStart = today;
    rebels->ValidateCapital();
    ExtendWarsTo(rebelTag);
    if (rebels->m_units.IsEmpty())
        rebels->RaiseStartingArmy(true, CountSubunitsOfKind(false, false) / 2);
    rebels->AddIncome(2, FixedFromThousandths(std::max(m_treasury.GetThousandths() / 2, 20000)));

    RebuildAfterSplit(*rebels);
    RebuildAfterSplit(*this);
}

void CCountry::StartGovernorIndependence(CCharacter& governor, const std::string& regionName)
{
    const CMap* map = GetMap();
    const CRegion* region = map != nullptr ? map->FindRegion(regionName) : nullptr;
    if (!m_region.empty() || region == nullptr)
        return;
    const CCharacterView& view = governor;
    if (!view.IsValid() || view.GetId() == GetPrimaryHeirId())
        return;

    // The region's provinces the country owns, and whether more of them
    // share the governor's culture than the country's.
    std::vector<int32_t> collected;
    int32_t governorCulture = 0;
    int32_t countryCulture = 0;
    for (const int32_t id : region->GetProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !(province->GetOwner() == m_tag))
            continue;
        collected.push_back(id);
        governorCulture += &province->GetCulture() == view.GetCulture() ? 1 : 0;
        countryCulture += &province->GetCulture() == &GetPrimaryCulture() ? 1 : 0;
    }
    const CCulture& culture =
        view.GetCulture() != nullptr && governorCulture > countryCulture ? *view.GetCulture() : GetPrimaryCulture();

    // A waiting country whose capital lies in the region as one of its
    // cores, of the governor's or the country's culture; else the region's
    // own country.
    const CCountryDatabase& database = GetCountryDatabase();
    const auto inRegion = [region](int32_t id) {
        return std::find(region->GetProvinces().begin(), region->GetProvinces().end(), id) !=
               region->GetProvinces().end();
    };
    CCountry* independent = nullptr;
    for (int32_t i = 1; i < database.GetCount() && independent == nullptr; ++i) {
        CCountry* candidate = database.GetCountry(i);
        if (candidate == nullptr || !candidate->GetTag().IsNormalCountry() || candidate->Exists() ||
            !candidate->GetRegion().empty() || !inRegion(candidate->GetCapital()))
            continue;
        const CProvince* capital = FindProvince(candidate->GetCapital());
        const CCulture* own = &candidate->GetPrimaryCulture();
        if (capital != nullptr && capital->IsCore(candidate->GetTag()) &&
            (own == view.GetCulture() || own == &GetPrimaryCulture()))
            independent = candidate;
    }
    const bool found = independent != nullptr;
    if (!found) {
        const CCountryTag regionTag = database.FindTag(region->GetTag());
        independent = regionTag.IsValid() ? regionTag.GetCountry() : nullptr;
    }
    // A region whose own country is this one has nowhere to go.
    if (independent == nullptr || independent == this || collected.empty())
        return;
    const CCountryTag newTag = independent->GetTag();

    LogCivilWar(*this, "GOVERNOR INDEPENDENCE - " + regionName);
    CTextVariables variables = GetTextVariables();
    variables.Add("GOVERNOR", view.GetName());
    variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
    variables.Add("REGION", found ? newTag.GetName() : region->GetDisplayName());
    PostCivilWarMessage(*this, "GOVWAR", std::move(variables));

    const CGovernment* government = nullptr;
    if (GetGovernment().GetKind() == GOVERNMENT_REPUBLIC)
        government = FindRealGovernment("dictatorship");
    else if (GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
        government = FindRealGovernment("despotic_monarchy");
    if (government == nullptr)
        government = &GetGovernment();
    independent->SetGovernment(*government, false);

    // The region's own country grows out of this one, and so does its
    // civil-war opponent.
    if (!independent->GetRegion().empty()) {
        const CReligion* religion = view.GetReligion();
        const CGraphicalCultureType* graphics = culture.GetCultureGroup().GetGraphicalCulture();
        CCountry* opponent =
            independent->m_civilWarOpponent.IsValid() ? independent->m_civilWarOpponent.GetCountry() : nullptr;
        for (CCountry* child : {independent, opponent}) {
            if (child == nullptr)
                continue;
            if (child == opponent)
                child->SetGovernment(*government, false);
            child->m_parent = m_tag;
            child->SetPrimaryCulture(culture, false);
            if (religion != nullptr)
                child->SetReligion(*religion, false);
            if (graphics != nullptr)
                child->SetGraphicalCulture(graphics->GetName());
            child->SetTechnologyGroup(GetTechnologyGroup(), false);
        }
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
            const CTechnology& technology = *technologies.GetTechnologyByIndex(i);
            independent->m_technology.SetLevel(technology, m_technology.GetLevel(technology), false);
        }
        independent->m_inventions[0] = m_inventions[0];
    }

    const std::vector<CCharacter*> family = GatherPlottingFamily(governor);
    MoveCharacterToCountry(governor, newTag, true, true, true);
    for (CCharacter* relative : family)
        MoveCharacterToCountry(*relative, newTag, true, false, true);

    ValidateCapital();
    independent->ValidateCapital();
    if (independent->m_units.IsEmpty())
        independent->RaiseStartingArmy(false, CountSubunitsOfKind(false, false) / 2);
    ExtendWarsTo(newTag);

    const CDate yesterday = CDate::FromHours(GetToday().GetHours() - kHoursPerDay);
    GetRelation(newTag).SetLastWar(yesterday);
    independent->GetRelation(m_tag).SetLastWar(yesterday);
    auto made = std::make_unique<CWar>();
    made->SetActionDate(yesterday);
    made->SetStartDate(yesterday);
    CWar& war = GetActiveWars().Add(std::move(made));
    war.AddAttacker(newTag);
    war.AddDefender(m_tag);
    war.MakeName(false, true);

    independent->AddIncome(2, FixedFromThousandths(std::max(m_treasury.GetThousandths() / 4, 10000)));
    RebuildAfterSplit(*independent);
    RebuildAfterSplit(*this);
}

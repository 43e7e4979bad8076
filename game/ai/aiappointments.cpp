// The King fills the country's posts: the offices of its government, the
// technology leaders, the governorships and the command of leaderless
// armies. Each post keeps its holder unless a free character scores strictly
// higher; every change is an appointment command, judged again when it runs.
// Of the free characters who may take a post, the first listed of the best
// scorers wins it: a run ranks its characters once for each kind of post,
// best first, and each post takes the first of the ranking who may hold it,
// asking no one who could not score above the holder.
#include "game/ai/aiking.h"

#include "game/ai/aidiplomacy.h"

#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/characterattributes.h"
#include "game/character/charactercommands.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/defines.h"
#include "game/definitions/government.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/script/characteruniteffects.h"
#include "game/script/scope.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// The seats of a republic's office the King keeps filled.
constexpr int32_t kOfficeSeats = 2;
// Fewer envoys than this and an envoy is kept for the diplomacy.
constexpr int32_t kEnvoysToKeep = 4;
// Leaders an envoy may still become in one run, and the envoys beyond
// which he always may.
constexpr int32_t kEnvoyLeadersAllowed = 3;
constexpr int32_t kEnvoysToSpareForLeaders = 2;
// A country with more units than this leaves its small ones without leader.
constexpr int32_t kSmallArmiesAllowed = 2;
constexpr int32_t kSmallArmy = 4;
// The party that never gets a republic's offices.
constexpr int32_t kExcludedParty = 4;
// The answers a run keeps room for beyond one for each free character.
constexpr size_t kAnswersBeyondCharacters = 8;
// The scope seed of the dismissal test.
constexpr int32_t kDismissalSeed = 5510;
// The country value of the defines that gives the senate's seats.
constexpr int32_t kSenateSeatsDefine = 23;

CCharacter* Lookup(const CId& id)
{
    return id.IsNull() ? nullptr : FindCharacter(CCharacterRef(id, std::string()));
}

// A real character, not the null one.
bool Counts(const CCharacter* character)
{
    return character != nullptr && character->IsValid();
}

float Skill(const CCharacter& character, int32_t attribute)
{
    return static_cast<float>(character.GetEffectiveAttribute(attribute));
}

float Thousandths(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

float Loyalty(const CCharacter& character)
{
    return Thousandths(character.GetEffectiveLoyalty());
}

float Drift(const CCharacter& character)
{
    return Thousandths(character.GetModifier().GetKeywordValue(KEYWORD_MONTHLY_CHARACTER_LOYALTY));
}

float IntrigueMissions(const CCharacter& character)
{
    return Thousandths(character.GetModifier().GetKeywordValue(KEYWORD_INTRIGUE_MISSIONS));
}

// A title with dismissal conditions that hold for the holder in his
// country; a title without any has nothing to be met.
bool IsDismissalMet(const CTitle& title, const CCountryTag& country, const CCharacter& holder)
{
    if (!title.IsValid() || !title.GetDismissalTrigger().HasConditions())
        return false;
    CScope scope(kDismissalSeed);
    scope.SetDate(GetToday());
    scope.SetThis(country);
    scope.SetCharacter(const_cast<CCharacter*>(&holder));
    return title.IsDismissalTriggered(scope);
}

// What one run knows: the country, its envoys and whom it appointed.
class CAppointments
{
public:
    // The envoys available are given, or counted by the diplomacy agent (0
    // without one) when first asked for. The free characters are listed in
    // the buffer, emptied first.
    CAppointments(CCountry& country, const CCountryTag& tag, int32_t envoys, std::vector<CCharacter*>& characters)
        : CAppointments(country, tag, nullptr, characters)
    {
        m_envoys = envoys;
        m_envoysKnown = true;
    }
    CAppointments(CCountry& country, const CCountryTag& tag, const CAIDiplomacyAgent* diplomacy,
                  std::vector<CCharacter*>& characters)
        : m_country(country), m_tag(tag), m_diplomacy(diplomacy),
          m_kind(country.GetGovernment().IsValid() ? country.GetGovernment().GetKind() : GOVERNMENT_MONARCHY),
          m_contested(country.IsSuccessionContested()), m_primaryHeir(country.GetPrimaryHeirId()),
          m_characters(characters)
    {
        m_characters.clear();
        // Every post goes only to a character free at the start of the run.
        for (const CIdRef& reference : country.GetCharacters())
            if (CCharacter* character = FindCharacter(reference); Counts(character) && IsFree(*character))
                m_characters.push_back(character);
    }

    // Without a free character every post keeps its holder: the run has
    // nothing to do.
    bool HasFreeCharacters() const { return !m_characters.empty(); }
    void FillOffices(IDiplomacyPoster& poster);
    void FillTechnologyLeaders(IDiplomacyPoster& poster);
    void FillGovernorships(IDiplomacyPoster& poster);
    void FillArmyCommands(IDiplomacyPoster& poster);
    // Whom this run appointed, in order.
    const std::vector<const CCharacter*>& GetAppointed() const { return m_appointed; }

private:
    // What a character's scores are made of. They stay the same through
    // the run (its commands run after it): each is read once.
    struct SFigures
    {
        static SFigures Of(const CCharacter& character)
        {
            return {Skill(character, ATTRIBUTE_FINESSE), Skill(character, ATTRIBUTE_CHARISMA),
                    Skill(character, ATTRIBUTE_MARTIAL), Loyalty(character), Drift(character),
                    IntrigueMissions(character)};
        }
        float finesse = 0.0f;
        float charisma = 0.0f;
        float martial = 0.0f;
        float loyalty = 0.0f;
        float drift = 0.0f;
        float intrigue = 0.0f;
    };
    // A free character of the run and his score for one kind of post.
    struct SRanked
    {
        CCharacter* character;
        SFigures figures;
        float score;
        // The place in the list of free characters.
        uint32_t place;
    };
    // The run's characters by the score, best first; equal scores keep the
    // order of the list. One ranking serves every post of a kind.
    template <typename TScore>
    const std::vector<SRanked>& Rank(TScore score)
    {
        if (m_ranked.empty()) {
            m_ranked.reserve(m_characters.size());
            for (CCharacter* character : m_characters)
                m_ranked.push_back({character, SFigures::Of(*character), 0.0f, static_cast<uint32_t>(m_ranked.size())});
        }
        for (SRanked& ranked : m_ranked)
            ranked.score = score(ranked.figures);
        std::sort(m_ranked.begin(), m_ranked.end(), [](const SRanked& a, const SRanked& b) {
            return a.score > b.score || (a.score == b.score && a.place < b.place);
        });
        return m_ranked;
    }
    // Asked once a run for each character, as his heir loyalty below.
    bool IsEnvoy(const CCharacter& character) const
    {
        for (const auto& [known, envoy] : m_envoy)
            if (known == &character)
                return envoy;
        const bool envoy = CanActAsEnvoy(character, m_tag);
        // Mostly the run's characters are asked, and a few holders.
        if (m_envoy.empty())
            m_envoy.reserve(m_characters.size() + kAnswersBeyondCharacters);
        m_envoy.emplace_back(&character, envoy);
        return envoy;
    }
    bool IsEnvoyKept(const CCharacter& character) const { return IsEnvoy(character) && Envoys() < kEnvoysToKeep; }
    // The envoys still available in this run. The count is asked once: the
    // commands the run posts change nobody before they execute, after it.
    // The diplomacy agent counts the country's characters without a job
    // who may act as envoys; each of them is free at the start of the run,
    // so the run's own answers for its free characters give that count.
    int32_t& Envoys() const
    {
        if (!m_envoysKnown) {
            m_envoys = 0;
            if (m_diplomacy != nullptr)
                for (const CCharacter* character : m_characters)
                    m_envoys += IsEnvoy(*character) ? 1 : 0;
            m_envoysKnown = true;
        }
        return m_envoys;
    }
    // Counts, holds no post, works for the country and was not appointed in
    // this run. The ruler serves in none of the posts.
    bool IsFree(const CCharacter& character) const
    {
        return Counts(&character) && !character.HasJob() && character.GetEmployerTag() == m_tag &&
               character.GetId() != m_country.GetMonarch().GetId() &&
               std::find(m_appointed.begin(), m_appointed.end(), &character) == m_appointed.end();
    }
    // Each character's answer is asked once a run: the commands the run
    // posts change nobody before they execute, after it.
    bool IsHeirLoyal(const CCharacter& character) const
    {
        for (const auto& [known, loyal] : m_heirLoyal)
            if (known == &character)
                return loyal;
        int64_t score = 0;
        const bool loyal = character.GetPreferredHeir(score).GetId() == m_primaryHeir;
        if (m_heirLoyal.empty())
            m_heirLoyal.reserve(m_characters.size() + kAnswersBeyondCharacters);
        m_heirLoyal.emplace_back(&character, loyal);
        return loyal;
    }
    // The appointee leaves the envoys when he is one, and joins this run's
    // list.
    void Record(CCharacter& character)
    {
        if (IsEnvoy(character))
            --Envoys();
        m_appointed.push_back(&character);
    }
    // A monarchy's courtier: loyalty × (finesse' + charisma') / 100 + 10 ×
    // drift.
    static float CourtScore(const SFigures& figures)
    {
        return figures.loyalty * (figures.finesse + figures.charisma) / 100.0f + 10.0f * figures.drift;
    }
    // A holder's scores, of only the figures they need.
    static float HolderCourtScore(const CCharacter& holder)
    {
        SFigures figures;
        figures.finesse = Skill(holder, ATTRIBUTE_FINESSE);
        figures.charisma = Skill(holder, ATTRIBUTE_CHARISMA);
        figures.loyalty = Loyalty(holder);
        figures.drift = Drift(holder);
        return CourtScore(figures);
    }
    float HolderTechnologyScore(const CCharacter& holder) const
    {
        SFigures figures;
        figures.finesse = Skill(holder, ATTRIBUTE_FINESSE);
        if (m_kind == GOVERNMENT_MONARCHY) {
            figures.loyalty = Loyalty(holder);
            figures.drift = Drift(holder);
        } else if (m_kind == GOVERNMENT_REPUBLIC) {
            figures.charisma = Skill(holder, ATTRIBUTE_CHARISMA);
        }
        return TechnologyScore(figures);
    }
    // A governor: (2 × finesse' + loyalty) × (1 - distraction); a charming
    // or martial man is worth less as a governor.
    static float GovernorScore(const SFigures& figures)
    {
        const float distraction = std::max(figures.charisma / 13.0f + figures.intrigue, figures.martial / 12.0f);
        return (2.0f * figures.finesse + figures.loyalty) * (1.0f - distraction);
    }
    float TechnologyScore(const SFigures& figures) const
    {
        const float base = figures.finesse + 1.0f;
        if (m_kind == GOVERNMENT_MONARCHY)
            return base * figures.loyalty / 100.0f + 10.0f * figures.drift;
        if (m_kind == GOVERNMENT_REPUBLIC)
            return 2.0f * figures.finesse + figures.charisma;
        return base;
    }

    CCountry& m_country;
    CCountryTag m_tag;
    const CAIDiplomacyAgent* m_diplomacy;
    mutable int32_t m_envoys = 0;
    mutable bool m_envoysKnown = false;
    int32_t m_kind;
    bool m_contested;
    CId m_primaryHeir;
    std::vector<CCharacter*>& m_characters;
    std::vector<const CCharacter*> m_appointed;
    mutable std::vector<std::pair<const CCharacter*, bool>> m_heirLoyal;
    mutable std::vector<std::pair<const CCharacter*, bool>> m_envoy;
    std::vector<SRanked> m_ranked;
};

void CAppointments::FillOffices(IDiplomacyPoster& poster)
{
    if (m_kind == GOVERNMENT_REPUBLIC) {
        // The republic's office is the first senatorial title; its first
        // seats are the office's.
        const CTitleDatabase& titles = CTitleDatabase::GetInstance();
        const CTitle* office = nullptr;
        for (int32_t index = 0; index < titles.GetCount() && office == nullptr; ++index)
            if (const CTitle& title = titles.GetTitleByIndex(index); title.IsValid() && title.IsSenatorial())
                office = &title;
        if (office == nullptr)
            return;
        const int32_t seats =
            std::min(kOfficeSeats, GetDefines().GetCountry(kSenateSeatsDefine).GetThousandths() / 1000);
        if (seats <= 0)
            return;
        const std::vector<SRanked>& ranked =
            Rank([](const SFigures& figures) { return figures.charisma; });
        for (int32_t seat = 0; seat < seats; ++seat) {
            const std::vector<CId>& senators = m_country.GetSenators();
            CCharacter* holder = seat < static_cast<int32_t>(senators.size())
                                     ? Lookup(senators[static_cast<size_t>(seat)])
                                     : nullptr;
            CCharacter* best = nullptr;
            float bestScore = 0.0f;
            if (Counts(holder) && !IsDismissalMet(*office, m_tag, *holder)) {
                best = holder;
                bestScore = Skill(*holder, ATTRIBUTE_CHARISMA);
            }
            for (const SRanked& candidate : ranked) {
                if (!(candidate.score > bestScore))
                    break;
                CCharacter* character = candidate.character;
                if (!IsFree(*character) || !character->CanBeGrantedTitle(*office, false) || IsEnvoyKept(*character) ||
                    character->GetParty() == kExcludedParty)
                    continue;
                best = character;
                break;
            }
            if (best != nullptr && best != holder) {
                Record(*best);
                poster.PostCommand(std::make_unique<CAppointToCourtCommand>(m_tag, best, office->GetKey(), seat));
            }
        }
        return;
    }
    if (m_kind != GOVERNMENT_MONARCHY)
        return;
    // A command changes the posts only when it runs, after the run.
    const std::vector<SRanked>* ranked = nullptr;
    for (const auto& [name, holderId] : m_country.GetPostHolders()) {
        const CTitle& title = CTitleDatabase::GetInstance().GetTitle(name);
        if (!title.IsValid())
            continue;
        CCharacter* holder = Lookup(holderId);
        if (!Counts(holder))
            holder = nullptr;
        CCharacter* best = holder;
        // The heir loyalty is dear to learn: the holder's score is asked
        // once a character could take the post, a character's loyalty once
        // he would score above the best. Until then the holder's score at a
        // tenth or whole bounds the walk: who scores above both wins the
        // post whatever the holder's loyalty.
        bool scored = holder == nullptr || (!m_contested && IsDismissalMet(title, m_tag, *holder));
        float bestScore = 0.0f;
        float beaten = 0.0f;
        const float held = scored ? 0.0f : HolderCourtScore(*holder);
        if (!scored) {
            bestScore = std::min(held, held * 0.1f);
            beaten = std::max(held, held * 0.1f);
        }
        if (ranked == nullptr)
            ranked = &Rank(&CourtScore);
        for (const SRanked& candidate : *ranked) {
            if (!(candidate.score > bestScore))
                break;
            CCharacter* character = candidate.character;
            if (!IsFree(*character) || !character->CanBeGrantedTitle(title, false) || IsEnvoyKept(*character))
                continue;
            if (!scored && !(candidate.score > beaten)) {
                bestScore = held * (IsHeirLoyal(*holder) ? 1.0f : 0.1f);
                scored = true;
                if (!(candidate.score > bestScore))
                    break;
            }
            if (IsHeirLoyal(*character)) {
                best = character;
                break;
            }
        }
        if (best != nullptr && best != holder) {
            Record(*best);
            poster.PostCommand(std::make_unique<CAppointToCourtCommand>(m_tag, best, title.GetKey(), 0));
        }
    }
}

void CAppointments::FillTechnologyLeaders(IDiplomacyPoster& poster)
{
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    const std::vector<SRanked>* ranked = nullptr;
    for (int32_t index = 0; index < technologies.GetTechnologyCount(); ++index) {
        const CTechnology* technology = technologies.GetTechnologyByIndex(index);
        if (technology == nullptr)
            continue;
        CCharacter* holder = FindCharacter(m_country.GetTechLeader(*technology));
        if (!Counts(holder))
            holder = nullptr;
        if (holder != nullptr && IsDismissalMet(holder->GetJob().GetTitle(), m_tag, *holder))
            continue;
        CCharacter* best = holder;
        // As for the court posts, the holder is scored once a character
        // could take the office, and a monarchy asks a character's heir
        // loyalty only when he would score above the best; until then the
        // holder's possible scores bound the walk, as there. An empty office
        // goes to the best who may hold it, whatever his score.
        bool scored = holder == nullptr;
        float bestScore = 0.0f;
        float beaten = 0.0f;
        const float held = scored ? 0.0f : HolderTechnologyScore(*holder);
        if (!scored) {
            bestScore = m_kind == GOVERNMENT_MONARCHY ? std::min(held, held * 0.1f) : held;
            beaten = m_kind == GOVERNMENT_MONARCHY ? std::max(held, held * 0.1f) : held;
        }
        if (ranked == nullptr)
            ranked = &Rank([this](const SFigures& figures) { return TechnologyScore(figures); });
        for (const SRanked& candidate : *ranked) {
            if (holder != nullptr && !(candidate.score > bestScore))
                break;
            CCharacter* character = candidate.character;
            if (!IsFree(*character) || !CanHoldTechOffice(*character, m_tag, *technology) || IsEnvoyKept(*character))
                continue;
            if (m_kind == GOVERNMENT_REPUBLIC && character->GetParty() == kExcludedParty)
                continue;
            if (!scored && !(candidate.score > beaten)) {
                bestScore = held;
                if (m_kind == GOVERNMENT_MONARCHY && !IsHeirLoyal(*holder))
                    bestScore *= 0.1f;
                scored = true;
                if (!(candidate.score > bestScore))
                    break;
            }
            if (m_kind == GOVERNMENT_MONARCHY && !IsHeirLoyal(*character))
                continue;
            best = character;
            break;
        }
        if (best != nullptr && best != holder) {
            Record(*best);
            poster.PostCommand(std::make_unique<CAppointToOfficeCommand>(m_tag, best, technology->GetName()));
        }
    }
}

void CAppointments::FillGovernorships(IDiplomacyPoster& poster)
{
    // The capital's regions are the ruler's; no governor is sent there.
    std::vector<const CRegion*> handled;
    if (const CProvince* capital = m_country.GetCapitalProvince())
        handled = capital->GetRegions();
    const CTitle& title = CTitleDatabase::GetInstance().GetTitleByType(TITLE_GOVERNOR);
    const std::vector<SRanked>* ranked = nullptr;
    // Most provinces lie in a region handled already: the region, kept with
    // the country, is asked before the province's controller.
    for (const CCountry::SOwnedRegion& owned : m_country.GetOwnedRegions()) {
        const CRegion* region = owned.region;
        if (region == nullptr || std::find(handled.begin(), handled.end(), region) != handled.end())
            continue;
        const CProvince* province = FindProvince(owned.province);
        if (province == nullptr || !(province->GetController() == m_tag))
            continue;
        handled.push_back(region);
        CCharacter* holder = Lookup(m_country.GetGovernorId(region->GetName()));
        if (!Counts(holder))
            holder = nullptr;
        if (holder != nullptr && IsDismissalMet(title, m_tag, *holder))
            continue;
        CCharacter* best = holder;
        float bestScore = 0.0f;
        if (holder != nullptr)
            bestScore = 2.0f * Skill(*holder, ATTRIBUTE_FINESSE) + Loyalty(*holder);
        if (ranked == nullptr)
            ranked = &Rank(&GovernorScore);
        // Even an empty governorship waits for a man who scores above 0.
        for (const SRanked& candidate : *ranked) {
            if (!(candidate.score > bestScore))
                break;
            CCharacter* character = candidate.character;
            if (!IsFree(*character) || !CanAppointGovernor(*character, m_tag, region->GetName()) ||
                IsEnvoyKept(*character))
                continue;
            best = character;
            break;
        }
        if (best != nullptr && best != holder) {
            Record(*best);
            poster.PostCommand(std::make_unique<CGovernorCommand>(region->GetName(), m_tag, best));
        }
    }
}

void CAppointments::FillArmyCommands(IDiplomacyPoster& poster)
{
    std::vector<CUnit*> leaderless;
    const int32_t unitCount = m_country.GetUnits().GetCount();
    for (CUnit* unit : m_country.GetUnits()) {
        // The commander, the dearest to look up, is asked last.
        if (unit->IsInCombat() ||
            (unitCount > kSmallArmiesAllowed && static_cast<int32_t>(unit->GetEarmarked().size()) < kSmallArmy) ||
            unit->HasCommander())
            continue;
        leaderless.push_back(unit);
    }
    if (leaderless.empty())
        return;
    struct SPair
    {
        CCharacter* character;
        CUnit* unit;
        float score;
    };
    std::vector<SPair> pairs;
    for (CCharacter* character : m_characters) {
        const CUnit* commanded = GetCommandedUnit(*character);
        if ((commanded != nullptr && commanded->IsInCombat()) || !IsFree(*character) || IsEnvoyKept(*character))
            continue;
        const float martial = Skill(*character, ATTRIBUTE_MARTIAL);
        const float distraction = (Skill(*character, ATTRIBUTE_CHARISMA) / 10.0f + IntrigueMissions(*character)) / 3.0f;
        for (CUnit* unit : leaderless) {
            if (!CanCommandUnit(*character, m_tag, unit->IsNavy()))
                continue;
            const float score = martial * Thousandths(unit->GetTotalStrength()) * (1.0f - distraction);
            if (score > 0.0f)
                pairs.push_back({character, unit, score});
        }
    }
    // Equal scores keep the order they were found in, so every run agrees.
    std::stable_sort(pairs.begin(), pairs.end(), [](const SPair& a, const SPair& b) { return a.score > b.score; });
    int32_t assigned = 0;
    std::vector<const CCharacter*> leaders;
    std::vector<const CUnit*> led;
    for (const SPair& pair : pairs) {
        if (static_cast<int32_t>(led.size()) == static_cast<int32_t>(leaderless.size()))
            break;
        if (std::find(leaders.begin(), leaders.end(), pair.character) != leaders.end() ||
            std::find(led.begin(), led.end(), pair.unit) != led.end())
            continue;
        const bool envoy = IsEnvoy(*pair.character);
        if (envoy && assigned >= kEnvoyLeadersAllowed && Envoys() <= kEnvoysToSpareForLeaders)
            continue;
        poster.PostCommand(std::make_unique<CAssignLeaderCommand>(*pair.unit, pair.character));
        ++assigned;
        if (envoy)
            --Envoys();
        m_appointed.push_back(pair.character);
        leaders.push_back(pair.character);
        led.push_back(pair.unit);
    }
}
} // namespace

namespace
{
void FillPosts(CAppointments& run, IDiplomacyPoster& poster)
{
    if (!run.HasFreeCharacters())
        return;
    run.FillOffices(poster);
    run.FillTechnologyLeaders(poster);
    run.FillGovernorships(poster);
    run.FillArmyCommands(poster);
}

int64_t Today()
{
    return GetToday().GetHours() / CDate::kHoursPerDay;
}
} // namespace

void CAIKing::NoteEngaged(const CCharacter& character)
{
    if (m_engagementDay != Today()) {
        m_engagementDay = Today();
        m_engagedThatDay.clear();
    }
    m_engagedThatDay.push_back(character.GetId());
}

bool CAIKing::IsEngagedToday(const CCharacter& character) const
{
    return m_engagementDay == Today() &&
           std::find(m_engagedThatDay.begin(), m_engagedThatDay.end(), character.GetId()) != m_engagedThatDay.end();
}

void CAIKing::AppointOfficials(int32_t envoysAvailable)
{
    CCountry* country = GetCountry();
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    if (country == nullptr || poster == nullptr)
        return;
    CAppointments run(*country, GetCountryTag(), envoysAvailable, m_freeCharacters);
    FillPosts(run, *poster);
    for (const CCharacter* appointee : run.GetAppointed())
        NoteEngaged(*appointee);
}

void CAIKing::AppointOfficials()
{
    CCountry* country = GetCountry();
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    if (country == nullptr || poster == nullptr)
        return;
    CAppointments run(*country, GetCountryTag(), m_diplomacy, m_freeCharacters);
    FillPosts(run, *poster);
    for (const CCharacter* appointee : run.GetAppointed())
        NoteEngaged(*appointee);
}

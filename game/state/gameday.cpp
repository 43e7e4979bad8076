// The religions' shares of the world, the entry into a new game, and the
// day's steps that hand over to the rebels, the pirates and the computer
// players.
#include "game/state/gamestate.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/session/session.h"
#include "engine/script/keywordids.h"
#include "game/ai/countryai.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/character/court.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/modifier.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/history/provincehistory.h"
#include "game/map/map.h"
#include "game/map/pathfinder.h"
#include "game/map/province.h"
#include "game/state/gameidler.h"
#include "game/state/heldconvictions.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
// A province's weight: its base, and the most it may count.
constexpr int64_t kProvinceWeightBase = 100;
constexpr int64_t kProvinceWeightCap = 2000;
// Every religion starts from the weight of one province.
constexpr int64_t kReligionWeightStart = 1000;
// The country define of the omen chance per share of the world.
constexpr int32_t kOmenChanceDefine = 27;
} // namespace

void CGameState::EnterNewGame()
{
    PrepareMapSearches();
    UpdateReligionShares(false);
    ProcessMonth();
    // The screen is entered: the statistics take their first points.
    SetInGame(true);
}

int32_t CGameState::StartWinterSteps(int32_t severity, int32_t month)
{
    const bool deepWinter = month == 0 || month == 1 || month == 11;
    switch (severity) {
    case 1:
        return month == 0 ? 1 : 0;
    case 2:
        return (deepWinter ? 1 : 0) + (month == 0 ? 1 : 0);
    case 3:
        if (month >= 3 && month <= 9)
            return 0;
        return 1 + (deepWinter ? 1 : 0) + (month == 0 ? 1 : 0);
    default:
        return 0;
    }
}

void CGameState::EnterGame()
{
    const bool newGame = !m_loadedGame;
    // The load added up the saved game's convictions already: the
    // recalculations below must not add them again.
    std::optional<CHeldConvictions> convictions;
    if (!newGame)
        convictions.emplace();
    if (newGame) {
        const int32_t month = m_date.GetMonth();
        for (CProvince* province : m_provinces)
            if (province != nullptr)
                for (int32_t step = StartWinterSteps(province->GetWinterSeverity(), month); step > 0; --step)
                    province->AdvanceWinter();
    }
    SetUpCountriesForPlay();
    SetUpProvincesForPlay();
    // Every country refreshed; the computer players plan from the world as
    // the game starts, where no plan was made yet (a save holds one).
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        country.Refresh();
        if (!IsCountryAsSaved(country))
            country.RecalculateModifier();
        const CAIStrategy& strategy = country.GetAIStrategy();
        if (country.Exists() && country.GetTag().IsNormalCountry() && !strategy.IsInitialized() &&
            !strategy.IsStatic())
            country.GetAIStrategy().Recalculate();
    }
    convictions.reset();
    if (newGame) {
        EnterNewGame();
    } else {
        PrepareMapSearches();
        SetInGame(true);
    }
}

bool CGameState::IsCountryAsSaved(const CCountry& country) const
{
    return m_loadedGame && country.HasReadTriggeredModifiers();
}

void CGameState::PrepareMapSearches()
{
    if (const CMap* map = GetMap())
        CPathFinder::PrepareSeaSearches(*map);
}

void CGameState::SetUpCountriesForPlay()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        const CCountryTag& tag = country.GetTag();
        if (tag.IsNormalCountry()) {
            country.UpdateCores(true);
            country.ValidateCapital();
            // A country loaded as it was saved holds its triggered
            // modifiers in force and its sums, which only the month's check
            // changes; one of a save written before they were kept is
            // checked and summed anew.
            const bool asSaved = IsCountryAsSaved(country);
            if (country.Exists() && !asSaved)
                country.UpdateTriggeredModifiers();
            if (!asSaved) {
                country.RecalculateModifier();
                country.RecalculateMaxManpower();
            }
            // The share of its home ports under blockade, which a save does
            // not hold: a loaded game's triggers read it before its first
            // month.
            country.UpdateBlockadeShare();
            country.UpdateWarStatus();
            // Units that stand where their country may not are to leave.
            country.GetUnits().ExpelUnits();
        }
        const CCharacter* ruler = country.GetMonarch().Get<CCharacter>();
        if (country.Exists() && (ruler == nullptr || !ruler->IsValid()))
            country.SetMonarch(CreateRandomCharacter(tag, false));
        // The court's posts, one per courtier title; a save holds only who
        // holds which title, so a loaded game's posts find their holders.
        CCourt::InitTitles(country);
        if (m_loadedGame)
            CCourt::RebuildPostHolders(country);
        // A republic's parties lead from the first day: a new game chose its
        // leaders as it started and a loaded one holds the saved ones; a
        // party whose leader is missing or gone chooses one now.
        if (index > 0)
            CCourt::ValidatePartyLeaders(country);
    }
}

void CGameState::SetUpProvincesForPlay()
{
    const bool newGame = !m_loadedGame;
    for (CProvince* province : m_provinces) {
        if (province == nullptr || !newGame)
            continue;
        // A new game's forts stand fully manned.
        province->FillGarrison();
        // Rebels who hold a province at the start hold it from today: their
        // entry of the history (and the block that holds it) is dated so.
        if (province->GetController().IsRebel())
            DateControllerEntryToday(*province);
    }
}

void CGameState::DateControllerEntryToday(CProvince& province)
{
    for (const CHistoryEntry::Pointer& block : province.GetHistory().GetChildren()) {
        const auto found = std::find_if(
            block->GetChildren().begin(), block->GetChildren().end(), [&province](const CHistoryEntry::Pointer& entry) {
                const auto* controller = dynamic_cast<const CProvinceHistoryOwner*>(entry.get());
                return controller != nullptr && controller->GetToken() == KEYWORD_CONTROLLER &&
                       controller->GetTag() == province.GetController();
            });
        if (found != block->GetChildren().end()) {
            (*found)->SetDateRecursive(m_date);
            block->SetDateRecursive(m_date);
            return;
        }
    }
}

void CGameState::UpdateReligionShares()
{
    UpdateReligionShares(m_inGame);
}

void CGameState::RunReligionShares()
{
    UpdateReligionShares();
}

void CGameState::UpdateReligionShares(bool step)
{
    const CReligionDatabase& religions = GetReligionDatabase();
    const auto count = static_cast<size_t>(std::max(religions.GetReligionCount(), 0));
    if (count == 0)
        return;
    std::vector<int64_t> weights(count, kReligionWeightStart);
    std::vector<int64_t> provinces(count, 0);
    const int32_t globalPrestige = FindModifierKindIndex(KEYWORD_GLOBAL_RELIGIOUS_PRESTIGE);
    const int32_t localPrestige = FindModifierKindIndex(KEYWORD_LOCAL_RELIGIOUS_PRESTIGE);
    for (const CProvince* province : m_provinces) {
        const CCountryTag& owner = province->GetOwner();
        const CCountry* country = owner.IsValid() ? owner.GetCountry() : nullptr;
        if (country == nullptr)
            continue;
        const auto religion = static_cast<size_t>(province->GetReligion().GetIndex());
        if (religion >= count)
            continue;
        const int64_t weight = int64_t{country->GetModifier().GetValue(globalPrestige).GetThousandths()} +
                               province->GetModifiers().GetValue(localPrestige).GetThousandths() +
                               kProvinceWeightBase;
        weights[religion] += std::min(weight, kProvinceWeightCap);
        provinces[religion] += 1000;
    }
    int64_t total = 0;
    for (size_t r = 0; r < count; ++r) {
        weights[r] = weights[r] * 1000 / std::max<int64_t>(provinces[r], 1000);
        total += weights[r];
    }
    if (total <= 0) {
        // Prestige so negative that it outweighs every base: no share can
        // be told, and the world keeps the shares it had.
        TARN_LOG(LOG_GAME) << "The religions' weights add up to " << total << "; their shares stay" << std::endl;
        return;
    }

    for (size_t r = 0; r < count; ++r) {
        CReligion& religion = religions.GetReligionByIndex(static_cast<int32_t>(r));
        const int64_t target = weights[r] * 1000 / total;
        int64_t share = religion.GetShare().GetThousandths();
        if (!step)
            share = target;
        else if (share < target)
            ++share;
        else if (share > target)
            --share;
        religion.SetShare(CFixedPoint::FromThousandths(static_cast<int32_t>(share)));
    }
    UpdateOmenChances();
}

void CGameState::UpdateOmenChances()
{
    const CReligionDatabase& religions = GetReligionDatabase();
    const int64_t omenPerShare = GetDefines().GetCountry(kOmenChanceDefine).GetThousandths();
    const int32_t omenChance = FindModifierKindIndex(KEYWORD_OMEN_CHANCE);
    for (int32_t r = 0; r < religions.GetReligionCount(); ++r) {
        CReligion& religion = religions.GetReligionByIndex(r);
        CModifier& modifier = religion.GetCountryModifier();
        if (omenChance >= 0 && omenChance < modifier.GetValueCount())
            modifier.SetValue(omenChance, ClampedFixedFromThousandths(int64_t{religion.GetShare().GetThousandths()} *
                                                                      omenPerShare / 1000));
    }
}

// Neither the pirates nor the rebels act in a tutorial.
void CGameState::RunPirates()
{
    if (!m_tutorial)
        UpdatePirates();
}

void CGameState::RunRebelMoves()
{
    if (!m_tutorial)
        MoveRebelArmies();
}

void CGameState::QueueCountryAIs()
{
    // A tutorial plays without computer players: the computer's countries
    // accept what they are offered at once.
    if (m_tutorial) {
        AcceptTutorialProposals();
        return;
    }
    {
        const CSyncSection section;
        for (const std::unique_ptr<CCountryAI>& ai : m_countryAIs) {
            const CCountry* country = ai->GetTag().GetCountry();
            // The barbarians work even while they own nothing.
            if ((country != nullptr && country->Exists()) || ai->GetTag().GetLetters() == "BAR")
                QueueAIJob(ai.get());
        }
    }
    // A replay runs the day's jobs here, whatever the frames' timing.
    if (m_aiReplay)
        RunAllAIJobs();
}

void CGameState::AcceptTutorialProposals()
{
    IDiplomacyPoster* poster = GetDiplomacyPoster();
    // Only the machine that answers for the computer posts the answers; the
    // inboxes are emptied on every machine.
    const bool answers = poster != nullptr && poster->ChoosesForComputers();
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index) {
        CCountry& country = *countries.GetCountry(index);
        if (!IsAIControlled(country.GetTag()))
            continue;
        if (answers)
            for (const std::unique_ptr<CDiplomaticAction>& action : country.GetProposalInbox())
                if (action->NeedsAnswer() && action->IsRequest()) {
                    action->SetType(ACTION_ACCEPTED);
                    poster->PostCommand(action->CreateCommand());
                }
        country.ClearProposalInbox();
    }
}

void CGameState::RunAllAIJobs()
{
    m_aiRunning = true;
    while (GetAIJobCount() > 0) {
        CCountryAI* job = TakeAIJob();
        if (job != nullptr)
            job->DailyUpdate();
    }
    m_aiRunning = false;
}

void CGameState::UpdateCountryAIs()
{
    const CSyncSection section;
    m_aiRunning = true;
    if (!m_tutorial && HoldsAIAuthority())
        for (const std::unique_ptr<CCountryAI>& ai : m_countryAIs) {
            const CCountry* country = ai->GetTag().GetCountry();
            if (country != nullptr && country->Exists())
                ai->Update();
        }
    m_aiRunning = false;
}

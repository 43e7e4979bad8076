// The diplomacy of a country's computer player: the King's standing child
// that chooses its envoys, scores every diplomatic action it could send to
// every other country, and sends the best one when it scores above 50; before
// that it may declare one war on a country the King holds as a war target,
// and when a country joins a war it calls its allies to arms.
//
// Everything it decides leaves it as the diplomatic-action commands a player
// sends, through the installed poster; it writes nothing into the world
// itself. Its chance draws come from the computer players' own generator
// (airandom.h).
//
// Thread use: the main thread only, inside the day's processing.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "game/ai/aiagent.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAIKing;
class CAITradeRoutePlan;
class CCharacter;
class CDiplomaticAction;
class CProvince;
class CTradeGoods;

// The base of the war desire by the strength ratio of the two sides: 120
// above 6 down to -5 above 0.5; at 0.5 or less -10 for a neighbour at war,
// 0 against a human player over his badboy limit, else -1 (never).
float WarDesireForRatio(float ratio, bool neighbourAtWar, bool humanOverLimit);

class CAIDiplomacyAgent final : public CAISubAgent
{
public:
    explicit CAIDiplomacyAgent(CAIAgent& king);
    ~CAIDiplomacyAgent() override;

    std::string GetName() const override { return "Diplomacy"; }

    // Subscribes to the war and diplomacy events and arms the first wake-up
    // 1 to 3 ticks later.
    void Start() override;
    void Stop() override;
    // The wake-up.
    void Update() override;
    // A country joined a side of a war: the call to arms.
    void OnWarJoined(CCountry& first, CCountry& second) override;

    // Keeps the action when it scores above the best of this wake-up (the
    // earlier one stays on a tie); the other of the two is destroyed.
    void AddCandidate(std::unique_ptr<CDiplomaticAction> action, float score);
    // The country becomes the candidate when the weight is above 50 and
    // more than 40 above the candidate's; answers the weight.
    float SetWarTargetCandidate(const CCountryTag& country, float weight);
    // Picks the diplomat, the intriguer and the herald among the free men
    // of the court that may go as envoys, leaving out those listed.
    void ChooseCharacters(const CList<CCharacter*>* excluded = nullptr);
    // How many of the country's men hold no post and may go as envoys.
    int32_t CountAvailableEnvoys() const;
    // The other countries that own one of our cores.
    void CollectCoreHolders();
    // Fills the list (emptied by the caller) with the countries on our
    // armies' ways that give us no military access.
    void CollectAccessNeeds(CList<CCountryTag>& list);
    // The countries we can reach neither by land nor by sea; once a year.
    void RebuildDistantCountries();
    // The nearest pair of their province and ours; 0 and 0 for none.
    void FindClosestProvinces(const CCountryTag& country, int32_t& theirs, int32_t& ours) const;

    // ---- In peace ----
    void EvaluatePeacetimeActions();
    int32_t GetFriendliness(const CCountryTag& country) const;
    // What a proposal to a human player is worth less while he was sent an
    // envoy lately; 0 for a computer's country.
    float HumanContactPenalty(const CCountryTag& country) const;
    // A proposal of the kinds that wait for one at a time (alliance,
    // vassalage, tribute) still waits for a human player's answer.
    bool HasPendingProposal() const;

    // Deals with the barbarian hordes in our land or holding it: a demand
    // to surrender, a payoff, an offer of land to settle.
    void EvaluateHordes();
    // Frees the prisoners whose home country we like well.
    void EvaluateReleases();
    // Buys back our men the other country holds.
    void EvaluateRansoms(const CCountryTag& country);
    // The plots against a province of the other country and its court.
    void EvaluateIntrigues(const CCountryTag& country, CProvince& province, float warDesire);
    // A route from the other country's province to one of ours that wants
    // its goods, scored above `best`: the pair and the new best are kept.
    // The caller asks it only of a country of a friendliness of 40 or more.
    void SearchTradeRoute(const CCountryTag& country, CProvince& province, int32_t& best, CProvince*& from,
                          CProvince*& to);
    // The same, but the draws it passes over without reading them are added
    // to `skipped` for the caller to pass over later, with those of other
    // searches, before its next draw; the draws it reads come after
    // `skipped` and it leaves `skipped` at what is left to pass over.
    void SearchTradeRoute(CProvince& province, int32_t& best, CProvince*& from, CProvince*& to, uint64_t& skipped);
    // The same search of each of the other country's owned provinces whose
    // goods some province of ours could take in, in the list's order. A
    // province that can keep no candidate only adds its draws to `skipped`,
    // counted from the facts gathered for every searcher (CAITradeFacts).
    void SearchTradeRoutes(const CCountry& other, int32_t& best, CProvince*& from, CProvince*& to,
                           uint64_t& skipped);
    // Proposes the route when it may be sent and is accepted at 40 or more.
    void ProposeTradeRoute(const CCountryTag& country, CProvince& from, CProvince& to);

    // ---- War ----
    // -1 never, 0 not now, else the strength of the wish (a random part in
    // it).
    float GetWarDesire(const CCountryTag& country);
    // Declares war on the first of the King's war targets that is ready;
    // true when a declaration was posted.
    bool TryDeclareWar();
    // Makes the action's envoy the fittest free man not listed.
    void ChooseEnvoy(CDiplomaticAction& action, const CList<CCharacter*>* excluded, bool lowSkill) const;

    // ---- At war ----
    void EvaluateWartimeActions();
    void ConsiderPeace(const CCountryTag& enemy);
    void DemandPeace(const CCountryTag& enemy);
    void OfferWhitePeace(const CCountryTag& enemy);
    void OfferConcessions(const CCountryTag& enemy);
    float GetProvinceWorth(const CProvince& province) const;
    // The share of the country's own provinces another holds, in per cent.
    int32_t GetOccupiedPercent(const CCountryTag& country) const;

    // ---- Read by the proposals and by tests ----
    const CDiplomaticAction* GetBestAction() const { return m_bestAction.get(); }
    float GetBestScore() const { return m_bestScore; }
    const CCountryTag& GetWarTargetCandidate() const { return m_warTarget; }
    float GetWarTargetWeight() const { return m_warTargetWeight; }
    const CList<CCountryTag>& GetCoreHolders() const { return m_coreHolders; }
    const CList<CCountryTag>& GetAccessNeeded() const { return m_accessNeeded; }
    // The country is one of the distant countries.
    bool IsDistant(const CCountryTag& country) const;
    int32_t GetUpdateCount() const { return m_updateCount; }
    int32_t GetEvaluatedYear() const { return m_evaluatedYear; }
    CCharacter& GetDiplomat() const { return *m_diplomat; }
    CCharacter& GetIntriguer() const { return *m_intriguer; }
    CCharacter& GetHerald() const { return *m_herald; }

private:
    CAIKing* King() const;
    // Posts the action's command through the installed poster; its envoy
    // is engaged for the rest of the day (CAIKing::IsEngagedToday).
    void Post(CDiplomaticAction& action);
    // The per-country steps of the peace-time evaluation; the last flag is
    // IsUnfitForWar(), found once for all countries.
    void EvaluatePeacetimeCountry(const CCountryTag& other, bool pending, bool unfitForWar);
    // Some province of ours could take the goods in, by the table the
    // peace-time walk fills from the King's trade route plan.
    bool IsWantedGoods(const CTradeGoods& goods) const;
    // Our own country may not go to war now: in a civil war, war-weary,
    // more than a tenth of it occupied or besieged, consolidating, or at a
    // revolt risk above 5.
    bool IsUnfitForWar() const;
    float GetWarDesire(const CCountryTag& other, bool unfitForWar);
    // The last per-country step: the war desire becomes the candidate.
    void ConsiderWarTarget(const CCountryTag& other, float desire);

    std::unique_ptr<CDiplomaticAction> m_bestAction;
    float m_bestScore = 0.0f;
    CCountryTag m_warTarget;
    float m_warTargetWeight = 0.0f;
    CList<CCountryTag> m_coreHolders;
    int32_t m_updateCount = 0;
    CList<CCountryTag> m_accessNeeded;
    // The countries the war-time pass weighs, by index; kept for its storage.
    std::vector<int32_t> m_wartimeCandidates;
    // By the country's index: 1 for a distant country.
    std::vector<uint8_t> m_distantByIndex;
    std::vector<uint8_t> m_wantedGoods;
    // Facts of our own country, each found once over the peace-time walk
    // (which changes none of our units or provinces); inactive outside it.
    struct SWalkFacts
    {
        bool active = false;
        bool forcesKnown = false;
        int32_t regiments = 0;
        float power = 0.0f;
        // Whether we have a port: -1 until asked, then 1 or 0.
        int32_t hasPort = -1;
        // The king's trade route plan, which stays over the walk.
        const CAITradeRoutePlan* routes = nullptr;
        // Whether m_besideOwners is of this walk's plan.
        bool besideOwnersKnown = false;
    };
    SWalkFacts m_walk;
    // The candidates of the trade route plan that take in one goods, as the
    // route search walks them: those that draw (held by us, unbesieged, of
    // other goods), in the plan's order, with what the search asks of each.
    // Over the peace-time walk each goods' list is made once, when first
    // searched; outside it each search makes its own.
    struct STradeEntry
    {
        CProvince* province = nullptr;
        const CTradeGoods* goods = nullptr;
        bool reachesOut = false;
    };
    struct STradeEntries
    {
        bool made = false;
        std::vector<STradeEntry> entries;
        // The positions of the entries that reach out, in order.
        std::vector<uint32_t> reaching;
        // Province id and position, by id.
        std::vector<std::pair<int32_t, uint32_t>> byProvince;
        // The goods' index and position, by both.
        std::vector<std::pair<int32_t, uint32_t>> byGoods;
        // By the goods' index: where its run in byGoods begins and ends
        // (empty past the end, or for goods with no entry).
        std::vector<std::pair<uint32_t, uint32_t>> goodsRuns;
    };
    const STradeEntries& TradeEntriesOf(const CAITradeRoutePlan& routes, const CTradeGoods& goods);
    // The draws of the route search of the other's provinces where each
    // passes over every entry it may take, counted from their summary;
    // false where a province may keep an entry (it borders one of the
    // entries' provinces, or reaches out to one that does too) or the
    // summary cannot tell, and the search must walk them.
    bool CountPassedDraws(const CCountry& other, const CAITradeRoutePlan& routes, int64_t ownerSlots,
                          uint64_t& draws);
    // By the countries' index: 1 for the owner of a province that may border
    // a province of the plan's entries.
    std::vector<uint8_t> m_besideOwners;
    // The plan the route searches read: the walk's, else the King's.
    const CAITradeRoutePlan* SearchedPlan();
    // By the goods' index; m_searchEntries for a search outside the walk.
    std::vector<STradeEntries> m_tradeEntries;
    STradeEntries m_searchEntries;
    int32_t m_evaluatedYear = 0;
    CCharacter* m_diplomat;
    CCharacter* m_intriguer;
    CCharacter* m_herald;
};

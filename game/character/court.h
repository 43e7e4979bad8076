// The court: the rules by which countries keep their characters (heirs and
// rulers, court upkeep and posts, clan chiefs and party leaders, marriages,
// the court-action tests and intrigue chances, the senate's vote, civil-war
// followers), and what the characters ask of their countries. It joins the
// countries, which lie below the characters, to the characters: it is the
// countries' court rules (game/country/courtrules.h) and the characters'
// world (characterworld.h) at once. The game makes one and installs it for
// as long as a game runs.
//
// Random draws come from the synchronised generator, each with its trace
// number, in the order the rules fix; every machine makes the same draws.
//
// Thread use: the main thread only.
#pragma once

#include "game/character/characterworld.h"
#include "game/character/objective.h"
#include "game/country/courtrules.h"

class CCourt final : public CCourtRules, public CCharacterWorld, public CObjectiveWorld
{
public:
    // Installs itself as both; uninstalls itself when destroyed.
    CCourt();
    ~CCourt() override;

    CCourt(const CCourt&) = delete;
    CCourt& operator=(const CCourt&) = delete;

    // --- The countries' court rules ---
    // Appends a valid character who has not died, unless he is listed.
    void AddCharacter(CCountry& country, CCharacter& character) override;
    // Valid, not dead, not a prisoner and acting for the country; in a
    // republic also a man of age who may take the ruler title and whose term
    // since he last took office has run out, unless the term is ignored.
    bool IsRulerCandidate(const CCountry& country, CCharacter& character, bool ignoreTerm) override;
    bool CanBribe(const CCountry& country, CCharacter& character) override;
    // The court of a country without provinces scatters: each man of age
    // goes abroad by a draw against his prominence or dies; then children
    // with a living father and married women go abroad and the rest die.
    void DissolveCourt(CCountry& country) override;
    CFixedPoint GetIntrigueChance(CCharacter& target, CCharacter& intriguer) override;
    CFixedPoint GetAssassinationChance(CCharacter& target, CCharacter& actor) override;
    // Posts for the courtier titles, at least eight at court, and enough
    // unmarried men and women of age for the country's posts; a republic's
    // list of former rulers is filled up with old men when asked for.
    void UpdateCourt(CCountry& country, bool fillRepublicList) override;
    void FillVacantPosts(CCountry& country) override;
    void RebuildPostHolders(CCountry& country) override;
    void UpdateClanChiefs(CCountry& country) override;
    void ValidatePartyLeaders(CCountry& country) override;
    // Ranks the candidates by heir score; when the best scores below 1.000,
    // ranks again with the term of office set aside.
    void RecalculateHeirs(CCountry& country) override;
    bool CanImprison(const CCountry& country, CCharacter* character) override;
    bool CanSmear(const CCountry& country, CCharacter* character) override;
    bool CanAssassinate(const CCountry& country, CCharacter* character) override;
    // A monarchy waiting for a civil war, at peace within and holding more
    // than one province, is contested when at least one governor or office
    // holder prefers another living heir than the primary one and those
    // number at least the others less one.
    bool IsSuccessionContested(const CCountry& country) override;
    // Makes him the ruler with his title, tells the player, and while a game
    // runs halves tyranny, resets the court's loyalty to him (not in a
    // republic), changes a republic's ruling party and ranks the heirs.
    void SetMonarch(CCountry& country, CCharacter& ruler) override;
    // The primary heir, or in a republic a draw among the leading heirs; a
    // new character while a game runs and nobody is left.
    void ChooseNewRuler(CCountry& country) override;
    void RemoveCharacter(CCountry& country, CCharacter& character, bool full) override;
    void OnCharacterDeath(CCountry& country, CCharacter& character) override;
    // The unmarried of the court, ranked by prominence, each seeker marrying
    // the best partner of the ranking.
    void ArrangeMarriages(CCountry& country) override;
    void GatherCivilWarFollowers(CCountry& country, CCharacter* leaderA, CCharacter* leaderB,
                                 std::vector<CCharacter*>& followers, bool includeGovernors) override;
    int32_t GetSenateApproval(CCountry& country, const std::array<int32_t, 5>& opinions, std::string& text) override;
    void ClearCourtOffices(CCountry& country) override;
    void AddCourtPoliticalShifts(CCountry& country, std::array<int32_t, 5>& shifts,
                                 std::array<std::string, 5>& reasons) override;
    // The annexed court (courtannexation.cpp).
    void AnnexCourt(CCountry& annexer, CCountry& annexed) override;
    void AddCourtModifiers(const CCountry& country, CModifier& sum) override;
    void RecalculateCourtModifiers(CCountry& country) override;
    // The game start's look at the court: titles, then new objectives.
    void StartCourt(CCountry& country) override;

    // --- The court's steps of the game's processing ---
    // Entering the game: every country with land fills its court and its
    // posts, finds its post holders and ranks its heirs.
    void EnterGame();
    // One day of every country of the database, in index order: marriages
    // on the country's day of the month, a new ruler where the throne is
    // empty, the party leaders checked, the court of a country without land
    // dissolved; on the first day of a month also the members' ages, the
    // court upkeep and the heirs.
    void ProcessDay(bool newMonth);
    void DailyUpdate(CCountry& country);
    // The members' ages (UpdateAges), then the court upkeep and the heirs.
    void MonthlyUpdate(CCountry& country);
    // The ages of the members of an existing normal country's court. The
    // game's month runs only this after the country's own month, which
    // already keeps up the court and ranks the heirs.
    void UpdateAges(CCountry& country);
    // Every member of the court, in court order, with one scope for the
    // day: a member who is no character any more leaves the list, one whose
    // day of death has come dies, the others live their day and may be
    // released or recalled (see EndMemberDay).
    void UpdateCharacters(CCountry& country) override;

    // --- What the characters ask of their countries ---
    CDate GetToday() const override;
    const CCountry* FindCountry(const CCountryTag& tag) const override;
    int32_t GetGovernmentType(const CCountryTag& tag) const override;
    CCharacter* GetRuler(const CCountryTag& tag) const override;
    std::vector<CCharacter*> GetHeirs(const CCountryTag& tag) const override;
    CFixedPoint GetTyranny(const CCountryTag& tag) const override;
    std::string GetRulerTitle(const CCountryTag& tag) const override;
    std::string GetPrimaryCultureName(const CCountryTag& tag) const override;
    CId GetPartyLeader(const CCountryTag& tag, int32_t party) const override;
    std::vector<CCountryTag> GetRegionProvinceOwners(const std::string& region) const override;
    std::vector<CCharacter*> GetCourt(const CCountryTag& tag) const override;
    bool IsTitleAllowed(const CTitle& title, CScope& scope) const override;
    void SetCourtPositionHolder(const CCountryTag& tag, const CTitle& title, CCharacter* holder) override;
    void AddSenator(const CCountryTag& tag, const CId& id) override;
    void RemoveSenator(const CCountryTag& tag, const CId& id) override;
    void AddCharacter(const CCountryTag& tag, CCharacter& character) override;
    void DetachCharacter(const CCountryTag& tag, const CCharacter& character, bool full) override;
    // A technology's leader becomes nobody; governors are not yet
    // appointed or removed here.
    void FreePost(const CJob& job) override;
    void ChangeRulingParty(const CCountryTag& tag, int32_t party) override;

    // --- The choice of objectives (courtobjectives.cpp) ---
    CObjectiveWorld* GetObjectiveWorld() override { return this; }
    // The type's "allow" conditions; its weight is the factor of its
    // "chance" block.
    bool IsAllowed(const CObjectiveType& type, CScope& scope) override;
    CFixedPoint GetWeight(const CObjectiveType& type, CScope& scope) override;
    std::vector<CProvince*> GetGovernorshipProvinces(const CCountryTag& country) override;
    std::vector<CCountryTag> GetNeighbours(const CCountryTag& country) override;

    // --- The month's plots by office holders (courtplots.cpp) ---
    // The members who can plot and hold a governorship or a command, in
    // court order, with their plot chances, the region a governor governs
    // and whether a commander's unit still exists.
    std::vector<SOfficePlotter> GetOfficePlotters(const CCountry& country) override;

    // --- What the country's day asks of the court (courtday.cpp) ---
    // After a member's day: a prisoner whose home country owns no province
    // (and is neither the barbarians nor this country) goes free into this
    // country; one held by this country goes free unless it may hold him
    // (CanImprison). A free envoy whose mission ended before today is
    // recalled.
    void EndMemberDay(CCountry& country, CCharacter& member);
    // The former ruler's last term ends today.
    void EndRule(const CId& ruler) override;
    void DismissRulerTitle(const CCountryTag& country, const CId& formerRuler) override;
    void JoinCountry(CCharacter& character, const CCountryTag& tag) override;
    void CreateRandomCharacters(const CCountryTag& tag, const CCulture& culture, const CReligion& religion,
                                int32_t count) override;
    // --- What the civil wars ask of the characters (courtcivilwar.cpp) ---
    CCharacter* FindCharacterById(const CId& id) override;
    const CCharacterView& GetCharacterView(const CCharacter& character) override;
    CCharacter* GetPreferredHeirOf(const CCharacter& character) override;
    CFixedPoint GetProminenceOf(const CCharacter& character) override;
    CFixedPoint GetEffectiveLoyaltyOf(const CCharacter& character) override;
    std::string GetDisplayNameOf(const CCharacter& character) override;
    bool IsOfAge(const CCharacter& character) override;
    bool MayPlot(const CCharacter& character) override;
    CCharacter* GetSpouseOf(const CCharacter& character) override;
    void AddLoyaltyTo(CCharacter& character, CFixedPoint amount) override;
    void AddTitleTo(CCharacter& character, const std::string& title) override;
    void MoveToCountry(CCharacter& character, const CCountryTag& tag, bool takeCommand, bool mayRule,
                       bool arrivesFree) override;
    void PurgeDefeatedCourt(CCountry& winner, CCountry& loser) override;
    // The revolt of a character the country tried to imprison, as the court
    // installs it (SetCharacterRevoltHandler): a governor of a region
    // declares it independent, anyone else starts a civil war.
    static void StartRevolt(CCountry& country, CCharacter& rebel, const std::string& region);
};

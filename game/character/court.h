// The court: the rules by which countries keep their characters (heirs and
// rulers, court upkeep and posts, clan chiefs and party leaders, marriages,
// the court-action tests and intrigue chances, the senate's vote, civil-war
// followers). The rules keep no state of their own: they read and change the
// countries' court lists and the characters. The country's operations of the
// same names (game/country/countrycourt.cpp) call them.
//
// Random draws come from the synchronised generator, each with its trace
// number, in the order the rules fix; every machine makes the same draws.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/id.h"
#include "game/character/objective.h"
#include "game/country/countrytag.h"
#include "game/country/shiftreasons.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CCharacter;
class CCountry;
class CCulture;
class CJob;
class CModifier;
class CReligion;

// A court member who may rise against the ruler: he can plot and governs a
// region or commands a unit. His plot chance is in thousandths; a governor
// names the region he governs; a commander's unit may no longer exist.
struct SOfficePlotter
{
    CCharacter* character = nullptr;
    int32_t chance = 0;
    bool governor = false;
    std::string region;
    bool unitExists = false;
};

class CCourt final
{
public:
    // While a court object lives, a character the country tried to imprison
    // may revolt (SetCharacterRevoltHandler); the game makes one for as long
    // as a game runs.
    CCourt();
    ~CCourt();

    CCourt(const CCourt&) = delete;
    CCourt& operator=(const CCourt&) = delete;

    // --- The countries' court rules ---
    // Appends a valid character who has not died, unless he is listed.
    static void AddCharacter(CCountry& country, CCharacter& character);
    // Valid, not dead, not a prisoner and acting for the country; in a
    // republic also a man of age who may take the ruler title and whose term
    // since he last took office has run out, unless the term is ignored.
    static bool IsRulerCandidate(const CCountry& country, CCharacter& character, bool ignoreTerm);
    static bool CanBribe(const CCountry& country, CCharacter& character);
    // The court of a country without provinces scatters: each man of age
    // goes abroad by a draw against his prominence or dies; then children
    // with a living father and married women go abroad and the rest die.
    static void DissolveCourt(CCountry& country);
    static CFixedPoint GetIntrigueChance(CCharacter& target, CCharacter& intriguer);
    static CFixedPoint GetAssassinationChance(CCharacter& target, CCharacter& actor);
    // Posts for the courtier titles, at least eight at court, and enough
    // unmarried men and women of age for the country's posts; a republic's
    // list of former rulers is filled up with old men when asked for.
    static void UpdateCourt(CCountry& country, bool fillRepublicList);
    // The country's court posts, one per courtier title of the title
    // database, made anew (keeping the holders of the posts that remain)
    // when their number differs from the number of courtier titles.
    static void InitTitles(CCountry& country);
    static void FillVacantPosts(CCountry& country);
    static void RebuildPostHolders(CCountry& country);
    static void UpdateClanChiefs(CCountry& country);
    static void ValidatePartyLeaders(CCountry& country);
    // Ranks the candidates by heir score; when the best scores below 1.000,
    // ranks again with the term of office set aside.
    static void RecalculateHeirs(CCountry& country);
    static bool CanImprison(const CCountry& country, CCharacter* character);
    static bool CanSmear(const CCountry& country, CCharacter* character);
    static bool CanAssassinate(const CCountry& country, CCharacter* character);
    // A monarchy waiting for a civil war, at peace within and holding more
    // than one province, is contested when at least one governor or office
    // holder prefers another living heir than the primary one and those
    // number at least the others less one.
    static bool IsSuccessionContested(const CCountry& country);
    // Makes him the ruler with his title, tells the player, and while a game
    // runs halves tyranny, resets the court's loyalty to him (not in a
    // republic), changes a republic's ruling party and ranks the heirs.
    static void SetMonarch(CCountry& country, CCharacter& ruler);
    // The primary heir, or in a republic a draw among the leading heirs; a
    // new character while a game runs and nobody is left.
    static void ChooseNewRuler(CCountry& country);
    // Takes the character out of the country's court list; with `full` the
    // country also replaces him as ruler, dismisses his post and court
    // titles and clears his clan chief and party leadership.
    static void RemoveCharacter(CCountry& country, CCharacter& character, bool full);
    static void OnCharacterDeath(CCountry& country, CCharacter& character);
    // The unmarried of the court, ranked by prominence, each seeker marrying
    // the best partner of the ranking.
    static void ArrangeMarriages(CCountry& country);
    static void GatherCivilWarFollowers(CCountry& country, CCharacter* leaderA, CCharacter* leaderB,
                                        std::vector<CCharacter*>& followers, bool includeGovernors);
    // The seats in favour; with `text`, the lines that explain the vote are
    // added to it.
    static int32_t GetSenateApproval(CCountry& country, const std::array<int32_t, 5>& opinions, std::string* text);
    // A new kind of government: every court member loses his clan-chief
    // mark, and those acting for the country their court titles.
    static void ClearCourtOffices(CCountry& country);
    // The shift each court member of age adds to his party: his titles'
    // senate influence, truncated, with a reason line naming him.
    static void AddCourtPoliticalShifts(CCountry& country, std::array<int32_t, 5>& shifts,
                                        std::array<CShiftReasons, 5>& reasons);
    // The annexed country's court (courtannexation.cpp): every prisoner is
    // set free; of those who act for it, a man of age is taken by a draw
    // against his prominence into the annexer's court and prison, losing 50
    // loyalty and his prominence.
    static void AnnexCourt(CCountry& annexer, CCountry& annexed);
    // The court's part of the country's summed modifier: the country and
    // the attribute parts of every living member at liberty who acts for
    // the country and holds a title, a post or the throne, in list order.
    // The court is the country's, resolved once by GetMembers for both.
    static void AddCourtModifiers(const CCountry& country, std::span<CCharacter* const> court, CModifier& sum);
    // Every member of the court rebuilds his modifiers from the country's.
    static void RecalculateCourtModifiers(std::span<CCharacter* const> court);
    // The court's members, resolved, in list order; characters no longer
    // registered are passed over.
    static std::vector<CCharacter*> GetMembers(const CCountry& country);
    // The game start's look at the court, in a scope of seed 0 and the
    // country's tag: every member looks at his titles (CheckTitleLoss); a
    // member of age who is no prisoner and has no active objective takes a
    // new one.
    static void StartCourt(CCountry& country);

    // --- The court's steps of the game's processing ---
    // Entering the game: every country with land fills its court and its
    // posts, finds its post holders and ranks its heirs; then every
    // country's party leaders are checked (a republic's parties choose
    // theirs), in index order.
    static void EnterGame();
    // One day of every country of the database, in index order: marriages
    // on the country's day of the month, a new ruler where the throne is
    // empty, the party leaders checked, the court of a country without land
    // dissolved; on the first day of a month also the members' ages, the
    // court upkeep and the heirs.
    static void ProcessDay(bool newMonth);
    static void DailyUpdate(CCountry& country);
    // The members' ages (UpdateAges), then the court upkeep and the heirs.
    static void MonthlyUpdate(CCountry& country);
    // The ages of the members of an existing normal country's court. The
    // game's month runs only this after the country's own month, which
    // already keeps up the court and ranks the heirs.
    static void UpdateAges(CCountry& country);
    // Every member of the court, in court order, with one scope for the
    // day: a member who is no character any more leaves the list, one whose
    // day of death has come dies, the others live their day and may be
    // released or recalled (see EndMemberDay).
    static void UpdateCharacters(CCountry& country);

    // --- What the characters change in their countries ---
    // Takes the character into the country's court list and out of its
    // list of diplomats.
    static void JoinCourt(CCountry& country, CCharacter& character);
    // The post's country no longer has it filled by the holder: the
    // technology leader or the region's governor becomes nobody when it
    // still names him; while a game runs a commanded unit is left without
    // its leader and a barbarian horde's army gets a new general.
    static void FreePost(CJob& job);
    // The party (0 to 4) now rules the country.
    static void ChangeRulingParty(CCountry& country, int32_t party);

    // --- The month's plots by office holders (courtplots.cpp) ---
    // The members who can plot and hold a governorship or a command, in
    // court order, with their plot chances, the region a governor governs
    // and whether a commander's unit still exists.
    static std::vector<SOfficePlotter> GetOfficePlotters(const CCountry& country);

    // --- What the country's day asks of the court (courtday.cpp) ---
    // After a member's day: a prisoner whose home country owns no province
    // (and is neither the barbarians nor this country) goes free into this
    // country; one held by this country goes free unless it may hold him
    // (CanImprison). A free envoy whose mission ended before today is
    // recalled.
    static void EndMemberDay(CCountry& country, CCharacter& member);
    // The ruler's last term ends today.
    static void EndRule(const CId& ruler);
    // The ruler title is dismissed from the former ruler of the country,
    // without the danger of a revolt.
    static void DismissRulerTitle(const CCountryTag& country, const CId& formerRuler);
    // The character joins the country's court, leaving his own with his
    // rule, post and titles, and his history records it.
    static void JoinCountry(CCharacter& character, const CCountryTag& tag);
    // New men of the culture and religion join the country's court.
    static void CreateRandomCharacters(const CCountryTag& tag, const CCulture& culture, const CReligion& religion,
                                       int32_t count);

    // --- The civil wars' share (courtcivilwar.cpp) ---
    // The court of the side that lost a civil war, member by member with
    // one draw each: those of the losing faction's own land die unless
    // married abroad; of the others some stay and the rest go over to the
    // winner, who takes a share of their wealth, executes the old ruler and
    // imprisons the adults.
    static void PurgeDefeatedCourt(CCountry& winner, CCountry& loser);
    // The revolt of a character the country tried to imprison, as the court
    // installs it (SetCharacterRevoltHandler): a governor of a region
    // declares it independent, anyone else starts a civil war.
    static void StartRevolt(CCountry& country, CCharacter& rebel, const std::string& region);
};

// The choice of objectives as the game makes it: the types' "allow"
// conditions and "chance" factors, the country's governorships and its
// neighbours (courtobjectives.cpp).
class CCourtObjectives final : public CObjectiveWorld
{
public:
    // The type's "allow" conditions; its weight is the factor of its
    // "chance" block.
    bool IsAllowed(const CObjectiveType& type, CScope& scope) override;
    CFixedPoint GetWeight(const CObjectiveType& type, CScope& scope) override;
    std::vector<CProvince*> GetGovernorshipProvinces(const CCountryTag& country) override;
    std::vector<CCountryTag> GetNeighbours(const CCountryTag& country) override;
};

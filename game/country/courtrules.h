// The rules of a country's court that work on its characters: heirs and
// rulers, court upkeep and posts, clan chiefs and party leaders, marriages,
// the court-action tests and the chances of intrigue, the senate's vote and
// the followers of a civil war. The characters lie above the countries, so
// the character library implements these rules (game/character/court.h) and
// the game installs them; the country's operations of the same names hand
// over to them. While none are installed the operations do nothing and the
// tests answer false.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/script/id.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCharacter;
class CCharacterView;
class CCountry;
class CCountryTag;
class CCulture;
class CId;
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

class CCourtRules
{
public:
    virtual ~CCourtRules() = default;

    virtual void AddCharacter(CCountry& country, CCharacter& character) = 0;
    virtual bool IsRulerCandidate(const CCountry& country, CCharacter& character, bool ignoreTerm) = 0;
    virtual bool CanBribe(const CCountry& country, CCharacter& character) = 0;
    virtual void DissolveCourt(CCountry& country) = 0;
    virtual CFixedPoint GetIntrigueChance(CCharacter& target, CCharacter& intriguer) = 0;
    virtual CFixedPoint GetAssassinationChance(CCharacter& target, CCharacter& actor) = 0;
    virtual void UpdateCourt(CCountry& country, bool fillRepublicList) = 0;
    virtual void FillVacantPosts(CCountry& country) = 0;
    virtual void RebuildPostHolders(CCountry& country) = 0;
    virtual void UpdateClanChiefs(CCountry& country) = 0;
    virtual void ValidatePartyLeaders(CCountry& country) = 0;
    virtual void RecalculateHeirs(CCountry& country) = 0;
    virtual bool CanImprison(const CCountry& country, CCharacter* character) = 0;
    virtual bool CanSmear(const CCountry& country, CCharacter* character) = 0;
    virtual bool CanAssassinate(const CCountry& country, CCharacter* character) = 0;
    virtual void SetMonarch(CCountry& country, CCharacter& ruler) = 0;
    virtual void ChooseNewRuler(CCountry& country) = 0;
    virtual void RemoveCharacter(CCountry& country, CCharacter& character, bool full) = 0;
    virtual void OnCharacterDeath(CCountry& country, CCharacter& character) = 0;
    virtual void ArrangeMarriages(CCountry& country) = 0;
    virtual void GatherCivilWarFollowers(CCountry& country, CCharacter* leaderA, CCharacter* leaderB,
                                         std::vector<CCharacter*>& followers, bool includeGovernors) = 0;
    // The shift each court member of age adds to his party: his titles'
    // senate influence, truncated, with a reason line naming him.
    virtual void AddCourtPoliticalShifts(CCountry& country, std::array<int32_t, 5>& shifts,
                                         std::array<std::string, 5>& reasons) = 0;
    // A new kind of government: every court member loses his clan-chief
    // mark, and those acting for the country their court titles.
    virtual void ClearCourtOffices(CCountry& country) = 0;
    virtual int32_t GetSenateApproval(CCountry& country, const std::array<int32_t, 5>& opinions,
                                      std::string& text) = 0;
    // The annexed country's court: every prisoner is set free; of those who
    // act for it, a man of age is taken by a draw against his prominence
    // into the annexer's court and prison, losing 50 loyalty and his
    // prominence.
    virtual void AnnexCourt(CCountry& annexer, CCountry& annexed) = 0;
    // Whether the governors and office holders who prefer another heir than
    // the primary one threaten a monarchy's succession.
    virtual bool IsSuccessionContested(const CCountry& country) = 0;
    // The court's part of the country's summed modifier: the country and
    // the attribute parts of every living member at liberty who acts for
    // the country and holds a title, a post or the throne, in list order.
    virtual void AddCourtModifiers(const CCountry& country, CModifier& sum) = 0;
    // Every member of the court rebuilds his modifiers from the country's.
    virtual void RecalculateCourtModifiers(CCountry& country) = 0;

    // --- The month's plots by office holders (countrymonthly.cpp) ---
    // The members of the court who can plot and hold a governorship or a
    // command, in court order; none while the rules keep no characters.
    virtual std::vector<SOfficePlotter> GetOfficePlotters(const CCountry& /*country*/) { return {}; }
    // --- What the country's day asks of its court (countrydaily.cpp) ---
    // Each does nothing until the court overrides it.
    // Every member of the court lives his day; prisoners held without cause
    // go free and diplomats whose mission is over come home.
    virtual void UpdateCharacters(CCountry& /*country*/) {}
    // The ruler's rule ends today.
    virtual void EndRule(const CId& /*ruler*/) {}
    // The ruler title is dismissed from the former ruler of the country,
    // without the danger of a revolt.
    virtual void DismissRulerTitle(const CCountryTag& /*country*/, const CId& /*formerRuler*/) {}
    // The character joins the country's court, leaving his own with his
    // rule, post and titles, and his history records it.
    virtual void JoinCountry(CCharacter& /*character*/, const CCountryTag& /*tag*/) {}
    // New men of the culture and religion join the country's court.
    virtual void CreateRandomCharacters(const CCountryTag& /*tag*/, const CCulture& /*culture*/,
                                        const CReligion& /*religion*/, int32_t /*count*/)
    {
    }

    // --- The game start ---
    // In a scope of seed 0 and the country's tag, every court member looks
    // at his titles (CheckTitleLoss); a member of age who is no prisoner and
    // has no active objective takes a new one. Nothing by default.
    virtual void StartCourt(CCountry& /*country*/) {}

    // --- What the civil wars read of the characters and do to them ---
    // The character registered under the id; null for none.
    virtual CCharacter* FindCharacterById(const CId& id) = 0;
    // The character as the country reads him: validity, name, culture,
    // religion, age, sex, party, prison and children.
    virtual const CCharacterView& GetCharacterView(const CCharacter& character) = 0;
    // The heir he prefers, when that is a valid character; null otherwise.
    virtual CCharacter* GetPreferredHeirOf(const CCharacter& character) = 0;
    virtual CFixedPoint GetProminenceOf(const CCharacter& character) = 0;
    virtual CFixedPoint GetEffectiveLoyaltyOf(const CCharacter& character) = 0;
    // The name followed by his offices.
    virtual std::string GetDisplayNameOf(const CCharacter& character) = 0;
    // Of the age of majority or older.
    virtual bool IsOfAge(const CCharacter& character) = 0;
    // Living, acting for his own country, free, neither the ruler nor the
    // primary heir.
    virtual bool MayPlot(const CCharacter& character) = 0;
    // His spouse while he is married; null otherwise.
    virtual CCharacter* GetSpouseOf(const CCharacter& character) = 0;
    virtual void AddLoyaltyTo(CCharacter& character, CFixedPoint amount) = 0;
    // He takes the title of the tag, recorded in his history, when he may;
    // a tag no title bears gives nothing.
    virtual void AddTitleTo(CCharacter& character, const std::string& title) = 0;
    // See MoveCharacterToCountry (game/character/charactermoves.h).
    virtual void MoveToCountry(CCharacter& character, const CCountryTag& tag, bool takeCommand, bool mayRule,
                               bool arrivesFree) = 0;
    // The court of the side that lost a civil war, member by member with
    // one draw each: those of the losing faction's own land die unless
    // married abroad; of the others some stay and the rest go over to the
    // winner, who takes a share of their wealth, executes the old ruler and
    // imprisons the adults.
    virtual void PurgeDefeatedCourt(CCountry& winner, CCountry& loser) = 0;
};

// Installs the rules, or none; they stay alive while installed.
void SetCourtRules(CCourtRules* rules);
// The installed rules; null while none are.
CCourtRules* GetCourtRules();

// A character: a ruler, heir, courtier, senator, governor, general, admiral,
// envoy or plain member of a family. He belongs to one country and one
// family, is found by his id (type 44), and carries his attributes, traits,
// held titles, party leanings, relatives, friends and rivals and the values
// the simulation changes day by day (loyalty, popularity, wealth,
// corruption, prominence, fertility, health).
//
// Characters come from the history files (one per character, named by his
// id number), from save games, from random generation and from births. His
// block in a save game and his history file share one set of keys, written
// by Write in a fixed order and read by HandleToken.
//
// Relations to other characters are references by id (characterref.h): a
// reference that names nobody counts as absent, so a save holding the id of
// a character who no longer exists still loads.
//
// Dates: the rules that need today's date take it as an argument; the game
// state passes its current date.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/tooltiptext.h"
#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/script/containers.h"
#include "engine/script/date.h"
#include "game/character/characterattributes.h"
#include "game/character/charactermodifier.h"
#include "game/character/charactermodifierpart.h"
#include "game/character/characterref.h"
#include "game/character/heldtitle.h"
#include "game/character/unbornchild.h"
#include "game/country/countrytag.h"
#include "game/definitions/characterview.h"
#include "game/map/savedmodifiersum.h"

#include <array>
#include <optional>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class CCharacterHistoryRoot;
class CHistoryEntry;
class CCountry;
class CFamily;
class CJob;
class CObjective;
class CProvince;
class CScope;
class CSubunit;
class CTitle;
class CTrait;

class CCharacter;

// A new random character of the country (charactermoves.h) of its primary
// culture and its religion.
CCharacter& CreateRandomCharacter(const CCountryTag& tag, bool female);

// The country of a tag that names one; null for "---" and unknown tags.
CCountry* CountryOf(const CCountryTag& tag);

// A day with its month, its day of the month, its year and its day of the
// year, split once for all the characters who live through it.
struct SCharacterDay
{
    explicit SCharacterDay(const CDate& date);

    CDate today;
    int month;     // 0 (January) to 11
    int day;       // 0-based
    int year;      // in whole years of days from year 0, as an age counts them
    int dayOfYear; // CDate::GetDayOfYear
};

class CCharacter : public CCharacterView
{
public:
    static constexpr uint32_t ID_TYPE = 44;
    static constexpr int32_t PARTY_COUNT = 5;
    // The party index of a character whose party is not set.
    static constexpr int32_t NO_PARTY = 5;
    // The most entries a save may give one reference list or the conquered
    // list; more are refused.
    static constexpr int32_t MAX_LIST_ENTRIES = 1000;

    // The sums that make up his modifier (RecalculateModifiers).
    enum EModifierPart : int32_t
    {
        MODIFIER_TOTAL = 0,
        MODIFIER_COUNTRY = 1,
        MODIFIER_PROVINCE = 2,
        MODIFIER_CHARISMA = 3,
        MODIFIER_FINESSE = 4,
        MODIFIER_MARTIAL = 5,
        MODIFIER_CHARISMA_BONUS = 6,
        MODIFIER_FINESSE_BONUS = 7,
        MODIFIER_MARTIAL_BONUS = 8,
        MODIFIER_WEALTH_BONUS = 9,
        MODIFIER_LOYAL_COHORT_BONUS = 10,
        MODIFIER_PART_COUNT = 11,
    };

    // A character with every field at its Reset value, not registered.
    CCharacter();
    // The same, registered under the id (a new run-time id for the null id).
    explicit CCharacter(const CId& id);
    ~CCharacter() override;

    // The shared null character, made on first use: never registered, named
    // by the text of "NO_CHAR"; every empty character slot stands for him.
    static CCharacter& GetNullCharacter();

    // Every field back to its Reset value.
    void Reset();

    // Registers under {44, the family database's character counter + 1},
    // advancing the counter.
    bool RegisterNewId();

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Joins the family of his family name and applies his convictions.
    void OnReadEnd() override;
    // Drops his parents, children, spouses, friends and rivals that name
    // nobody, with an error line for each; a save read is complete first.
    void DropUnknownReferences();

    bool IsValid() const override { return true; }

    // --- Names ---
    const std::string& GetName() const override { return m_name; }
    // Also renames his first six modifier sums.
    void SetName(std::string name);
    const std::string& GetPersonalName() const override { return m_personalName; }
    const std::string& GetNickname() const override { return m_nickname; }
    const std::string& GetFamilyDisplayName() const { return m_familyDisplayName; }
    const std::string& GetFamilyName() const { return m_familyName; }
    // The family of his family name; the null family when none has it.
    CFamily& GetFamily() const;
    // Moves him to the family of that name (lower-cased) and rebuilds the
    // family display name.
    void SetFamilyName(const std::string& name);
    void UpdateFamilyDisplayName();
    // Personal name and nickname from the name; a one-word name is rebuilt
    // from the parts when the family display name is set.
    void SplitName();
    // SplitName without the rebuild.
    void SplitNameParts();
    // The parts a name of the sex and culture splits into; a part the name
    // does not hold is none.
    struct SNameParts
    {
        std::optional<std::string> personalName;
        std::optional<std::string> nickname;
    };
    static SNameParts NamePartsOf(const std::string& name, bool female, const CCulture* culture);
    // The full name from the parts through his culture group's template.
    std::string BuildFullName() const;
    // Family name first, then the other words.
    std::string GetSortName() const;
    // The name with leading words cut to initials to stay below the length.
    std::string GetShortName(int32_t maxLength) const;

    // --- Party ---
    int32_t GetParty() const override;
    void SetParty(int32_t party) { m_party = party; }
    int32_t ComputeParty() const;
    int32_t GetPartyAffinity(int32_t party) const override;
    int32_t GetPartyConviction(int32_t party) const override;
    // All five, as a save holds them.
    const std::array<int32_t, PARTY_COUNT>& GetConvictions() const { return m_convictions; }
    void SetConvictions(const std::array<int32_t, PARTY_COUNT>& convictions) { m_convictions = convictions; }
    void SetPartyFixed(bool fixed) override { m_partyFixed = fixed; }
    // A ruler, or a leader of one of his republic's parties, stays in his
    // party: his day sets it, and a loaded game before its first day (the
    // flag is not saved, and his country's day may recalculate him first).
    void UpdatePartyFixed();
    bool IsPartyFixed() const { return m_partyFixed; }
    // Set by his objectives' conditions when they need him to rule or to
    // hold an office; nothing clears them.
    bool SeeksRule() const { return m_seeksRule; }
    bool SeeksOffice() const { return m_seeksOffice; }
    void SetSeeksRule() { m_seeksRule = true; }
    void SetSeeksOffice() { m_seeksOffice = true; }
    // Adds to a leaning, spreading what goes above 100.000 over the other
    // parties; nothing while the party is fixed.
    void AddPartyAffinity(int32_t party, int32_t amount);
    // His unfinished objectives' success conditions mark what he seeks
    // (the rule, an office); then, unless his party is fixed, his
    // conviction modifiers are added to his convictions once more.
    void ApplyObjectiveAndConviction();
    // Its first half: what his unfinished objectives seek.
    void MarkAmbitions();
    // His leanings on coming of age: a tenth of his living father's (else
    // mother's) leaning, or a draw of 0 to 9.000, for each party; then what
    // his effective attributes add. Nothing before the age of majority.
    void InitPartyAffinities(const CDate& today);

    // --- Plain fields ---
    bool IsFemale() const override { return m_female; }
    void SetFemale(bool female) { m_female = female; }
    int32_t GetAge() const override { return m_age; }
    const CCulture* GetCulture() const override { return m_culture; }
    void SetCulture(const CCulture* culture) { m_culture = culture; }
    const CReligion* GetReligion() const override { return m_religion; }
    void SetReligion(const CReligion* religion) { m_religion = religion; }
    int32_t GetProvince() const { return m_province; }
    void SetProvince(int32_t id) { m_province = id; }
    int32_t GetHoldings() const { return m_holdings; }
    bool HasHoldings() const { return m_holdings > 0; }
    void SetHoldings(int32_t id) { m_holdings = id; }
    // His holdings were taken from him (the province sets them to 0 first):
    // loyalty -25.000 unless he rules, and his family's prestige -5.
    void OnHoldingsLost();
    const CCountryTag& GetCountryTag() const override { return m_country; }
    void SetCountryTag(const CCountryTag& tag) { m_country = tag; }
    const CCountryTag& GetHomeCountry() const { return m_homeCountry; }
    void SetHomeCountry(const CCountryTag& tag) { m_homeCountry = tag; }
    bool IsRuler() const { return m_ruler; }
    bool IsClanChief() const { return m_clanChief; }
    void SetClanChief(bool chief) { m_clanChief = chief; }
    void SetRuler(bool ruler) { m_ruler = ruler; }
    bool IsHistorical() const { return m_historical; }
    void SetHistorical() { m_historical = true; }
    bool IsBastard() const { return m_bastard; }
    void SetBastard(bool bastard) { m_bastard = bastard; }
    bool IsPrisoner() const override { return m_prisoner; }
    // Moves him from his country's court (fully, with `history`: also his
    // rule, post and court titles) into the court of the new country.
    void SetCountry(const CCountryTag& tag, bool history);
    // Takes him out of his country's court; his tag stays.
    void LeaveCountry();
    // A prisoner of the captor: his prisoner home is the country he acted
    // for. A foreign captor takes him into his court with post, titles and
    // marriage; his own country takes his post, his first court title and a
    // marriage to its ruler. Either way his first unfinished objective ends.
    void Imprison(const CCountryTag& captor);
    // Back to his prisoner home.
    void Release();
    const CCountryTag& GetPrisonerHome() const override { return m_prisonerHome; }
    void SetPrisonerHome(const CCountryTag& tag) { m_prisonerHome = tag; }
    const std::string& GetDna() const { return m_dna; }
    CFlags& GetFlags() { return m_flags; }
    CVariables& GetVariables() { return m_variables; }
    const CList<int32_t>& GetConquered() const { return m_conquered; }
    void AddConqueredProvince(int32_t id);

    // --- Dates and age ---
    const CDate& GetBirthDate() const { return m_birthDate; }
    void SetBirthDate(const CDate& date) { m_birthDate = date; }
    const CDate& GetDeathDate() const { return m_deathDate; }
    void SetDeathDate(const CDate& date) { m_deathDate = date; }
    const CDate& GetLastRulerTerm() const { return m_lastRulerTerm; }
    void SetLastRulerTerm(const CDate& date) { m_lastRulerTerm = date; }
    const CDate& GetLastVictory() const { return m_lastVictory; }
    void SetLastVictory(const CDate& date) { m_lastVictory = date; }
    // Born on or before today and today before his death date.
    bool IsAlive(const CDate& today) const;
    // No death date (its year 1 or less), or alive.
    bool IsLiving(const CDate& today) const override;
    void UpdateAge(const CDate& today);
    // The same for the day split beforehand.
    void UpdateAge(const SCharacterDay& day);
    // The age of majority in whole years: character define 0 / 1000, read
    // once.
    static int32_t GetAdultAge();

    // --- Values in thousandths ---
    CFixedPoint GetLoyalty() const { return m_loyalty; }
    void SetLoyalty(CFixedPoint value);
    void AddLoyalty(CFixedPoint delta);
    CFixedPoint GetPopularity() const override { return m_popularity; }
    void SetPopularity(CFixedPoint value);
    void AddPopularity(CFixedPoint delta);
    CFixedPoint GetStoredProminence() const { return m_prominence; }
    void SetProminence(CFixedPoint value);
    void AddProminence(CFixedPoint delta);
    CFixedPoint GetStoredCorruption() const { return m_corruption; }
    void AddCorruption(CFixedPoint delta);
    CFixedPoint GetWealth() const { return m_wealth; }
    void SetWealth(CFixedPoint value) { m_wealth = value; }
    void AddWealth(CFixedPoint value);
    CFixedPoint GetStoredFertility() const { return m_fertility; }
    void SetFertility(CFixedPoint value) { m_fertility = value; }
    CFixedPoint GetStoredHealth() const { return m_health; }
    void SetHealth(CFixedPoint value);
    // The stored values with his modifier added, within their ranges.
    CFixedPoint GetCorruption() const override;
    CFixedPoint GetProminence() const;
    CFixedPoint GetFertility() const;
    CFixedPoint GetHealth() const;
    // Effective finesse / 10 in single precision, as fixed point, plus his
    // "intrigue_missions" value.
    CFixedPoint GetIntrigueSkill() const;

    // --- Attributes ---
    int32_t GetMartial() const { return m_attributes.Get(ATTRIBUTE_MARTIAL); }
    int32_t GetCharisma() const { return m_attributes.Get(ATTRIBUTE_CHARISMA); }
    int32_t GetFinesse() const { return m_attributes.Get(ATTRIBUTE_FINESSE); }
    void SetMartial(int32_t value) { m_attributes.Set(ATTRIBUTE_MARTIAL, value); }
    void SetCharisma(int32_t value) { m_attributes.Set(ATTRIBUTE_CHARISMA, value); }
    void SetFinesse(int32_t value) { m_attributes.Set(ATTRIBUTE_FINESSE, value); }
    void ChangeMartial(int32_t delta) { SetMartial(AddWrapping(GetMartial(), delta)); }
    void ChangeCharisma(int32_t delta) { SetCharisma(AddWrapping(GetCharisma(), delta)); }
    void ChangeFinesse(int32_t delta) { SetFinesse(AddWrapping(GetFinesse(), delta)); }
    // The attribute plus the modifier of the same name / 1000, at least 0.
    int32_t GetEffectiveAttribute(int32_t attribute) const override;
    // Scales a child's attributes by age / age of majority.
    void ScaleAttributesToAge();

    // --- Traits ---
    const CList<const CTrait*>& GetTraits() const { return m_traits; }
    bool HasTrait(const CTrait& trait) const;
    // Not held, not excluded by a held trait's opposites, and not a second
    // trait with a combat event.
    bool CanHaveTrait(const CTrait& trait) const;
    // Adds a valid trait not yet held; false otherwise. Both rebuild his
    // modifier.
    bool AddTrait(const CTrait& trait);
    bool RemoveTrait(const CTrait& trait);

    // --- Post ---
    // His post; the shared null job when he has none.
    CJob& GetJob() const;
    bool HasJob() const;
    // Makes the job his post (null: the null job) and deletes the previous
    // real job. A job whose holder is someone else is still given, and
    // logged.
    void SetJob(std::unique_ptr<CJob> job);
    // The country he acts for: his prisoner home while a prisoner, else the
    // country of his post, else his own.
    const CCountryTag& GetEmployerTag() const override;

    // --- Titles ---
    const CList<CHeldTitle>& GetTitles() const { return m_titles; }
    CList<CHeldTitle>& GetTitles() { return m_titles; }
    // A held record of the title, the title of his post, or the ruler's
    // title while he rules.
    bool HoldsTitle(const CTitle& title) const;
    // The date of the first record of the title; the default date when none.
    CDate GetTitleGrantDate(const CTitle& title) const;
    bool HasGrantableTitle() const;
    bool HasCourtierOrSenatorialTitle() const;
    // The first held courtier or senatorial title; null when none.
    const CTitle* GetCourtierOrSenatorialTitle() const;
    // Not yet held; a grantable title that is neither courtier nor
    // senatorial also needs room under its limit in his country's court;
    // then, unless skipped, the title's "allow" conditions.
    bool CanBeGrantedTitle(const CTitle& title, bool skipAllow) const;
    // The grantable titles, neither courtier nor senatorial, he could be
    // granted.
    int32_t CountGrantableTitles() const;
    // Grants a real title that is no office, that he does not hold yet and,
    // for an honour, within his country's limit (the title's allow test is
    // the granter's), dated today: a courtier title makes him the holder of
    // that court position, a senatorial one a senator of his country; with
    // `history` his history records it.
    void AddTitle(const CTitle& title, bool history);
    // Takes a held title that is no office away, freeing his court position
    // or senate seat.
    void RemoveTitle(const CTitle& title, bool history);
    // Every held grantable, courtier or senatorial title, with history.
    void RemoveCourtTitles();
    // Every held courtier or senatorial title, with history.
    void RemoveCourtAndSenateTitles();

    // --- Objectives ---
    // His current and finished objectives, in the order taken; he owns them.
    const std::vector<std::unique_ptr<CObjective>>& GetObjectives() const { return m_objectives; }
    void AddObjective(std::unique_ptr<CObjective> objective);
    // The first objective not finished today; null when none.
    CObjective* GetActiveObjective(const CDate& today) const;
    bool HasActiveObjective(const CDate& today) const { return GetActiveObjective(today) != nullptr; }
    // The first objective, finished or not, of the type of exactly that name.
    CObjective* FindObjective(const std::string& typeName) const;

    // --- Modifier ---
    // Rebuilds his modifier sums from his country, traits, titles,
    // objectives, post, wealth, holdings, loyal units and his relation to
    // the ruler; nothing changes while he acts for another country.
    void RecalculateModifiers();
    // Ask the processor for the memory RecalculateModifiers reads and
    // writes, ahead of his turn in a walk of a court: the object first, then
    // (once the object has come) the values of his sums. Hints only:
    // nothing changes.
    void PrefetchObject() const;
    void PrefetchModifierValues() const;
    // The sums alone, as his employer's court gives them, also while he
    // lives at another court: a loaded game rebuilds so the sums the save
    // does not carry (those a character held abroad took with him too),
    // without the objectives' and convictions' steps of a recalculation,
    // which the game that was saved took already.
    void RebuildModifierSums();
    // A loaded character takes back the sums his save held
    // (savedmodifiersum.h) once the load's own rebuild is done.
    void RestoreSavedModifierSums();
    // The sums of RecalculateModifiers, without its last step.
    void SumModifiers();
    // 100.000 for the ruler; else his loyalty less his country's tyranny,
    // at least 0.
    CFixedPoint GetEffectiveLoyalty() const;
    // Not his country's ruler and an effective loyalty below 33.000.
    bool IsDisloyal() const;
    // The combat events his traits, titles and post give him.
    bool HasCombatTactic(int32_t event) const;
    // The regiments and ships whose soldiers follow him, in the order they
    // came to: the subunits keep the list (CSubunit::SetPersonalLoyalty),
    // and each follows nobody once he is gone. Not saved: a subunit read
    // back joins it again.
    const std::vector<CSubunit*>& GetLoyalSubunits() const { return m_loyalSubunits; }
    int32_t GetLoyalSubunitCount() const { return static_cast<int32_t>(m_loyalSubunits.size()); }
    // Only CSubunit::SetPersonalLoyalty calls these.
    void AddLoyalSubunit(CSubunit& subunit) { m_loyalSubunits.push_back(&subunit); }
    void RemoveLoyalSubunit(const CSubunit& subunit);
    // The name followed by his offices: " (§Y" office "§W)".
    std::string GetDisplayName() const;
    const CModifier& GetModifier() const { return m_modifiers[MODIFIER_TOTAL]; }
    const CModifier& GetGoverningModifier() const override { return m_modifiers[MODIFIER_PROVINCE]; }
    // A part to change from outside (a test's values): it is made anew at
    // the next rebuild.
    CModifier& GetModifierPart(int32_t part)
    {
        CCharacterModifierPart& sum = m_modifiers[static_cast<size_t>(part)];
        sum.ForgetScaledCopy();
        return sum;
    }
    const CModifier& GetModifierPart(int32_t part) const { return m_modifiers[static_cast<size_t>(part)]; }

    // --- Relations ---
    CIdRef GetFatherRef() const override { return m_father; }
    CIdRef GetMotherRef() const override { return m_mother; }
    void SetFatherRef(const CCharacterRef& father) { m_father = father; }
    void SetMotherRef(const CCharacterRef& mother) { m_mother = mother; }
    const CList<CIdRef>& GetChildren() const override { return m_children; }
    const CCharacterRefList& GetSpouses() const { return m_spouses; }
    const CCharacterRefList& GetFriends() const { return m_friends; }
    const CCharacterRefList& GetRivals() const { return m_rivals; }
    bool IsSpouse(const CCharacterRef& other) const { return ContainsCharacter(m_spouses, other.GetId()); }
    bool IsChild(const CCharacterRef& other) const { return ContainsCharacter(m_children, other.GetId()); }
    bool IsFriend(const CCharacterRef& other) const { return ContainsCharacter(m_friends, other.GetId()); }
    bool IsRival(const CCharacterRef& other) const { return ContainsCharacter(m_rivals, other.GetId()); }
    bool HasSpouse() const { return !m_spouses.IsEmpty(); }
    bool HasChildren() const { return !m_children.IsEmpty(); }
    // The last spouse when he resolves and is living; null otherwise.
    CCharacter* GetLivingSpouse(const CDate& today) const;
    // He has a living spouse (GetLivingSpouse).
    bool IsMarried(const CDate& today) const { return GetLivingSpouse(today) != nullptr; }
    void AddSpouse(const CCharacterRef& spouse);
    void RemoveSpouse(const CCharacterRef& spouse);
    void AddChild(const CCharacterRef& child) { m_children.PushBack(child); }
    // Keeps the children ordered by birth date.
    void InsertChildByBirthDate(const CCharacterRef& child) { InsertByBirthDate(m_children, child); }
    int32_t CountLivingChildren(const CDate& today) const;
    // The oldest son, dead or alive; the null character when none.
    CCharacter& GetOldestSon() const;
    bool IsSibling(const CCharacterRef& other) const;
    CCharacterRefList GetSiblings() const;
    // Parent, sibling by either parent, grandparent, child or grandchild.
    bool IsCloseRelative(const CCharacter& other) const;
    // The dowry this groom's marriage to the bride asks (character defines 6
    // and 7, scaled by the families' prestige); the payer becomes the
    // bride's living father, or the eldest son of her dead father.
    CFixedPoint GetMarriagePortion(const CCharacter& bride, CCharacterRef& payer, const CDate& today) const;
    // Friendship and rivalry hold on both sides and exclude each other.
    void AddFriend(CCharacter& other, const CDate& today);
    void AddRival(CCharacter& other, const CDate& today);
    void RemoveFriend(const CCharacterRef& other);
    void RemoveRival(const CCharacterRef& other);

    // --- Expected children ---
    const CList<CUnbornChild>& GetUnbornChildren() const { return m_unborn; }
    // A child of this character as mother and the father, due in 9 months.
    void AddUnbornChild(const CCharacter& father, bool bastard, const CDate& today);

    // --- Life events (characterlife.cpp) ---
    // He dies today and leaves his country's court (the country replaces
    // him where he held a place).
    void Die(const CDate& today);

    // --- His life: heirs, marriage, children, days and place ---
    // Heir ranking (heirranking.cpp). His claim to succeed the ruler of the
    // country he serves, by its government: a monarchy's succession law
    // with a fallback of standing and family, a tribe's attributes, family
    // prestige and clan chiefs, a republic's expected senate votes. Without
    // `explain` the score is kept and the text is empty; with it the score
    // stays as it was and a republic's candidate gets the text that
    // explains his standing with each party.
    std::string GetHeirScore(bool explain);
    // The score of the last ranking, in thousandths. Held in 64 bits: the
    // scores of some laws exceed 32 bits.
    int64_t GetLastHeirScore() const { return m_heirScore; }
    void SetLastHeirScore(int64_t score) { m_heirScore = score; }
    // The senators of his republic who would back him as consul, counted
    // as the ranking counts them, now (nothing is kept); 0 outside a
    // republic and for a man who serves another country.
    CFixedPoint CountFriendlySenators() const;

    // Marriage (marriage.cpp). Both living and of age, of opposite sexes,
    // neither married, a prisoner, divorced from the other, or (outside a
    // monarchy of old Egyptian succession whose ruler's family is his) a
    // close relative of the other.
    bool CanMarry(const CCharacter& other, const CDate& today) const;
    // The two become spouses; a partner of another country moves to his;
    // a groom's marriage portion passes to the bride; with `history` both
    // histories record it.
    void Marry(CCharacter& partner, bool history);
    // The current (last) spouse; the null character's reference for none.
    CCharacterRef GetSpouseRef() const;
    // A woman's daily chance to expect a child of her husband, or of a
    // ruler who is her friend.
    void UpdateConception(const CDate& today);
    // Completes him once history has been applied: spouses both ways,
    // children in their parents' lists, attributes, leanings, family name,
    // home country and perhaps holdings.
    void CheckSpouse(const CDate& today);

    // Birth (birth.cpp). Everything a newborn of his father and mother
    // references and bastard flag gets at birth: id, vital values, place,
    // sex, culture, religion, country, family, names and inherited traits.
    void InitNewborn(bool recordHistory);

    // Location (characterlocation.cpp). The province where he is, from his
    // role and then his family; null when not even his capital is known.
    CProvince* GetLocation() const;

    // Daily processing (characterdays.cpp). His share of the day, with the
    // scope the country built for the day; the scope's generator makes the
    // draws of the step itself.
    void DailyUpdate(CScope& scope, const SCharacterDay& day);
    // His day of each month: his id number modulo the month's length.
    bool IsMonthlyDay(const SCharacterDay& day) const;
    // The employer and its government kind as his day found them.
    bool IsRulerOrPartyLeader(const CCountry* employer, int32_t government) const;

    // Preferred heir and filters (preferredheir.cpp). The heir he supports
    // among the candidates ranked up to himself, the null character when
    // none scores above `score`; the best score is written back.
    CCharacter& GetPreferredHeir(int64_t& score) const;
    // The character lists' filters 0 to 14 (always, office, idle man of
    // age, prisoner, friend or rival of the player's ruler, his family,
    // male, female, serving abroad, party 0 to 4); never for others.
    bool MatchesFilter(int32_t filter) const;

    // Objectives, plots and defection (plots.cpp). With no objective given,
    // one is chosen for him among the types he has not held yet (nothing
    // when none qualifies); a given one is taken only while he has no
    // active objective. With `message` the player hears of it when he acts
    // for the player's country.
    void SetObjective(bool message, std::unique_ptr<CObjective> objective);
    // His daily look at his objectives: the successful ones are completed,
    // the aborted ones removed.
    void CheckObjective();
    // Removes and deletes the objective when he holds it.
    void RemoveObjective(const CObjective* objective);
    // The first objective of the type of exactly that name.
    void RemoveObjectiveByName(const std::string& typeName);
    // Living, acting for his own country, free, not the ruler and not the
    // primary heir.
    bool CanPlot() const;
    // His monthly chance to plot against the ruler, in thousandths; 0 or
    // less for none. Grows with his disloyalty and, outside a civil war,
    // with the ambitions a post gives, divided by his country's stability
    // factor.
    int32_t GetPlotChance() const;
    // His monthly chance to go over to the other side of his country's
    // civil war.
    void CheckDefection();

    // Titles that come and go by themselves (titleloss.cpp): every day the
    // held titles whose lose conditions hold are taken away, then the
    // titles whose gain conditions hold are granted, in a scope of him and
    // his country; neither changes his country's court or senate. Nothing
    // for the dead, nor when he holds no title and none comes by itself:
    // then the scope is left as it was.
    void CheckTitleLoss(CScope& scope) override;
    void CheckTitleLossInNewScope(int32_t seed) override;

    // Portrait genes (characterdna.cpp). Genes from his twin, else mixed
    // from his parents', else from a child's, else random; a relative who
    // needs genes first gets them with depth - 1, and below depth 0 the
    // genes are random.
    void GenerateDna(int32_t depth);
    // Genes for his father, mother and children who have none.
    void GenerateFamilyDna();
    // The first gene is neither '0' nor '`'.
    bool HasDna() const;

    // History (characterhistory.cpp). His dated history: country changes,
    // titles, marriages, birth and death.
    const CCharacterHistoryRoot& GetHistory() const { return *m_history; }
    // Files the entry, not applied, in a block of its own dated `date`.
    void AddHistoryEntry(std::shared_ptr<CHistoryEntry> entry, const CDate& date);
    // The same for the entry of the keyword and value: a country by its
    // letters, a title by its key, a spouse by his id number; birth and
    // death take no value.
    using HistoryValue = std::variant<std::string, int32_t>;
    void AddHistoryEntry(int32_t keyId, HistoryValue value, const CDate& date);
    // An entry or a block straight into his history, keeping its date.
    void AppendToHistory(std::shared_ptr<CHistoryEntry> entry);
    // A "remove_spouse" entry names the character.
    bool HasDivorced(const CCharacter& other) const;

    // --- Death, moves and texts (characterdeath.cpp, charactermoves.cpp,
    // charactertexts.cpp) ---
    // He dies today: his wealth, holdings and loyal troops pass to his heirs,
    // his friendships and rivalries end, his first courtier title goes, and
    // his country lets him go. With `notify` the player hears of the death
    // of one of his own characters; with `recordHistory` his history
    // records the death.
    void Die(const CDate& today, bool recordHistory, bool notify);
    // The country he would flee to, never `excluded`; "---" when none
    // qualifies.
    CCountryTag FindRefugeCountry(const CCountryTag& excluded) const;
    // The tooltip of the interface's windows about him; empty for the null
    // character.
    CTooltipText GetInfoText() const;
    // What dismissing him from the title would mean; empty when the title's
    // dismissal conditions do not hold.
    CTooltipText GetDismissalText(const std::string& titleKey) const;
    void SetPersonalName(std::string name) { m_personalName = std::move(name); }
    void SetNickname(std::string name) { m_nickname = std::move(name); }
    void SetDna(std::string dna) { m_dna = std::move(dna); }
    // Takes away and deletes his first objective not finished today.
    void RemoveActiveObjective(const CDate& today);

private:
    // The age on today, of the given year (DateYear) and day of the year.
    void SetAgeOn(const CDate& today, int32_t year, int32_t dayOfYear);
    static int32_t AddWrapping(int32_t a, int32_t b)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    CFixedPoint GetModifierValue(int32_t kindIndex) const;
    // Deletes a real job, freeing its post in its country.
    void ReleaseJob();
    // Every subunit loyal to him follows nobody.
    void ReleaseLoyalSubunits();
    void RemoveTitlesWhere(const std::function<bool(const CTitle&)>& matches);
    // Marks the title's combat event and adds its layers into the sums.
    void AddHeldTitle(const CTitle& title);
    void MarkCombatTactic(int32_t event);
    // Removes the first node of the list naming the id; false when none.
    static bool RemoveFromList(CCharacterRefList& list, const CId& id);

    bool m_clanChief = false;
    bool m_ruler = false;
    std::vector<CSubunit*> m_loyalSubunits;
    std::string m_name;
    std::string m_personalName;
    std::string m_nickname;
    std::string m_familyDisplayName;
    int32_t m_province = 0;
    int32_t m_holdings = 0;
    bool m_female = false;
    int32_t m_age = 0;
    std::array<int32_t, PARTY_COUNT> m_affinities{};
    std::array<int32_t, PARTY_COUNT> m_convictions{};
    // While his block is read: it held his convictions.
    bool m_convictionsRead = false;
    // While his block is read: the nickname it held.
    std::optional<std::string> m_nicknameRead;
    std::array<bool, 5> m_combatTactics{};
    bool m_partyFixed = false;
    bool m_seeksRule = false;
    bool m_seeksOffice = false;
    int32_t m_party = NO_PARTY;
    CDate m_birthDate;
    CDate m_deathDate;
    CDate m_lastRulerTerm;
    CCharacterRef m_father;
    CCharacterRef m_mother;
    CCharacterRefList m_spouses;
    CCharacterRefList m_children;
    CFlags m_flags;
    CVariables m_variables;
    CCharacterAttributes m_attributes;
    CFixedPoint m_fertility = CFixedPoint::FromThousandths(500);
    CFixedPoint m_health = CFixedPoint::FromThousandths(5000);
    CList<const CTrait*> m_traits;
    std::vector<bool> m_traitMarks;
    CList<CHeldTitle> m_titles;
    std::array<CCharacterModifierPart, MODIFIER_PART_COUNT> m_modifiers;
    // The sums a save held, until the loaded game takes them back.
    std::array<CSavedModifierSum, MODIFIER_PART_COUNT> m_savedSums;
    bool m_sumsRead = false;
    CFixedPoint m_corruption;
    CFixedPoint m_loyalty = CFixedPoint::FromThousandths(75000);
    CFixedPoint m_popularity = CFixedPoint::FromThousandths(50000);
    CFixedPoint m_wealth;
    CFixedPoint m_prominence;
    const CReligion* m_religion = nullptr;
    const CCulture* m_culture = nullptr;
    CCharacterRefList m_rivals;
    CCharacterRefList m_friends;
    CCountryTag m_country;
    CCountryTag m_homeCountry;
    CList<CUnbornChild> m_unborn;
    std::string m_familyName;
    // Whether the character was ever put in a family's member list.
    bool m_familyListed = false;
    bool m_historical = false;
    bool m_bastard = false;
    CCountryTag m_prisonerHome;
    bool m_prisoner = false;
    std::string m_dna = "000000000";
    CDate m_lastVictory;
    CList<int32_t> m_conquered;
    int64_t m_heirScore = 0;
    // Null while he holds the null job.
    std::unique_ptr<CJob> m_job;
    std::vector<std::unique_ptr<CObjective>> m_objectives;
    std::unique_ptr<CCharacterHistoryRoot> m_history;

    friend class CNullCharacter;
    struct SBare
    {
    };
    // Every "new" value, no Reset: the null character.
    explicit CCharacter(SBare);
};

class CNullCharacter final : public CCharacter
{
public:
    CNullCharacter();
    bool IsValid() const override { return false; }
};

// What the definitions read and mark of a character: the naming of new
// characters reads the names and sexes of parents and siblings, and the
// choice of party leaders reads party leanings, popularity, age, religion and
// culture. The character itself (game/character) implements this view and
// registers under its id, so a reference resolves to it with
// FindObjectById<CCharacterView>.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/fixedpoint.h"
#include "engine/platform/list.h"
#include "engine/script/date.h"
#include "engine/script/idholder.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"

#include <cstdint>
#include <string>

class CCulture;
class CModifier;
class CReligion;
class CScope;

class CCharacterView : public CIdHolder
{
public:
    CCharacterView() = default;
    explicit CCharacterView(const CId& id) : CIdHolder(id) {}

    // False for the null character only.
    virtual bool IsValid() const = 0;
    virtual bool IsFemale() const = 0;
    // The full name as shown.
    virtual const std::string& GetName() const = 0;
    // The given name and the nickname split off the full name.
    virtual const std::string& GetPersonalName() const = 0;
    virtual const std::string& GetNickname() const = 0;
    // The age in whole years.
    virtual int32_t GetAge() const = 0;
    virtual const CCulture* GetCulture() const = 0;
    virtual const CReligion* GetReligion() const = 0;
    // Copies of the references; their ids may name nobody.
    virtual CIdRef GetFatherRef() const = 0;
    virtual CIdRef GetMotherRef() const = 0;
    virtual const CList<CIdRef>& GetChildren() const = 0;

    // 0 military, 1 mercantile, 2 religious, 3 civic, 4 populist.
    virtual int32_t GetParty() const = 0;
    // Leanings towards a party (0 to 4), in thousandths; 0 for any other
    // index.
    virtual int32_t GetPartyAffinity(int32_t party) const = 0;
    virtual int32_t GetPartyConviction(int32_t party) const = 0;
    virtual CFixedPoint GetPopularity() const = 0;
    // Set on a party's leader: his leanings no longer change.
    virtual void SetPartyFixed(bool fixed) = 0;
    // Re-evaluates which titles the character holds against the titles'
    // conditions in the scope.
    virtual void CheckTitleLoss(CScope& scope) = 0;
    // The same in a new scope made from the seed.
    virtual void CheckTitleLossInNewScope(int32_t seed) = 0;

    // --- What a province reads of the man who governs it ---
    // The attribute (0 martial, 1 charisma, 2 finesse) raised by his own
    // modifier of it in whole points; at least 0.
    virtual int32_t GetEffectiveAttribute(int32_t attribute) const = 0;
    // What he adds to a province he governs.
    virtual const CModifier& GetGoverningModifier() const = 0;
    // 0 to 1.000.
    virtual CFixedPoint GetCorruption() const = 0;

    // What the countries' diplomacy reads: the country he belongs to, and
    // whether he is held prisoner and by which country.
    virtual const CCountryTag& GetCountryTag() const = 0;
    virtual bool IsPrisoner() const = 0;
    virtual const CCountryTag& GetPrisonerHome() const = 0;

    // --- What a country's day reads of its ruler and of the men troops
    // follow ---
    // No death date (its year 1 or less), or alive today.
    virtual bool IsLiving(const CDate& today) const = 0;
    // The country he acts for: his prisoner home while held, else his
    // post's country, else his own.
    virtual const CCountryTag& GetEmployerTag() const = 0;
};

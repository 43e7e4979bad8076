// A character for the definitions' tests: the view the definitions read,
// with plain fields that a test sets to any value.
#pragma once

#include "game/definitions/characterview.h"
#include "game/definitions/modifier.h"

#include <array>

// The getters hand back what the setters stored, without checks or game rules. Strings, lists and
// tags are returned by reference, so a caller sees later changes and must not keep the reference
// beyond the character's life. Culture and religion are plain pointers that are not owned here:
// they are null until set, and what they point to must outlive its use.
class CFakeCharacter : public CCharacterView
{
public:
    // One past the last party, as the leanings have positions 0 to 4. Asking for the affinity or
    // conviction of NO_PARTY therefore throws std::out_of_range.
    static constexpr int32_t NO_PARTY = 5;

    CFakeCharacter() = default;
    // Registered under the id (a new run-time id for the null id).
    explicit CFakeCharacter(const CId& id) : CCharacterView(id) {}

    // An unregistered character whose IsValid is false.
    static CFakeCharacter& GetNullCharacter();

    bool IsValid() const override { return m_valid; }
    bool IsFemale() const override { return m_female; }
    // Gives the same string as GetPersonalName and GetFirstName, so a test cannot tell from the
    // text which of them was used.
    const std::string& GetName() const override { return m_personalName; }
    const std::string& GetPersonalName() const override { return m_personalName; }
    const std::string& GetNickname() const override { return m_nickname; }
    int32_t GetAge() const override { return m_age; }
    const CCulture* GetCulture() const override { return m_culture; }
    const CReligion* GetReligion() const override { return m_religion; }
    CIdRef GetFatherRef() const override { return m_father; }
    CIdRef GetMotherRef() const override { return m_mother; }
    const CList<CIdRef>& GetChildren() const override { return m_children; }
    int32_t GetParty() const override { return m_party; }
    // A negative party becomes a huge size_t in the cast, so at() throws for it just as for one
    // that is too large.
    int32_t GetPartyAffinity(int32_t party) const override { return m_leanings[0].at(static_cast<size_t>(party)); }
    int32_t GetPartyConviction(int32_t party) const override { return m_leanings[1].at(static_cast<size_t>(party)); }
    // Kept as an integer of thousandths: SetPopularity(1500) reads back as 1.5.
    CFixedPoint GetPopularity() const override { return CFixedPoint::FromThousandths(m_popularity); }
    // Just records the flag, which a test reads back through HasPartyLeaderMark.
    void SetPartyFixed(bool fixed) override { m_partyFixed = fixed; }
    // Does nothing, like the next method, so a test cannot see from this character that a check
    // was asked for.
    void CheckTitleLoss(CScope&) override {}
    void CheckTitleLossInNewScope(int32_t) override {}
    // There are three attributes, 0 to 2; any other number throws.
    int32_t GetEffectiveAttribute(int32_t attribute) const override { return m_attributes.at(static_cast<size_t>(attribute)); }
    const CModifier& GetGoverningModifier() const override { return governingModifier; }
    CFixedPoint GetCorruption() const override { return CFixedPoint::FromThousandths(m_corruption); }
    // No country, free.
    const CCountryTag& GetCountryTag() const override { return m_country; }
    bool IsPrisoner() const override { return false; }
    const CCountryTag& GetPrisonerHome() const override { return m_country; }
    // Living, acting for his own country.
    bool IsLiving(const CDate&) const override { return true; }
    const CCountryTag& GetEmployerTag() const override { return m_country; }

    const std::string& GetFirstName() const { return m_personalName; }
    void SetFirstName(std::string name) { m_personalName = std::move(name); }
    void SetNickname(std::string nickname) { m_nickname = std::move(nickname); }
    void SetFemale(bool female) { m_female = female; }
    void SetAge(int32_t age) { m_age = age; }
    void SetCulture(const CCulture* culture) { m_culture = culture; }
    void SetReligion(const CReligion* religion) { m_religion = religion; }
    void SetFather(const CIdRef& father) { m_father = father; }
    void SetMother(const CIdRef& mother) { m_mother = mother; }
    void AddChild(const CIdRef& child) { m_children.PushBack(child); }
    void SetParty(int32_t party) { m_party = party; }
    // Set 0 is the affinity, set 1 the conviction.
    void SetPartyAffinity(int32_t set, int32_t party, int32_t value)
    {
        m_leanings.at(static_cast<size_t>(set)).at(static_cast<size_t>(party)) = value;
    }
    void SetPopularity(int32_t thousandths) { m_popularity = thousandths; }
    bool HasPartyLeaderMark() const { return m_partyFixed; }
    void SetEffectiveAttribute(int32_t attribute, int32_t value) { m_attributes.at(static_cast<size_t>(attribute)) = value; }
    void SetCorruption(int32_t thousandths) { m_corruption = thousandths; }
    // Changes three answers at once, since the country, the prisoner's home and the employer all
    // come from this one tag.
    void SetCountryTag(const CCountryTag& tag) { m_country = tag; }

    // What the character adds to a province he governs.
    CModifier governingModifier;

private:
    // A private tag type that selects the constructor of the invalid character, so code outside
    // the class cannot build one.
    struct SNull
    {
    };
    explicit CFakeCharacter(SNull) : m_valid(false) {}

    bool m_valid = true;
    bool m_female = false;
    std::string m_personalName;
    std::string m_nickname;
    int32_t m_age = 0;
    const CCulture* m_culture = nullptr;
    const CReligion* m_religion = nullptr;
    CIdRef m_father;
    CIdRef m_mother;
    CList<CIdRef> m_children;
    int32_t m_party = NO_PARTY;
    // Two sets of five parties, all zero at the start; the first index is the set that
    // SetPartyAffinity takes.
    std::array<std::array<int32_t, 5>, 2> m_leanings{};
    int32_t m_popularity = 0;
    bool m_partyFixed = false;
    CCountryTag m_country;
    std::array<int32_t, 3> m_attributes{};
    int32_t m_corruption = 0;
};

inline CFakeCharacter& CFakeCharacter::GetNullCharacter()
{
    // Built on the first call and shared by all later ones. The reference is not const, so a value
    // set on it stays for the tests that follow in the same process.
    static CFakeCharacter nullCharacter{SNull{}};
    return nullCharacter;
}

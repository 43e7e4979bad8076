/*
 * Builds an effect node for a keyword, then applies it to the scope's character or puts it into
 * words for the player. Reading a value stores flags, an id, a name or a pointer to game data; the
 * people involved are looked up from the scope each time a node is executed or described, so a
 * node keeps no character between runs. Execution and description go through the same finders,
 * such as FindSpouse and ChooseName, so both speak of the same person or name. Relations are held
 * on both characters, which is why divorce is one shared function that marriage also calls.
 */
#include "game/script/characterfateeffects.h"

#include "engine/platform/localisation.h"
#include "engine/script/id.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/charactermoves.h"
#include "game/character/family.h"
#include "game/character/trait.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/religion.h"
#include "game/map/gamelink.h"

#include <cctype>

namespace
{
// Covers both ways a lookup can come up empty: no pointer, or an object that is not valid. The
// null test has to come first, since IsValid is called through the pointer.
bool IsRealCharacter(const CCharacter* character)
{
    return character != nullptr && character->IsValid();
}

// The default argument is evaluated where EffectText is called, so the source location carries the
// caller's line and not this one. Passing a line by hand, or wrapping this in another helper,
// would lose that.
CInternationalizedText EffectText(const char* key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"effect", line}, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// Accepts null by falling back on the shared null character, so a description can be built even
// when a party is missing.
std::string DisplayName(const CCharacter* character)
{
    return (character != nullptr ? *character : CCharacter::GetNullCharacter()).GetDisplayName();
}

// He died before today: a death date after year 1 and not alive today.
bool IsDead(const CCharacter& character)
{
    return !character.IsLiving(GetToday());
}

// The exile's destination: the country that suits him best, none avoided.
CCountryTag ExileCountry(const CCharacter& character)
{
    return character.FindRefugeCountry(CCountryTag());
}
} // namespace

// The caller owns the node. It comes back without a value: flags are unset and pointers null until
// HandleValue runs, and the effects are written to cope with that state.
std::unique_ptr<CEffect> CreateCharacterFateEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ADD_SPOUSE:
        return std::make_unique<CAddSpouseEffect>();
    case KEYWORD_REMOVE_SPOUSE:
        return std::make_unique<CRemoveSpouseEffect>();
    case KEYWORD_ADD_FRIEND:
        return std::make_unique<CAddFriendEffect>();
    case KEYWORD_ADD_RIVAL:
        return std::make_unique<CAddRivalEffect>();
    case KEYWORD_REMOVE_FRIEND:
        return std::make_unique<CRemoveFriendEffect>();
    case KEYWORD_REMOVE_RIVAL:
        return std::make_unique<CRemoveRivalEffect>();
    case KEYWORD_FAMILY:
        return std::make_unique<CFamilyEffect>();
    case KEYWORD_ADD_TRAIT:
        return std::make_unique<CAddTraitEffect>();
    case KEYWORD_REMOVE_TRAIT:
        return std::make_unique<CRemoveTraitEffect>();
    case KEYWORD_CHARACTER_CULTURE:
        return std::make_unique<CCharacterCultureEffect>();
    case KEYWORD_CHARACTER_RELIGION:
        return std::make_unique<CCharacterReligionEffect>();
    case KEYWORD_DEATH:
        return std::make_unique<CDeathEffect>();
    case KEYWORD_BANISH:
        return std::make_unique<CBanishEffect>();
    case KEYWORD_PRISONER:
        return std::make_unique<CPrisonerEffect>();
    default:
        return nullptr;
    }
}

void DivorceCharacter(CCharacter& character)
{
    // Taken once, so the lookup and both history entries use the same date.
    const CDate today = GetToday();
    // The pointer is fetched before anything is removed and kept to the end; the later steps still
    // need the spouse after the two are parted.
    CCharacter* spouse = character.GetLivingSpouse(today);
    if (spouse == nullptr)
        return;
    // Each side holds its own reference to the other, so both removals are needed. With only one,
    // the other character would still count as married.
    character.RemoveSpouse(MakeCharacterRef(*spouse));
    spouse->RemoveSpouse(MakeCharacterRef(character));
    // Each history stores the id number of the other party: if character 12 leaves spouse 34, the
    // entry of 34 holds 12 and the entry of 12 holds 34.
    spouse->AddHistoryEntry(KEYWORD_REMOVE_SPOUSE, static_cast<int32_t>(character.GetId().GetNumber()), today);
    character.AddHistoryEntry(KEYWORD_REMOVE_SPOUSE, static_cast<int32_t>(spouse->GetId().GetNumber()), today);
}

// --- Marriage ---

void CAddSpouseEffect::HandleValue(CToken value)
{
    // The two keywords are tested before the number, so the integer conversion is reached only by
    // other values. An id of 0 is the same as none given, as FindSpouse skips it.
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        m_id = static_cast<uint32_t>(value.ToInt());
}

// Tries the sources in a fixed order: "this", "from", then the id. A node with no usable value
// leaves the pointer null, and whatever the source gave must pass the same validity check before
// it is returned.
CCharacter* CAddSpouseEffect::FindSpouse(const CScope& scope) const
{
    CCharacter* spouse = nullptr;
    if (m_this)
        spouse = scope.GetRoot().GetCharacter();
    else if (m_from)
        spouse = scope.GetFromCharacter();
    else if (m_id != 0)
        spouse = FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, m_id));
    return IsRealCharacter(spouse) ? spouse : nullptr;
}

void CAddSpouseEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    CCharacter* spouse = FindSpouse(scope);
    // A character is not his own spouse.
    if (character == nullptr || spouse == nullptr || spouse == character)
        return;
    // Both must be free before Marry. If the two are already married to each other, the first call
    // parts them on both sides and writes the divorce entries, and they are then married anew.
    DivorceCharacter(*character);
    DivorceCharacter(*spouse);
    character->Marry(*spouse, true);
}

// Uses the same three tests as Execute, so no marriage is announced that would not take place.
std::string CAddSpouseEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CCharacter* spouse = FindSpouse(scope);
    if (character == nullptr || spouse == nullptr || spouse == character)
        return std::string();
    CInternationalizedText text = EffectText("MARRIAGEEFFECT");
    text.AddVariable("WHO", character->GetDisplayName());
    text.AddVariable("SPOUSE", spouse->GetDisplayName());
    return Render(text);
}

// The value read by HandleValue plays no part here; DivorceCharacter itself does nothing for an
// unmarried character.
void CRemoveSpouseEffect::Execute(CScope& scope) const
{
    if (CCharacter* character = scope.GetRealCharacter())
        DivorceCharacter(*character);
}

std::string CRemoveSpouseEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // Looks up the spouse just as DivorceCharacter does, with today's date, so the text names the
    // person who would be left. A null spouse also covers a missing character, which makes the
    // later use of the character pointer sound.
    const CCharacter* spouse = character != nullptr ? character->GetLivingSpouse(GetToday()) : nullptr;
    if (spouse == nullptr)
        return std::string();
    CInternationalizedText text = EffectText("DIVORCEEFFECT");
    text.AddVariable("WHO", character->GetDisplayName());
    text.AddVariable("SPOUSE", spouse->GetDisplayName());
    return Render(text);
}

// --- Friends and rivals ---

CCharacter* CRelationEffect::FindOther(const CScope& scope) const
{
    CCharacter* other = nullptr;
    if (m_this)
        other = scope.GetRoot().GetCharacter();
    else if (m_from)
        other = scope.GetRoot().GetFromCharacter();
    return IsRealCharacter(other) ? other : nullptr;
}

// Holds the checks shared by the four relation effects; Change, which the subclasses supply, can
// therefore rely on two real and different characters.
void CRelationEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    CCharacter* other = FindOther(scope);
    if (character != nullptr && other != nullptr && other != character)
        Change(*character, *other);
}

std::string CRelationEffect::GetOwnDescription(CScope& scope) const
{
    // The key comes from the subclass through the constructor. It is kept as a bare pointer, so it
    // must outlive the node, as the string literals passed by the subclasses do.
    CInternationalizedText text = EffectText(m_key);
    // Either party may be missing here, since nothing returns early; DisplayName then supplies the
    // null character's name.
    text.AddVariable("CHAR", DisplayName(FindOther(scope)));
    text.AddVariable("WHO", DisplayName(scope.GetCharacter()));
    return Render(text);
}

void CAddFriendEffect::Change(CCharacter& character, CCharacter& other) const
{
    character.AddFriend(other, GetToday());
}

void CAddRivalEffect::Change(CCharacter& character, CCharacter& other) const
{
    character.AddRival(other, GetToday());
}

void CRemoveFriendEffect::Change(CCharacter& character, CCharacter& other) const
{
    // Removal takes a reference to the other character, while adding takes the character himself
    // and a date.
    character.RemoveFriend(MakeCharacterRef(other));
}

void CRemoveRivalEffect::Change(CCharacter& character, CCharacter& other) const
{
    character.RemoveRival(MakeCharacterRef(other));
}

// --- Family name ---

void CFamilyEffect::HandleValue(CToken value)
{
    // "father" and "mother" are compared as exact text, "this" as a keyword. Any other spelling,
    // such as "Father", is stored as the family name itself.
    const std::string_view text = value.GetTextView();
    if (text == "father")
        m_father = true;
    else if (text == "mother")
        m_mother = true;
    else if (value.Is(KEYWORD_THIS))
        m_this = true;
    else
        m_name = std::string(text);
}

// "this" wins over a parent, and a parent over the literal name. When the person looked for is not
// real, the result is m_name, which stays empty if the value was one of the special words; both
// callers treat an empty name as nothing to do.
std::string CFamilyEffect::ChooseName(const CScope& scope) const
{
    // A family's shown name is its stored name capitalised, which the
    // character stores in small letters again: the stored name serves both.
    if (m_this) {
        const CCharacter* root = scope.GetRoot().GetCharacter();
        return IsRealCharacter(root) ? root->GetFamilyName() : m_name;
    }
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return m_name;
    if (m_father || m_mother) {
        // If both flags were set the father would be taken, and a missing father does not lead on
        // to the mother.
        const CCharacter* parent = FindCharacter(m_father ? character->GetFatherRef() : character->GetMotherRef());
        if (IsRealCharacter(parent))
            return parent->GetFamilyName();
    }
    return m_name;
}

void CFamilyEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    const std::string name = ChooseName(scope);
    if (name.empty())
        return;
    // The order matters: the history entry reads the family name back from the character, so it
    // records the form he stored, and the full name is rebuilt only once the new family name is in
    // place.
    character->SetFamilyName(name);
    character->AddHistoryEntry(KEYWORD_FAMILY_NAME, character->GetFamilyName(), GetToday());
    character->SetName(character->BuildFullName());
}

std::string CFamilyEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return std::string();
    std::string name = ChooseName(scope);
    if (name.empty())
        return std::string();
    // Capitalises the first byte of a local copy, so "cornelia" is shown as "Cornelia" while the
    // stored name is untouched. The cast to unsigned char is needed because toupper is undefined
    // for negative char values. The empty check above ensures there is a first letter.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    CInternationalizedText text = EffectText("SET_FAMILY_EFFECT");
    text.AddVariable("CHAR", character->GetDisplayName());
    text.AddVariable("FAMILY", name);
    return Render(text);
}

// --- Traits ---

void CAddTraitEffect::HandleValue(CToken value)
{
    // Keeps the address of the database's own object, so the trait must stay where it is for as
    // long as the node is used. The pointer is null only until a value has been read.
    m_trait = &CTraitDatabase::GetInstance().GetTrait(std::string(value.GetTextView()));
}

void CAddTraitEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    // The HasTrait test keeps a repeated effect from adding the same trait twice, and the
    // description makes the same test to stay silent then.
    if (character != nullptr && m_trait != nullptr && !character->HasTrait(*m_trait))
        character->AddTrait(*m_trait);
}

std::string CAddTraitEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr || m_trait == nullptr || character->HasTrait(*m_trait))
        return std::string();
    CInternationalizedText text = EffectText("ADDTRAITEFFECT");
    text.AddVariable("TRAIT", m_trait->GetName());
    text.AddVariable("WHO", character->GetDisplayName());
    return Render(text);
}

void CRemoveTraitEffect::HandleValue(CToken value)
{
    m_trait = &CTraitDatabase::GetInstance().GetTrait(std::string(value.GetTextView()));
}

void CRemoveTraitEffect::Execute(CScope& scope) const
{
    // RemoveTrait is called whether or not he has the trait; only the description asks first.
    if (CCharacter* character = scope.GetRealCharacter(); character != nullptr && m_trait != nullptr)
        character->RemoveTrait(*m_trait);
}

std::string CRemoveTraitEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr || m_trait == nullptr || !character->HasTrait(*m_trait))
        return std::string();
    CInternationalizedText text = EffectText("REMOVETRAITEFFECT");
    text.AddVariable("TRAIT", m_trait->GetName());
    text.AddVariable("WHO", character->GetDisplayName());
    return Render(text);
}

// --- Culture and religion ---

const CCulture* CCharacterCultureEffect::Chosen() const
{
    return m_culture != nullptr && m_culture->IsValid() ? m_culture : nullptr;
}

void CCharacterCultureEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character != nullptr && Chosen() != nullptr)
        character->SetCulture(Chosen());
}

std::string CCharacterCultureEffect::GetOwnDescription(CScope& scope) const
{
    if (scope.GetRealCharacter() == nullptr || Chosen() == nullptr)
        return std::string();
    CInternationalizedText text = EffectText("CHANGECULTUREFFECT");
    // The culture's name goes in under the variable TRAIT, as the religion's does below.
    text.AddVariable("TRAIT", Chosen()->GetLocalisedName());
    return Render(text);
}

void CCharacterReligionEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    // Resolved at each run and not when the value is read, because the answer can depend on the
    // scope.
    const CReligion* religion = ResolveReligion(scope, m_religion);
    if (religion != nullptr && religion->IsValid())
        character->SetReligion(religion);
}

std::string CCharacterReligionEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return std::string();
    const CReligion* religion = ResolveReligion(scope, m_religion);
    if (religion == nullptr || !religion->IsValid())
        return std::string();
    CInternationalizedText text = EffectText("CHANGERELIGIONEFFECT");
    text.AddVariable("TRAIT", religion->GetLocalisedName());
    text.AddVariable("WHO", character->GetDisplayName());
    return Render(text);
}

// --- Fate ---

void CDeathEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    // Leaves the dead alone, so an earlier death is not overwritten with today's date.
    if (character == nullptr || IsDead(*character))
        return;
    character->Die(GetToday(), true, true);
}

// Replaces GetDescription as a whole, where the marriage and trait effects supply
// GetOwnDescription; nothing from the base is added to this line.
std::string CDeathEffect::GetDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return std::string();
    CInternationalizedText text = EffectText("CHARDEATHEFFECT");
    text.AddVariable("NAME", character->GetDisplayName());
    return Render(text);
}

void CBanishEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    // Not every character has a refuge, so the tag must be checked before the move.
    const CCountryTag exile = ExileCountry(*character);
    if (exile.IsValid())
        MoveCharacterToCountry(*character, exile, false, true, true);
}

std::string CBanishEffect::GetDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return std::string();
    // The destination is worked out afresh, not remembered for Execute; if the world changes in
    // between, the exile may end up elsewhere than the text said.
    const CCountryTag exile = ExileCountry(*character);
    if (!exile.IsValid())
        return std::string();
    CInternationalizedText text = EffectText("CHARBANISHEFFECT");
    text.AddVariable("NAME", character->GetDisplayName());
    text.AddVariable("TARGET", exile.GetName());
    return Render(text);
}

void CPrisonerEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr)
        return;
    // Acts only when the present state differs from the wanted one. With "yes", a free character
    // is imprisoned and a prisoner is left as he is; with "no", a prisoner is released and a free
    // character left alone.
    if (character->IsPrisoner() && !m_imprison)
        character->Release();
    else if (!character->IsPrisoner() && m_imprison)
        character->Imprison(character->GetCountryTag());
}

std::string CPrisonerEffect::GetDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // Equal values mean the wanted state already holds, the two cases in which Execute does
    // nothing.
    if (character == nullptr || character->IsPrisoner() == m_imprison)
        return std::string();
    return character->GetName() + " " + GetEffectText(m_imprison ? "CHARIMPRISONEFFECT" : "CHARRELEASEEFFECT");
}

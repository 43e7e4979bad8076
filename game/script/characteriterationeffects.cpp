/*
 * Runs a block of effects for the characters around a scope, either for each one that passes the
 * limit or for a single one drawn among them. A subclass supplies the set through GetMembers; the
 * two base classes do the walking or drawing, put a member into a copy of the scope with Place,
 * test the limit there and hand the copy to CEffect. The set is always gathered from the original
 * scope, before Place changes anything. The order of the set matters, because a random draw is an
 * index into it.
 */
#include "game/script/characteriterationeffects.h"

#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"

namespace
{
bool IsRealCharacter(const CCharacter* character)
{
    return character != nullptr && character->IsValid();
}

// The characters the references name, in order; a reference that names
// nobody is passed over, and so, with `livingOnly`, is the dead.
template <typename TList>
std::vector<CCharacter*> Resolved(const TList& references, bool livingOnly)
{
    std::vector<CCharacter*> members;
    const CDate today = GetToday();
    for (const CCharacterRef& reference : references) {
        CCharacter* character = FindCharacter(reference);
        if (!IsRealCharacter(character) || (livingOnly && !character->IsLiving(today)))
            continue;
        members.push_back(character);
    }
    return members;
}

const CCharacter* Subject(const CScope& scope)
{
    return scope.GetRealCharacter();
}

} // namespace

std::unique_ptr<CEffect> CreateCharacterIterationEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ANY_FRIEND:
        return std::make_unique<CAnyFriendEffect>();
    case KEYWORD_RANDOM_FRIEND:
        return std::make_unique<CRandomFriendEffect>();
    case KEYWORD_ANY_RIVAL:
        return std::make_unique<CAnyRivalEffect>();
    case KEYWORD_RANDOM_RIVAL:
        return std::make_unique<CRandomRivalEffect>();
    case KEYWORD_ANY_CHARACTER:
        return std::make_unique<CAnyCharacterEffect>();
    case KEYWORD_RANDOM_CHARACTER:
        return std::make_unique<CRandomCharacterEffect>();
    case KEYWORD_ANY_CHILD:
        return std::make_unique<CAnyChildEffect>();
    case KEYWORD_RANDOM_CHILD:
        return std::make_unique<CRandomChildEffect>();
    case KEYWORD_ANY_SIBLING:
        return std::make_unique<CAnySiblingEffect>();
    case KEYWORD_RANDOM_SIBLING:
        return std::make_unique<CRandomSiblingEffect>();
    default:
        return nullptr;
    }
}

// Runs before the limit is evaluated, so the limit sees the new character, and the cleared country
// where a subclass asks for it, just as the effects do.
void CCharacterIterationEffect::Place(CScope& copy, CCharacter* member) const
{
    copy.SetCharacter(member);
    if (ClearsCountry())
        copy.SetThis(CCountryTag());
}

// A new copy per member keeps anything the limit might change in one copy from reaching the next
// test.
std::vector<CCharacter*> CCharacterIterationEffect::CollectCandidates(const CScope& scope) const
{
    std::vector<CCharacter*> candidates;
    for (CCharacter* member : GetMembers(scope)) {
        CScope copy(scope);
        Place(copy, member);
        if (m_limit.Evaluate(copy))
            candidates.push_back(member);
    }
    return candidates;
}

void CAnyCharacterIterationEffect::Execute(CScope& scope) const
{
    CScope walk(scope);
    // The list is complete before the first effect runs, so an effect that removes a friend does
    // not disturb the walk. The limit is tested only when a member's turn comes, so earlier
    // effects can still change who passes.
    for (CCharacter* member : GetMembers(scope)) {
        // Without a fresh copy, whatever the block changed in the scope carries over to the next
        // member; Place resets only the character and, if asked, the country.
        if (IsFreshCopyPerMember())
            walk = scope;
        Place(walk, member);
        // The call names CEffect to run the block itself. A plain Execute would dispatch back to
        // this override and recurse.
        if (m_limit.Evaluate(walk))
            CEffect::Execute(walk);
    }
}

std::string CAnyCharacterIterationEffect::GetDescription(CScope& scope) const
{
    std::string text;
    CScope walk(scope);
    for (CCharacter* member : GetMembers(scope)) {
        // Has its own switch: the child and sibling walks start afresh for each member in the
        // description, but not in execution.
        if (IsFreshCopyPerDescribedMember())
            walk = scope;
        Place(walk, member);
        if (m_limit.Evaluate(walk))
            text += CEffect::GetDescription(walk);
    }
    return text;
}

CCharacter* CRandomCharacterIterationEffect::Pick(CScope& scope) const
{
    const std::vector<CCharacter*> candidates = CollectCandidates(scope);
    // Must come before the draw, as the remainder by a size of 0 is undefined. The scope's
    // generator is left untouched in this case.
    if (candidates.empty())
        return nullptr;
    // Reseeding makes the same scope give the same draw each time, so text and execution agree as
    // long as the candidates are the same. If something changes who passes the limit in between,
    // the pick may change too.
    scope.ResetRandom();
    const int32_t draw = scope.GetRandom().Next();
    // The remainder turns any draw into a valid index: with 3 candidates a draw of 7 gives 7 % 3 =
    // 1, the second. The cast to an unsigned type keeps a negative draw from giving a negative
    // index.
    return candidates[static_cast<size_t>(draw) % candidates.size()];
}

void CRandomCharacterIterationEffect::Execute(CScope& scope) const
{
    CCharacter* chosen = Pick(scope);
    if (chosen == nullptr)
        return;
    CScope copy(scope);
    Place(copy, chosen);
    CEffect::Execute(copy);
}

std::string CRandomCharacterIterationEffect::GetDescription(CScope& scope) const
{
    CCharacter* chosen = Pick(scope);
    if (chosen == nullptr)
        return std::string();
    CScope copy(scope);
    Place(copy, chosen);
    return CEffect::GetDescription(copy);
}

// Picks again by the same draw, so the characters reported belong to the member the block would
// run for. The character, child and sibling versions route GetConcernedCharacters here; friend and
// rival do not.
TCharacterSet CRandomCharacterIterationEffect::GetPickConcernedCharacters(CScope& scope) const
{
    CCharacter* chosen = Pick(scope);
    if (chosen == nullptr)
        return {};
    CScope copy(scope);
    Place(copy, chosen);
    return CEffect::GetConcernedCharacters(copy);
}

std::vector<CCharacter*> CAnyFriendEffect::GetMembers(const CScope& scope) const
{
    const CCharacter* subject = Subject(scope);
    // Dead friends are kept, as are dead rivals below; a script that wants only the living has to
    // say so in its limit.
    return subject != nullptr ? Resolved(subject->GetFriends(), false) : std::vector<CCharacter*>();
}

std::vector<CCharacter*> CRandomFriendEffect::GetMembers(const CScope& scope) const
{
    const CCharacter* subject = Subject(scope);
    return subject != nullptr ? Resolved(subject->GetFriends(), false) : std::vector<CCharacter*>();
}

std::vector<CCharacter*> CAnyRivalEffect::GetMembers(const CScope& scope) const
{
    const CCharacter* subject = Subject(scope);
    return subject != nullptr ? Resolved(subject->GetRivals(), false) : std::vector<CCharacter*>();
}

std::vector<CCharacter*> CRandomRivalEffect::GetMembers(const CScope& scope) const
{
    const CCharacter* subject = Subject(scope);
    return subject != nullptr ? Resolved(subject->GetRivals(), false) : std::vector<CCharacter*>();
}

namespace
{
std::vector<CCharacter*> CountryCharacters(const CScope& scope)
{
    std::vector<CCharacter*> members;
    const CCountry* country = scope.GetThisCountry();
    // A tag with index 0 yields an empty set even if a country object was found for it.
    if (country == nullptr || scope.GetThis().GetIndex() == 0)
        return members;
    // The one left out is the root's character, not the current one. Inside another block the
    // current character may therefore be a member of the set. With no root character nobody is
    // left out.
    const CCharacter* root = scope.GetRoot().GetCharacter();
    for (CCharacter* character : Resolved(country->GetCharacters(), false))
        if (character != root)
            members.push_back(character);
    return members;
}

} // namespace

std::vector<CCharacter*> CAnyCharacterEffect::GetMembers(const CScope& scope) const
{
    return CountryCharacters(scope);
}

std::vector<CCharacter*> CRandomCharacterEffect::GetMembers(const CScope& scope) const
{
    return CountryCharacters(scope);
}

TCharacterSet CRandomCharacterEffect::GetConcernedCharacters(CScope& scope) const
{
    return GetPickConcernedCharacters(scope);
}

std::vector<CCharacter*> CAnyChildEffect::GetMembers(const CScope& scope) const
{
    const CCharacter* subject = Subject(scope);
    return subject != nullptr ? Resolved(subject->GetChildren(), true) : std::vector<CCharacter*>();
}

std::vector<CCharacter*> CRandomChildEffect::GetMembers(const CScope& scope) const
{
    const CCharacter* subject = Subject(scope);
    // Passes false where the "any" form passes true, so the two keywords can work on different
    // sets for the same parent.
    return subject != nullptr ? Resolved(subject->GetChildren(), false) : std::vector<CCharacter*>();
}

TCharacterSet CRandomChildEffect::GetConcernedCharacters(CScope& scope) const
{
    return GetPickConcernedCharacters(scope);
}

std::vector<CCharacter*> CAnySiblingEffect::GetMembers(const CScope& scope) const
{
    const CCharacter* subject = Subject(scope);
    return subject != nullptr ? Resolved(subject->GetSiblings(), true) : std::vector<CCharacter*>();
}

std::vector<CCharacter*> CRandomSiblingEffect::GetMembers(const CScope& scope) const
{
    const CCharacter* subject = Subject(scope);
    // The dead count here too, which affects the draw: with one living and two dead siblings there
    // are 3 candidates before the limit, not 1.
    return subject != nullptr ? Resolved(subject->GetSiblings(), false) : std::vector<CCharacter*>();
}

TCharacterSet CRandomSiblingEffect::GetConcernedCharacters(CScope& scope) const
{
    return GetPickConcernedCharacters(scope);
}

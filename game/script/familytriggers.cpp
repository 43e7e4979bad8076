/*
 * Tests a character's children, siblings, rivals and friends, and words each test for tooltips.
 * CreateFamilyTrigger picks the node for a keyword. The pair triggers compare the scope's
 * character with one that Other takes from the root scope, while the count triggers compare the
 * size of a list with a value. Having enough is an inclusive test, but having room for one more is
 * a strict one.
 */
#include "game/script/familytriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/script/scope.h"

namespace
{
// Both parents' references name the same character, and that character
// exists.
bool SameExistingParent(const CCharacterRef& own, const CCharacterRef& other)
{
    // Without the existence check, two characters whose parents are unknown could pass as siblings
    // because their empty references match. Checking one side is enough, since the ids must then
    // be equal.
    return FindCharacter(own) != nullptr && own.GetId() == other.GetId();
}

// A count against a value in thousandths, cut to a whole number toward
// zero.
bool HasAtLeast(int32_t count, CFixedPoint value)
{
    // The fraction is dropped before comparing: 2.9 is held as 2900 and becomes 2, so a count of 2
    // is enough.
    return count >= value.GetThousandths() / 1000;
}

std::string WholeText(CFixedPoint value)
{
    return IntToString(value.GetThousandths() / 1000);
}

// One more fits while the count, in thousandths, stays below the limit.
bool BelowLimit(int32_t count, CFixedPoint limit)
{
    // The limit keeps its fraction here: with 2.5, held as 2500, a count of 2 gives 2000 and one
    // more fits, while 3 gives 3000 and none does. The product is taken in 64 bits so that a large
    // count cannot overflow.
    return static_cast<int64_t>(count) * 1000 < limit.GetThousandths();
}
} // namespace

bool CNumOfChildrenTrigger::Evaluate(const CScope& scope) const
{
    // The value is a plain count here, not thousandths as in the rival and friend counts. A scope
    // without a character is answered through the null character's children instead of failing
    // outright.
    return CharacterOrNull(scope.GetCharacter()).GetChildren().GetCount() >= m_value;
}

std::string CNumOfChildrenTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAS_FEWER_CHILDREN_THAN" : "HAS_MORE_CHILDREN_THAN", IntToString(m_value));
}

const CCharacter& CCharacterPairTrigger::Other(const CScope& scope) const
{
    // The other character comes from the root scope, so it stays the same however deep the trigger
    // is nested. If both flags are set, m_this is tested last and wins; with neither set the
    // result is the null character, which Evaluate turns down.
    const CScope& root = scope.GetRoot();
    const CCharacter* other = nullptr;
    if (m_from)
        other = root.GetFromCharacter();
    if (m_this)
        other = root.GetCharacter();
    return CharacterOrNull(other);
}

std::string CCharacterPairTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    // Without a real character to speak of, the line is left out altogether.
    if (scope.GetRealCharacter() == nullptr)
        return std::string();
    return GetTriggerLine(negated ? NegatedKey() : Key(), Other(scope).GetName());
}

bool CSiblingTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CCharacter& other = Other(scope);
    if (character == nullptr || !other.IsValid())
        return false;
    // One shared parent is enough, so half-siblings count. Fathers are compared with fathers and
    // mothers with mothers.
    return SameExistingParent(character->GetFatherRef(), other.GetFatherRef()) ||
           SameExistingParent(character->GetMotherRef(), other.GetMotherRef());
}

bool CIsRivalTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CCharacter& other = Other(scope);
    // The scope's character is the one asked; the other's own list of rivals is not consulted. The
    // reference is made only once the other is known to be real.
    return character != nullptr && other.IsValid() && character->IsRival(MakeCharacterRef(other));
}

bool CIsFriendTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CCharacter& other = Other(scope);
    return character != nullptr && other.IsValid() && character->IsFriend(MakeCharacterRef(other));
}

bool CNumOfRivalsTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    // A scope without a real character fails whatever the value, even for a value of 0.
    return character != nullptr && HasAtLeast(character->GetRivals().GetCount(), m_value);
}

std::string CNumOfRivalsTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // Shows the value cut the same way as in the test, so 2.9 reads as 2, the number really
    // compared.
    return GetTriggerLine(negated ? "HAS_LESS_RIVALS_THAN" : "HAS_MORE_RIVALS_THAN", WholeText(m_value));
}

bool CNumOfFriendsTrigger::Evaluate(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    return character != nullptr && HasAtLeast(character->GetFriends().GetCount(), m_value);
}

std::string CNumOfFriendsTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAS_LESS_FRIENDS_THAN" : "HAS_MORE_FRIENDS_THAN", WholeText(m_value));
}

bool CCanGetFriendsTrigger::Holds(const CCharacter& character, const CScope&) const
{
    // The limit is read from the character's modifier at each test, so it follows changes there. A
    // limit of 0 leaves no room even for a first friend.
    const CFixedPoint limit = character.GetModifier().GetKeywordValue(KEYWORD_MAX_FRIENDS);
    return BelowLimit(character.GetFriends().GetCount(), limit);
}

bool CCanGetRivalsTrigger::Holds(const CCharacter& character, const CScope&) const
{
    const CFixedPoint limit = character.GetModifier().GetKeywordValue(KEYWORD_MAX_RIVALS);
    return BelowLimit(character.GetRivals().GetCount(), limit);
}

std::unique_ptr<CTrigger> CreateFamilyTrigger(int32_t keyId)
{
    // Each call makes a new node that the caller owns. A key outside the family gives null, and a
    // trigger class added here needs its own case to be reachable.
    switch (keyId) {
    case KEYWORD_NUM_OF_CHILDREN:
        return std::make_unique<CNumOfChildrenTrigger>();
    case KEYWORD_SIBLING:
        return std::make_unique<CSiblingTrigger>();
    case KEYWORD_IS_RIVAL:
        return std::make_unique<CIsRivalTrigger>();
    case KEYWORD_IS_FRIEND:
        return std::make_unique<CIsFriendTrigger>();
    case KEYWORD_NUM_OF_RIVALS:
        return std::make_unique<CNumOfRivalsTrigger>();
    case KEYWORD_NUM_OF_FRIENDS:
        return std::make_unique<CNumOfFriendsTrigger>();
    case KEYWORD_CAN_GET_FRIENDS:
        return std::make_unique<CCanGetFriendsTrigger>();
    case KEYWORD_CAN_GET_RIVALS:
        return std::make_unique<CCanGetRivalsTrigger>();
    default:
        return nullptr;
    }
}

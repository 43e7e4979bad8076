// Conditions on the people around the scope's character: how many children,
// friends and rivals he has, whether he may take more friends or rivals,
// and whether another character is his sibling, rival or friend. The other
// character is named by "this" (the root scope's character) or "from" (the
// root scope's from-character), so that an event about two people can ask
// how they stand to each other; a number names nobody, and the condition
// never holds.
//
//     trigger = { num_of_children = 2 num_of_friends = 1 can_get_rivals = yes }
//     trigger = { is_rival = from not = { sibling = this } }
//
// Every kind but num_of_children is false in a scope without a real
// character (the null character), whatever its value. None of them tells a
// computer player or a character what to seek.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/charactertriggers.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CScope;

// "num_of_children": at least that many children, living or dead. The null
// character, and a scope without a character, have none.
class CNumOfChildrenTrigger final : public CTriggerInt
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Children are nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}
};

// The kinds about one other character ("this" or "from"). Their line names
// that character, the null character's name included; there is no line at
// all in a scope without a real character.
class CCharacterPairTrigger : public CTriggerInt
{
public:
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

protected:
    // The other character: the root scope's from-character for "from", the
    // root scope's character for "this", else the null character.
    const CCharacter& Other(const CScope& scope) const;
    // The texts of the line when negated, and when not.
    virtual const char* NegatedKey() const = 0;
    virtual const char* Key() const = 0;
};

// "sibling": the other character shares his father or his mother, provided
// that parent exists. With himself as the other character it holds whenever
// one of his parents exists.
class CSiblingTrigger final : public CCharacterPairTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;

private:
    const char* NegatedKey() const override { return "IS_NOT_A_SIBLING"; }
    const char* Key() const override { return "IS_A_SIBLING"; }
};

// "is_rival": the other character is among his rivals.
class CIsRivalTrigger final : public CCharacterPairTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;

private:
    const char* NegatedKey() const override { return "IS_NOT_A_RIVAL_OF"; }
    const char* Key() const override { return "IS_A_RIVAL_OF"; }
};

// "is_friend": the other character is among his friends.
class CIsFriendTrigger final : public CCharacterPairTrigger
{
public:
    bool Evaluate(const CScope& scope) const override;

private:
    const char* NegatedKey() const override { return "IS_NOT_A_FRIEND_OF"; }
    const char* Key() const override { return "IS_A_FRIEND_OF"; }
};

// "num_of_rivals": at least that many rivals; the value is cut to a whole
// number toward zero (1.5 asks for one).
class CNumOfRivalsTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "num_of_friends": at least that many friends, the value cut as for
// num_of_rivals.
class CNumOfFriendsTrigger final : public CTriggerFixed
{
public:
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
};

// "can_get_friends": whether his friends stay below his "max_friends"
// modifier value, so that he may make one more.
class CCanGetFriendsTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override
    {
        return first ? "CAN_GET_MORE_FRIENDS" : "CAN_GET_NO_MORE_FRIENDS";
    }
};

// "can_get_rivals": the same against his "max_rivals" modifier value.
class CCanGetRivalsTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override
    {
        return first ? "CAN_GET_MORE_RIVALS" : "CAN_GET_NO_MORE_RIVALS";
    }
};

// The node of a family, friend or rival condition keyword; null for any
// other key.
std::unique_ptr<CTrigger> CreateFamilyTrigger(int32_t keyId);

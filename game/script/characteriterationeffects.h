// Blocks that run their effects for each character of a set around the
// scope's character, or for one of them drawn at random:
//
//     any_friend = { limit = { loyalty = 50 } popularity = 5 }
//     random_child = { add_trait = brave }
//
// Friends, rivals, children and siblings are held as references; one that no
// longer names a character is passed over. "any_child" and "any_sibling"
// pass over the dead; "any_character" and "random_character" never take the
// root scope's character. Inside "random_character", "random_child" and
// "random_sibling" the scope's own country tag is "---" (the root's country
// stays what GetCountryTag gives).
//
// The random keywords gather the characters that pass the "limit", seed the
// scope's generator again from its seed (ResetRandom) and draw one, in
// description, in execution and for the concerned characters alike.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateCharacterIterationEffect(int32_t keyId);

class CCharacterIterationEffect : public CScopedEffect
{
public:
    // The members of the set in the scope, in order, after the set's own
    // exclusions (not the limit); never a reference that names nobody.
    virtual std::vector<CCharacter*> GetMembers(const CScope& scope) const = 0;
    // The members for which the limit holds, each in a fresh copy.
    std::vector<CCharacter*> CollectCandidates(const CScope& scope) const;

protected:
    // The copy's own country tag becomes "---" with the character.
    virtual bool ClearsCountry() const { return false; }
    void Place(CScope& copy, CCharacter* member) const;
};

class CAnyCharacterIterationEffect : public CCharacterIterationEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetDescription(CScope& scope) const override;

protected:
    // A fresh copy of the scope per member, in execution and in
    // description.
    virtual bool IsFreshCopyPerMember() const { return false; }
    virtual bool IsFreshCopyPerDescribedMember() const { return false; }
};

class CRandomCharacterIterationEffect : public CCharacterIterationEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetDescription(CScope& scope) const override;
    // The character the scope draws; null when none passes.
    CCharacter* Pick(CScope& scope) const;

protected:
    // The base set of concerned characters in the copy that holds the
    // pick; empty when none passes.
    TCharacterSet GetPickConcernedCharacters(CScope& scope) const;
};

// "any_friend", "random_friend", "any_rival", "random_rival".
class CAnyFriendEffect final : public CAnyCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;
};
class CRandomFriendEffect final : public CRandomCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;
};
class CAnyRivalEffect final : public CAnyCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;
};
class CRandomRivalEffect final : public CRandomCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;
};

// "any_character", "random_character": the characters of the scope's own
// country.
class CAnyCharacterEffect final : public CAnyCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;

protected:
    bool IsFreshCopyPerMember() const override { return true; }
    bool IsFreshCopyPerDescribedMember() const override { return true; }
};
class CRandomCharacterEffect final : public CRandomCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;

protected:
    bool ClearsCountry() const override { return true; }
};

// "any_child" (the living only), "random_child" (the dead too).
class CAnyChildEffect final : public CAnyCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;

protected:
    bool IsFreshCopyPerDescribedMember() const override { return true; }
};
class CRandomChildEffect final : public CRandomCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;

protected:
    bool ClearsCountry() const override { return true; }
};

// "any_sibling" (the living only), "random_sibling" (real ones, for a real
// character only): his father's children, then his mother's not yet listed.
class CAnySiblingEffect final : public CAnyCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;

protected:
    bool IsFreshCopyPerDescribedMember() const override { return true; }
};
class CRandomSiblingEffect final : public CRandomCharacterIterationEffect
{
public:
    std::vector<CCharacter*> GetMembers(const CScope& scope) const override;
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;

protected:
    bool ClearsCountry() const override { return true; }
};

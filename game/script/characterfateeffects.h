// Effects on whom the scope's character is and whom he is bound to: his
// marriage, friends and rivals, family name, traits, culture and religion,
// and his fate (death, exile, prison).
//
//     add_spouse = from
//     add_rival = this
//     family = father
//     add_trait = brave
//     character_religion = state
//     prisoner = yes
//
// The character acted on is always the scope's. Nothing happens to the
// shared null character, and an effect whose name found nothing (a culture,
// a religion, a trait the data lack) or whose other party is missing does
// nothing. Marriages, divorces, a new family name and death are recorded in
// the characters' histories, dated today.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CTrait;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateCharacterFateEffect(int32_t keyId);

// Parts the character from his living spouse, on both sides, each history
// naming the other; nothing when he is not married.
void DivorceCharacter(CCharacter& character);

// "add_spouse": "this" (the root's character), "from" (the from-character)
// or a character's id number. Both leave former spouses, then marry.
class CAddSpouseEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    CCharacter* FindSpouse(const CScope& scope) const;
    uint32_t m_id = 0;
};

// "remove_spouse": whatever the value, a married character divorces.
class CRemoveSpouseEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrBool(value, m_value); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    bool m_value = false;
};

// "add_friend", "add_rival", "remove_friend", "remove_rival" with "this"
// (the root's character) or "from" (the root's from-character); another
// value does nothing, though the line still shows.
class CRelationEffect : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

protected:
    explicit CRelationEffect(const char* key) : m_key(key) {}
    virtual void Change(CCharacter& character, CCharacter& other) const = 0;

private:
    CCharacter* FindOther(const CScope& scope) const;
    const char* m_key;
    int32_t m_amount = 0;
};
class CAddFriendEffect final : public CRelationEffect
{
public:
    CAddFriendEffect() : CRelationEffect("ADD_FRIEND_EFFECT") {}

protected:
    void Change(CCharacter& character, CCharacter& other) const override;
};
class CAddRivalEffect final : public CRelationEffect
{
public:
    CAddRivalEffect() : CRelationEffect("ADD_RIVAL_EFFECT") {}

protected:
    void Change(CCharacter& character, CCharacter& other) const override;
};
class CRemoveFriendEffect final : public CRelationEffect
{
public:
    CRemoveFriendEffect() : CRelationEffect("REM_FRIEND_EFFECT") {}

protected:
    void Change(CCharacter& character, CCharacter& other) const override;
};
class CRemoveRivalEffect final : public CRelationEffect
{
public:
    CRemoveRivalEffect() : CRelationEffect("REM_RIVAL_EFFECT") {}

protected:
    void Change(CCharacter& character, CCharacter& other) const override;
};

// "family": a family name, "this" (the root's character's family),
// "father" or "mother" (that parent's family, when he is known).
class CFamilyEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    // The name to take.
    std::string ChooseName(const CScope& scope) const;
    std::string m_name;
    bool m_father = false;
    bool m_mother = false;
};

// "add_trait" (unless he has it), "remove_trait".
class CAddTraitEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
    const CTrait& GetTrait() const { return *m_trait; }

private:
    const CTrait* m_trait = nullptr;
};
class CRemoveTraitEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CTrait* m_trait = nullptr;
};

// "character_culture": a culture's name; "this" and an unknown name do
// nothing.
class CCharacterCultureEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadCultureValue(value, m_culture); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CCulture* Chosen() const;
    const CCulture* m_culture = nullptr;
};

// "character_religion": "state", "random", "this", "from" or a religion's
// name; one that resolves to no religion does nothing. "random" draws again
// for the description, which may name another religion.
class CCharacterReligionEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadReligionValue(value, m_religion); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    SReligionValue m_religion;
};

// "death": he dies today, unless he is dead already.
class CDeathEffect final : public CEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetDescription(CScope& scope) const override;
};

// "banish": he goes into exile in the country that suits him best; nothing
// when no country qualifies.
class CBanishEffect final : public CEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetDescription(CScope& scope) const override;
};

// "prisoner": "yes" imprisons a free character in his own country, "no"
// releases a prisoner; the other two cases do nothing.
class CPrisonerEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrBool(value, m_imprison); }
    void Execute(CScope& scope) const override;
    std::string GetDescription(CScope& scope) const override;

private:
    bool m_imprison = false;
};

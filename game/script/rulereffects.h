// Effects on a country's rule: succession law, ruler and civil war, the
// strength of the five parties, a character's convictions towards them, and
// the laws in force.
//
//     succession = cognatic     set_ruler = yes         start_civil_war = yes
//     party = 5                 civic_party = -3        ruling_party = 2
//     military_conviction = 5   ruler_conviction = 2    add_law = lex_agraria
//
// Parties have the indices 0 military, 1 mercantile, 2 religious, 3 civic
// and 4 populist; the party effect of index 5 ("party") and the conviction
// of index 5 ("ruler_conviction") find their party in the scope: the
// character's party, the ruler's party. Party strengths change in a
// republic only, by whole points within 1 to 96 (the other parties make up
// the difference); a conviction stays within 0 to 100, the excess above 100
// taken from the other four parties in equal quarters.
//
// A scope without a real character changes no character and no ruler.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

class CDecision;

// The node of the family's keyword (and of the five party keywords); null
// for any other key.
std::unique_ptr<CEffect> CreateRulerEffect(int32_t keyId);

// The law of the keyword ("agnatic" 0, "cognatic" 1, "agnatic_seniority" 2,
// "egyptian_succession" 3, "old_egyptian_succession" 4); any other word
// gives 5, which does nothing.
class CSuccessionEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override;
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

    int32_t GetLaw() const { return m_law; }

private:
    int32_t m_law = 5;
};

// The scope's character becomes the ruler of his country.
class CSetRulerEffect final : public CEffect
{
public:
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;
};

// The scope's character rises against the country he serves; the value
// changes nothing.
class CStartCivilWarEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrBool(value, m_yes); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    bool m_yes = false;
};

// A party's strength in the scope's country; index 5 takes the scope
// character's party in his own country.
class CPartyEffect final : public CEffect
{
public:
    explicit CPartyEffect(int32_t party) : m_party(party) {}
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

    int32_t GetParty() const { return m_party; }
    int32_t GetAmount() const { return m_amount; }

private:
    int32_t m_amount = 0;
    int32_t m_party;
};

// The strength of the party of the scope country's ruler.
class CRulingPartyEffect final : public CEffect
{
public:
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    int32_t m_amount = 0;
};

// The scope character's conviction towards the party (thousandths; 1 in the
// script is 1000); index 5 takes the party of the ruler of the country he
// serves. Any government.
class CConvictionEffect final : public CEffect
{
public:
    explicit CConvictionEffect(int32_t party) : m_party(party) {}
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_amount); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    int32_t Party(const CCharacter& character) const;
    int32_t m_amount = 0;
    int32_t m_party;
};

// add_law enacts the law of the name in the scope's country, revoke_law
// revokes it; a name that is no law does nothing.
class CLawEffect final : public CEffect
{
public:
    explicit CLawEffect(bool add) : m_add(add) {}
    void HandleValue(CToken value) override { m_name = std::string(value.GetTextView()); }
    void Execute(CScope& scope) const override;
    std::string GetOwnDescription(CScope& scope) const override;

private:
    const CDecision* FindLaw() const;
    bool m_add;
    std::string m_name;
};

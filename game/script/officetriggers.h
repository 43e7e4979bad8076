// Conditions on what the character of the scope holds and on how his country
// is governed: the office of a technology, any such office, the envoy's
// post, a title held for a number of days, the leadership of a party or
// membership in one, the largest party of a republic, and the government.
//
//     success = { has_office = land_tech }
//     trigger = { is_envoy = no has_tech_office = yes }
//     trigger = { title_general = 365 title_ruler = full_term }
//     trigger = { is_party_leader = civic_party party = ruler }
//     trigger = { biggest_party = military_party government = republic }
//
// A title has no keyword of its own: its tag is the key, and the value is
// the number of days it must have been held, or "full_term" for the term
// the country's government gives the office (a title without a term then
// asks for 365000 days). A character holds a title through his titles, his
// post, or, for the ruler's title, his reign.
//
// The parties are "military_party", "mercantile_party", "religious_party",
// "civic_party" and "populist_party"; only a republic has leaders and a
// largest party (equal strengths go to the earlier party in that order).
// The government is "republic", "monarchy", "tribal" or a government's
// name.
//
// Each condition on the character is false in a scope without a real
// character (the null character), whatever its value. Walked over an
// objective's conditions (CollectCharacterAmbitions), a technology's office
// asked for outside a "not" marks the pursuing character as seeking an
// office; the envoy's post and a party's leadership mark nothing.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/script/charactertriggers.h"
#include "game/script/trigger.h"

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;
class CGovernment;
class CScope;
class CTechnology;
class CTitle;
class CToken;

// "has_office": whether his post is the office of the technology named. A
// name no technology has never holds; its line names "?".
class CHasOfficeTrigger final : public CTrigger
{
public:
    // Null when the value named no technology.
    const CTechnology* GetTechnology() const { return m_technology; }
    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // Outside a "not": he seeks an office. Nothing is passed on.
    void CollectCharacterAmbitions(CCharacter& character, const CScope& scope, bool negated,
                                   int32_t weight) const override;

private:
    const CTechnology* m_technology = nullptr;
};

// "has_tech_office": whether his post is the office of a technology.
class CHasTechOfficeTrigger final : public CCharacterBoolTrigger
{
protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override
    {
        return first ? "IS_TECH_MAGISTRATE" : "IS_NOT_TECH_MAGISTRATE";
    }
};

// "is_envoy": whether his post is an envoy's abroad.
class CIsEnvoyTrigger final : public CCharacterBoolTrigger
{
public:
    // The envoy's post is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}

protected:
    bool Holds(const CCharacter& character, const CScope& scope) const override;
    const char* GetTextKey(bool first) const override { return first ? "IS_AN_ENVOY" : "IS_NOT_AN_ENVOY"; }
};

// A title's tag as the key: whether he has held the title for at least the
// days of the value ("full_term": the term his country's government gives
// the title; a term or a value below 0 asks for 365000 days). Counted from
// the day it was granted to him, from the start of the post whose title it
// is, and for the ruler's title from the start of his reign (the accession
// his country recorded, else the history's entry that made him ruler).
class CTitleNameTrigger final : public CTrigger
{
public:
    explicit CTitleNameTrigger(const CTitle& title);

    int32_t GetTitleIndex() const { return m_titleIndex; }
    bool IsFullTerm() const { return m_fullTerm; }
    int32_t GetDays() const { return m_days; }

    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    // The days asked for of a holder of the country of the tag.
    int32_t RequiredDays(const CCountryTag& country) const;

    bool m_fullTerm = false;
    int32_t m_days = 0;
    int32_t m_titleIndex = 0;
};

// The node of a title's tag; null for a key that names no title.
std::unique_ptr<CTrigger> CreateTitleNameTrigger(const CToken& key);

// "is_party_leader": "yes" whether he leads one of his country's parties,
// "no" whether he leads none, a party's keyword whether he leads that
// party. Never in a country that is no republic, nor for a prisoner.
class CIsPartyLeaderTrigger final : public CTrigger
{
public:
    // The party's keyword id; "none" for "yes" and "no".
    int32_t GetParty() const { return m_party; }
    bool IsYes() const { return m_yes; }

    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    // The line does not turn under a "not".
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;
    // A party's leadership is nothing he is marked as seeking.
    void CollectCharacterAmbitions(CCharacter&, const CScope&, bool, int32_t) const override {}

private:
    int32_t m_party = KEYWORD_NONE;
    bool m_yes = false;
};

// "party": whether he belongs to the party of the keyword; "ruler" whether
// to his ruler's party (the ruler belongs to his own), "this" whether to
// that of the root scope's character, who must be another than he.
class CPartyTrigger final : public CTrigger
{
public:
    // The party's keyword id; "none" for "ruler" and "this".
    int32_t GetParty() const { return m_party; }
    bool IsRuler() const { return m_ruler; }

    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    // The line does not turn under a "not".
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    int32_t m_party = KEYWORD_NONE;
    bool m_ruler = false;
};

// "biggest_party": whether the party of the keyword is the strongest of
// the scope's country, a republic; of equal strengths the earlier party
// counts. Outside a republic it never holds and has no line.
class CBiggestPartyTrigger final : public CTrigger
{
public:
    int32_t GetParty() const { return m_party; }

    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    // The line does not turn under a "not".
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    int32_t m_party = KEYWORD_NONE;
};

// "government": whether the scope's country is a republic, a monarchy or a
// tribe ("republic", "monarchy", "tribal"), or has the government of that
// name. A name no government has never holds.
class CGovernmentTrigger final : public CTrigger
{
public:
    bool IsRepublic() const { return m_republic; }
    bool IsMonarchy() const { return m_monarchy; }
    bool IsTribal() const { return m_tribal; }
    // Null for the three kinds and a name no government has.
    const CGovernment* GetGovernment() const { return m_government; }

    void HandleValue(CToken value) override;
    bool Evaluate(const CScope& scope) const override;
    std::string GetTooltip(const CScope& scope, bool negated, int32_t depth) const override;

private:
    bool m_republic = false;
    bool m_monarchy = false;
    bool m_tribal = false;
    const CGovernment* m_government = nullptr;
};

// The node of an office, party or government condition keyword; null for
// any other key.
std::unique_ptr<CTrigger> CreateOfficeTrigger(int32_t keyId);

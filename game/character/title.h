// Titles: the honours and offices characters hold, read from "titles.txt".
// The office titles go with the posts (technology leaders, governor,
// general, admiral), one title is the ruler's, and the court titles are
// courtiers', senators' and other grantable honours. A title is a modifier
// with further layers ("country", "province" and the three attribute-scaled
// ones), an optional combat event, conditions on who may hold it and when it
// is gained, lost or dismissed, and effects run on those occasions.
//
//     title_general = {
//         martial_modifier = { land_morale = 0.01 }
//         combat = wedge
//     }
//     title_consul = { senatorial = yes country = { stability_cost_modifier = -0.05 } }
//
// Characters refer to titles by index, so the order of the file fixes the
// indices that saves hold.
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "game/character/charactermodifier.h"
#include "game/character/charactermodifierdatabase.h"
#include "game/country/countrytag.h"
#include "game/script/effect.h"
#include "game/script/trigger.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CScope;
class CScriptReader;

// The title types of the posts and the ruler.
enum ETitleType : int32_t
{
    TITLE_LAND_TECH = 1,
    TITLE_NAVAL_TECH = 2,
    TITLE_CONSTRUCTION_TECH = 3,
    TITLE_CIVIC_TECH = 4,
    TITLE_RELIGIOUS_TECH = 5,
    TITLE_GOVERNOR = 6,
    TITLE_GENERAL = 7,
    TITLE_ADMIRAL = 8,
    TITLE_DIPLOMAT = 9, // names no title
    TITLE_RULER = 10,
};

class CTitle : public CCharacterModifier
{
public:
    CTitle(std::string tag, int32_t index);

    int32_t GetIndex() const { return m_index; }
    // Who may hold it, when a holder gains and loses it, when he may be
    // dismissed.
    const CTriggerAnd& GetAllow() const { return m_allow; }
    const CTriggerAnd& GetGainTrigger() const { return m_gainTrigger; }
    const CTriggerAnd& GetLoseTrigger() const { return m_loseTrigger; }
    const CTriggerAnd& GetDismissalTrigger() const { return m_dismissalTrigger; }
    const CNamedModifier& GetCharismaModifier() const { return m_charismaModifier; }
    const CNamedModifier& GetFinesseModifier() const { return m_finesseModifier; }
    const CNamedModifier& GetMartialModifier() const { return m_martialModifier; }
    const CNamedModifier& GetCountryModifier() const { return m_countryModifier; }
    const CNamedModifier& GetProvinceModifier() const { return m_provinceModifier; }
    int32_t GetCombatEvent() const { return m_combatEvent; }
    bool IsCourtier() const { return m_courtier; }
    bool IsSenatorial() const { return m_senatorial; }
    bool IsGrantable() const { return m_grantable; }
    // The censor's title ("title_censor"): its holders are the country's
    // censors, at most grant_limit of them.
    bool IsCensor() const { return GetKey() == CENSOR_TITLE; }
    static constexpr const char* CENSOR_TITLE = "title_censor";
    int32_t GetGrantLimit() const { return m_grantLimit; }
    // A gain condition with at least one condition: the title can be gained
    // by itself.
    bool HasGainTrigger() const { return m_gainTrigger.HasConditions(); }
    bool HasLoseTrigger() const { return m_loseTrigger.HasConditions(); }

    // The conditions in a scope of the holder and his country: who may hold
    // the title, when it is gained and when a dismissal is a danger. A title
    // without lose conditions is never lost by itself.
    bool IsAllowed(const CScope& scope) const { return m_allow.Evaluate(scope); }
    bool IsGainTriggered(const CScope& scope) const { return m_gainTrigger.Evaluate(scope); }
    bool IsDismissalTriggered(const CScope& scope) const { return m_dismissalTrigger.Evaluate(scope); }
    bool IsLoseTriggered(const CScope& scope) const
    {
        return m_loseTrigger.HasConditions() && m_loseTrigger.Evaluate(scope);
    }

    // True when the title of one of the types 1 to 10 is this one; types 9
    // and 0 give the null title, so the null title counts as an office.
    bool IsOfficeTitle() const;
    // The text of "<tag>_<culture>" when there is one, else the name.
    std::string GetNameForCulture(const std::string& culture) const;
    // What holding the title does: the combat event it unlocks, then what
    // it gives as governor, as ruler, per point of charisma, finesse and
    // martial, and personally, each under its heading.
    std::string GetEffectsText() const;
    // The name for the primary culture of the country.
    std::string GetNameForCountry(const CCountryTag& country) const;
    // Who may hold the title: "ALLOW_DESCRIPTION" with its name for the
    // scope's country, then the lines of the allow conditions in the scope.
    std::string GetAllowText(const CScope& scope) const;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The value texts of one kind: province, country, charisma, finesse and
    // martial layers, then the title's own values, each where not 0.
    std::string GetValueText(int32_t kindIndex, CFixedPoint factor) const override;

    const CEffect& GetGainEffect() const { return m_gainEffect; }
    const CEffect& GetLoseEffect() const { return m_loseEffect; }
    const CEffect& GetDismissalEffect() const { return m_dismissalEffect; }

    // --- The holder gains the title ---
    // The gain effect in the scope of the holder and his country.
    void ExecuteGainEffect(CScope& scope) const { m_gainEffect.Execute(scope); }
    // The gain effect in a new scope (seed 5511) of the country and the
    // character.
    void ApplyGainEffect(const CCountryTag& country, CCharacter& character) const;

    // --- The holder leaves the title (titledismissal.cpp) ---
    // Remove in a scope (seed 5510) of today, the country and the holder.
    void Dismiss(const CCountryTag& country, CCharacter& holder, bool dismissal) const;
    // The scope names the holder and his country. A title lost by itself
    // (no dismissal) or a dismissal whose conditions do not hold runs the
    // lose effect. Otherwise the dismissal may provoke the holder, when his
    // loyalty is below 50.000, he could rule the country and the title is an
    // office or a courtier's: one draw decides (DoesDismissalProvokeRevolt),
    // and a provoked governor takes his region independent, any other holder
    // starts a civil war; an unprovoked holder gets the dismissal effect.
    void Remove(CScope& scope, bool dismissal) const;

private:
    int32_t m_index;
    CNamedModifier m_charismaModifier;
    CNamedModifier m_finesseModifier;
    CNamedModifier m_martialModifier;
    CNamedModifier m_countryModifier;
    CNamedModifier m_provinceModifier;
    int32_t m_combatEvent;
    CTriggerAnd m_allow;
    CTriggerAnd m_gainTrigger;
    CTriggerAnd m_loseTrigger;
    CTriggerAnd m_dismissalTrigger;
    CEffect m_gainEffect;
    CEffect m_dismissalEffect;
    CEffect m_loseEffect;
    bool m_courtier = false;
    bool m_senatorial = false;
    bool m_grantable = false;
    int32_t m_grantLimit = 1;
};

class CNullTitle final : public CTitle
{
public:
    CNullTitle() : CTitle(std::string(), 0) {}
    static CNullTitle& GetInstance();
    bool IsValid() const override { return false; }
};

class CTitleDatabase final : public CCharacterModifierDatabase<CTitle>
{
public:
    CTitleDatabase() : CCharacterModifierDatabase(&GetNullTitle) {}

    static CTitleDatabase& GetInstance();
    // Drops the singleton (tests and shut-down).
    static void Destroy();

    // Reads the whole of "titles.txt": the null title at index 0, one title
    // per entry in file order, then a "Title #" setup line for each.
    void Load(CScriptReader& reader);

    // The title read last under exactly this tag, or the null title.
    CTitle& GetTitle(const std::string& tag) const { return GetByName(tag); }
    // The title of a post type (table in the .cpp), or the null title.
    CTitle& GetTitleByType(int32_t type) const;
    // Indices come from saves: one outside the database gives the null
    // title.
    CTitle& GetTitleByIndex(int32_t index) const { return GetByIndex(index); }
    // The titles that can be gained by themselves, in file order.
    const std::vector<CTitle*>& GetGainedTitles() const { return m_gainedTitles; }
    int32_t GetCourtierCount() const { return m_courtierCount; }
    int32_t GetSenatorialCount() const { return m_senatorialCount; }

private:
    static CTitle& GetNullTitle();

    std::vector<CTitle*> m_gainedTitles;
    // The title of each post type as the last load found it under the
    // type's tag, in the order of the type table; none before a load.
    std::array<CTitle*, 9> m_byType{};
    int32_t m_courtierCount = 0;
    int32_t m_senatorialCount = 0;
};

// Dismissing a title holder: whether the dismissal provokes him to revolt.
// `shortfall` is 50.000 minus his effective loyalty, in thousandths; a
// computer-controlled employer divides it by 20; `stabilityFactor` is his
// country's (0.500 to 2.000) and `draw` one synchronised draw. He revolts
// when the shortfall is positive and not below (draw mod (100 x stability
// factor)) x 1000.
bool DoesDismissalProvokeRevolt(int32_t shortfall, bool computerEmployer, CFixedPoint stabilityFactor, int32_t draw);

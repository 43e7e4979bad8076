// The diplomatic actions a country may take toward another, with the envoy
// who would carry them: the province panel holds one toward the shown
// province's owner ("province_view").
//
// This form keeps the target and the envoy only: the target is the owner of
// the province handed in, or the barbarians ("BAR") while they control or
// besiege a province of the acting country; the envoy is the acting
// country's first character who may go as envoy (CanActAsEnvoy), chosen again
// whenever the one chosen may no longer go. The list of actions stays empty
// (Fill clears it); the diplomacy screens bring the actions' rows.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/tooltiptext.h"
#include "game/country/countrytag.h"
#include "game/definitions/idref.h"

#include <string>

class CCharacter;
class CListBox;
class CProvince;
class CWidget;

class CDiplomaticActionView
{
public:
    static constexpr const char* BARBARIANS = "BAR";

    // The actor is the country that acts (the player's).
    CDiplomaticActionView(const CCountryTag& actor, CProvince* province);
    virtual ~CDiplomaticActionView() = default;

    CDiplomaticActionView(const CDiplomaticActionView&) = delete;
    CDiplomaticActionView& operator=(const CDiplomaticActionView&) = delete;

    // A new actor forgets the envoy of the old one.
    void SetActor(const CCountryTag& actor);
    void SetProvince(CProvince* province);
    // The rows of the available actions under the template; none yet.
    void Fill(CListBox* list, const std::string& entryTemplate);
    // Every frame: another envoy when the chosen one may no longer go.
    void Update(CListBox* list);
    void CloseSubWindow() {}
    // The envoy: the null character when there is none.
    const CCharacter* GetEnvoy() const;
    const CIdRef& GetEnvoyRef() const { return m_envoy; }
    // The acting country's first man who may go as envoy.
    void ChooseEnvoy();
    // Whether the chosen envoy is a living character who may go.
    bool HasValidEnvoy() const;
    const CCountryTag& GetTarget() const { return m_target; }
    const CCountryTag& GetActor() const { return m_actor; }
    virtual std::string GetName() const { return "province_view"; }
    // The open sub-window's tooltip for the element; none is open here.
    CTooltipText GetTooltip(const CWidget&) const { return {}; }

    // The target toward a province: its owner, or the barbarians while
    // they control or besiege a province of the actor.
    static CCountryTag TargetFor(const CProvince& province, const CCountryTag& actor);

private:
    CCountryTag m_actor;
    CCountryTag m_target;
    CIdRef m_envoy;
};

/*
 * Turns diplomacy and army keywords of a script into effect nodes, applies them to the game and
 * words the line shown for each. The factory hands out an unfilled node, the script reader then
 * gives it its tag, flags or amount, and Execute and GetOwnDescription, both const, only read it
 * afterwards. The target is resolved anew from the scope on each call, so one node can serve many
 * scopes. The casus belli, inherit and relation effects make the same tests in both methods, and a
 * test changed in one belongs in the other too. Removed units are queued for deletion rather than
 * destroyed during a walk.
 */
#include "game/script/diplomacyeffects.h"

#include "game/script/effectfactory.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/character/character.h"
#include "game/character/court.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/definitions/religion.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/revolts.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
#include "game/state/gamestate.h"

#include <vector>

// The caller owns the returned node. A null result lets it tell a foreign key from one of this
// family, so a new effect needs its own case here.
std::unique_ptr<CEffect> CreateDiplomacyEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CASUS_BELLI:
        return std::make_unique<CCasusBelliEffect>();
    case KEYWORD_ADD_CASUS_BELLI:
        return std::make_unique<CAddCasusBelliEffect>();
    case KEYWORD_INHERIT:
        return std::make_unique<CInheritEffect>();
    case KEYWORD_RELEASE:
        return std::make_unique<CReleaseEffect>();
    case KEYWORD_RELATION:
        return std::make_unique<CCountryRelationEffect>();
    case KEYWORD_WAR:
        return std::make_unique<CWarEffect>();
    case KEYWORD_REMOVE_FLEET:
        return std::make_unique<CRemoveFleetEffect>();
    case KEYWORD_BARBARIAN_CREATE_CLIENT:
        return std::make_unique<CBarbarianCreateClientEffect>();
    case KEYWORD_DISBAND_NON_LOYAL_MERCENARIES:
        return std::make_unique<CDisbandNonLoyalMercenariesEffect>();
    default:
        return nullptr;
    }
}

namespace
{
// The default argument is evaluated where Text is called, so the source location carries the line
// of the calling code, not of this helper. For lines built through WhoLine or ProvinceLine that is
// the line inside those helpers.
CInternationalizedText Text(const char* key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"effect", line}, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// Province id 0 stands for no province, so callers test for null instead of receiving whatever the
// scope holds for id 0.
CProvince* ScopeProvince(const CScope& scope)
{
    return scope.GetProvinceId() != 0 ? scope.GetProvince() : nullptr;
}

// The country of a tag that names one; null for the empty tag and "XXX".
CCountry* NamedCountry(const CCountryTag& tag)
{
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// The line of the key with WHO the tag's name.
std::string WhoLine(const char* key, const CCountryTag& tag)
{
    CInternationalizedText text = Text(key);
    text.AddVariable("WHO", tag.GetName());
    return Render(text);
}

// The variable's name is a parameter because the texts differ in it: DISBAND_FLEET is given PROV,
// HORDE_CREATE_CLIENT is given WHERE.
std::string ProvinceLine(const char* key, const char* variable, const CProvince& province)
{
    CInternationalizedText text = Text(key);
    text.AddVariable(variable, province.GetName());
    return Render(text);
}
} // namespace

// The tag is written before the tests, so it is set even when the result is null. Callers use it
// only after a non-null result. Identity is decided by the tag's index, which keeps a country from
// becoming its own target through "this" or its own letters.
CCountry* CCountryTargetEffect::Target(const CScope& scope, CCountryTag& tag) const
{
    tag = ResolveTargetTag(scope, m_tag);
    CCountry* target = NamedCountry(tag);
    if (target == nullptr || tag.GetIndex() == scope.GetThis().GetIndex())
        return nullptr;
    return target;
}

void CCasusBelliEffect::Execute(CScope& scope) const
{
    CCountryTag tag;
    CCountry* country = NamedCountry(scope.GetThis());
    if (country != nullptr && Target(scope, tag) != nullptr)
        country->AddCasusBelli(tag);
}

std::string CCasusBelliEffect::GetOwnDescription(CScope& scope) const
{
    CCountryTag tag;
    // The order matters little for the result, but Target fills the tag only when it is reached.
    // The line below is safe to word because both tests have passed by then.
    if (NamedCountry(scope.GetThis()) == nullptr || Target(scope, tag) == nullptr)
        return std::string();
    return WhoLine("GAIN_CB", tag);
}

void CAddCasusBelliEffect::Execute(CScope& scope) const
{
    CCountryTag tag;
    CCountry* target = Target(scope, tag);
    // The roles are swapped against CCasusBelliEffect: the target's record is changed, and the
    // scope's own tag is what gets entered in it.
    if (target != nullptr && NamedCountry(scope.GetThis()) != nullptr)
        target->AddCasusBelli(scope.GetThis());
}

std::string CAddCasusBelliEffect::GetOwnDescription(CScope& scope) const
{
    CCountryTag tag;
    if (Target(scope, tag) == nullptr || NamedCountry(scope.GetThis()) == nullptr)
        return std::string();
    CInternationalizedText text = Text("REV_GAIN_CB");
    text.AddVariable("ACTIVE", tag.GetName());
    text.AddVariable("PASSIVE", scope.GetThis().GetName());
    return Render(text);
}

void CInheritEffect::Execute(CScope& scope) const
{
    CCountryTag tag;
    CCountry* country = NamedCountry(scope.GetThis());
    CCountry* target = Target(scope, tag);
    if (country != nullptr && target != nullptr)
        country->Annex(target->GetTag());
}

std::string CInheritEffect::GetOwnDescription(CScope& scope) const
{
    CCountryTag tag;
    if (NamedCountry(scope.GetThis()) == nullptr || Target(scope, tag) == nullptr)
        return std::string();
    return WhoLine("INHERIT", tag);
}

// Walks the target's core provinces and keeps those the scope's country owns now. The ids are
// gathered first and handed over in a single call, so the target receives them together and no
// province changes hands during the walk. Cores owned by third countries stay where they are.
void CReleaseEffect::Execute(CScope& scope) const
{
    CCountryTag tag;
    const CCountry* target = Target(scope, tag);
    if (target == nullptr || NamedCountry(scope.GetThis()) == nullptr)
        return;
    std::vector<int32_t> released;
    for (const int32_t id : target->GetCoreProvinces()) {
        const CProvince* province = id > 0 ? FindProvince(id) : nullptr;
        if (province != nullptr && province->GetOwner().GetIndex() == scope.GetThis().GetIndex())
            released.push_back(id);
    }
    // An empty list means the scope's country owns none of the cores, and the revolt code is then
    // not called at all.
    if (!released.empty())
        GetRevolts().GrantIndependence(target->GetTag(), released);
}

// The line depends on the two countries alone. The cores are not counted here, as Execute does.
std::string CReleaseEffect::GetOwnDescription(CScope& scope) const
{
    CCountryTag tag;
    if (NamedCountry(scope.GetThis()) == nullptr || Target(scope, tag) == nullptr)
        return std::string();
    return WhoLine("RELEASE", tag);
}

void CCountryRelationEffect::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const CToken& value = reader.GetValue();
    // Both keys take a plain value. A block in its place is skipped as a whole, which keeps the
    // reader in step with the braces that follow.
    if (value.Is(TOKEN_OPEN_BRACE)) {
        SkipUnknownEffectKey(reader, "relation");
        return;
    }
    if (keyId == KEYWORD_WHO) {
        if (value.Is(KEYWORD_THIS))
            m_this = true;
        else if (value.Is(KEYWORD_FROM))
            m_from = true;
        else
            m_tag = GetCountryDatabase().FindTag(value.GetTextView());
    } else if (keyId == KEYWORD_VALUE) {
        // The amount is kept in thousandths: "value = 50" is stored as 50000. Execute turns it
        // back into a fixed-point 50.
        int read = 0;
        value.ToThousandths(read);
        m_value = read;
    }
}

void CCountryRelationEffect::Execute(CScope& scope) const
{
    // Resolved against the root scope, unlike the effects built on CCountryTargetEffect, so "this"
    // may name a country other than the one of the current scope.
    const CCountryTag tag = ResolveRootTargetTag(scope, m_tag);
    CCountry* target = NamedCountry(tag);
    if (target == nullptr || NamedCountry(scope.GetThis()) == nullptr ||
        tag.GetIndex() == scope.GetThis().GetIndex())
        return;
    target->ChangeRelation(scope.GetThis(), CFixedPoint::FromThousandths(m_value));
}

std::string CCountryRelationEffect::GetOwnDescription(CScope& scope) const
{
    const CCountryTag tag = ResolveRootTargetTag(scope, m_tag);
    if (NamedCountry(tag) == nullptr || NamedCountry(scope.GetThis()) == nullptr ||
        tag.GetIndex() == scope.GetThis().GetIndex())
        return std::string();
    CInternationalizedText text = Text("RELATION_CHANGE");
    text.AddVariable("PASSIVE", tag.GetName());
    text.AddVariable("ACTIVE", scope.GetThis().GetName());
    // Whole points only, cut toward zero: 50000 shows 50, and -1500 shows -1.
    text.AddVariable("MUCH", IntToString(m_value / 1000));
    return Render(text);
}

// "this" and "from" only set a flag, since no scope is known while the script is read. Any other
// word is looked up at once as a country's letters.
void CWarEffect::HandleValue(CToken value)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        m_tag = GetCountryDatabase().FindTag(value.GetTextView());
}

void CWarEffect::Execute(CScope& scope) const
{
    const CCountryTag target = ResolveRootTargetTag(scope, m_tag);
    // The action is filled completely before Execute runs, because it works from the actor,
    // recipient, flags and date set on it. It is a local object and ends with this call.
    CWarAction action;
    action.SetActor(scope.GetThis());
    action.SetRecipient(target);
    action.SetValue(true);
    action.SetFree(true);
    action.SetDate(GetToday());
    action.Execute();
}

std::string CWarEffect::GetOwnDescription(CScope& scope) const
{
    const CCountryTag target = ResolveRootTargetTag(scope, m_tag);
    // No line is worded for a missing country or for a war of the scope's country with itself.
    if (NamedCountry(target) == nullptr || NamedCountry(scope.GetThis()) == nullptr ||
        target.GetIndex() == scope.GetThis().GetIndex())
        return std::string();
    return WhoLine("WAR_EFFECT", target);
}

void CRemoveFleetEffect::Execute(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // The owner compared with is the root's country, while the province comes from the current
    // scope. A script can thus enter a province and still remove the fleets of the country it
    // began with.
    const CCountryTag& root = scope.GetRoot().GetThis();
    if (province == nullptr || !root.IsValid())
        return;
    // The loop runs over its own copy of the list of pointers, and DeleteUnitNext only marks the
    // unit, so the pointers stay usable throughout.
    const std::vector<CUnit*> units = province->GetUnits();
    for (CUnit* unit : units)
        if (unit->IsNavy() && unit->GetOwner().GetIndex() == root.GetIndex())
            CGameState::DeleteUnitNext(*unit);
}

std::string CRemoveFleetEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    if (province == nullptr)
        return std::string();
    return ProvinceLine("DISBAND_FLEET", "PROV", *province);
}

// Works in a fixed order: find the overrun provinces, give them to the horde's country, convert
// them, set up that country, then hand over leader and army and close the horde. Until
// GrantIndependence every failed test returns with nothing changed.
void CBarbarianCreateClientEffect::Execute(CScope& scope) const
{
    CProvince* scopeProvince = ScopeProvince(scope);
    const CHordes* hordes = GetHordes();
    if (scopeProvince == nullptr || hordes == nullptr)
        return;
    CHorde* horde = hordes->FindHordeContaining(*scopeProvince);
    if (horde == nullptr)
        return;
    // Copied before the provinces change hands, since the selection below needs the owner from
    // before the settlement.
    const CCountryTag owner = scopeProvince->GetOwner();
    const CCountryTag barbarians = GetCountryDatabase().FindTag("BAR");
    std::vector<int32_t> overrun;
    for (const int32_t id : horde->GetProvinces()) {
        const CProvince* province = id > 0 ? FindProvince(id) : nullptr;
        // A province counts as overrun when it still belongs to the same owner but is controlled
        // by the barbarians. Provinces the horde holds from other owners are left out.
        if (province != nullptr && province->GetOwner() == owner && barbarians.IsValid() &&
            province->GetController().GetIndex() == barbarians.GetIndex())
            overrun.push_back(id);
    }
    const CCountryTag tag = horde->GetCountryTag();
    CCountry* client = NamedCountry(tag);
    if (overrun.empty() || client == nullptr)
        return;
    GetRevolts().GrantIndependence(tag, overrun);
    // Follows the grant because a capital can only be checked against provinces the country
    // already has.
    client->ValidateCapital();
    const CReligion& religion = horde->GetReligion();
    const CCulture& culture = horde->GetCulture();
    for (const int32_t id : overrun) {
        // Dereferenced without a test, as only ids that FindProvince resolved were put in the
        // list.
        CProvince& province = *FindProvince(id);
        province.SetReligion(religion, true);
        province.SetCulture(culture, true);
    }
    const CCountry* model = NamedCountry(barbarians);
    // A culture that is not valid has no group to ask, so graphics stays null and the client keeps
    // the graphical culture it had.
    const CGraphicalCultureType* graphics = culture.IsValid() ? culture.GetCultureGroup().GetGraphicalCulture() : nullptr;
    if (model != nullptr) {
        client->SetGovernment(model->GetGovernment(), true);
        client->SetTechnologyGroup(model->GetTechnologyGroup(), true);
    }
    client->SetReligion(religion, true);
    client->SetPrimaryCulture(culture, true);
    if (graphics != nullptr)
        client->SetGraphicalCulture(graphics->GetName());
    // The client's civil war opponent is prepared only while it does not exist on the map. It
    // copies from the client, so this must come after the client's own religion, culture,
    // technology group and graphics are set.
    if (CCountry* faction = NamedCountry(client->GetCivilWarOpponent()); faction != nullptr && !faction->Exists()) {
        faction->SetReligion(client->GetReligion(), true);
        faction->SetPrimaryCulture(client->GetPrimaryCulture(), true);
        faction->SetTechnologyGroup(client->GetTechnologyGroup(), true);
        faction->SetGraphicalCulture(client->GetGraphicalCulture());
    }
    if (CCharacter* leader = horde->GetGeneral(); leader != nullptr && leader->IsValid()) {
        // The leader joins the client's court before becoming its monarch.
        CCourt::JoinCountry(*leader, tag);
        client->SetMonarch(*leader);
    }
    // An army already owned by the client needs no transfer. Otherwise RemoveUnit passes ownership
    // out of the old holder, and AddUnit runs only if it really returned the unit.
    if (CUnit* army = horde->GetArmy(); army != nullptr && army->GetOwner().GetIndex() != tag.GetIndex()) {
        if (CCountry* holder = NamedCountry(army->GetOwner()))
            if (std::unique_ptr<CUnit> moved = holder->RemoveUnit(*army))
                client->AddUnit(std::move(moved));
    }
    // The horde lets go of its army after the transfer, since GetArmy is still needed above.
    // Marking it finished comes last.
    horde->ReleaseArmy();
    client->Refresh();
    horde->MarkFinished();
}

std::string CBarbarianCreateClientEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    if (province == nullptr)
        return std::string();
    return ProvinceLine("HORDE_CREATE_CLIENT", "WHERE", *province);
}

int32_t CDisbandNonLoyalMercenariesEffect::CountToDisband(const CProvince& province) const
{
    const CUnitList units(province.GetUnits());
    const int64_t regiments = units.CountRegimentsOfArmies();
    const int64_t share = units.GetMercenaryShareOfArmies().GetThousandths();
    // Adding 500 rounds to the nearest whole regiment. With 7 regiments and a share of 0.428, 2996
    // + 500 gives 3 mercenaries, and a fraction of 0.5 gives 1500 / 1000 = 1. The 64-bit types
    // keep the products from overflowing.
    const int64_t mercenaries = (regiments * share + 500) / 1000;
    const int64_t count = int64_t{m_fraction} * mercenaries / 1000;
    // The lower bound of one holds even for a fraction of 0 or a province without mercenaries. The
    // walk in Execute then simply finds nothing to remove.
    return count < 1 ? 1 : static_cast<int32_t>(count);
}

void CDisbandNonLoyalMercenariesEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    if (province == nullptr)
        return;
    // Counted once, before any regiment goes, because removals would change the share. The count
    // covers the province's armies of all owners, while the loop takes regiments from the scope's
    // country only, so it may end with some left over.
    int32_t left = CountToDisband(*province);
    const int32_t owner = scope.GetThis().GetIndex();
    const std::vector<CUnit*> units = province->GetUnits();
    for (CUnit* unit : units) {
        if (left <= 0)
            break;
        if (unit->IsArmy() && unit->GetOwner().GetIndex() == owner) {
            // Collected first because RemoveSubunit alters the unit's own list, which must not
            // happen while that list is being walked.
            std::vector<const CSubunit*> mercenaries;
            for (const std::unique_ptr<CSubunit>& subunit : unit->GetSubunits())
                if (subunit->IsMercenary())
                    mercenaries.push_back(subunit.get());
            for (const CSubunit* subunit : mercenaries) {
                if (left <= 0)
                    break;
                // Ownership moves here, so the regiment lives until the end of this pass, after
                // Disband. A null result is not counted against the number left.
                std::unique_ptr<CSubunit> gone = unit->RemoveSubunit(*subunit);
                if (gone == nullptr)
                    continue;
                gone->Disband(province);
                --left;
            }
        }
        // Stands outside the owner test, so it applies to every unit the walk reaches, and not to
        // those after the count has run out.
        if (unit->GetSubunits().empty())
            CGameState::DeleteUnitNext(*unit);
    }
}

std::string CDisbandNonLoyalMercenariesEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    if (province == nullptr)
        return std::string();
    CInternationalizedText text = Text("DISBAND_MERCS");
    text.AddVariable("COUNT", IntToString(CountToDisband(*province)));
    text.AddVariable("PROV", province->GetName());
    return Render(text);
}

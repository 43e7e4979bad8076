/*
 * Changes the province of a scope: its cores, owner, controller, colony state, culture, goods,
 * buildings and timed modifiers. The factory makes a node for a keyword, and the node works out
 * its target province and country from the scope each time it runs, since the same node serves
 * many scopes. Execute then changes the province, while GetOwnDescription resolves the same
 * targets and returns a line of text without changing anything. A target that cannot be resolved
 * makes Execute do nothing and the description come back empty, so shared lookup belongs in the
 * Resolve methods and helpers.
 */
#include "game/script/provinceownershipeffects.h"

#include "engine/platform/fixedpoint.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/tradegoods.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/script/countrystateeffects.h"
#include "game/state/gamestate.h"

// The two building keywords share one class and differ in the flag given to the constructor; the
// other keywords have a class of their own. The caller owns the node.
std::unique_ptr<CEffect> CreateProvinceOwnershipEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ADD_CORE:
        return std::make_unique<CAddCoreEffect>();
    case KEYWORD_REMOVE_CORE:
        return std::make_unique<CRemoveCoreEffect>();
    case KEYWORD_CHANGE_CONTROLLER:
        return std::make_unique<CChangeControllerEffect>();
    case KEYWORD_SECEDE_PROVINCE:
        return std::make_unique<CSecedeProvinceEffect>();
    case KEYWORD_COLONY:
        return std::make_unique<CColonyEffect>();
    case KEYWORD_CREATE_COLONY:
        return std::make_unique<CCreateColonyEffect>();
    case KEYWORD_CULTURE:
        return std::make_unique<CCultureEffect>();
    case KEYWORD_TRADE_GOODS:
        return std::make_unique<CTradeGoodsEffect>();
    case KEYWORD_ADD_BUILDING:
        return std::make_unique<CBuildingEffect>(true);
    case KEYWORD_REMOVE_BUILDING:
        return std::make_unique<CBuildingEffect>(false);
    case KEYWORD_ADD_PROVINCE_MODIFIER:
        return std::make_unique<CAddProvinceModifierEffect>();
    case KEYWORD_REMOVE_PROVINCE_MODIFIER:
        return std::make_unique<CRemoveProvinceModifierEffect>();
    default:
        return nullptr;
    }
}

namespace
{
// The default argument is evaluated where Text is called, so the source location holds the
// caller's line. Texts built through NameWhere therefore all carry the line inside NameWhere, not
// that of the effect.
CInternationalizedText Text(const char* key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"effect", line}, key);
}

// Fills in the variables with the text format of the settings; add all variables before calling
// it.
std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// The province an effect changes: the scope's, never province 0.
CProvince* ScopeProvince(const CScope& scope)
{
    return scope.GetProvinceId() != 0 ? scope.GetProvince() : nullptr;
}

// The province of an id from a value; null for 0, negative ids and ids
// beyond the game's provinces.
CProvince* ValueProvince(int32_t id)
{
    return id > 0 ? FindProvince(id) : nullptr;
}

// A province given as a scope's from-province; province 0 is none.
CProvince* RealProvince(CProvince* province)
{
    return province != nullptr && province->GetId() != 0 ? province : nullptr;
}

// A line of the key with WHERE the province and NAME the name.
std::string NameWhere(const char* key, const std::string& name, const CProvince& province)
{
    CInternationalizedText text = Text(key);
    text.AddVariable("NAME", name);
    text.AddVariable("WHERE", province.GetName());
    return Render(text);
}
} // namespace

// Settles which country gets the core and where. The default is THIS and the written province, or
// the scope's province when none is written (m_province is 0). With m_this the tag comes from
// GetCountryTag instead, and with m_from the from-province replaces the province while the tag
// stays THIS. If both flags are set, m_this wins.
void CAddCoreEffect::Resolve(const CScope& scope, CCountryTag& tag, CProvince*& province) const
{
    province = m_province != 0 ? ValueProvince(m_province) : ScopeProvince(scope);
    tag = scope.GetThis();
    if (m_this)
        tag = scope.GetCountryTag();
    else if (m_from)
        province = RealProvince(scope.GetFromProvince());
}

void CAddCoreEffect::Execute(CScope& scope) const
{
    CCountryTag tag;
    CProvince* province = nullptr;
    Resolve(scope, tag, province);
    // The country object is required besides a valid tag, because it is refreshed after the core
    // is added.
    if (province == nullptr || !tag.IsValid() || tag.GetCountry() == nullptr)
        return;
    // The core goes in before the refresh, so that the country refreshes with the new core already
    // in place.
    province->AddCore(tag, true);
    tag.GetCountry()->Refresh();
}

std::string CAddCoreEffect::GetOwnDescription(CScope& scope) const
{
    CCountryTag tag;
    CProvince* province = nullptr;
    Resolve(scope, tag, province);
    if (province == nullptr || !tag.IsValid())
        return std::string();
    CInternationalizedText text = Text("NEW_CORE_EFFECT");
    text.AddVariable("NEW", province->GetName());
    return Render(text);
}

// With m_this, the tag from GetCountryTag loses its core in the scope's province, and a written
// province is ignored. Otherwise THIS loses its core in the from-province or in the written one.
void CRemoveCoreEffect::Resolve(const CScope& scope, CCountryTag& tag, CProvince*& province) const
{
    if (m_this) {
        tag = scope.GetCountryTag();
        province = ScopeProvince(scope);
        return;
    }
    tag = scope.GetThis();
    // The written value is held in thousandths here: 12000 gives province 12. Anything from 0 to
    // 999 divides down to 0, which ValueProvince turns into null, so nothing is removed.
    province = m_from ? RealProvince(scope.GetFromProvince()) : ValueProvince(m_province / 1000);
}

void CRemoveCoreEffect::Execute(CScope& scope) const
{
    CCountryTag tag;
    CProvince* province = nullptr;
    Resolve(scope, tag, province);
    if (province != nullptr && tag.IsValid())
        province->RemoveCore(tag, true);
}

// Uses the same Resolve and the same two tests as Execute, so a line appears exactly when a
// removal would be attempted.
std::string CRemoveCoreEffect::GetOwnDescription(CScope& scope) const
{
    CCountryTag tag;
    CProvince* province = nullptr;
    Resolve(scope, tag, province);
    if (province == nullptr || !tag.IsValid())
        return std::string();
    CInternationalizedText text = Text("LOSE_CORE_EFFECT");
    text.AddVariable("LOSE", province->GetName());
    return Render(text);
}

// THIS and FROM are kept as flags because their country is known only once a scope is at hand. Any
// other word is looked up as a country tag right away, while the value is being read.
void CChangeControllerEffect::HandleValue(CToken value)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else
        m_tag = GetCountryDatabase().FindTag(value.GetTextView());
}

void CChangeControllerEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    const CCountryTag tag = ResolveRootTargetTag(scope, m_tag);
    // A province has an owner and a controller together or neither.
    if (province == nullptr || !tag.IsValid() || !province->HasOwner())
        return;
    province->SetController(tag, GetToday(), true);
}

std::string CChangeControllerEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    const CCountryTag tag = ResolveRootTargetTag(scope, m_tag);
    if (province == nullptr || !tag.IsValid())
        return std::string();
    CInternationalizedText text = Text("CHANGE_CONTROLLER_EFFECT");
    text.AddVariable("WHERE", province->GetName());
    text.AddVariable("WHO", tag.GetName());
    return Render(text);
}

// Hands the scope's province to the target country and keeps a civil war between the two sides in
// step. The order matters: the start of a war is judged before the owner changes, its end
// afterwards.
void CSecedeProvinceEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    const CCountryTag target = ResolveTargetTag(scope, m_tag);
    CCountry* country = target.GetCountry();
    if (province == nullptr || !target.IsValid() || country == nullptr)
        return;
    const CCountryTag& opponentTag = country->GetCivilWarOpponent();
    const CCountry* opponent = opponentTag.IsValid() ? opponentTag.GetCountry() : nullptr;
    // Holds when a country that does not exist yet receives land while its civil war opponent
    // exists. It must be tested before ChangeOwner, since gaining a province can bring the country
    // into existence. The newcomer is marked as the faction, and both sides get today as the start
    // of the war.
    if (!country->Exists() && opponent != nullptr && opponent->Exists()) {
        country->SetCivilWarFaction(true);
        country->SetCivilWarStart(GetToday());
        opponentTag.GetCountry()->SetCivilWarStart(GetToday());
    }
    // Copied by value, because the province's owner is about to be replaced and the old one is
    // still needed below.
    const CCountryTag oldOwner = province->GetOwner();
    province->ChangeOwner(country->GetTag(), GetToday(), true, true);
    const CCountry* old = oldOwner.GetCountry();
    // The war ends only if the former owner has ceased to exist with this loss and was the
    // target's civil war opponent. If A gives its last province to its rebel B, B wins; if A still
    // holds another province, or C was the owner, nothing more happens. A province without an
    // owner also stops here.
    if (old == nullptr || old->Exists() || oldOwner.GetIndex() != country->GetCivilWarOpponent().GetIndex())
        return;
    if (CGameState* game = GetGameState())
        game->CivilWarFactionWins(country->GetTag());
}

std::string CSecedeProvinceEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    const CCountryTag target = ResolveTargetTag(scope, m_tag);
    if (province == nullptr || !target.IsValid())
        return std::string();
    CInternationalizedText text = Text("SECEDE_PROVINCE");
    text.AddVariable("WHERE", province->GetName());
    text.AddVariable("WHO", target.GetName());
    return Render(text);
}

// One class serves both directions: m_colony is passed on as it is, so the effect can set the
// colony state or clear it.
void CColonyEffect::Execute(CScope& scope) const
{
    if (CProvince* province = ScopeProvince(scope))
        province->SetColony(m_colony);
}

std::string CColonyEffect::GetOwnDescription(CScope& scope) const
{
    if (scope.GetProvinceId() < 2)
        return std::string();
    return scope.GetProvince()->GetName() + GetEffectText(m_colony ? "IS_NOW_A_COLONY" : "IS_NO_LONGER_A_COLONY") +
           "\n";
}

// The founder is the owner of the root scope's province, not the THIS country of the current
// scope. Without a root province, or with an ownerless one, no colony is made. All tests come
// before the first change, so the province is never left half settled by a missing founder.
void CCreateColonyEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    const CProvince* root = scope.GetRoot().GetProvince();
    const CCountryTag founder = root != nullptr ? root->GetOwner() : CCountryTag();
    if (province == nullptr || !founder.IsValid() || founder.GetCountry() == nullptr)
        return;
    // The amount is in thousandths, so 1500 sets a population of 1.500. A negative amount counts
    // as 0.
    province->SetTotalPopulation(CFixedPoint::FromThousandths(m_amount < 0 ? 0 : m_amount));
    province->ChangeOwner(founder, GetToday(), true, true);
    // Tested after the change of owner, so a core the founder already holds by then is not added
    // again.
    if (!province->IsCore(founder))
        province->AddCore(founder, true);
    province->SetColony(true);
}

std::string CCreateColonyEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    if (province == nullptr)
        return std::string();
    CInternationalizedText text = Text("CREATE_COLONY_EFFECT");
    text.AddVariable("SIZE", FixedPointToString(m_amount));
    text.AddVariable("WHERE", province->GetName());
    return Render(text);
}

// Gives the culture to set, or null when there is none to use. With m_this it is the primary
// culture of the scope's country, read anew on each call, so a later change of that culture is
// followed. The pointer then leads into the country's own data: use it at once and do not store it
// or delete it.
const CCulture* CCultureEffect::Resolve(const CScope& scope) const
{
    if (!m_this)
        return m_culture != nullptr && m_culture->IsValid() ? m_culture : nullptr;
    const CCountry* country = scope.GetCountryTag().GetCountry();
    if (country == nullptr || !country->GetPrimaryCulture().IsValid())
        return nullptr;
    return &country->GetPrimaryCulture();
}

void CCultureEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    const CCulture* culture = Resolve(scope);
    if (province != nullptr && culture != nullptr)
        province->SetCulture(*culture, true);
}

std::string CCultureEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    const CCulture* culture = Resolve(scope);
    if (province == nullptr || culture == nullptr)
        return std::string();
    return NameWhere("PCULTURE_CHANGE", culture->GetLocalisedName(), *province);
}

// The name is looked up once, while the value is read. m_goods may be null afterwards, and the
// methods below then do nothing.
void CTradeGoodsEffect::HandleValue(CToken value)
{
    m_goods = GetTradeGoodsDatabase().GetTradeGoods(std::string(value.GetTextView()));
}

void CTradeGoodsEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    if (province != nullptr && m_goods != nullptr)
        province->SetTradeGoods(*m_goods, true);
}

std::string CTradeGoodsEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    if (province == nullptr || m_goods == nullptr)
        return std::string();
    return NameWhere("GOODS_CHANGE", m_goods->GetName(), *province);
}

// The flag from the constructor picks the direction, and GetOwnDescription picks its text key by
// the same flag; keep the two in agreement.
void CBuildingEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    if (province == nullptr || m_building == nullptr)
        return;
    if (m_add)
        province->SetBuilding(*m_building, true);
    else
        province->RemoveBuilding(*m_building, true);
}

std::string CBuildingEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    if (province == nullptr || m_building == nullptr)
        return std::string();
    return NameWhere(m_add ? "ADD_BUILDING" : "REM_BUILDING", m_building->GetName(), *province);
}

// The province is given the modifier's key and the duration, not the definition itself, whereas
// removal below passes the definition.
void CAddProvinceModifierEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    if (province != nullptr && m_modifier != nullptr)
        province->AddTimedModifier(m_modifier->GetKey(), m_duration);
}

std::string CAddProvinceModifierEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // No line is shown when the modifier is already running in the province, so the text announces
    // only modifiers that are new there.
    if (province == nullptr || m_modifier == nullptr || province->HasTimedModifier(*m_modifier))
        return std::string();
    return DescribeModifierAdded(province->GetName(), *m_modifier, m_duration);
}

void CRemoveProvinceModifierEffect::Execute(CScope& scope) const
{
    CProvince* province = ScopeProvince(scope);
    if (province == nullptr || m_modifier == nullptr)
        return;
    province->RemoveTimedModifier(*m_modifier);
    // Must follow the removal: recalculating first would still count the modifier that is being
    // taken away.
    province->RecalculateModifiers();
}

// The line does not depend on whether the modifier is running there; a province and a known
// modifier are enough.
std::string CRemoveProvinceModifierEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    if (province == nullptr || m_modifier == nullptr)
        return std::string();
    CInternationalizedText text = Text("MODIFIER_REMOVED");
    text.AddVariable("WHERE", province->GetName());
    text.AddVariable("WHAT", m_modifier->GetName());
    return Render(text);
}

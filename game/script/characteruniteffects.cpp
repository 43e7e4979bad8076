/*
 * Carries out the script effects that move a character to another country, give or take the
 * command of a unit, and hand a unit to another country. Each Execute looks up its character, unit
 * and target first and returns without a change if one it needs is missing. The matching
 * GetOwnDescription goes through the same lookups to word the effect, and is empty when there is
 * nothing to name. GetCommandedUnit links characters to units through their jobs, and both the
 * assignment and the allegiance effect rely on it.
 */
#include "game/script/characteruniteffects.h"

#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactermoves.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"

#include <vector>

namespace
{
// A non-null pointer is not enough, because a scope's plain character slot can yield an object
// that is not valid.
bool IsRealCharacter(const CCharacter* character)
{
    return character != nullptr && character->IsValid();
}

// As a default argument __builtin_LINE() is evaluated at the call, so each text carries the line
// of the caller. Written inside the body it would give the same line for every text.
CInternationalizedText EffectText(const char* key, int32_t line = __builtin_LINE())
{
    return GetText(CSourceLocation{"effect", line}, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

// Returns a copy of the pointers, which do not own the units. The tag is checked before its
// country is asked for, and an invalid tag gives an empty list.
std::vector<CUnit*> UnitsOf(const CCountryTag& tag)
{
    std::vector<CUnit*> units;
    if (const CCountry* country = tag.IsValid() ? tag.GetCountry() : nullptr)
        for (CUnit* unit : country->GetUnits())
            units.push_back(unit);
    return units;
}

std::vector<CUnit*> UnitsIn(const CProvince* province)
{
    return province != nullptr ? province->GetUnits() : std::vector<CUnit*>();
}
} // namespace

std::unique_ptr<CEffect> CreateCharacterUnitEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_MOVE_CHARACTER:
        return std::make_unique<CMoveCharacterEffect>();
    case KEYWORD_REMOVE_FROM_UNIT:
        return std::make_unique<CRemoveFromUnitEffect>();
    case KEYWORD_ASSIGN_TO_UNIT:
        return std::make_unique<CAssignToUnitEffect>();
    case KEYWORD_CHANGE_UNIT_ALLEGIANCE:
        return std::make_unique<CChangeUnitAllegianceEffect>();
    default:
        return nullptr;
    }
}

// Null means that he holds no unit job or that the job's target does not resolve. The kind is
// tested first because the static_cast would accept any job.
CUnit* GetCommandedUnit(const CCharacter& character)
{
    if (!character.GetJob().IsUnitJob())
        return nullptr;
    return static_cast<CUnitJob&>(character.GetJob()).ResolveTarget();
}

// --- Moving to another court ---

void CMoveCharacterEffect::Execute(CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    // A ruler is never moved to another country by this effect.
    if (character == nullptr || character->IsRuler())
        return;
    const CCountryTag target = ResolveTargetTag(scope, m_target);
    if (target.IsValid())
        MoveCharacterToCountry(*character, target, false, true, true);
}

std::string CMoveCharacterEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CCountryTag target = ResolveTargetTag(scope, m_target);
    if (character == nullptr || !target.IsValid())
        return std::string();
    CInternationalizedText text = EffectText("MOVE_CHARACTER");
    text.AddVariable("WHERE", target.GetName());
    text.AddVariable("WHO", character->GetDisplayName());
    return Render(text);
}

// --- Commands ---

void CRemoveFromUnitEffect::Execute(CScope& scope) const
{
    // Goes through the character's job to his unit and clears the leader there; a character
    // without a command is left as he is.
    if (CCharacter* character = scope.GetRealCharacter())
        if (CUnit* unit = GetCommandedUnit(*character))
            unit->SetLeader(nullptr);
}

std::string CRemoveFromUnitEffect::GetOwnDescription(CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    const CUnit* unit = character != nullptr ? GetCommandedUnit(*character) : nullptr;
    if (unit == nullptr)
        return std::string();
    CInternationalizedText text = EffectText("LOSE_COMMAND");
    text.AddVariable("WHO", character->GetDisplayName());
    text.AddVariable("WHICH", unit->GetName());
    return Render(text);
}

// Looks in a fixed order: the character's own unit, then with "this" or "from" the root
// character's unit, then the largest unit without a commander among the candidates. The first two
// are returned even though they are already commanded, since the point there is to replace the
// leader.
CUnit* CAssignToUnitEffect::FindTargetUnit(const CScope& scope) const
{
    const CCharacter* character = scope.GetRealCharacter();
    if (character != nullptr)
        if (CUnit* unit = GetCommandedUnit(*character))
            return unit;
    std::vector<CUnit*> candidates;
    const CScope& root = scope.GetRoot();
    const CCharacter* rootCharacter = root.GetRealCharacter();
    if (m_this || m_from) {
        if (rootCharacter != nullptr)
            if (CUnit* unit = GetCommandedUnit(*rootCharacter))
                return unit;
        // "this" draws on the root scope's country, failing that on the character's employer, and
        // without a character on the root's province. "from" draws on the country of the current
        // scope.
        if (m_this) {
            if (root.GetThis().IsValid())
                candidates = UnitsOf(root.GetThis());
            else if (character != nullptr)
                candidates = UnitsOf(character->GetEmployerTag());
            else
                candidates = UnitsIn(root.GetProvince());
        } else {
            candidates = UnitsOf(scope.GetThis());
        }
    }
    // The amount is a province id in thousandths: 14000 / 1000 is province 14, while anything
    // under 1000 comes to 0 and is ignored. A province named this way replaces the candidates
    // gathered above, and one that is not found leaves none.
    if (m_amount / 1000 != 0)
        candidates = UnitsIn(FindProvince(m_amount / 1000));
    CUnit* best = nullptr;
    // Starting at 0 with a strict comparison rules out units without subunits and keeps the first
    // of equals: among sizes 3, 5 and 5 the second unit is chosen.
    int32_t most = 0;
    for (CUnit* unit : candidates)
        if (!unit->HasCommander() && unit->GetSubunitCount() > most) {
            best = unit;
            most = unit->GetSubunitCount();
        }
    return best;
}

// A character without a command takes the unit himself. If he already has one, FindTargetUnit has
// returned that same unit, so "this" or "from" names his successor. The result may be null or not
// a real character, which Execute checks.
CCharacter* CAssignToUnitEffect::ChooseLeader(const CScope& scope) const
{
    CCharacter* character = scope.GetRealCharacter();
    if (character == nullptr || GetCommandedUnit(*character) == nullptr)
        return character;
    if (m_this)
        return scope.GetRoot().GetCharacter();
    if (m_from)
        return scope.GetFromCharacter();
    return character;
}

void CAssignToUnitEffect::Execute(CScope& scope) const
{
    // Unit and leader are both settled before any SetLeader call, because both lookups depend on
    // who commands at present.
    CUnit* unit = FindTargetUnit(scope);
    CCharacter* leader = ChooseLeader(scope);
    // Availability is asked against the leader's own country, not against the owner of the unit.
    if (unit == nullptr || !IsRealCharacter(leader) || !IsAvailableForPost(*leader, leader->GetCountryTag()))
        return;
    // A sitting commander whose post is a unit command is removed before the new leader is set;
    // otherwise the new one is set directly.
    if (const CCharacter* commander = unit->GetCommander(); commander != nullptr && commander->GetJob().IsUnitJob())
        unit->SetLeader(nullptr);
    unit->SetLeader(leader);
}

std::string CAssignToUnitEffect::GetOwnDescription(CScope& scope) const
{
    const CUnit* unit = FindTargetUnit(scope);
    if (unit == nullptr)
        return std::string();
    const CCharacter* leader = ChooseLeader(scope);
    CInternationalizedText text = EffectText("TAKE_COMMAND");
    // The line is still produced when the leader is not real, with the null character's name in
    // his place.
    text.AddVariable("WHO", (IsRealCharacter(leader) ? *leader : CCharacter::GetNullCharacter()).GetDisplayName());
    text.AddVariable("WHICH", unit->GetName());
    return Render(text);
}

// --- A unit changing sides ---

CUnit* CChangeUnitAllegianceEffect::FindScopeUnit(CScope& scope) const
{
    // The kind of scope decides alone, with no falling through: a character without a command
    // gives null even if the scope also has a province.
    if (const CCharacter* character = scope.GetRealCharacter())
        return GetCommandedUnit(*character);
    if (const CProvince* province = scope.GetProvince()) {
        // Takes the first unit in the province that belongs to the province's owner, so a foreign
        // army standing there is passed over.
        for (CUnit* unit : province->GetUnits())
            if (unit->GetOwner().GetIndex() == province->GetOwner().GetIndex())
                return unit;
        return nullptr;
    }
    const std::vector<CUnit*> units = UnitsOf(scope.GetThis());
    // Has to come before the draw, since a remainder by a size of zero is undefined.
    if (units.empty())
        return nullptr;
    const int32_t draw = scope.GetRandom().Next();
    // The remainder keeps the index in range: with 3 units a draw of 7 picks index 1. A negative
    // draw becomes a large unsigned number in the cast and stays in range as well.
    return units[static_cast<size_t>(draw) % units.size()];
}

void CChangeUnitAllegianceEffect::Execute(CScope& scope) const
{
    CUnit* unit = FindScopeUnit(scope);
    const CCountryTag target = ResolveTargetTag(scope, m_target);
    CCountry* receiver = target.IsValid() ? target.GetCountry() : nullptr;
    CCountry* owner = unit != nullptr && unit->GetOwner().IsValid() ? unit->GetOwner().GetCountry() : nullptr;
    if (unit == nullptr || receiver == nullptr || owner == nullptr)
        return;
    // The map's selection holds none of another country's units.
    if (unit->IsSelected())
        unit->SetSelected(false);
    // Ownership passes through held: the old owner gives the unit up and the receiver takes it
    // over. If nothing comes back, no unit is added and the commander is not touched.
    std::unique_ptr<CUnit> held = owner->RemoveUnit(*unit);
    if (held == nullptr)
        return;
    receiver->AddUnit(std::move(held));
    // The raw pointer is still used after the handover, so the receiver has to keep the same
    // object alive. A commander from another country follows the unit to the target, and one who
    // already belongs there stays. He is looked up again by reference because the move needs a
    // non-const character.
    if (const CCharacter* commander = unit->GetCommander();
        commander != nullptr && commander->GetCountryTag().GetIndex() != target.GetIndex())
        if (CCharacter* moved = FindCharacter(MakeCharacterRef(*commander)))
            MoveCharacterToCountry(*moved, target, false, true, true);
}

std::string CChangeUnitAllegianceEffect::GetOwnDescription(CScope& scope) const
{
    const CUnit* unit = FindScopeUnit(scope);
    const CCountryTag target = ResolveTargetTag(scope, m_target);
    if (unit == nullptr || !target.IsValid())
        return std::string();
    CInternationalizedText text = EffectText("UNIT_ALLEGIANCE_EFFECT");
    text.AddVariable("UNIT", unit->GetName());
    text.AddVariable("WHO", target.GetName());
    return Render(text);
}

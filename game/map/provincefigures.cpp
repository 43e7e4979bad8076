// The province's side of the unit figures on the map: which figure stands
// in which place, and where each place lies.
#include "game/map/provincetemplate.h"

#include "game/map/map.h"
#include "game/military/unit.h"

namespace
{
// Each kind's base, added to the unit position: standing, moving,
// attacking, defending.
constexpr std::array<CVector3, CProvinceTemplate::FIGURE_KINDS> KIND_OFFSETS = {
    {{8.4f, 0.0f, -8.4f}, {0.0f, 0.0f, 0.0f}, {5.6f, 0.0f, 5.6f}, {-5.6f, 0.0f, -5.6f}}};
// Each place's offset from its kind's base, the same for every kind.
constexpr std::array<CVector3, CProvinceTemplate::FIGURE_SLOTS> SLOT_OFFSETS = {{{0.0f, 0.0f, 1.0f},
                                                                                 {0.3f, -0.1f, 1.0f},
                                                                                 {-0.3f, -0.2f, 1.0f},
                                                                                 {0.6f, -0.3f, 1.0f},
                                                                                 {-0.6f, -0.4f, 1.0f},
                                                                                 {0.9f, -0.5f, 1.0f},
                                                                                 {-0.9f, -0.5f, 1.0f}}};
// How far above its place an army's or a fleet's figure stands.
constexpr float kArmyRaise = 4.5f;
constexpr float kFleetRaise = 2.5f;
} // namespace

// A kind out of range, negative ones included, makes at() throw std::out_of_range.
CVector3 CProvinceTemplate::GetFigureKindOffset(int32_t kind)
{
    return KIND_OFFSETS.at(static_cast<size_t>(kind));
}

// Must run before figures are laid out, since LayoutFigures reads the positions set here and
// DestroyFigure needs both stored pointers. Figures already standing do not move until their kind
// is laid out again.
void CProvinceTemplate::ComputeModelPositions(IFigureGraphics* graphics, IFigureScene* scene)
{
    m_graphics = graphics;
    m_scene = scene;
    // Positions are relative to the province's centre, and the map's y becomes z. A unit position
    // of (110, 50) with its centre at (100, 60) gives (10, 0, -10), and the standing kind then
    // lies at x 18.4, z -18.4.
    const CVector3 base = {static_cast<float>(m_unitPosition.x - m_centre.x), 0.0f,
                           static_cast<float>(m_unitPosition.y - m_centre.y)};
    for (size_t kind = 0; kind < KIND_OFFSETS.size(); ++kind) {
        const CVector3& offset = KIND_OFFSETS[kind];
        CVector3 position = base + offset;
        // The terrain is sampled at map coordinates, not at the relative ones: (118.4, 41.6) in
        // the example above. At sea or without a scene the height stays 0.
        if (m_land && scene != nullptr)
            position.y = scene->GetTerrainHeight(static_cast<float>(m_unitPosition.x) + offset.x,
                                                 static_cast<float>(m_unitPosition.y) + offset.z);
        m_modelPositions[kind] = position;
    }
}

// A navy located in a land province counts as in port. The test uses the unit's own location, not
// this template, and such fleets get no entry, update or removal here.
bool CProvinceTemplate::IsFleetInPort(const CUnit& unit) const
{
    if (!unit.IsNavy())
        return false;
    const CMap* map = GetMap();
    const int32_t id = unit.GetLocation();
    return map != nullptr && id >= 0 && id < map->GetProvinceCount() && map->GetProvinceTemplate(id)->IsLand();
}

// Combat takes precedence over movement, so a unit that is both gets an attacking or defending
// place. The result indexes KIND_OFFSETS.
int32_t CProvinceTemplate::KindOf(const CUnit& unit) const
{
    if (unit.IsInCombat())
        return unit.IsAttacking() ? 2 : 3;
    return unit.IsMoving() ? 1 : 0;
}

// Gives the kind last recorded, which can lag behind KindOf until UpdateUnitFigure runs; -1 means
// the unit is not recorded here.
int32_t CProvinceTemplate::GetUnitKind(const CUnit& unit) const
{
    const auto found = m_unitKinds.find(&unit);
    return found != m_unitKinds.end() ? found->second : -1;
}

const CUnit* CProvinceTemplate::GetSlotUnit(int32_t kind, int32_t slot) const
{
    return m_figureSlots.at(static_cast<size_t>(kind)).at(static_cast<size_t>(slot)).unit;
}

IUnitFigure* CProvinceTemplate::GetSlotFigure(int32_t kind, int32_t slot) const
{
    return m_figureSlots.at(static_cast<size_t>(kind)).at(static_cast<size_t>(slot)).figure;
}

void CProvinceTemplate::EmptySlotOf(int32_t kind, const IUnitFigure* figure)
{
    for (SFigureSlot& slot : m_figureSlots.at(static_cast<size_t>(kind)))
        if (slot.figure == figure) {
            slot = SFigureSlot();
            return;
        }
}

// Does nothing until ComputeModelPositions has supplied both graphics and scene.
void CProvinceTemplate::DestroyFigure(IUnitFigure& figure)
{
    if (m_graphics != nullptr && m_scene != nullptr)
        m_graphics->DestroyFigure(figure, *m_scene);
}

// Records the unit's kind even when all places are taken. It gives the unit no place: that happens
// in SetUnitFigure, which relies on this record.
void CProvinceTemplate::OnUnitEntered(const CUnit& unit)
{
    if (IsFleetInPort(unit))
        return;
    const int32_t kind = KindOf(unit);
    m_unitKinds[&unit] = kind;
    for (const SFigureSlot& slot : m_figureSlots[static_cast<size_t>(kind)])
        if (slot.unit == nullptr) {
            // Closes gaps left by units that have gone.
            LayoutFigures(kind);
            return;
        }
}

void CProvinceTemplate::OnUnitLeft(const CUnit& unit)
{
    if (IsFleetInPort(unit))
        return;
    const auto kind = m_unitKinds.find(&unit);
    if (kind == m_unitKinds.end())
        return;
    // A unit may be recorded without a figure, when its kind was full or none has been set.
    if (const auto figure = m_unitFigures.find(&unit); figure != m_unitFigures.end()) {
        IUnitFigure& shown = *figure->second;
        // The recorded kind tells where to look, so the record is erased last. The figure leaves
        // the place and the map before it is destroyed, so neither holds a dangling pointer.
        EmptySlotOf(kind->second, &shown);
        shown.Detach();
        m_unitFigures.erase(figure);
        DestroyFigure(shown);
    }
    m_unitKinds.erase(kind);
}

void CProvinceTemplate::UpdateUnitFigure(const CUnit& unit)
{
    if (IsFleetInPort(unit))
        return;
    const auto recorded = m_unitKinds.find(&unit);
    if (recorded == m_unitKinds.end())
        return;
    const int32_t oldKind = recorded->second;
    const int32_t newKind = KindOf(unit);
    // Recorded before looking for a figure, so that a unit without one still has the right kind
    // when SetUnitFigure is called.
    recorded->second = newKind;
    const auto figure = m_unitFigures.find(&unit);
    if (figure == m_unitFigures.end())
        return;
    IUnitFigure& shown = *figure->second;
    shown.SetAnimationState(unit.IsRetreating() ? 2 : 1);
    // Freeing the old place first ensures that a unit whose kind has not changed finds room again,
    // even when that kind was full.
    EmptySlotOf(oldKind, &shown);
    for (SFigureSlot& slot : m_figureSlots[static_cast<size_t>(newKind)])
        if (slot.unit == nullptr) {
            slot = {&unit, &shown};
            // The new kind is laid out to position the figure, the old one to close the gap it
            // left.
            LayoutFigures(newKind);
            LayoutFigures(oldKind);
            return;
        }
    // The new kind is full: the unit stands there without a figure.
    m_unitFigures.erase(figure);
    DestroyFigure(shown);
}

// The unit must have entered first; for an unrecorded unit the figure is left untouched. When the
// kind is full the figure is destroyed, so the caller must not go on using it.
void CProvinceTemplate::SetUnitFigure(const CUnit& unit, IUnitFigure& figure)
{
    const int32_t kind = GetUnitKind(unit);
    if (kind < 0)
        return;
    for (SFigureSlot& slot : m_figureSlots[static_cast<size_t>(kind)])
        if (slot.unit == nullptr) {
            m_unitFigures[&unit] = &figure;
            slot = {&unit, &figure};
            LayoutFigures(kind);
            return;
        }
    DestroyFigure(figure);
}

IUnitFigure* CProvinceTemplate::GetUnitFigure(const CUnit& unit) const
{
    const auto found = m_unitFigures.find(&unit);
    return found != m_unitFigures.end() ? found->second : nullptr;
}

// Drops the pointers to a figure without destroying it. The unit keeps its recorded kind, so it
// can be given another figure. A figure other than the unit's current one is ignored.
void CProvinceTemplate::ForgetUnitFigure(const CUnit& unit, const IUnitFigure& figure)
{
    const auto found = m_unitFigures.find(&unit);
    if (found == m_unitFigures.end() || found->second != &figure)
        return;
    // Searches every kind, so it does not depend on the recorded one.
    for (auto& slots : m_figureSlots)
        for (SFigureSlot& slot : slots)
            if (slot.figure == &figure)
                slot = SFigureSlot();
    m_unitFigures.erase(found);
}

// Moves figures up into empty places, then positions those that stand. With seven places, -, A, -,
// B, -, -, C becomes A, B, -, -, -, -, C.
void CProvinceTemplate::LayoutFigures(int32_t kind)
{
    auto& slots = m_figureSlots.at(static_cast<size_t>(kind));
    // The last place is left where it is.
    for (size_t i = 0; i + 2 < slots.size(); ++i) {
        if (slots[i].unit != nullptr)
            continue;
        // Takes the nearest occupied place behind the gap, which keeps the figures in order.
        for (size_t j = i + 1; j + 1 < slots.size(); ++j)
            if (slots[j].unit != nullptr) {
                slots[i] = slots[j];
                slots[j] = SFigureSlot();
                break;
            }
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].unit == nullptr || slots[i].figure == nullptr)
            continue;
        // With the standing kind at (18.4, 2, -18.4), an army in the second place gets (18.7, 1.9,
        // -17.4), and the raise lifts its height to 6.4.
        CVector3 position = m_modelPositions[static_cast<size_t>(kind)] + SLOT_OFFSETS[i];
        position.y += slots[i].unit->IsNavy() ? kFleetRaise : kArmyRaise;
        slots[i].figure->SetPosition(position);
    }
}

// Figures are destroyed while the map still lists them; then the records and places are emptied.
// The graphics and scene pointers are kept.
void CProvinceTemplate::ClearFigures()
{
    for (const auto& [unit, figure] : m_unitFigures)
        DestroyFigure(*figure);
    m_unitFigures.clear();
    m_unitKinds.clear();
    for (auto& slots : m_figureSlots)
        slots.fill(SFigureSlot());
}

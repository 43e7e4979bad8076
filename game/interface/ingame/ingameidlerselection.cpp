// The in-game screen's map input of the mouse: selection by click, Shift and
// box, the right click's orders, the unit panel that mirrors the selection,
// the merge button, and the map cursor fed from the selection.
#include "engine/graphics/camera.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/linestrip.h"
#include "engine/graphics/viewport.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/platform/audio/sound.h"
#include "engine/platform/input.h"
#include "engine/script/idtables.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/interface/ingame/ingameidlerselection.h"
#include "game/interface/ingame/siegeview.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitcommands.h"
#include "game/render/mapinstance.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemapnode.h"
#include "game/render/unitmapview.h"

#include <algorithm>
#include <array>
#include <cmath>

const CMatrix4& CScreenMapView::GetViewMatrix() const
{
    return m_screen.GetMapCamera().GetViewMatrix();
}

const CMatrix4& CScreenMapView::GetProjectionMatrix() const
{
    return m_screen.GetMapCamera().GetProjectionMatrix();
}

int32_t CScreenMapView::GetViewportWidth() const
{
    // Asked anew at each call, so a changed resolution reaches the map without a step here.
    return m_screen.GetGraphics().GetResolution().first;
}

int32_t CScreenMapView::GetViewportHeight() const
{
    return m_screen.GetGraphics().GetResolution().second;
}

int32_t CScreenMapView::GetMapMode() const
{
    return m_screen.GetMapMode();
}

void CInGameSelection::OnNewSelection()
{
    // The peace view and the domestic views come with their own screens.
    panel.Clear();
}

CMapSelection& CInGameIdler::GetSelection()
{
    return m_selection->selection;
}

CMapSelectionControl& CInGameIdler::GetSelectionControl()
{
    return m_selection->control;
}

CUnitPanel& CInGameIdler::GetUnitPanel()
{
    return m_selection->panel;
}

void CInGameIdler::BuildUnitPanel()
{
    // The panel gets the addresses of viewIndex and host, so both must stay in place as long as
    // the panel uses them; all three are members of m_selection.
    m_selection->panel.Build(m_mainWindow, &m_selection->viewIndex, &m_selection->host);
    m_selection->panel.onCombatPanelOpened = [this] { CloseMenu(); };
    if (CFixedWindow* panel = m_selection->panel.GetMultiPanel()) {
        BindButton(panel, "mergebutton", [this] { MergeSelectedUnits(); });
        BindButton(panel, "reorganizebutton", [this] { m_selection->panel.OpenReorgWindow(); });
    }
}

void CInGameIdler::UpdateUnitPanels()
{
    // Pending deselections run first, so that the panel updates against the selection as it stands
    // after them.
    m_selection->host.RunDeselections();
    m_selection->panel.Update();
    // The siege panel of the player's province goes once its siege ends or
    // the player closes it.
    if (m_siegePanel != nullptr && !m_siegePanel->Update())
        CloseSiegePanel();
}

CIdler& CUnitPanelHost::GetUnitIdler()
{
    return m_screen;
}

void CUnitPanelHost::PostUnitCommand(std::unique_ptr<CCommand> command)
{
    m_screen.PostCommand(std::move(command));
}

int32_t CUnitPanelHost::GetSelectedUnitCount() const
{
    return m_screen.GetSelectionCount();
}

bool CUnitPanelHost::IsUnitSelected(const CUnit& unit) const
{
    const std::vector<CMapItem*>& items = m_screen.GetSelection().GetItems();
    // The list holds CMapItem pointers, so the unit is cast to that base before the addresses are
    // compared.
    return std::find(items.begin(), items.end(), static_cast<const CMapItem*>(&unit)) != items.end();
}

bool CUnitPanelHost::IsArmySelected() const
{
    // One army anywhere in the selection is enough, whereas SelectionHasArmy looks at the first
    // item alone.
    for (const CMapItem* item : m_screen.GetSelection().GetItems())
        if (item != nullptr && item->GetItemKind() == MAP_ITEM_ARMY)
            return true;
    return false;
}

void CUnitPanelHost::AddUnitToSelection(CUnit& unit)
{
    // While deselections wait, a unit added now could be cleared again by them, so its id waits in
    // m_select. Example: DeselectAll, then AddUnitToSelection on one unit; the next
    // RunDeselections clears the selection and then adds that unit.
    if (m_deselectAll || !m_deselect.empty()) {
        m_select.push_back(unit.GetId());
        return;
    }
    CMapSelection& selection = m_screen.GetSelection();
    if (!IsUnitSelected(unit) && selection.CanAdd(unit))
        selection.Add(unit);
}

void CUnitPanelHost::DeselectUnit(CUnit& unit)
{
    // The id is kept instead of the pointer, because the unit may be gone when RunDeselections
    // looks it up.
    m_deselect.push_back(unit.GetId());
}

void CUnitPanelHost::CenterOnUnitProvince(int32_t province)
{
    m_screen.CenterOnProvince(province);
}

void CUnitPanelHost::ShowUnitCharacter(const CCharacter& character)
{
    m_screen.OpenDynasticView(character);
}

void CUnitPanelHost::ReinforceSelection()
{
    m_screen.ReinforceSelectedUnits();
}

bool CUnitPanelHost::IsLeavingScreen() const
{
    return !m_screen.IsEnteredScreen();
}

void CUnitPanelHost::RunDeselections()
{
    if (m_deselectAll)
        m_screen.ClearSelection();
    // A null id, an id that finds no unit and a unit that is no longer selected, such as after
    // ClearSelection above, are passed over.
    for (const CId& id : m_deselect)
        if (CUnit* unit = id.IsNull() ? nullptr : FindObjectById<CUnit>(id); unit != nullptr && IsUnitSelected(*unit))
            m_screen.GetSelection().Remove(*unit);
    // Both must be reset before the last loop: AddUnitToSelection queues a unit while either is
    // set, and the units would wait for another frame.
    m_deselect.clear();
    m_deselectAll = false;
    // Taken into a local first, since AddUnitToSelection can append to m_select, the list the loop
    // would otherwise be walking.
    const std::vector<CId> select = std::move(m_select);
    m_select.clear();
    for (const CId& id : select)
        if (CUnit* unit = id.IsNull() ? nullptr : FindObjectById<CUnit>(id))
            AddUnitToSelection(*unit);
}

void CInGameIdler::ClearSelection()
{
    // Selection and panel are two lists that must agree; clearing one alone would leave rows for
    // units no longer selected.
    m_selection->selection.Clear();
    m_selection->panel.Clear();
}

int32_t CInGameIdler::GetSelectionCount() const
{
    return static_cast<int32_t>(m_selection->selection.GetCount());
}

bool CInGameIdler::SelectionHasArmy() const
{
    const CMapItem* first = m_selection->selection.GetFirst();
    return first != nullptr && first->GetItemKind() == MAP_ITEM_ARMY;
}

void CInGameIdler::OnUnitLeavesOwner(const CUnit& unit)
{
    // The selection must never hold a unit that is gone; its row goes
    // without a word (no rename of a unit on its way out).
    m_selection->panel.Forget(unit);
    // Remove takes a non-const unit, hence the cast; a unit that is not selected skips this and
    // goes on to lose its panel row.
    if (unit.IsSelected())
        m_selection->selection.Remove(const_cast<CUnit&>(unit));
    m_selection->panel.Remove(unit);
}

void CInGameIdler::AddUnitToPanel(CUnit& unit)
{
    m_selection->panel.Add(unit);
}

void CInGameIdler::RemoveUnitFromPanel(const CUnit& unit)
{
    m_selection->panel.Remove(unit);
}

void CInGameIdler::HandleMapInput()
{
    CMapSelectionControl& control = m_selection->control;
    // Over an element of the interface that takes the mouse (a window's
    // background, a picture, a disabled button), also one that did nothing
    // with a click or the wheel, neither reaches the map below it; a press
    // on the map let go over a window ends there.
    const CWidget* hovered = GetGui().GetHovered();
    const bool overInterface = hovered != nullptr && !hovered->LetsMouseThrough();
    for (CGuiEvent& event : GetInputEvents()) {
        // Skips key events, events used up elsewhere and events without a handler to give the
        // cursor's position.
        if (event.IsKeyEvent() || event.IsConsumed() || event.GetInputHandler() == nullptr)
            continue;
        if (overInterface && event.GetAction() != MOUSE_ACTION_MOVE) {
            // The release still has to reach the control, or the press could stay pending; its
            // result is dropped because nothing is selected or ordered from here.
            if (event.GetButton() == MOUSE_BUTTON_LEFT && event.GetAction() == MOUSE_ACTION_RELEASE)
                (void)control.Release();
            event.Consume();
            continue;
        }
        const CPoint at = event.GetInputHandler()->GetCursorPosInWindow();
        const float x = static_cast<float>(at.x);
        const float y = static_cast<float>(at.y);
        const bool shift = m_keyboard != nullptr && m_keyboard->IsShiftDown();
        CMapObjects* objects = GetMapObjects();
        CViewport* viewport = GetViewport();
        if (event.GetButton() == MOUSE_BUTTON_LEFT && event.GetAction() == MOUSE_ACTION_PRESS) {
            control.Press(x, y);
        } else if (event.GetButton() == MOUSE_BUTTON_LEFT && event.GetAction() == MOUSE_ACTION_RELEASE) {
            if (!control.Release())
                continue;
            // Asked after Release, as is the box in BoxSelect, so the control must keep the press
            // position beyond the release.
            if (control.MovedSincePress(x, y)) {
                BoxSelect(x, y);
                continue;
            }
            CMapItem* picked = nullptr;
            if (objects != nullptr && viewport != nullptr) {
                bool noProvince = false;
                picked = objects->PickObject(&at, *viewport, noProvince, m_selection->selection.GetItems());
            }
            // Also called with a null item when nothing was picked, so the control decides what a
            // click on nothing does, with or without Shift.
            control.Click(picked, shift);
        } else if (event.GetButton() == MOUSE_BUTTON_RIGHT && event.GetAction() == MOUSE_ACTION_RELEASE) {
            if (objects == nullptr || viewport == nullptr)
                continue;
            bool noProvince = false;
            const CProvinceMapNode* node = objects->PickProvince(&at, *viewport, noProvince);
            // The picked node gives the province's id through its template, and the map gives the
            // province. A miss hands a null target to Order.
            CProvince* target = node != nullptr && GetMap() != nullptr
                                    ? GetMap()->GetProvince(node->GetTemplate().GetId())
                                    : nullptr;
            control.Order(target, shift);
        }
        // The wheel: the camera reads it at its next move.
        if (!event.IsConsumed() && event.GetButton() == MOUSE_BUTTON_WHEEL)
            m_camera.RequestZoom();
    }
}

void CInGameIdler::BoxSelect(float x, float y)
{
    CMapSelectionControl& control = m_selection->control;
    const SSelectionBox box = control.GetBox(x, y);
    // A camera that sees just the box: from the map camera's eye at the map
    // point under the box's middle, the field of view narrowed to the box.
    const auto [width, height] = GetGraphics().GetResolution();
    (void)width;
    // The field of view shrinks with the box's share of the screen's height, and the aspect ratio
    // is the box's own. Example: a box 400 wide and 270 high on a screen 1080 high takes 270 /
    // 1080 = 0.25 of the camera's field of view and a ratio of about 1.48. The max keeps a screen
    // height of zero out of the division.
    CCamera camera(false, box.height / static_cast<float>(std::max(height, 1)) * m_camera.GetFieldOfView(),
                   box.width / box.height, 5.0f, 10650.0f);
    camera.SetEye(m_camera.GetEyePoint());
    if (const CMap* map = GetMap())
        camera.SetTarget(map->ScreenToMap(box.centreX, box.centreY, false));
    // Comes after the eye and the target, since ClassifyBox tests against the frustum made from
    // them.
    camera.UpdateFrustum();
    std::vector<CUnit*> units;
    // Without a player's country the list stays empty, and the control is still told of the box.
    if (const CCountry* country = GetPlayerCountry())
        units.assign(country->GetUnits().begin(), country->GetUnits().end());
    // The avatar's place counts, shown or not: a unit standing in a stack
    // behind the one shown is caught too.
    const auto inBox = [&camera](const CUnit& unit) {
        const auto* view = dynamic_cast<const CUnitMapView*>(unit.GetMapView());
        const CMapEntity* avatar = view != nullptr ? view->GetAvatar() : nullptr;
        if (avatar == nullptr)
            return false;
        const CMatrix4& world = avatar->GetWorldTransform();
        // The translation stands in the matrix's fourth row.
        const CVector3 place{world.m[3][0], world.m[3][1], world.m[3][2]};
        // Half a unit each way: an avatar at x = 100 is tested as the span 99.5 to 100.5, and one
        // cut by the box's edge counts as caught, since FRUSTUM_OUTSIDE is the one result refused.
        const CVector3 reach{0.5f, 0.5f, 0.5f};
        return camera.ClassifyBox(place - reach, place + reach) != FRUSTUM_OUTSIDE;
    };
    control.BoxSelect(units, inBox, m_keyboard != nullptr && m_keyboard->IsShiftDown(),
                      m_selection->panel.GetCount() == 0);
}

void CInGameIdler::MergeSelectedUnits()
{
    std::vector<const CUnit*> units;
    // Items that are not units, such as provinces, fail the cast and are left out of the command.
    for (const CMapItem* item : m_selection->selection.GetItems())
        if (const auto* unit = dynamic_cast<const CUnit*>(item))
            units.push_back(unit);
    PostCommand(std::make_unique<CMergeUnitsCommand>(units));
    GetSoundManager().PlaySound("mergearmynavy");
}

void CInGameIdler::ReinforceSelectedUnits()
{
    std::vector<const CUnit*> units;
    bool navy = false;
    for (const CMapItem* item : m_selection->selection.GetItems())
        if (const auto* unit = dynamic_cast<const CUnit*>(item)) {
            units.push_back(unit);
            // One navy among the units is enough for the navy sound.
            navy = navy || unit->IsNavy();
        }
    PostCommand(std::make_unique<CReinforceCommand>(units));
    GetSoundManager().PlaySound(navy ? "reinforce_navy" : "reinforce_army");
}

void CInGameIdler::UseControlGroup(int32_t index, bool control)
{
    CMapSelectionControl& selection = m_selection->control;
    if (control) {
        selection.StoreControlGroup(index);
        return;
    }
    // A recall that gives no unit leaves the camera where it is, as does a first unit without a
    // location province.
    if (const CUnit* first = selection.RecallControlGroup(index))
        if (const CProvince* place = first->GetLocationProvince())
            CenterMapOn(*place);
}

const std::vector<CId>& CInGameIdler::GetControlGroup(int32_t index) const
{
    return m_selection->control.GetGroupIds(index);
}

int32_t CInGameIdler::GetControlGroup(const CUnit& unit) const
{
    // The lowest index wins for a unit held by several groups: in groups 2 and 5 it gives 2. -1
    // means no group.
    for (int32_t index = 0; index < CMapSelectionControl::CONTROL_GROUP_COUNT; ++index) {
        const std::vector<CId>& ids = GetControlGroup(index);
        if (std::find(ids.begin(), ids.end(), unit.GetId()) != ids.end())
            return index;
    }
    return -1;
}

void CInGameIdler::DrawSelectionBox(const CPoint& mouse)
{
    const CMap* map = GetMap();
    if (map == nullptr)
        return;
    if (m_mapLine == nullptr) {
        const auto [width, height] = GetGraphics().GetResolution();
        // Width in the low 16 bits, height in the high 16, so both must stay below 65536: 1920 by
        // 1080 gives 0x04380780.
        const uint32_t packed = static_cast<uint32_t>(width) | (static_cast<uint32_t>(height) << 16);
        m_mapLine = std::make_unique<CLineStrip>(packed, &GetGraphics());
        m_mapLine->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
    }
    m_mapLine->SetLineWidth(2.0f);
    // The box's corners from the press round to the mouse, each onto the
    // map's surface, and back onto the screen through the camera; the first
    // corner closes the line.
    const auto [pressX, pressY] = m_selection->control.GetPressPosition();
    const float mouseX = static_cast<float>(mouse.x);
    const float mouseY = static_cast<float>(mouse.y);
    const std::array<std::pair<float, float>, 5> corners{{{pressX, pressY},
                                                          {mouseX, pressY},
                                                          {mouseX, mouseY},
                                                          {pressX, mouseY},
                                                          {pressX, pressY}}};
    // View before projection: the points are transformed as row vectors, the same convention that
    // puts the translation in row 3 of a world matrix.
    const CMatrix4 viewProjection = m_camera.GetViewMatrix() * m_camera.GetProjectionMatrix();
    const auto [width, height] = GetGraphics().GetResolution();
    m_mapLine->ClearPoints();
    for (const auto& [x, y] : corners) {
        const CVector3 onScreen = Vec3TransformCoord(map->ScreenToMap(x, y, false), viewProjection);
        // From -1..1 to pixels, with y turned over because it grows downwards on the screen.
        // Example at 1920 by 1080: (0.5, 0.5) becomes x = 1.5 * 0.5 * 1920 = 1440 and y = 0.5 *
        // 0.5 * 1080 = 270.
        m_mapLine->AddPoint(static_cast<int32_t>(std::lround((onScreen.x + 1.0f) * 0.5f * static_cast<float>(width))),
                            static_cast<int32_t>(std::lround((1.0f - onScreen.y) * 0.5f * static_cast<float>(height))));
    }
    m_mapLine->Draw(GetGraphics(), GetGraphics().GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
}

SMapCursorSituation CInGameIdler::DescribeMapCursor(const CPoint& mouse)
{
    // Filled step by step; a return on the way leaves the later fields at their defaults, so the
    // order of the steps decides what ChooseMapCursor gets to see.
    SMapCursorSituation at;
    const CMapSelectionControl& control = m_selection->control;
    const CMapSelection& selection = m_selection->selection;
    at.dragging = control.MovedSincePress(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    at.pressPending = control.IsPressPending();
    at.selectionCount = static_cast<int32_t>(selection.GetCount());
    const CMapItem* first = selection.GetFirst();
    at.selectedKind = first != nullptr ? first->GetItemKind() : -1;
    at.selectedFlag = first != nullptr && first->IsSelected();
    // A drag, a pending press, an empty selection or a selected kind other than 0 and 1 needs no
    // picking, so it ends before the map is searched.
    if (at.dragging || at.selectionCount == 0 || at.pressPending || (at.selectedKind != 0 && at.selectedKind != 1))
        return at;
    // A hovered element counts here even when it lets the mouse through, unlike in HandleMapInput.
    at.widgetUnderMouse = GetGui().GetHovered() != nullptr;
    CMapObjects* objects = GetMapObjects();
    CViewport* viewport = GetViewport();
    if (at.widgetUnderMouse || objects == nullptr || viewport == nullptr)
        return at;
    bool noProvince = false;
    const CMapItem* picked = objects->PickObject(&mouse, *viewport, noProvince, selection.GetItems());
    if (picked == nullptr)
        return at;
    at.pickedKind = picked->GetItemKind();
    const CCountry* player = GetPlayerCountry();
    const auto* selected = dynamic_cast<const CUnit*>(first);
    // For a picked unit its owner alone is described; the province fields below stay at their
    // defaults.
    if (const auto* unit = dynamic_cast<const CUnit*>(picked)) {
        at.pickedUnitIsPlayers = player != nullptr && unit->GetOwner() == player->GetTag();
        at.atWarWithPickedOwner = player != nullptr && player->IsAtWarWith(unit->GetOwner());
        return at;
    }
    if (at.pickedKind != MAP_ITEM_PROVINCE || selected == nullptr)
        return at;
    // PickObject gave a map item; the province itself is reached through the picked node, as for
    // the right click in HandleMapInput.
    const CProvinceMapNode* node = objects->PickProvince(&mouse, *viewport, noProvince);
    const CProvince* province =
        node != nullptr && GetMap() != nullptr ? GetMap()->GetProvince(node->GetTemplate().GetId()) : nullptr;
    if (province == nullptr)
        return at;
    const CCountryTag owner = province->GetOwner();
    at.provinceIsLand = province->IsLand();
    at.provinceHasOwnedPort = province->HasOwnedPort();
    at.playerOwnsProvince = player != nullptr && owner == player->GetTag();
    // An invalid owner tag is kept away from the question of war and leaves the answer false.
    at.atWarWithProvinceOwner = player != nullptr && owner.IsValid() && player->IsAtWarWith(owner);
    at.selectionMayEnter = selected->CanEnter(*province);
    at.playerMayEnter = player != nullptr && player->CanEnterProvince(*province);
    const CProvince* location = selected->GetLocationProvince();
    at.armyAtSea = selected->IsArmy() && location != nullptr && !location->IsLand();
    for (const CUnit* there : province->GetUnits()) {
        // Armies in the province do not matter here: what counts is an enemy navy, or a navy of
        // the player's that can carry the selected army.
        if (there == nullptr || !there->IsNavy())
            continue;
        if (player != nullptr && player->IsAtWarWith(there->GetOwner()))
            at.enemyNavyInProvince = true;
        // IsArmy is tested before AsArmy's result is dereferenced.
        if (player != nullptr && there->GetOwner() == player->GetTag() && selected->IsArmy())
            if (const CNavy* navy = there->AsNavy(); navy != nullptr && navy->CanCarry(*selected->AsArmy()))
                at.ownNavyCanCarry = true;
    }
    at.friendlyWithOwner = player != nullptr && owner.IsValid() && player->HasAccessTo(owner, true);
    at.provinceOwnerValid = owner.IsValid();
    return at;
}

void CInGameIdler::UpdateMapCursor(const CPoint& mouse)
{
    const SMapCursorSituation situation = DescribeMapCursor(mouse);
    bool highlight = false;
    const int32_t cursor = ChooseMapCursor(situation, highlight);
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(cursor);
}

void CInGameIdler::SelectUnit(CMapItem& item)
{
    // Takes any map item: HandleProvinceOpenCommand passes a province's. An item that CanAdd
    // refuses is dropped without a word.
    if (GetSelection().CanAdd(item))
        GetSelection().Add(item);
}

bool CInGameIdler::GoToUnit(CUnit& unit)
{
    // Tested before ClearSelection, so a unit that fails leaves the selection and the camera as
    // they are.
    if (!unit.Test())
        return false;
    ClearSelection();
    CMapSelection& selection = GetSelection();
    if (selection.CanAdd(unit))
        selection.Add(unit);
    CenterOnProvince(unit.GetLocation());
    return true;
}

void CInGameIdler::SelectPlace(int32_t provinceId)
{
    const CProvince* province = FindProvince(provinceId);
    if (province == nullptr || provinceId < 1)
        return;
    // A province that is already selected keeps the selection as it is and is just centred on.
    if (!IsProvinceSelected(*province)) {
        ClearSelection();
        SelectProvince(*province);
    }
    CenterMapOn(*province);
}

void CInGameIdler::OpenObjectView(CIdHolder* object)
{
    // A cast from a null pointer gives null, so a null object opens nothing; so does an invalid
    // character.
    if (auto* character = dynamic_cast<CCharacter*>(object)) {
        if (character->IsValid())
            OpenDynasticView(*character);
    } else if (auto* unit = dynamic_cast<CUnit*>(object)) {
        GoToUnit(*unit);
    }
}

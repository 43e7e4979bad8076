/*
 * Runs a map screen on which a developer clicks a province, picks one of its placed things (city,
 * unit, port, siege, manufactory or text) and moves, raises or turns it. Enter prepares the world
 * and the window, then Update runs once a frame: input goes to the interface first, what is left
 * reaches HandleEvents, and a click ends in HandleClick, which either moves the chosen thing or
 * changes the selection. The window's buttons reach the same province templates through Move,
 * ChangeHeight and Turn. All of them share m_selected and m_kind, and edits stay in memory until
 * SavePositions writes them.
 */
#include "game/tools/nudgeeditor.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/viewport.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/textbox.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/script/date.h"
#include "engine/script/maprenderingoptions.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/building.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/terrain.h"
#include "game/interface/frontend/frontend.h"
#include "game/map/map.h"
#include "game/map/mapitem.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
#include "game/render/gamegraphics.h"
#include "game/render/mapmodelset.h"
#include "game/render/mapobjects.h"
#include "game/render/provincemanager.h"
#include "game/render/provincemapnode.h"
#include "game/state/gamestate.h"
#include "game/state/tarnapplication.h"
#include "game/tools/console.h"
#include "game/tools/nudgeedits.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace
{
constexpr int32_t RENDER_MASK = 0xFFFF;
// In map pixels, the unit in which a click stores a position, so one press of a button shifts the
// thing by one pixel.
constexpr float MOVE_STEP = 1.0f;

// The kind selector's buttons and the kinds they choose.
struct SKindButton
{
    const char* name;
    int32_t kind;
};
// The names are both the window's checkboxes and the members of the radio group. OnKindChanged
// finds the kind by looking for the row whose member is selected, so a kind missing here could not
// be chosen. The first row is the one selected on entering.
constexpr std::array<SKindButton, 6> KIND_BUTTONS = {{
    {"nudge_selection_city", NudgeEdits::KIND_CITY},
    {"nudge_selection_unit", NudgeEdits::KIND_UNIT},
    {"nudge_selection_port", NudgeEdits::KIND_PORT},
    {"nudge_selection_siege", NudgeEdits::KIND_SIEGE},
    {"nudge_selection_manufactory", NudgeEdits::KIND_MANUFACTORY},
    {"nudge_selection_text", NudgeEdits::KIND_TEXT},
}};
constexpr std::array<const char*, 4> ROTATION_BUTTONS = {"nudge_rotation_plus", "nudge_rotation_plus_plus",
                                                         "nudge_rotation_minus", "nudge_rotation_minus_minus"};
constexpr std::array<const char*, 3> HEIGHT_BUTTONS = {"nudge_up", "nudge_zero", "nudge_down"};

// The handler lives in a function's static, so it exists from its first use whatever the order in
// which other statics are made. The default ends the process by _Exit, which runs no destructors
// and flushes no streams.
std::function<void(int)>& ExitHandler()
{
    static std::function<void(int)> handler = [](int code) { std::_Exit(code); };
    return handler;
}

// A coordinate after a step, as the buttons show it.
std::string Decimal(float value)
{
    // One decimal is kept: a step from 812 to 813 shows "813.0". A value too long for the buffer
    // is cut by snprintf, not written past its end.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// A point without terrain counts as not land, so a place off the map raises no port warning.
bool IsLandAt(const CMap& map, const CFloatPoint& point)
{
    const CTerrain* terrain = map.GetTerrainAt(point.ToPoint());
    return terrain != nullptr && !terrain->IsWater();
}
} // namespace

CNudgeEditor::CNudgeEditor(CGraphics& graphics, CGuiManager& gui, CTarnApplication& application)
    : CIdler(graphics, gui), m_application(application), m_camera(graphics, this)
{
    m_camera.CenterOn(START_X, START_Z);
    // The map objects keep a pointer to a member of this editor; the destructor takes it back.
    if (CMapObjects* objects = GetMapObjects())
        objects->SetCamera(&m_camera);
}

CNudgeEditor::~CNudgeEditor()
{
    // The interface may have closed the window already, so the pointer is used only while the
    // interface still knows it. The listeners come off before the closing because m_buttons owns
    // them and dies with the editor.
    if (m_window != nullptr && GetGui().Contains(m_window)) {
        for (const auto& [name, callback] : m_buttons)
            if (CButton* button = m_window->GetButton(name))
                button->RemoveListener(callback.get());
        m_window->Close();
    }
    if (m_kinds != nullptr)
        m_kinds->RemoveListener(this);
    // The country owns the army and m_army only points at it, so it is looked up among the
    // country's units before it is touched. It is moved to location 0, which is no province the
    // editor can select, and then removed.
    if (CCountry* country = m_army != nullptr ? m_armyOwner.GetCountry() : nullptr) {
        const CUnitList& units = country->GetUnits();
        if (std::find(units.begin(), units.end(), m_army) != units.end()) {
            m_army->SetLocation(0);
            country->RemoveUnit(*m_army);
        }
    }
    // This and the two steps after it clear a registration only when it still names this editor,
    // so a screen that has taken over keeps its own.
    if (CMapObjects* objects = GetMapObjects(); objects != nullptr && objects->GetCamera() == &m_camera)
        objects->SetCamera(nullptr);
    if (CMap* map = GetMap(); map != nullptr && map->GetScreen() == this)
        map->SetScreen(nullptr);
    if (CGameState* game = PeekGameState(); game != nullptr && game->GetIdler() == this)
        game->SetIdler(nullptr);
    DeleteViewport();
}

void CNudgeEditor::SetExitHandler(std::function<void(int)> handler)
{
    // An empty handler brings the default back, so Leave never calls an empty function.
    ExitHandler() = handler ? std::move(handler) : [](int code) { std::_Exit(code); };
}

CMapObjects* CNudgeEditor::GetMapObjects() const
{
    // Null when the application has no map objects or has some of another class; every caller
    // tests for it.
    return dynamic_cast<CMapObjects*>(m_application.GetMapObjects());
}

const IMapGround* CNudgeEditor::GetMapGround() const
{
    CMapObjects* objects = GetMapObjects();
    // Without a province manager there is no ground to answer, even when the map objects exist.
    return objects != nullptr && objects->GetProvinceManager() != nullptr ? objects : nullptr;
}

int32_t CNudgeEditor::GetViewportWidth() const
{
    return GetGraphics().GetResolution().first;
}

int32_t CNudgeEditor::GetViewportHeight() const
{
    return GetGraphics().GetResolution().second;
}

void CNudgeEditor::AddInfoPopup(const std::string&, const std::string& title, const std::string& description)
{
    // The editor opens no popup: the text goes to the game log instead.
    TARN_LOG(LOG_GAME) << "Placement editor: " << title << ": " << description << "\n";
}

// --- Entering and leaving ---------------------------------------------------------

void CNudgeEditor::Enter()
{
    // A second call does nothing; otherwise it would add another army and bind a second set of
    // buttons.
    if (m_entered)
        return;
    m_entered = true;
    CMap* map = GetMap();
    if (map != nullptr)
        map->SetScreen(this);
    if (auto* graphics = dynamic_cast<CGameGraphics*>(&GetGraphics()))
        graphics->DrawLoadingScreen("Nudge nudge... ", true, false);
    GetGraphics().UnloadObjectTypeSet(1);
    GetGraphics().LoadObjectTypeSet(2);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The first view: the start point, or the map's middle on a map too
    // small to hold it.
    if (const CMapObjects* objects = GetMapObjects(); objects != nullptr && objects->GetLoadedMap() != nullptr) {
        const auto width = static_cast<float>(objects->GetMapWidth());
        const auto height = static_cast<float>(objects->GetMapHeight());
        // Both coordinates must lie inside the map, otherwise the middle is taken: on a map of
        // 1000 by 600 too small for the start point, the camera goes to 500, 300.
        if (START_X < width && START_Z < height)
            m_camera.CenterOn(START_X, START_Z);
        else
            m_camera.CenterOn(width / 2.0f, height / 2.0f);
    }
    CreateMapViewport(m_camera);
    // The constructor could do this only if the map objects existed by then, so it is repeated
    // here.
    if (CMapObjects* objects = GetMapObjects())
        objects->SetCamera(&m_camera);

    // The console starts hidden; HandleEvents shows and hides it on its toggle character.
    m_console = std::make_unique<CConsole>(GetGraphics(), GetGui());
    m_console->Hide();

    // The editor is the game's screen: the console's commands that need a
    // running game find none and say so.
    CGameState* game = GetGameState();
    game->SetIdler(this);
    const CCountryTag owner = GetCountryDatabase().FindTag(OWNER);
    if (!owner.IsValid())
        TARN_LOG(LOG_ERROR) << "Placement editor: no country " << OWNER << "; the unowned land stays so\n";
    if (CCountry* country = owner.IsValid() ? owner.GetCountry() : nullptr) {
        // The plain pointer is taken before the army is moved into the country, since the unique
        // pointer is empty afterwards. The owner's tag is kept too, as MoveArmy and the destructor
        // reach the army through its country.
        auto army = std::make_unique<CArmy>(CId::Generate());
        m_army = army.get();
        m_armyOwner = owner;
        country->AddUnit(std::move(army));
    }
    if (map != nullptr) {
        // Province ids count from 1 here; 0 stands for "nothing selected" in this class.
        for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
            CProvince* province = map->GetProvince(id);
            if (province == nullptr || !map->GetProvinceTemplate(id)->IsLand())
                continue;
            // HasOwner is asked first, so the letters are read only from a real owner. Land held
            // by "XXX" is treated like land without an owner.
            if (owner.IsValid() && (!province->HasOwner() || province->GetOwner().GetLetters() == "XXX"))
                province->ChangeOwner(owner, CDate(), false, true);
            // Every land province gets the same population, whether its owner was changed or not.
            province->SetTotalPopulation(CFixedPoint::FromThousandths(POPULATION));
        }
    }
    if (owner.IsValid())
        game->SetController(owner, CGameState::CONTROLLER_LOCAL_HUMAN);
    // When the building is missing the editor still works: MarkProvince and ReleaseSelection test
    // for null and leave the province's buildings alone.
    m_building = GetBuildingDatabase().GetBuilding(BUILDING);
    if (m_building == nullptr)
        TARN_LOG(LOG_ERROR) << "Placement editor: no building \"" << BUILDING << "\"; manufactories are not shown\n";

    m_window = GetGui().CreateWindow(WINDOW);
    if (m_window != nullptr) {
        m_window->Hide();
        BindButtons();
        m_kinds = std::make_unique<CRadioButtonGroup>(&GetGui());
        for (const SKindButton& kind : KIND_BUTTONS)
            if (CCheckbox* box = m_window->GetCheckbox(kind.name))
                m_kinds->AddMember(box, kind.name);
        // Selected before the editor listens, so this first choice calls nothing here and leaves
        // m_kind as it was. The first province clicked then settles the kind, land or sea.
        m_kinds->SelectByName(KIND_BUTTONS[0].name);
        m_kinds->AddListener(this);
    } else {
        TARN_LOG(LOG_ERROR) << "Placement editor: no window \"" << WINDOW << "\"\n";
    }
    m_hint = GetGui().CreateWindow(HINT_WINDOW);
    // Hides the window and shows the hint, as no province is selected yet.
    ShowWindow(false);

    CMapRenderingOptions& options = GetSettings().GetMapRenderingOptions();
    options.SetMask(RENDER_MASK);
    options.SetMapMode(0);
    if (CMapObjects* objects = GetMapObjects()) {
        // Done after the owners, the population and the rendering options are set, so that colours
        // and models are built from the final values.
        objects->RecolourByOwner();
        objects->RefreshAllModels();
    }
    if (m_inputHandler != nullptr)
        m_inputHandler->SetCursor(0);
    // Taken last, so that the first frame's step does not include the time the loading above took.
    m_lastFrameTime = static_cast<double>(GetSystem()->GetTime());
}

void CNudgeEditor::Leave()
{
    // The logs are flushed first because the default handler ends the process without flushing
    // anything. Should an installed handler return, Leave returns as well and the editor stays as
    // it was.
    FlushLogs();
    ExitHandler()(0);
}

void CNudgeEditor::BindButtons()
{
    // The size must equal the number of rows: with fewer rows than 12 the rest would be pairs with
    // a null name and an empty action. Called only when the window exists, as m_window is used
    // unchecked.
    const std::array<std::pair<const char*, std::function<void()>>, 12> actions = {{
        {"nudge_up", [this] { ChangeHeight(1); }},
        {"nudge_zero", [this] { ChangeHeight(0); }},
        {"nudge_down", [this] { ChangeHeight(-1); }},
        {"nudge_x_plus", [this] { Move(MOVE_STEP, 0.0f); }},
        {"nudge_x_minus", [this] { Move(-MOVE_STEP, 0.0f); }},
        {"nudge_z_plus", [this] { Move(0.0f, MOVE_STEP); }},
        {"nudge_z_minus", [this] { Move(0.0f, -MOVE_STEP); }},
        {"nudge_rotation_plus", [this] { Turn(NudgeEdits::ROTATION_STEP); }},
        {"nudge_rotation_plus_plus", [this] { Turn(NudgeEdits::ROTATION_BIG_STEP); }},
        {"nudge_rotation_minus", [this] { Turn(-NudgeEdits::ROTATION_STEP); }},
        {"nudge_rotation_minus_minus", [this] { Turn(-NudgeEdits::ROTATION_BIG_STEP); }},
        {"nudge_save", [this] { SavePositions(); }},
    }};
    for (const auto& [name, action] : actions) {
        auto callback = std::make_unique<CMemberCallback>();
        callback->onClick = action;
        if (CButton* button = m_window->GetButton(name))
            button->AddListener(callback.get());
        // Stored even when the window has no such button, so PressButton can still run the action
        // by name. Moving the unique pointer does not move the callback, so the address given to
        // the button stays valid.
        m_buttons[name] = std::move(callback);
    }
}

void CNudgeEditor::PressButton(const std::string& name)
{
    // Runs the same action as a click on the button; an unknown name does nothing.
    const auto found = m_buttons.find(name);
    if (found != m_buttons.end() && found->second->onClick)
        found->second->onClick();
}

// --- The frame --------------------------------------------------------------------

void CNudgeEditor::Update()
{
    CIdler::Update();
    const double now = static_cast<double>(GetSystem()->GetTime());
    // Subtracted as doubles and narrowed afterwards: near 100000 a float moves in steps of about
    // 0.008, too coarse for the length of a frame.
    const float step = static_cast<float>(now - m_lastFrameTime);
    m_lastFrameTime = now;

    CFixedRecordList& events = GetInputEvents();
    const CPoint mouse = m_inputHandler != nullptr ? m_inputHandler->GetCursorPosInWindow() : CPoint{};
    GetGraphics().PickAtMouse(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    // While cursor 1 is set, the frame's input is thrown away, so neither the interface nor the
    // map reacts. The camera and the drawing still run.
    if (m_inputHandler != nullptr && m_inputHandler->GetCursor() == 1) {
        events.Clear();
    } else {
        AddPolledMouseRecords();
        // One empty key event: the camera polls the arrow keys for it.
        events.PushBack(CGuiEvent(CInputEvent{}));
        // The interface goes first and marks what it takes as consumed; HandleEvents skips those
        // records, so a click on a button does not also hit the map behind it.
        GetGui().DispatchEvents(m_inputHandler, m_keyboard, events);
        HandleEvents();
    }
    // After HandleEvents, which may have asked for a zoom, and before the events are cleared,
    // since the camera reads them.
    if (m_inputHandler != nullptr && m_keyboard != nullptr && m_application.IsActive())
        m_camera.Scroll(*m_keyboard, *m_inputHandler, events, step);
    // The viewport takes the camera after its move, so the frame is drawn and the next click is
    // picked from the same view.
    if (CViewport* viewport = GetViewport())
        viewport->CopyCamera(m_camera);
    events.Clear();
    // Updated only after the interface and the camera have read this frame's keys.
    if (m_keyboard != nullptr)
        m_keyboard->Update();
    Draw();
}

void CNudgeEditor::HandleEvents()
{
    for (CGuiEvent& event : GetInputEvents()) {
        if (event.IsConsumed())
            continue;
        if (event.IsKeyEvent()) {
            const CInputEvent& key = event.GetKey();
            // Only the low byte is compared: a code of 0x0141 counts as character 0x41.
            const uint32_t character = key.code & 0xFFu;
            if (m_console != nullptr && key.IsCharacter() && character == CConsole::TOGGLE_CHARACTER) {
                if (m_console->IsShown())
                    m_console->Hide();
                else
                    m_console->Show();
                event.Consume();
            }
            // No key record goes further, toggle or not: the code below reads mouse data.
            continue;
        }
        // The wheel the interface did not take zooms: the camera reads it
        // at its next move.
        if (event.GetButton() == MOUSE_BUTTON_WHEEL) {
            // The record is left unconsumed so that the camera still finds it in the list when
            // Scroll runs later in this frame.
            m_camera.RequestZoom();
            continue;
        }
        if (event.GetButton() != MOUSE_BUTTON_LEFT)
            continue;
        // A click is a press followed by a release, both left over by the interface. A release
        // alone, after a press on a button for instance, does nothing.
        if (event.GetAction() == MOUSE_ACTION_PRESS) {
            m_pressed = true;
        } else if (event.GetAction() == MOUSE_ACTION_RELEASE && m_pressed) {
            m_pressed = false;
            ClickAtMouse();
        }
    }
}

void CNudgeEditor::ClickAtMouse()
{
    CMapObjects* objects = GetMapObjects();
    CViewport* viewport = GetViewport();
    const CMap* map = GetMap();
    if (objects == nullptr || viewport == nullptr || map == nullptr || m_inputHandler == nullptr)
        return;
    const CPoint mouse = m_inputHandler->GetCursorPosInWindow();
    bool noProvince = false;
    int32_t picked = 0;
    // The item under the mouse is asked for first, and a province only when that item is one.
    // Anything else, or nothing, leaves picked at 0, which HandleClick takes as no province.
    const CMapItem* item = objects->PickObject(&mouse, *viewport, noProvince);
    if (item != nullptr && item->GetItemKind() == MAP_ITEM_PROVINCE)
        if (const CProvinceMapNode* node = objects->PickProvince(&mouse, *viewport, noProvince))
            picked = node->GetTemplate().GetId();
    HandleClick(picked, map->GetPixelAtScreen(static_cast<float>(mouse.x), static_cast<float>(mouse.y)));
}

void CNudgeEditor::Draw()
{
    CViewport* viewport = GetViewport();
    // The viewport is brought up to date before the map objects use it.
    if (viewport != nullptr)
        viewport->Update();
    CMapObjects* objects = GetMapObjects();
    // Without a ready device the objects are not updated, but the map frame is still requested; it
    // may be passed null objects.
    if (objects != nullptr && viewport != nullptr && GetGraphics().IsDeviceReady())
        objects->Update(m_camera, *viewport);
    DrawMapFrame(objects, m_camera);
}

// --- Choosing and moving ----------------------------------------------------------

CProvinceTemplate* CNudgeEditor::GetSelectedTemplate() const
{
    const CMap* map = GetMap();
    // Only the id is stored, and it is checked against the map on each use, so no template pointer
    // is kept between frames. Null means nothing is selected, and the editing methods then return
    // at once.
    return m_selected > 0 && map != nullptr && m_selected < map->GetProvinceCount()
               ? map->GetProvinceTemplate(m_selected)
               : nullptr;
}

void CNudgeEditor::HandleClick(int32_t pickedProvince, const CPoint& pixel)
{
    CMap* map = GetMap();
    if (map == nullptr)
        return;
    CProvinceTemplate* selected = GetSelectedTemplate();
    // Pixel 0 counts as outside on either axis: (0, 5) is off the map, (1, 5) is on it.
    const bool onMap = pixel.x > 0 && pixel.y > 0;
    // A port belongs to a land province but stands on water, so this case looks at the pixel alone
    // and not at the province picked. Water places the port and ties it to the sea province under
    // the pixel; land or a point off the map ends the selection.
    if (m_kind == NudgeEdits::KIND_PORT && selected != nullptr) {
        const CTerrain* terrain = onMap ? map->GetTerrainAt(pixel) : nullptr;
        const CProvinceTemplate* sea = onMap ? map->GetProvinceTemplateAt(pixel) : nullptr;
        if (terrain != nullptr && terrain->IsWater() && sea != nullptr) {
            ShowElement("nudge_warning", false);
            selected->SetPortSeaZone(sea->GetId());
            selected->SetPortPosition(CFloatPoint(pixel));
            MarkChanged(*selected);
            SetText("nudge_x", std::to_string(pixel.x));
            SetText("nudge_z", std::to_string(pixel.y));
        } else {
            Deselect();
        }
        return;
    }
    // A second click inside the selected province moves the chosen thing there. A click that
    // yields no map pixel changes nothing and keeps the selection.
    if (selected != nullptr && pickedProvince == m_selected) {
        if (!onMap)
            return;
        SetKindPosition(*selected, CFloatPoint(pixel));
        MarkChanged(*selected);
        SetText("nudge_x", std::to_string(pixel.x));
        SetText("nudge_z", std::to_string(pixel.y));
        return;
    }
    // Checked before the id is used to fetch a template, which is dereferenced below without a
    // test.
    if (pickedProvince <= 0 || pickedProvince >= map->GetProvinceCount()) {
        Deselect();
        return;
    }
    // Must come before the new id is stored, because it undoes the marks of the province in
    // m_selected.
    ReleaseSelection();
    CProvinceTemplate& province = *map->GetProvinceTemplate(pickedProvince);
    if (province.IsLand())
        SelectLand(province);
    else
        SelectSea(province);
}

void CNudgeEditor::SelectLand(CProvinceTemplate& province)
{
    // Only the first selection picks a kind by itself; later ones keep the kind the developer was
    // working on.
    if (m_kind == NudgeEdits::KIND_NONE) {
        m_kind = NudgeEdits::KIND_CITY;
        SelectKind("nudge_selection_city");
    }
    // All are enabled again, as an earlier sea province may have disabled some; the port is then
    // settled by whether this province has one.
    for (const char* name : {"nudge_selection_city", "nudge_selection_unit", "nudge_selection_port",
                             "nudge_selection_siege", "nudge_selection_manufactory"})
        EnableKind(name, true);
    ShowWindow(true);
    ShowElement("nudge_warning", false);
    ShowRotationControls(false);
    // Set before OnKindChanged below, which finds the province through this id and would otherwise
    // fill in nothing.
    m_selected = province.GetId();
    MoveArmy(m_selected);
    MarkProvince(m_selected);
    if (province.HasPort()) {
        EnableKind("nudge_selection_port", true);
        SetText("nudge_rotation", std::to_string(NudgeEdits::ShownDegrees(province.GetPortRotation())));
        if (const CMap* map = GetMap(); map != nullptr && IsLandAt(*map, province.GetPortPosition()))
            ShowElement("nudge_warning", true);
    } else {
        EnableKind("nudge_selection_port", false);
    }
    SetText("nudge_name", province.GetName());
    SetText("nudge_x", Decimal(province.GetCityPosition().x));
    SetText("nudge_z", Decimal(province.GetCityPosition().y));
    // Writes the position of the chosen kind over the city's coordinates just shown, and sets the
    // height and rotation controls to suit that kind.
    OnKindChanged();
    MarkChanged(province);
}

void CNudgeEditor::SelectSea(CProvinceTemplate& province)
{
    if (m_kind == NudgeEdits::KIND_NONE) {
        m_kind = NudgeEdits::KIND_TEXT;
        SelectKind("nudge_selection_text");
    }
    ShowWindow(true);
    ShowElement("nudge_warning", false);
    m_selected = province.GetId();
    MoveArmy(m_selected);
    // Things that stand on land cannot be placed in a sea province. A kind that is still checked
    // stays enabled, see EnableKind.
    for (const char* name : {"nudge_selection_city", "nudge_selection_port", "nudge_selection_siege",
                             "nudge_selection_manufactory"})
        EnableKind(name, false);
    EnableKind("nudge_selection_unit", true);
    EnableKind("nudge_selection_text", true);
    SetText("nudge_name", province.GetName());
    SetText("nudge_x", Decimal(province.GetTextPosition().x));
    SetText("nudge_z", Decimal(province.GetTextPosition().y));
    SetText("nudge_rotation", std::to_string(province.GetTextRotation()));
    MarkChanged(province);
}

void CNudgeEditor::MarkProvince(int32_t provinceId)
{
    const CMap* map = GetMap();
    CProvince* province = map != nullptr ? map->GetProvince(provinceId) : nullptr;
    // The building is put up so that there is a manufactory to see while it is placed;
    // ReleaseSelection takes it down again.
    if (province != nullptr && m_building != nullptr && !province->HasBuilding(*m_building))
        province->SetBuilding(*m_building, false);
    if (CMapObjects* objects = GetMapObjects())
        if (CMapModelSet* models = objects->FindModelSet(provinceId)) {
            // The model set rebuilds on request, so the flag is set first and the request follows.
            models->SetSiegeForced(true);
            models->RequestUpdate();
        }
}

void CNudgeEditor::ReleaseSelection()
{
    // Works on m_selected, so callers run it while that still holds the old province.
    if (m_selected <= 0)
        return;
    const CMap* map = GetMap();
    CProvince* province = map != nullptr ? map->GetProvince(m_selected) : nullptr;
    if (province != nullptr && m_building != nullptr && province->HasBuilding(*m_building))
        province->RemoveBuilding(*m_building, false);
    if (CMapObjects* objects = GetMapObjects())
        if (CMapModelSet* models = objects->FindModelSet(m_selected)) {
            models->SetSiegeForced(false);
            models->RequestUpdate();
        }
}

void CNudgeEditor::MoveArmy(int32_t provinceId)
{
    // The army is reached only while its country can be found, since the country owns it.
    if (m_army != nullptr && m_armyOwner.GetCountry() != nullptr)
        m_army->SetLocation(provinceId);
}

void CNudgeEditor::Deselect()
{
    // First, while m_selected still names the province: with 0 it would return early and leave the
    // building and the siege model standing.
    ReleaseSelection();
    ShowElement("nudge_warning", false);
    ShowRotationControls(false);
    m_selected = 0;
    ShowWindow(false);
}

void CNudgeEditor::ShowWindow(bool provinceChosen)
{
    // The window and the hint take turns: one is hidden whenever the other is shown. Either may be
    // missing.
    if (m_window != nullptr) {
        if (provinceChosen)
            m_window->Show();
        else
            m_window->Hide();
    }
    if (m_hint != nullptr) {
        if (provinceChosen)
            m_hint->Hide();
        else
            m_hint->Show();
    }
}

void CNudgeEditor::ChooseKind(const std::string& selector)
{
    CCheckbox* box = m_kinds != nullptr ? m_kinds->FindMember(selector) : nullptr;
    // A kind the current province does not offer is refused here, as is a name that is no member
    // of the group.
    if (box == nullptr || box->GetState() == CCheckbox::STATE_DISABLED)
        return;
    m_kinds->SelectByName(selector);
    OnKindChanged();
}

void CNudgeEditor::OnKindChanged()
{
    ShowHeightControls(false);
    // m_kind is still the previous kind at this point: its rotation controls are hidden before the
    // new kind is read, and shown again below if the new one turns as well.
    if (NudgeEdits::HasRotation(m_kind))
        ShowRotationControls(false);
    // With nothing selected in the group the kind stays as it was.
    if (m_kinds != nullptr && m_kinds->GetSelected() != nullptr)
        for (const SKindButton& kind : KIND_BUTTONS)
            if (m_kinds->FindMember(kind.name) == m_kinds->GetSelected())
                m_kind = kind.kind;
    CProvinceTemplate* province = GetSelectedTemplate();
    if (province == nullptr)
        return;
    // Text has no height; the same three buttons change its size, see ChangeHeight.
    ShowHeightControls(NudgeEdits::HasHeight(m_kind) || m_kind == NudgeEdits::KIND_TEXT);
    if (m_kind == NudgeEdits::KIND_PORT) {
        ShowRotationControls(true);
        SetText("nudge_rotation", std::to_string(NudgeEdits::ShownDegrees(province->GetPortRotation())));
    } else if (m_kind == NudgeEdits::KIND_TEXT) {
        ShowRotationControls(true);
        SetText("nudge_rotation", std::to_string(NudgeEdits::ShownDegrees(province->GetTextRotation())));
    }
    ShowWarning(*province);
    const CFloatPoint position = GetKindPosition(*province);
    SetText("nudge_x", Decimal(position.x));
    SetText("nudge_z", Decimal(position.y));
}

// Reads the position that belongs to m_kind. Together with SetKindPosition it must know the same
// kinds, since Move reads through one and writes through the other.
CFloatPoint CNudgeEditor::GetKindPosition(const CProvinceTemplate& province) const
{
    switch (m_kind) {
    case NudgeEdits::KIND_CITY: return province.GetCityPosition();
    case NudgeEdits::KIND_UNIT: return CFloatPoint(province.GetUnitPosition());
    case NudgeEdits::KIND_PORT: return province.GetPortPosition();
    case NudgeEdits::KIND_MANUFACTORY: return province.GetManufactoryPosition();
    case NudgeEdits::KIND_TEXT: return province.GetTextPosition();
    case NudgeEdits::KIND_SIEGE: return province.GetSiegePosition();
    default: return CFloatPoint();
    }
}

void CNudgeEditor::SetKindPosition(CProvinceTemplate& province, const CFloatPoint& position)
{
    switch (m_kind) {
    case NudgeEdits::KIND_CITY: province.SetCityPosition(position); break;
    case NudgeEdits::KIND_UNIT:
        // A unit's position is stored as a CPoint, not as a CFloatPoint like the others. The
        // object offsets are worked out anew before the army is set down again in the same
        // province.
        province.SetUnitPosition(position.ToPoint());
        province.UpdateObjectOffsets();
        MoveArmy(province.GetId());
        break;
    case NudgeEdits::KIND_PORT: province.SetPortPosition(position); break;
    case NudgeEdits::KIND_MANUFACTORY: province.SetManufactoryPosition(position); break;
    case NudgeEdits::KIND_TEXT:
        province.SetTextPosition(position);
        // The text on the map has to be placed again to follow its new position.
        PlaceText(province);
        break;
    case NudgeEdits::KIND_SIEGE: province.SetSiegePosition(position); break;
    default: break;
    }
}

void CNudgeEditor::Move(float dx, float dz)
{
    CProvinceTemplate* province = GetSelectedTemplate();
    if (province == nullptr)
        return;
    CFloatPoint position = GetKindPosition(*province);
    position.x += dx;
    position.y += dz;
    SetKindPosition(*province, position);
    // Only the port has a warning that depends on where it stands, so other kinds need no new
    // check.
    if (m_kind == NudgeEdits::KIND_PORT)
        ShowWarning(*province);
    // Read back rather than reused, so the window shows what the template kept; a unit's position
    // passes through a CPoint.
    const CFloatPoint moved = GetKindPosition(*province);
    // The buttons move along one axis at a time, so only that coordinate is written: Move(1, 0)
    // renews x and leaves z alone.
    if (dx != 0.0f)
        SetText("nudge_x", Decimal(moved.x));
    else
        SetText("nudge_z", Decimal(moved.y));
    MarkChanged(*province);
}

void CNudgeEditor::ChangeHeight(int32_t step)
{
    CProvinceTemplate* province = GetSelectedTemplate();
    if (province == nullptr)
        return;
    const auto next = [step](float height) {
        // The sign of the step gives the direction: 1 adds one HEIGHT_STEP, -1 takes one away, and
        // 0 puts the height back to 0 instead of leaving it.
        return step == 0 ? 0.0f : height + static_cast<float>(step) * NudgeEdits::HEIGHT_STEP;
    };
    switch (m_kind) {
    case NudgeEdits::KIND_CITY: province->SetCityNudge(next(province->GetCityNudge())); break;
    case NudgeEdits::KIND_MANUFACTORY: province->SetManufactoryNudge(next(province->GetManufactoryNudge())); break;
    case NudgeEdits::KIND_SIEGE: province->SetSiegeNudge(next(province->GetSiegeNudge())); break;
    // Text goes through its own size functions, with 0 giving the reset size, and is placed again
    // instead of having the models rebuilt.
    case NudgeEdits::KIND_TEXT: {
        const float size = province->GetTextScale();
        province->SetTextScale(step > 0   ? NudgeEdits::RaiseTextSize(size)
                               : step < 0 ? NudgeEdits::LowerTextSize(size)
                                          : NudgeEdits::TEXT_SIZE_RESET);
        PlaceText(*province);
        return;
    }
    // Units and ports have no height to change.
    default: return;
    }
    MarkChanged(*province);
}

void CNudgeEditor::Turn(int32_t degrees)
{
    CProvinceTemplate* province = GetSelectedTemplate();
    if (province == nullptr || !NudgeEdits::HasRotation(m_kind))
        return;
    if (m_kind == NudgeEdits::KIND_PORT) {
        // The stored rotation and the degrees shown are different forms: Rotate works on the
        // stored one, and ShownDegrees converts it only for the window.
        province->SetPortRotation(NudgeEdits::Rotate(province->GetPortRotation(), degrees));
        SetText("nudge_rotation", std::to_string(NudgeEdits::ShownDegrees(province->GetPortRotation())));
        MarkChanged(*province);
    } else {
        province->SetTextRotation(NudgeEdits::Rotate(province->GetTextRotation(), degrees));
        SetText("nudge_rotation", std::to_string(NudgeEdits::ShownDegrees(province->GetTextRotation())));
        PlaceText(*province);
    }
}

void CNudgeEditor::PlaceText(CProvinceTemplate& province)
{
    if (CMapObjects* objects = GetMapObjects())
        objects->PlaceProvinceText(province.GetId());
}

void CNudgeEditor::MarkChanged(CProvinceTemplate& province)
{
    // Callers change the template first, then call this: it sets the template's changed flag and
    // asks for the province's models to be rebuilt with the new values.
    province.SetChanged(true);
    if (CMapObjects* objects = GetMapObjects())
        if (CMapModelSet* models = objects->FindModelSet(province.GetId()))
            models->RequestUpdate();
}

void CNudgeEditor::SavePositions()
{
    if (CMap* map = GetMap()) {
        // Until this runs, the edits exist only in the templates in memory. The confirmation goes
        // to the console, which may be hidden at the time.
        map->WritePositions();
        if (m_console != nullptr)
            m_console->PrintLines(SAVED);
    }
}

// --- The window's elements --------------------------------------------------------

void CNudgeEditor::ShowWarning(const CProvinceTemplate& province)
{
    const CMap* map = GetMap();
    // The warning stands for a port whose position is on land; a province without a port never
    // shows it.
    ShowElement("nudge_warning", map != nullptr && province.HasPort() && IsLandAt(*map, province.GetPortPosition()));
}

void CNudgeEditor::ShowRotationControls(bool shown)
{
    ShowElement("nudge_rotation_title", shown);
    ShowElement("nudge_rotation", shown);
    for (const char* name : ROTATION_BUTTONS)
        ShowElement(name, shown);
}

void CNudgeEditor::ShowHeightControls(bool shown)
{
    for (const char* name : HEIGHT_BUTTONS)
        ShowElement(name, shown);
}

void CNudgeEditor::SetText(const char* element, const std::string& text)
{
    // A missing window or text box is passed over, so an interface file without some element still
    // works.
    if (CTextBox* box = m_window != nullptr ? m_window->GetTextBox(element) : nullptr)
        box->SetText(text);
}

void CNudgeEditor::ShowElement(const char* element, bool shown)
{
    CWidget* widget = nullptr;
    if (m_window != nullptr) {
        // Text boxes and buttons are looked up separately, the text box first; a name that is
        // neither is ignored.
        if (CTextBox* box = m_window->GetTextBox(element))
            widget = box;
        else if (CButton* button = m_window->GetButton(element))
            widget = button;
    }
    if (widget == nullptr)
        return;
    if (shown)
        widget->Show();
    else
        widget->Hide();
}

void CNudgeEditor::EnableKind(const char* element, bool enabled)
{
    if (CCheckbox* box = m_window != nullptr ? m_window->GetCheckbox(element) : nullptr) {
        if (enabled)
            box->Enable();
        else if (!box->IsChecked())
            box->Disable();
    }
}

void CNudgeEditor::SelectKind(const char* element)
{
    // Changes the checkbox only; callers set m_kind themselves beforehand.
    if (m_kinds != nullptr)
        m_kinds->SelectByName(element);
}

void InstallNudgeEditor()
{
    // The front end makes the editor through this function when it needs one. The graphics and the
    // interface manager are dereferenced, so both must exist by then; the application must outlive
    // the editor, which keeps a reference to it.
    CFrontEnd::SetEditorMaker([](CTarnApplication& application) -> std::unique_ptr<CIdler> {
        return std::make_unique<CNudgeEditor>(*application.GetGraphics(), *application.GetGuiManager(), application);
    });
}

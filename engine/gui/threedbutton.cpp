/*
 * Reads a 3D button's type from script, fills its unset values from its parent chain and makes
 * buttons from it. Resolve finds the parents by name in the type table, and Create3dButton checks
 * the mesh before it builds a button. The button copies its texts and positions when it is made,
 * so the type must be resolved before that. From then on UpdateVisual carries the button's state
 * to the object's frame and to the tooltip.
 */
#include "engine/gui/threedbutton.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/objectgroup.h"
#include "engine/gui/buttontype.h"
#include "engine/gui/guimanager.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <set>

namespace {

// The centred alignment of the button's text.
constexpr int32_t TEXT_ALIGN_CENTRE = 2;

} // namespace

// The values Resolve may copy from an ancestor. The texture file is not among them, so it is never
// inherited. The parent is listed, but Resolve walks only when one is set, so it is never
// replaced.
C3dButtonType::C3dButtonType(CGraphics* graphics, CGuiManager* manager)
    : m_inheritable{KEYWORD_BUTTONMESH,         KEYWORD_PARENT,  KEYWORD_TOOLTIPTEXT,
                    KEYWORD_POSITION,           KEYWORD_DELAYEDTOOLTIPTEXT, KEYWORD_TOOLTIP,
                    KEYWORD_BUTTONTEXT,         KEYWORD_BUTTONFONT,         KEYWORD_3DPOSITION},
      m_graphics(graphics), m_manager(manager)
{
}

void C3dButtonType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // The string keys share FindString with the inheritance code, so a new inheritable string
    // needs a case there and an entry in m_inheritable, but none in the switch below.
    if (std::string* text = FindString(keyId)) {
        reader.ReadString(*text);
        return;
    }
    switch (keyId) {
    case KEYWORD_TEXTUREFILE:
        reader.ReadString(m_textureFile);
        break;
    case KEYWORD_POSITION:
        reader.ReadPoint(m_position);
        break;
    case KEYWORD_3DPOSITION:
        reader.ReadVector3(m_position3D);
        break;
    default:
        CGuiType::HandleToken(reader, keyId);
        break;
    }
}

std::string* C3dButtonType::FindString(int32_t keyId)
{
    return const_cast<std::string*>(static_cast<const C3dButtonType*>(this)->FindString(keyId));
}

const std::string* C3dButtonType::FindString(int32_t keyId) const
{
    switch (keyId) {
    case KEYWORD_PARENT:
        return &m_parent;
    case KEYWORD_BUTTONMESH:
        return &m_buttonMesh;
    case KEYWORD_TOOLTIP:
        return &m_tooltip;
    case KEYWORD_TOOLTIPTEXT:
        return &m_tooltipText;
    case KEYWORD_DELAYEDTOOLTIPTEXT:
        return &m_delayedTooltipText;
    case KEYWORD_BUTTONTEXT:
        return &m_buttonText;
    case KEYWORD_BUTTONFONT:
        return &m_buttonFont;
    default:
        return nullptr;
    }
}

// A position of (0, 0) is set, one of (-1, 40) is not. The 3D position answers true even when the
// script never gave it, so Resolve never copies it.
bool C3dButtonType::IsSet(int32_t keyId) const
{
    if (const std::string* text = FindString(keyId))
        return !text->empty();
    if (keyId == KEYWORD_POSITION)
        return m_position.x >= 0 && m_position.y >= 0;
    return keyId == KEYWORD_3DPOSITION;
}

// The pointer leads into this type and lasts no longer than it. What it points to depends on the
// key, and SetValue casts it back by the same key, so the two must change together.
const void* C3dButtonType::GetValue(int32_t keyId) const
{
    if (const std::string* text = FindString(keyId))
        return text;
    if (keyId == KEYWORD_POSITION)
        return &m_position;
    if (keyId == KEYWORD_3DPOSITION)
        return &m_position3D;
    return nullptr;
}

void C3dButtonType::SetValue(int32_t keyId, const void* value)
{
    if (value == nullptr)
        return;
    if (std::string* text = FindString(keyId))
        *text = *static_cast<const std::string*>(value);
    else if (keyId == KEYWORD_POSITION)
        m_position = *static_cast<const CPoint*>(value);
    else if (keyId == KEYWORD_3DPOSITION)
        m_position3D = *static_cast<const std::array<float, 3>*>(value);
}

bool C3dButtonType::HasUnsetValue() const
{
    for (const int32_t keyId : m_inheritable)
        if (!IsSet(keyId))
            return true;
    return false;
}

void C3dButtonType::ApplyTooltipDefaults()
{
    if (m_tooltip.empty())
        m_tooltip = CGuiButtonType::NO_TOOLTIP;
    if (m_tooltipText.empty())
        m_tooltipText = DEFAULT_TOOLTIP_TEXT;
    if (m_delayedTooltipText.empty())
        m_delayedTooltipText = DEFAULT_DELAYED_TOOLTIP_TEXT;
}

void C3dButtonType::Resolve(CGuiTypeTable& table)
{
    // A type without a parent leaves here as well, so its empty tooltip strings stay empty and get
    // no defaults.
    if (!HasUnsetValue() || m_parent.empty())
        return;
    const auto find = [&](const std::string& name) -> const C3dButtonType* {
        CGuiType** found = table.Find(name);
        return found != nullptr ? dynamic_cast<const C3dButtonType*>(*found) : nullptr;
    };
    // Values are copied only while unset, so the nearest ancestor wins: for A under B under C,
    // where B and C both give a font, A takes B's.
    std::set<std::string> visited{m_name};
    std::string name = m_parent;
    for (;;) {
        const C3dButtonType* ancestor = find(name);
        if (ancestor == nullptr) {
            TARN_LOG(LOG_ERROR) << "The 3D button type \"" << m_name << "\" in " << m_fileName << " names \"" << name
                                << "\" as a parent, which is no 3D button type.\n";
            ApplyTooltipDefaults();
            return;
        }
        visited.insert(name);
        for (const int32_t keyId : m_inheritable)
            if (!IsSet(keyId))
                SetValue(keyId, ancestor->GetValue(keyId));
        if (!HasUnsetValue())
            return;
        const std::string& next = ancestor->m_parent;
        // A chain that leads back to the type itself ends quietly, like one that runs out. A loop
        // among the ancestors alone, such as A to B to C to B, is caught by the visited names
        // below and logged.
        if (next.empty() || next == m_name) {
            ApplyTooltipDefaults();
            return;
        }
        if (visited.count(next) > 0) {
            TARN_LOG(LOG_ERROR) << "The parents of the 3D button type \"" << m_name << "\" in " << m_fileName
                                << " come back to \"" << next << "\"; the walk stops there.\n";
            ApplyTooltipDefaults();
            return;
        }
        name = next;
    }
}

std::string C3dButtonType::GetButtonText(const CGuiManager* manager) const
{
    return LocaliseGuiText(manager, m_buttonText, "3dbuttontype", 240);
}

std::string C3dButtonType::GetTooltipText(const CGuiManager* manager) const
{
    return LocaliseGuiText(manager, m_tooltipText, "3dbuttontype", 247);
}

std::string C3dButtonType::GetDelayedTooltipText(const CGuiManager* manager) const
{
    return LocaliseGuiText(manager, m_delayedTooltipText, "3dbuttontype", 253);
}

std::unique_ptr<C3dButton> C3dButtonType::Create3dButton(CGuiManager* manager, CGraphicalObject* parent3D)
{
    // The manager's graphics stands in only when the type has none. Checking the mesh here gives
    // the caller null instead of a button without an object.
    CGraphics* graphics = m_graphics != nullptr ? m_graphics : manager->GetGraphics();
    if (graphics == nullptr || graphics->FindMapObjectType(m_buttonMesh) == nullptr) {
        TARN_LOG(LOG_ERROR) << "The 3D button type \"" << m_name << "\" names the button mesh \"" << m_buttonMesh
                            << "\", which is no 3D object type; no button is made.\n";
        return nullptr;
    }
    return std::make_unique<C3dButton>(this, graphics, manager, parent3D);
}

// The button ---------------------------------------------------------------------------

C3dButton::C3dButton(C3dButtonType* type, CGraphics* graphics, CGuiManager* manager, CGraphicalObject* parent3D)
    : CButton(type, manager), m_graphics(graphics), m_parent3D(parent3D),
      m_position(PackPoint(type->GetPosition().x, type->GetPosition().y)), m_tooltipPosition(m_position),
      m_position3D(type->Get3DPosition()), m_buttonText(type->GetButtonText(manager)),
      m_tooltip(manager, type->GetTooltip(), type->GetTooltipText(manager), type->GetDelayedTooltipText(manager),
                UnpackPoint(m_position))
{
    // The object is made in the interface's root group and attached to the 3D parent only when one
    // is given. If none comes back, m_object stays null, which the methods below test before they
    // touch it.
    m_object = graphics->CreateMapObject(type->GetButtonMesh(), manager->GetRootGroup());
    if (m_object == nullptr)
        return;
    if (parent3D != nullptr)
        m_object->AttachTo(parent3D);
    if (!type->GetButtonTextKey().empty()) {
        m_font = graphics->FindObjectType(type->GetButtonFont());
        m_object->SetFormattedText(*graphics, m_buttonText, type->GetButtonFont(), TEXT_ALIGN_CENTRE);
    } else if (!type->GetTextureFile().empty()) {
        m_object->SetTextureName(type->GetTextureFile());
    }
    graphics->AddObjectListener(m_object, this);
    PlaceObject();
    m_object->SetFrame(1);
}

C3dButton::~C3dButton()
{
    m_tooltip.Close();
    if (m_object == nullptr)
        return;
    // The listener entry has to go before the button does, or it would point to a dead button.
    // After Close this is a second removal.
    m_graphics->RemoveObjectListener(m_object, this);
    m_graphics->DestroyObject(m_object, &m_manager->GetRootGroup());
    m_object = nullptr;
}

void C3dButton::PlaceObject()
{
    if (m_object != nullptr)
        m_object->SetOrientation(0.0f, 0.0f, 0.0f, {m_position3D[0], m_position3D[1], m_position3D[2]});
}

// The depth is reset: a packed (120, 40) places the object at (120, 40, 0). GetPosition and the
// tooltip keep the position given by the type.
void C3dButton::SetPosition(uint32_t packed)
{
    const CPoint point = UnpackPoint(packed);
    Set3DPosition(static_cast<float>(point.x), static_cast<float>(point.y), 0.0f);
}

void C3dButton::Set3DPosition(float x, float y, float z)
{
    m_position3D = {x, y, z};
    PlaceObject();
}

void C3dButton::Show()
{
    m_shown = true;
    if (m_object != nullptr)
        m_object->Show();
}

void C3dButton::Hide()
{
    m_shown = false;
    if (m_object != nullptr)
        m_object->Hide();
}

void C3dButton::Close()
{
    // The object is only detached and hidden here; destroying it is left to the destructor, so
    // m_object stays set.
    if (m_object != nullptr) {
        m_graphics->RemoveObjectListener(m_object, this);
        m_object->Detach();
        m_object->Hide();
    }
    m_tooltip.Reset();
    CButton::Close();
}

void C3dButton::UpdateVisual(CInputHandler*)
{
    const int32_t state = m_state;
    // The frame is set only when the state changes, state 2 giving frame 3. The tooltip is told on
    // every call: Hover while the mouse is over, Reset in any other state.
    if (state != m_shownState) {
        if (m_object != nullptr)
            m_object->SetFrame(static_cast<int16_t>(state + 1));
        m_shownState = state;
    }
    switch (state) {
    case STATE_OVER:
        m_tooltip.Hover(UnpackPoint(m_tooltipPosition));
        break;
    default:
        m_tooltip.Reset();
        break;
    }
}

/*
 * Builds character portraits out of separate sprites and makes them act as one screen object.
 * CPortraitType reads a sprite name for each part and, in CreateObject, fills a CPortrait with the
 * sprites it finds. The portrait owns these children and gives them back to the graphics object,
 * yet in the draw tree they are its siblings, so each override that moves, shows or attaches the
 * portrait must repeat the change for them. ForEachChild fixes the order they are visited in,
 * which the attaching methods turn into the drawing order.
 */
#include "game/render/portrait.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/spritetype.h"
#include "engine/script/keywordids.h"
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/scriptreader.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/government.h"
#include "game/map/gamelink.h"

namespace {

// The part a key names; -1 for other keys.
int32_t PartOfKey(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_BACKGROUND: return PORTRAIT_BACKGROUND;
    case KEYWORD_NECK: return PORTRAIT_NECK;
    case KEYWORD_EARS: return PORTRAIT_EARS;
    case KEYWORD_CHEEKS: return PORTRAIT_CHEEKS;
    case KEYWORD_EYES: return PORTRAIT_EYES;
    case KEYWORD_NOSE: return PORTRAIT_NOSE;
    case KEYWORD_CHIN: return PORTRAIT_CHIN;
    case KEYWORD_HAIR: return PORTRAIT_HAIR;
    case KEYWORD_MOUTH: return PORTRAIT_MOUTH;
    default: return -1;
    }
}

} // namespace

int32_t GetFaceComponent(const std::string& code, int32_t index)
{
    // The unsigned cast below keeps bytes above 127 positive. Characters below the backquote give
    // negative values, such as -31 for 'A', which SetFaceCode turns into frame 1.
    if (index < 0 || static_cast<size_t>(index) >= code.size() || code[static_cast<size_t>(index)] == '0')
        return 0;
    return static_cast<unsigned char>(code[static_cast<size_t>(index)]) - 96;
}

// CPortraitType -------------------------------------------------------------------

void CPortraitType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    const int32_t part = PartOfKey(keyId);
    if (part < 0)
        C2DObjectType::HandleToken(reader, keyId);
    else
        reader.ReadString(m_partNames[static_cast<size_t>(part)]);
}

const C2DObjectType* CPortraitType::FindSprite(const std::string& name)
{
    const C2DObjectType* type = m_graphics.FindSpriteType(name);
    // insert reports true only for a name not yet in the set, so building many portraits of this
    // type logs a missing sprite type once.
    if (type == nullptr && m_missing.insert(name).second)
        TARN_LOG(LOG_ERROR) << "The portrait type \"" << GetName() << "\" names the sprite type \"" << name
                            << "\", which does not exist: its portraits go without it\n";
    return type;
}

std::unique_ptr<CGraphicalObject> CPortraitType::CreateObject(uint32_t packedScreenSize)
{
    auto portrait = std::make_unique<CPortrait>(packedScreenSize, m_graphics, *this);
    // The lookup comes first so that a missing sprite type is logged and no object is requested
    // for it.
    if (FindSprite(PARTY_ICONS) != nullptr)
        if (CGraphicalObject* icon = m_graphics.CreateObject(PARTY_ICONS, nullptr, false, "")) {
            icon->SetFrame(NO_PARTY_FRAME);
            portrait->SetPartyIcon(icon);
        }
    for (int32_t part = 0; part < PORTRAIT_PART_COUNT; ++part) {
        const std::string& name = m_partNames[static_cast<size_t>(part)];
        if (name.empty())
            continue;
        const C2DObjectType* type = FindSprite(name);
        if (type == nullptr)
            continue;
        CGraphicalObject* sprite = m_graphics.CreateObject(name, nullptr, false, "");
        if (sprite == nullptr)
            continue;
        sprite->SetFrame(1);
        // Sprites of other kinds than strips show one picture.
        const auto* strip = dynamic_cast<const CSpriteTypeBase*>(type);
        portrait->SetPart(part, sprite, static_cast<int16_t>(strip != nullptr ? strip->GetFrameCount() : 1));
    }
    return portrait;
}

// CPortrait -------------------------------------------------------------------------

CPortrait::CPortrait(uint32_t packedScreenSize, CGraphics& graphics, CPortraitType& type)
    : CTextElement(packedScreenSize), m_graphics(graphics)
{
    SetType(&type);
}

// The children are siblings in the draw tree, not children of this object there, so they are
// released here one by one.
CPortrait::~CPortrait()
{
    for (CGraphicalObject* part : m_parts)
        if (part != nullptr)
            m_graphics.ReleaseObject(part, false);
    if (m_partyIcon != nullptr)
        m_graphics.ReleaseObject(m_partyIcon, false);
}

// Parts in index order, then the icon. The order matters to AttachTo, AttachAsFirstChild,
// InsertAfter and GetLeadingObject; a child added to the class has to be visited here to follow
// the portrait.
template <typename F>
void CPortrait::ForEachChild(F function) const
{
    for (CGraphicalObject* part : m_parts)
        if (part != nullptr)
            function(*part);
    if (m_partyIcon != nullptr)
        function(*m_partyIcon);
}

// A child joins the portrait where it stands: in its draw tree, just before
// it, at its place, shown as it is.
void CPortrait::Join(CGraphicalObject& child)
{
    child.Detach();
    if (CGraphicalObject* parent = GetParent()) {
        child.AttachTo(parent);
        // The portrait is attached again after the child so that it stays behind its pieces in the
        // tree. The base class methods are named outright because the overrides would detach and
        // attach all the children too.
        CTextElement::Detach();
        CTextElement::AttachTo(parent);
    }
    child.SetPosition(GetPosition());
    child.SetScale(GetScale());
    if (IsShown())
        child.Show();
    else
        child.Hide();
}

void CPortrait::SetPart(int32_t part, CGraphicalObject* sprite, int16_t frameCount)
{
    // With a part out of range nothing is taken over and the sprite stays with the caller.
    if (part < 0 || part >= PORTRAIT_PART_COUNT)
        return;
    CGraphicalObject*& slot = m_parts[static_cast<size_t>(part)];
    // The old sprite is released before the new one is stored, so the caller must not pass the
    // sprite already installed here.
    if (slot != nullptr)
        m_graphics.ReleaseObject(slot, false);
    slot = sprite;
    m_frameCounts[static_cast<size_t>(part)] = frameCount;
    if (sprite != nullptr)
        Join(*sprite);
}

void CPortrait::SetPartyIcon(CGraphicalObject* icon)
{
    if (m_partyIcon != nullptr)
        m_graphics.ReleaseObject(m_partyIcon, false);
    m_partyIcon = icon;
    if (icon != nullptr)
        Join(*icon);
}

void CPortrait::SetFaceCode(const std::string& code)
{
    for (int32_t part = 0; part < PORTRAIT_PART_COUNT; ++part) {
        CGraphicalObject* sprite = m_parts[static_cast<size_t>(part)];
        const int32_t value = GetFaceComponent(code, part);
        if (sprite == nullptr || value == 0)
            continue;
        // With five frames the divisor is 6: 'c' (3) picks frame 3, 'f' (6) leaves 0 and becomes
        // frame 1, and 'g' (7) gives frame 1 as well. The added one also keeps the divisor at 1
        // for a frame count of 0. A negative value leaves a remainder of 0 or less, hence the test
        // on the next line.
        const int32_t frame = value % (m_frameCounts[static_cast<size_t>(part)] + 1);
        sprite->SetFrame(static_cast<int16_t>(frame <= 0 ? 1 : frame));
    }
}

void CPortrait::SetPartyIconFrame(int16_t frame)
{
    if (m_partyIcon != nullptr)
        m_partyIcon->SetFrame(frame);
}

void CPortrait::Update()
{
    const auto* character = FindObjectById<CCharacter>(m_characterId);
    // If one of these conditions fails, the icon keeps the frame it has; nothing here sets it back
    // to NO_PARTY_FRAME.
    if (m_partyIcon != nullptr && character != nullptr && character->GetAge() >= CCharacter::GetAdultAge() &&
        IsInGame()) {
        const CCountry* country = character->GetEmployerTag().GetCountry();
        const auto frame = static_cast<int16_t>(character->GetParty() + 1);
        // Party 2 shows frame 3. Comparing first means SetFrame is called only when the frame
        // differs.
        if (country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_REPUBLIC &&
            m_partyIcon->GetFrame() != frame)
            m_partyIcon->SetFrame(frame);
    }
    ForEachChild([](CGraphicalObject& child) { child.Update(); });
    CTextElement::Update();
}

void CPortrait::SetPosition(const CPoint& position)
{
    // The portrait's own state changes as well as the children's, because Join copies position,
    // scale and visibility from it to sprites installed later.
    CTextElement::SetPosition(position);
    ForEachChild([&position](CGraphicalObject& child) { child.SetPosition(position); });
}

void CPortrait::Show()
{
    CTextElement::Show();
    ForEachChild([](CGraphicalObject& child) { child.Show(); });
}

void CPortrait::Hide()
{
    CTextElement::Hide();
    ForEachChild([](CGraphicalObject& child) { child.Hide(); });
}

void CPortrait::SetScale(float scale)
{
    CTextElement::SetScale(scale);
    ForEachChild([scale](CGraphicalObject& child) { child.SetScale(scale); });
}

// The children first, so that the portrait follows them.
void CPortrait::AttachTo(CGraphicalObject* parent)
{
    ForEachChild([parent](CGraphicalObject& child) {
        child.Detach();
        child.AttachTo(parent);
    });
    CTextElement::AttachTo(parent);
}

// Wherever the portrait is put, its pieces go just before it, in their order.
void CPortrait::AttachAsFirstChild(CGraphicalObject* parent)
{
    CGraphicalObject* previous = nullptr;
    ForEachChild([parent, &previous](CGraphicalObject& child) {
        child.Detach();
        // Only the first child goes to the front and the others chain behind it. Putting each one
        // at the front in turn would reverse the stacking.
        if (previous == nullptr)
            child.AttachAsFirstChild(parent);
        else
            child.InsertAfter(previous);
        previous = &child;
    });
    if (previous == nullptr)
        CTextElement::AttachAsFirstChild(parent);
    else
        CTextElement::InsertAfter(previous);
}

void CPortrait::InsertAfter(CGraphicalObject* sibling)
{
    // The chain starts at the sibling, giving sibling, background, other parts, icon, portrait.
    // The sibling must not be one of the portrait's own children, as each of those is detached
    // before it is inserted.
    CGraphicalObject* previous = sibling;
    ForEachChild([&previous](CGraphicalObject& child) {
        child.Detach();
        child.InsertAfter(previous);
        previous = &child;
    });
    CTextElement::InsertAfter(previous);
}

CGraphicalObject* CPortrait::GetLeadingObject()
{
    // While lead is still the portrait itself, no child has been found. ForEachChild cannot stop
    // early, so this test makes the first child win; without children the portrait leads.
    CGraphicalObject* lead = this;
    ForEachChild([&lead, this](CGraphicalObject& child) {
        if (lead == this)
            lead = &child;
    });
    return lead;
}

bool CPortrait::Detach()
{
    ForEachChild([](CGraphicalObject& child) { child.Detach(); });
    return CTextElement::Detach();
}

SObjectSize CPortrait::GetSize() const
{
    // Without a background the text element's own size is used.
    const CGraphicalObject* background = m_parts[PORTRAIT_BACKGROUND];
    return background != nullptr ? background->GetSize() : CTextElement::GetSize();
}

float CPortrait::HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                         bool orthographic)
{
    CGraphicalObject* background = m_parts[PORTRAIT_BACKGROUND];
    // Without a background the result is 0 for every point and hitPoint is not written.
    return background != nullptr ? background->HitTest(x, y, matrix, ray, hitPoint, orthographic) : 0.0f;
}

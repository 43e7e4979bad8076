/*
 * Puts animated models on the map: banners made of a pole and a flag, and entities built around a
 * single actor. Both find their models by type name, and a missing type is logged and leaves no
 * model. Flags share one atlas texture: the actor type's flag materials are pointed at it, and
 * each actor then picks its country's cell by a texture offset. A banner passes visibility, owner,
 * parent and transforms on to both parts, while an entity passes calls to its actor if it has one.
 */
#include "game/render/mapinstance.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/emfxactor.h"
#include "engine/graphics/emfxactortype.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/country/country.h"
#include "game/country/countrytag.h"
#include "game/render/flagtexturemap.h"
#include "game/render/gamegraphics.h"

#include <set>
#include <string_view>

namespace
{
// Every name is reported once per process.
void ReportMissing(const std::string& name, const char* what)
{
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        TARN_LOG(LOG_ERROR) << "No " << what << " \"" << name << "\": its model is not made\n";
}

// Whether a material of a figure shows its owner's flag: its texture's
// name ends in "_flag" (as "bannerflag_flag.tga"); the figure's other
// materials keep their own colours.
bool ShowsFlag(const std::string& textureName)
{
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, the start of the
    // name. The stem ends at the first dot after that, so "a_flag.x.tga" also counts as a flag.
    const size_t start = textureName.find_last_of("\\/") + 1;
    const size_t dot = textureName.find('.', start);
    const std::string stem = textureName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    constexpr std::string_view suffix = "_flag";
    return stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Gives the actor type's flag materials the atlas as their first texture.
void UseFlagAtlas(CEmfxActorType& type, CGameGraphics& graphics)
{
    const int32_t atlas = graphics.GetFlagTexture();
    // Without an atlas the materials keep the textures they came with.
    if (atlas < 0)
        return;
    CTextureHandler& textures = graphics.GetTextureHandler();
    // This changes the type's submeshes, not one actor's. Repeated calls are harmless: a submesh
    // that already has the atlas is skipped and takes no second reference.
    for (const std::unique_ptr<CEmfxSubmesh>& submesh : type.GetSubmeshes())
        if (submesh->textures[0] != atlas && ShowsFlag(textures.GetName(submesh->textures[0]))) {
            // The submesh's reference passes from its old texture to the atlas, so the release
            // must name the old one before the slot is overwritten.
            textures.AddRef(atlas);
            textures.Release(submesh->textures[0]);
            submesh->textures[0] = atlas;
        }
}

// A new actor of the named animated actor type; null, reported once, when
// there is none.
std::unique_ptr<CEmfxActor> CreateActor(CGameGraphics& graphics, const std::string& typeName)
{
    // The cast gives null both for an unknown name and for a type that is not an animated actor.
    auto* type = dynamic_cast<CEmfxActorType*>(graphics.FindMapObjectType(typeName));
    if (type == nullptr) {
        ReportMissing(typeName, "animated actor type");
        return nullptr;
    }
    std::unique_ptr<CGraphicalObject> made = type->CreateObject();
    auto* actor = dynamic_cast<CEmfxActor*>(made.get());
    if (actor == nullptr)
        return nullptr;
    // Ownership is given up only once the cast has succeeded; on the failed path above, the first
    // pointer still destroys the object.
    made.release();
    return std::unique_ptr<CEmfxActor>(actor);
}
} // namespace

// The offset belongs to the actor, so actors sharing the atlas can show different countries.
void SetFlagRegion(CEmfxActor& actor, const CFlagTextureMap& atlas, int32_t countryIndex)
{
    const auto [columns, rows] = atlas.GetGridSize();
    const auto [u, v] = atlas.GetCellCoords(countryIndex);
    actor.SetTextureOffset(static_cast<float>(columns), static_cast<float>(rows), u, v);
}

// Banners -------------------------------------------------------------------

void CBannerType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_POLEFILE:
        reader.ReadString(m_poleFile);
        break;
    case KEYWORD_FLAGFILE:
        reader.ReadString(m_flagFile);
        break;
    default:
        // Keys other than the two files go to the base type, so a banner's definition can still
        // use the common ones.
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

std::unique_ptr<CGraphicalObject> CBannerType::CreateObject()
{
    C3DObjectType* poleType = m_graphics.FindMapObjectType(m_poleFile);
    auto* flagType = dynamic_cast<CEmfxActorType*>(m_graphics.FindMapObjectType(m_flagFile));
    // The pole may be any object type, but the flag has to be animated. Each banner type reports
    // this once, and if both are missing the message names the pole.
    if (poleType == nullptr || flagType == nullptr) {
        if (!m_reported)
            TARN_LOG(LOG_ERROR) << "The banner \"" << GetName() << "\" has no "
                                << (poleType == nullptr ? "pole \"" + m_poleFile + "\""
                                                        : "animated flag \"" + m_flagFile + "\"")
                                << ": no banner is made\n";
        m_reported = true;
        return nullptr;
    }
    std::unique_ptr<CGraphicalObject> pole = poleType->CreateObject();
    std::unique_ptr<CEmfxActor> flag = CreateActor(m_graphics, m_flagFile);
    if (pole == nullptr || flag == nullptr)
        return nullptr;
    // Done only when both parts exist, so a failed banner leaves the flag type's textures alone.
    UseFlagAtlas(*flagType, m_graphics);
    return std::make_unique<CBannerInstance>(m_graphics, *this, std::move(pole), std::move(flag));
}

CBannerInstance::CBannerInstance(CGameGraphics& graphics, CBannerType& type, std::unique_ptr<CGraphicalObject> pole,
                                 std::unique_ptr<CEmfxActor> flag)
    : C3DInstance(&type), m_graphics(graphics), m_bannerType(type), m_pole(std::move(pole)), m_flag(std::move(flag))
{
}

// A banner destroyed while shown gives back the type reference that Show took. The type therefore
// has to outlive its banners.
CBannerInstance::~CBannerInstance()
{
    if (m_shown)
        m_bannerType.Release();
    m_flag.reset();
    m_pole.reset();
}

void CBannerInstance::Show()
{
    // One reference per shown banner, however often Show is called: Show, Show, Hide leaves the
    // count where it began. The parts are told every time.
    if (!m_shown)
        m_bannerType.AddRef();
    m_pole->Show();
    m_flag->Show();
    m_shown = true;
}

void CBannerInstance::Hide()
{
    if (m_shown)
        m_bannerType.Release();
    m_pole->Hide();
    m_flag->Hide();
    m_shown = false;
}

void CBannerInstance::SetOwner(CObjectOwner* owner)
{
    // The banner itself belongs to the owner too, which takes it out of its
    // members when the banner is destroyed.
    C3DInstance::SetOwner(owner);
    m_pole->SetOwner(owner);
    m_flag->SetOwner(owner);
}

void CBannerInstance::AttachTo(CGraphicalObject* parent)
{
    // Both parts leave their old parent before either joins the new one. The flag hangs on the
    // same parent as the pole, not on the pole.
    m_flag->Detach();
    m_pole->Detach();
    m_pole->AttachTo(parent);
    m_flag->AttachTo(parent);
}

void CBannerInstance::Rebuild()
{
    SyncParts();
}

void CBannerInstance::SyncParts()
{
    // Pole and flag get the banner's own transforms, so they share one origin and need this again
    // after the banner moves.
    for (CGraphicalObject* part : {m_pole.get(), static_cast<CGraphicalObject*>(m_flag.get())}) {
        part->SetLocalTransform(GetLocalTransform());
        part->SetWorldTransform(GetWorldTransform());
    }
}

void CBannerInstance::PlayMotion(const std::string& name)
{
    // A pole may be a plain model without motions; then only the flag plays.
    if (auto* pole = dynamic_cast<CEmfxActor*>(m_pole.get()))
        pole->PlayMotion(name);
    m_flag->PlayMotion(name);
}

bool CBannerInstance::IsVisibleTo(const CCamera& camera) const
{
    if (m_flag->IsInView(camera))
        return true;
    // One part in view is enough. An animated pole gets the same test as the flag, a plain one its
    // own visibility test.
    if (auto* pole = dynamic_cast<const CEmfxActor*>(m_pole.get()))
        return pole->IsInView(camera);
    return m_pole->IsVisibleTo(camera);
}

void CBannerInstance::SetShaded(bool shaded)
{
    m_shaded = shaded;
    // Shading sets the flag's first colour to black at full alpha; the pole is not touched.
    const float level = shaded ? 0.0f : 1.0f;
    m_flag->SetColor(0, CColor(level, level, level, 1.0f));
}

void CBannerInstance::SetCountry(const CCountryTag& tag)
{
    // Only the cell is chosen here, as CreateObject has already put the atlas into the flag's
    // materials.
    SetFlagRegion(*m_flag, m_graphics.GetFlagAtlas(), tag.GetIndex());
}

// Map entities ---------------------------------------------------------------

CMapEntity::CMapEntity(const std::string& typeName, CGameGraphics& graphics, CGraphicalObject* parent)
    : m_graphics(graphics), m_parent(parent)
{
    // With an unknown type the entity still exists but has no actor, which is why the methods
    // below test for null.
    m_instance = CreateActor(graphics, typeName);
    if (m_instance == nullptr)
        return;
    m_instance->AttachTo(this);
    m_instance->PlayMotion("idle");
    // The actor starts hidden with its idle motion set, and appears on Show.
    m_instance->Hide();
    SetRotationY(0.0f);
}

CMapEntity::~CMapEntity()
{
    // Undoes the constructor's AttachTo while both objects still exist.
    if (m_instance != nullptr)
        m_instance->Detach();
    m_instance.reset();
}

void CMapEntity::Show()
{
    m_shown = true;
    if (m_instance != nullptr)
        m_instance->Show();
}

void CMapEntity::Hide()
{
    m_shown = false;
    if (m_instance != nullptr)
        m_instance->Hide();
}

float CMapEntity::HitTest(float, float, const CMatrix4& matrix, const CVector3& ray, CVector3*, bool)
{
    if (m_instance == nullptr)
        return -1.0f;
    // The matrix takes the model into the ray's space, so its inverse brings the ray to the model.
    // A matrix without an inverse counts as a miss, -1, like a missing actor.
    const std::optional<CMatrix4> inverse = MatrixInverse(matrix);
    if (!inverse)
        return -1.0f;
    const CMatrix4& i = *inverse;
    // The inverse's last row is where the ray's starting point (0, 0, 0) lands. For a model moved
    // by (0, 0, 100) that is (0, 0, -100).
    const CVector3 origin{i.m[3][0], i.m[3][1], i.m[3][2]};
    // A direction takes no translation, so the last row is left out. It is not normalized again: a
    // matrix that scales by 2 halves its length.
    const CVector3 direction{ray.x * i.m[0][0] + ray.y * i.m[1][0] + ray.z * i.m[2][0],
                             ray.x * i.m[0][1] + ray.y * i.m[1][1] + ray.z * i.m[2][1],
                             ray.x * i.m[0][2] + ray.y * i.m[1][2] + ray.z * i.m[2][2]};
    return m_instance->HitTestRay(origin, direction);
}

void CMapEntity::PlayMotion(const std::string& name)
{
    if (m_instance != nullptr)
        m_instance->PlayMotion(name);
}

void CMapEntity::SetCountry(const CCountryTag& tag, bool withFlag)
{
    if (m_instance == nullptr)
        return;
    // A tag without a country leaves the actor's colours as they were.
    if (const CCountry* country = tag.GetCountry()) {
        m_instance->SetColor(0, country->GetColorSlot(0));
        m_instance->SetColor(1, country->GetColorSlot(1));
    }
    if (withFlag) {
        SetFlagRegion(*m_instance, m_graphics.GetFlagAtlas(), tag.GetIndex());
        // The cell is set on this actor, but the atlas goes into its type and so reaches other
        // actors of that type.
        if (CEmfxActorType* type = m_instance->GetActorType())
            UseFlagAtlas(*type, m_graphics);
    }
}

bool CMapEntity::IsInFrustum(const CCamera& camera) const
{
    return m_instance != nullptr && m_instance->IsInView(camera);
}

/*
 * Loads an animated model, keeps all its frames in one vertex buffer, and draws the frame that
 * matches the current time. The type owns the model and buffers, and its objects share them: the
 * first object shown builds the buffers and the last one hidden frees them. The current frame and
 * world matrix also live in the type, so an object must set them through PrepareAnimation right
 * before it draws. Each object has its own clock phase, texture and attachments, which follow the
 * model's locators. Load has to run before objects are shown, or there is nothing to build.
 */
#include "engine/graphics/animatedtype.h"

#include "engine/graphics/camera.h"
#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/vector4.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/intersection.h"
#include "engine/graphics/light.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <algorithm>
#include <cstring>

namespace {

// Counted up and down by the constructor and destructor of CAnimatedObject, without locking.
int32_t g_liveAnimatedObjects = 0;

// The light of a type made before any light type "MapSetLight" exists.
constexpr CVector3 FALLBACK_LIGHT_DIRECTION{-0.4f, -1.0f, 0.6f};
constexpr SColorValue FALLBACK_LIGHT_DIFFUSE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr SColorValue FALLBACK_LIGHT_AMBIENT{0.35f, 0.35f, 0.35f, 1.0f};

CVector4 ToVector(const SColorValue& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

} // namespace

// Turns nine model floats into the eight that are drawn. It drops v[3], mirrors x in both position
// and normal, and flips the second texture coordinate. Position (1, 2, 3), normal (0.5, 0, 0) and
// texture (0.25, 0.75) become (-1, 2, 3), (-0.5, 0, 0) and (0.25, 0.25).
SAnimatedVertex ConvertModelVertex(const float* v)
{
    return {-v[0], v[1], v[2], -v[4], v[5], v[6], v[7], 1.0f - v[8]};
}

// The type ------------------------------------------------------------------------------------

CAnimatedType::CAnimatedType(CGraphics& graphics) : m_graphics(graphics), m_effects(graphics.GetEffectHandler())
{
    // DrawFrame reads direction and colours from this light. It may be null, in which case the
    // fallback values above are used.
    m_light = graphics.CreateLight("MapSetLight", nullptr);
    if (m_light != nullptr)
        m_light->Hide();
    m_random.Seed(42);
}

CAnimatedType::~CAnimatedType()
{
    ReleaseBuffers();
}

void CAnimatedType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_XFILE)
        reader.ReadString(m_modelFile);
    else
        CObjectType::HandleToken(reader, keyId);
}

// An exception ends in a log line and false, but frames finished before it remain in m_model. A
// file without a statement counts as read and gives a model with no frames.
bool CAnimatedType::ReadModelText()
{
    try {
        CScriptReader reader(std::make_unique<CTextTokenSource>(m_modelFile), "UNNAMED_SESSION");
        // The file's one statement: its key is not looked at.
        if (reader.NextStatement())
            reader.Read(m_model);
    } catch (const CException& exception) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The model file " << m_modelFile
                                       << " could not be read: " << exception.GetDescription();
        return false;
    }
    return true;
}

// Prepares the model and the effect but no buffers; those wait for the first AddRef.
void CAnimatedType::Load(CGraphics& graphics)
{
    m_currentFrame = 0;
    m_frameCount = 0;
    m_device = &graphics.GetDevice();
    m_textureHandler = &graphics.GetTextureHandler();
    // A load after a load reads the model afresh instead of adding to it.
    m_model.m_frameList.clear();
    if (m_modelFile.empty())
        return;

    const std::string binaryPath = m_modelFile + "b";
    // The cache is tried first. If it is missing or refused, the text is read and a new cache is
    // written for the next load.
    bool read = FileSystem::FileExists(binaryPath) && m_model.ReadBinaryMesh(binaryPath);
    if (!read) {
        read = ReadModelText();
        // Skipping the write for uneven frames keeps WriteBinaryFile from logging the same problem
        // that is reported just below.
        if (read && m_model.CheckVertexCounts().empty())
            WriteBinaryMesh();
    }
    // Runs whichever source gave the frames, and after a failed text read too, since that can
    // leave frames behind.
    if (const std::string problem = m_model.CheckVertexCounts(); !problem.empty()) {
        // Frames of different sizes do not fit the buffer's layout.
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The model " << m_modelFile << " is refused: " << problem;
        m_model.m_frameList.clear();
    }
    if (!read)
        return;

    const uint32_t index = m_effects.GetEffect(EFFECT_PATH, EFFECT_NAME, graphics.GetDevice());
    // May be null, and DrawFrame then takes its fixed-function path.
    m_specEffect = m_effects.GetEffectByIndex(index);
    m_effect = m_specEffect;
}

void CAnimatedType::WriteBinaryMesh() const
{
    m_model.WriteBinaryFile(m_modelFile + "b");
}

// Drops the model but not the buffers, whose life follows the reference count. With m_frameCount
// at 0, SetTime stays on frame 0.
void CAnimatedType::Unload(CGraphics&)
{
    m_currentFrame = 0;
    m_frameCount = 0;
    m_model.m_frameList.clear();
    m_model.m_effectStartFrame = 0;
}

// Counts shown objects, not existing ones: CAnimatedObject::Show adds one and Hide takes it away.
void CAnimatedType::AddRef()
{
    ++m_refCount;
    if (m_refCount == 1)
        BuildBuffers();
}

void CAnimatedType::Release()
{
    if (m_refCount <= 0)
        return;
    --m_refCount;
    if (m_refCount == 0)
        ReleaseBuffers();
}

// Direct3D 9 cannot reset a device while resources in the default pool exist. The reference count
// is left alone, so OnDeviceReset knows whether to build the buffers again.
void CAnimatedType::OnDeviceLost()
{
    if (m_refCount > 0)
        ReleaseBuffers();
}

void CAnimatedType::OnDeviceReset()
{
    if (m_refCount > 0)
        BuildBuffers();
}

void CAnimatedType::ReleaseBuffers()
{
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
}

// Lays the frames one after another in a single vertex buffer with one index list for all of them.
// Ten frames of 100 vertices at 32 bytes take 32000 bytes. When there is nothing to build, or
// creation fails on the first build, the buffers stay null and the drawing methods return early.
void CAnimatedType::BuildBuffers()
{
    m_frameCount = static_cast<int32_t>(m_model.m_frameList.size());
    if (m_frameCount == 0 || m_device == nullptr)
        return;
    const CAnimatedModelFrame& first = *m_model.m_frameList.front();
    // Taken from the data and not from m_noOfVertices, which is 0 for a model read from the cache.
    // Left-over numbers that do not fill a vertex are dropped.
    const size_t vertices = first.m_vertices.size() / MODEL_VERTEX_FLOATS;
    m_triangleCount = static_cast<float>(first.m_noOfTriangles);
    m_verticesPerFrame = static_cast<float>(vertices);
    const size_t vertexBytes = static_cast<size_t>(m_frameCount) * vertices * sizeof(SAnimatedVertex);
    const size_t indexBytes = first.m_indices.size() * sizeof(uint16_t);
    if (vertexBytes == 0 || indexBytes == 0 || vertexBytes > UINT32_MAX)
        return;

    // D3DLOCK_DISCARD below is allowed only on dynamic buffers, so the two belong together.
    constexpr uint32_t usage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
    ReleaseBuffers();
    if (m_device->CreateVertexBuffer(static_cast<uint32_t>(vertexBytes), usage, FVF, D3DPOOL_DEFAULT,
                                     m_vertexBuffer) != D3D_OK ||
        m_device->CreateIndexBuffer(static_cast<uint32_t>(indexBytes), usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                    m_indexBuffer) != D3D_OK) {
        ReleaseBuffers();
        return;
    }

    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    if (m_vertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD) == D3D_OK) {
        auto* out = static_cast<SAnimatedVertex*>(data);
        // Load refused models whose frames differ in size, so every frame
        // fills exactly its share of the buffer.
        for (const auto& frame : m_model.m_frameList)
            for (size_t i = 0; i < vertices; ++i) {
                // The vertex is built in a local because the bounds need to read it back, and the
                // locked memory is write-only.
                const SAnimatedVertex vertex = ConvertModelVertex(&frame->m_vertices[i * MODEL_VERTEX_FLOATS]);
                // The box covers all frames in converted coordinates. It only ever widens, so
                // building again from the same model after a device reset gives the same box.
                m_boundsMinimum = {std::min(m_boundsMinimum.x, vertex.x), std::min(m_boundsMinimum.y, vertex.y),
                                   std::min(m_boundsMinimum.z, vertex.z)};
                m_boundsMaximum = {std::max(m_boundsMaximum.x, vertex.x), std::max(m_boundsMaximum.y, vertex.y),
                                   std::max(m_boundsMaximum.z, vertex.z)};
                *out++ = vertex;
            }
        m_vertexBuffer->Unlock();
    }
    if (m_indexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD) == D3D_OK) {
        std::memcpy(data, first.m_indices.data(), indexBytes);
        m_indexBuffer->Unlock();
    }
}

// m_speed is in frames per unit of time. At speed 10, time 2.35 gives position 23.5, and with 8
// frames that is frame 23 % 8 = 7. Negative times show frame 0.
void CAnimatedType::SetTime(float time)
{
    m_animationPosition = m_model.m_speed * time;
    if (m_animationPosition < 0.0f)
        m_animationPosition = 0.0f;
    // Also keeps a frame count of 0 away from the modulo.
    if (m_animationPosition < 1.0f || m_frameCount <= 0)
        m_currentFrame = 0;
    else
        m_currentFrame = static_cast<int32_t>(static_cast<int64_t>(m_animationPosition) % m_frameCount);
}

void CAnimatedType::SetGeometry(CDevice& device) const
{
    // Byte offset of the current frame: frame 3 with 100 vertices starts at 3 * 32 * 100 = 9600.
    // The 32 has to match sizeof(SAnimatedVertex). Moving the stream start lets every frame use
    // the same indices.
    const auto offset = static_cast<uint32_t>(static_cast<float>(m_currentFrame) * 32.0f * m_verticesPerFrame);
    device.SetStreamSource(0, m_vertexBuffer, offset, sizeof(SAnimatedVertex));
    device.SetFVF(FVF);
    device.SetIndices(m_indexBuffer);
}

void CAnimatedType::DrawTriangles(CDevice& device) const
{
    device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(m_verticesPerFrame), 0,
                                static_cast<uint32_t>(m_triangleCount));
}

// The matrix argument is ignored; the one given to SetWorldMatrix is used. The shared pointer is
// built on an empty owner, so it neither keeps the texture alive nor deletes it, and the caller's
// texture has to outlive the draw.
void CAnimatedType::DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4&, float, int16_t,
                                 CBaseTexture* texture)
{
    DrawFrame(graphics, device,
              texture != nullptr ? std::shared_ptr<CBaseTexture>(std::shared_ptr<CBaseTexture>{}, texture) : nullptr);
}

void CAnimatedType::DrawFrame(CGraphics& graphics, CDevice& device, const std::shared_ptr<CBaseTexture>& shared)
{
    if (m_vertexBuffer == nullptr || m_indexBuffer == nullptr)
        return;
    SetGeometry(device);

    if (m_specEffect == nullptr) {
        CDevice& fixed = graphics.GetDevice();
        // Colour is the texture times the incoming colour, while alpha comes from the incoming
        // colour alone. After the draw the alpha stage is set to multiply by the texture again for
        // what follows.
        fixed.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        fixed.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        fixed.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        fixed.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        fixed.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        fixed.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        fixed.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        fixed.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        fixed.SetTexture(0, shared);
        DrawTriangles(fixed);
        fixed.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        fixed.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        fixed.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        fixed.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        return;
    }

    CShaderEffect& effect = *m_specEffect;
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    effect.SetTechnique(EFFECT_NAME);
    CMatrix4 view;
    CMatrix4 projection;
    CVector3 eye;
    // Without a current viewport, view and projection keep their default values.
    if (const CViewport* viewport = graphics.GetCurrentViewport()) {
        view = viewport->GetCamera().GetViewMatrix();
        projection = viewport->GetCamera().GetProjectionMatrix();
        eye = viewport->GetCamera().GetEye();
    }
    const CMatrix4& world = m_worldMatrix;
    // Vectors are rows here, so the matrices apply from left to right: world, then view, then
    // projection.
    effect.SetMatrix("WorldViewProjectionMatrix", world * view * projection);
    effect.SetMatrix("WorldViewMatrix", world * view);
    effect.SetMatrix("WorldMatrix", world);
    effect.SetTexture("tex0", shared);

    CVector3 direction = FALLBACK_LIGHT_DIRECTION;
    SColorValue diffuse = FALLBACK_LIGHT_DIFFUSE;
    SColorValue ambient = FALLBACK_LIGHT_AMBIENT;
    if (m_light != nullptr) {
        const SLight light = m_light->GetD3DLight();
        direction = m_light->GetDirection();
        diffuse = light.diffuse;
        ambient = light.ambient;
    }
    // The shader gets a unit vector whichever light supplied it. The fallback has a length of
    // about 1.23 and becomes roughly (-0.32, -0.81, 0.49).
    direction = Vec3Normalize(direction);
    effect.SetVector("LightDirection", {direction.x, direction.y, direction.z, 0.0f});
    effect.SetVector("LightColor", ToVector(diffuse));
    effect.SetVector("LightAmbient", ToVector(ambient));
    effect.SetVector("CameraPosition", {eye.x, eye.y, eye.z, 1.0f});

    uint32_t passes = 0;
    effect.Begin(&passes, 0);
    for (uint32_t pass = 0; pass < passes; ++pass) {
        effect.BeginPass(pass);
        effect.CommitChanges();
        DrawTriangles(device);
        effect.EndPass();
    }
    effect.End();
    // Blending is switched on whatever it was before, so later draws start with it enabled.
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
}

// Sends the geometry with no effect, texture or state of its own, so the caller's settings on the
// device decide how it is drawn.
void CAnimatedType::PrepareInstance(CGraphics& graphics, bool)
{
    if (m_vertexBuffer == nullptr || m_indexBuffer == nullptr)
        return;
    CDevice& device = graphics.GetDevice();
    SetGeometry(device);
    DrawTriangles(device);
}

// The object keeps a reference to this type, so the type has to outlive it.
std::unique_ptr<CGraphicalObject> CAnimatedType::CreateObject()
{
    return std::make_unique<CAnimatedObject>(m_graphics, *this, m_textureHandler);
}

// The result is a yes or no, 1 or -1, and not a distance. The box is not transformed, so the ray
// has to be given in model space.
float CAnimatedType::HitTestObject(const CVector3& origin, const CVector3& direction) const
{
    return BoxBoundProbe(m_boundsMinimum, m_boundsMaximum, origin, direction) ? 1.0f : -1.0f;
}

// The reference points into the current frame or at the default matrix, so it must not be kept
// past a Load or Unload. An unknown name gives the default.
const CMatrix4& CAnimatedType::GetLocatorMatrix(const std::string& name) const
{
    if (m_currentFrame >= 0 && static_cast<size_t>(m_currentFrame) < m_model.m_frameList.size()) {
        const auto& locators = m_model.m_frameList[static_cast<size_t>(m_currentFrame)]->m_locators;
        if (const auto found = locators.find(name); found != locators.end())
            return found->second;
    }
    return m_defaultLocator;
}

// The object ----------------------------------------------------------------------------------

CAnimatedObject::CAnimatedObject(CGraphics& graphics, CAnimatedType& type, CTextureHandler* textures)
    : m_animatedType(type), m_graphics(graphics), m_phase(5.0f * type.RandomPhase()), m_textureHandler(textures),
      m_textureName(type.GetTextureFileName())
{
    SetType(&type);
    ++g_liveAnimatedObjects;
}

// Hide comes first, to give back the type's reference and the texture while the attachments are
// still in the list.
CAnimatedObject::~CAnimatedObject()
{
    Hide();
    --g_liveAnimatedObjects;
    std::vector<std::pair<std::string, CGraphicalObject*>> attachments;
    // Emptying the member before destroying anything means that code reaching this object during
    // DestroyObject finds no attachments left to touch.
    attachments.swap(m_attachments);
    for (const auto& [locator, object] : attachments)
        m_graphics.DestroyObject(object, object->GetOwner());
}

int32_t CAnimatedObject::GetLiveCount()
{
    return g_liveAnimatedObjects;
}

// The object passes into this one's care: the destructor destroys it. One added while this object
// is shown has to be shown here, as Show has already run.
void CAnimatedObject::AddAttachment(const std::string& locator, CGraphicalObject* object)
{
    if (object == nullptr)
        return;
    m_attachments.emplace_back(locator, object);
    if (m_shown)
        object->Show();
}

// m_holdsTexture keeps the handler's count at one per object, however often this is called.
void CAnimatedObject::AcquireTexture()
{
    if (m_textureName.empty() || m_textureHandler == nullptr || m_holdsTexture)
        return;
    const int32_t index = m_textureHandler->GetTexture(m_textureName, true);
    m_texture = m_textureHandler->GetTextureByIndex(index);
    // A name the handler could not give a slot to holds nothing to give back.
    m_holdsTexture = index != -1;
}

// Gives the texture back by name, so it has to run before m_textureName changes.
void CAnimatedObject::ReleaseTexture()
{
    if (m_textureName.empty() || m_textureHandler == nullptr)
        return;
    if (m_holdsTexture)
        m_textureHandler->ReleaseByName(m_textureName);
    m_holdsTexture = false;
    m_texture.reset();
}

// A repeated call takes no second reference on the type or texture, but still shows the
// attachments.
void CAnimatedObject::Show()
{
    if (!m_shown) {
        m_animatedType.AddRef();
        AcquireTexture();
    }
    m_shown = true;
    for (const auto& attachment : m_attachments)
        attachment.second->Show();
}

void CAnimatedObject::Hide()
{
    if (m_shown) {
        m_animatedType.Release();
        ReleaseTexture();
    }
    for (const auto& attachment : m_attachments)
        attachment.second->Hide();
    m_shown = false;
}

// The value holds until PrepareAnimation meets a new present count and replaces it with the system
// time.
void CAnimatedObject::SetValue(float value)
{
    m_time = value;
}

// An empty name is refused and the old texture stays.
bool CAnimatedObject::SetTextureName(const std::string& name)
{
    if (name.empty())
        return false;
    const bool shown = m_shown;
    ReleaseTexture();
    m_textureName = name;
    if (shown) {
        AcquireTexture();
    } else if (m_textureHandler != nullptr) {
        // A hidden object looks the texture up without taking a hold on it, so m_holdsTexture
        // stays false and the next Show acquires it properly.
        m_texture = m_textureHandler->FindTexture(name);
    }
    return true;
}

// Sets a flag but does not rewind the clock, so the animation ends when the running time next
// lands on the last frame.
void CAnimatedObject::PlayAnimation(int32_t)
{
    m_playOnce = true;
}

void CAnimatedObject::PrepareAnimation(CGraphics& graphics)
{
    const int32_t presentCount = graphics.GetPresentCount();
    // The clock is read once per presented frame, so several passes over the object in one frame
    // show the same animation step. The phase shifts objects of one type against each other.
    if (presentCount != m_lastPresentCount) {
        m_lastPresentCount = presentCount;
        m_time = static_cast<float>(GetSystem()->GetTime()) + m_phase;
    }
    m_animatedType.SetTime(m_time);
    m_animatedType.SetWorldMatrix(GetWorldTransform());

    // Hide may free the type's buffers if no other object is shown. The draw that follows then
    // finds them null and returns.
    if (m_playOnce && m_animatedType.IsLastFrame()) {
        Hide();
        Detach();
        if (CObjectOwner* owner = GetOwner())
            owner->RemoveChild(this);
        SetFinished(true);
    }

    const bool effectFrame = m_animatedType.GetEffectStartFrame() == m_animatedType.GetCurrentFrame();
    for (const auto& [locator, object] : m_attachments) {
        object->SetVisible(true);
        // The locator places the attachment within the model, and this object's transform then
        // carries it into the world.
        object->SetWorldTransform(m_animatedType.GetLocatorMatrix(locator) * GetWorldTransform());
        // Attachments that are not C3DObjects are placed but not restarted.
        if (effectFrame)
            if (auto* object3D = dynamic_cast<C3DObject*>(object))
                object3D->Respawn();
    }
}

// The matrix and texture arguments are ignored in favour of the object's own transform and
// texture.
void CAnimatedObject::Draw(CGraphics& graphics, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    PrepareAnimation(graphics);
    m_animatedType.DrawFrame(graphics, device, m_texture);
}

void CAnimatedObject::PrepareDraw(CGraphics& graphics, bool flag)
{
    PrepareAnimation(graphics);
    m_animatedType.PrepareInstance(graphics, flag);
}

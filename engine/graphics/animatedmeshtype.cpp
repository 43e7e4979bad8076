/*
 * Loads a model's frame tree, poses it and draws it, with keyframe tracks and skinning where the
 * model has them. Load builds the tree, the master controller and the bone links; each
 * CAnimatedMesh then plays its own clone of that controller. The tree is shared: a pose writes the
 * frames' local matrices, combines them with the object's world transform, and the draw or hit
 * test must follow before another object poses. Draw and hit code reads only the combined
 * matrices, so UpdateFrameMatrices has to run first. Animation changes are events keyed on a
 * controller's two tracks, one fading out while the other fades in.
 */
#include "engine/graphics/animatedmeshtype.h"

#include "engine/graphics/allocatehierarchy.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/intersection.h"
#include "engine/graphics/meshtype.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <optional>

namespace {

// One track fades out while the other fades in. The switches below compute the other track as 1 -
// track, so they rely on exactly two.
constexpr uint32_t TRACK_COUNT = 2;
constexpr double CROSS_FADE_SECONDS = 1.0;

CVector4 ToVector(const SColorValue& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

// The nearest hit of the ray on the mesh's faces.
std::optional<float> IntersectMesh(const CXMesh& mesh, const CVector3& origin, const CVector3& direction)
{
    const std::vector<SXVertex>& vertices = mesh.GetVertices();
    const std::vector<uint32_t>& indices = mesh.GetIndices();
    std::optional<float> nearest;
    // The bound i + 2 drops an incomplete triangle at the end: with 7 indices the loop tests 0-2
    // and 3-5 and ignores the last one.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto hit = IntersectTri(vertices[indices[i]].position, vertices[indices[i + 1]].position,
                                      vertices[indices[i + 2]].position, origin, direction);
        if (hit && (!nearest || hit->distance < *nearest))
            nearest = hit->distance;
    }
    return nearest;
}

// Siblings share the parent matrix, so they are looped over; only children recurse, with this
// frame's fresh combined matrix as their parent.
void UpdateFrame(SFrame* frame, const CMatrix4& parent)
{
    for (; frame != nullptr; frame = frame->sibling.get()) {
        // The frame's own transformation stands on the left because vectors are rows: a point goes
        // through the frame first, then through its parents.
        frame->combined = frame->transformation * parent;
        UpdateFrame(frame->firstChild.get(), frame->combined);
    }
}

// Frames of the tree in walk order: a frame, its sibling subtree, then its
// child subtree.
template <typename TVisit>
bool WalkFrames(SFrame* frame, TVisit& visit)
{
    if (frame == nullptr)
        return false;
    // True from a visitor ends the whole walk and is passed up through the recursion. For a frame
    // A with sibling B and child C the order is A, B, C, which decides what a visitor that stops
    // early gets to see.
    if (visit(*frame))
        return true;
    if (WalkFrames(frame->sibling.get(), visit))
        return true;
    return WalkFrames(frame->firstChild.get(), visit);
}

// Adds to the count, so the caller starts it at 0. It has to cover the same frames as
// RegisterOutputs, since Load sizes the controller's outputs with it.
void CountFrames(const SFrame* frame, uint32_t& count)
{
    for (; frame != nullptr; frame = frame->sibling.get()) {
        ++count;
        CountFrames(frame->firstChild.get(), count);
    }
}

void RegisterOutputs(SFrame* frame, CAnimationController& controller)
{
    for (; frame != nullptr; frame = frame->sibling.get()) {
        // The controller keeps the address of the frame's local matrix and writes the animated
        // pose there, so the frames must stay in place for as long as it is advanced.
        controller.RegisterOutput(frame->name, &frame->transformation);
        RegisterOutputs(frame->firstChild.get(), controller);
    }
}

// Registers every animation set of the source with the controller, which is
// first replaced by a larger clone when it has no room for them; false when
// the clone or a registration fails.
bool RegisterAnimationSetsOf(std::unique_ptr<CAnimationController>& controller, const CAnimationController& source)
{
    const uint32_t count = source.GetNumAnimationSets();
    // This reference is to the controller that the move below destroys; code after the move has to
    // go through the pointer instead.
    CAnimationController& own = *controller;
    // Load gives a controller room for just the model's own sets, so additions normally need the
    // clone. With 2 of 2 sets used and 1 to add, 2 - 2 is less than 1 and the clone gets room for
    // 3.
    if (own.GetMaxNumAnimationSets() - own.GetNumAnimationSets() < count) {
        std::unique_ptr<CAnimationController> clone = own.Clone(
            own.GetMaxNumOutputs(), own.GetNumAnimationSets() + count, TRACK_COUNT, own.GetMaxNumEvents());
        if (clone == nullptr)
            return false;
        controller = std::move(clone);
    }
    // There is no rollback: when a set fails, those registered before it stay, and so does a
    // larger clone. A source without sets succeeds and changes nothing.
    for (uint32_t i = 0; i < count; ++i) {
        const std::shared_ptr<CAnimationSet> set = source.GetAnimationSet(i);
        if (set == nullptr || Failed(controller->RegisterAnimationSet(set)))
            return false;
    }
    return true;
}

} // namespace

// The library -------------------------------------------------------------------------

void CAnimationLibrary::Add(const std::string& name, std::unique_ptr<CAnimationController> controller)
{
    // The library owns its controllers. Replacing an entry destroys the old one, and pointers that
    // Find gave out for it end there.
    m_controllers[name] = std::move(controller);
}

CAnimationController* CAnimationLibrary::Find(const std::string& name) const
{
    const auto found = m_controllers.find(name);
    return found != m_controllers.end() ? found->second.get() : nullptr;
}

// The type ------------------------------------------------------------------------------

CAnimatedMeshType::CAnimatedMeshType(CGraphics& graphics, CAnimationLibrary& library)
    : m_graphics(graphics), m_library(library), m_boneMatrices(INITIAL_BONE_BUFFER)
{
}

CAnimatedMeshType::~CAnimatedMeshType()
{
    // The tree is handed back to the allocator that built it while that still exists. Left to the
    // members, the allocator would go first, as it is declared after the root.
    if (m_allocator != nullptr)
        m_allocator->DestroyFrame(std::move(m_root));
}

// Only the names are stored here; the files are opened in Load. The keys can therefore come in any
// order, and a repeated key replaces the earlier value.
void CAnimatedMeshType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_XFILE:
        reader.ReadString(m_modelFile);
        break;
    case KEYWORD_EFFECT:
        reader.ReadString(m_effectName);
        break;
    case KEYWORD_EFFECTFILE:
        reader.ReadString(m_effectFile);
        break;
    case KEYWORD_XANIMATIONFILE:
        reader.ReadString(m_animationFile);
        break;
    default:
        CObjectType::HandleToken(reader, keyId);
        break;
    }
}

void CAnimatedMeshType::Load(CGraphics& graphics)
{
    m_textTexture.reset();
    m_textureHandler = &graphics.GetTextureHandler();
    CEffectHandler& effects = graphics.GetEffectHandler();
    if (!m_effectFile.empty())
        effects.GetEffect(m_effectFile, m_effectName, graphics.GetDevice());
    // The lookup runs even without an effect file, so a type can name an effect that is already
    // known to the handler. Without a match the drawing falls back to the fixed-function path.
    m_effect = effects.FindEffect(m_effectName);
    // A model without a folder looks for its textures beside the program's
    // data, as its own name is looked up.
    m_folder = GetPathFolder(m_modelFile);
    if (m_allocator != nullptr)
        m_allocator->DestroyFrame(std::move(m_root));
    // The controller's outputs point into the tree that was just destroyed, so it must not outlive
    // that tree.
    m_controller.reset();
    m_allocator = std::make_unique<CAllocateHierarchy>(graphics.GetDevice(), m_effect, *m_textureHandler, m_folder);
    std::vector<SXAnimationSetData> sets;
    std::string error;
    // After a failure there is no controller, so animation calls do nothing, while the sphere and
    // the text texture size keep their former values.
    if (!LoadMeshHierarchy(m_modelFile, *m_allocator, m_root, sets, error)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Error opeing file: " << m_modelFile << " [" << error << "]\n";
        return;
    }
    if (!sets.empty()) {
        // One output per frame: the count fixes the controller's capacity before RegisterOutputs
        // fills it.
        uint32_t frames = 0;
        CountFrames(m_root.get(), frames);
        m_controller = std::make_unique<CAnimationController>(frames, static_cast<uint32_t>(sets.size()),
                                                              TRACK_COUNT, MAX_EVENTS);
        RegisterOutputs(m_root.get(), *m_controller);
        for (SXAnimationSetData& set : sets)
            m_controller->RegisterAnimationSet(std::make_shared<CAnimationSet>(std::move(set)));
        m_controller->SetTrackAnimationSet(0, m_controller->GetAnimationSet(0));
        m_controller->SetTrackEnable(0, true);
    }
    // The identity as parent leaves the combined matrices in model space. The sphere is computed
    // from them, so this has to come first.
    UpdateFrameMatrices(CMatrix4{});
    ComputeBoundingSphere();
    m_textTextureWidth = m_allocator->GetTextTextureWidth();
    m_textTextureHeight = m_allocator->GetTextTextureHeight();
    LinkBones(m_root.get());
    // Comes last because it adds sets to the controller made above and starts a fade on it.
    if (!m_animationFile.empty())
        LoadAnimation(m_animationFile);
}

// Gives every bone of a skinned mesh the frame that moves it. The search begins at the root
// because a bone's frame can sit anywhere in the tree, not just below the mesh.
void CAnimatedMeshType::LinkBones(SFrame* root)
{
    bool stopped = false;
    auto link = [&](SFrame& frame) {
        SMeshContainer* container = frame.meshContainer.get();
        if (container == nullptr || !container->IsSkinned())
            return false;
        container->boneMatrices.clear();
        for (const SXSkinWeights& bone : container->bones) {
            SFrame* boneFrame = FindFrame(root, bone.bone);
            if (boneFrame == nullptr) {
                // One missing bone empties the list and ends the walk, so skinned meshes further
                // on are not linked either. DrawMeshContainer recognises such a mesh by the
                // differing counts and skips it.
                container->boneMatrices.clear();
                stopped = true;
                return true;
            }
            // The address is stored, not the matrix, so later calls of UpdateFrameMatrices reach
            // the skinning without linking again.
            container->boneMatrices.push_back(&boneFrame->combined);
        }
        return false;
    };
    WalkFrames(root, link);
    (void)stopped;
}

// Gathers the vertices of all meshes, each taken through its frame's combined matrix, and fits one
// sphere around them. It runs once per load, so the sphere describes the loaded pose and does not
// follow the animation.
void CAnimatedMeshType::ComputeBoundingSphere()
{
    std::vector<CVector3> points;
    auto collect = [&](SFrame& frame) {
        for (SMeshContainer* container = frame.meshContainer.get(); container != nullptr;
             container = container->next.get())
            if (container->mesh != nullptr)
                for (const SXVertex& vertex : container->mesh->GetVertices())
                    points.push_back(Vec3TransformCoord(vertex.position, frame.combined));
        return false;
    };
    WalkFrames(m_root.get(), collect);
    ::ComputeBoundingSphere(points.data(), static_cast<uint32_t>(points.size()), sizeof(CVector3), m_sphereCentre,
                            m_sphereRadius);
}

void CAnimatedMeshType::UpdateFrameMatrices(const CMatrix4& parent)
{
    UpdateFrame(m_root.get(), parent);
}

// The count raised here is lowered by the object's destructor through ObjectDestroyed. The
// controller is cloned in the object's constructor, so sets that the master gains later do not
// reach objects that already exist.
std::unique_ptr<CGraphicalObject> CAnimatedMeshType::CreateObject()
{
    ++m_objectCount;
    // A step of zero applies the master's current state to the frames without moving its time.
    if (m_controller != nullptr)
        m_controller->AdvanceTime(0.0);
    return std::make_unique<CAnimatedMesh>(*this, m_textureHandler);
}

// The clone has the same capacities as the master and drives the same frames, which is why an
// object has to pose right before it draws.
std::unique_ptr<CAnimationController> CAnimatedMeshType::CloneAnimationController() const
{
    if (m_controller == nullptr)
        return nullptr;
    return m_controller->Clone(m_controller->GetMaxNumOutputs(), m_controller->GetMaxNumAnimationSets(),
                               m_controller->GetMaxNumTracks(), m_controller->GetMaxNumEvents());
}

bool CAnimatedMeshType::RegisterAnimationSets(const CAnimationController& source)
{
    if (m_controller == nullptr)
        return false;
    ++m_registeredSources;
    if (!RegisterAnimationSetsOf(m_controller, source))
        return false;
    m_lastSource = &source;
    return true;
}

bool CAnimatedMeshType::LoadAnimation(const std::string& name)
{
    const CAnimationController* source = m_library.Find(name);
    if (source == nullptr)
        return false;
    if (RegisterAnimationSets(*source))
        PlayAnimation(static_cast<uint32_t>(m_registeredSources));
    // The result only tells whether the entry exists; it is true even when the type has no
    // controller to add the sets to.
    return true;
}

// Cross-fades from the current track to the other one. An index beyond the registered sets is
// ignored and the running animation goes on.
void CAnimatedMeshType::PlayAnimation(uint32_t index)
{
    if (m_controller == nullptr || index >= m_controller->GetNumAnimationSets())
        return;
    CAnimationController& controller = *m_controller;
    const auto oldTrack = static_cast<uint32_t>(m_currentTrack);
    const uint32_t newTrack = oldTrack == 0 ? 1 : 0;
    controller.SetTrackAnimationSet(newTrack, controller.GetAnimationSet(index));
    // Events left from an earlier fade must go first: a pending disable of the track that now
    // fades in would switch it off halfway.
    controller.UnkeyAllTrackEvents(oldTrack);
    controller.UnkeyAllTrackEvents(newTrack);
    // Events are keyed on the controller's own time, not on a track's position. At time 10 the old
    // track's speed and weight fall to 0 until 11, and it is disabled at 11, when it no longer
    // contributes.
    const double t = controller.GetTime();
    controller.KeyTrackEnable(oldTrack, false, t + CROSS_FADE_SECONDS);
    controller.KeyTrackSpeed(oldTrack, 0.0f, t, CROSS_FADE_SECONDS, TRANSITION_LINEAR);
    controller.KeyTrackWeight(oldTrack, 0.0f, t, CROSS_FADE_SECONDS, TRANSITION_LINEAR);
    controller.SetTrackEnable(newTrack, true);
    controller.KeyTrackSpeed(newTrack, 1.0f, t, CROSS_FADE_SECONDS, TRANSITION_LINEAR);
    controller.KeyTrackWeight(newTrack, 1.0f, t, CROSS_FADE_SECONDS, TRANSITION_LINEAR);
    m_currentTrack = static_cast<int32_t>(newTrack);
}

float CAnimatedMeshType::HitTest(const CMatrix4& matrix, const CVector3& v, bool flag) const
{
    // Stays -1 when no mesh is hit. The walk stops at the first mesh with a hit, so the result is
    // that mesh's nearest face, even if a mesh later in the walk lies closer.
    float result = -1.0f;
    auto test = [&](SFrame& frame) {
        SMeshContainer* container = frame.meshContainer.get();
        if (container == nullptr || container->mesh == nullptr)
            return false;
        // The ray is taken into the mesh's space instead of moving every vertex out of it. A frame
        // whose matrix has no inverse, such as one scaled to zero, is passed over.
        const std::optional<CMatrix4> inverse = MatrixInverse(frame.combined * matrix);
        if (!inverse)
            return false;
        const CMatrix4& i = *inverse;
        CVector3 origin;
        CVector3 direction;
        if (flag) {
            const CVector3 point = Vec3TransformCoord(v, i);
            // The point's own depth is dropped: the ray starts at z = -10 in mesh space and runs
            // along +z.
            origin = {point.x, point.y, -10.0f};
            direction = {0.0f, 0.0f, 1.0f};
        } else {
            // The last row of the inverse is where the origin lands in mesh space. The direction
            // uses only the upper 3x3 part, because a translation must not bend it.
            origin = {i.m[3][0], i.m[3][1], i.m[3][2]};
            direction = {v.x * i.m[0][0] + v.y * i.m[1][0] + v.z * i.m[2][0],
                         v.x * i.m[0][1] + v.y * i.m[1][1] + v.z * i.m[2][1],
                         v.x * i.m[0][2] + v.y * i.m[1][2] + v.z * i.m[2][2]};
        }
        if (const std::optional<float> hit = IntersectMesh(*container->mesh, origin, direction)) {
            result = *hit;
            return true;
        }
        return false;
    };
    WalkFrames(m_root.get(), test);
    return result;
}

// The world matrix is not used here: the object's transform is already in the combined matrices
// from the last pose.
void CAnimatedMeshType::DrawInstance(CGraphics&, CDevice& device, const CMatrix4&, float, int16_t, CBaseTexture*)
{
    // The technique is chosen again on each draw, starting from the effect's first valid one.
    if (m_effect != nullptr)
        if (const CEffectTechnique* technique = m_effect->FindNextValidTechnique(nullptr))
            m_effect->SetTechnique(technique);
    DrawFrames(device, m_root.get());
}

void CAnimatedMeshType::PrepareInstance(CGraphics&, bool)
{
    // The geometry passes draw the posed tree as it is.
    auto draw = [&](SFrame& frame) {
        // Only geometry is issued: no transform, material or texture is set, so the state of the
        // surrounding pass applies.
        for (SMeshContainer* container = frame.meshContainer.get(); container != nullptr;
             container = container->next.get())
            if (container->mesh != nullptr)
                for (const SAttributeRange& range : container->mesh->GetAttributeTable())
                    container->mesh->DrawSubset(range.attribute);
        return false;
    };
    WalkFrames(m_root.get(), draw);
}

void CAnimatedMeshType::DrawFrames(CDevice& device, SFrame* frame)
{
    if (frame == nullptr)
        return;
    for (SMeshContainer* container = frame->meshContainer.get(); container != nullptr;
         container = container->next.get())
        DrawMeshContainer(device, *container, *frame);
    DrawFrames(device, frame->sibling.get());
    DrawFrames(device, frame->firstChild.get());
}

// Takes one of three ways: skinning in the effect with a bone palette, skinning on the processor
// with fixed-function drawing, or a rigid mesh moved by its frame alone.
void CAnimatedMeshType::DrawMeshContainer(CDevice& device, SMeshContainer& container, const SFrame& frame)
{
    if (container.mesh == nullptr)
        return;
    CXMesh& mesh = *container.mesh;
    // View and projection are read from the device, so they must be set there before the type is
    // drawn.
    const CMatrix4 viewProjection = device.GetTransform(D3DTS_VIEW) * device.GetTransform(D3DTS_PROJECTION);
    // An attribute beyond the list takes the last entry: attribute 5 with 3 materials uses index
    // 2. The list must hold at least one entry; the same goes for the textures below.
    const auto materialOf = [&](uint32_t attribute) -> const SXMaterial& {
        return container.materials[std::min<size_t>(attribute, container.materials.size() - 1)];
    };
    const auto textureOf = [&](uint32_t attribute) {
        return container.textures[std::min<size_t>(attribute, container.textures.size() - 1)];
    };

    if (container.IsSkinned()) {
        // A skinned mesh whose bones were not all found is not drawn.
        if (container.boneMatrices.size() != container.bones.size())
            return;
        const size_t bones = container.bones.size();
        // The palette holds every bone of the mesh.
        if (m_boneMatrices.size() < bones)
            m_boneMatrices.resize(bones);
        // The offset brings a vertex into the bone's space and the combined matrix takes it from
        // there to the world. The product already includes the object's transform, so neither
        // skinning path adds a world matrix.
        for (size_t i = 0; i < bones; ++i)
            m_boneMatrices[i] = container.bones[i].offset * *container.boneMatrices[i];
        if (container.paletteSkinning && m_effect != nullptr) {
            const CEffectParameter* palette = m_effect->GetParameterBySemantic("Bones");
            // Uploads no more matrices than the effect's array has elements: 60 elements and 80
            // bones give 60. Without such a parameter the count is 0.
            const uint32_t count =
                palette != nullptr ? std::min<uint32_t>(palette->GetElementCount(), static_cast<uint32_t>(bones)) : 0;
            m_effect->SetMatrixArray(palette, m_boneMatrices.data(), count);
            m_effect->SetMatrix("ViewProjectionMatrix", viewProjection);
            for (const SAttributeRange& range : mesh.GetAttributeTable()) {
                const SXMaterial& material = materialOf(range.attribute);
                m_effect->SetVector("Diffuse", ToVector(material.material.diffuse));
                m_effect->SetVector("LightDirection", {0.0f, 0.0f, 1.0f, 1.0f});
                uint32_t passes = 0;
                m_effect->Begin(&passes, 0);
                for (uint32_t pass = 0; pass < passes; ++pass) {
                    m_effect->BeginPass(pass);
                    mesh.DrawSubset(range.attribute);
                    m_effect->EndPass();
                }
                m_effect->End();
            }
        } else {
            // The shared buffer starts at 256 matrices and does not shrink, so only the part
            // belonging to this mesh is copied.
            std::vector<CMatrix4> palette(m_boneMatrices.begin(), m_boneMatrices.begin() + static_cast<long>(bones));
            // Skinning starts from the kept source vertices on each draw. Starting from the mesh's
            // current ones would add each pose to the one before.
            mesh.UpdateVertices(SkinVertices(container.source, container.bones, palette));
            // The skinned vertices are already in world space; any other world matrix would move
            // them twice.
            device.SetTransform(D3DTS_WORLD, CMatrix4{});
            for (const SAttributeRange& range : mesh.GetAttributeTable()) {
                device.SetMaterial(materialOf(range.attribute).material);
                device.SetTexture(0, textureOf(range.attribute));
                mesh.DrawSubset(range.attribute);
            }
        }
        // Leaves vertex blending off for whatever is drawn next.
        device.SetRenderState(D3DRS_VERTEXBLEND, 0);
        return;
    }

    device.SetTransform(D3DTS_WORLD, frame.combined);
    for (uint32_t i = 0; i < container.materials.size(); ++i) {
        const SXMaterial& material = container.materials[i];
        // Matches names ending in "text.tga", in lower case only: "signtext.tga" counts,
        // "Text.tga" does not. The length test keeps size - 8 from wrapping on shorter names,
        // which would make compare throw.
        const bool text = !material.textureFile.empty() &&
                          material.textureFile.size() >= 8 &&
                          material.textureFile.compare(material.textureFile.size() - 8, 8, "text.tga") == 0;
        const bool useTextTexture = text && m_textTexture != nullptr;
        device.SetMaterial(material.material);
        // Text surfaces take the fixed-function path even when the type has an effect, so that the
        // replacement texture can be bound directly.
        if (m_effect == nullptr || text) {
            device.SetTexture(0, useTextTexture ? m_textTexture : container.textures[0]);
            mesh.DrawSubset(i);
            continue;
        }
        if (m_effect->GetParameterByName("LightDirection") != nullptr)
            m_effect->SetVector("LightDirection", {0.0f, 0.0f, 1.0f, 1.0f});
        m_effect->SetMatrix("WorldViewProjectionMatrix", frame.combined * viewProjection);
        m_effect->SetMatrix("WorldMatrix", frame.combined);
        m_effect->SetVector("Diffuse", ToVector(material.material.diffuse));
        uint32_t passes = 0;
        m_effect->Begin(&passes, 0);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            m_effect->BeginPass(pass);
            mesh.DrawSubset(i);
            m_effect->EndPass();
        }
        m_effect->End();
    }
    device.SetRenderState(D3DRS_VERTEXBLEND, 0);
}

// The object ----------------------------------------------------------------------------

CAnimatedMesh::CAnimatedMesh(CAnimatedMeshType& type, CTextureHandler* textures)
    : m_meshType(type), m_textureHandler(textures), m_controller(type.CloneAnimationController())
{
    SetType(&type);
    // A model without animation has no controller to clone: the object then
    // only poses the tree with its transform.
    if (m_controller != nullptr)
        m_controller->AdvanceTime(0.0);
}

CAnimatedMesh::~CAnimatedMesh()
{
    // The object's own hold on the texture ends before the slot goes back to the handler. The type
    // is used last and must therefore outlive its objects.
    m_texture.reset();
    if (m_textureHandler != nullptr && m_textureSlot != -1)
        m_textureHandler->Release(m_textureSlot);
    m_meshType.ObjectDestroyed();
}

void CAnimatedMesh::SetValue(float value)
{
    // A negative time means not started. The first value then gives a step of 0 instead of a jump:
    // 12.5 followed by 12.75 yields steps of 0 and 0.25.
    if (m_time < 0.0f)
        m_time = value;
    AddToValue(value - m_time);
    // Storing the value itself keeps rounding errors of the added steps from building up.
    m_time = value;
}

void CAnimatedMesh::AddToValue(float amount)
{
    if (m_time < 0.0f)
        m_time = amount;
    // Checked before the new amount is applied, so it sees the track position reached at the last
    // pose.
    if (m_loop)
        LoopCurrentAnimation();
    m_delta = amount;
    m_time += amount;
}

void CAnimatedMesh::SetFrame(int16_t frame)
{
    // Going through uint16_t keeps a stored frame within 0 to 65535; only the initial -1 means
    // that no frame is pinned.
    m_frameIndex = static_cast<uint16_t>(frame);
}

// The order matters: the controller writes the local matrices first, and only then can they be
// combined with the world transform.
void CAnimatedMesh::Pose()
{
    if (m_controller != nullptr) {
        // The pin is set again at each pose, so the track does not drift away from it. With a
        // period of 4 seconds, frame 1 gives 0.999 and frame 3 gives 2.999, just before the
        // quarter ends.
        if (m_frameIndex >= 0)
            if (std::shared_ptr<CAnimationSet> set = m_controller->GetAnimationSet(static_cast<uint32_t>(m_track)))
                m_controller->SetTrackPosition(static_cast<uint32_t>(m_track),
                                               set->GetPeriod() * 0.25 * m_frameIndex - 0.001);
        m_controller->AdvanceTime(m_delta);
    }
    if (m_texture != nullptr)
        m_meshType.SetTextTexture(m_texture);
    m_meshType.UpdateFrameMatrices(GetWorldTransform());
    // The step is used up here. A Draw after a PrepareDraw poses again but advances by 0, so the
    // animation does not run at double speed.
    m_delta = 0.0f;
}

void CAnimatedMesh::Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                         CBaseTexture* textureOverride)
{
    Update();
    Pose();
    m_meshType.DrawInstance(graphics, device, world, value, frame, textureOverride);
}

void CAnimatedMesh::PrepareDraw(CGraphics& graphics, bool flag)
{
    Pose();
    m_meshType.PrepareInstance(graphics, flag);
}

float CAnimatedMesh::HitTest(float, float, const CMatrix4& matrix, const CVector3& ray, CVector3*, bool orthographic)
{
    // The shared tree may still carry another object's placement, so the combined matrices are
    // rebuilt with this object's transform before the test.
    m_meshType.UpdateFrameMatrices(GetWorldTransform());
    return m_meshType.HitTest(matrix, ray, orthographic);
}

bool CAnimatedMesh::SetTextureName(const std::string& name)
{
    if (m_textureHandler == nullptr)
        return false;
    // The slot of the name replaces the one held before.
    const int32_t slot = m_textureHandler->GetTexture(name, true);
    // The old slot is released only after the new one was taken, so setting the same name again
    // does not let its last reference go in between.
    if (m_textureSlot != -1)
        m_textureHandler->Release(m_textureSlot);
    m_textureSlot = slot;
    m_texture = m_textureHandler->FindTexture(name);
    return true;
}

// Restarts the current set on the other track shortly before it ends, so that the end blends into
// the beginning.
void CAnimatedMesh::LoopCurrentAnimation()
{
    if (m_controller == nullptr)
        return;
    CAnimationController& controller = *m_controller;
    const auto track = static_cast<uint32_t>(m_track);
    STrackDesc desc;
    controller.GetTrackDesc(track, desc);
    const std::shared_ptr<CAnimationSet> set = controller.GetTrackAnimationSet(track);
    // With a period of 2 seconds the restart begins once the position is past 1.8. A track without
    // a set is left alone.
    if (set == nullptr || !(set->GetPeriod() - LOOP_OVERLAP < desc.position))
        return;
    const uint32_t other = 1 - track;
    controller.SetTrackAnimationSet(other, set);
    controller.UnkeyAllTrackEvents(track);
    controller.UnkeyAllTrackEvents(other);
    const double t = controller.GetTime();
    controller.KeyTrackEnable(track, false, t + LOOP_OVERLAP);
    controller.KeyTrackSpeed(track, 0.0f, t, LOOP_OVERLAP, TRANSITION_LINEAR);
    controller.KeyTrackWeight(track, 0.0f, t, LOOP_OVERLAP, TRANSITION_LINEAR);
    controller.SetTrackEnable(other, true);
    controller.KeyTrackSpeed(other, 1.0f, t, LOOP_OVERLAP, TRANSITION_LINEAR);
    controller.KeyTrackWeight(other, 1.0f, t, LOOP_OVERLAP, TRANSITION_LINEAR);
    // The other track may still stand near the end from an earlier round; without the reset it
    // would not start from the beginning.
    controller.SetTrackPosition(other, 0.0);
    // From here on the loop check watches the restarted track, whose position is near 0, and so
    // does not fire again at once.
    m_track = static_cast<int32_t>(other);
}

void CAnimatedMesh::PlayAnimation(int32_t index)
{
    if (m_controller == nullptr || index < 0)
        return;
    CAnimationController& controller = *m_controller;
    const std::shared_ptr<CAnimationSet> set = controller.GetAnimationSet(static_cast<uint32_t>(index));
    if (set == nullptr)
        return;
    // The current track number is not changed. With current track 1 and index 3, the set plays on
    // track 0 while the loop check goes on watching track 1.
    const uint32_t track = index != 0 ? 0u : static_cast<uint32_t>(m_track);
    controller.SetTrackAnimationSet(track, set);
    controller.SetTrackEnable(track, true);
    controller.SetTrackWeight(track, 1.0f);
    controller.SetTrackSpeed(track, 1.0f);
    // A disable still pending from an earlier fade would cut the new playback short, so the
    // track's events are cleared before its own are keyed.
    controller.UnkeyAllTrackEvents(track);
    controller.SetTrackPosition(track, 0.0);
    const double t = controller.GetTime();
    const double period = set->GetPeriod();
    // Weight and speed start at 1 and fall evenly to 0 over one period, after which the track is
    // off. At time 10 with a period of 3 that is at 13.
    controller.KeyTrackEnable(track, false, t + period);
    controller.KeyTrackSpeed(track, 0.0f, t, period, TRANSITION_LINEAR);
    controller.KeyTrackWeight(track, 0.0f, t, period, TRANSITION_LINEAR);
}

bool CAnimatedMesh::AddAnimation(const std::string& name)
{
    const CAnimationController* source = m_meshType.GetLibrary().Find(name);
    if (source == nullptr)
        return false;
    if (MergeAnimationSets(*source))
        CrossFadeToSet(static_cast<uint32_t>(m_addedCount));
    // True means that the entry exists, even if the object has no controller and nothing was
    // added.
    return true;
}

// Changes only this object's controller, not the master or other objects. The controller may be
// replaced by a larger clone, so a pointer obtained earlier from GetController can end here.
bool CAnimatedMesh::MergeAnimationSets(const CAnimationController& source)
{
    if (m_controller == nullptr)
        return false;
    ++m_addedCount;
    if (!RegisterAnimationSetsOf(m_controller, source))
        return false;
    m_addedSource = &source;
    return true;
}

// Needs a controller and does not test for one; AddAnimation calls it only after a merge that has
// checked it. An index out of range leaves the tracks untouched.
void CAnimatedMesh::CrossFadeToSet(uint32_t index)
{
    CAnimationController& controller = *m_controller;
    if (index >= controller.GetNumAnimationSets())
        return;
    const auto track = static_cast<uint32_t>(m_track);
    const uint32_t other = 1 - track;
    controller.SetTrackAnimationSet(other, controller.GetAnimationSet(index));
    // Both tracks are cleared before the five events of this fade are keyed, so unfinished fades
    // neither interfere nor pile up in the controller's limited event store.
    controller.UnkeyAllTrackEvents(track);
    controller.UnkeyAllTrackEvents(other);
    const double t = controller.GetTime();
    controller.KeyTrackEnable(track, false, t + CROSS_FADE_SECONDS);
    controller.KeyTrackSpeed(track, 0.0f, t, CROSS_FADE_SECONDS, TRANSITION_LINEAR);
    controller.KeyTrackWeight(track, 0.0f, t, CROSS_FADE_SECONDS, TRANSITION_LINEAR);
    controller.SetTrackEnable(other, true);
    controller.KeyTrackSpeed(other, 1.0f, t, CROSS_FADE_SECONDS, TRANSITION_LINEAR);
    controller.KeyTrackWeight(other, 1.0f, t, CROSS_FADE_SECONDS, TRANSITION_LINEAR);
    m_track = static_cast<int32_t>(other);
}

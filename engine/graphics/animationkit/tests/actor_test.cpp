// The kit's actors and motions: reading the sample soldier and its motions,
// instances posing the nodes by their motions, blending one motion into the
// next, retargeting, the world box, registration and the kit's log.

#include "engine/graphics/animationkit/actor.h"
#include "engine/graphics/animationkit/actormanager.h"

#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

// KitLogTest reads a sample after it has changed the current directory, so TARN_DATA_DIR has to be
// an absolute path.
std::string SamplePath(const std::string& name)
{
    return std::string(TARN_DATA_DIR) + "/gfx/anims/" + name;
}

// The translation stands in the fourth row, as vectors multiply from the left. Only that row is
// compared, so a wrong turn or size shows up only through the place of a node further down the
// chain.
void ExpectTranslation(const CMatrix4& matrix, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(matrix.m[3][0], x, 1e-4f) << what;
    EXPECT_NEAR(matrix.m[3][1], y, 1e-4f) << what;
    EXPECT_NEAR(matrix.m[3][2], z, 1e-4f) << what;
}

TEST(LoadActor, TheSoldiersNodesMeshAndMaterials)
{
    // No kit has been started in this test; the actor is loaded and its strings are read outside
    // the kit's run.
    const std::shared_ptr<CActor> actor = LoadActor(SamplePath("soldier.x"));
    ASSERT_NE(actor, nullptr);
    const int32_t hips = actor->FindNode("Hips");
    const int32_t body = actor->FindNode("Body");
    const int32_t head = actor->FindNode("Head");
    // FindNode gives a signed index. These checks must come before the casts to uint32_t below,
    // which would turn a negative result into a huge index.
    ASSERT_GE(hips, 0);
    ASSERT_GT(body, hips) << "parents come first";
    ASSERT_GT(head, body);
    EXPECT_EQ(actor->GetNode(static_cast<uint32_t>(body)).parent, hips);
    EXPECT_EQ(actor->GetNode(static_cast<uint32_t>(head)).parent, body);
    // The head's 2 adds up along the chain: the body stands 1 above the hips at the origin, the
    // head 1 above the body. The inverse bind undoes the whole chain down to its node, hence -1
    // for the body.
    ExpectTranslation(actor->GetBindWorld(static_cast<uint32_t>(head)), 0, 2, 0, "head's bind");
    // The skin's offsets are the inverse bind matrices.
    ExpectTranslation(actor->GetNode(static_cast<uint32_t>(body)).inverseBind, 0, -1, 0, "body's inverse bind");

    // The search doesn't depend on which node carries the mesh. If several did, the last one would
    // be taken.
    const SActorMesh* mesh = nullptr;
    for (uint32_t node = 0; node < actor->GetNumNodes(); ++node)
        if (actor->GetMesh(node, 0) != nullptr)
            mesh = actor->GetMesh(node, 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(actor->GetMesh(0, 1), nullptr) << "one detail level";
    // Three boxes of 12 triangles each.
    EXPECT_EQ(mesh->GetNumIndices(), 108u);
    // A missing layer would make the indexing further down, such as skinVertices[v], read past an
    // empty array.
    for (const EActorMeshLayer layer : {ACTOR_LAYER_POSITIONS, ACTOR_LAYER_NORMALS, ACTOR_LAYER_TANGENTS,
                                        ACTOR_LAYER_UVS, ACTOR_LAYER_SKIN_VERTICES})
        EXPECT_TRUE(mesh->HasLayer(layer)) << layer;

    // Legs and torso wear the uniform, the head the face.
    ASSERT_EQ(mesh->subMeshes.size(), 2u);
    // The parts are told apart by position: the first must be the uniform, the second the face.
    const SActorSubMesh& uniform = mesh->subMeshes[0];
    const SActorSubMesh& face = mesh->subMeshes[1];
    // A part lists only the nodes its own vertices follow, as node indices of the actor. The order
    // counts in this comparison: hips before body.
    EXPECT_EQ(uniform.bones, (std::vector<uint32_t>{static_cast<uint32_t>(hips), static_cast<uint32_t>(body)}));
    EXPECT_EQ(face.bones, (std::vector<uint32_t>{static_cast<uint32_t>(head)}));
    // Two of the three boxes wear the uniform: 2 * 12 triangles * 3 corners = 72, which leaves 36
    // indices for the face.
    EXPECT_EQ(uniform.indexCount, 72u);
    // The parts lie end to end: the face's vertices begin where the uniform's stop and run to the
    // end of the mesh, with no gap and no shared vertex.
    EXPECT_EQ(face.startVertex, uniform.vertexCount);
    EXPECT_EQ(face.startVertex + face.vertexCount, mesh->GetNumVertices());
    EXPECT_EQ(face.startIndex, uniform.indexCount);
    for (const SActorSubMesh& part : mesh->subMeshes)
        for (uint32_t i = part.startIndex; i < part.startIndex + part.indexCount; ++i) {
            // Indices count from the start of the mesh, not of the part. Adding startVertex to
            // them when drawing would shift the face's triangles out of its range.
            EXPECT_GE(mesh->indices[i], part.startVertex);
            EXPECT_LT(mesh->indices[i], part.startVertex + part.vertexCount);
        }
    // Every head vertex follows the head alone.
    for (uint32_t v = face.startVertex; v < face.startVertex + face.vertexCount; ++v) {
        // The weights are reached in two steps: skinVertices maps a mesh vertex to an entry of
        // skinning, and that entry lists the influences. Indexing skinning with v directly would
        // read another vertex's weights.
        const std::vector<SActorInfluence>& influences = mesh->skinning[mesh->skinVertices[v]];
        // This has to stop the test, since influences[0] is read next.
        ASSERT_EQ(influences.size(), 1u);
        EXPECT_EQ(influences[0].node, head);
        // The head's origin is at y = 2 in the bind pose and its box stands on it, so no vertex
        // may lie lower.
        EXPECT_GE(mesh->positions[v].y, 2.0f);
    }
    // The first argument is the detail level, the second the material's index in it. The two null
    // results at the end of the test cover an index and a level that don't exist.
    const SActorMaterial* material = actor->GetMaterial(0, uniform.materialIndex);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name, "Uniform");
    ASSERT_EQ(material->layers.size(), 1u);
    EXPECT_EQ(material->layers[0].type, MATERIAL_LAYER_DIFFUSE);
    // A layer holds only an id for its texture name; the text comes from the kit's string table.
    EXPECT_EQ(GetKitString(material->layers[0].nameId), "soldier_uniform");
    EXPECT_EQ(actor->GetMaterial(0, 99), nullptr);
    EXPECT_EQ(actor->GetMaterial(1, 0), nullptr);
}

TEST(LoadActor, FilesThatAreNoActorOrMotionGiveNull)
{
    EXPECT_EQ(LoadActor(SamplePath("missing.x")), nullptr);
    EXPECT_EQ(LoadMotion(SamplePath("missing.x")), nullptr);
    // The same file loads as an actor in the test above, so being readable is not enough for a
    // motion.
    EXPECT_EQ(LoadMotion(SamplePath("soldier.x")), nullptr) << "no animation set";
    const std::shared_ptr<CMotion> idle = LoadMotion(SamplePath("soldier_idle.x"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetName(), "idle");
    // The looping check in MotionsPoseTheNodesUnderTheInstancesTransform counts on this length of
    // two seconds.
    EXPECT_NEAR(idle->GetDuration(), 2.0, 1e-6);
}

// A kit running for the test, with the sample soldier registered.
class ActorInstanceTest : public ::testing::Test
{
protected:
    // The order matters: GetActorManager gives null until the kit is started, and CreateInstance
    // gives null for an actor that isn't registered. A failed ASSERT here keeps the test's body
    // from running, so the tests use m_actor unchecked.
    void SetUp() override
    {
        StartAnimationKit();
        m_actor = LoadActor(SamplePath("soldier.x"));
        ASSERT_NE(m_actor, nullptr);
        GetActorManager()->RegisterActor(m_actor);
        m_body = static_cast<uint32_t>(m_actor->FindNode("Body"));
        m_head = static_cast<uint32_t>(m_actor->FindNode("Head"));
    }
    void TearDown() override { StopAnimationKit(); }

    std::shared_ptr<CActor> m_actor;
    uint32_t m_body = 0;
    uint32_t m_head = 0;
};

TEST_F(ActorInstanceTest, MotionsPoseTheNodesUnderTheInstancesTransform)
{
    std::shared_ptr<CActorInstance> instance = GetActorManager()->CreateInstance(m_actor);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->GetNumNodes(), m_actor->GetNumNodes());
    instance->PlayMotion(LoadMotion(SamplePath("soldier_idle.x")));
    instance->SetPosition(10.0f, 0.0f, 0.0f);
    instance->SetScale(2.0f, 2.0f, 2.0f);
    // A step of zero seconds leaves the motion at its start but still works out the matrices and
    // the box.
    instance->UpdateTransformations(0.0f, true);
    // Standing straight: the head's origin two units up, twice as far when
    // scaled.
    ExpectTranslation(instance->GetNodeWorldMatrix(m_head), 10, 4, 0, "straight");
    // The figure is 2.5 units tall with its feet at y = 0, so the scale of 2 puts its top at 5.
    EXPECT_NEAR(instance->GetBoxMax().y, 5.0f, 1e-4f);
    EXPECT_NEAR(instance->GetBoxMin().y, 0.0f, 1e-4f);

    // Half a second in, the body leans 30 degrees towards -x.
    instance->UpdateTransformations(0.5f, true);
    // The body is the pivot, at (10, 2) after scaling, and the head is 2 away from it. Leaning by
    // 30 degrees takes the head to x = 10 - 2 * 0.5 = 9 and y = 2 + 2 * 0.866 = 3.73.
    const float angle = std::numbers::pi_v<float> / 6.0f;
    ExpectTranslation(instance->GetNodeWorldMatrix(m_head), 10.0f - 2.0f * std::sin(angle),
                      2.0f + 2.0f * std::cos(angle), 0, "swayed");
    // The head's origin is at x = 9 now, so the limit of 8.2 asks the box to reach at least 0.8
    // beyond it, which a box round the node origins alone would not do.
    EXPECT_LT(instance->GetBoxMin().x, 10.0f - 0.8f - 1.0f) << "the box follows the skinned figure";
    // Without the matrices flag the motion moves on but the nodes stay.
    instance->UpdateTransformations(0.5f, false);
    ExpectTranslation(instance->GetNodeWorldMatrix(m_head), 10.0f - 2.0f * std::sin(angle),
                      2.0f + 2.0f * std::cos(angle), 0, "held");
    // Two steps of 0.5 add up to 1.0, although the second one left the matrices alone.
    EXPECT_NEAR(instance->GetMotionInstances().back()->GetTime(), 1.0, 1e-6);
    // The motion loops: 2.5 seconds pose as 0.5.
    instance->UpdateTransformations(1.5f, true);
    ExpectTranslation(instance->GetNodeWorldMatrix(m_head), 10.0f - 2.0f * std::sin(angle),
                      2.0f + 2.0f * std::cos(angle), 0, "looped");
}

// An instance updated again and again keeps the box a new instance fits
// round the same place and pose, also when only the place, the turn, the
// size or the pose changed, and when a change is undone.
TEST_F(ActorInstanceTest, TheBoxIsTheOneAFreshInstanceFitsAfterEveryChange)
{
    // Both instances play this one motion object, yet each keeps its own time in its motion
    // instance.
    const std::shared_ptr<CMotion> idle = LoadMotion(SamplePath("soldier_idle.x"));
    std::shared_ptr<CActorInstance> kept = GetActorManager()->CreateInstance(m_actor);
    kept->PlayMotion(idle);
    // Place, turn and scale are absolute values for the step, while time is the number of seconds
    // to move on by. The rotation is a quaternion in the order x, y, z, w.
    struct SStep
    {
        const char* what;
        std::array<float, 3> position;
        std::array<float, 4> rotation;
        float scale;
        float time;
    };
    // Sine and cosine of 45 degrees, half the angle, as a quaternion for a quarter turn needs
    // them.
    const float half = std::sqrt(0.5f);
    // Each row differs from the one before in what its name says. "back in place" undoes move,
    // turn and scale but not the pose, which stays at 0.5 seconds. The last offset, 1e-5, is small
    // but still changes a float near 10, so a comparison with a coarse tolerance would keep the
    // old box and fail.
    const SStep steps[] = {
        {"first", {10, 0, 0}, {0, 0, 0, 1}, 1, 0},
        {"again unchanged", {10, 0, 0}, {0, 0, 0, 1}, 1, 0},
        {"moved", {10, 3, -4}, {0, 0, 0, 1}, 1, 0},
        {"turned", {10, 3, -4}, {0, half, 0, half}, 1, 0},
        {"scaled", {10, 3, -4}, {0, half, 0, half}, 2, 0},
        {"posed on", {10, 3, -4}, {0, half, 0, half}, 2, 0.5f},
        {"back in place", {10, 0, 0}, {0, 0, 0, 1}, 1, 0},
        {"moved by a hair", {10.0f + 1e-5f, 0, 0}, {0, 0, 0, 1}, 1, 0},
    };
    // The kept instance gets its time in steps, a fresh one needs the sum in a single update. The
    // steps are 0 and 0.5, which binary floats hold exactly, so both reach the same time to the
    // last bit.
    double played = 0.0;
    for (const SStep& step : steps) {
        kept->SetPosition(step.position[0], step.position[1], step.position[2]);
        kept->SetRotation(step.rotation[0], step.rotation[1], step.rotation[2], step.rotation[3]);
        kept->SetScale(step.scale, step.scale, step.scale);
        kept->UpdateTransformations(step.time, true);
        played += step.time;
        std::shared_ptr<CActorInstance> fresh = GetActorManager()->CreateInstance(m_actor);
        fresh->PlayMotion(idle);
        fresh->SetPosition(step.position[0], step.position[1], step.position[2]);
        fresh->SetRotation(step.rotation[0], step.rotation[1], step.rotation[2], step.rotation[3]);
        fresh->SetScale(step.scale, step.scale, step.scale);
        fresh->UpdateTransformations(static_cast<float>(played), true);
        // Compared exactly, not within a tolerance: a box carried over from an earlier step must
        // equal a newly fitted one bit for bit.
        EXPECT_EQ(kept->GetBoxMin(), fresh->GetBoxMin()) << step.what;
        EXPECT_EQ(kept->GetBoxMax(), fresh->GetBoxMax()) << step.what;
        // The manager holds on to its instances, so without this one would be left over from each
        // step. The local pointer keeps the object alive through the call.
        GetActorManager()->DestroyInstance(*fresh);
    }
    // Without an actor the box is the point of the position.
    std::shared_ptr<CActorInstance> bare = GetActorManager()->CreateInstance();
    bare->SetPosition(1.0f, 2.0f, 3.0f);
    bare->UpdateTransformations(0.0f, true);
    // The second move shows that the box follows the position even when there is no pose that
    // could change.
    bare->SetPosition(4.0f, 5.0f, 6.0f);
    bare->UpdateTransformations(0.0f, true);
    EXPECT_EQ(bare->GetBoxMin(), (CVector3{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(bare->GetBoxMax(), (CVector3{4.0f, 5.0f, 6.0f}));
}

TEST_F(ActorInstanceTest, ANewMotionBlendsInAndThenReplacesTheOld)
{
    std::shared_ptr<CActorInstance> instance = GetActorManager()->CreateInstance(m_actor);
    // Motions that place the body one or two above the hips.
    auto keyed = [&](const std::string& name, float height) {
        // One key at time 0 holds for the whole period, so the pose doesn't depend on the time
        // played. Only "Body" has a track; the hips and the head are not keyed.
        SXAnimationSetData set;
        set.name = name;
        set.period = 1.0;
        SXAnimationData track;
        track.frame = "Body";
        track.positions = {{0.0, {0.0f, height, 0.0f}}};
        set.animations.push_back(track);
        return std::make_shared<CMotion>(set);
    };
    // The returned pointer doesn't own the motion instance. Once a later motion has fully blended
    // in, this one leaves the instance's list, so first must not be used after that.
    CMotionInstance* first = instance->PlayMotion(keyed("low", 1.0f));
    EXPECT_FLOAT_EQ(first->GetWeight(), 1.0f) << "nothing to blend from";
    instance->UpdateTransformations(0.1f, true);
    CMotionInstance* second = instance->PlayMotion(keyed("high", 2.0f));
    EXPECT_FLOAT_EQ(second->GetWeight(), 0.0f);
    // Half the blend time gives the new motion a weight of 0.5: 1 * 0.5 + 2 * 0.5 = 1.5.
    instance->UpdateTransformations(CActorInstance::BLEND_IN_SECONDS / 2.0f, true);
    ExpectTranslation(instance->GetNodeWorldMatrix(m_body), 0, 1.5f, 0, "half way");
    ASSERT_EQ(instance->GetMotionInstances().size(), 2u);
    // One and a half times the blend time has passed by now. The weight stops at 1; if it grew on
    // to 1.5, the body would end up at 2.5.
    instance->UpdateTransformations(CActorInstance::BLEND_IN_SECONDS, true);
    ExpectTranslation(instance->GetNodeWorldMatrix(m_body), 0, 2.0f, 0, "fully in");
    ASSERT_EQ(instance->GetMotionInstances().size(), 1u) << "the motion underneath stops";
    EXPECT_EQ(instance->GetMotionInstances()[0].get(), second);
    EXPECT_EQ(instance->PlayMotion(nullptr), nullptr);

    // Retargeting keeps the bind translation of nodes below the root and
    // the motion's rotation.
    SXAnimationSetData set;
    set.name = "turn";
    set.period = 1.0;
    SXAnimationData body;
    body.frame = "Body";
    // Far from the bind height of 1, so that a translation taken from the motion would be plain to
    // see.
    body.positions = {{0.0, {0.0f, 5.0f, 0.0f}}};
    body.rotations = {{0.0, {0.0f, 0.0f, std::sin(std::numbers::pi_v<float> / 4.0f),
                             std::cos(std::numbers::pi_v<float> / 4.0f)}}};
    // The hips take over the body's height of 5 but get the identity as rotation, so the turn of
    // 90 degrees about z comes from the body alone.
    SXAnimationData hips = body;
    hips.frame = "Hips";
    hips.rotations = {{0.0, {0.0f, 0.0f, 0.0f, 1.0f}}};
    set.animations = {body, hips};
    std::shared_ptr<CActorInstance> retargeted = GetActorManager()->CreateInstance(m_actor);
    // The option is set before the first update, so the first pose already follows it. The
    // instance is new and has nothing to blend from, so the motion counts in full.
    retargeted->PlayMotion(std::make_shared<CMotion>(set))->SetOptions(CMotionInstance::OPTION_RETARGET);
    retargeted->UpdateTransformations(0.0f, true);
    // The root moves up by 5 as keyed, the body sits 1 above it.
    ExpectTranslation(retargeted->GetNodeWorldMatrix(m_body), 0, 6.0f, 0, "retargeted body");
    ExpectTranslation(retargeted->GetNodeWorldMatrix(m_head), -1.0f, 6.0f, 0, "turned head");
}

TEST_F(ActorInstanceTest, OnlyRegisteredActorsHaveInstancesAndTheyKeepTheirActor)
{
    auto stranger = std::make_shared<CActor>();
    // A parent of -1 makes the node a root.
    stranger->AddNode("root", -1, CMatrix4{});
    EXPECT_EQ(GetActorManager()->CreateInstance(stranger), nullptr);
    // Registering the same actor twice must leave it usable, as the instance made next shows.
    GetActorManager()->RegisterActor(stranger);
    GetActorManager()->RegisterActor(stranger);
    std::shared_ptr<CActorInstance> instance = GetActorManager()->CreateInstance(stranger);
    ASSERT_NE(instance, nullptr);
    // The actor's owner lets go; the instance still poses it.
    const CActor* actor = stranger.get();
    stranger.reset();
    EXPECT_EQ(instance->GetActor(), actor);
    instance->SetPosition(1.0f, 2.0f, 3.0f);
    instance->UpdateTransformations(0.0f, true);
    // Without a mesh the box holds the nodes.
    EXPECT_EQ(instance->GetBoxMin(), (CVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(instance->GetBoxMax(), (CVector3{1.0f, 2.0f, 3.0f}));
    // Nodes outside the actor read as the identity.
    EXPECT_EQ(instance->GetNodeWorldMatrix(7), CMatrix4{});
    EXPECT_EQ(instance->GetInverseBindMatrix(7), CMatrix4{});
}

// The kit writes its log to a path relative to the current directory. The fixture therefore moves
// into a temporary folder, so that each test finds its own log there.
class KitLogTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since m_root is used as the new current directory.
        CTempFolderTest::SetUp();
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_root);
    }
    void TearDown() override
    {
        // The kit is stopped here too, for a test that a failed ASSERT ended before its own stop.
        // The current directory belongs to the whole process, so it is put back before the base
        // class finishes with the folder.
        StopAnimationKit();
        std::filesystem::current_path(m_old);
        CTempFolderTest::TearDown();
    }
    std::filesystem::path m_old;
};

TEST_F(KitLogTest, TheKitWritesItsMessagesToItsLog)
{
    StartAnimationKit();
    EXPECT_EQ(LoadActor("gfx\\anims\\nowhere.x"), nullptr);
    // The log is read only after the stop, as the closing message is looked for as well.
    StopAnimationKit();
    ASSERT_TRUE(Exists("logs/EMFXLog.log"));
    const std::string log = ReadBytes("logs/EMFXLog.log");
    EXPECT_NE(log.find("Cannot read the actor gfx\\anims\\nowhere.x"), std::string::npos) << log;
    EXPECT_NE(log.find("The animation kit stopped."), std::string::npos) << log;
    // Outside the kit's run nothing is written.
    WriteKitLog("late");
    EXPECT_EQ(ReadBytes("logs/EMFXLog.log"), log);
}

TEST_F(KitLogTest, SkinWeightsOfAMissingNodeAreDroppedAndLogged)
{
    // Read as binary, so that the bytes written back differ from the sample only in the name.
    std::ifstream in(SamplePath("soldier.x"), std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // The quotes and the semicolon pick out the name given as a string value, as skin weights
    // refer to their node, and not the node's own name, which has no quotes in the text format.
    const size_t bone = text.find("\"Head\";");
    ASSERT_NE(bone, std::string::npos);
    // The seven characters are the four letters, two quotes and the semicolon. The node keeps its
    // name "Head", so the weights now point at a node that doesn't exist.
    text.replace(bone, 7, "\"Nobody\";");
    WriteBytes("renamed.x", text);
    // The kit has to run while the actor is loaded, or the message would not reach the log. The
    // actor itself is used after the stop.
    StartAnimationKit();
    const std::shared_ptr<CActor> actor = LoadActor(At("renamed.x"));
    StopAnimationKit();
    ASSERT_NE(actor, nullptr);
    const SActorMesh* mesh = nullptr;
    for (uint32_t node = 0; node < actor->GetNumNodes(); ++node)
        if (actor->GetMesh(node, 0) != nullptr)
            mesh = actor->GetMesh(node, 0);
    ASSERT_NE(mesh, nullptr);
    // The parts are split by material, so losing the bones leaves their number as it was.
    ASSERT_EQ(mesh->subMeshes.size(), 2u);
    // The head's vertices follow no bone now.
    EXPECT_TRUE(mesh->subMeshes[1].bones.empty());
    EXPECT_NE(ReadBytes("logs/EMFXLog.log").find("no node \"Nobody\""), std::string::npos);
}

TEST(MatrixParts, DecomposeAndComposeAgree)
{
    // With row vectors the leftmost factor acts first: scale, then turn, then move. Three
    // different scales make swapped axes show up.
    const CMatrix4 matrix = MatrixScaling(2.0f, 3.0f, 4.0f) * MatrixRotationYawPitchRoll(0.3f, -1.2f, 2.5f) *
                            MatrixTranslation(5.0f, 6.0f, 7.0f);
    CVector3 scale;
    std::array<float, 4> rotation{};
    CVector3 translation;
    DecomposeMatrix(matrix, scale, rotation, translation);
    // The rebuilt matrix is compared and not the rotation, because a quaternion and its negative
    // stand for the same turn.
    const CMatrix4 again = ComposeMatrix(scale, rotation, translation);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(again.m[row][column], matrix.m[row][column], 1e-4f) << row << column;
    // The affine product is the full product for affine matrices.
    const CMatrix4 other = MatrixRotationZ(0.7f) * MatrixTranslation(-1.0f, 0.5f, 2.0f);
    // An affine matrix has 0, 0, 0, 1 as its last column, and so has the product of two. The loops
    // include that column, so it must be filled in as well.
    const CMatrix4 product = MultiplyAffine(matrix, other);
    const CMatrix4 full = matrix * other;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(product.m[row][column], full.m[row][column], 1e-4f) << row << column;
}

} // namespace

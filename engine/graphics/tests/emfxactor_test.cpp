// Animated actor types and their objects: the sample soldier read from its
// definition file, the type's keys and defaults, the submeshes built from the
// kit's meshes (influences, bone lists, textures by layer, palettes that do
// not fit), unloading and loading again, the objects' motions, transform,
// colours, palettes, deferred drawing, ray and box tests, and the soldier on
// screen at two times of its idle motion.

#include "engine/graphics/animationkit/actor.h"
#include "engine/graphics/animationkit/actormanager.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/emfxactor.h"
#include "engine/graphics/emfxactortype.h"
#include "engine/graphics/emfxsystem.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/primitivescontainer.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/script/keywordids.h"

#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/graphics/tests/screenshot.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

using platformtest::CLogCapture;

// The game's graphics system makes the actor types; so does this one.
class CActorGraphics final : public CGraphics
{
public:
    using CGraphics::CGraphics;

    // The actor keyword gives an actor type that shares this manager's effect handler; each other
    // key goes on to the base class, so that the types in core.gfx are still made.
    std::unique_ptr<CObjectType> CreateObjectType(CScriptReader& reader, int32_t keyId) override
    {
        if (keyId == KEYWORD_EMFXACTORTYPE)
            return std::make_unique<CEmfxActorType>(*this, GetEffectHandler());
        return CGraphics::CreateObjectType(reader, keyId);
    }
};

// The sample interface and its figures, read in the data folder by a
// manager that knows the actor types, with the kit running.
class EmfxActorTest : public GraphicsTest
{
protected:
    static constexpr uint32_t WIDTH = CGraphicsSettings::MIN_WIDTH;
    static constexpr uint32_t HEIGHT = CGraphicsSettings::MIN_HEIGHT;
    // Opaque dark grey, as alpha, red, green and blue. It is part of the picture the screenshot
    // test compares.
    static constexpr uint32_t BACKGROUND = 0xFF202020;

    // The base comes first, because the window and settings it prepares go into the manager. The
    // folder is changed before any definition file is read, since those files and the paths inside
    // them are relative to the data folder.
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // A skip or a fatal failure in the base's SetUp only returns from that function, so it has
        // to be asked for here. Leaving early keeps m_oldFolder empty, which tells TearDown that
        // the folder was never changed.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        m_actorGraphics = std::make_unique<CActorGraphics>(m_window.get(), &m_settings);
        CLogCapture log;
        m_actorGraphics->ReadDefinitionFile("interface\\core.gfx");
        m_actorGraphics->ReadDefinitionFile("interface\\actors.gfx");
        m_actorGraphics->LoadAllObjectTypes();
        // Copied out, because the capture ends with this function and the first test checks what
        // the loading logged.
        m_loadLines = log.GetLines();
    }

    // The manager goes before the base's TearDown, as it was made with the base's window and
    // settings. The kit, a member, outlives both, and objects held by a test body are gone before
    // this runs.
    void TearDown() override
    {
        m_actorGraphics.reset();
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    // Null both when the name is absent and when it belongs to another kind of type, since
    // dynamic_cast passes a null pointer through.
    CEmfxActorType* Find(const std::string& name) const
    {
        return dynamic_cast<CEmfxActorType*>(m_actorGraphics->GetTypeTable(TABLE_OBJECT_TYPES).Find(name));
    }

    // Unchecked: it relies on SetUp having read the soldier's definition. The first test is the
    // one that reports a missing soldier.
    CEmfxActorType& Soldier() const { return *Find("GFX_soldier"); }

    // The types of the block, read from a file of this process's own.
    void ReadTypes(const std::string& blocks)
    {
        const std::string path = ProcessTempPath("actors_test.gfx");
        // The text is wrapped in an object block so that its types land in the table Find
        // searches. The stream is closed at the end of the statement, before the file is read.
        std::ofstream(path) << "objectTypes = {\n" << blocks << "\n}\n";
        m_actorGraphics->ReadDefinitionFile(path);
        // Loading follows at once, so that callers find actors, motions and submeshes already
        // built, or their failures already logged.
        m_actorGraphics->LoadAllObjectTypes();
    }

    // Passes ownership from the base pointer to one of the derived class. The cast comes before
    // the release, so an object of another class is still owned and freed on the early return. A
    // type without an actor creates no object, and that gives null here too.
    static std::unique_ptr<CEmfxActor> MakeActor(CEmfxActorType& type)
    {
        std::unique_ptr<CGraphicalObject> object = type.CreateObject();
        auto* actor = dynamic_cast<CEmfxActor*>(object.get());
        if (actor == nullptr)
            return nullptr;
        object.release();
        return std::unique_ptr<CEmfxActor>(actor);
    }

    // Looks along +z from seven units away at y 1.25, the middle of a soldier 2.5 high. The
    // viewport also becomes the current one, without which the actors draw nothing.
    CViewport* FrontView()
    {
        // The size is packed into one number, width in the low 16 bits and height above them: 640
        // by 480 would be 0x01E00280. The casts further on keep the aspect ratio from being cut to
        // a whole number.
        CViewport* viewport = m_actorGraphics->CreateViewport(
            0, WIDTH | (HEIGHT << 16), {0.0f, 1.25f, -7.0f}, {0.0f, 1.25f, 0.0f}, {0.0f, 1.0f, 0.0f}, false, 0.8f,
            static_cast<float>(WIDTH) / static_cast<float>(HEIGHT), 1.0f, 50.0f, true);
        m_actorGraphics->SetCurrentViewport(viewport);
        return viewport;
    }

    std::vector<uint32_t> ReadBack()
    {
        std::shared_ptr<CSurface> backBuffer;
        m_actorGraphics->GetDevice().GetBackBuffer(backBuffer);
        std::vector<uint32_t> pixels;
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_EQ(m_actorGraphics->GetDevice().GetRenderTargetData(*backBuffer, pixels), D3D_OK);
        return pixels;
    }

    // Constructed before SetUp moves into the data folder: the kit's log
    // stays out of it.
    CEmfxSystem m_kit;
    std::unique_ptr<CActorGraphics> m_actorGraphics;
    // What SetUp's reading and loading logged; empty when the sample files are in order.
    std::vector<platformtest::SLogLine> m_loadLines;
    // Empty until SetUp has changed the folder; TearDown goes by that.
    std::filesystem::path m_oldFolder;
};

TEST_F(EmfxActorTest, TheSampleSoldierLoadsWithItsMotionsAndTwoSubmeshes)
{
    EXPECT_TRUE(m_loadLines.empty()) << ::testing::PrintToString(m_loadLines);
    CEmfxActorType* soldier = Find("GFX_soldier");
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(soldier->GetActor(), nullptr);
    EXPECT_EQ(soldier->GetEffectFile(), "gfx\\FX\\avatar.fx");
    EXPECT_EQ(soldier->GetEffectName(), "avatar");
    EXPECT_FLOAT_EQ(soldier->GetScale(), 1.0f);
    ASSERT_EQ(soldier->GetMotions().size(), 3u);
    for (const char* name : {"idle", "attack", "move"}) {
        // The entry comes back by value. An unknown name is no error but an entry whose motion is
        // null, as "dance" shows below.
        const CEmfxActorType::SMotionEntry entry = soldier->FindMotion(name);
        ASSERT_NE(entry.motion, nullptr) << name;
        EXPECT_EQ(entry.motion->GetName(), name);
    }
    EXPECT_FLOAT_EQ(soldier->FindMotion("move").defaultTime, 2.0f);
    EXPECT_FLOAT_EQ(soldier->FindMotion("idle").defaultTime, 1.0f);
    EXPECT_EQ(soldier->FindMotion("dance").motion, nullptr);

    const auto& submeshes = soldier->GetSubmeshes();
    ASSERT_EQ(submeshes.size(), 2u);
    CTextureHandler& textures = m_actorGraphics->GetTextureHandler();
    const int32_t uniform = textures.GetIndex("gfx\\anims\\soldier_uniform.tga");
    // -1 means that the handler knows no texture of this name.
    ASSERT_NE(uniform, -1);
    EXPECT_EQ(submeshes[0]->textures,
              (std::array<int32_t, 4>{uniform, CEmfxSubmesh::NO_TEXTURE, CEmfxSubmesh::NO_TEXTURE,
                                      CEmfxSubmesh::NO_TEXTURE}));
    EXPECT_NE(textures.GetTextureByIndex(uniform), nullptr);
    // Each submesh lists only the nodes its own vertices use: two for the first, and for the
    // second just the head, which the palette test relies on.
    EXPECT_EQ(submeshes[0]->bones.size(), 2u);
    EXPECT_EQ(submeshes[1]->bones.size(), 1u);
    for (const auto& submesh : submeshes) {
        EXPECT_EQ(submesh->technique, "Standard");
        EXPECT_NE(m_actorGraphics->GetEffectHandler().GetEffectByIndex(submesh->effectIndex), nullptr);
        ASSERT_NE(submesh->geometry, nullptr);
        // 80 bytes are 20 floats: three for position, three for normal, four for tangent, two for
        // uv, four bone numbers and four weights.
        EXPECT_EQ(submesh->geometry->GetStride(), 80);
        EXPECT_EQ(submesh->geometry->GetVertexCount(), static_cast<int32_t>(submesh->vertices.size()));
        // The indices form a plain triangle list, three to each primitive.
        EXPECT_EQ(submesh->geometry->GetPrimitiveCount() * 3, static_cast<int32_t>(submesh->indices.size()));
        for (const SEmfxVertex& vertex : submesh->vertices) {
            // Each vertex of the soldier hangs on one bone with full weight. The bone number is a
            // place in the submesh's own bone list, not a node of the actor, so it has to stay
            // below the list's size.
            EXPECT_FLOAT_EQ(vertex.weights[0], 1.0f);
            EXPECT_LT(vertex.bones[0], static_cast<float>(submesh->bones.size()));
        }
        for (const uint16_t index : submesh->indices)
            EXPECT_LT(index, submesh->vertices.size());
    }
}

TEST_F(EmfxActorTest, KeysDefaultsAndFailures)
{
    CLogCapture log;
    // In the raw string a backslash stands for itself, so the paths look as they do in a
    // definition file; the expected values below have to double it.
    ReadTypes(R"(
        EMFXActorType = { name = "plain" actorfile = "gfx\anims\soldier.x" }
        EMFXActorType = { name = "byFile" actorfile = "gfx\anims\soldier.x" effectFile = "gfx\FX\avatar.fx" }
        EMFXActorType = { name = "byName" actorfile = "gfx\anims\soldier.x" effect = "soldierfx" }
        EMFXActorType = {
            name = "motions" actorfile = "gfx\anims\soldier.x" static = yes retargeting = yes scale = 2.5
            idle = "gfx\anims\soldier_attack.x"
            animation = { name = "idle" file = "gfx\anims\soldier_idle.x" defaultAnimationTime = 0.5 }
            animation = { name = "nofile" }
            animation = { name = "broken" file = "gfx\anims\nothing.x" }
        }
        EMFXActorType = { name = "noActor" }
        EMFXActorType = { name = "badActor" actorfile = "gfx\anims\nothing.x" }
    )");
    struct SCase
    {
        const char* type;
        const char* file;
        const char* name;
    };
    // With neither key, file and name are both the defaults. With only effectFile, the path also
    // serves as the name. With only effect, the name changes and the default file stays.
    for (const SCase& c : {SCase{"plain", "gfx\\FX\\avatar.fx", "avatar"},
                           SCase{"byFile", "gfx\\FX\\avatar.fx", "gfx\\FX\\avatar.fx"},
                           SCase{"byName", "gfx\\FX\\avatar.fx", "soldierfx"}}) {
        ASSERT_NE(Find(c.type), nullptr) << c.type;
        EXPECT_EQ(Find(c.type)->GetEffectFile(), c.file) << c.type;
        EXPECT_EQ(Find(c.type)->GetEffectName(), c.name) << c.type;
    }
    // 4 is the scale of a type that gives none; the sample soldier's is 1.
    EXPECT_FLOAT_EQ(Find("plain")->GetScale(), 4.0f);

    // The later "idle" wins; entries without file or motion add nothing.
    CEmfxActorType& motions = *Find("motions");
    EXPECT_TRUE(motions.IsStatic());
    EXPECT_TRUE(motions.IsRetargeting());
    EXPECT_FLOAT_EQ(motions.GetScale(), 2.5f);
    // The short form "idle = file" makes an entry just as an animation block does, so one and
    // three make four.
    EXPECT_EQ(motions.GetAnimationEntries().size(), 4u);
    // One motion is left of four entries: the two named "idle" share a place, "nofile" has no path
    // and the file of "broken" cannot be read.
    ASSERT_EQ(motions.GetMotions().size(), 1u);
    EXPECT_EQ(motions.FindMotion("idle").motion->GetName(), "idle");
    // The time 0.5 stands only in the later "idle" block, so it proves that this one replaced the
    // short form.
    EXPECT_FLOAT_EQ(motions.FindMotion("idle").defaultTime, 0.5f);
    // Static: no bone influences.
    for (const auto& submesh : motions.GetSubmeshes())
        for (const SEmfxVertex& vertex : submesh->vertices)
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(vertex.bones[k], 0.0f);
                EXPECT_EQ(vertex.weights[k], 0.0f);
            }

    // Without a readable actor: nothing to build or instance.
    for (const char* name : {"noActor", "badActor"}) {
        CEmfxActorType& type = *Find(name);
        EXPECT_EQ(type.GetActor(), nullptr) << name;
        EXPECT_TRUE(type.GetSubmeshes().empty()) << name;
        EXPECT_EQ(type.CreateObject(), nullptr) << name;
    }
    EXPECT_TRUE(log.Contains(LOG_KERNEL_DEBUG, "Failed to read actor file: gfx\\anims\\nothing.x.\n"))
        << ::testing::PrintToString(log.GetLines());
    // The one line is that of "badActor". The motion "broken" names the same missing file and
    // "noActor" names none, and neither adds a line.
    EXPECT_EQ(log.GetTexts(LOG_KERNEL_DEBUG).size(), 1u) << "a missing motion is silent";
}

// An actor made here: one mesh of five parts, each a triangle.
//   part 0: a vertex of five influences, one of a node outside its bones;
//   part 1: the material with layers 2 and 5 only;
//   part 2: 40 bones, more than the effect's palette holds;
//   part 3: an index naming a vertex of another part;
//   part 4: more indices than the mesh has.
std::shared_ptr<CActor> HandMadeActor()
{
    // 41 nodes in a single chain: n0 is the root with parent -1, and each later node sits 0.1
    // above the one before. That many are needed for part 2, whose bones are nodes 1 to 40.
    auto actor = std::make_shared<CActor>();
    for (int i = 0; i < 41; ++i)
        actor->AddNode("n" + std::to_string(i), i - 1, MatrixTranslation(0.0f, 0.1f, 0.0f));
    SActorMaterial plain;
    plain.name = "plain";
    SActorMaterial layered;
    layered.name = "layered";
    // The kit's materials name textures without folder or extension; the submesh test expects
    // "soldier_uniform" to be found as gfx\anims\soldier_uniform.tga.
    layered.layers = {{MATERIAL_LAYER_DIFFUSE, AddKitString("soldier_uniform")},
                      {MATERIAL_LAYER_MASK, AddKitString("soldier_face")}};
    actor->AddMaterial(plain);
    actor->AddMaterial(layered);
    auto mesh = std::make_unique<SActorMesh>();
    // Nine vertices, three for each of the first three parts. Each has an index and a skinning
    // entry of its own, and hangs wholly on node 1 unless changed below.
    for (uint32_t v = 0; v < 9; ++v) {
        mesh->positions.push_back({static_cast<float>(v), 0.0f, 0.0f});
        mesh->normals.push_back({0.0f, 1.0f, 0.0f});
        mesh->tangents.push_back({1.0f, 0.0f, 0.0f, 1.0f});
        mesh->uvs.push_back({0.5f, 0.25f});
        mesh->skinVertices.push_back(v);
        mesh->skinning.push_back({{1, 1.0f}});
        mesh->indices.push_back(v);
    }
    // The weights add up to 1, but a vertex has room for four: dropping the fifth leaves 0.9. Node
    // 7 is the one missing from the part's bones 1 and 2, and nodes 1 and 2 come twice to show
    // whether repeats are merged.
    mesh->skinning[0] = {{1, 0.3f}, {2, 0.3f}, {7, 0.2f}, {1, 0.1f}, {2, 0.1f}};
    // Vertex 6 is the first of part 2 and hangs on the last of its 40 bones, a place beyond a
    // palette of 32.
    mesh->skinning[6] = {{40, 1.0f}};
    std::vector<uint32_t> many(40);
    for (uint32_t i = 0; i < 40; ++i)
        many[i] = i + 1;
    // The indices of part 3. It owns vertices 9 and 10, so the 0 reaches back into part 0. The
    // mesh now has 12 indices.
    mesh->indices.insert(mesh->indices.end(), {9, 10, 0});
    // Makes vertices 9 and 10 exist. The added skinVertices are 0, which names an existing entry
    // of skinning, so that list can stay at nine.
    mesh->positions.resize(11);
    mesh->normals.resize(11);
    mesh->tangents.resize(11);
    mesh->uvs.resize(11);
    mesh->skinVertices.resize(11);
    // Each part gives its first vertex and vertex count, first index and index count, material and
    // bones. The last one starts at index 10 and asks for three, which would end at 13 where the
    // mesh has 12.
    mesh->subMeshes = {{0, 3, 0, 3, 0, {1, 2}}, {3, 3, 3, 3, 1, {1}}, {6, 3, 6, 3, 0, many},
                       {9, 2, 9, 3, 0, {1}},    {9, 2, 10, 3, 0, {1}}};
    actor->GetNode(0).mesh = std::move(mesh);
    return actor;
}

TEST_F(EmfxActorTest, SubmeshesOfTheKitsMeshes)
{
    // Without an actor file the type loads nothing, which leaves it free for the actor set by hand
    // below.
    ReadTypes(R"(EMFXActorType = { name = "made" })");
    CEmfxActorType& type = *Find("made");
    type.SetActor(HandMadeActor());
    // Opened after the type was read, so the count below covers the building alone.
    CLogCapture log;
    type.BuildSubmeshes(0);
    // The part of 40 bones would read past the effect's 32, the last two
    // past their own vertices or the mesh's indices: left out.
    ASSERT_EQ(type.GetSubmeshes().size(), 2u);
    // Three parts are left out, yet only one line goes to this log.
    EXPECT_EQ(log.GetTexts(LOG_KESTROWIND_ERROR).size(), 1u) << ::testing::PrintToString(log.GetLines());

    // Four influences kept as they are (sum 0.9); the node outside the
    // bone list is bone 255.
    const SEmfxVertex& first = type.GetSubmeshes()[0]->vertices[0];
    // Node 1 is place 0 of the part's bone list and node 2 is place 1. The fourth influence is
    // node 1 again and gives 0 a second time: repeats are kept apart, not summed.
    EXPECT_EQ((std::array<float, 4>{first.bones[0], first.bones[1], first.bones[2], first.bones[3]}),
              (std::array<float, 4>{0.0f, 1.0f, CEmfxActorType::MISSING_BONE, 0.0f}));
    EXPECT_EQ((std::array<float, 4>{first.weights[0], first.weights[1], first.weights[2], first.weights[3]}),
              (std::array<float, 4>{0.3f, 0.3f, 0.2f, 0.1f}));
    EXPECT_EQ(first.uv[1], 0.25f);
    // Indices count from the part's first vertex.
    EXPECT_EQ(type.GetSubmeshes()[1]->indices, (std::vector<uint16_t>{0, 1, 2}));

    // Layers 2 and 5 fill texture slots 0 and 2; slot 1 stays empty.
    CTextureHandler& textures = m_actorGraphics->GetTextureHandler();
    const std::array<int32_t, 4>& slots = type.GetSubmeshes()[1]->textures;
    EXPECT_EQ(slots[0], textures.GetIndex("gfx\\anims\\soldier_uniform.tga"));
    EXPECT_EQ(slots[1], CEmfxSubmesh::NO_TEXTURE);
    EXPECT_EQ(slots[2], textures.GetIndex("gfx\\anims\\soldier_face.tga"));
    EXPECT_EQ(slots[3], CEmfxSubmesh::NO_TEXTURE);
    // Part 0 uses the material without layers, so its first slot is empty too.
    EXPECT_EQ(type.GetSubmeshes()[0]->textures[0], CEmfxSubmesh::NO_TEXTURE);
}

TEST_F(EmfxActorTest, UnloadGivesUpSubmeshesAndTexturesButNotMotionsInUse)
{
    CEmfxActorType& soldier = Soldier();
    CTextureHandler& textures = m_actorGraphics->GetTextureHandler();
    const int32_t uniform = textures.GetIndex("gfx\\anims\\soldier_uniform.tga");
    const int32_t references = textures.GetReferences(uniform);
    // Made before the unload, so that it holds on to the first actor and the first motions while
    // the type lets go of them.
    std::unique_ptr<CEmfxActor> actor = MakeActor(soldier);
    ASSERT_NE(actor, nullptr);
    // Kept only to compare addresses. The object's motion instance keeps this motion alive through
    // the unload.
    const CMotion* idle = soldier.FindMotion("idle").motion.get();

    soldier.Unload(*m_actorGraphics);
    EXPECT_TRUE(soldier.GetSubmeshes().empty());
    EXPECT_EQ(soldier.GetActor(), nullptr);
    // However many places use the texture, the type counts as one reference and gives back just
    // that one.
    EXPECT_EQ(textures.GetReferences(uniform), references - 1);
    soldier.Load(*m_actorGraphics);
    EXPECT_EQ(soldier.GetSubmeshes().size(), 2u) << "one set of submeshes";
    EXPECT_EQ(textures.GetReferences(textures.GetIndex("gfx\\anims\\soldier_uniform.tga")), references);
    // The comparison can be trusted because the old motion is still alive: the new one cannot have
    // been put at the same address.
    EXPECT_NE(soldier.FindMotion("idle").motion.get(), idle) << "read again";

    // The object still plays the motion it started, on the actor it was
    // made of, and fits its palettes to the new submeshes.
    ASSERT_EQ(actor->GetInstance().GetMotionInstances().size(), 1u);
    EXPECT_EQ(&actor->GetInstance().GetMotionInstances()[0]->GetMotion(), idle);
    actor->Show();
    // This only notes the wish to draw. The viewport may therefore be set afterwards, as long as
    // it is there when the manager's Update does the drawing.
    actor->Draw(*m_actorGraphics, m_actorGraphics->GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
    FrontView();
    GetActorManager()->Update(0.25f);
    // One palette for each submesh of the second load, although the object was made during the
    // first.
    EXPECT_EQ(actor->GetBonePalettes().size(), 2u);
    EXPECT_EQ(actor->GetDrawnSubmeshes(), 2u);
    actor.reset();
    soldier.Unload(*m_actorGraphics);
    // One below the starting count again: the object, its drawing and its end took and gave back
    // no reference to the texture.
    EXPECT_EQ(textures.GetReferences(uniform), references - 1);
}

TEST_F(EmfxActorTest, AnObjectPlaysMotionsByNameAndHandsItsTransformToTheKit)
{
    ReadTypes(R"(
        EMFXActorType = { name = "big" actorfile = "gfx\anims\soldier.x" move = "gfx\anims\soldier_move.x" }
        EMFXActorType = { name = "still" actorfile = "gfx\anims\soldier.x" static = yes }
    )");
    std::unique_ptr<CEmfxActor> soldier = MakeActor(Soldier());
    ASSERT_NE(soldier, nullptr);
    // A reference to the instance's own list, so the motions started below show up in it.
    const auto& motions = soldier->GetInstance().GetMotionInstances();
    ASSERT_EQ(motions.size(), 1u) << "a new object idles";
    EXPECT_EQ(motions[0]->GetMotion().GetName(), "idle");
    EXPECT_FALSE(motions[0]->IsRetargeting());
    soldier->PlayMotion("move");
    // The factor comes from the default time of "move", which is 2.
    EXPECT_FLOAT_EQ(soldier->GetTimeFactor(), 2.0f);
    EXPECT_EQ(motions.back()->GetMotion().GetName(), "move");
    soldier->PlayMotion("dance");
    EXPECT_FLOAT_EQ(soldier->GetTimeFactor(), 2.0f) << "an unknown name changes nothing";
    // "idle" and "move": starting a motion does not take the earlier one off the list at once, and
    // "dance" has added nothing.
    EXPECT_EQ(motions.size(), 2u);

    // Without "idle" an object starts with no motion and time factor 1.
    std::unique_ptr<CEmfxActor> big = MakeActor(*Find("big"));
    EXPECT_TRUE(big->GetInstance().GetMotionInstances().empty());
    EXPECT_FLOAT_EQ(big->GetTimeFactor(), 1.0f);
    // The type's scale 4, or the override.
    big->SetWorldTransform(MatrixTranslation(1.0f, 2.0f, 3.0f));
    // Carries the object's transform and scale over to the kit's instance. The checks below read
    // that instance, so this has to come after each change.
    big->ApplySharedState();
    EXPECT_EQ(big->GetInstance().GetScale(), (std::array<float, 3>{4.0f, 4.0f, 4.0f}));
    EXPECT_EQ(big->GetInstance().GetPosition(), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    big->SetScaleOverride(2.0f);
    big->ApplySharedState();
    // The override takes the place of the type's scale; multiplied with it, the result would be 8.
    EXPECT_EQ(big->GetInstance().GetScale(), (std::array<float, 3>{2.0f, 2.0f, 2.0f}));
    // A static type leaves the instance alone.
    std::unique_ptr<CEmfxActor> still = MakeActor(*Find("still"));
    still->SetWorldTransform(MatrixTranslation(1.0f, 2.0f, 3.0f));
    still->ApplySharedState();
    EXPECT_EQ(still->GetInstance().GetPosition(), (std::array<float, 3>{}));

    // Shown objects count on their type.
    CEmfxActorType& type = *Find("big");
    // Showing twice counts once, and hiding twice takes off once, so the count neither grows with
    // repeated calls nor falls below 0.
    big->Show();
    big->Show();
    EXPECT_EQ(type.GetRefCount(), 1);
    big->Hide();
    big->Hide();
    EXPECT_EQ(type.GetRefCount(), 0);
}

TEST_F(EmfxActorTest, ColoursOnlyAtTheirTwoIndices)
{
    std::unique_ptr<CEmfxActor> soldier = MakeActor(Soldier());
    ASSERT_EQ(soldier->GetColors().size(), 2u);
    // A new object starts with red as its first colour and blue as its second.
    EXPECT_EQ(soldier->GetColors()[0].GetRGBA(), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(soldier->GetColors()[1].GetRGBA(), (std::array<float, 4>{0, 0, 1, 1}));
    const CColor green(0.0f, 1.0f, 0.0f, 1.0f);
    struct SCase
    {
        int32_t index;
        bool accepted;
    };
    for (const SCase c : {SCase{0, true}, SCase{1, true}, SCase{2, false}, SCase{-1, false}, SCase{1000, false}}) {
        // A new object for each case, so that a colour set by one case cannot show in the next.
        std::unique_ptr<CEmfxActor> actor = MakeActor(Soldier());
        EXPECT_EQ(actor->SetColor(c.index, green), c.accepted) << c.index;
        ASSERT_EQ(actor->GetColors().size(), 2u);
        // Neither starting colour has any green, so a green of 1 marks the place written. For a
        // refused index the loop never meets c.index, and both colours must be unchanged.
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_EQ(actor->GetColors()[static_cast<size_t>(i)].GetGreen(), i == c.index ? 1.0f : 0.0f) << c.index;
    }
}

TEST_F(EmfxActorTest, PalettesTakeTheBindPoseToTheNodesPlaces)
{
    std::unique_ptr<CEmfxActor> soldier = MakeActor(Soldier());
    // Update does not reach hidden objects, so without this no palettes would be filled.
    soldier->Show();
    soldier->SetWorldTransform(MatrixTranslation(3.0f, 0.0f, 0.0f));
    // Half a second into idling the body leans 30 degrees towards -x.
    GetActorManager()->Update(0.5f);
    const CActor& actor = *Soldier().GetActor();
    const uint32_t head = static_cast<uint32_t>(actor.FindNode("Head"));
    const auto& submeshes = Soldier().GetSubmeshes();
    ASSERT_EQ(soldier->GetBonePalettes().size(), submeshes.size());
    // The head is the second submesh's only bone, which is why palette [1][0] below is the head's.
    ASSERT_EQ(submeshes[1]->bones, (std::vector<uint32_t>{head}));
    const CMatrix4& palette = soldier->GetBonePalettes()[1][0];
    // The head's bind origin (0, 2, 0) goes where the head's node is.
    const CVector3 moved = Vec3TransformCoord({0.0f, 2.0f, 0.0f}, palette);
    const CMatrix4& node = soldier->GetInstance().GetNodeWorldMatrix(head);
    // Row 3 of a matrix holds the translation, as vectors are multiplied from the left.
    EXPECT_NEAR(moved.x, node.m[3][0], 1e-4f);
    EXPECT_NEAR(moved.y, node.m[3][1], 1e-4f);
    const float angle = std::numbers::pi_v<float> / 6.0f;
    // The body turns about a point 1 above the ground and the head's origin is 1 above that. With
    // the object at x 3, thirty degrees put the head at x 3 - 0.5 = 2.5 and y 1 + 0.866 = 1.866.
    EXPECT_NEAR(moved.x, 3.0f - std::sin(angle), 1e-4f);
    EXPECT_NEAR(moved.y, 1.0f + std::cos(angle), 1e-4f);
}

TEST_F(EmfxActorTest, DrawingWaitsForTheKitAndNeedsAViewport)
{
    std::unique_ptr<CEmfxActor> drawn = MakeActor(Soldier());
    std::unique_ptr<CEmfxActor> skipped = MakeActor(Soldier());
    std::unique_ptr<CEmfxActor> hidden = MakeActor(Soldier());
    drawn->Show();
    skipped->Show();
    drawn->Draw(*m_actorGraphics, m_actorGraphics->GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
    hidden->Draw(*m_actorGraphics, m_actorGraphics->GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
    EXPECT_EQ(drawn->GetDrawnSubmeshes(), 0u) << "the draw only asks";
    m_actorGraphics->SetCurrentViewport(nullptr);
    GetActorManager()->Update(0.0f);
    EXPECT_EQ(drawn->GetDrawnSubmeshes(), 0u) << "no viewport";
    // The request is used up even though nothing could be drawn, so each update needs a new Draw
    // call before it, as below.
    EXPECT_FALSE(drawn->IsDrawRequested());

    FrontView();
    drawn->Draw(*m_actorGraphics, m_actorGraphics->GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
    // No time passes, but objects that asked are still drawn.
    GetActorManager()->Update(0.0f);
    EXPECT_EQ(drawn->GetDrawnSubmeshes(), 2u);
    EXPECT_EQ(skipped->GetDrawnSubmeshes(), 0u) << "animated, not drawn";
    EXPECT_EQ(hidden->GetDrawnSubmeshes(), 0u);
    EXPECT_TRUE(hidden->IsDrawRequested()) << "a hidden object is not reached";
}

TEST_F(EmfxActorTest, SubmeshesOfAnEffectThatDidNotLoadAreNotDrawn)
{
    ReadTypes(R"(
        EMFXActorType = { name = "bare" actorfile = "gfx\anims\soldier.x" effectFile = "gfx\FX\none.fx" }
    )");
    CEmfxActorType& type = *Find("bare");
    // The submeshes are built all the same. Their effect index is valid but leads to no effect,
    // and that is what the drawing has to pass over.
    ASSERT_EQ(type.GetSubmeshes().size(), 2u);
    EXPECT_EQ(m_actorGraphics->GetEffectHandler().GetEffectByIndex(type.GetSubmeshes()[0]->effectIndex), nullptr);
    std::unique_ptr<CEmfxActor> actor = MakeActor(type);
    actor->Show();
    FrontView();
    actor->Draw(*m_actorGraphics, m_actorGraphics->GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
    GetActorManager()->Update(0.0f);
    EXPECT_EQ(actor->GetDrawnSubmeshes(), 0u);
    // Passing over the submeshes still uses up the request.
    EXPECT_FALSE(actor->IsDrawRequested());
}

TEST_F(EmfxActorTest, RaysMeetTheEnlargedBoxAndTheCameraSeesIt)
{
    std::unique_ptr<CEmfxActor> soldier = MakeActor(Soldier());
    // Standing at the origin: x from -0.4 to 0.4, y from 0 to 2.5, z from
    // -0.3 to 0.3; a quarter of the diagonal is about 0.673.
    const CActorInstance& instance = soldier->GetInstance();
    EXPECT_NEAR(instance.GetBoxMin().x, -0.4f, 1e-4f);
    EXPECT_NEAR(instance.GetBoxMax().y, 2.5f, 1e-4f);
    struct SCase
    {
        CVector3 origin;
        CVector3 direction;
        // 1 for a hit and -1 for a miss; it is not a distance.
        float result;
    };
    // The box measures 0.8 by 2.5 by 0.6, so its diagonal is about 2.693 and a quarter of it
    // 0.673. In x it therefore reaches to 0.4 + 0.673 = 1.073, which 0.9 is within and 1.2 is not.
    // The slanting directions are not of unit length.
    const SCase cases[] = {
        {{0.0f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 1.0f},   // through the middle
        {{0.9f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 1.0f},   // outside the box, within the margin
        {{1.2f, 1.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, -1.0f},  // beyond the margin
        {{0.0f, 1.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, -1.0f},   // the box behind the origin
        {{0.0f, 1.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 1.0f},   // turned towards it
        {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.0f},    // from inside
        {{-5.0f, 5.0f, -5.0f}, {1.0f, -1.0f, 1.0f}, 1.0f}, // slanting down onto it
        {{-5.0f, 9.0f, -5.0f}, {1.0f, 0.0f, 1.0f}, -1.0f}, // level, far above
    };
    for (const SCase& c : cases)
        EXPECT_EQ(soldier->HitTestRay(c.origin, c.direction), c.result)
            << c.origin.x << " " << c.origin.y << " " << c.origin.z;

    CCamera& camera = FrontView()->GetCamera();
    camera.UpdateFrustum();
    EXPECT_TRUE(soldier->IsInView(camera));
    // The camera stands at z -7, so a target at z -10 turns it round, away from the soldier at the
    // origin.
    camera.SetTarget({0.0f, 1.25f, -10.0f});
    // The frustum is worked out again after the turn, before the view test uses it.
    camera.UpdateFrustum();
    EXPECT_FALSE(soldier->IsInView(camera));
}

// Two soldiers idling side by side: the left one at the start of the motion,
// the right one half a second in, leaning towards -x. Their uniforms show
// their primary colours, red and green.
TEST_F(EmfxActorTest, TheSoldierAtTwoTimesOfIdling)
{
    std::unique_ptr<CEmfxActor> early = MakeActor(Soldier());
    std::unique_ptr<CEmfxActor> late = MakeActor(Soldier());
    early->SetWorldTransform(MatrixTranslation(-1.0f, 0.0f, 0.0f));
    late->SetWorldTransform(MatrixTranslation(1.0f, 0.0f, 0.0f));
    // Only the first colour changes; the left soldier keeps the red that new objects have.
    late->SetColor(0, CColor(0.0f, 0.8f, 0.0f, 1.0f));
    // Moves this one instance half a second on. Both objects start idling at time 0, so this is
    // what sets them apart.
    late->GetInstance().UpdateTransformations(0.5f, false);
    for (CEmfxActor* actor : {early.get(), late.get()})
        actor->Show();
    FrontView();
    CDevice& device = m_actorGraphics->GetDevice();
    // The actors are drawn inside the manager's Update further down, so that call has to fall
    // between BeginScene and EndScene.
    m_actorGraphics->BeginScene(false);
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    for (CEmfxActor* actor : {early.get(), late.get()})
        actor->Draw(*m_actorGraphics, device, actor->GetWorldTransform(), 0.0f, 0, nullptr);
    // With no time passing, the two soldiers stay at 0 and at half a second, as the reference
    // picture shows them.
    GetActorManager()->Update(0.0f);
    m_actorGraphics->EndScene();
    EXPECT_EQ(early->GetDrawnSubmeshes(), 2u);
    ExpectScreenshot(ReadBack(), WIDTH, {256, 192, 512, 384}, "emfx_soldier_idle", 8, 80);
}

// The trace threshold of 0.00001 between the branches: rotations about y a
// little less than half a turn fall on both sides of it, and every one gives
// the rotation's quaternion or its negative.
TEST(QuaternionFromMatrix, TheBranchesAgreeEitherSideOfTheTraceThreshold)
{
    bool above = false;
    bool below = false;
    // For an angle of pi less s, the diagonal plus 1 is 2 - 2 cos(s), very nearly s squared. The
    // threshold 0.00001 is thus crossed at s of about 0.00316: 0.0033 gives 0.0000109, just above,
    // and 0.0030 gives 0.000009, just below.
    for (const float short_ : {0.0060f, 0.0040f, 0.0033f, 0.0030f, 0.0020f, 0.0010f, 0.0f}) {
        const float angle = std::numbers::pi_v<float> - short_;
        const CMatrix4 matrix = MatrixRotationY(angle);
        const float trace = matrix.m[0][0] + matrix.m[1][1] + matrix.m[2][2] + 1.0f;
        (trace > 0.00001f ? above : below) = true;
        const CVector4 q = QuaternionFromMatrix(matrix);
        // A quaternion and its negative are the same rotation. y is close to 1 or -1 at these
        // angles, so its sign is a reliable way to bring both to one form.
        const float sign = q.y < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(q.x, 0.0f, 1e-4f) << short_;
        EXPECT_NEAR(q.z, 0.0f, 1e-4f) << short_;
        EXPECT_NEAR(sign * q.y, std::sin(angle / 2.0f), 2e-3f) << short_;
        EXPECT_NEAR(sign * q.w, std::cos(angle / 2.0f), 2e-3f) << short_;
    }
    // Both sides must have been met; otherwise the loop would have tested one branch only.
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
}

} // namespace

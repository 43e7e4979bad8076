// Animated ".x" meshes: the controller's tracks and events, the skinned
// sample figure's tree, its two skinning paths, the animation library, the
// objects' time, frames, loops and cross-fades, and the figure on screen.

#include "engine/graphics/allocatehierarchy.h"
#include "engine/graphics/animatedmeshtype.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/texturehandler.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

using platformtest::CLogCapture;

// A set of the period that moves the frame "bone" along x by one unit a
// second.
std::shared_ptr<CAnimationSet> MovingSet(const std::string& name, double period)
{
    // Two keys are enough: position runs linearly from x = 0 at time 0 to x = period at the end,
    // so a test can read the set's local time straight from the output's x.
    SXAnimationSetData data;
    data.name = name;
    data.period = period;
    SXAnimationData animation;
    animation.frame = "bone";
    animation.positions = {{0.0, {0, 0, 0}}, {period, {static_cast<float>(period), 0, 0}}};
    data.animations.push_back(animation);
    return std::make_shared<CAnimationSet>(data);
}

TEST(AnimationController, TracksBlendTheirSetsAndEventsRampLinearly)
{
    CMatrix4 output;
    // Room for one output and two sets; the refused second output further down depends on that
    // first number.
    CAnimationController controller(1, 2, 2, 8);
    ASSERT_EQ(controller.RegisterOutput("bone", &output), D3D_OK);
    ASSERT_EQ(controller.RegisterAnimationSet(MovingSet("walk", 4.0)), D3D_OK);
    EXPECT_NE(controller.RegisterOutput("other", &output), D3D_OK) << "one output";
    controller.SetTrackAnimationSet(0, controller.GetAnimationSet(0));
    controller.SetTrackEnable(0, true);
    controller.AdvanceTime(1.5);
    EXPECT_FLOAT_EQ(output.m[3][0], 1.5f);
    // Past the period the set starts again.
    controller.AdvanceTime(3.0);
    // 1.5 + 3.0 = 4.5 seconds, and less the period of 4 that leaves 0.5.
    EXPECT_FLOAT_EQ(output.m[3][0], 0.5f);

    // The speed halves over two seconds from now.
    controller.KeyTrackSpeed(0, 0.0f, controller.GetTime(), 2.0, TRANSITION_LINEAR);
    controller.AdvanceTime(1.0);
    STrackDesc desc;
    controller.GetTrackDesc(0, desc);
    // Events are keyed on the controller's own time, not the track's position. One second into a
    // two-second ramp from 1 to 0, the speed is 1 - 1/2 = 0.5.
    EXPECT_FLOAT_EQ(desc.speed, 0.5f);
    controller.AdvanceTime(1.0);
    controller.GetTrackDesc(0, desc);
    EXPECT_FLOAT_EQ(desc.speed, 0.0f);
    EXPECT_EQ(controller.GetTrackEventCount(0), 0u) << "a finished event goes";

    // An enable switch waits for its time.
    controller.KeyTrackEnable(0, false, controller.GetTime() + 0.5);
    // Two steps of 0.25 are exact in binary, so the second one lands exactly on the switch's time.
    // This also checks that an event due right at the end of a step is carried out.
    controller.AdvanceTime(0.25);
    controller.GetTrackDesc(0, desc);
    EXPECT_TRUE(desc.enable);
    controller.AdvanceTime(0.25);
    controller.GetTrackDesc(0, desc);
    EXPECT_FALSE(desc.enable);
    // The start at 100 seconds lies far ahead of the controller's time of 7, so this event cannot
    // finish by itself and the count of zero must come from the unkeying.
    controller.KeyTrackWeight(0, 0.0f, 100.0, 1.0, TRANSITION_LINEAR);
    controller.UnkeyAllTrackEvents(0);
    EXPECT_EQ(controller.GetTrackEventCount(0), 0u);
}

// The clone is driven alone here, while the original keeps its tracks untouched; objects rely on
// this split when they play a type's sets at their own times.
TEST(AnimationController, ClonesShareSetsAndOutputsButNotTracks)
{
    CMatrix4 output;
    CAnimationController controller(1, 1, 2, 4);
    controller.RegisterOutput("bone", &output);
    controller.RegisterAnimationSet(MovingSet("walk", 4.0));
    EXPECT_NE(controller.RegisterAnimationSet(MovingSet("run", 1.0)), D3D_OK) << "room for one set";
    // The second argument is the room for sets. Zero is less than the one set already registered,
    // so the clone is refused with null instead of losing a set.
    EXPECT_EQ(controller.Clone(1, 0, 2, 4), nullptr) << "too small for the sets";
    std::unique_ptr<CAnimationController> clone = controller.Clone(1, 3, 2, 4);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetAnimationSet(0), controller.GetAnimationSet(0));
    EXPECT_EQ(clone->GetMaxNumAnimationSets(), 3u);
    clone->SetTrackAnimationSet(0, clone->GetAnimationSet(0));
    clone->SetTrackEnable(0, true);
    // The output was registered with the original, yet advancing the clone writes to the same
    // matrix. Whichever controller advanced last therefore determines what the matrix holds.
    clone->AdvanceTime(2.0);
    EXPECT_FLOAT_EQ(output.m[3][0], 2.0f);
    STrackDesc desc;
    controller.GetTrackDesc(0, desc);
    EXPECT_FALSE(desc.enable);
}

TEST(SoftwareSkinning, EachBoneMovesItsVerticesByItsPaletteMatrix)
{
    SXMeshData source;
    source.vertices.resize(3);
    source.vertices[0].position = {0.3f, 2.0f, 0.3f};
    source.vertices[0].normal = {1, 0, 0};
    source.vertices[1].position = {0.0f, 0.5f, 0.0f};
    source.vertices[2].position = {5, 5, 5};
    // The order of this list matters: entry i of the palette given to SkinVertices belongs to
    // bones[i].
    std::vector<SXSkinWeights> bones(2);
    bones[0] = {"Lower", {1}, {1.0f}, CMatrix4{}};
    // Vertex 0 follows Upper; Lower holds it with weight 0.
    bones[1] = {"Upper", {0}, {1.0f}, MatrixTranslation(0, -1, 0)};
    bones[0].vertices.push_back(0);
    bones[0].weights.push_back(0.0f);
    // Upper turned by 90 degrees about z at y = 1.
    const CMatrix4 upper = MatrixRotationZ(1.5707964f) * MatrixTranslation(0, 1, 0);
    // Vectors are rows, so the offset stands on the left: it takes a vertex into the bone's space
    // first, and the bone's pose then carries it out again.
    const std::vector<SXVertex> skinned =
        SkinVertices(source, bones, {CMatrix4{}, bones[1].offset * upper});
    // The offset takes (0.3, 2, 0.3) to (0.3, 1, 0.3), the quarter turn about z makes that (-1,
    // 0.3, 0.3), and the move up by 1 gives (-1, 1.3, 0.3). Any share from Lower, whose weight is
    // 0, would pull the result off this point.
    EXPECT_NEAR(skinned[0].position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(skinned[0].position.y, 1.3f, 1e-5f);
    EXPECT_NEAR(skinned[0].position.z, 0.3f, 1e-5f);
    // A normal is turned but not moved: (1, 0, 0) becomes (0, 1, 0), without the translation in y.
    EXPECT_NEAR(skinned[0].normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(skinned[1].position, source.vertices[1].position);
    EXPECT_EQ(skinned[2].position, source.vertices[2].position) << "a vertex of no bone stays";
}

// Gives the tests the sample figure's shared type, objects cast to their own class, and types read
// from a definition written on the spot. A test that changes a type's controller should use
// ReadType, because Figure hands out the type registered with the graphics manager.
class AnimatedMeshTest : public SampleGraphicsTest
{
protected:
    CAnimatedMeshType& Figure() const
    {
        return *dynamic_cast<CAnimatedMeshType*>(m_graphics->FindMapObjectType("GFX_figure"));
    }

    // CreateObject returns a base class pointer. release() passes the ownership on to the returned
    // pointer, whose class gives access to the controller, tracks and poses.
    std::unique_ptr<CAnimatedMesh> MakeObject(CAnimatedMeshType& type)
    {
        std::unique_ptr<CGraphicalObject> object = type.CreateObject();
        return std::unique_ptr<CAnimatedMesh>(dynamic_cast<CAnimatedMesh*>(object.release()));
    }

    // Writes the block into a definition file, reads it and loads the types. The block must
    // contain name = "test", since the type is looked up by that name at the end.
    CAnimatedMeshType& ReadType(const std::string& block)
    {
        const std::string path = ProcessTempPath("animated_test.gfx");
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before it is read.
        std::ofstream(path) << "objectTypes = { animatedMeshType = { " << block << " } }\n";
        m_graphics->ReadDefinitionFile(path);
        m_graphics->LoadAllObjectTypes();
        return *dynamic_cast<CAnimatedMeshType*>(m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).Find("test"));
    }
};

TEST_F(AnimatedMeshTest, TheFigureIsATreeOfFramesWithASkinnedMeshSkinnedByTheEffect)
{
    CAnimatedMeshType& type = Figure();
    SFrame* root = type.GetRootFrame();
    ASSERT_NE(root, nullptr);
    SFrame* lower = FindFrame(root, "Lower");
    SFrame* upper = FindFrame(root, "Upper");
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper, lower->firstChild.get());
    // The translation is in row 3, so this is the height of the joint between the two parts: Upper
    // starts one unit above the origin.
    EXPECT_FLOAT_EQ(upper->combined.m[3][1], 1.0f);
    SMeshContainer* container = root->meshContainer.get();
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->bones.size(), 2u);
    EXPECT_TRUE(container->paletteSkinning) << "the effect's palette holds both bones";
    ASSERT_EQ(container->boneMatrices.size(), 2u);
    // The container holds pointers to the frames' combined matrices, not copies, in the order of
    // its bones. A new pose reaches the skinning without refilling this list, but the frames have
    // to outlive the container's use of it.
    EXPECT_EQ(container->boneMatrices[1], &upper->combined);
    ASSERT_NE(container->mesh, nullptr);
    EXPECT_TRUE(container->mesh->HasBlendData());
    EXPECT_EQ(container->materials.size(), 2u);
    ASSERT_NE(type.GetController(), nullptr);
    EXPECT_EQ(type.GetController()->GetNumAnimationSets(), 2u);
    EXPECT_EQ(type.GetController()->GetAnimationSet(0)->GetName(), "Stand");
    EXPECT_DOUBLE_EQ(type.GetController()->GetAnimationSet(0)->GetPeriod(), 4.0);
    EXPECT_GE(type.GetBoneBufferSize(), CAnimatedMeshType::INITIAL_BONE_BUFFER);
    EXPECT_NEAR(type.GetSphereRadius(), 1.0f + 0.01f, 0.1f);
}

TEST_F(AnimatedMeshTest, WithoutAPaletteLargeEnoughTheProcessorSkinsAndSaysSoOnce)
{
    // The palette has room for one matrix while the figure has two bones, which forces the
    // skinning onto the processor.
    const std::string effect = ProcessTempPath("tiny_palette.fx");
    std::ofstream(effect) << "parameter = { name = \"BoneMatrices\" semantic = \"Bones\" }\n"
                             "shader = { name = \"v\" code = { \"in vec3 inPosition;\" \"uniform mat4 BoneMatrices[1];\""
                             " \"void main() { gl_Position = BoneMatrices[0] * vec4(inPosition, 1.0); }\" } }\n"
                             "shader = { name = \"f\" code = { \"void main() { FragColor = vec4(1.0); }\" } }\n"
                             "technique = { name = \"t\" pass = { vertex = \"v\" fragment = \"f\" } }\n";
    // The capture has to exist before the types are loaded, because the line about software
    // skinning is logged during loading.
    CLogCapture log;
    // Two types fall back in the same load, so a line logged per type would show up twice. The
    // first names the effect file; the second refers to the effect by its name alone.
    const std::string path = ProcessTempPath("animated_two.gfx");
    std::ofstream(path) << "objectTypes = {\n"
                           "  animatedMeshType = { name = \"one\" xFile = \"gfx/models/figure.x\" effectFile = \""
                        << effect << "\" effect = \"tiny\" }\n"
                        << "  animatedMeshType = { name = \"two\" xFile = \"gfx/models/figure.x\" effect = \"tiny\" }\n"
                           "}\n";
    m_graphics->ReadDefinitionFile(path);
    m_graphics->LoadAllObjectTypes();
    for (const char* name : {"one", "two"}) {
        auto* type = dynamic_cast<CAnimatedMeshType*>(m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).Find(name));
        ASSERT_NE(type, nullptr);
        SMeshContainer* container = type->GetRootFrame()->meshContainer.get();
        EXPECT_FALSE(container->paletteSkinning) << name;
        EXPECT_FALSE(container->mesh->HasBlendData());
    }
    const std::vector<std::string> lines = log.GetTexts(LOG_KERNEL_RELEASE);
    // At most one, not exactly one: the flag checked next belongs to the class, not to an object,
    // so an earlier load in the same process may already have used up the line.
    EXPECT_LE(std::count(lines.begin(), lines.end(), "To many influences!! Using software skinning instead!\n"), 1);
    EXPECT_TRUE(CAllocateHierarchy::HasLoggedSoftwareSkinning());

    // Drawn on the processor: the mesh's vertices follow the pose.
    auto& one = *dynamic_cast<CAnimatedMeshType*>(m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).Find("one"));
    std::unique_ptr<CAnimatedMesh> object = MakeObject(one);
    // Set 1 is the bend. Its position is put close to the end but not on it, because a set that
    // reaches its period starts again from the upright pose.
    object->GetController()->SetTrackAnimationSet(0, object->GetController()->GetAnimationSet(1));
    object->GetController()->SetTrackPosition(0, 0.999);
    m_graphics->BeginScene(false);
    object->Draw(*m_graphics, m_graphics->GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
    m_graphics->EndScene();
    // The processor writes the skinned vertices into the mesh of the type, so they can be read
    // there after the object's draw. Starting at 0 means that only vertices left of the axis
    // count.
    float lowestX = 0.0f;
    for (const SXVertex& vertex : one.GetRootFrame()->meshContainer->mesh->GetVertices())
        lowestX = std::min(lowestX, vertex.position.x);
    EXPECT_LT(lowestX, -0.9f) << "the upper part bent towards -x";
}

TEST_F(AnimatedMeshTest, FoldersAndMissingModels)
{
    CLogCapture log;
    // The path mixes both separators. The folder ends after the backslash; the forward slash does
    // not count as a folder boundary here.
    CAnimatedMeshType& type = ReadType("name = \"test\" xFile = \"gfx\\missing/none.x\"");
    EXPECT_EQ(type.GetTextureFolder(), "gfx\\");
    EXPECT_EQ(type.GetRootFrame(), nullptr);
    EXPECT_EQ(type.GetController(), nullptr);
    EXPECT_FLOAT_EQ(type.HitTest(CMatrix4{}, {0, 0, 1}, false), -1.0f);
    // Without a model there is no controller to receive the sets, so registering reports failure.
    // The calls that follow must simply do nothing.
    EXPECT_FALSE(type.RegisterAnimationSets(*Figure().GetController()));
    type.PlayAnimation(0);
    std::unique_ptr<CAnimatedMesh> object = MakeObject(type);
    // An object of such a type has no controller of its own either, so setting its time and posing
    // it have to work with null.
    EXPECT_EQ(object->GetController(), nullptr);
    object->SetValue(1.0f);
    object->Pose();
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Error opeing file: gfx\\missing/none.x"));
}

TEST_F(AnimatedMeshTest, TimeFramesAndTracksOfAnObject)
{
    CAnimatedMeshType& type = Figure();
    // The type is shared, so the count is compared with its value at the start instead of with a
    // fixed number.
    const int32_t objects = type.GetObjectCount();
    std::unique_ptr<CAnimatedMesh> object = MakeObject(type);
    EXPECT_EQ(type.GetObjectCount(), objects + 1);
    // -1 marks a time that has not been set yet.
    EXPECT_FLOAT_EQ(object->GetValue(), -1.0f);
    // The first AddValue starts the time at its amount, then adds it.
    object->AddToValue(0.5f);
    EXPECT_FLOAT_EQ(object->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(object->GetDelta(), 0.5f);

    std::unique_ptr<CAnimatedMesh> second = MakeObject(type);
    second->SetValue(2.0f);
    EXPECT_FLOAT_EQ(second->GetValue(), 2.0f);
    // Setting the first time gives no step: the delta is 0, not 2 - (-1) = 3, so the animation
    // does not jump.
    EXPECT_FLOAT_EQ(second->GetDelta(), 0.0f);

    // Frame 2 of the four-second set on track 0: 1.999 s, at every pose.
    second->SetFrame(2);
    // The second round shows that a chosen frame sets the position afresh at each pose instead of
    // moving it on.
    for (int i = 0; i < 2; ++i) {
        second->Pose();
        STrackDesc desc;
        second->GetController()->GetTrackDesc(0, desc);
        EXPECT_NEAR(desc.position, 1.999, 1e-9);
    }
    second->SetFrame(static_cast<int16_t>(-1));
    EXPECT_EQ(second->GetFrameIndex(), 65535) << "the low 16 bits";

    // PlayAnimation(0) takes the current track, any other set track 0; the
    // set fades out over its period.
    object->PlayAnimation(1);
    STrackDesc desc;
    object->GetController()->GetTrackDesc(0, desc);
    EXPECT_EQ(object->GetController()->GetTrackAnimationSet(0)->GetName(), "Bend");
    EXPECT_EQ(object->GetController()->GetTrackEventCount(0), 3u);
    // The destructor takes an object off its type's count, so both must be gone before the last
    // check.
    object.reset();
    second.reset();
    EXPECT_EQ(type.GetObjectCount(), objects);
}

// Follows one loop of the four-second standing set. The set cross-fades with itself, which takes
// two tracks, and the object changes track each time it starts again.
TEST_F(AnimatedMeshTest, ALoopingAnimationStartsAgainOnTheOtherTrackWithAnOverlap)
{
    std::unique_ptr<CAnimatedMesh> object = MakeObject(Figure());
    CAnimationController& controller = *object->GetController();
    object->SetLoop(true);
    // 3.9 seconds is already past 4.0 - 0.2 = 3.8, yet the track is still 0 after the pose. The
    // change is made by the next AddToValue, which finds the track beyond that limit.
    object->AddToValue(3.9f);
    object->Pose();
    EXPECT_EQ(object->GetTrack(), 0);
    // Past period - 0.2: the set continues on track 1 from position 0.
    object->AddToValue(0.1f);
    EXPECT_EQ(object->GetTrack(), 1);
    object->Pose();
    STrackDesc old, current;
    controller.GetTrackDesc(0, old);
    controller.GetTrackDesc(1, current);
    EXPECT_TRUE(old.enable);
    EXPECT_TRUE(current.enable);
    // The overlap lasts 0.2 seconds and 0.1 of it has passed, so the old track's weight is 1 - 0.1
    // / 0.2 = 0.5.
    EXPECT_NEAR(old.weight, 0.5f, 1e-4f);
    EXPECT_NEAR(current.position, 0.1, 1e-6) << "overlapping";
    object->AddToValue(0.15f);
    object->Pose();
    controller.GetTrackDesc(0, old);
    controller.GetTrackDesc(1, current);
    // 0.1 + 0.15 = 0.25 seconds exceeds the overlap of 0.2, so the fade is complete and the old
    // track is switched off.
    EXPECT_FALSE(old.enable);
    EXPECT_FLOAT_EQ(current.weight, 1.0f);
    EXPECT_EQ(controller.GetTrackAnimationSet(1), controller.GetAnimationSet(0));
}

TEST_F(AnimatedMeshTest, TwoCrossFadesASecondApartLeaveTheFirstSetFadedOut)
{
    // PlayAnimation on a type changes the type's own controller, so this test reads a fresh type
    // and leaves the shared figure alone.
    CAnimatedMeshType& type = ReadType("name = \"test\" xFile = \"gfx/models/figure.x\"");
    CAnimationController& controller = *type.GetController();
    type.PlayAnimation(1);
    // A type starts each set on its other track, so the one playing before can fade out on its
    // own: track 1 here, then back to track 0.
    EXPECT_EQ(type.GetCurrentTrack(), 1);
    controller.AdvanceTime(1.0);
    type.PlayAnimation(0);
    EXPECT_EQ(type.GetCurrentTrack(), 0);
    controller.AdvanceTime(1.0);
    // Named by order of playing, not by track number: the first set played is on track 1, the
    // second on track 0.
    STrackDesc first, second;
    controller.GetTrackDesc(1, first);
    controller.GetTrackDesc(0, second);
    EXPECT_FALSE(first.enable);
    EXPECT_FLOAT_EQ(first.weight, 0.0f);
    EXPECT_FLOAT_EQ(first.speed, 0.0f);
    EXPECT_TRUE(second.enable);
    EXPECT_FLOAT_EQ(second.weight, 1.0f);
    EXPECT_FLOAT_EQ(second.speed, 1.0f);
    EXPECT_EQ(controller.GetTrackAnimationSet(0)->GetName(), "Stand");
    // An index equal to the number of sets changes nothing.
    type.PlayAnimation(2);
    // With two sets the valid indices are 0 and 1. The call with 2 neither changes track nor
    // leaves an event behind.
    EXPECT_EQ(type.GetCurrentTrack(), 0);
    EXPECT_EQ(controller.GetTrackEventCount(0), 0u);
}

TEST_F(AnimatedMeshTest, TheLibraryAddsItsSetsToTypesAndObjects)
{
    // The library entry must be in place before the type is read, because loading the type looks
    // up "gestures" by name.
    auto extra = std::make_unique<CAnimationController>(1, 2, 2, 4);
    extra->RegisterAnimationSet(MovingSet("wave", 2.0));
    extra->RegisterAnimationSet(MovingSet("nod", 3.0));
    m_graphics->GetAnimationLibrary().Add("gestures", std::move(extra));
    CAnimatedMeshType& type =
        ReadType("name = \"test\" xFile = \"gfx/models/figure.x\" xAnimationFile = \"gestures\"");
    // The controller grew to hold both sets more and plays set 1 (the count
    // of added sources).
    ASSERT_NE(type.GetController(), nullptr);
    EXPECT_EQ(type.GetController()->GetNumAnimationSets(), 4u);
    // Added sets go behind the figure's own two, so index 1 is still the model's "Bend" and not
    // one of the gestures.
    EXPECT_EQ(type.GetController()->GetTrackAnimationSet(1)->GetName(), "Bend");
    EXPECT_FALSE(type.LoadAnimation("unknown"));

    std::unique_ptr<CAnimatedMesh> object = MakeObject(type);
    EXPECT_FALSE(object->AddAnimation("unknown"));
    // The object starts with the type's four sets, and the same source is accepted again: 4 + 2 =
    // 6.
    ASSERT_TRUE(object->AddAnimation("gestures"));
    EXPECT_EQ(object->GetController()->GetNumAnimationSets(), 6u);
    EXPECT_EQ(object->GetTrack(), 1);
    EXPECT_EQ(object->GetController()->GetTrackAnimationSet(1)->GetName(), "Bend");
    EXPECT_EQ(type.GetController()->GetNumAnimationSets(), 4u) << "the type's own stays";
}

TEST_F(AnimatedMeshTest, AnObjectsTextureHoldsOneReferenceUntilReplacedOrGone)
{
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    // Taken before the object exists, so the last check proves that everything it loaded has been
    // given back.
    const int32_t before = textures.GetTextureCount();
    std::unique_ptr<CAnimatedMesh> object = MakeObject(Figure());
    ASSERT_TRUE(object->SetTextureName("gfx/interface/tile.tga"));
    const int32_t tile = textures.GetIndex("gfx/interface/tile.tga");
    EXPECT_EQ(textures.GetReferences(tile), 1);
    // The same name again keeps one reference; another name frees the first.
    object->SetTextureName("gfx/interface/tile.tga");
    EXPECT_EQ(textures.GetReferences(tile), 1);
    object->SetTextureName("gfx/interface/scroll.tga");
    // The object held the sole reference, so replacing the name frees the texture itself, and its
    // name no longer has an index.
    EXPECT_EQ(textures.GetIndex("gfx/interface/tile.tga"), -1);
    object.reset();
    EXPECT_EQ(textures.GetTextureCount(), before);
}

TEST_F(AnimatedMeshTest, AnObjectIsHitOnItsPosedMesh)
{
    std::unique_ptr<CAnimatedMesh> object = MakeObject(Figure());
    // The ray used next, (0, 0.2, 1), is not of unit length, and the result is the factor on it,
    // not a length: 4.7 reaches z = 4.7, whereas the length would be 4.7 * sqrt(1.04), about 4.79.
    object->SetWorldTransform(MatrixTranslation(0.0f, 0.0f, 5.0f));
    // From the origin along +z: the figure's front face at z = 5 - 0.3.
    EXPECT_NEAR(object->HitTest(0, 0, CMatrix4{}, {0.0f, 0.2f, 1.0f}, nullptr, false), 4.7f, 1e-4f);
    // The figure lies behind this ray. A hit at a negative distance does not count, so the answer
    // is the -1 of a miss.
    EXPECT_FLOAT_EQ(object->HitTest(0, 0, CMatrix4{}, {0.0f, 1.0f, -1.0f}, nullptr, false), -1.0f);
}

TEST_F(AnimatedMeshTest, TheFirstMeshHitInWalkOrderAnswersNotTheNearest)
{
    // Two frames, each with one triangle across the z axis: the first at
    // z = 10, its sibling nearer at z = 5.
    const auto triangle = [](const char* frame, float z) {
        // std::to_string writes a plain decimal such as 10.000000, which fits the number format of
        // the model's text.
        const std::string depth = std::to_string(z);
        return std::string("Frame ") + frame +
               " {\n FrameTransformMatrix { 1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;; }\n" +
               " Mesh { 3; -5.0;-5.0;" + depth + ";, 0.0;5.0;" + depth + ";, 5.0;-5.0;" + depth +
               ";; 1; 3;0,1,2;;\n  MeshMaterialList { 1; 1; 0;; Material { 1.0;1.0;1.0;1.0;; 1.0; 0.0;0.0;0.0;; "
               "0.0;0.0;0.0;; } }\n }\n}\n";
    };
    const std::string model = ProcessTempPath("two_triangles.x");
    // The order of the two frames in the file is the point of the test: the far one is written
    // first and so is walked first. Swapping them would hide the difference between first and
    // nearest.
    std::ofstream(model) << "xof 0303txt 0032\n" << triangle("Far", 10.0f) << triangle("Near", 5.0f);
    CAnimatedMeshType& type = ReadType("name = \"test\" xFile = \"" + model + "\"");
    ASSERT_NE(type.GetRootFrame(), nullptr);
    // Brings the frames' combined matrices up to date with an identity world, so the distances
    // below are the plain z values.
    type.UpdateFrameMatrices(CMatrix4{});
    EXPECT_NEAR(type.HitTest(CMatrix4{}, {0.0f, 0.0f, 1.0f}, false), 10.0f, 1e-4f);
    // Through the point (0, 0) along +z from z = -10.
    EXPECT_NEAR(type.HitTest(CMatrix4{}, {0.0f, 0.0f, 0.0f}, true), 20.0f, 1e-4f);
    // Both triangles lie behind this ray, so the walk ends without a hit.
    EXPECT_FLOAT_EQ(type.HitTest(CMatrix4{}, {0.0f, 0.0f, -1.0f}, false), -1.0f);
}

// Two figures side by side, skinned by the effect: the left one stands,
// the right one is three quarters into its bend.
TEST_F(AnimatedMeshTest, TheFigureAtTwoPoses)
{
    CAnimatedMeshType& type = Figure();
    std::unique_ptr<CAnimatedMesh> standing = MakeObject(type);
    // Both objects come from one type, but each has its own controller, so the bend set up on this
    // one leaves the other standing.
    std::unique_ptr<CAnimatedMesh> bending = MakeObject(type);
    // Lowered by one unit, which brings the joint at height 1 to y = 0, the height the camera
    // looks along.
    standing->SetWorldTransform(MatrixTranslation(-1.2f, -1.0f, 0.0f));
    bending->SetWorldTransform(MatrixTranslation(1.2f, -1.0f, 0.0f));
    CAnimationController& controller = *bending->GetController();
    controller.SetTrackAnimationSet(0, controller.GetAnimationSet(1));
    controller.SetTrackPosition(0, 0.75);
    CDevice& device = m_graphics->GetDevice();
    m_graphics->BeginScene(false);
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    device.SetTransform(D3DTS_VIEW, MatrixLookAtLH({0, 0, -6}, {0, 0, 0}, {0, 1, 0}));
    device.SetTransform(D3DTS_PROJECTION, MatrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, 1.0f, 50.0f));
    // The two figures share the frames of their type, so each draw has to apply its own object's
    // pose; the second must not show up in the first.
    standing->Draw(*m_graphics, device, standing->GetWorldTransform(), 0.0f, 0, nullptr);
    bending->Draw(*m_graphics, device, bending->GetWorldTransform(), 0.0f, 0, nullptr);
    m_graphics->EndScene();
    ExpectScreenshot(ReadBack(), WIDTH, {256, 208, 512, 352}, "animated_figure", 8, 80);
}

} // namespace

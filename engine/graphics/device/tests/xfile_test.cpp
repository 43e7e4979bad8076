// ".x" models from outside: hostile counts, indices and depths are refused
// before the model reader sees them (the reader would crash, exhaust the
// stack or memory, or leak what it made before failing), and honest models
// still read.
#include "engine/graphics/device/xfile.h"
#include "engine/graphics/device/xfilecheck.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platformtest::CLogCapture;

namespace {

const std::string HEADER = "xof 0303txt 0032\n";
// Numbers with a decimal point: the reader takes "1,0" for one number.
const std::string IDENTITY = "1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;";

// A skinned triangle: three vertices, one face, one bone; `weights` is the
// body of its SkinWeights block after the bone's name.
std::string SkinnedTriangle(const std::string& weights)
{
    return HEADER +
           "Frame Root {\n"
           "  FrameTransformMatrix { " + IDENTITY + " }\n"
           "  Mesh Triangle {\n"
           "    3;\n"
           "    0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n"
           "    1;\n"
           "    3;0,1,2;;\n"
           "    MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;; }\n"
           "    MeshMaterialList { 1; 1; 0;; Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } }\n"
           "    XSkinMeshHeader { 1; 1; 1; }\n"
           "    SkinWeights { \"Root\"; " +
           weights +
           " }\n"
           "  }\n"
           "}\n";
}

const std::string HONEST_WEIGHTS = "3; 0,1,2; 1.0,1.0,1.0; " + IDENTITY;

std::string NestedFrames(int depth)
{
    std::string text = HEADER;
    for (int i = 0; i < depth; ++i)
        text += "Frame f" + std::to_string(i) + " {\n";
    text += std::string(static_cast<size_t>(depth), '}') + "\n";
    return text;
}

std::string NestedUnknownBlocks(int depth)
{
    return HEADER + "Frame Root {\n" + std::string(static_cast<size_t>(depth), '{') +
           std::string(static_cast<size_t>(depth), '}') + "\n}\n";
}

std::string MeshWithCounts(const std::string& vertexCount, const std::string& rest)
{
    return HEADER + "Frame Root {\n  Mesh M {\n    " + vertexCount +
           ";\n    0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n    " + rest + "\n  }\n}\n";
}

// A mesh of 65,536 vertices and faces with so many bones and materials: the
// reader's work grows with their products.
std::string WideMesh(int bones, int materials)
{
    std::string text = HEADER + "Mesh M {\n65536;\n";
    for (int v = 0; v < 65536; ++v)
        text += "0;0;0;,";
    text += "\n65536;\n";
    for (int f = 0; f < 65536; ++f)
        text += "3;0,0,0;,";
    text += "\nMeshMaterialList { " + std::to_string(materials) + "; 1; 0;;\n";
    for (int m = 0; m < materials; ++m)
        text += "Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n";
    text += "}\n";
    for (int b = 0; b < bones; ++b)
        text += "SkinWeights { \"b" + std::to_string(b) + "\"; 0; " + IDENTITY + " }\n";
    return text + "}\n";
}

class XFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<CScratchFolder>("tarn_xfile");
        m_folder = m_scratch->GetPath();
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override { m_scratch.reset(); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::unique_ptr<CScratchFolder> m_scratch;
    std::filesystem::path m_folder;
};

struct SHostileModel
{
    const char* name;
    std::string text;
    // A part of the reason given.
    const char* reason;
};

TEST_F(XFileTest, HostileModelsAreRefusedWithTheirFileAndReason)
{
    const std::vector<SHostileModel> models = {
        {"weight_vertex_99999999", SkinnedTriangle("1; 99999999; 1.0; " + IDENTITY),
         "skin weight names vertex 99999999"},
        {"weight_vertex_4294967295",
         SkinnedTriangle("1; 4294967295; 1.0; " + IDENTITY),
         "skin weight names vertex 4294967295"},
        // The reader takes -1 as the largest unsigned number.
        {"weight_vertex_minus_one", SkinnedTriangle("1; -1; 1.0; " + IDENTITY),
         "skin weight names vertex 4294967295"},
        {"weight_vertex_one_past", SkinnedTriangle("1; 3; 1.0; " + IDENTITY),
         "skin weight names vertex 3"},
        {"weight_count_huge", SkinnedTriangle("4294967295; 0; 1.0; " + IDENTITY),
         "declares 4294967295 skin weights"},
        {"frames_3000_deep", NestedFrames(3000), "nest deeper than 1024"},
        {"frames_1025_deep", NestedFrames(1025), "nest deeper than 1024"},
        {"unknown_blocks_3000_deep", NestedUnknownBlocks(3000), "nest deeper than 1024"},
        {"vertices_134217728", MeshWithCounts("134217728", "1; 3;0,1,2;;"), "declares 134217728 vertices"},
        {"vertices_2147483648", MeshWithCounts("2147483648", "1; 3;0,1,2;;"), "declares 2147483648 vertices"},
        // 2^32 + 3 wraps to 3 in the reader; the count it will use is 3.
        {"vertices_wrapping_face_out_of_range", MeshWithCounts("4294967299", "1; 3;0,1,3;;"),
         "face names vertex 3"},
        {"faces_huge", MeshWithCounts("3", "4000000000; 3;0,1,2;;"), "declares 4000000000 faces"},
        {"face_corners_huge", MeshWithCounts("3", "1; 4000000000;0,1,2;;"), "declares 4000000000 corners"},
        // The reader's triangulation stops the program on a face of none.
        {"face_of_no_corners", MeshWithCounts("3", "2; 3;0,1,2;, 0;;"), "a face has 0 corners"},
        // The reader crashes on faces of two materials where the list gives none.
        {"faces_of_materials_not_given", MeshWithCounts("3", "2; 3;0,1,2;, 3;0,2,1;; MeshMaterialList { 2; 2; 0,1;; }"),
         "a face names material 1 of a list of 0"},
        {"faces_of_a_list_that_gives_no_material",
         MeshWithCounts("3", "1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; Unknown { } }"),
         "a face names material 0 of a list of 0"},
        {"normal_index_out_of_range",
         MeshWithCounts("3", "1; 3;0,1,2;; MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,7;; }"), "names normal 7"},
        {"colour_index_out_of_range",
         MeshWithCounts("3", "1; 3;0,1,2;; MeshVertexColors { 3; 0;1;1;1;1;;, 1;1;1;1;1;;, 9;1;1;1;1;;; }"),
         "names vertex 9"},
        // Files the reader would refuse part-way, leaving what it had made
        // unfreed.
        {"cut_inside_a_mesh", HEADER + "Frame A { Frame B { Mesh M { 3; 0.0;0.0;", "declares 3 vertices"},
        {"texture_coordinates_for_other_vertices",
         MeshWithCounts("3", "1; 3;0,1,2;; MeshTextureCoords { 2; 0.0;0.0;, 1.0;1.0;; }"), "2 texture coordinates"},
        {"material_list_for_other_faces", MeshWithCounts("3", "1; 3;0,1,2;; MeshMaterialList { 1; 5; 0;; }"),
         "material list has 5 faces"},
        // The reader takes both lists, and its triangulation then stops the
        // program on the faces' count.
        {"two_material_lists",
         MeshWithCounts("3", "1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; Material M { 1.0;1.0;1.0;1.0;; 8.0; "
                             "0.2;0.2;0.2;; 0.0;0.0;0.0;; } } MeshMaterialList { 1; 1; 0;; Material M { 1.0;1.0;1.0;1.0;; "
                             "8.0; 0.2;0.2;0.2;; 0.0;0.0;0.0;; } }"),
         "a mesh gives a second MeshMaterialList"},
        {"two_normal_lists",
         MeshWithCounts("3", "1; 3;0,1,2;; MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;; } "
                             "MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;; }"),
         "a mesh gives a second MeshNormals"},
        // The reader leaks what it made of a file with meshes in frames
        // and on the file's own level.
        {"meshes_in_a_frame_and_outside",
         HEADER + "Frame F { Mesh A { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; } }\n"
                  "Mesh B { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n",
         "both inside its frames and outside them"},
        {"animation_key_of_no_type",
         HEADER + "AnimationSet S { Animation A { AnimationKey { 7; 1; 0;3;1.0;1.0;1.0;;; } } }\n", "unknown type 7"},
        {"weight_not_a_number", SkinnedTriangle("1; 0; x; " + IDENTITY), "number is malformed"},
        {"bones_times_vertices", WideMesh(1025, 1), "1025 bones for 65536 vertices"},
        {"materials_times_faces", WideMesh(0, 1025), "1025 materials for 65536 faces"},
        {"binary", "xof 0303bin 0032\n" + std::string(64, '\x01'), "only text models"},
        {"compressed", "xof 0303tzip0032\n" + std::string(64, '\x01'), "only text models"},
        {"not_a_model", "hello", "not a model file"},
    };
    for (const SHostileModel& model : models) {
        SCOPED_TRACE(model.name);
        const std::string path = Write(std::string(model.name) + ".x", model.text);
        CLogCapture log;
        SXFileData data;
        std::string error;
        EXPECT_EQ(ReadXFile(path, data, error), D3DXERR_INVALIDDATA);
        EXPECT_NE(error.find(model.reason), std::string::npos) << error;
        const std::vector<std::string> lines = log.GetTexts(LOG_ERROR);
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(log.GetLines());
        EXPECT_EQ(lines[0].rfind("Refused the model " + path + ": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(model.reason), std::string::npos) << lines[0];
    }
}

TEST_F(XFileTest, HonestModelsReadAtTheLimits)
{
    SXFileData data;
    std::string error;
    ASSERT_EQ(ReadXFile(Write("skinned.x", SkinnedTriangle(HONEST_WEIGHTS)), data, error), D3D_OK) << error;
    ASSERT_EQ(data.root.meshes.size(), 1u);
    ASSERT_EQ(data.root.meshes[0].bones.size(), 1u);
    EXPECT_EQ(data.root.meshes[0].bones[0].vertices.size(), 3u);

    // The deepest nesting allowed reads, and its frames merge.
    data = SXFileData{};
    ASSERT_EQ(ReadXFile(Write("deep.x", NestedFrames(1024)), data, error), D3D_OK) << error;
    size_t depth = 0;
    for (const SXFrameData* frame = &data.root; !frame->children.empty(); frame = &frame->children[0])
        ++depth;
    EXPECT_EQ(depth, 1023u);
    EXPECT_TRUE(MergeMeshes(data.root).vertices.empty());

    data = SXFileData{};
    EXPECT_EQ(ReadXFile(Write("deep_blocks.x", NestedUnknownBlocks(1023)), data, error), D3D_OK) << error;
    std::string text = WideMesh(1024, 1);
    EXPECT_TRUE(CheckXFileText(text, error)) << error;
    text = WideMesh(1, 1024);
    EXPECT_TRUE(CheckXFileText(text, error)) << error;
}

TEST_F(XFileTest, EveryModelOfTheGamePassesTheCheck)
{
    size_t checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TARN_DATA_DIR)) {
        if (entry.path().extension() != ".x")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::string error;
        EXPECT_TRUE(CheckXFileText(text, error)) << entry.path() << ": " << error;
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

TEST_F(XFileTest, AFrameTreeDeeperThanTheStackMerges)
{
    // Trees built in memory have no depth limit; merging walks them without
    // recursion.
    constexpr int DEPTH = 10000;
    SXFrameData root;
    SXFrameData* frame = &root;
    for (int i = 0; i < DEPTH; ++i) {
        frame->transform.m[3][0] = 1.0f;
        frame->children.resize(1);
        frame = &frame->children[0];
    }
    SXMeshData leaf;
    leaf.vertices.resize(1);
    leaf.indices = {0, 0, 0};
    leaf.faceMaterials = {0};
    leaf.materials.resize(1);
    frame->meshes.push_back(leaf);
    const SXMeshData merged = MergeMeshes(root);
    ASSERT_EQ(merged.vertices.size(), 1u);
    EXPECT_FLOAT_EQ(merged.vertices[0].position.x, static_cast<float>(DEPTH));
    // Taken down a level at a time, as deep as it is.
    while (!root.children.empty()) {
        SXFrameData child = std::move(root.children[0]);
        root.children.clear();
        root = std::move(child);
    }
}

} // namespace

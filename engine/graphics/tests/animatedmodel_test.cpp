// The model of the vertex-animated types: its text form, its binary cache
// byte for byte against a fixture written by another encoder, and what the
// cache reader and writer refuse.

#include "engine/graphics/animatedmodel.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using platformtest::CLogCapture;

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the text's one statement into the model, as the type's load does.
std::string ReadModelText(const std::string& text, CAnimatedModel& model)
{
    CByteBuffer buffer;
    buffer.AppendString(text);
    CScriptReader reader(std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
                         "UNNAMED_SESSION");
    if (reader.NextStatement())
        reader.Read(model);
    return reader.GetErrors();
}

std::string WriteModelText(const CPersistent& object)
{
    CByteBuffer buffer;
    {
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
        object.Write(writer);
    }
    return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end());
}

std::unique_ptr<CAnimatedModel> LoadSample(const std::string& name)
{
    std::ifstream in(std::string(TARN_DATA_DIR) + "/gfx/anims/" + name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    auto model = std::make_unique<CAnimatedModel>();
    EXPECT_EQ(ReadModelText(text, *model), "");
    return model;
}

void ExpectSameCachedModel(const CAnimatedModel& a, const CAnimatedModel& b)
{
    EXPECT_EQ(a.m_speed, b.m_speed);
    EXPECT_EQ(a.m_effectStartFrame, b.m_effectStartFrame);
    EXPECT_EQ(a.m_textureFile, b.m_textureFile);
    ASSERT_EQ(a.m_frameList.size(), b.m_frameList.size());
    for (size_t i = 0; i < a.m_frameList.size(); ++i) {
        const CAnimatedModelFrame& x = *a.m_frameList[i];
        const CAnimatedModelFrame& y = *b.m_frameList[i];
        EXPECT_EQ(x.m_indices, y.m_indices) << i;
        EXPECT_EQ(x.m_noOfTriangles, y.m_noOfTriangles) << i;
        EXPECT_EQ(x.m_vertices, y.m_vertices) << i;
        EXPECT_EQ(x.m_locators, y.m_locators) << i;
    }
}

// Text form ---------------------------------------------------------------------------------

TEST(AnimatedModelText, FrameKeysReadListsLocatorsAndNestedBlocks)
{
    CAnimatedModel model;
    const std::string errors = ReadModelText(
        "model = {\n"
        "  speed = 10 version = 2 versionName = \"v\" frames = 7 stance = \"walk\" EffectStartFrame = 3\n"
        "  textureFile = \"gfx\\anims\\a.tga\"\n"
        "  frame = {\n"
        "    noOfTriangles = 1 noOfVertices = 3 stance = 2\n"
        "    indices = { 0 1 70000 }\n"
        "    locatorname = \"top\"\n"
        "    locatormatrix = { 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 }\n"
        "    locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1 99 98 97 96 }\n"
        "    locatorname = \"short\"\n"
        "    locatormatrix = { 2 0 0 0 0 2 }\n"
        "    vlma = { vertices = { 1 2 3 } }\n"
        "  }\n"
        "  frame = { vertices = { 4 } }\n"
        "}\n",
        model);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(model.m_speed, 10.0f);
    EXPECT_EQ(model.m_version, 2.0f);
    EXPECT_EQ(model.m_versionName, "v");
    EXPECT_EQ(model.m_frames, 7);
    EXPECT_EQ(model.m_stance, "walk");
    EXPECT_EQ(model.m_effectStartFrame, 3);
    EXPECT_EQ(model.m_textureFile, "gfx\\anims\\a.tga");
    ASSERT_EQ(model.m_frameList.size(), 2u);
    const CAnimatedModelFrame& frame = *model.m_frameList[0];
    EXPECT_EQ(frame.m_noOfTriangles, 1);
    EXPECT_EQ(frame.m_noOfVertices, 3);
    EXPECT_EQ(frame.m_stance, 2);
    // 70000 keeps its low 16 bits.
    EXPECT_EQ(frame.m_indices, (std::vector<uint16_t>{0, 1, 4464}));
    // The "vlma" block reads into the frame itself.
    EXPECT_EQ(frame.m_vertices, (std::vector<float>{1, 2, 3}));
    ASSERT_EQ(frame.m_locators.size(), 2u);
    // The second matrix without a new name replaces the first; the first 16
    // of 20 numbers count.
    CMatrix4 top;
    top.m[3][0] = 5;
    top.m[3][1] = 6;
    top.m[3][2] = 7;
    EXPECT_EQ(frame.m_locators.at("top"), top);
    // A short block keeps the identity where it ends.
    CMatrix4 shortened;
    shortened.m[0][0] = 2;
    shortened.m[1][1] = 2;
    EXPECT_EQ(frame.m_locators.at("short"), shortened);
    EXPECT_EQ(model.m_frameList[1]->m_vertices, (std::vector<float>{4}));
}

TEST(AnimatedModelText, MalformedNumbersAreReportedAndStillTakeTheirPlace)
{
    CLogCapture log;
    CAnimatedModel model;
    ReadModelText("model = { frame = { indices = { 5 x 7 } vertices = { y 1.5 z 2 } "
                  "locatormatrix = { 1 } wrong = { 1 } } }",
                  model);
    // The block's errors are logged when it ends.
    std::string errors;
    for (const auto& line : log.GetLines())
        errors += line.text;
    EXPECT_NE(errors.find("Malformed"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Unexpected"), std::string::npos) << errors;
    ASSERT_EQ(model.m_frameList.size(), 1u);
    const CAnimatedModelFrame& frame = *model.m_frameList[0];
    EXPECT_EQ(frame.m_indices, (std::vector<uint16_t>{5, 0, 7}));
    EXPECT_EQ(frame.m_vertices, (std::vector<float>{0.0f, 1.5f, 1.5f, 2.0f}));
    // Before any name the matrix is stored under the empty name.
    EXPECT_EQ(frame.m_locators.count(""), 1u);
}

TEST(AnimatedModelText, WritingKeepsTheVersionFieldsAndDropsSpeedAndLocators)
{
    CAnimatedModel model;
    ReadModelText("m = { speed = 3 version = 1.5 versionName = \"n\" frames = 2 textureFile = \"t.tga\" "
                  "frame = { noOfTriangles = 1 indices = { 0 1 2 } locatorname = \"a\" locatormatrix = { 1 } } }",
                  model);
    const std::string text = WriteModelText(model);
    EXPECT_EQ(text, "version=1.500000\n"
                    "versionName=\"n\"\n"
                    "frames=2\n"
                    "textureFile=\"t.tga\"\n"
                    "frame={\n"
                    "noOfTriangles=1\n"
                    "noOfVertices=0\n"
                    "stance=0\n"
                    "indices={\n"
                    "0 1 2 }\n"
                    "}\n");
    // An empty list writes nothing, not even its key.
    EXPECT_EQ(text.find("vertices="), std::string::npos);

    // Read back, the text gives the same frames.
    CAnimatedModel again;
    EXPECT_EQ(ReadModelText("m = {\n" + text + "}\n", again), "");
    ASSERT_EQ(again.m_frameList.size(), 1u);
    EXPECT_EQ(again.m_frameList[0]->m_indices, (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(again.m_speed, 0.0f);
}

// Binary form -------------------------------------------------------------------------------

TEST(AnimatedModelCache, TheSmokeModelEncodesToTheFixtureAndReadsBack)
{
    const std::unique_ptr<CAnimatedModel> smoke = LoadSample("smoke.vlma");
    const std::vector<uint8_t> fixture = ReadFileBytes(std::string(TARN_TEST_FIXTURES) + "/anims/smoke.vlmab");
    ASSERT_GT(fixture.size(), 10u);
    EXPECT_EQ(std::vector<uint8_t>(fixture.begin(), fixture.begin() + 10),
              (std::vector<uint8_t>{0x56, 0x4C, 0x4D, 0x41, 0x42, 0x00, 0x01, 0x00, 0x04, 0x00}));
    const std::optional<std::vector<uint8_t>> encoded = smoke->EncodeBinary();
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, fixture);

    CAnimatedModel read;
    ASSERT_TRUE(read.ReadBinary(fixture));
    ExpectSameCachedModel(read, *smoke);
    // What the cache does not carry keeps a new model's values.
    EXPECT_EQ(read.m_version, 0.0f);
    EXPECT_EQ(read.m_versionName, "");
    EXPECT_EQ(read.m_frames, 0);
    EXPECT_EQ(read.m_stance, "");
    EXPECT_EQ(read.m_frameList[0]->m_noOfVertices, 0);
    EXPECT_EQ(read.m_frameList[0]->m_stance, 0);
}

TEST(AnimatedModelCache, SmallModelsEncodeFieldByField)
{
    // One frame, no locators, an empty texture name; locator names sort
    // byte-wise, so upper case goes first.
    CAnimatedModel model;
    ReadModelText("m = { speed = 1 frame = { noOfTriangles = 1 indices = { 0 1 2 } vertices = { 1 } } }", model);
    const std::vector<uint8_t> plain = *model.EncodeBinary();
    const std::vector<uint8_t> expected = {
        0x56, 0x4C, 0x4D, 0x41, 0x42, 0x00, 0x01, 0x00, 0x04, 0x00, // header
        0x01, 0x00, 0x03, 0x00, 0x01, 0x00,                         // frames, indices, triangles
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,                         // speed 1.0, effect frame 0
        0x00, 0x00, 0x00,                                           // empty texture name
        0x00, 0x00, 0x01, 0x00, 0x02, 0x00,                         // indices
        0x00, 0x00,                                                 // no locator names
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x3F,             // frame: no matrices, one float
    };
    EXPECT_EQ(plain, expected);

    CAnimatedModel named;
    ReadModelText("m = { frame = { locatorname = \"tip\" locatormatrix = { 1 } "
                  "locatorname = \"Base\" locatormatrix = { 1 } } }",
                  named);
    const std::vector<uint8_t> bytes = *named.EncodeBinary();
    const std::vector<uint8_t> names = {0x02, 0x00, 0x04, 0x00, 'B', 'a', 's', 'e', 0x00, 0x03, 0x00, 't', 'i', 'p', 0x00};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), names.begin(), names.end()), bytes.end());
}

TEST(AnimatedModelCache, DamagedFilesAreRefusedAndTheModelKeepsWhatItHad)
{
    const std::vector<uint8_t> fixture = ReadFileBytes(std::string(TARN_TEST_FIXTURES) + "/anims/smoke.vlmab");
    ASSERT_FALSE(fixture.empty());
    auto modified = [&](size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = fixture;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<long>(offset));
        return copy;
    };
    // The offset of frame 0's matrix count: header, counts, speed, effect
    // frame, texture, 12 indices, one name.
    const size_t textureLength = fixture[22] | (fixture[23] << 8);
    const size_t names = 24 + textureLength + 1 + 12 * 2;
    const size_t firstFrame = names + 2 + 2 + 9 + 1;
    // The last frame one vertex number short, its bytes cut to fit.
    std::vector<uint8_t> shortFrame = fixture;
    const size_t lastFloats = fixture.size() - 72 * 4 - 2;
    ASSERT_EQ(fixture[lastFloats], 72);
    shortFrame[lastFloats] = 71;
    shortFrame.resize(shortFrame.size() - 4);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"another format", modified(6, {0x01, 0x00, 0x05, 0x00})},
        {"another magic", modified(0, {'V', 'L', 'M', 'A', 'X'})},
        {"more frames than stored", modified(10, {0x05, 0x00})},
        {"more indices than stored", modified(12, {0xFF, 0xFF})},
        {"more matrices than names", modified(firstFrame, {0x02, 0x00})},
        {"fewer matrices than names", modified(firstFrame, {0x00, 0x00})},
        {"a frame of another vertex count", shortFrame},
        {"bytes after the last frame", [&] {
             std::vector<uint8_t> longer = fixture;
             longer.push_back(0);
             return longer;
         }()},
    };
    for (const auto& c : cases) {
        CAnimatedModel model;
        model.m_speed = 7.0f;
        model.m_textureFile = "kept";
        EXPECT_FALSE(model.ReadBinary(c.bytes)) << c.what;
        EXPECT_EQ(model.m_speed, 7.0f) << c.what;
        EXPECT_EQ(model.m_textureFile, "kept") << c.what;
        EXPECT_TRUE(model.m_frameList.empty()) << c.what;
    }
    // Every truncation, each read from a buffer of exactly its length.
    for (size_t length = 0; length < fixture.size(); ++length) {
        std::vector<uint8_t> truncated(fixture.begin(), fixture.begin() + static_cast<long>(length));
        CAnimatedModel model;
        EXPECT_FALSE(model.ReadBinary(truncated)) << length;
        EXPECT_TRUE(model.m_frameList.empty()) << length;
    }
}

TEST(AnimatedModelCache, ModelsTheFormatCannotHoldAreNotCached)
{
    const auto model = [](const std::string& text) {
        auto made = std::make_unique<CAnimatedModel>();
        ReadModelText(text, *made);
        return made;
    };
    auto big = model("m = { frame = { indices = { 0 1 2 } } }");
    big->m_frameList[0]->m_vertices.assign(65536, 0.5f);
    auto manyIndices = model("m = { frame = { } }");
    manyIndices->m_frameList[0]->m_indices.assign(65536, 0);
    auto longName = model("m = { frame = { } }");
    longName->m_textureFile.assign(65536, 'a');
    const struct
    {
        const char* what;
        std::unique_ptr<CAnimatedModel> model;
    } cases[] = {
        {"no frames", model("m = { speed = 2 }")},
        {"more than 65535 vertex numbers", std::move(big)},
        {"more than 65535 indices", std::move(manyIndices)},
        {"a texture name beyond 16 bits", std::move(longName)},
        {"frames of different sizes", model("m = { frame = { vertices = { 1 2 } } frame = { vertices = { 1 } } }")},
        {"a triangle list of a later frame's own",
         model("m = { frame = { indices = { 0 1 2 } } frame = { indices = { 2 1 0 } } }")},
        {"locators of a later frame's own",
         model("m = { frame = { locatorname = \"a\" locatormatrix = { 1 } } "
               "frame = { locatorname = \"b\" locatormatrix = { 1 } } }")},
        {"a negative triangle count", model("m = { frame = { noOfTriangles = -1 } }")},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(c.model->EncodeBinary(&reason).has_value()) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
}

class AnimatedModelCacheFile : public CTempFolderTest
{
protected:
    std::unique_ptr<CAnimatedModel> m_smoke = LoadSample("smoke.vlma");
};

TEST_F(AnimatedModelCacheFile, TheCacheReplacesTheOldFileThroughATemporaryOne)
{
    WriteBytes("smoke.vlmab", "old");
    ASSERT_TRUE(m_smoke->WriteBinaryFile(At("smoke.vlmab")));
    EXPECT_EQ(ReadFileBytes(At("smoke.vlmab")), *m_smoke->EncodeBinary());
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), std::filesystem::directory_iterator()), 1);

    CAnimatedModel read;
    ASSERT_TRUE(read.ReadBinaryMesh(At("smoke.vlmab")));
    ExpectSameCachedModel(read, *m_smoke);
    EXPECT_FALSE(CAnimatedModel().ReadBinaryMesh(At("missing.vlmab")));
}

TEST_F(AnimatedModelCacheFile, AReadOnlyCacheIsLeftAlone)
{
    CLogCapture log;
    WriteBytes("smoke.vlmab", "kept");
    std::filesystem::permissions(At("smoke.vlmab"), std::filesystem::perms::owner_read);
    EXPECT_FALSE(m_smoke->WriteBinaryFile(At("smoke.vlmab")));
    EXPECT_EQ(ReadBytes("smoke.vlmab"), "kept");
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "not writable")) << "no log line";
    std::filesystem::permissions(At("smoke.vlmab"), std::filesystem::perms::owner_all);
}

TEST_F(AnimatedModelCacheFile, AModelThatCannotBeCachedWritesNoFileAndSaysWhy)
{
    CLogCapture log;
    m_smoke->m_frameList[0]->m_vertices.assign(70000, 0.0f);
    EXPECT_FALSE(m_smoke->WriteBinaryFile(At("smoke.vlmab")));
    EXPECT_FALSE(Exists("smoke.vlmab"));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "is not cached")) << "no log line";

    // A model without frames has nothing to cache: no file, no complaint.
    log.Clear();
    EXPECT_FALSE(CAnimatedModel().WriteBinaryFile(At("empty.vlmab")));
    EXPECT_FALSE(Exists("empty.vlmab"));
    EXPECT_TRUE(log.GetLines().empty());
}

} // namespace

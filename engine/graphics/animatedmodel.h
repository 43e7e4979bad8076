// The model of an animated type: whole vertex frames over one shared
// triangle list. Each frame holds every vertex of the model (nine floats a
// vertex: x, y, z, a fourth value that is not drawn, the normal, u, v), the
// triangle list, and named locator matrices where other objects attach.
//
// Models are written as script text (".vlma"):
//
//     model = {
//         speed = 10  EffectStartFrame = 1  textureFile = "gfx\anims\smoke.tga"
//         frame = {
//             noOfTriangles = 1
//             indices = { 0 1 2 }
//             vertices = { ... }
//             locatorname = "top"
//             locatormatrix = { 16 numbers, row by row }
//         }
//         frame = { ... }
//     }
//
// and cached beside the text file as a binary file (the text file's path
// with "b" appended), a flat little-endian record:
//
//     "VLMAB" 00, u16 1, u16 4             the 10-byte header
//     u16 frames, u16 indices, u16 triangles, f32 speed, u16 effect frame,
//     string texture                       (u16 length, the bytes, a zero)
//     u16 x indices                        the shared triangle list
//     u16 names, string x names            frame 0's locator names, ascending
//     per frame: u16 matrices, 16 f32 x matrices (in name order),
//                u16 floats, f32 x floats
//
// The cache keeps neither the version fields nor the stances, and only
// frame 0's triangle list: every frame must have frame 0's vertex count,
// triangle list and locator names. A model that breaks that, or a count
// beyond 16 bits, is never cached; the reader checks every count against
// the bytes left and refuses a file that breaks the same rules.
//
// Main thread only.
#pragma once

#include "engine/graphics/device/matrix4.h"
#include "engine/script/persistent.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Floats a model vertex takes.
constexpr size_t MODEL_VERTEX_FLOATS = 9;

class CAnimatedModelFrame : public CPersistent
{
public:
    // "noOfTriangles", "noOfVertices", "stance", "indices", "vertices",
    // "locatorname", "locatormatrix" and "vlma" (a block read into this same
    // frame). A locator matrix of fewer than 16 numbers is completed from
    // the identity; numbers beyond 16 are skipped.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The three counts, then the indices and the vertices (each only when
    // not empty). The locators are not written.
    void Write(CScriptWriter& writer) const override;

    // The name the next "locatormatrix" is stored under.
    std::string m_locatorName;
    std::vector<uint16_t> m_indices;
    int32_t m_noOfTriangles = 0;
    int32_t m_noOfVertices = 0;
    std::vector<float> m_vertices;
    int32_t m_stance = 0;
    std::map<std::string, CMatrix4> m_locators;
};

class CAnimatedModel : public CPersistent
{
public:
    // The model keys; a "frame" block becomes a new frame at the end.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // "version", "versionName", "frames", "textureFile", then the frames.
    // Speed, stance, effect frame and locators are not written.
    void Write(CScriptWriter& writer) const override;

    // Reads the binary file on the path and appends its frames. False, with
    // the model as it was, when the file cannot be read or is refused.
    bool ReadBinaryMesh(const std::string& path);
    // The same from bytes in memory.
    bool ReadBinary(std::span<const uint8_t> bytes);
    // The binary form, or nothing (with the reason) for a model that has no
    // frames, breaks the frame rules or has a count beyond 16 bits.
    std::optional<std::vector<uint8_t>> EncodeBinary(std::string* reason = nullptr) const;
    // Writes the binary form safely (a temporary file renamed over the old
    // one). A model that cannot be cached, or a file that exists and may
    // not be written, is left alone with a log line. True when written.
    bool WriteBinaryFile(const std::string& path) const;

    // Empty when every frame has frame 0's number of vertex floats; else the
    // reason the model must not be drawn.
    std::string CheckVertexCounts() const;

    float m_speed = 0.0f;
    float m_version = 0.0f;
    std::string m_versionName;
    int32_t m_frames = 0;
    std::string m_stance;
    uint16_t m_effectStartFrame = 0;
    std::vector<std::unique_ptr<CAnimatedModelFrame>> m_frameList;
    std::string m_textureFile;
};

// The 10 bytes a binary model file starts with.
extern const uint8_t MODEL_CACHE_HEADER[10];

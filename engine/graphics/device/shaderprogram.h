// One linked OpenGL program made of a vertex and a fragment stage, as the
// device layer builds them for its fixed-function emulation and for the
// passes of effect files.
//
// The device wraps every stage the same way, so that the conventions of the
// device hold for effect code too:
// - The vertex stage writes gl_Position in the device's clip space (depth 0
//   to 1, y up, as the engine's projection matrices make it); after the
//   stage's own main the device moves the position by half a pixel (pixel
//   centres lie on whole coordinates, as the engine's 2D code expects), maps
//   depth to OpenGL's -1..1 and turns the picture upside down for the
//   render target's top-first rows (device.h explains the rows).
// - The fragment stage writes `FragColor`, which the device declares; the
//   alpha test of the render states runs after the stage's own main,
//   unless the program is made without it.
// Stages must not carry a #version line; the device writes "#version 330
// core" in front of them.
#pragma once

#include "engine/graphics/device/resource.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The uniforms the device itself sets on every program.
enum EDeviceUniform : uint32_t
{
    DEVICE_UNIFORM_HALF_PIXEL, // vec2: half a pixel of the viewport in clip units
    // vec3: the 8-bit alphas the alpha test lets through, from x to y, or
    // with z 1 all but those
    DEVICE_UNIFORM_ALPHA_PASS,
    DEVICE_UNIFORM_COUNT,
};

class CShaderProgram
{
public:
    // Compiles and links both stages in the device's context. Null with the
    // compiler's and linker's messages in `errors` when either fails; `name`
    // heads the messages. A program made without the alpha test draws as
    // though the render states had it off, so that the renderer can test
    // the depth before it shades a pixel: it is for passes that switch the
    // test off themselves.
    static std::unique_ptr<CShaderProgram> Create(std::shared_ptr<SDeviceLife> life, const std::string& name,
                                                  const std::string& vertexSource, const std::string& fragmentSource,
                                                  std::string& errors, bool alphaTest = true);
    ~CShaderProgram();

    CShaderProgram(const CShaderProgram&) = delete;
    CShaderProgram& operator=(const CShaderProgram&) = delete;

    GLuint GetName() const { return m_program; }
    // -1 when the program has no such active uniform. OpenGL is asked once
    // per name; later calls answer from the program's own table.
    GLint GetUniformLocation(const char* name) const;
    GLint GetDeviceUniform(EDeviceUniform uniform) const { return m_deviceUniforms[uniform]; }

    // An active uniform of the program, as OpenGL reports it.
    struct SUniform
    {
        std::string name; // without a trailing "[0]"
        GLenum type = 0;
        GLint size = 0; // array length, 1 for a single value
        GLint location = -1;
    };
    // Every active uniform except the device's own.
    const std::vector<SUniform>& GetUniforms() const { return m_uniforms; }

    // The values the device last gave its own uniforms in this program (a
    // program keeps its uniforms' values), so that a draw sends only those
    // that changed.
    struct SDeviceValues
    {
        bool known = false;
        float halfPixelX = 0.0f;
        float halfPixelY = 0.0f;
        std::array<float, 3> alphaPass{};
    };
    SDeviceValues& GetDeviceValues() const { return m_deviceValues; }

private:
    CShaderProgram(std::shared_ptr<SDeviceLife> life, GLuint program);

    std::shared_ptr<SDeviceLife> m_life;
    GLuint m_program;
    std::array<GLint, DEVICE_UNIFORM_COUNT> m_deviceUniforms{};
    std::vector<SUniform> m_uniforms;
    mutable std::map<std::string, GLint, std::less<>> m_locations;
    mutable SDeviceValues m_deviceValues;
};

#include "engine/graphics/device/shaderprogram.h"

#include "engine/graphics/device/vertexformat.h"


namespace {

constexpr const char* VERTEX_HEAD = R"(#version 330 core
uniform vec2 tarn_HalfPixel;
#define main tarn_StageMain
#line 1
)";

// Depth 0..1 becomes OpenGL's -1..1, and the picture is turned upside down:
// render targets keep their rows top first.
constexpr const char* VERTEX_TAIL = R"(
#undef main
void main()
{
    tarn_StageMain();
    gl_Position.xy += tarn_HalfPixel * gl_Position.w;
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    gl_Position.y = -gl_Position.y;
}
)";

constexpr const char* FRAGMENT_HEAD = R"(#version 330 core
out vec4 FragColor;
#define main tarn_StageMain
#line 1
)";

// A program made without the alpha test draws as though the render states
// had it off: it is for passes that switch it off themselves. A stage that
// may drop pixels is shaded whole before the depth test; one that never
// does lets the renderer skip the pixels hidden behind what is drawn.
constexpr const char* FRAGMENT_TAIL = R"(
#undef main
void main()
{
    tarn_StageMain();
}
)";

// The alpha test compares the 8-bit alpha with the values the render states
// let through, as the device works them out from their function and
// reference: those from the lowest to the highest, or with the third value
// 1 all but those.
constexpr const char* ALPHA_TESTED_FRAGMENT_TAIL = R"(
#undef main
uniform vec3 tarn_AlphaPass;
void main()
{
    tarn_StageMain();
    float alpha = floor(clamp(FragColor.a, 0.0, 1.0) * 255.0 + 0.5);
    bool inside = alpha >= tarn_AlphaPass.x && alpha <= tarn_AlphaPass.y;
    if (inside == (tarn_AlphaPass.z > 0.5))
        discard;
}
)";

constexpr const char* DEVICE_UNIFORM_NAMES[DEVICE_UNIFORM_COUNT] = {"tarn_HalfPixel", "tarn_AlphaPass"};

std::string GetShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

std::string GetProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
        log.pop_back();
    return log;
}

// A compiled stage, or 0 with its messages appended to `errors`.
GLuint CompileStage(GLenum kind, const std::string& name, const std::string& source, bool alphaTest,
                    std::string& errors)
{
    const bool vertex = kind == GL_VERTEX_SHADER;
    const std::string text = std::string(vertex ? VERTEX_HEAD : FRAGMENT_HEAD) + source +
                             (vertex ? VERTEX_TAIL : alphaTest ? ALPHA_TESTED_FRAGMENT_TAIL : FRAGMENT_TAIL);
    const GLuint shader = glCreateShader(kind);
    const char* pointer = text.c_str();
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    errors += name + (vertex ? " (vertex stage): " : " (fragment stage): ") + GetShaderLog(shader) + "\n";
    glDeleteShader(shader);
    return 0;
}

} // namespace

std::unique_ptr<CShaderProgram> CShaderProgram::Create(std::shared_ptr<SDeviceLife> life, const std::string& name,
                                                       const std::string& vertexSource,
                                                       const std::string& fragmentSource, std::string& errors,
                                                       bool alphaTest)
{
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, name, vertexSource, alphaTest, errors);
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, name, fragmentSource, alphaTest, errors);
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return nullptr;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    for (uint32_t slot = 0; slot < VERTEX_SLOT_COUNT; ++slot)
        glBindAttribLocation(program, slot, VERTEX_SLOT_NAMES[slot]);
    glBindFragDataLocation(program, 0, "FragColor");
    glLinkProgram(program);
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        errors += name + " (link): " + GetProgramLog(program) + "\n";
        glDeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<CShaderProgram>(new CShaderProgram(std::move(life), program));
}

CShaderProgram::CShaderProgram(std::shared_ptr<SDeviceLife> life, GLuint program)
    : m_life(std::move(life)), m_program(program)
{
    for (uint32_t uniform = 0; uniform < DEVICE_UNIFORM_COUNT; ++uniform)
        m_deviceUniforms[uniform] = glGetUniformLocation(m_program, DEVICE_UNIFORM_NAMES[uniform]);

    GLint count = 0;
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &count);
    GLint longest = 0;
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::string buffer(static_cast<size_t>(longest > 0 ? longest : 1), '\0');
    for (GLint index = 0; index < count; ++index) {
        SUniform uniform;
        GLsizei length = 0;
        glGetActiveUniform(m_program, static_cast<GLuint>(index), static_cast<GLsizei>(buffer.size()), &length,
                           &uniform.size, &uniform.type, buffer.data());
        uniform.name.assign(buffer.data(), static_cast<size_t>(length));
        if (uniform.name.size() > 3 && uniform.name.compare(uniform.name.size() - 3, 3, "[0]") == 0)
            uniform.name.resize(uniform.name.size() - 3);
        if (uniform.name.rfind("tarn_", 0) == 0)
            continue;
        uniform.location = glGetUniformLocation(m_program, uniform.name.c_str());
        // Members of uniform blocks have no location and are not parameters.
        if (uniform.location >= 0)
            m_uniforms.push_back(std::move(uniform));
    }
}

CShaderProgram::~CShaderProgram()
{
    if (m_life->alive)
        glDeleteProgram(m_program);
}

GLint CShaderProgram::GetUniformLocation(const char* name) const
{
    const auto found = m_locations.find(std::string_view(name));
    if (found != m_locations.end())
        return found->second;
    const GLint location = glGetUniformLocation(m_program, name);
    m_locations.emplace(name, location);
    return location;
}

/*
 * Builds an effect from the description ReadEffectFile returns, then keeps its parameter values
 * and feeds them to the OpenGL programs of its passes. CreateFromFile turns the uniforms of the
 * linked programs into shared parameters, and ties each pass to them through bindings. The setters
 * write only into the effect's own copy and raise a version number; the OpenGL uniforms get the
 * values later, when BeginPass or CommitChanges calls Upload. Drawing therefore runs Begin,
 * BeginPass, setters with CommitChanges, EndPass, then End, and a call out of that order returns
 * D3DERR_INVALIDCALL.
 */
#include "engine/graphics/device/effect.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/effectfile.h"
#include "engine/graphics/device/shaderprogram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

// Words per element of a uniform type; 0 for textures, -1 for a type
// effects do not use.
int32_t WordsOfType(GLenum type)
{
    switch (type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_BOOL:
        return 1;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
    case GL_FLOAT_MAT2:
        return 4;
    case GL_FLOAT_MAT3:
        return 9;
    case GL_FLOAT_MAT4:
        return 16;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
        return 0;
    // Type 0, which a declared parameter has when no stage uses it, ends here too, so callers that
    // size storage clamp the result to 0.
    default:
        return -1;
    }
}

// Bool uniforms count as integers: their words are held as int32_t, read with glGetUniformiv and
// sent with the glUniform*iv calls.
bool IsIntegerType(GLenum type)
{
    switch (type) {
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
    case GL_BOOL:
    case GL_BOOL_VEC2:
    case GL_BOOL_VEC3:
    case GL_BOOL_VEC4:
        return true;
    default:
        return false;
    }
}

bool IsMatrixType(GLenum type)
{
    return type == GL_FLOAT_MAT2 || type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4;
}

// Must agree with the types for which WordsOfType returns 0: a texture parameter has no words,
// only a texture and a unit.
bool IsTextureType(GLenum type)
{
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_3D;
}

// Appends the words of a matrix parameter's element: the upper-left square
// of the engine's matrix, row by row (the shader then sees it transposed, so
// that `M * v` is the engine's v x M).
void AppendMatrixWords(GLenum type, const CMatrix4& matrix, std::vector<float>& words)
{
    // A GL_FLOAT_MAT3 takes rows 0 to 2 and columns 0 to 2, so 9 floats with no padding, the same
    // count WordsOfType gives.
    const int side = type == GL_FLOAT_MAT2 ? 2 : type == GL_FLOAT_MAT3 ? 3 : 4;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            words.push_back(matrix.m[row][column]);
}

} // namespace

// One pass as built: its linked program, the render states BeginPass sets, and one binding for
// each uniform that was accepted.
class CEffectPass
{
public:
    // Joins a uniform of this pass's program to the effect's shared parameter. The pointer does
    // not own; the parameter belongs to the effect's m_parameters.
    struct SBinding
    {
        CEffectParameter* parameter = nullptr;
        GLint location = -1;
        GLenum type = 0;
        // The array length in this program, which can be shorter than the parameter's own, since
        // that is the longest of all passes.
        uint32_t elements = 0;
        // The parameter version this program last received. It is kept per binding because each
        // program holds its own copy of the uniform; 0 is below the starting version of 1, so a
        // new binding counts as unsent.
        uint64_t sentVersion = 0;
    };

    std::unique_ptr<CShaderProgram> program;
    std::vector<std::pair<D3DRENDERSTATETYPE, uint32_t>> renderStates;
    std::vector<SBinding> bindings;
};

// False for a declared parameter that no stage uses, even if it names a unit, because its type is
// 0. Such a parameter is left out of unit assignment and of saving and restoring.
bool CEffectParameter::IsTexture() const
{
    return IsTextureType(m_glType);
}

// Creation ------------------------------------------------------------------

CShaderEffect::CShaderEffect(CDevice& device) : m_device(device), m_life(device.GetLife()) {}

// Ending an effect that is still begun takes its program off the device, as the program is
// destroyed with the passes. The life object is asked first because m_device is a plain reference
// that may outlive its target.
CShaderEffect::~CShaderEffect()
{
    if (m_begun && m_life->alive)
        m_device.SetProgram(nullptr);
}

HRESULT CShaderEffect::CreateFromFile(CDevice& device, const std::string& path, std::unique_ptr<CShaderEffect>& effect,
                                std::string& errors)
{
    // The output is emptied first and filled only at the very end, so on every failure the caller
    // holds a null effect.
    effect.reset();
    errors.clear();
    SEffectFileDesc desc;
    switch (ReadEffectFile(path, desc, errors)) {
    case EEffectFileRead::Missing:
        return D3DERR_NOTFOUND;
    case EEffectFileRead::Invalid:
        return D3DXERR_INVALIDDATA;
    case EEffectFileRead::Read:
        break;
    }

    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<CShaderEffect> built(new CShaderEffect(device));
    std::map<std::string, CEffectParameter*, std::less<>> byName;
    // One parameter per name, however many passes use it. The vector owns the parameters through
    // unique_ptr, so the raw pointers in byName and in the bindings stay valid while the vector
    // grows.
    const auto findOrAdd = [&](const std::string& name) {
        auto found = byName.find(name);
        if (found != byName.end())
            return found->second;
        built->m_parameters.push_back(std::make_unique<CEffectParameter>());
        CEffectParameter* parameter = built->m_parameters.back().get();
        parameter->m_name = name;
        byName.emplace(name, parameter);
        return parameter;
    };

    // Every pass's program, and the parameters its uniforms make.
    for (const SEffectTechniqueDesc& techniqueDesc : desc.techniques) {
        auto technique = std::make_unique<CEffectTechnique>();
        technique->m_name = techniqueDesc.name;
        for (size_t index = 0; index < techniqueDesc.passes.size(); ++index) {
            const SEffectPassDesc& passDesc = techniqueDesc.passes[index];
            const std::string passName =
                path + " technique \"" + techniqueDesc.name + "\" pass " + std::to_string(index);
            const auto vertex = desc.shaders.find(passDesc.vertexShader);
            const auto fragment = desc.shaders.find(passDesc.fragmentShader);
            // The reader has checked that every named shader exists.
            if (vertex == desc.shaders.end() || fragment == desc.shaders.end())
                continue;
            // A pass that switches the alpha test off draws with a program
            // without it.
            const bool alphaTest = std::none_of(
                passDesc.renderStates.begin(), passDesc.renderStates.end(),
                [](const auto& entry) { return entry.first == D3DRS_ALPHATESTENABLE && entry.second == 0; });
            auto pass = std::make_unique<CEffectPass>();
            pass->program = CShaderProgram::Create(device.GetLife(), passName, vertex->second, fragment->second,
                                                   errors, alphaTest);
            // Going on with the next pass lets one run gather the messages of several passes; the
            // check of errors after the loops ends the creation.
            if (!pass->program)
                continue;
            pass->renderStates = passDesc.renderStates;
            for (const CShaderProgram::SUniform& uniform : pass->program->GetUniforms()) {
                if (WordsOfType(uniform.type) < 0) {
                    errors += passName + ": the uniform \"" + uniform.name + "\" has a type effects do not use\n";
                    continue;
                }
                CEffectParameter* parameter = findOrAdd(uniform.name);
                // Type 0 means the parameter was just added. After that the type is fixed, since
                // all passes share one block of words that can have only one layout.
                if (parameter->m_glType != 0 && parameter->m_glType != uniform.type) {
                    errors += passName + ": the uniform \"" + uniform.name + "\" has another type in another pass\n";
                    continue;
                }
                parameter->m_glType = uniform.type;
                // Keeps the longest array seen: a uniform with 4 elements in one pass and 8 in
                // another gets storage for 8, while each binding remembers its own length.
                parameter->m_elementCount =
                    std::max(parameter->m_elementCount, static_cast<uint32_t>(std::max(uniform.size, 1)));
                pass->bindings.push_back({parameter, uniform.location, uniform.type,
                                          static_cast<uint32_t>(std::max(uniform.size, 1)), 0});
            }
            technique->m_passes.push_back(std::move(pass));
        }
        built->m_techniques.push_back(std::move(technique));
    }
    if (!errors.empty())
        return D3DXERR_INVALIDDATA;

    // Runs after the uniforms, so a declaration normally finds its parameter and adds semantic,
    // unit and sampler states. A name no stage uses makes a parameter of type 0 with no elements,
    // which can be found and set but is never sent.
    for (const SEffectParameterDesc& declared : desc.parameters) {
        CEffectParameter* parameter = findOrAdd(declared.name);
        parameter->m_semantic = declared.semantic;
        parameter->m_textureUnit = declared.textureUnit;
        parameter->m_samplerStates = declared.samplerStates;
    }

    // Storage, with the initial values the stages give their uniforms (those
    // of the first pass that uses each).
    for (const auto& parameter : built->m_parameters) {
        // Textures and type 0 come out as no words. A GL_FLOAT_MAT4 array of 3 gets 16 * 3 = 48
        // words, all zero to begin with.
        const int32_t words = std::max(WordsOfType(parameter->m_glType), 0);
        parameter->m_words.assign(static_cast<size_t>(words) * parameter->m_elementCount, 0);
    }
    // The parameters already filled. The insert below fails for one met before, which is what
    // makes the first pass win.
    std::set<const CEffectParameter*> initialised;
    for (const auto& technique : built->m_techniques)
        for (const auto& pass : technique->m_passes)
            for (const CEffectPass::SBinding& binding : pass->bindings) {
                const int32_t words = WordsOfType(binding.type);
                if (words <= 0 || !initialised.insert(binding.parameter).second)
                    continue;
                for (uint32_t element = 0; element < binding.elements; ++element) {
                    // glGetUniform reads a single array element, so each further one needs its own
                    // location, looked up by a name such as "lights[2]".
                    const std::string name = binding.parameter->m_name + "[" + std::to_string(element) + "]";
                    const GLint location =
                        element == 0 ? binding.location : pass->program->GetUniformLocation(name.c_str());
                    // Without a location there is nothing to read, and the element keeps its
                    // zeros.
                    if (location < 0)
                        continue;
                    // Elements lie close together: element 2 of a GL_FLOAT_VEC3 array starts at
                    // word 6.
                    uint32_t* target = &binding.parameter->m_words[static_cast<size_t>(element) * words];
                    if (IsIntegerType(binding.type))
                        glGetUniformiv(pass->program->GetName(), location, reinterpret_cast<GLint*>(target));
                    else
                        glGetUniformfv(pass->program->GetName(), location, reinterpret_cast<GLfloat*>(target));
                }
            }

    // Texture units: declared ones first, then the free ones in name order.
    std::set<int32_t> used;
    // Filled in name order because byName is a sorted map, so the units given out do not depend on
    // the order of passes or uniforms.
    std::vector<CEffectParameter*> unassigned;
    for (const auto& [name, parameter] : byName) {
        if (!parameter->IsTexture())
            continue;
        if (parameter->m_textureUnit >= 0 && !used.insert(parameter->m_textureUnit).second)
            errors += path + ": two texture parameters on unit " + std::to_string(parameter->m_textureUnit) + "\n";
        else if (parameter->m_textureUnit < 0)
            unassigned.push_back(parameter);
    }
    // The search only moves forward. With textures a, b and c, where b declares unit 0, a gets
    // unit 1 and c gets unit 2.
    int32_t next = 0;
    for (CEffectParameter* parameter : unassigned) {
        while (used.count(next) != 0)
            ++next;
        if (next >= static_cast<int32_t>(SAMPLER_COUNT)) {
            errors += path + ": more texture parameters than texture units\n";
            break;
        }
        parameter->m_textureUnit = next;
        used.insert(next);
    }
    if (!errors.empty())
        return D3DXERR_INVALIDDATA;
    // Sampler uniforms hold a unit number that stays the same from here on, so they are set once
    // and Upload only has to put textures on the units.
    for (const auto& technique : built->m_techniques)
        for (const auto& pass : technique->m_passes) {
            // glUniform1i writes to the program in use, so the program has to be made current
            // before its samplers are set.
            device.UseProgram(*pass->program);
            for (const CEffectPass::SBinding& binding : pass->bindings)
                if (IsTextureType(binding.type))
                    glUniform1i(binding.location, binding.parameter->m_textureUnit);
        }

    built->m_current = built->m_techniques.empty() ? nullptr : built->m_techniques.front().get();
    effect = std::move(built);
    return D3D_OK;
}

// Lookups ----------------------------------------------------------------------

const CEffectParameter* CShaderEffect::GetParameterByName(std::string_view name) const
{
    // Names are unique within an effect, and no parameters are added after creation, so the
    // returned handle stays valid as long as the effect.
    for (const auto& parameter : m_parameters)
        if (parameter->m_name == name)
            return parameter.get();
    return nullptr;
}

const CEffectParameter* CShaderEffect::GetParameterBySemantic(std::string_view semantic) const
{
    // Parameters without a semantic are passed over, so an empty string finds nothing. If several
    // share a semantic, the one created first is returned.
    for (const auto& parameter : m_parameters)
        if (!parameter->m_semantic.empty() && parameter->m_semantic == semantic)
            return parameter.get();
    return nullptr;
}

const CEffectTechnique* CShaderEffect::GetTechniqueByName(std::string_view name) const
{
    for (const auto& technique : m_techniques)
        if (technique->m_name == name)
            return technique.get();
    return nullptr;
}

const CEffectTechnique* CShaderEffect::GetTechnique(uint32_t index) const
{
    return index < m_techniques.size() ? m_techniques[index].get() : nullptr;
}

// Runs the const overload and casts the result back. This is allowed because the parameters
// themselves are not const and belong to this effect, which is not const here.
CEffectParameter* CShaderEffect::Resolve(CEffectParameterRef parameter)
{
    const CEffectParameter* found = std::as_const(*this).Resolve(parameter);
    return const_cast<CEffectParameter*>(found);
}

const CEffectParameter* CShaderEffect::Resolve(CEffectParameterRef parameter) const
{
    // A reference without a handle is looked up by name; with neither, as when a null handle was
    // passed on, the result is null and the setters fail.
    if (parameter.m_parameter == nullptr)
        return parameter.m_name.empty() ? nullptr : GetParameterByName(parameter.m_name);
    // A handle of another effect is not ours to write.
    for (const auto& own : m_parameters)
        if (own.get() == parameter.m_parameter)
            return own.get();
    return nullptr;
}

const CEffectTechnique* CShaderEffect::Resolve(CEffectTechniqueRef technique) const
{
    if (technique.m_technique == nullptr)
        return technique.m_name.empty() ? nullptr : GetTechniqueByName(technique.m_name);
    // Handles are compared by address and not read through, so one that belongs to another effect
    // gives null.
    for (const auto& own : m_techniques)
        if (own.get() == technique.m_technique)
            return own.get();
    return nullptr;
}

HRESULT CShaderEffect::SetTechnique(CEffectTechniqueRef technique)
{
    const CEffectTechnique* resolved = Resolve(technique);
    if (resolved == nullptr)
        return D3DERR_INVALIDCALL;
    // Reached only with a technique of this effect; a failed call leaves the current one in place.
    m_current = resolved;
    return D3D_OK;
}

const CEffectTechnique* CShaderEffect::FindNextValidTechnique(const CEffectTechnique* after) const
{
    size_t index = 0;
    if (after != nullptr) {
        while (index < m_techniques.size() && m_techniques[index].get() != after)
            ++index;
        // Steps past the technique found. After the second of three, the index goes from 1 to 2
        // and the third is returned; after the last, or for a handle not in the list, it lies
        // beyond the end and the result is null.
        ++index;
    }
    return index < m_techniques.size() ? m_techniques[index].get() : nullptr;
}

HRESULT CShaderEffect::ValidateTechnique(CEffectTechniqueRef technique) const
{
    return Resolve(technique) != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
}

// Passes ---------------------------------------------------------------------------

HRESULT CShaderEffect::Begin(uint32_t* passes, uint32_t flags)
{
    // Begin cannot be nested: a second one would overwrite the saved states with those the effect
    // itself has set.
    if (m_begun || m_current == nullptr)
        return D3DERR_INVALIDCALL;
    m_begun = true;
    m_beginFlags = flags;
    m_savedRenderStates.clear();
    m_savedSamplerStates.clear();
    m_savedTextures.clear();
    // Saving happens here, before any pass has changed the device. D3DXFX_DONOTSAVESTATE skips
    // render states, textures and sampler states together.
    if ((flags & D3DXFX_DONOTSAVESTATE) == 0) {
        // Covers every pass of the technique, because it is not yet known which ones will be
        // drawn.
        for (const auto& pass : m_current->m_passes)
            for (const auto& [state, value] : pass->renderStates) {
                static_cast<void>(value);
                // Several passes may set the same state; one entry is enough to put it back.
                const bool saved = std::any_of(m_savedRenderStates.begin(), m_savedRenderStates.end(),
                                               [state = state](const auto& entry) { return entry.first == state; });
                if (!saved)
                    m_savedRenderStates.emplace_back(state, m_device.GetRenderState(state));
            }
        // Goes through the texture parameters of the whole effect, not just those of the current
        // technique, since BeginPass sets sampler states for all of them.
        for (const auto& parameter : m_parameters) {
            if (!parameter->IsTexture())
                continue;
            const auto unit = static_cast<uint32_t>(parameter->m_textureUnit);
            m_savedTextures.emplace_back(unit, m_device.GetTexture(unit));
            if ((flags & D3DXFX_DONOTSAVESAMPLERSTATE) == 0)
                for (const auto& [state, value] : parameter->m_samplerStates) {
                    static_cast<void>(value);
                    m_savedSamplerStates.emplace_back(unit, state, m_device.GetSamplerState(unit, state));
                }
        }
    }
    if (passes != nullptr)
        *passes = m_current->GetPassCount();
    return D3D_OK;
}

HRESULT CShaderEffect::BeginPass(uint32_t pass)
{
    // A pass must be closed with EndPass before the next is begun, and the index must be below the
    // count Begin reported.
    if (!m_begun || m_pass != nullptr || pass >= m_current->GetPassCount())
        return D3DERR_INVALIDCALL;
    m_pass = m_current->m_passes[pass].get();
    for (const auto& [state, value] : m_pass->renderStates)
        m_device.SetRenderState(state, value);
    for (const auto& parameter : m_parameters)
        if (parameter->IsTexture())
            for (const auto& [state, value] : parameter->m_samplerStates)
                m_device.SetSamplerState(static_cast<uint32_t>(parameter->m_textureUnit), state, value);
    m_device.SetProgram(m_pass->program.get());
    // Sends every binding whatever its version, so the program starts the pass with all the
    // current values.
    Upload(*m_pass, true);
    return D3D_OK;
}

// Brings setter calls made since BeginPass into the running pass, before the next draw. Outside a
// pass it fails.
HRESULT CShaderEffect::CommitChanges()
{
    if (m_pass == nullptr)
        return D3DERR_INVALIDCALL;
    Upload(*m_pass, false);
    return D3D_OK;
}

HRESULT CShaderEffect::EndPass()
{
    if (m_pass == nullptr)
        return D3DERR_INVALIDCALL;
    // Only closes the pass. Its program, states and textures stay on the device until the next
    // BeginPass or End.
    m_pass = nullptr;
    return D3D_OK;
}

HRESULT CShaderEffect::End()
{
    if (!m_begun)
        return D3DERR_INVALIDCALL;
    // A pass left open is closed as well, so End is valid straight after BeginPass.
    m_pass = nullptr;
    m_begun = false;
    // After a Begin with D3DXFX_DONOTSAVESTATE the three lists are empty, and the loops put
    // nothing back.
    for (const auto& [state, value] : m_savedRenderStates)
        m_device.SetRenderState(state, value);
    for (const auto& [unit, state, value] : m_savedSamplerStates)
        m_device.SetSamplerState(unit, state, value);
    for (auto& [unit, texture] : m_savedTextures)
        m_device.SetTexture(unit, std::move(texture));
    m_savedRenderStates.clear();
    m_savedSamplerStates.clear();
    // Dropping the entries also lets go of the shared ownership of the textures held since Begin.
    m_savedTextures.clear();
    m_device.SetProgram(nullptr);
    return D3D_OK;
}

// With all set, every value is sent; otherwise only those whose parameter changed since this pass
// last got them. The glUniform calls act on the program in use, hence UseProgram comes first.
void CShaderEffect::Upload(CEffectPass& pass, bool all)
{
    m_device.UseProgram(*pass.program);
    for (CEffectPass::SBinding& binding : pass.bindings) {
        CEffectParameter& parameter = *binding.parameter;
        if (IsTextureType(binding.type)) {
            // Textures are set on every call, without asking the version: they are state of the
            // device's units, not of the program.
            m_device.SetTexture(static_cast<uint32_t>(parameter.m_textureUnit), parameter.m_texture);
            continue;
        }
        // If a parameter goes from version 4 to 5 and pass 0 sends it, the binding of pass 1 still
        // says 4, so pass 1 sends it in its turn.
        if (!all && binding.sentVersion == parameter.m_version)
            continue;
        binding.sentVersion = parameter.m_version;
        const auto count = static_cast<GLsizei>(std::min(binding.elements, parameter.m_elementCount));
        // The same words seen in two ways; the binding's type decides which view is the right one.
        const auto* floats = reinterpret_cast<const GLfloat*>(parameter.m_words.data());
        const auto* integers = reinterpret_cast<const GLint*>(parameter.m_words.data());
        switch (binding.type) {
        case GL_FLOAT:
            glUniform1fv(binding.location, count, floats);
            break;
        case GL_FLOAT_VEC2:
            glUniform2fv(binding.location, count, floats);
            break;
        case GL_FLOAT_VEC3:
            glUniform3fv(binding.location, count, floats);
            break;
        case GL_FLOAT_VEC4:
            glUniform4fv(binding.location, count, floats);
            break;
        case GL_FLOAT_MAT2:
            // With GL_FALSE, OpenGL takes the words column by column. AppendMatrixWords wrote them
            // row by row, and this is where the transposition comes from.
            glUniformMatrix2fv(binding.location, count, GL_FALSE, floats);
            break;
        case GL_FLOAT_MAT3:
            glUniformMatrix3fv(binding.location, count, GL_FALSE, floats);
            break;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(binding.location, count, GL_FALSE, floats);
            break;
        case GL_INT:
        case GL_BOOL:
            glUniform1iv(binding.location, count, integers);
            break;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            glUniform2iv(binding.location, count, integers);
            break;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            glUniform3iv(binding.location, count, integers);
            break;
        // What is left is GL_INT_VEC4 and GL_BOOL_VEC4, as CreateFromFile makes no binding for a
        // type outside WordsOfType's list.
        default:
            glUniform4iv(binding.location, count, integers);
            break;
        }
    }
}

// Values ---------------------------------------------------------------------------

HRESULT CShaderEffect::StoreFloats(CEffectParameterRef reference, const float* values, size_t count)
{
    CEffectParameter* parameter = Resolve(reference);
    if (parameter == nullptr || parameter->IsTexture())
        return D3DERR_INVALIDCALL;
    // Extra values are dropped, and a short list leaves the remaining words as they were: 2 floats
    // into a GL_FLOAT_VEC4 change only x and y. A declared parameter no stage uses has no words,
    // and the call succeeds without storing.
    const size_t stored = std::min(count, parameter->m_words.size());
    const bool integers = IsIntegerType(parameter->m_glType);
    bool changed = false;
    for (size_t i = 0; i < stored; ++i) {
        uint32_t word = 0;
        if (integers) {
            // The fraction is cut off, so 2.7 is stored as 2.
            const auto value = static_cast<int32_t>(values[i]);
            std::memcpy(&word, &value, sizeof(value));
        } else {
            std::memcpy(&word, &values[i], sizeof(float));
        }
        uint32_t held = 0;
        std::memcpy(&held, &parameter->m_words[i], sizeof(held));
        // Compares bits, not numbers: 0.0 and -0.0 count as a change, while the same NaN pattern
        // set again does not.
        changed = changed || held != word;
        std::memcpy(&parameter->m_words[i], &word, sizeof(word));
    }
    // A value set again as it was is not sent again: the programs hold it.
    if (changed)
        ++parameter->m_version;
    return D3D_OK;
}

HRESULT CShaderEffect::SetMatrix(CEffectParameterRef reference, const CMatrix4& matrix)
{
    return SetMatrixArray(reference, &matrix, 1);
}

HRESULT CShaderEffect::SetMatrixArray(CEffectParameterRef reference, const CMatrix4* matrices, uint32_t count)
{
    const CEffectParameter* parameter = Resolve(reference);
    // Type 0 is let through, so setting a declared parameter no stage uses succeeds; it has no
    // elements, and the loop below adds nothing.
    if (parameter == nullptr || matrices == nullptr || (parameter->m_glType != 0 && !IsMatrixType(parameter->m_glType)))
        return D3DERR_INVALIDCALL;
    m_matrixWords.clear();
    // Matrices beyond the array length are ignored: 6 given to a GL_FLOAT_MAT3 array of 4 store 4
    // * 9 = 36 floats.
    for (uint32_t i = 0; i < count && i < parameter->m_elementCount; ++i)
        AppendMatrixWords(parameter->m_glType, matrices[i], m_matrixWords);
    return StoreFloats(reference, m_matrixWords.data(), m_matrixWords.size());
}

HRESULT CShaderEffect::SetVector(CEffectParameterRef reference, const CVector4& vector)
{
    const CEffectParameter* parameter = Resolve(reference);
    if (parameter == nullptr)
        return D3DERR_INVALIDCALL;
    const float values[4] = {vector.x, vector.y, vector.z, vector.w};
    // One element: a vector of fewer components takes the first ones.
    const size_t components = static_cast<size_t>(std::clamp(WordsOfType(parameter->m_glType), 0, 4));
    return StoreFloats(reference, values, components);
}

HRESULT CShaderEffect::SetFloat(CEffectParameterRef reference, float value)
{
    return StoreFloats(reference, &value, 1);
}

HRESULT CShaderEffect::SetFloatArray(CEffectParameterRef reference, const float* values, uint32_t count)
{
    if (values == nullptr)
        return D3DERR_INVALIDCALL;
    return StoreFloats(reference, values, count);
}

HRESULT CShaderEffect::SetInt(CEffectParameterRef reference, int32_t value)
{
    CEffectParameter* parameter = Resolve(reference);
    if (parameter == nullptr || parameter->IsTexture())
        return D3DERR_INVALIDCALL;
    // Only the first word is written, so in a vector or array the other components keep their
    // values.
    if (!parameter->m_words.empty()) {
        if (IsIntegerType(parameter->m_glType)) {
            std::memcpy(&parameter->m_words[0], &value, sizeof(value));
        } else {
            // A float uniform needs the number converted, not the integer's bits: 3 is stored as
            // 3.0f.
            const auto asFloat = static_cast<float>(value);
            std::memcpy(&parameter->m_words[0], &asFloat, sizeof(asFloat));
        }
    }
    // Unlike StoreFloats this does not compare, so setting the same value again makes each pass
    // send it again.
    ++parameter->m_version;
    return D3D_OK;
}

HRESULT CShaderEffect::SetBool(CEffectParameterRef reference, bool value)
{
    // Through SetInt, a float uniform receives 1.0 or 0.0 and an int or bool uniform 1 or 0.
    return SetInt(reference, value ? 1 : 0);
}

HRESULT CShaderEffect::SetValue(CEffectParameterRef reference, const void* data, uint32_t bytes)
{
    CEffectParameter* parameter = Resolve(reference);
    if (parameter == nullptr || parameter->IsTexture() || data == nullptr)
        return D3DERR_INVALIDCALL;
    // The bytes are copied without conversion, so integer uniforms need integer bits and matrices
    // must already be in the order AppendMatrixWords writes. A GL_FLOAT_VEC3 holds 12 bytes, so of
    // 16 given the last 4 are ignored.
    const size_t copied = std::min<size_t>(bytes, parameter->m_words.size() * sizeof(uint32_t));
    std::memcpy(parameter->m_words.data(), data, copied);
    ++parameter->m_version;
    return D3D_OK;
}

HRESULT CShaderEffect::SetTexture(CEffectParameterRef reference, std::shared_ptr<CBaseTexture> texture)
{
    CEffectParameter* parameter = Resolve(reference);
    // A declared parameter no stage uses accepts a texture too; with no binding to it, Upload
    // never puts that texture on a unit.
    if (parameter == nullptr || (parameter->m_glType != 0 && !parameter->IsTexture()))
        return D3DERR_INVALIDCALL;
    parameter->m_texture = std::move(texture);
    ++parameter->m_version;
    return D3D_OK;
}

HRESULT CShaderEffect::GetValue(CEffectParameterRef reference, void* data, uint32_t bytes) const
{
    const CEffectParameter* parameter = Resolve(reference);
    if (parameter == nullptr || data == nullptr)
        return D3DERR_INVALIDCALL;
    // Bytes asked for beyond the value's size are left untouched in the caller's buffer. A texture
    // parameter has no words, so the call succeeds and copies nothing.
    const size_t copied = std::min<size_t>(bytes, parameter->m_words.size() * sizeof(uint32_t));
    std::memcpy(data, parameter->m_words.data(), copied);
    return D3D_OK;
}

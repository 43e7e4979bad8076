#include "engine/graphics/device/effectfile.h"

#include "engine/platform/exception.h"
#include "engine/platform/path.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace {

struct SNamedValue
{
    std::string_view name;
    uint32_t value;
};

constexpr std::array<SNamedValue, 11> BLEND_VALUES = {{
    {"zero", D3DBLEND_ZERO},
    {"one", D3DBLEND_ONE},
    {"srccolor", D3DBLEND_SRCCOLOR},
    {"invsrccolor", D3DBLEND_INVSRCCOLOR},
    {"srcalpha", D3DBLEND_SRCALPHA},
    {"invsrcalpha", D3DBLEND_INVSRCALPHA},
    {"destalpha", D3DBLEND_DESTALPHA},
    {"invdestalpha", D3DBLEND_INVDESTALPHA},
    {"destcolor", D3DBLEND_DESTCOLOR},
    {"invdestcolor", D3DBLEND_INVDESTCOLOR},
    {"srcalphasat", D3DBLEND_SRCALPHASAT},
}};

constexpr std::array<SNamedValue, 5> BLENDOP_VALUES = {{
    {"add", D3DBLENDOP_ADD},
    {"subtract", D3DBLENDOP_SUBTRACT},
    {"revsubtract", D3DBLENDOP_REVSUBTRACT},
    {"min", D3DBLENDOP_MIN},
    {"max", D3DBLENDOP_MAX},
}};

constexpr std::array<SNamedValue, 8> COMPARE_VALUES = {{
    {"never", D3DCMP_NEVER},
    {"less", D3DCMP_LESS},
    {"equal", D3DCMP_EQUAL},
    {"lessequal", D3DCMP_LESSEQUAL},
    {"greater", D3DCMP_GREATER},
    {"notequal", D3DCMP_NOTEQUAL},
    {"greaterequal", D3DCMP_GREATEREQUAL},
    {"always", D3DCMP_ALWAYS},
}};

constexpr std::array<SNamedValue, 3> CULL_VALUES = {{
    {"none", D3DCULL_NONE},
    {"cw", D3DCULL_CW},
    {"ccw", D3DCULL_CCW},
}};

constexpr std::array<SNamedValue, 3> FILL_VALUES = {{
    {"point", D3DFILL_POINT},
    {"wireframe", D3DFILL_WIREFRAME},
    {"solid", D3DFILL_SOLID},
}};

constexpr std::array<SNamedValue, 4> FILTER_VALUES = {{
    {"none", D3DTEXF_NONE},
    {"point", D3DTEXF_POINT},
    {"linear", D3DTEXF_LINEAR},
    {"anisotropic", D3DTEXF_ANISOTROPIC},
}};

constexpr std::array<SNamedValue, 4> ADDRESS_VALUES = {{
    {"wrap", D3DTADDRESS_WRAP},
    {"mirror", D3DTADDRESS_MIRROR},
    {"clamp", D3DTADDRESS_CLAMP},
    {"border", D3DTADDRESS_BORDER},
}};

// How a state's value is written.
enum class EValueKind
{
    Bool,
    Integer,
    Float,
    Named,
};

struct SStateKey
{
    std::string_view name;
    uint32_t state;
    EValueKind kind;
    std::span<const SNamedValue> names;
};

const std::array<SStateKey, 13> PASS_STATES = {{
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, EValueKind::Bool, {}},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE, EValueKind::Bool, {}},
    {"ZEnable", D3DRS_ZENABLE, EValueKind::Bool, {}},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, EValueKind::Bool, {}},
    {"SrcBlend", D3DRS_SRCBLEND, EValueKind::Named, BLEND_VALUES},
    {"DestBlend", D3DRS_DESTBLEND, EValueKind::Named, BLEND_VALUES},
    {"BlendOp", D3DRS_BLENDOP, EValueKind::Named, BLENDOP_VALUES},
    {"AlphaFunc", D3DRS_ALPHAFUNC, EValueKind::Named, COMPARE_VALUES},
    {"ZFunc", D3DRS_ZFUNC, EValueKind::Named, COMPARE_VALUES},
    {"AlphaRef", D3DRS_ALPHAREF, EValueKind::Integer, {}},
    {"CullMode", D3DRS_CULLMODE, EValueKind::Named, CULL_VALUES},
    {"FillMode", D3DRS_FILLMODE, EValueKind::Named, FILL_VALUES},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE, EValueKind::Integer, {}},
}};

const std::array<SStateKey, 8> SAMPLER_STATES = {{
    {"MinFilter", D3DSAMP_MINFILTER, EValueKind::Named, FILTER_VALUES},
    {"MagFilter", D3DSAMP_MAGFILTER, EValueKind::Named, FILTER_VALUES},
    {"MipFilter", D3DSAMP_MIPFILTER, EValueKind::Named, FILTER_VALUES},
    {"AddressU", D3DSAMP_ADDRESSU, EValueKind::Named, ADDRESS_VALUES},
    {"AddressV", D3DSAMP_ADDRESSV, EValueKind::Named, ADDRESS_VALUES},
    {"AddressW", D3DSAMP_ADDRESSW, EValueKind::Named, ADDRESS_VALUES},
    {"MipMapLodBias", D3DSAMP_MIPMAPLODBIAS, EValueKind::Float, {}},
    {"MaxAnisotropy", D3DSAMP_MAXANISOTROPY, EValueKind::Integer, {}},
}};

template <size_t N>
const SStateKey* FindStateKey(const std::array<SStateKey, N>& keys, std::string_view name)
{
    for (const SStateKey& key : keys)
        if (NamesEqualIgnoringCase(key.name, name))
            return &key;
    return nullptr;
}

// The reader of one file: collects messages as it goes.
class CEffectFileReader
{
public:
    CEffectFileReader(CScriptReader& reader, std::string path) : m_reader(reader), m_path(std::move(path)) {}

    void ReadFile(SEffectFileDesc& desc);
    const std::string& GetErrors() const { return m_errors; }

private:
    using StatementHandler = std::function<void(std::string_view key)>;

    // Reads statements up to "}" or the end of input.
    void ReadStatements(const StatementHandler& handler);
    // Reads the value block of the current statement with `handler`; false
    // when the value is no block.
    bool ReadValueBlock(const StatementHandler& handler);
    void Error(const std::string& message);
    void Unexpected(std::string_view key);
    bool ReadText(std::string& target);
    std::optional<uint32_t> ReadStateValue(const SStateKey& key);
    void ReadParameter(SEffectFileDesc& desc);
    void ReadShader(SEffectFileDesc& desc);
    void ReadCode(std::string& code);
    void ReadTechnique(SEffectFileDesc& desc);
    void ReadPass(SEffectTechniqueDesc& technique);
    void TakeReaderErrors();

    CScriptReader& m_reader;
    std::string m_path;
    std::string m_errors;
};

void CEffectFileReader::Error(const std::string& message)
{
    m_errors += m_path + "(" + std::to_string(m_reader.GetLine()) + "): " + message + "\n";
}

void CEffectFileReader::Unexpected(std::string_view key)
{
    Error("unexpected \"" + std::string(key) + "\"");
    m_reader.SkipBlock();
}

void CEffectFileReader::TakeReaderErrors()
{
    for (const CScriptError& error : m_reader.GetErrorList())
        m_errors += m_path + "(" + std::to_string(error.GetLine()) + "): " + error.GetMessage() + " \"" +
                    error.GetToken() + "\"\n";
    m_reader.ClearErrors();
}

void CEffectFileReader::ReadStatements(const StatementHandler& handler)
{
    for (;;) {
        const CToken& next = m_reader.PeekToken();
        if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_INPUT))
            break;
        if (!m_reader.NextStatement() && !m_reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            Error("\"" + std::string(m_reader.GetKey().GetTextView()) + "\" has no value");
            continue;
        }
        handler(m_reader.GetKey().GetTextView());
        TakeReaderErrors();
    }
    m_reader.GetSource().ReadToken(); // the "}"
}

bool CEffectFileReader::ReadValueBlock(const StatementHandler& handler)
{
    if (!m_reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        Error("\"" + std::string(m_reader.GetKey().GetTextView()) + "\" needs a block { ... }");
        return false;
    }
    ReadStatements(handler);
    return true;
}

bool CEffectFileReader::ReadText(std::string& target)
{
    // Quoted texts, bare words and keywords (ids 11 and from 21 on).
    const int32_t id = m_reader.GetValue().GetId();
    if (id != TOKEN_STRING && id != TOKEN_INTEGER && id != KEYWORD_ID && id <= TOKEN_UNSIGNED) {
        Error("\"" + std::string(m_reader.GetKey().GetTextView()) + "\" needs a quoted text");
        m_reader.SkipBlock();
        return false;
    }
    target = m_reader.GetValue().GetTextView();
    return true;
}

std::optional<uint32_t> CEffectFileReader::ReadStateValue(const SStateKey& key)
{
    switch (key.kind) {
    case EValueKind::Bool: {
        bool value = false;
        if (!m_reader.ReadBool(value))
            return std::nullopt;
        return value ? 1u : 0u;
    }
    case EValueKind::Integer: {
        int32_t value = 0;
        if (!m_reader.ReadInt(value))
            return std::nullopt;
        return static_cast<uint32_t>(value);
    }
    case EValueKind::Float: {
        float value = 0.0f;
        if (!m_reader.ReadFloat(value))
            return std::nullopt;
        return FloatToState(value);
    }
    case EValueKind::Named:
        for (const SNamedValue& named : key.names)
            if (NamesEqualIgnoringCase(named.name, m_reader.GetValue().GetTextView()))
                return named.value;
        Error("\"" + std::string(m_reader.GetValue().GetTextView()) + "\" is no value of " + std::string(key.name));
        m_reader.SkipBlock();
        return std::nullopt;
    }
    return std::nullopt;
}

void CEffectFileReader::ReadFile(SEffectFileDesc& desc)
{
    ReadStatements([&](std::string_view key) {
        if (NamesEqualIgnoringCase(key, "parameter"))
            ReadParameter(desc);
        else if (NamesEqualIgnoringCase(key, "shader"))
            ReadShader(desc);
        else if (NamesEqualIgnoringCase(key, "technique"))
            ReadTechnique(desc);
        else
            Unexpected(key);
    });
    TakeReaderErrors();
}

void CEffectFileReader::ReadParameter(SEffectFileDesc& desc)
{
    SEffectParameterDesc parameter;
    const bool read = ReadValueBlock([&](std::string_view key) {
        if (NamesEqualIgnoringCase(key, "name")) {
            ReadText(parameter.name);
        } else if (NamesEqualIgnoringCase(key, "semantic")) {
            ReadText(parameter.semantic);
        } else if (NamesEqualIgnoringCase(key, "register")) {
            int32_t unit = -1;
            if (m_reader.ReadInt(unit) && (unit < 0 || unit >= static_cast<int32_t>(SAMPLER_COUNT)))
                Error("register " + std::to_string(unit) + " is no texture unit");
            else
                parameter.textureUnit = unit;
        } else if (const SStateKey* state = FindStateKey(SAMPLER_STATES, key)) {
            if (const std::optional<uint32_t> value = ReadStateValue(*state))
                parameter.samplerStates.emplace_back(static_cast<D3DSAMPLERSTATETYPE>(state->state), *value);
        } else {
            Unexpected(key);
        }
    });
    if (!read)
        return;
    if (parameter.name.empty())
        Error("a parameter has no name");
    else
        desc.parameters.push_back(std::move(parameter));
}

void CEffectFileReader::ReadCode(std::string& code)
{
    if (!m_reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        if (ReadText(code))
            code += "\n";
        return;
    }
    CTokenSource& source = m_reader.GetSource();
    for (;;) {
        if (!source.ReadToken()) {
            Error("the code block does not end");
            return;
        }
        const CToken& token = source.GetToken();
        if (token.Is(TOKEN_CLOSE_BRACE))
            return;
        if (!token.Is(TOKEN_STRING)) {
            Error("a line of code must be quoted: " + std::string(token.GetTextView()));
            continue;
        }
        // The reader keeps 255 bytes of a text: a line that long may be cut.
        if (token.GetTextView().size() >= static_cast<size_t>(CToken::MaxTextLength)) {
            Error("a line of code is longer than 254 bytes");
            continue;
        }
        code += token.GetTextView();
        code += "\n";
    }
}

void CEffectFileReader::ReadShader(SEffectFileDesc& desc)
{
    std::string name;
    std::string code;
    bool hasCode = false;
    const bool read = ReadValueBlock([&](std::string_view key) {
        if (NamesEqualIgnoringCase(key, "name")) {
            ReadText(name);
        } else if (NamesEqualIgnoringCase(key, "code")) {
            ReadCode(code);
            hasCode = true;
        } else {
            Unexpected(key);
        }
    });
    if (!read)
        return;
    if (name.empty() || !hasCode)
        Error("a shader needs a name and code");
    else if (!desc.shaders.emplace(name, std::move(code)).second)
        Error("the shader \"" + name + "\" is defined twice");
}

void CEffectFileReader::ReadPass(SEffectTechniqueDesc& technique)
{
    SEffectPassDesc pass;
    pass.line = m_reader.GetLine();
    const bool read = ReadValueBlock([&](std::string_view key) {
        if (NamesEqualIgnoringCase(key, "name")) {
            ReadText(pass.name);
        } else if (NamesEqualIgnoringCase(key, "vertex")) {
            ReadText(pass.vertexShader);
        } else if (NamesEqualIgnoringCase(key, "fragment")) {
            ReadText(pass.fragmentShader);
        } else if (const SStateKey* state = FindStateKey(PASS_STATES, key)) {
            if (const std::optional<uint32_t> value = ReadStateValue(*state))
                pass.renderStates.emplace_back(static_cast<D3DRENDERSTATETYPE>(state->state), *value);
        } else {
            Unexpected(key);
        }
    });
    if (!read)
        return;
    if (pass.vertexShader.empty() || pass.fragmentShader.empty())
        Error("a pass of technique \"" + technique.name + "\" needs a vertex and a fragment shader");
    else
        technique.passes.push_back(std::move(pass));
}

void CEffectFileReader::ReadTechnique(SEffectFileDesc& desc)
{
    SEffectTechniqueDesc technique;
    const bool read = ReadValueBlock([&](std::string_view key) {
        if (NamesEqualIgnoringCase(key, "name"))
            ReadText(technique.name);
        else if (NamesEqualIgnoringCase(key, "pass"))
            ReadPass(technique);
        else
            Unexpected(key);
    });
    if (!read)
        return;
    if (technique.passes.empty())
        Error("the technique \"" + technique.name + "\" has no pass");
    else
        desc.techniques.push_back(std::move(technique));
}

} // namespace

EEffectFileRead ReadEffectFile(const std::string& path, SEffectFileDesc& desc, std::string& errors)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(ToSystemPath(path), error))
        return EEffectFileRead::Missing;
    std::unique_ptr<CScriptReader> reader;
    try {
        reader = std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(path), path);
    } catch (const CFileException&) {
        return EEffectFileRead::Missing;
    }
    CEffectFileReader fileReader(*reader, path);
    fileReader.ReadFile(desc);
    errors = fileReader.GetErrors();
    for (const SEffectTechniqueDesc& technique : desc.techniques)
        for (const SEffectPassDesc& pass : technique.passes)
            for (const std::string* shader : {&pass.vertexShader, &pass.fragmentShader})
                if (desc.shaders.count(*shader) == 0)
                    errors += path + "(" + std::to_string(pass.line) + "): the pass names the shader \"" + *shader +
                              "\", which the file does not define\n";
    if (errors.empty() && desc.techniques.empty())
        errors = path + ": the effect has no technique\n";
    return errors.empty() ? EEffectFileRead::Read : EEffectFileRead::Invalid;
}

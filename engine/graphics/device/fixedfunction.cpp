#include "engine/graphics/device/fixedfunction.h"

#include "engine/graphics/device/vertexformat.h"

#include <sstream>

namespace {

bool UsesTexture(uint32_t argument)
{
    return (argument & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

bool StageReadsTexture(const SFixedFunctionStage& stage)
{
    const bool colourArgs = stage.colorOp != D3DTOP_SELECTARG2 && UsesTexture(stage.colorArg1);
    const bool colourArgs2 = stage.colorOp != D3DTOP_SELECTARG1 && UsesTexture(stage.colorArg2);
    const bool alphaOn = stage.alphaOp != D3DTOP_DISABLE;
    const bool alphaArgs = alphaOn && stage.alphaOp != D3DTOP_SELECTARG2 && UsesTexture(stage.alphaArg1);
    const bool alphaArgs2 = alphaOn && stage.alphaOp != D3DTOP_SELECTARG1 && UsesTexture(stage.alphaArg2);
    return colourArgs || colourArgs2 || alphaArgs || alphaArgs2 || stage.colorOp == D3DTOP_BLENDTEXTUREALPHA ||
           stage.alphaOp == D3DTOP_BLENDTEXTUREALPHA;
}

// The GLSL value of an argument of stage `index`.
std::string Argument(uint32_t argument, uint32_t index)
{
    std::string value;
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "vDiffuse";
        break;
    case D3DTA_CURRENT:
        value = "current";
        break;
    case D3DTA_TEXTURE:
        value = "texel" + std::to_string(index);
        break;
    case D3DTA_TFACTOR:
        value = "tarn_TextureFactor";
        break;
    case D3DTA_SPECULAR:
        value = "vSpecular";
        break;
    default:
        value = "vec4(0.0)";
        break;
    }
    if ((argument & D3DTA_ALPHAREPLICATE) != 0)
        value = "vec4(" + value + ".a)";
    if ((argument & D3DTA_COMPLEMENT) != 0)
        value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The GLSL of an operation on two arguments; `part` is ".rgb" or ".a".
std::string Operation(uint32_t op, const std::string& a1, const std::string& a2, const std::string& part,
                      uint32_t index)
{
    const std::string x = a1 + part;
    const std::string y = a2 + part;
    const auto blend = [&](const std::string& factor) { return "mix(" + y + ", " + x + ", " + factor + ")"; };
    switch (op) {
    case D3DTOP_SELECTARG1:
        return x;
    case D3DTOP_SELECTARG2:
        return y;
    case D3DTOP_MODULATE:
        return x + " * " + y;
    case D3DTOP_MODULATE2X:
        return "2.0 * " + x + " * " + y;
    case D3DTOP_MODULATE4X:
        return "4.0 * " + x + " * " + y;
    case D3DTOP_ADD:
        return x + " + " + y;
    case D3DTOP_ADDSIGNED:
        return x + " + " + y + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
        return "2.0 * (" + x + " + " + y + " - 0.5)";
    case D3DTOP_SUBTRACT:
        return x + " - " + y;
    case D3DTOP_ADDSMOOTH:
        return x + " + " + y + " - " + x + " * " + y;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return blend("vDiffuse.a");
    case D3DTOP_BLENDTEXTUREALPHA:
        return blend("texel" + std::to_string(index) + ".a");
    case D3DTOP_BLENDFACTORALPHA:
        return blend("tarn_TextureFactor.a");
    case D3DTOP_BLENDCURRENTALPHA:
        return blend("current.a");
    default:
        return x;
    }
}

// The lighting of the lit vertex stages, in view space (see fixedfunction.h).
const char* const LIGHTING_FUNCTION = R"(uniform vec4 tarn_SceneAmbient;
uniform vec4 tarn_MaterialDiffuse;
uniform vec4 tarn_MaterialAmbient;
uniform vec4 tarn_MaterialSpecular;
uniform vec4 tarn_MaterialEmissive;
uniform float tarn_MaterialPower;
uniform int tarn_LightCount;
uniform int tarn_LightType[8];
uniform vec4 tarn_LightDiffuse[8];
uniform vec4 tarn_LightSpecular[8];
uniform vec4 tarn_LightAmbient[8];
uniform vec3 tarn_LightPosition[8];
uniform vec3 tarn_LightDirection[8];
uniform vec4 tarn_LightAttenuation[8];
uniform vec3 tarn_LightSpot[8];
void Light(vec3 position, vec3 normal, vec4 materialDiffuse, vec4 materialSpecular, out vec4 diffuse,
           out vec4 specular)
{
    vec3 ambient = tarn_SceneAmbient.rgb;
    vec3 lit = vec3(0.0);
    vec3 shine = vec3(0.0);
    vec3 toEye = normalize(-position);
    for (int i = 0; i < tarn_LightCount; ++i) {
        vec3 toLight;
        float factor = 1.0;
        if (tarn_LightType[i] == 3) {
            toLight = -tarn_LightDirection[i];
        } else {
            vec3 offset = tarn_LightPosition[i] - position;
            float distance = length(offset);
            vec4 attenuation = tarn_LightAttenuation[i];
            if (distance > attenuation.w)
                continue;
            toLight = offset / distance;
            factor = 1.0 / (attenuation.x + attenuation.y * distance + attenuation.z * distance * distance);
            if (tarn_LightType[i] == 2) {
                vec3 cone = tarn_LightSpot[i];
                float rho = dot(-toLight, tarn_LightDirection[i]);
                if (rho <= cone.y)
                    factor = 0.0;
                else if (rho <= cone.x)
                    factor *= pow((rho - cone.y) / (cone.x - cone.y), cone.z);
            }
        }
        ambient += tarn_LightAmbient[i].rgb * factor;
        float facing = dot(normal, toLight);
        if (facing > 0.0) {
            lit += tarn_LightDiffuse[i].rgb * facing * factor;
            float halfway = dot(normal, normalize(toEye + toLight));
            if (halfway > 0.0 && tarn_MaterialPower > 0.0)
                shine += tarn_LightSpecular[i].rgb * pow(halfway, tarn_MaterialPower) * factor;
        }
    }
    diffuse = vec4(clamp(tarn_MaterialEmissive.rgb + tarn_MaterialAmbient.rgb * ambient +
                         materialDiffuse.rgb * lit, 0.0, 1.0), materialDiffuse.a);
    specular = vec4(clamp(materialSpecular.rgb * shine, 0.0, 1.0), materialSpecular.a);
}
)";

const char* SamplerType(ETextureKind kind)
{
    return kind == TEXTURE_KIND_3D ? "sampler3D" : "sampler2D";
}

} // namespace

SFixedFunctionKey MakeFixedFunctionKey(const CVertexLayout& layout, std::span<const TextureStageStates> stages,
                                       std::span<const ETextureKind> textures, bool lighting, bool specular,
                                       bool fog)
{
    SFixedFunctionKey key;
    key.hasDiffuse = layout.Has(VERTEX_SLOT_COLOR0);
    key.hasSpecular = layout.Has(VERTEX_SLOT_COLOR1);
    key.lighting = lighting && layout.Has(VERTEX_SLOT_NORMAL);
    key.specularAdd = specular;
    key.fog = fog;
    for (uint32_t index = 0; index < stages.size() && index < TEXTURE_STAGE_COUNT; ++index) {
        const TextureStageStates& states = stages[index];
        if (states[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        SFixedFunctionStage& stage = key.stages[index];
        stage.colorOp = static_cast<uint8_t>(states[D3DTSS_COLOROP]);
        stage.colorArg1 = static_cast<uint8_t>(states[D3DTSS_COLORARG1]);
        stage.colorArg2 = static_cast<uint8_t>(states[D3DTSS_COLORARG2]);
        stage.alphaOp = static_cast<uint8_t>(states[D3DTSS_ALPHAOP]);
        stage.alphaArg1 = static_cast<uint8_t>(states[D3DTSS_ALPHAARG1]);
        stage.alphaArg2 = static_cast<uint8_t>(states[D3DTSS_ALPHAARG2]);
        if (StageReadsTexture(stage)) {
            stage.texCoordSet = static_cast<uint8_t>(states[D3DTSS_TEXCOORDINDEX] & 0x7);
            stage.texCoordSize = static_cast<uint8_t>(layout.GetTexCoordSize(stage.texCoordSet));
            stage.texture = index < textures.size() ? textures[index] : TEXTURE_KIND_NONE;
        }
    }
    return key;
}

std::string GenerateFixedFunctionVertexStage(const SFixedFunctionKey& key)
{
    std::ostringstream out;
    out << "in vec3 inPosition;\n";
    if (key.lighting)
        out << "in vec3 inNormal;\n" << LIGHTING_FUNCTION;
    if (key.hasDiffuse)
        out << "in vec4 inColor0;\n";
    if (key.hasSpecular)
        out << "in vec4 inColor1;\n";
    bool setDeclared[TEXTURE_STAGE_COUNT] = {};
    for (const SFixedFunctionStage& stage : key.stages)
        if (stage.texture != TEXTURE_KIND_NONE && stage.texCoordSize > 0 && !setDeclared[stage.texCoordSet]) {
            setDeclared[stage.texCoordSet] = true;
            static const char* TYPES[5] = {"", "float", "vec2", "vec3", "vec4"};
            out << "in " << TYPES[stage.texCoordSize] << " inTexCoord" << int(stage.texCoordSet) << ";\n";
        }
    out << "uniform mat4 tarn_WorldView;\nuniform mat4 tarn_Projection;\n"
           "out vec4 vDiffuse;\nout vec4 vSpecular;\nout float vFogDepth;\n";
    for (uint32_t index = 0; index < TEXTURE_STAGE_COUNT; ++index)
        if (key.stages[index].texture != TEXTURE_KIND_NONE)
            out << "out vec4 vTexCoord" << index << ";\n";

    out << "void main()\n{\n"
           "    vec4 viewPosition = tarn_WorldView * vec4(inPosition, 1.0);\n"
           "    gl_Position = tarn_Projection * viewPosition;\n";
    if (key.lighting)
        out << "    vec3 viewNormal = normalize(transpose(inverse(mat3(tarn_WorldView))) * inNormal);\n"
            << "    Light(viewPosition.xyz, viewNormal, " << (key.hasDiffuse ? "inColor0" : "tarn_MaterialDiffuse")
            << ", " << (key.hasSpecular ? "inColor1" : "tarn_MaterialSpecular") << ", vDiffuse, vSpecular);\n";
    else
        out << "    vDiffuse = " << (key.hasDiffuse ? "inColor0" : "vec4(1.0)") << ";\n"
            << "    vSpecular = " << (key.hasSpecular ? "inColor1" : "vec4(0.0)") << ";\n";
    out << "    vFogDepth = viewPosition.z;\n";
    for (uint32_t index = 0; index < TEXTURE_STAGE_COUNT; ++index) {
        const SFixedFunctionStage& stage = key.stages[index];
        if (stage.texture == TEXTURE_KIND_NONE)
            continue;
        const std::string source = "inTexCoord" + std::to_string(stage.texCoordSet);
        out << "    vTexCoord" << index << " = ";
        switch (stage.texCoordSize) {
        case 1:
            out << "vec4(" << source << ", 0.0, 0.0, 1.0)";
            break;
        case 2:
            out << "vec4(" << source << ", 0.0, 1.0)";
            break;
        case 3:
            out << "vec4(" << source << ", 1.0)";
            break;
        case 4:
            out << source;
            break;
        default:
            out << "vec4(0.0, 0.0, 0.0, 1.0)";
            break;
        }
        out << ";\n";
    }
    out << "}\n";
    return out.str();
}

std::string GenerateFixedFunctionFragmentStage(const SFixedFunctionKey& key)
{
    std::ostringstream out;
    out << "in vec4 vDiffuse;\nin vec4 vSpecular;\nin float vFogDepth;\n"
           "uniform vec4 tarn_TextureFactor;\nuniform vec4 tarn_FogColor;\nuniform vec2 tarn_FogRange;\n";
    for (uint32_t index = 0; index < TEXTURE_STAGE_COUNT; ++index) {
        const SFixedFunctionStage& stage = key.stages[index];
        if (stage.texture != TEXTURE_KIND_NONE)
            out << "in vec4 vTexCoord" << index << ";\nuniform " << SamplerType(stage.texture) << " tarn_Texture"
                << index << ";\n";
    }

    out << "void main()\n{\n    vec4 current = vDiffuse;\n";
    for (uint32_t index = 0; index < TEXTURE_STAGE_COUNT; ++index) {
        const SFixedFunctionStage& stage = key.stages[index];
        if (stage.colorOp == 0)
            break;
        const std::string texel = "texel" + std::to_string(index);
        if (stage.texture == TEXTURE_KIND_2D)
            out << "    vec4 " << texel << " = texture(tarn_Texture" << index << ", vTexCoord" << index << ".xy);\n";
        else if (stage.texture == TEXTURE_KIND_3D)
            out << "    vec4 " << texel << " = texture(tarn_Texture" << index << ", vTexCoord" << index
                << ".xyz);\n";
        else
            out << "    vec4 " << texel << " = vec4(1.0);\n";

        const std::string colour = Operation(stage.colorOp, Argument(stage.colorArg1, index),
                                             Argument(stage.colorArg2, index), ".rgb", index);
        const std::string alpha =
            stage.alphaOp == D3DTOP_DISABLE
                ? std::string("current.a")
                : Operation(stage.alphaOp, Argument(stage.alphaArg1, index), Argument(stage.alphaArg2, index), ".a",
                            index);
        out << "    current = clamp(vec4(" << colour << ", " << alpha << "), 0.0, 1.0);\n";
    }
    if (key.specularAdd)
        out << "    current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (key.fog)
        out << "    float fog = clamp((tarn_FogRange.y - vFogDepth) / (tarn_FogRange.y - tarn_FogRange.x), 0.0, "
               "1.0);\n"
               "    current.rgb = mix(tarn_FogColor.rgb, current.rgb, fog);\n";
    out << "    FragColor = current;\n}\n";
    return out.str();
}

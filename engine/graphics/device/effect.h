// Effects: the engine's ".fx" files (effectfile.h) made into OpenGL programs,
// one per pass, with the calls the drawing code makes of an effect:
// parameters by name or semantic, techniques by name, Begin / BeginPass /
// CommitChanges / EndPass / End, and the typed setters.
//
// Parameters are the uniforms of the passes' stages (and the declared
// parameters), shared by every technique and pass of the effect. Their
// values live in the effect: a value set once stays until it is set again,
// and is sent to a pass's program by BeginPass and by CommitChanges. Texture
// parameters go to texture units: the declared `register`, else the free
// units in the order of the parameters' names. BeginPass sets the pass's
// render states and the parameters' sampler states on the device; End puts
// back what Begin found, unless Begin was told not to keep it.
//
// Handles are pointers to the parameter or technique; every call that takes
// one also takes the name instead. A parameter the effect lacks is a null
// handle, and setting it fails without effect.
#pragma once

#include "engine/graphics/device/devicetypes.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/vector4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class CBaseTexture;
class CDevice;
class CShaderProgram;
struct SDeviceLife;

// Begin flags.
constexpr uint32_t D3DXFX_DONOTSAVESTATE = 0x1;
constexpr uint32_t D3DXFX_DONOTSAVESHADERSTATE = 0x2;
constexpr uint32_t D3DXFX_DONOTSAVESAMPLERSTATE = 0x4;

class CEffectParameter
{
public:
    const std::string& GetName() const { return m_name; }
    const std::string& GetSemantic() const { return m_semantic; }
    // The OpenGL type of the uniform (0 for a declared parameter that no
    // stage uses) and its array length.
    uint32_t GetGlType() const { return m_glType; }
    uint32_t GetElementCount() const { return m_elementCount; }
    bool IsTexture() const;

private:
    friend class CShaderEffect;

    std::string m_name;
    std::string m_semantic;
    uint32_t m_glType = 0;
    uint32_t m_elementCount = 0;
    // The value as 32-bit words: floats, or integers for int and bool
    // uniforms.
    std::vector<uint32_t> m_words;
    std::shared_ptr<CBaseTexture> m_texture;
    int32_t m_textureUnit = -1;
    std::vector<std::pair<D3DSAMPLERSTATETYPE, uint32_t>> m_samplerStates;
    // Counts the changes, so that a pass sends only what changed.
    uint64_t m_version = 1;
};

class CEffectPass;

class CEffectTechnique
{
public:
    const std::string& GetName() const { return m_name; }
    uint32_t GetPassCount() const { return static_cast<uint32_t>(m_passes.size()); }

private:
    friend class CShaderEffect;

    std::string m_name;
    std::vector<std::unique_ptr<CEffectPass>> m_passes;
};

// A parameter given by handle or by name.
class CEffectParameterRef
{
public:
    CEffectParameterRef(const CEffectParameter* parameter) : m_parameter(parameter) {}
    CEffectParameterRef(const char* name) : m_name(name) {}
    CEffectParameterRef(std::string_view name) : m_name(name) {}
    CEffectParameterRef(const std::string& name) : m_name(name) {}

private:
    friend class CShaderEffect;
    const CEffectParameter* m_parameter = nullptr;
    std::string_view m_name;
};

// A technique given by handle or by name.
class CEffectTechniqueRef
{
public:
    CEffectTechniqueRef(const CEffectTechnique* technique) : m_technique(technique) {}
    CEffectTechniqueRef(const char* name) : m_name(name) {}
    CEffectTechniqueRef(std::string_view name) : m_name(name) {}
    CEffectTechniqueRef(const std::string& name) : m_name(name) {}

private:
    friend class CShaderEffect;
    const CEffectTechnique* m_technique = nullptr;
    std::string_view m_name;
};

// A loaded effect file: its techniques, passes and parameters. (The script
// actions of the game are CEffect.)
class CShaderEffect
{
public:
    // Reads and builds the effect. D3DERR_NOTFOUND with no messages when the
    // file cannot be opened; D3DXERR_INVALIDDATA with the messages (file
    // errors, the GLSL compiler's and linker's) when it does not build.
    static HRESULT CreateFromFile(CDevice& device, const std::string& path, std::unique_ptr<CShaderEffect>& effect,
                                  std::string& errors);
    ~CShaderEffect();

    CShaderEffect(const CShaderEffect&) = delete;
    CShaderEffect& operator=(const CShaderEffect&) = delete;

    const CEffectParameter* GetParameterByName(std::string_view name) const;
    const CEffectParameter* GetParameterBySemantic(std::string_view semantic) const;
    uint32_t GetParameterCount() const { return static_cast<uint32_t>(m_parameters.size()); }
    const CEffectTechnique* GetTechniqueByName(std::string_view name) const;
    const CEffectTechnique* GetTechnique(uint32_t index) const;
    uint32_t GetTechniqueCount() const { return static_cast<uint32_t>(m_techniques.size()); }

    // The first technique is current after creation.
    HRESULT SetTechnique(CEffectTechniqueRef technique);
    const CEffectTechnique* GetCurrentTechnique() const { return m_current; }
    // The next technique after `after` (the first for null) that validates;
    // null when there is none. Every technique that was built validates.
    const CEffectTechnique* FindNextValidTechnique(const CEffectTechnique* after) const;
    HRESULT ValidateTechnique(CEffectTechniqueRef technique) const;

    HRESULT Begin(uint32_t* passes, uint32_t flags);
    HRESULT BeginPass(uint32_t pass);
    HRESULT CommitChanges();
    HRESULT EndPass();
    HRESULT End();

    HRESULT SetMatrix(CEffectParameterRef parameter, const CMatrix4& matrix);
    HRESULT SetMatrixArray(CEffectParameterRef parameter, const CMatrix4* matrices, uint32_t count);
    HRESULT SetVector(CEffectParameterRef parameter, const CVector4& vector);
    HRESULT SetFloat(CEffectParameterRef parameter, float value);
    HRESULT SetFloatArray(CEffectParameterRef parameter, const float* values, uint32_t count);
    HRESULT SetInt(CEffectParameterRef parameter, int32_t value);
    HRESULT SetBool(CEffectParameterRef parameter, bool value);
    // Copies up to `bytes` bytes into the value, as its 32-bit words.
    HRESULT SetValue(CEffectParameterRef parameter, const void* data, uint32_t bytes);
    HRESULT SetTexture(CEffectParameterRef parameter, std::shared_ptr<CBaseTexture> texture);
    // Copies up to `bytes` bytes of the value out.
    HRESULT GetValue(CEffectParameterRef parameter, void* data, uint32_t bytes) const;

    // An effect holds nothing that a device reset loses; the device-loss
    // chain calls these all the same.
    void OnLostDevice() {}
    void OnResetDevice() {}

private:
    explicit CShaderEffect(CDevice& device);

    CEffectParameter* Resolve(CEffectParameterRef parameter);
    const CEffectParameter* Resolve(CEffectParameterRef parameter) const;
    const CEffectTechnique* Resolve(CEffectTechniqueRef technique) const;
    // Writes floats into the value from word `offset` on; false for a
    // parameter without storage.
    HRESULT StoreFloats(CEffectParameterRef parameter, const float* values, size_t count);
    void Upload(CEffectPass& pass, bool all);

    CDevice& m_device;
    // The device may go before its effects.
    std::shared_ptr<SDeviceLife> m_life;
    std::vector<std::unique_ptr<CEffectParameter>> m_parameters;
    std::vector<std::unique_ptr<CEffectTechnique>> m_techniques;
    const CEffectTechnique* m_current = nullptr;

    // Between Begin and End.
    bool m_begun = false;
    CEffectPass* m_pass = nullptr;
    uint32_t m_beginFlags = 0;
    std::vector<std::pair<D3DRENDERSTATETYPE, uint32_t>> m_savedRenderStates;
    std::vector<std::tuple<uint32_t, D3DSAMPLERSTATETYPE, uint32_t>> m_savedSamplerStates;
    std::vector<std::pair<uint32_t, std::shared_ptr<CBaseTexture>>> m_savedTextures;
    // The words of the matrices set last: the frame's many matrices reuse
    // its storage.
    std::vector<float> m_matrixWords;
};
